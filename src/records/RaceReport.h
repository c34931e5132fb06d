// The race report (`--report FILE`): watches every level scene a run plays and, at the end of the
// run, writes one JSON object with what each car did in each race, for tests and level balancing.
// It only observes: it reads the cars' poses, the opponents' waypoint progress and the race clock,
// and changes nothing. Call Observe once a frame, at the input step; it allocates only when a new
// scene or its player's car appears.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bw {

class CarAI;
class CarRecovery;
class Scene;
class SceneObject;
class TimeController;

// What one car did in one race. Distances in metres, times in seconds of scaled game time.
struct CarRaceRecord {
  std::string name;
  bool player = false;
  double distance = 0;  // driven while the race clock runs (ground track, not progress)
  int laps = 0;         // opponents: laps of their waypoint loop; the player: passes of the finish
  int stuckEpisodes = 0;
  double stuckSeconds = 0;  // time inside windows of 3 s with less than 3 m of movement
  double wrongWaySeconds = 0;
  double movedBeforeStart = 0;
  int flips = 0;
  int recoveries = 0;
  int64_t finishFrame = -1;  // frame of the scene of its first pass of the finish; -1: none
  // Its `distance` when the player first passed the finish (how far behind or ahead it was); -1:
  // the player never did.
  double distanceAtPlayerFinish = -1;
};

struct RaceRecord {
  std::string scene;
  int64_t frames = 0;
  std::vector<CarRaceRecord> cars;
};

struct RaceReportTuning {
  float stuckWindow = 3.0f;    // seconds in which...
  float stuckDistance = 3.0f;  // ...a car moving less than this far is stuck
  float sampleEvery = 0.1f;    // seconds between the samples the windows are made of
  float wrongWaySpeed = 1.0f;  // m/s against the path's direction that count as the wrong way
};

class RaceReport {
 public:
  explicit RaceReport(RaceReportTuning tuning = {});
  ~RaceReport();

  // Once a frame with the current scene (or none). A scene with a race clock is a race.
  void Observe(Scene* scene);

  const std::vector<RaceRecord>& races() const { return races_; }
  // {"races":[{"scene":..,"frames":..,"cars":[{..}, ..]}, ..]}
  std::string ToJson() const;
  // False, with a message naming the file, when it cannot be written.
  bool Write(const std::string& path, std::string& error) const;

 private:
  static constexpr size_t kRing = 64;  // samples: more than a window's worth
  struct Watch {
    Ref<SceneObject> car;
    CarAI* driver = nullptr;
    Ref<CarRecovery> recovery;  // its put-backs and flips, where the car carries one
    std::vector<Vec3> path;     // the waypoints whose direction is the right way
    size_t record = 0;          // index in the race's cars
    Vec3 last;
    bool seen = false;
    int lastNode = 0;
    int nodeZeroPasses = 0;
    float finishSide = 0;  // the car's last signed distance from the finish line
    int finishNet = 0;     // passes of the finish forwards less those backwards
    std::array<Vec3, kRing> samples{};
    size_t sampleCount = 0;
    bool stuck = false;
  };

  void StartRace(Scene& scene);
  void FindPlayer(Scene& scene);
  void Track(Watch& w, bool running);
  void Sample(Watch& w, CarRaceRecord& r);
  void WatchFinish(Watch& w, CarRaceRecord& r);
  // Unit direction of the path's segment nearest to `p`, flat; zero without a path.
  Vec3 PathDirection(const Watch& w, Vec3 p) const;

  RaceReportTuning tuning_;
  std::vector<RaceRecord> races_;
  const Scene* scene_ = nullptr;
  Ref<SceneObject> anchor_;  // an object of the watched scene: empty once it is torn down
  Ref<TimeController> clock_;
  Ref<SceneObject> finish_;
  float finishHalfWidth_ = 10;
  std::vector<Watch> watches_;
  bool playerFound_ = false;
  bool playerFinishTaken_ = false;  // every car's distance was noted at the player's finish
  std::vector<Vec3> line_;          // the racing line: the player's right way
  double raceTime_ = 0;             // scaled seconds since the clock started
  double nextSample_ = 0;
};

}  // namespace bw
