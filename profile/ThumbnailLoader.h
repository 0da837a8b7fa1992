#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/Texture.h"

// Small copies of picture files, decoded on a thread of its own so that the frame loop (and the
// list it draws) never waits for a decode. One file is decoded at a time, so at most one
// full-size picture is in memory besides the thumbnails, each at most edge x edge pixels. The page
// has no threads: there Take makes one thumbnail a call on the caller's.
class ThumbnailLoader {
public:
    struct Done {
        std::size_t key = 0;
        // Null when the file could not be read or is no picture.
        std::shared_ptr<engine::Texture> picture;
    };

    explicit ThumbnailLoader(int edge = 96) : edge_(edge) {}
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Queues the file; its answer comes back with the key, in the order asked.
    void Request(std::size_t key, std::filesystem::path file);
    // Forgets every request not yet answered and every answer not yet taken (another folder).
    void Cancel();
    // The answers decoded since the last call, at most `most` of them.
    std::vector<Done> Take(std::size_t most);
    // Requests asked for and not yet taken.
    std::size_t Outstanding() const;

    int Edge() const { return edge_; }
    // Files larger than this are not read for a thumbnail.
    static constexpr std::uintmax_t kMaxFileBytes = 40u * 1024 * 1024;
    // The thumbnail of one file, on the calling thread (the worker's step).
    static std::shared_ptr<engine::Texture> Make(const std::filesystem::path& file, int edge);

private:
    struct Job {
        std::size_t key;
        std::filesystem::path file;
    };
    void Run();
    // The next job's answer, or nothing when it was cancelled meanwhile (mutex_ held on entry and exit).
    void Work(std::unique_lock<std::mutex>& lock);

    const int edge_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<Job> queue_;
    std::vector<Done> done_;
    std::uint64_t generation_ = 0;
    std::size_t decoding_ = 0;
    // Started by the first request: a screen that never opens its picker runs no thread.
    std::thread worker_;
};
