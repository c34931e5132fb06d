/*
 * Brakes the drivers at scene start, remembering each one's own setting, and hands the settings
 * back in list order as physics steps advance the running time.
 */
#include "race/GridHold.h"

#include "ai/CarAI.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "race/RaceClock.h"
#include "vehicle/DriveInput.h"

namespace bw {

void GridHold::Describe(ClassBuilder<GridHold>& c) {
  c.Field("releaseWithin", &GridHold::releaseWithin)
      .Validate([](const GridHold& g, CheckReport& r) {
        if (g.releaseWithin < 0) r.Error("releaseWithin", "the time of the releases is 0 or more");
      });
}
BW_REGISTER_COMPONENT(GridHold);

void GridHold::OnSceneStart() {
  clock_ = scene().FindFirst<TimeController>(/*includeInactive=*/true);
  held_.clear();
  released_ = 0;
  running_ = 0;
  players_.clear();
  for (Component* c : scene().components()) {
    if (c->destroyed()) continue;
    if (auto* ai = dynamic_cast<CarAI*>(c)) {
      held_.push_back({ai, ai->isBraking});
      ai->isBraking = true;
    } else if (auto* input = dynamic_cast<DriveInput*>(c)) {
      input->heldOnGrid = true;
      players_.emplace_back(input);
    }
  }
}

// Runs before the opponents' own steps (the level shell comes first in a level), so the first
// step on the running clock already drives.
void GridHold::OnPhysicsStep() {
  // With no clock in the scene there is nothing to wait for, and the releases start at the first
  // step.
  if (clock_ && !clock_->lapActive) return;
  for (const Ref<DriveInput>& input : players_)
    if (input) input->heldOnGrid = false;
  players_.clear();
  if (released_ == held_.size()) return;
  // Four opponents and a releaseWithin of 3 give releases at 0, 1, 2 and 3 seconds; a lone
  // opponent takes 0, which avoids dividing by zero. The small tolerance below absorbs rounding in
  // the summed steps.
  const float every = held_.size() > 1 ? releaseWithin / (held_.size() - 1) : 0;
  for (; released_ < held_.size() && running_ + 1e-4f >= every * released_; ++released_)
    if (CarAI* ai = held_[released_].driver.get()) ai->isBraking = held_[released_].braking;
  running_ += scene().time().physicsStep;
}

}  // namespace bw
