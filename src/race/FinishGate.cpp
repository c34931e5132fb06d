#include "race/FinishGate.h"

#include <cmath>

#include "ai/LevelLookups.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "race/PassTrigger.h"
#include "race/RaceFinish.h"
#include "race/TimedLevelFinish.h"

namespace bw {

namespace {

constexpr float kDefaultHalfWidth = 10.0f;  // metres, for a point without a box

Vec3 FlatDirection(Vec3 v) {
  float length = std::sqrt(v.x * v.x + v.z * v.z);
  return length > 0 ? Vec3{v.x / length, 0, v.z / length} : Vec3{0, 0, 1};
}

Collider* TriggerOf(SceneObject& object) {
  for (const auto& c : object.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->isTrigger)
      return collider;
  return nullptr;
}

}  // namespace

void FinishGate::Describe(ClassBuilder<FinishGate>&) {}
BW_REGISTER_COMPONENT(FinishGate);

template <class Point>
bool FinishGate::AddLine(Component& c) {
  if (!dynamic_cast<Point*>(&c)) return false;
  const Transform& t = c.transform();
  float halfWidth = kDefaultHalfWidth;
  if (const BoxShape* box = c.object().Find<BoxShape>())
    halfWidth = 0.5f * box->size.x * std::abs(t.localScale().x);
  lines_.push_back({t.position(), FlatDirection(t.forward()), FlatDirection(t.right()), halfWidth});
  return true;
}

void FinishGate::Acquire() {
  acquired_ = true;
  lapFinish_.Reset(scene().FindFirst<LevelFinish>(/*includeInactive=*/true));
  timedFinish_.Reset(lapFinish_ ? nullptr : scene().FindFirst<TimedLevelFinish>(true));
  Component* finish = lapFinish_ ? static_cast<Component*>(lapFinish_.get()) : timedFinish_.get();
  if (!finish) return;
  volume_.Reset(TriggerOf(finish->object()));
  for (Component* c : scene().components()) {
    if (c->destroyed()) continue;
    if (lapFinish_)
      AddLine<LapPointCounter>(*c);
    else if (!AddLine<TimedCheckPointCounter>(*c))
      AddLine<TimedCheckPoint>(*c);
  }
}

bool FinishGate::RaceOpen() const {
  if (const LevelFinish* lap = lapFinish_.get()) return lap->LapTimer;
  if (const TimedLevelFinish* timed = timedFinish_.get()) return timed->lapTimer;
  return false;
}

int FinishGate::Side(const Line& line, Vec3 point) {
  Vec3 d = point - line.position;
  d.y = 0;
  if (std::abs(Dot(d, line.right)) > line.halfWidth) return 0;
  return Dot(d, line.forward) >= 0 ? 1 : -1;
}

void FinishGate::OnPhysicsStep() {
  if (!acquired_) Acquire();
  if (!volume_ || !RaceOpen()) return;  // no gated finish here, or the race has ended

  SceneObject* car = car_.get();
  if (!car || !car->IsActive()) {
    RigidBody* body = FindPlayerCar(scene());
    car = body ? &body->object() : nullptr;
    car_.Reset(car);
    if (car) last_ = car->transform().position();
  }
  if (car) {
    Vec3 now = car->transform().position();
    // A pass is a step from behind a line to beyond it within its span, and back again undoes it.
    if (passed_ < lines_.size() && Side(lines_[passed_], last_) < 0 &&
        Side(lines_[passed_], now) > 0)
      ++passed_;
    else if (passed_ > 0 && Side(lines_[passed_ - 1], last_) > 0 &&
             Side(lines_[passed_ - 1], now) < 0)
      --passed_;
    last_ = now;
  }
  // Before this step's triggers are looked at: the line counts only after the whole course.
  volume_->SetEnabled(passed_ == lines_.size());
}

}  // namespace bw
