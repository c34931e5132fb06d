// Routes pointers (each finger, and the mouse) to the widget under them: down reaches the topmost
// widget there, and that pointer's up reaches the same widget, so a finger on the accelerator and
// another on a steering button act together.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Ref.h"

namespace bw {

class Scene;
class SceneObject;
class UiLayout;

class PointerRouter {
 public:
  static constexpr size_t kMaxPointers = 10;

  // A pointer went down at screen pixel (px, py) (origin top left). Returns the widget it reached.
  SceneObject* Down(int64_t pointer, float px, float py, const UiLayout& layout, Scene& scene);
  // The pointer lifted: its widget gets the up, if it still takes pointer events.
  void Up(int64_t pointer, Scene& scene);
  // Lifts every pointer (the window lost focus).
  void UpAll(Scene& scene);
  // The widget a pointer holds, or nullptr.
  SceneObject* Held(int64_t pointer) const;

 private:
  struct Slot {
    bool used = false;
    int64_t pointer = 0;
    Ref<SceneObject> target;
  };
  Slot* SlotOf(int64_t pointer);
  std::array<Slot, kMaxPointers> slots_{};
};

}  // namespace bw
