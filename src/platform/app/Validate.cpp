#include "platform/app/Validate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/app/LayoutCheck.h"
#include "platform/app/SceneList.h"
#include "platform/audio/WavFile.h"
#include "platform/core/ContentDir.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Messages.h"

namespace bw {

namespace fs = std::filesystem;

namespace {

bool IsClipName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

bool EndsWithClip(std::string_view key) {
  return key == "clip" || (key.size() > 4 && key.substr(key.size() - 4) == "Clip");
}

// The sound clips a file names: every text field called "clip" or "...Clip", in an object's
// components or in a placement's "set" ("Path/Class.clip"), with the first file naming each.
void NamedClips(const Json& j, const std::string& file, std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      const std::string_view field = std::string_view(key).substr(key.rfind('.') + 1);
      if (value.is_string() && EndsWithClip(field) && !value.get_ref<const std::string&>().empty())
        out.emplace(value.get<std::string>(), file);
      NamedClips(value, file, out);
    }
  } else if (j.is_array()) {
    for (const Json& v : j) NamedClips(v, file, out);
  }
}

}  // namespace

static std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json" && entry.path().filename() != "build.json")
      files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

int ValidateContent(const std::string& contentDir, std::ostream& out) {
  int problems = 0;
  auto report = [&](const std::string& line) {
    out << line << "\n";
    ++problems;
  };
  SceneList list;
  std::string error;
  if (!list.Load(contentDir, error)) {
    report(error);
  } else {
    for (int i = 0; i < list.count(); ++i)
      if (!fs::exists(list.PathOf(contentDir, i)))
        report(contentDir + "/scenes/build.json: scene '" + list.NameAt(i) + "' has no file " +
               list.PathOf(contentDir, i));
  }
  SceneLoader loader(contentDir);
  Time time;
  Services services;
  services.time = &time;
  services.checkingContent = true;
  // The catalogues against English, then labels measured in each language with the game's font.
  Messages messages;
  std::vector<MessageProblem> catalogueProblems;
  LoadCatalogues(contentDir, messages, catalogueProblems);
  messages.Check(catalogueProblems);
  for (const MessageProblem& p : catalogueProblems)
    report(p.file + ": " + (p.key.empty() ? "" : "'" + p.key + "' ") + p.message);
  services.messages = &messages;
  FontAtlas font;
  bool haveFont = font.Load({contentDir + "/fonts", ShippedContentDir() + "/fonts"},
                            messages.Characters(), error);
  if (!haveFont) report(error + "; labels cannot be measured");
  auto scenes = JsonFiles(fs::path(contentDir) / "scenes");
  for (const fs::path& file : scenes) {
    // Scenes of the build list get their index, so checks know the menu from the levels.
    const int index = list.count() > 0 ? list.IndexOf(file.stem().string()) : -1;
    Scene scene(file.stem().string(), index, services);
    std::vector<LoadError> errors = loader.LoadFile(scene, file.string());
    if (errors.empty() && haveFont) CheckLayout(scene, font, messages, file.string(), errors);
    for (auto& e : errors) report(e.ToString());
  }
  auto templates = JsonFiles(fs::path(contentDir) / "templates");
  for (const fs::path& file : templates) {
    Scene scene("template " + file.stem().string(), -1, services);
    Json placement = {{"objects", Json::array({{{"template", file.stem().string()}}})}};
    for (auto& e : loader.LoadJson(scene, placement, file.string(), false)) report(e.ToString());
  }
  // Every clip a scene or template names is read as the game would read it, so a clip the mixer
  // cannot play is found here, not as a silent sound in a race.
  std::map<std::string, std::string> clips;
  for (const auto* files : {&scenes, &templates})
    for (const fs::path& file : *files) {
      Json j;
      std::string ignored;  // a file that does not parse was reported above
      if (ReadJsonFile(file.string(), j, ignored)) NamedClips(j, file.string(), clips);
    }
  for (const auto& [name, file] : clips) {
    if (!IsClipName(name)) {
      report(file + ": sound clip '" + name + "' is not a plain name (letters, digits, '_', '-')");
      continue;
    }
    PcmSound pcm;
    if (!ReadWav(contentDir + "/sounds/" + name + ".wav", pcm, error))
      report(file + ": sound clip '" + name + "': " + error);
  }
  out << "checked " << scenes.size() << " scenes and " << templates.size() << " templates in "
      << contentDir << ": " << (problems ? std::to_string(problems) + " problems" : "no problems")
      << "\n";
  return problems;
}

}  // namespace bw
