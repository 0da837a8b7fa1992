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
    // The player's files are theirs alone: readable by nobody else on the machine.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);
    // Makes a rename or removal in the folder durable.
    static bool SyncFolder(const std::filesystem::path& dir);
    // Creates the folder (and its parents) if missing and makes it 0700 even when it existed:
    // a folder made by an older version or by hand may let others list or read what it holds.
    static void PrivateFolder(const std::filesystem::path& dir);
};

}  // namespace engine
