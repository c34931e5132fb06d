#include "race/CarRecovery.h"

#include <algorithm>
#include <cmath>

#include "ai/CarAI.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/RaceClock.h"
#include "track/TrackBuilder.h"
#include "vehicle/DriveInput.h"

namespace bw {

namespace {
constexpr const char* kFadeName = "RecoveryFade";
constexpr float kTippedUp = 0.5f;       // body up this far from vertical (60 degrees): on its side
constexpr float kUprightUp = 0.85f;     // upright enough to count the road it stands on
constexpr size_t kSearchWindow = 40;    // samples either side of the last one looked at
constexpr float kKerbMargin = 1.0f;     // beyond the road's edge still counts as on the road
constexpr float kEdgeClearance = 2.0f;  // a put-back car's centre stays this far inside the edge
constexpr float kDropHeight = 0.3f;     // above the road, so the wheels settle onto it

float FlatDistanceSquared(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
}  // namespace

void CarRecovery::Describe(ClassBuilder<CarRecovery>& c) {
  c.Field("stuckDistance", &CarRecovery::stuckDistance)
      .Field("stuckSeconds", &CarRecovery::stuckSeconds)
      .Field("tippedSeconds", &CarRecovery::tippedSeconds)
      .Field("fadeSeconds", &CarRecovery::fadeSeconds)
      .Op("Request", &CarRecovery::Request);
}
BW_REGISTER_COMPONENT(CarRecovery);

void RecoveryButton::Describe(ClassBuilder<RecoveryButton>& c) {
  c.Op("Recover", &RecoveryButton::Recover);
}
BW_REGISTER_COMPONENT(RecoveryButton);

void RecoveryButton::Recover() {
  for (Component* c : scene().components())
    if (auto* r = dynamic_cast<CarRecovery*>(c); r && !r->destroyed() && r->IsActive())
      if (r->IsPlayer()) r->Request();
}

bool CarRecovery::IsPlayer() const {
  return object().tag() == "Player" && !object().Find<CarAI>();
}

void CarRecovery::OnSceneStart() {
  body_ = object().Find<RigidBody>();
  const TrackBuilder* builder = scene().FindFirst<TrackBuilder>(/*includeInactive=*/true);
  track_ = builder ? builder->shape() : nullptr;
  if (track_ && track_->samples().empty()) track_ = nullptr;
  if (IsPlayer())
    if (SceneObject* fade = scene().Find(kFadeName)) fade_.Reset(fade);
  clock_.Reset(scene().FindFirst<TimeController>(/*includeInactive=*/true));
  opponent_ = object().Find<CarAI>() != nullptr;
  player_ = IsPlayer();
  input_.Reset(object().Find<DriveInput>());
  mark_ = transform().position();
  markTime_ = tippedTime_ = 0;
  tipped_ = fading_ = false;
  keyWasDown_ = false;
  if (track_) TrackRoad();
}

bool CarRecovery::Driven() const {
  if (opponent_) return true;
  const DriveInput* input = input_.get();
  return input && input->pedalState() != 0;
}

bool CarRecovery::ClockRuns() const {
  const TimeController* clock = clock_.get();
  return clock && clock->lapActive;
}

void CarRecovery::Request() {
  if (!track_ || fading_) return;
  fading_ = true;
  putBack_ = false;
  fadeTime_ = 0;
}

void CarRecovery::OnFrame() {
  if (!track_ || !body_) return;
  const float dt = scene().time().deltaTime();
  if (dt <= 0) return;  // paused

  if (player_)
    if (const Input* input = scene().services().input) {
      const bool down = input->KeyHeld(Key::R);
      if (down && !keyWasDown_) Request();
      keyWasDown_ = down;
    }

  if (fading_) {
    fadeTime_ += dt;
    if (!putBack_ && fadeTime_ >= fadeSeconds) {
      PutBack();
      putBack_ = true;
    }
    const float t = fadeSeconds > 0 ? fadeTime_ / fadeSeconds : 2.0f;
    SetFade(t < 1 ? t : std::max(0.0f, 2 - t));
    if (t >= 2) {
      fading_ = false;
      SetFade(0);
    }
    return;
  }

  TrackRoad();
  const bool runs = ClockRuns();
  const Vec3 position = transform().position();

  // On its side or roof: one flip per time it goes over, put back while the race runs.
  const bool onSide = transform().up().y < kTippedUp;
  tippedTime_ = onSide ? tippedTime_ + dt : 0;
  if (!onSide) tipped_ = false;
  if (onSide && tippedTime_ >= tippedSeconds) {
    if (!tipped_) ++flips_;
    tipped_ = true;
    if (runs) {
      Request();
      return;
    }
  }

  // Driven but going nowhere. Idle cars and cars before the start keep restarting the count.
  if (!runs || !Driven() || (position - mark_).Length() >= stuckDistance) {
    mark_ = position;
    markTime_ = 0;
    return;
  }
  markTime_ += dt;
  if (markTime_ >= stuckSeconds) Request();
}

void CarRecovery::TrackRoad() {
  // The nearest sample, looked for near the last one (a loop may pass close to itself); over the
  // whole loop when the road is not there (the first time, or after a jump). It counts only while
  // the car stands upright on the road.
  if (transform().up().y < kUprightUp) return;
  const auto& samples = track_->samples();
  const size_t n = samples.size();
  const Vec3 p = transform().position();
  auto onRoad = [&](size_t i, float d) {
    const float reach = samples[i].width / 2 + kKerbMargin;
    return d <= reach * reach;
  };
  size_t best = lastSample_;
  float bestD = FlatDistanceSquared(p, samples[best].position);
  const size_t window = std::min(n / 2, kSearchWindow);
  track_->NearestOnGround(p, lastSample_ + n - window, 2 * window + 1, best, bestD);
  if (!onRoad(best, bestD)) track_->NearestOnGround(p, 0, n, best, bestD);
  if (onRoad(best, bestD)) lastSample_ = best;
}

void CarRecovery::PutBack() {
  const TrackSample& s = track_->samples()[lastSample_];
  const float half = std::max(0.0f, s.width / 2 - kEdgeClearance);
  const float across = std::clamp(Dot(transform().position() - s.position, s.right), -half, half);
  const float yaw = std::atan2(s.forward.x, s.forward.z) * kRadToDeg;
  transform().SetPositionAndRotation(s.position + s.right * across + Vec3{0, kDropHeight, 0},
                                     Quat::FromEuler({0, yaw, 0}));
  body_->SetVelocity({});
  body_->SetAngularVelocity({});
  ++recoveries_;
  mark_ = transform().position();
  markTime_ = tippedTime_ = 0;
  tipped_ = false;
}

void CarRecovery::SetFade(float alpha) {
  SceneObject* fade = fade_.get();
  if (!fade) return;
  if (Image* image = fade->Find<Image>()) image->alpha = alpha;
  fade->SetActive(alpha > 0);
}

}  // namespace bw
