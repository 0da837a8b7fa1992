/*
 * Replaces a file by filling a sibling temporary, syncing it, renaming it over the target and then
 * syncing the folder. The order matters: a rename made before the data is synced could leave the
 * new name on a torn file after a crash. The temporary's name is fixed, so writes to one path must
 * take turns.
 */
#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool AtomicFile::SyncFolder(const std::filesystem::path& dir) {
    // A bare file name has an empty parent_path, which stands for the current folder.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void AtomicFile::PrivateFolder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // A temporary left by an earlier run keeps its own mode unless told.
    ::fchmod(fd, mode);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // write may accept fewer bytes than asked, so the next round resumes at done.
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(path.parent_path());
}

}  // namespace engine
