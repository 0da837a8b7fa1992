#include "engine/LaunchOptions.h"

#include <filesystem>

namespace engine {

std::string FindAssetsDir(const std::string& given) {
  namespace fs = std::filesystem;
  if (!given.empty()) return given;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/bin/vandrel: try beside it, then each folder above.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
      if (dir == dir.root_path()) break;
    }
  }
  return "assets";
}

}  // namespace engine
