// The benchmarks' way to a game: the frame loop on a content folder, at the headless frame delta.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/app/Game.h"

namespace bw::bench {

// The shipped content, or a test's content folder by name ("race" is tests/data/race/content).
inline std::string ContentDir(const std::string& testData = "") {
  std::string shipped = BEASTWAY_SOURCE_CONTENT_DIR;
  return testData.empty() ? shipped : shipped + "/../tests/data/" + testData + "/content";
}

// A game with a fresh store in memory, its scene `name` started; throws when it cannot start.
// `drawn` false: as a headless run, which leaves out what only the picture needs.
inline std::unique_ptr<Game> StartGame(const std::string& contentDir, const std::string& scene,
                                       bool drawn = true) {
  SceneList list;
  std::string error;
  if (!list.Load(contentDir, error)) throw std::runtime_error(error);
  auto game = std::make_unique<Game>(contentDir, list, ProgressStore::InMemory());
  game->time().frameDelta = 1.0 / 60.0;
  game->services().drawn = drawn;
  if (!game->StartScene(list.IndexOf(scene))) throw std::runtime_error("cannot start " + scene);
  return game;
}

}  // namespace bw::bench
