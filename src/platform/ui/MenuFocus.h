// Menus by keys and controller: each screen that takes choices (the garage, a panel) holds a
// FocusGroup; the topmost group showing owns a focus that the arrows, the d-pad and the stick move
// from button to button, that Enter or A presses, and whose group's back button Escape or B
// presses. The focus starts on the group's main action.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Described.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiLayout.h"

namespace bw {

class Scene;
class SceneObject;

class FocusGroup final : public Component {
 public:
  static void Describe(ClassBuilder<FocusGroup>& c);
  // The button focused first (the screen's main action), and the one that goes back.
  std::string first, back;
  void OnCreate() override;
};

enum class FocusStep { Up, Down, Left, Right };

class MenuFocus {
 public:
  // A group made with the scene (or later) asks to be followed.
  void Add(FocusGroup& group);
  // A new scene: its groups come as it is made.
  void Clear();
  // Keeps the focus on a button of the topmost group showing; none when no group shows.
  void Follow();
  // True when a group shows, so the menu controls go to it rather than to the race.
  bool engaged() const { return group_.get() != nullptr; }
  // Moves the focus to the nearest button that way. The first move only shows where it is.
  void Step(const Scene& scene, FocusStep step);
  SceneObject* focused() const { return focused_.get(); }
  // The group's back button when it takes a press now, else nullptr.
  SceneObject* BackButton(const Scene& scene) const;
  // Drawn only once keys or a controller work the menus; a finger or the mouse hides it.
  bool shown() const { return shown_; }
  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }

 private:
  SceneObject* FirstOf(const FocusGroup& group) const;
  bool Focusable(const SceneObject& o) const;

  std::vector<Ref<FocusGroup>> groups_;
  Ref<FocusGroup> group_;
  Ref<SceneObject> focused_;
  UiLayout layout_;
  bool shown_ = false;
};

}  // namespace bw
