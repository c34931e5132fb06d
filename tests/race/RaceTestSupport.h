// Runs the race test scenes (tests/data/race) through the real frame loop, with an events file,
// and stands in for the physics world's trigger entries until trigger volumes drive them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "controls/ControlBindings.h"
#include "platform/app/Game.h"
#include "platform/physics/Collider.h"
#include "race/ScoreManager.h"
#include "support/TestGame.h"

namespace bw::racetest {

// The frame in which the test race's 5 s time limit runs out: its clock starts in frame 211.
constexpr int64_t kLimitFrame = 511;

inline std::string RaceContent() {
  return std::string(BEASTWAY_TEST_DATA) + "/race/content";
}

using test::Lines;
using test::ReadFile;
using test::TempDir;

// Lines of `text` that contain every one of `parts`.
inline std::vector<std::string> LinesWith(const std::string& text,
                                          std::initializer_list<std::string_view> parts) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(text)) {
    bool all = true;
    for (std::string_view p : parts) all = all && line.find(p) != std::string::npos;
    if (all) out.push_back(line);
  }
  return out;
}

// A collider for a test car: a plain box.
inline Collider& AddCarCollider(SceneObject& car) {
  return car.Add<BoxShape>();
}

// Calls the trigger hook of every live component of a live, active trigger object, as the physics
// world does when a collider enters its volume.
inline void EnterVolume(SceneObject* trigger, const Collider& collider) {
  if (!trigger || trigger->destroyed() || !trigger->IsActive()) return;
  const auto& list = trigger->components();
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]->destroyed()) list[i]->OnVolumeEntered(collider);
}

// One race scene of the test content, headless at 1/60 s, with its events file.
class RaceRun {
 public:
  struct Options {
    AdMode ads = AdMode::Ok;
    RunningPlatform platform = RunningPlatform::Other;
    double frameDelta = 1.0 / 60.0;
  };
  explicit RaceRun(const std::string& sceneName) : RaceRun(sceneName, Options{}) {}
  RaceRun(const std::string& sceneName, Options options) {
    SceneList list;
    std::string error;
    EXPECT_TRUE(list.Load(RaceContent(), error)) << error;
    game_ = std::make_unique<Game>(RaceContent(), list, ProgressStore::InMemory());
    game_->SetWidgetBindings(PlayerControlBindings());
    game_->time().frameDelta = options.frameDelta;
    game_->ads().SetMode(options.ads);
    game_->services().platform = options.platform;
    EXPECT_TRUE(game_->events().Open(dir_.File("events.jsonl")));
    game_->events().SetFrame(1, options.frameDelta);
    EXPECT_TRUE(game_->StartScene(list.IndexOf(sceneName)));
    for (const char* car : {"PlayerCar", "OpponentCar", "LowerCaseCar"})
      if (SceneObject* o = scene().Find(car); o && !o->Find<Collider>()) AddCarCollider(*o);
  }

  Game& game() { return *game_; }
  Scene& scene() { return *game_->scene(); }
  int64_t frame() const { return game_->time().frame; }
  template <class T>
  T& Get(std::string_view object) {
    SceneObject* o = scene().Find(object);
    EXPECT_NE(o, nullptr) << object;
    T* c = o ? o->Find<T>() : nullptr;
    EXPECT_NE(c, nullptr) << object;
    return *c;
  }
  bool Active(std::string_view object) { return scene().Find(object)->IsActiveSelf(); }

  // Runs frames up to and including `last`; `car` enters `trigger` in the frames listed.
  void RunTo(int64_t last) {
    while (frame() < last) game_->RunFrame([this](Game&) { DeliverEntries(); });
  }
  // `car` enters `trigger` in frame `at`, before that frame's hooks (where a physics step would).
  void EnterAt(int64_t at, std::string trigger, std::string car = "PlayerCar") {
    entries_.push_back({at, std::move(trigger), std::move(car)});
  }

  std::string Events() {
    game_->events().Flush();
    return ReadFile(dir_.File("events.jsonl"));
  }
  size_t CountLines(std::initializer_list<std::string_view> parts) {
    return LinesWith(Events(), parts).size();
  }
  size_t ShowRequests() { return CountLines({R"("type":"ad")", R"("call":"show")"}); }
  size_t ShowingAdLines() { return CountLines({R"("type":"log")", R"("text":"Showing Ad: )"}); }

 private:
  struct Entry {
    int64_t frame;
    std::string trigger, car;
  };
  void DeliverEntries() {
    for (const Entry& e : entries_) {
      if (e.frame != frame()) continue;
      SceneObject* car = scene().Find(e.car);
      if (Collider* c = car ? car->Find<Collider>() : nullptr)
        EnterVolume(scene().Find(e.trigger), *c);
    }
  }

  TempDir dir_;
  std::unique_ptr<Game> game_;
  std::vector<Entry> entries_;
};

}  // namespace bw::racetest
