#pragma once
// Text resources by path under the assets folder: "Data/Config" reads assets/Data/Config.json
// (or .txt, or the exact name).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path root = {}) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  void SetRoot(std::filesystem::path root) { root_ = std::move(root); }

  // The text of the resource, or nullopt with `error` describing why (path and reason).
  std::optional<std::string> LoadText(std::string_view path, std::string* error = nullptr) const;
  // The file a resource path names, if one exists (tries the given extensions in order).
  std::optional<std::filesystem::path> Find(std::string_view path,
                                            std::initializer_list<std::string_view> exts) const;

  // The shipped assets folder: next to the executable, one level up, or the source tree's.
  static std::filesystem::path DefaultRoot();

 private:
  std::filesystem::path root_;
};

}  // namespace engine
