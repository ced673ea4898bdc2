#include "engine/resources.h"

#include "engine/json_document.h"

#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> Resources::Find(std::string_view path,
                                        std::initializer_list<std::string_view> exts) const {
  // Resource paths are relative names inside the assets folder; refuse anything that could
  // climb out of it.
  fs::path rel(path);
  if (rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  for (std::string_view ext : exts) {
    fs::path candidate = root_ / (std::string(path) + std::string(ext));
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* error) const {
  auto file = Find(path, {".json", ".txt", ""});
  if (!file) {
    if (error) *error = (root_ / std::string(path)).string() + ": no such resource";
    return std::nullopt;
  }
  return ReadTextFile(*file, kMaxDocumentBytes, error);
}

fs::path Resources::DefaultRoot() {
  std::error_code ec;
  std::vector<fs::path> candidates;
  // Beside the executable first, so a build tree or an unpacked folder runs its own data
  // wherever it was moved, and an installed copy finds share/ next to its bin/.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    candidates = {dir / "assets", dir.parent_path() / "assets",
                  dir.parent_path() / "share" / "soulstreet" / "assets"};
  }
#ifdef SOULSTREET_INSTALL_ASSET_DIR
  candidates.emplace_back(SOULSTREET_INSTALL_ASSET_DIR);
#endif
  for (const fs::path& dir : candidates)
    if (fs::is_directory(dir / "Data", ec)) return dir;
  return fs::path(SOULSTREET_ASSET_DIR);
}

}  // namespace engine
