/*
 * Keeps one slot for each pointer that is down, binding it to the widget it reached, so the up
 * goes there wherever the pointer has moved since. Down fills a slot after the layout's hit test;
 * Up and UpAll empty it.
 */
#include "platform/ui/PointerRouter.h"

#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace bw {

PointerRouter::Slot* PointerRouter::SlotOf(int64_t pointer) {
  for (Slot& s : slots_)
    if (s.used && s.pointer == pointer) return &s;
  return nullptr;
}

SceneObject* PointerRouter::Down(int64_t pointer, float px, float py, const UiLayout& layout,
                                 Scene& scene) {
  if (SlotOf(pointer)) Up(pointer, scene);  // a lost up: finish the old touch first
  SceneObject* target = layout.HitTest(px, py);
  // A topmost target that refuses pointers still blocks the touch: nothing beneath it is tried.
  if (!target || !AcceptsPointer(*target)) return nullptr;
  Slot* free = nullptr;
  for (Slot& s : slots_)
    if (!s.used) {
      free = &s;
      break;
    }
  if (!free) return nullptr;  // more fingers than a hand has: ignore the extra ones
  *free = {true, pointer, Ref<SceneObject>(target)};
  scene.PointerDown(*target);
  return target;
}

void PointerRouter::Up(int64_t pointer, Scene& scene) {
  Slot* s = SlotOf(pointer);
  if (!s) return;
  // The slot is emptied before the widget hears of the up, so a handler that asks Held finds the
  // pointer already released.
  SceneObject* target = s->target.get();
  *s = {};
  if (target && &target->scene() == &scene && AcceptsPointer(*target)) scene.PointerUp(*target);
}

void PointerRouter::UpAll(Scene& scene) {
  for (Slot& s : slots_)
    if (s.used) Up(s.pointer, scene);
}

SceneObject* PointerRouter::Held(int64_t pointer) const {
  for (const Slot& s : slots_)
    if (s.used && s.pointer == pointer) return s.target.get();
  return nullptr;
}

}  // namespace bw
