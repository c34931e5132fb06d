/*
 * Reads the ordered list of scene names from build.json and maps between a name, its build index
 * and its file. Load admits a name only after checking its characters and looking for it among
 * those already taken, so position in names_ serves as the index. PathOf builds on that check, as
 * it joins the name into a path unaltered.
 */
#include "platform/app/SceneList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/scene/SceneLoader.h"

namespace bw {

namespace fs = std::filesystem;

// Dots and slashes fail, so a listed name cannot point outside the scenes folder.
static bool IsPlainName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

bool SceneList::Load(const std::string& contentDir, std::string& error) {
  std::string path = contentDir + "/scenes/build.json";
  Json j;
  if (!ReadJsonFile(path, j, error)) return false;
  if (!j.is_array() || j.empty()) {
    error = path + ": expected a list of scene names, build index 0 first";
    return false;
  }
  if (j.size() > kMostScenes) {
    error = path + ": " + std::to_string(j.size()) + " scenes; a build holds at most " +
            std::to_string(kMostScenes);
    return false;
  }
  // Failures above keep the previous list; one inside the loop leaves the names accepted before
  // it.
  names_.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& n = j[i];
    if (!n.is_string() || !IsPlainName(n.get<std::string>())) {
      error = path + ": " + n.dump() + " is not a scene name (letters, digits, '_', '-')";
      return false;
    }
    // A scene's build index is its place: one listed twice would have two.
    const std::string name = n.get<std::string>();
    // For "menu", "race", "menu", the entry at 2 finds 0 and both indexes are reported.
    if (int first = IndexOf(name); first >= 0) {
      error = path + ": scene '" + name + "' is listed twice (build indexes " +
              std::to_string(first) + " and " + std::to_string(i) + ")";
      return false;
    }
    names_.push_back(name);
  }
  return true;
}

int SceneList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

// An index outside the list, -1 included, throws from NameAt.
std::string SceneList::PathOf(const std::string& contentDir, int index) const {
  return contentDir + "/scenes/" + NameAt(index) + ".json";
}

}  // namespace bw
