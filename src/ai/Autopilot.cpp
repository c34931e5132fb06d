#include "ai/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ai/CarAI.h"
#include "track/Path.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "ai/LevelLookups.h"
#include "track/TrackBuilder.h"

namespace bw {

namespace {

constexpr const char* kAxis = "Horizontal";
constexpr const char* kSource = "autopilot";
constexpr int64_t kSettleFrames = 3;  // the car registers with the pedals in its frame 2
constexpr float kTopSpeed = 200.0f;   // m/s: no bend limit

}  // namespace

bool Autopilot::Acquire(Scene& scene) {
  if (!car_) {
    body_ = FindPlayerCar(scene);
    if (!body_) return false;
    car_ = &body_->object();
    framesWithCar_ = 0;
    mode_ = Mode::Drive;
    stuckTime_ = reverseTime_ = 0;
    pedal_ = 0;
    line_ = nullptr;
  }
  if (line_) return true;
  others_.clear();
  for (Component* c : scene.components())
    if (auto* ai = dynamic_cast<CarAI*>(c))
      if (auto* body = ai->object().Find<RigidBody>()) others_.emplace_back(body);
  halfWidth_ = 4.0f;
  if (auto* track = scene.FindFirst<TrackBuilder>(true); track && track->shape()) {
    float narrowest = 1e9f;
    for (const TrackSample& s : track->shape()->samples()) narrowest = std::min(narrowest, s.width);
    halfWidth_ = std::max(0.0f, 0.5f * narrowest - 1.4f);
  }
  Path* path = FindRacingLine(scene);
  if (!path) return false;
  line_ = &path->object();
  std::vector<Transform*> nodes;
  Path::CollectNodes(path->transform(), nodes);
  points_.clear();
  for (Transform* n : nodes) points_.push_back(n->position());
  if (points_.size() < 3) {
    line_ = nullptr;
    return false;
  }
  size_t n = points_.size();
  distances_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i)
    distances_[i + 1] = distances_[i] + (Flat(points_[(i + 1) % n] - points_[i])).Length();
  length_ = distances_[n];
  // The bend at each point: the heading change over the neighbours on either side, as a radius.
  cornerSpeed_.assign(n, kTopSpeed);
  for (size_t i = 0; i < n; ++i) {
    Vec3 a = Flat(points_[i] - points_[(i + n - 2) % n]);
    Vec3 b = Flat(points_[(i + 2) % n] - points_[i]);
    float span = 0.5f * (a.Length() + b.Length());
    float turn = AngleBetween(a, b) * kDegToRad;
    if (turn > 1e-3f && span > 0) {
      float radius = span / turn;
      cornerSpeed_[i] = std::min(kTopSpeed, std::sqrt(tuning_.lateralGrip * radius));
    }
  }
  // Start from the point nearest the car.
  float best = 1e30f;
  Vec3 p = car_->transform().position();
  for (size_t i = 0; i < n; ++i) {
    float d = (Flat(points_[i] - p)).SqrLength();
    if (d < best) best = d, nearest_ = i;
  }
  along_ = progressMark_ = distances_[nearest_];
  offset_ = 0;
  return true;
}

Vec3 Autopilot::RightAt(float distance) const {
  Vec3 dir = Flat(PointAhead(distance + 2) - PointAhead(distance - 2));
  float len = dir.Length();
  if (len < 1e-4f) return {1, 0, 0};
  return Vec3{dir.z, 0, -dir.x} * (1.0f / len);
}

void Autopilot::PlanPassing(Vec3 position, Vec3 forward, float& offset, float& speedCap) const {
  offset = 0;
  speedCap = kTopSpeed;
  Vec3 right = RightAt(along_);
  Vec3 base = PointAhead(0);
  float mine = Dot(Flat(position - base), right);
  // The cars ahead, as where they are across the road.
  struct Ahead {
    float across, ahead, speed;
  };
  std::array<Ahead, 16> cars;
  size_t count = 0;
  for (const Ref<RigidBody>& other : others_) {
    if (!other || !other->IsActive() || count == cars.size()) continue;
    Vec3 at = other->transform().position();
    float ahead = Dot(Flat(at - position), Flat(forward));
    if (ahead < -3.0f || ahead > tuning_.lookForCars) continue;
    cars[count++] = {Dot(Flat(at - base), right), ahead, Dot(other->velocity(), Flat(forward))};
  }
  // The place across the road clear of them all that is nearest the current one, leaning to the
  // line; when none is clear, the one with the most room.
  float best = 0, bestCost = 1e9f, roomiest = 0, mostRoom = -1;
  for (float candidate = -halfWidth_; candidate <= halfWidth_ + 1e-3f; candidate += 0.5f) {
    float room = 1e9f;
    for (size_t i = 0; i < count; ++i) room = std::min(room, std::fabs(cars[i].across - candidate));
    if (room > mostRoom) mostRoom = room, roomiest = candidate;
    if (room < tuning_.passGap) continue;
    float cost = 0.3f * std::fabs(candidate - offset_) + std::fabs(candidate);
    if (cost < bestCost) bestCost = cost, best = candidate;
  }
  offset = bestCost < 1e9f ? best : roomiest;
  // A car in its way that it is not yet beside: slow to its speed before reaching its back.
  for (size_t i = 0; i < count; ++i)
    if (cars[i].ahead > 0 && std::fabs(cars[i].across - mine) < 2.0f) {
      float theirs = std::max(0.0f, cars[i].speed - 1.0f);
      float room = std::max(0.0f, cars[i].ahead - 7.0f);
      speedCap = std::min(speedCap, std::sqrt(theirs * theirs + 2 * tuning_.braking * room));
    }
}

