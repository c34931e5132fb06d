#include "screens/ControlLayout.h"

#include "platform/input/Feel.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "race/RaceClock.h"
#include "screens/GameSettings.h"

namespace bw {

void ControlLayout::Describe(ClassBuilder<ControlLayout>& c) {
  c.Field("accelerator", &ControlLayout::accelerator)
      .Field("brake", &ControlLayout::brake)
      .Field("steerLeft", &ControlLayout::steerLeft)
      .Field("steerRight", &ControlLayout::steerRight)
      .Field("handbrake", &ControlLayout::handbrake);
}
BW_REGISTER_COMPONENT(ControlLayout);

void ControlLayout::Collect(SceneObject& control, int index) {
  auto add = [&](auto& self, SceneObject& o, int which) -> void {
    if (Widget* w = o.Find<Widget>()) {
      Label* label = o.Find<Label>();
      Base base{w->anchorX, w->x, w->y, w->width, w->height};
      placed_.push_back({Ref<Widget>(w), base, label, label ? label->fontSize : 0, which});
      if (which >= 0) controls_[which] = base;
    }
    for (Transform* child : o.transform().children()) self(self, child->object(), -1);
  };
  add(add, control, index);
}

void ControlLayout::OnSceneStart() {
  placed_.clear();
  const Ref<SceneObject>* controls[kControls] = {&accelerator, &brake, &steerLeft, &steerRight,
                                                 &handbrake};
  for (int i = 0; i < kControls; ++i)
    if (*controls[i]) Collect(**controls[i], i);
  clock_.Reset(scene().FindFirst<TimeController>(true));
  version_ = -1;
}

void ControlLayout::Apply() {
  const PlayerSettings& s = PlayerSettings::Current();
  const float k = s.ControlScale();
  for (Placed& p : placed_) {
    if (!p.widget) continue;
    Widget& w = *p.widget;
    // Sizes and offsets grow about each control's corner anchor; the left-handed layout mirrors
    // the four controls across the screen.
    w.x = p.base.x * k;
    w.y = p.base.y * k;
    w.width = p.base.width * k;
    w.height = p.base.height * k;
    w.anchorX = p.base.anchorX;
    if (p.control >= 0 && s.pedalsLeft) {
      // The pedals and the handbrake mirror as they are; the steering buttons trade places as
      // they mirror, so the left arrow stays on the left.
      constexpr int kMirrorOf[kControls] = {0, 1, 3, 2, 4};
      const Base& from = controls_[kMirrorOf[p.control]];
      w.anchorX = 1 - from.anchorX;
      w.x = -from.x * k;
    }
    if (p.label) p.label->fontSize = p.baseFont * k;
    if (p.control == kHandbrake) w.shown = s.handbrakeButton != 0;
  }
}

void ControlLayout::OnFrame() {
  // Tilt steers where the setting is on and the device reports its tilt (a phone's browser).
  float degrees = 0;
  const bool byTilt = PlayerSettings::Current().tilt > 0 && BrowserTilt(degrees);
  if (byTilt != steerByTilt_) {
    // The steering buttons make way while the tilt steers, and come back when it stops (only
    // then: a replay hides them for its own reasons).
    steerByTilt_ = byTilt;
    for (Placed& p : placed_)
      if (p.widget && (p.control == kSteerLeft || p.control == kSteerRight))
        p.widget->shown = !byTilt;
  }
  if (version_ != PlayerSettings::Version()) {
    version_ = PlayerSettings::Version();
    Apply();
  }
  // Auto-accelerate: press the accelerator whenever nothing holds it or the brake.
  if (!accelerator || !brake) return;
  const Widget* gas = accelerator->Find<Widget>();
  const Widget* stop = brake->Find<Widget>();
  bool want = PlayerSettings::Current().autoAccelerate && clock_ && clock_->lapActive;
  if (want && gas && stop && !gas->held() && !stop->held() && accelerator->IsActive()) {
    scene().PointerDown(*accelerator);
    holding_ = true;
  } else if (!want && holding_) {
    holding_ = false;
    if (gas && gas->held()) scene().PointerUp(*accelerator);
  }
}

}  // namespace bw
