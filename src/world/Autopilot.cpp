#include "world/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "ai/CarAI.h"
#include "ai/Path.h"
#include "platform/app/Game.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

constexpr const char* kLineName = "RacingLine";
constexpr const char* kAxis = "Horizontal";
constexpr const char* kSource = "autopilot";
constexpr int64_t kSettleFrames = 3;  // the car registers with the pedals in its frame 2
constexpr float kTopSpeed = 200.0f;   // m/s: no bend limit

// The player's car: active, tagged "Player", a body that no opponent driver steers.
RigidBody* FindPlayerCar(Scene& scene) {
  for (Component* c : scene.components()) {
    auto* body = dynamic_cast<RigidBody*>(c);
    if (!body || c->destroyed() || !c->activeInHierarchy()) continue;
    if (body->object().tag() == "Player" && !body->object().GetComponent<CarAI>()) return body;
  }
  return nullptr;
}

Path* FindLine(Scene& scene) {
  if (SceneObject* named = scene.Find(kLineName))
    if (auto* path = named->GetComponent<Path>()) return path;
  return scene.FindFirst<Path>(/*includeInactive=*/true);
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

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
  Path* path = FindLine(scene);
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
  along_ = distances_[nearest_];
  return true;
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

void Autopilot::SetPedal(Game& game, int pedal) {
  if (pedal == pedal_) return;
  // One pedal at a time: a release sets the pedal state to 0 whichever pedal it was.
  if (pedal_ > 0) game.ReleaseWidget("Forward");
  if (pedal_ < 0) game.ReleaseWidget("Backward");
  if (pedal > 0) game.PressWidget("Forward");
  if (pedal < 0) game.PressWidget("Backward");
  pedal_ = pedal;
}

void Autopilot::Apply(Game& game) {
  Scene* scene = game.scene();
  if (!scene || !Acquire(*scene)) return;
  if (++framesWithCar_ < kSettleFrames) return;
  float dt = static_cast<float>(game.time().scaledDelta());
  Transform& t = car_->transform();
  Vec3 position = t.position();
  Vec3 forward = t.forward();
  float speed = Dot(body_->velocity(), forward);  // m/s, negative when rolling back
  TrackNearest(position);

  Vec3 target = PointAhead(tuning_.lookAheadMin + tuning_.lookAheadPerMps * std::max(speed, 0.0f));
  Vec3 local = t.InverseTransformDirection(target - position);
  float angle = std::atan2(local.x, local.z) * kRadToDeg;  // + to the right
  float steer = Clamp(angle / tuning_.fullLockAngle, -1.0f, 1.0f);

  int pedal = 1;
  if (mode_ == Mode::Reverse) {
    reverseTime_ -= dt;
    pedal = -1;
    steer = -steer;  // backing out turns the nose towards the line
    if (reverseTime_ <= 0) mode_ = Mode::Drive, stuckTime_ = 0;
  } else {
    float safe = SafeSpeed(std::max(speed, 0.0f));
    if (speed > safe + 1.5f)
      pedal = -1;
    else if (speed > safe - 0.5f)
      pedal = 0;
    // Pointing well away from the line at low speed, or pressing on without moving: back up.
    bool stalled = speed < 1.0f && dt > 0;
    stuckTime_ = stalled ? stuckTime_ + dt : 0;
    if (stuckTime_ > tuning_.stuckAfter) {
      mode_ = Mode::Reverse;
      reverseTime_ = tuning_.reverseFor;
      pedal = -1;
    }
  }
  SetPedal(game, pedal);
  steering_ = steer;
  game.input().SetAxisSource(kAxis, kSource, steer);
}

}  // namespace bw