void Autopilot::TrackNearest(Vec3 position) {
  // Walk forward along the loop while the next point is closer: progress never jumps across the
  // track to a nearby stretch going the other way.
  size_t n = points_.size();
  for (int guard = 0; guard < 16; ++guard) {
    size_t next = (nearest_ + 1) % n;
    float here = (Flat(points_[nearest_] - position)).SqrLength();
    float there = (Flat(points_[next] - position)).SqrLength();
    if (there > here) break;
    nearest_ = next;
  }
  // Project onto the segment from the nearest point to the next one.
  size_t next = (nearest_ + 1) % n;
  Vec3 seg = Flat(points_[next] - points_[nearest_]);
  float segLength = seg.Length();
  float t =
      segLength > 0 ? Dot(Flat(position - points_[nearest_]), seg) / (segLength * segLength) : 0;
  along_ = distances_[nearest_] + Clamp(t, -0.5f, 1.0f) * segLength;
}

Vec3 Autopilot::PointAhead(float distance) const {
  float d = std::fmod(along_ + distance, length_);
  if (d < 0) d += length_;
  size_t n = points_.size();
  size_t i = static_cast<size_t>(std::upper_bound(distances_.begin(), distances_.end(), d) -
                                 distances_.begin());
  i = std::clamp<size_t>(i, 1, n) - 1;
  float segment = distances_[i + 1] - distances_[i];
  float t = segment > 0 ? (d - distances_[i]) / segment : 0;
  return points_[i] + (points_[(i + 1) % n] - points_[i]) * t;
}

float Autopilot::SafeSpeed(float speed) const {
  // The slowest of the bends ahead, each given the braking distance to it.
  size_t n = points_.size();
  float horizon = speed * speed / (2 * tuning_.braking) + 20.0f;
  float safe = kTopSpeed;
  for (size_t k = 1; k <= n; ++k) {
    size_t i = (nearest_ + k) % n;
    float d = distances_[i] - along_;
    if (d < 0) d += length_;
    if (d > horizon) break;
    safe = std::min(safe, std::sqrt(cornerSpeed_[i] * cornerSpeed_[i] + 2 * tuning_.braking * d));
  }
  return safe;
}

void Autopilot::SetPedal(PlayerInput& input, int pedal) {
  if (pedal == pedal_) return;
  // One pedal at a time: a release sets the pedal state to 0 whichever pedal it was.
  if (pedal_ > 0) input.ReleaseWidget("Forward");
  if (pedal_ < 0) input.ReleaseWidget("Backward");
  if (pedal > 0) input.PressWidget("Forward");
  if (pedal < 0) input.PressWidget("Backward");
  pedal_ = pedal;
}

void Autopilot::Apply(Scene* scene, PlayerInput& input) {
  if (!scene || !Acquire(*scene)) return;
  if (++framesWithCar_ < kSettleFrames) return;
  float dt = static_cast<float>(scene->time().scaledDelta());
  Transform& t = car_->transform();
  Vec3 position = t.position();
  Vec3 forward = t.forward();
  float speed = Dot(body_->velocity(), forward);  // m/s, negative when rolling back
  TrackNearest(position);

  float wantedOffset = 0, speedCap = kTopSpeed;
  PlanPassing(position, forward, wantedOffset, speedCap);
  float shift = 6.0f * dt;  // metres per second across the road
  offset_ += Clamp(wantedOffset - offset_, -shift, shift);

  float reach = tuning_.lookAheadMin + tuning_.lookAheadPerMps * std::max(speed, 0.0f);
  Vec3 target = PointAhead(reach) + RightAt(along_ + reach) * offset_;
  Vec3 local = t.WorldToLocalDirection(target - position);
  float angle = std::atan2(local.x, local.z) * kRadToDeg;  // + to the right
  float steer = Clamp(angle / tuning_.fullLockAngle, -1.0f, 1.0f);

  // Progress along the line, across the lap's end.
  float progress = along_ - progressMark_;
  if (progress < -0.5f * length_) progress += length_;
  if (progress > 3.0f || progress < -0.5f * length_) progressMark_ = along_, stuckTime_ = 0;

  int pedal = 1;
  if (mode_ == Mode::Reverse) {
    reverseTime_ -= dt;
    pedal = -1;
    steer = angle > 0 ? -1.0f : 1.0f;  // backing out swings the nose towards the line
    if (reverseTime_ <= 0 || std::fabs(angle) < 35.0f) {
      mode_ = Mode::Drive;
      stuckTime_ = 0;
      progressMark_ = along_;
    }
  } else {
    float safe = std::min(SafeSpeed(std::max(speed, 0.0f)), speedCap);
    if (speed > safe + 1.5f)
      pedal = -1;
    else if (speed > safe - 0.5f)
      pedal = 0;
    stuckTime_ += dt;
    // Facing away from the line at walking pace, or no progress for a while: back up.
    bool turnedAround = std::fabs(angle) > 100.0f && speed < 3.0f;
    if (stuckTime_ > tuning_.stuckAfter || turnedAround) {
      mode_ = Mode::Reverse;
      reverseTime_ = tuning_.reverseFor;
      pedal = -1;
      steer = angle > 0 ? -1.0f : 1.0f;
    }
  }
  SetPedal(input, pedal);
  steering_ = steer;
  input.SetAxis(kAxis, kSource, steer);
}

}  // namespace bw
