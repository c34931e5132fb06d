#include "world/FinishGate.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "race/PassTrigger.h"
#include "race/RaceFinish.h"
#include "world/LevelLookups.h"

namespace bw {

namespace {

constexpr float kDefaultHalfWidth = 10.0f;  // metres, for a lap point without a box

Vec3 Flat(Vec3 v) {
  float length = std::sqrt(v.x * v.x + v.z * v.z);
  return length > 0 ? Vec3{v.x / length, 0, v.z / length} : Vec3{0, 0, 1};
}

}  // namespace

void FinishGate::Describe(ClassBuilder<FinishGate>&) {}
BW_REGISTER_COMPONENT(FinishGate);

void FinishGate::Acquire() {
  acquired_ = true;
  finish_.Reset(scene().FindFirst<LevelFinish>(/*includeInactive=*/true));
  for (Component* c : scene().components()) {
    if (c->destroyed() || !dynamic_cast<LapPointCounter*>(c)) continue;
    const Transform& t = c->transform();
    float halfWidth = kDefaultHalfWidth;
    if (const BoxShape* box = c->object().Find<BoxShape>())
      halfWidth = 0.5f * box->size.x * std::abs(t.localScale().x);
    lines_.push_back({t.position(), Flat(t.forward()), Flat(t.right()), halfWidth});
  }
}

int FinishGate::Side(const Line& line, Vec3 point) {
  Vec3 d = point - line.position;
  d.y = 0;
  // A car beside the span gets 0, which is neither behind nor beyond, so driving round a point
  // neither passes it nor takes it back.
  if (std::abs(Dot(d, line.right)) > line.halfWidth) return 0;
  return Dot(d, line.forward) >= 0 ? 1 : -1;
}

void FinishGate::OnPhysicsStep() {
  if (!acquired_) Acquire();
  if (!finish_ || !finish_->LapTimer) return;  // no lap race here, or it has ended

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
  // Before this step's triggers are looked at: the line counts only after the whole lap.
  finish_->object().SetActive(passed_ == lines_.size());
}

}  // namespace bw
