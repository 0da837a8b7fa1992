#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace engine {

// Files that must survive a crash whole: written beside the target, synced,
// renamed over it and the folder synced, so a crash leaves the old file or the
// new one, never half of either.
class AtomicFile {
public:
    // False when any step fails; the old file is then kept and no temporary is left.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    // Makes a rename or removal in the folder durable.
    static bool SyncFolder(const std::filesystem::path& dir);
};

}  // namespace engine
