#include "platform/ui/MenuFocus.h"

#include <cmath>
#include <limits>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {

// Moves are judged on the design screen whatever the window's size, so a replay of a menu run
// lands on the same buttons.
constexpr int kFocusScreenWidth = 1280, kFocusScreenHeight = 720;
// A button off to the side costs this much more than one straight ahead.
constexpr float kSidewaysCost = 2.5f;
constexpr float kOffToTheSide = 1e6f;

bool Within(const SceneObject& o, const SceneObject& ancestor) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->object() == &ancestor) return true;
  return false;
}

}  // namespace

void FocusGroup::Describe(ClassBuilder<FocusGroup>& c) {
  c.Field("first", &FocusGroup::first).Field("back", &FocusGroup::back);
}
BW_REGISTER_COMPONENT(FocusGroup);

void FocusGroup::OnCreate() {
  if (MenuFocus* focus = scene().services().focus) focus->Add(*this);
}

void MenuFocus::Add(FocusGroup& group) {
  std::erase_if(groups_, [](const Ref<FocusGroup>& g) { return !g; });
  groups_.emplace_back(&group);
}

void MenuFocus::Clear() {
  groups_.clear();
  group_.Reset();
  focused_.Reset();
}

bool MenuFocus::Focusable(const SceneObject& o) const {
  const Button* b = o.Find<Button>();
  return b && !o.destroyed() && o.IsActive() && b->interactable() && group_ &&
         Within(o, group_->object());
}

SceneObject* MenuFocus::FirstOf(const FocusGroup& group) const {
  const Scene& scene = group.scene();
  if (SceneObject* o = group.first.empty() ? nullptr : scene.Find(group.first); o && Focusable(*o))
    return o;
  for (Component* c : scene.components())
    if (auto* b = dynamic_cast<Button*>(c); b && Focusable(b->object())) return &b->object();
  return nullptr;
}

void MenuFocus::Follow() {
  // The last group showing in hierarchy order is drawn over the others.
  FocusGroup* top = nullptr;
  for (const Ref<FocusGroup>& g : groups_)
    if (g && !g->destroyed() && g->IsActive()) top = g.get();
  if (top != group_.get()) {
    group_.Reset(top);
    focused_.Reset();
  }
  if (!top) return;
  if (!focused_ || !Focusable(*focused_)) focused_.Reset(FirstOf(*top));
}

void MenuFocus::Step(const Scene& scene, FocusStep step) {
  Follow();
  if (!group_) return;
  if (!shown_ || !focused_) {
    shown_ = true;
    return;
  }
  layout_.Build(scene, kFocusScreenWidth, kFocusScreenHeight);
  const UiItem* from = layout_.Find(*focused_);
  if (!from) return;
  float fx = from->rect.x + from->rect.width * 0.5f, fy = from->rect.y + from->rect.height * 0.5f;
  float bestCost = std::numeric_limits<float>::max();
  SceneObject* best = nullptr;
  for (const UiItem& item : layout_.items()) {
    if (item.object == focused_.get() || !Focusable(*item.object)) continue;
    float dx = item.rect.x + item.rect.width * 0.5f - fx;
    float dy = item.rect.y + item.rect.height * 0.5f - fy;  // screen y runs down
    float ahead = step == FocusStep::Right  ? dx
                  : step == FocusStep::Left ? -dx
                  : step == FocusStep::Down ? dy
                                            : -dy;
    float aside = step == FocusStep::Left || step == FocusStep::Right ? dy : dx;
    if (ahead <= 1) continue;
    // Buttons within 45 degrees of the way come first; the rest of that half only when none is.
    float cost =
        ahead + kSidewaysCost * std::fabs(aside) + (std::fabs(aside) > ahead ? kOffToTheSide : 0);
    if (cost < bestCost) bestCost = cost, best = item.object;
  }
  if (best) focused_.Reset(best);
}

SceneObject* MenuFocus::BackButton(const Scene& scene) const {
  if (!group_ || group_->back.empty()) return nullptr;
  SceneObject* o = scene.Find(group_->back);
  return o && Focusable(*o) ? o : nullptr;
}

}  // namespace bw
