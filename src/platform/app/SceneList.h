// The build order of the game's scenes. Scenes load by build index or by a name in this list; a
// name is never a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw {

class SceneList {
 public:
  // More than any game's menu and levels: each is a file to check and a key to unlock.
  static constexpr size_t kMostScenes = 256;

  SceneList() = default;
  explicit SceneList(std::vector<std::string> names) : names_(std::move(names)) {}
  // Reads content/scenes/build.json, a list of up to kMostScenes different scene names; false with
  // `error` set on failure.
  bool Load(const std::string& contentDir, std::string& error);

  int IndexOf(std::string_view name) const;  // -1 when not in the list
  const std::string& NameAt(int index) const { return names_.at(static_cast<size_t>(index)); }
  int count() const { return static_cast<int>(names_.size()); }
  // The file a scene of the list loads from.
  std::string PathOf(const std::string& contentDir, int index) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace bw
