#include "race/FinishGate.h"

#include <cmath>

#include "ai/LevelLookups.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "race/PassTrigger.h"
#include "race/RaceFinish.h"
#include "race/TimedLevelFinish.h"

namespace bw {

namespace {

constexpr float kDefaultHalfWidth = 10.0f;  // metres, for a point without a box
// A car's reach from its centre along the road: clear of a volume by this much, none of it is in.
constexpr float kCarReach = 3.0f;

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
  float halfWidth = kDefaultHalfWidth, halfDepth = 0;
  if (const BoxShape* box = c.object().Find<BoxShape>()) {
    halfWidth = 0.5f * box->size.x * std::abs(t.localScale().x);
    halfDepth = 0.5f * box->size.z * std::abs(t.localScale().z);
  }
  Ref<Collider> own(checkFinish_ ? TriggerOf(c.object()) : nullptr);
  lines_.push_back({t.position(), FlatDirection(t.forward()), FlatDirection(t.right()), halfWidth,
                    halfDepth, own});
  return true;
}

void FinishGate::Acquire() {
  acquired_ = true;
  lapFinish_.Reset(scene().FindFirst<LevelFinish>(/*includeInactive=*/true));
  timedFinish_.Reset(lapFinish_ ? nullptr : scene().FindFirst<TimedLevelFinish>(true));
  checkFinish_.Reset(lapFinish_ || timedFinish_ ? nullptr
                                                : scene().FindFirst<CheckPointCounter>(true));
  Component* finish = lapFinish_     ? static_cast<Component*>(lapFinish_.get())
                      : timedFinish_ ? static_cast<Component*>(timedFinish_.get())
                                     : checkFinish_.get();
  if (!finish) return;
  // The checkpoint race's finish asks for its checkpoints itself: the gate holds those instead.
  if (!checkFinish_) volume_.Reset(TriggerOf(finish->object()));
  for (Component* c : scene().components()) {
    if (c->destroyed()) continue;
    if (lapFinish_)
      AddLine<LapPointCounter>(*c);
    else if (checkFinish_)
      AddLine<CheckPoint>(*c);
    else if (!AddLine<TimedCheckPointCounter>(*c))
      AddLine<TimedCheckPoint>(*c);
  }
}

bool FinishGate::RaceOpen() const {
  if (const LevelFinish* lap = lapFinish_.get()) return lap->LapTimer;
  if (const TimedLevelFinish* timed = timedFinish_.get()) return timed->lapTimer;
  if (const CheckPointCounter* check = checkFinish_.get()) return check->LapTimer;
  return false;
}

bool FinishGate::Along(const Line& line, Vec3 point, float& along) {
  Vec3 d = point - line.position;
  d.y = 0;
  if (std::abs(Dot(d, line.right)) > line.halfWidth) return false;
  along = Dot(d, line.forward);
  return true;
}

int FinishGate::Side(const Line& line, Vec3 point) {
  float along = 0;
  if (!Along(line, point, along)) return 0;
  return along >= 0 ? 1 : -1;
}

void FinishGate::GateCheckPoints(Vec3 car) {
  float along = 0;
  if (passed_ < lines_.size() && Along(lines_[passed_], car, along)) {
    // Seen beyond the next checkpoint it is closed; clear behind it, open again.
    if (along > 0)
      fromBehind_ = false;
    else if (along < -(lines_[passed_].halfDepth + kCarReach))
      fromBehind_ = true;
  }
  for (size_t i = 0; i < lines_.size(); ++i)
    if (Collider* own = lines_[i].own.get()) {
      bool open = i == passed_ && fromBehind_;
      // The one just passed stays open while the car is in its reach, so its entry still counts
      // when the car's middle crossed the line before the volume said so.
      if (i + 1 == passed_)
        open =
            Along(lines_[i], car, along) && along >= 0 && along <= lines_[i].halfDepth + kCarReach;
      if (own->enabled() != open) own->SetEnabled(open);
    }
}

void FinishGate::OnPhysicsStep() {
  if (!acquired_) Acquire();
  // No gated finish or checkpoints here, or the race has ended.
  if ((!volume_ && !checkFinish_) || !RaceOpen()) return;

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
        Side(lines_[passed_], now) > 0) {
      ++passed_;
      fromBehind_ = true;  // the next one lies ahead
    } else if (passed_ > 0 && Side(lines_[passed_ - 1], last_) > 0 &&
               Side(lines_[passed_ - 1], now) < 0) {
      --passed_;
      fromBehind_ = false;  // backed over it: close to it, and from the wrong side
    }
    last_ = now;
    if (checkFinish_) GateCheckPoints(now);
  }
  // Before this step's triggers are looked at: the line counts only after the whole course.
  if (volume_) volume_->SetEnabled(passed_ == lines_.size());
}

}  // namespace bw
