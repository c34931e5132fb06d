// Helpers for tests that run scenes through the real frame loop.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/ControlBindings.h"
#include "platform/app/Game.h"

namespace bw::test {

// The frame in which a level's countdown starts the race clock.
constexpr int64_t kClockStartFrame = 211;

// Whether a program of that name is on the PATH.
inline bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// `n` frames of the game's loop, each with `input` first.
inline void Frames(Game& game, int n, const std::function<void(Game&)>& input = {}) {
  for (int i = 0; i < n; ++i) game.RunFrame(input);
}

// A content folder of the test data: tests/data/<name>/content.
inline std::string TestContent(const std::string& name) {
  return std::string(BEASTWAY_TEST_DATA) + "/" + name + "/content";
}

// A Game on a content folder, with a fresh in-memory store, at the headless frame delta.
inline std::unique_ptr<Game> MakeGame(const std::string& contentDir) {
  SceneList list;
  std::string error;
  if (!list.Load(contentDir, error)) throw std::runtime_error(error);
  auto game = std::make_unique<Game>(contentDir, list, ProgressStore::InMemory());
  game->time().frameDelta = 1.0 / 60.0;
  game->SetWidgetBindings(PlayerControlBindings());
  return game;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fresh temporary folder of a unique name, removed with the object: two test runs at once never
// share a file.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "beastway-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }
  const std::string& path() const { return path_; }
  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// Runs the game binary with arguments; returns its exit status and fills `output` with
// stdout+stderr.
inline int RunBinary(const std::string& args, std::string* output = nullptr,
                     const std::string& env = "") {
  std::string cmd =
      env + (env.empty() ? "" : " ") + BEASTWAY_BINARY + std::string(" ") + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bw::test
