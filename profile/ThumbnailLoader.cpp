/*
 * Turns queued picture files into thumbnails on a background thread. Request appends a job and
 * wakes Run, which passes one job at a time to Work; Work decodes through Make and stores the
 * answer until Take collects it. The queue, the answers and the counters are shared under mutex_.
 * Cancel raises generation_, so that a decode already running is dropped when it finishes.
 */
#include "profile/ThumbnailLoader.h"

#include <fstream>
#include <string>
#include <utility>

#include "engine/services/PicturePlugins.h"
#include "engine/services/Png.h"

ThumbnailLoader::~ThumbnailLoader() {
    if (!worker_.joinable()) return;
    {
        // Set under the lock, or the worker could test its condition, miss the notify and sleep
        // on, and join would never return.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::shared_ptr<engine::Texture> ThumbnailLoader::Make(const std::filesystem::path& file, int edge) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxFileBytes) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return nullptr;
    auto picture = engine::Png::Decode(bytes);
    if (!picture) return nullptr;
    return std::make_shared<engine::Texture>(engine::Pictures::Bounded(*picture, edge));
}

void ThumbnailLoader::Request(std::size_t key, std::filesystem::path file) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{key, std::move(file)});
    }
#ifndef __EMSCRIPTEN__
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
#endif
}

void ThumbnailLoader::Cancel() {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    done_.clear();
}

std::vector<ThumbnailLoader::Done> ThumbnailLoader::Take(std::size_t most) {
    std::unique_lock lock(mutex_);
#ifdef __EMSCRIPTEN__
    if (done_.empty() && !queue_.empty()) Work(lock);
#endif
    std::vector<Done> taken;
    if (done_.size() <= most) {
        taken.swap(done_);
        return taken;
    }
    // With five answers and most = 2, rest takes the last three, the first two leave in taken, and
    // rest becomes done_ again, so the order is kept.
    std::vector<Done> rest(done_.begin() + static_cast<long>(most), done_.end());
    done_.resize(most);
    taken.swap(done_);
    done_.swap(rest);
    return taken;
}

std::size_t ThumbnailLoader::Outstanding() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + decoding_ + done_.size();
}

void ThumbnailLoader::Work(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    const std::uint64_t generation = generation_;
    ++decoding_;
    // Unlocked for the decode, so that Request, Take and Cancel need not wait for it; decoding_
    // keeps the job counted in Outstanding meanwhile.
    lock.unlock();
    auto picture = Make(job.file, edge_);
    lock.lock();
    --decoding_;
    // A folder left meanwhile does not want it.
    if (generation == generation_) done_.push_back(Done{job.key, std::move(picture)});
}

void ThumbnailLoader::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Work(lock);
    }
}
