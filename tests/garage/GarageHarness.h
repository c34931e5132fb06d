// Runs the shipped menu (or a test content folder) one frame at a time on a store in memory, with
// the class-wide garage position and coin balance reset as at program start.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlBindings.h"
#include "garage/CarSelector.h"
#include "platform/app/Game.h"
#include "race/ScoreManager.h"

namespace bw::test {

inline const std::string kShippedContent = BEASTWAY_SOURCE_CONTENT_DIR;
inline const std::string kNavigationContent = std::string(BEASTWAY_TEST_DATA) + "/garage/content";

struct Seed {
  std::string key;
  int32_t value;
};

class GarageRun {
 public:
  // Starts the scene at `buildIndex` of `contentDir`'s build list on a store holding `seed`.
  explicit GarageRun(const std::vector<Seed>& seed = {},
                     const std::string& contentDir = kShippedContent, int buildIndex = 0) {
    SceneList list;
    std::string error;
    EXPECT_TRUE(list.Load(contentDir, error)) << error;
    auto store = ProgressStore::InMemory();
    for (const Seed& s : seed) store->SetInt(s.key, s.value);
    store->Commit();
    game_ = std::make_unique<Game>(contentDir, list, std::move(store));
    game_->SetWidgetBindings(PlayerControlBindings());
    game_->time().frame = 0;
    EXPECT_TRUE(game_->StartScene(buildIndex));
  }

  Game& game() { return *game_; }
  Scene& scene() { return *game_->scene(); }
  ProgressStore& store() { return game_->store(); }
  // One frame; `input` runs at the frame's input step, after the scene-start hooks.
  void Frame(const std::function<void(Game&)>& input = {}) { game_->RunFrame(input); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  SceneObject& Object(const std::string& name) {
    SceneObject* o = scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool Active(const std::string& name) { return Object(name).IsActiveSelf(); }
  template <class T>
  T& First() {
    T* c = scene().FindFirst<T>(true);
    EXPECT_NE(c, nullptr);
    return *c;
  }

 private:
  std::unique_ptr<Game> game_;
};

inline const char* const kGarageCars[] = {"Bison",  "Moose", "Heron", "Gecko",
                                          "Badger", "Tapir", "Ibex",  "Stoat"};

}  // namespace bw::test
