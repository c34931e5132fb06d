/*
 * Turns frame-by-frame observation into one record per car and race. Observe notices a new scene,
 * StartRace sets up a Watch for each opponent, and FindPlayer adds the player's later. Each frame
 * Track then updates the active cars, and Sample runs at intervals while the clock is active. A
 * Watch holds working state and names its CarRaceRecord by index; the last entry of `races_` is
 * the one being filled. ToJson and Write read the results.
 */
#include "records/RaceReport.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ai/CarAI.h"
#include "ai/LevelLookups.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "race/CarRecovery.h"
#include "race/RaceClock.h"
#include "race/RaceFinish.h"
#include "race/TimedLevelFinish.h"
#include "track/Path.h"

namespace bw {

namespace {

constexpr float kTeleport = 10.0f;  // metres in one frame: the car was put somewhere, not driven

std::vector<Vec3> PathPoints(SceneObject* root) {
  std::vector<Vec3> points;
  if (!root) return points;
  std::vector<Transform*> nodes;
  Path::CollectNodes(root->transform(), nodes);
  for (Transform* n : nodes) points.push_back(Flat(n->position()));
  return points;
}

// The object that ends the race at the line, whichever format the level plays.
SceneObject* FindFinish(Scene& scene) {
  if (auto* f = scene.FindFirst<LevelFinish>(true)) return &f->object();
  if (auto* f = scene.FindFirst<CheckPointCounter>(true)) return &f->object();
  if (auto* f = scene.FindFirst<TimedLevelFinish>(true)) return &f->object();
  return nullptr;
}

// Rounds to one decimal, halves away from zero: 12.25 gives 12.3.
double Tenths(double v) {
  return std::round(v * 10) / 10;
}

}  // namespace

RaceReport::RaceReport(RaceReportTuning tuning) : tuning_(tuning) {}
RaceReport::~RaceReport() = default;

void RaceReport::Observe(Scene* scene) {
  if (!scene) return;
  // The pointer alone is not enough, as a new scene can be created at the old one's address; the
  // emptied anchor tells them apart. A scene without components leaves no anchor and is looked at
  // again next frame.
  if (scene != scene_ || !anchor_) {
    scene_ = scene;
    anchor_ = nullptr;
    clock_ = nullptr;
    watches_.clear();
    if (!scene->components().empty()) anchor_ = &scene->components().front()->object();
    if (scene->FindFirst<TimeController>(true)) StartRace(*scene);
  }
  // Past this point StartRace has run, so `races_` has a last entry.
  if (!clock_) return;
  RaceRecord& race = races_.back();
  ++race.frames;
  if (!playerFound_) FindPlayer(*scene);
  bool running = clock_->lapActive;
  bool sample = false;
  if (running) {
    raceTime_ += scene->time().scaledDelta();
    // The small slack lets a sum of frame times that falls just short through rounding still count
    // as due. The due time moves by the fixed interval, so late frames do not shift later samples:
    // with 0.04 s frames, samples fall at 0.04 and 0.12, and the next is due at 0.2.
    if (raceTime_ + 1e-9 >= nextSample_) {
      sample = true;
      nextSample_ += tuning_.sampleEvery;
    }
  }
  for (Watch& w : watches_) {
    if (!w.car || !w.car->IsActive()) continue;
    CarRaceRecord& r = race.cars[w.record];
    Track(w, running);
    if (sample) Sample(w, r);
  }
  // FindPlayer appends the player's record after all the opponents', so it is the last one. This
  // waits until the loop is done, so that every distance includes the current frame.
  if (!playerFinishTaken_ && playerFound_ && race.cars.back().finishFrame >= 0) {
    playerFinishTaken_ = true;
    for (CarRaceRecord& r : race.cars) r.distanceAtPlayerFinish = r.distance;
  }
}

void RaceReport::StartRace(Scene& scene) {
  races_.push_back({scene.name(), 0, {}});
  RaceRecord& race = races_.back();
  clock_ = scene.FindFirst<TimeController>(true);
  finish_ = FindFinish(scene);
  // Used when the finish has no box to take the width from.
  finishHalfWidth_ = 10;
  if (finish_)
    if (auto* box = finish_->Find<BoxShape>()) finishHalfWidth_ = 0.5f * box->size.x;
  Path* line = FindRacingLine(scene);
  line_ = PathPoints(line ? &line->object() : nullptr);
  playerFound_ = false;
  playerFinishTaken_ = false;
  raceTime_ = 0;
  nextSample_ = 0;
  for (Component* c : scene.components()) {
    auto* ai = dynamic_cast<CarAI*>(c);
    if (!ai || c->destroyed()) continue;
    Watch w;
    w.car = &ai->object();
    w.driver = ai;
    w.recovery = ai->object().Find<CarRecovery>();
    w.path = PathPoints(ai->path.get());
    w.record = race.cars.size();
    race.cars.push_back({.name = ai->object().name()});
    watches_.push_back(std::move(w));
  }
  // Room for the player, who appears in the level's first frame.
  watches_.reserve(watches_.size() + 1);
  race.cars.reserve(race.cars.size() + 1);
}

// The player's car is enabled in the level's first frame, so it is looked for until found.
void RaceReport::FindPlayer(Scene& scene) {
  RigidBody* body = FindPlayerCar(scene);
  if (!body) return;
  RaceRecord& race = races_.back();
  Watch w;
  w.car = &body->object();
  w.recovery = body->object().Find<CarRecovery>();
  w.path = line_;
  // The index is taken before the push, so it is that of the record added next.
  w.record = race.cars.size();
  race.cars.push_back({.name = body->object().name(), .player = true});
  watches_.push_back(std::move(w));
  playerFound_ = true;
}

void RaceReport::Track(Watch& w, bool running) {
  CarRaceRecord& r = races_.back().cars[w.record];
  Vec3 p = Flat(w.car->transform().position());
  // The first sight only sets the baselines, so a car's starting position does not count as
  // movement.
  if (!w.seen) {
    w.seen = true;
    w.last = p;
    if (finish_) w.finishSide = finish_->transform().WorldToLocal(p).z;
  }
  float step = (p - w.last).Length();
  // A jump is left out of both totals, but `last` still moves, so the next step is measured from
  // the new place.
  if (step < kTeleport) (running ? r.distance : r.movedBeforeStart) += step;
  w.last = p;
  if (CarRecovery* recovery = w.recovery.get()) {
    r.flips = recovery->flips();
    r.recoveries = recovery->recoveries();
  }
  if (w.driver) {
    int node = w.driver->currentNode();
    // Counts departures from node 0. The first one only leaves the start, hence the one taken off:
    // nodes 0, 1, 2, 0, 1 give two departures and one lap.
    if (w.lastNode == 0 && node != 0) ++w.nodeZeroPasses;
    w.lastNode = node;
    r.laps = std::max(0, w.nodeZeroPasses - 1);
  }
  WatchFinish(w, r);
}

// Passes of the finish line in the race direction (the finish faces along the road), less those
// backwards, so reversing over the line and driving back over it is no lap.
void RaceReport::WatchFinish(Watch& w, CarRaceRecord& r) {
  if (!finish_) return;
  Vec3 local = finish_->transform().WorldToLocal(w.last);
  float side = local.z;
  bool onLine = std::fabs(local.x) <= finishHalfWidth_;
  // A car that backs over the line goes to -1 and returns to 0 when it drives forward again; only
  // the next forward pass makes 1 and sets the finish frame.
  if (onLine && w.finishSide < 0 && side >= 0) {
    ++w.finishNet;
    if (w.finishNet >= 1 && r.finishFrame < 0) r.finishFrame = races_.back().frames;
    // The maximum keeps a lap already counted when the car reverses over the line. Opponents' laps
    // come from their nodes instead.
    if (!w.driver) r.laps = std::max(r.laps, w.finishNet);
  } else if (onLine && w.finishSide >= 0 && side < 0) {
    --w.finishNet;
  }
  // Updated off the line too, so going round its end changes the side without counting as a pass.
  w.finishSide = side;
}

void RaceReport::Sample(Watch& w, CarRaceRecord& r) {
  // The window as a number of samples, 3.0 / 0.1 = 30 by default. It must stay below kRing, or the
  // sample it reaches back to has been overwritten.
  const size_t window = static_cast<size_t>(std::lround(tuning_.stuckWindow / tuning_.sampleEvery));
  Vec3 p = w.last;
  if (w.sampleCount >= 1) {
    Vec3 previous = w.samples[(w.sampleCount - 1) % kRing];
    Vec3 dir = PathDirection(w, p);
    // By default more than 0.1 m backwards between samples adds 0.1 s. Without a path the
    // direction is zero, so nothing is added.
    if (Dot(p - previous, dir) < -tuning_.wrongWaySpeed * tuning_.sampleEvery)
      r.wrongWaySeconds += tuning_.sampleEvery;
  }
  w.samples[w.sampleCount % kRing] = p;
  ++w.sampleCount;
  // Comparing across 30 intervals takes 31 samples, so no car is judged stuck before that.
  if (w.sampleCount <= window) return;
  Vec3 before = w.samples[(w.sampleCount - 1 - window) % kRing];
  bool stuck = (p - before).Length() < tuning_.stuckDistance;
  // The first stuck verdict covers the whole window behind it, later ones only the newest
  // interval: six in a row give one episode of 3 + 5 * 0.1 = 3.5 s.
  if (stuck && !w.stuck) {
    ++r.stuckEpisodes;
    r.stuckSeconds += tuning_.stuckWindow;
  } else if (stuck) {
    r.stuckSeconds += tuning_.sampleEvery;
  }
  w.stuck = stuck;
}

Vec3 RaceReport::PathDirection(const Watch& w, Vec3 p) const {
  const size_t n = w.path.size();
  if (n < 2) return {};
  float best = 1e30f;
  Vec3 dir;
  for (size_t i = 0; i < n; ++i) {
    // The path is a closed loop: the last point joins the first.
    Vec3 a = w.path[i], b = w.path[(i + 1) % n];
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    // Repeated points have no direction and would divide by zero.
    if (len2 <= 0) continue;
    // Clamping keeps the nearest point on the segment: on one 10 m long, a car 12 m along and 1 m
    // aside has t = 1 and a squared distance of 5.
    float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
    float d = (a + ab * t - p).SqrLength();
    if (d < best) {
      best = d;
      dir = ab * (1.0f / std::sqrt(len2));
    }
  }
  return dir;
}

std::string RaceReport::ToJson() const {
  nlohmann::ordered_json races = nlohmann::ordered_json::array();
  for (const RaceRecord& race : races_) {
    nlohmann::ordered_json cars = nlohmann::ordered_json::array();
    for (const CarRaceRecord& c : race.cars) {
      nlohmann::ordered_json car;
      car["name"] = c.name;
      car["player"] = c.player;
      car["distance"] = Tenths(c.distance);
      car["laps"] = c.laps;
      car["stuck_episodes"] = c.stuckEpisodes;
      car["stuck_seconds"] = Tenths(c.stuckSeconds);
      car["wrong_way_seconds"] = Tenths(c.wrongWaySeconds);
      car["moved_before_start"] = Tenths(c.movedBeforeStart);
      car["flips"] = c.flips;
      car["recoveries"] = c.recoveries;
      // A car that never finished gets null instead of -1.
      car["finish_frame"] =
          c.finishFrame < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(c.finishFrame);
      car["distance_at_player_finish"] =
          c.distanceAtPlayerFinish < 0 ? nlohmann::ordered_json()
                                       : nlohmann::ordered_json(Tenths(c.distanceAtPlayerFinish));
      cars.push_back(std::move(car));
    }
    nlohmann::ordered_json entry;
    entry["scene"] = race.scene;
    entry["frames"] = race.frames;
    entry["cars"] = std::move(cars);
    races.push_back(std::move(entry));
  }
  nlohmann::ordered_json root;
  root["races"] = std::move(races);
  return root.dump();
}

bool RaceReport::Write(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::trunc);
  if (out) out << ToJson() << '\n';
  // Closing flushes the buffer, so a write that fails only then is still caught by the check
  // below.
  if (out) out.close();
  if (!out) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace bw
