// On-screen widgets as data: where they sit on the screen, labels, images and buttons. Drawing and
// touch hit-testing read these; headless runs route pointer events to them by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ClassRegistry.h"

namespace bw {

class SceneObject;

// Placement on a screen of the design size: an anchor point in [0, 1] of the screen (or of the
// parent widget), an offset in design pixels from it, and a size. Drawing scales the design size to
// the real screen; UiLayout says exactly how.
class Widget final : public Component {
 public:
  static void Describe(ClassBuilder<Widget>& c);
  float anchorX = 0.5f, anchorY = 0.5f;
  float x = 0, y = 0;
  float width = 100, height = 40;
};

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, int> values[] = {
      {"left", 0}, {"center", 1}, {"right", 2}};
};

// Text in its widget's rectangle, centred on it vertically.
class Label final : public Component {
 public:
  static void Describe(ClassBuilder<Label>& c);
  const std::string& text() const { return text_; }
  // A change is written to the events file (for objects of the scene file).
  void SetText(std::string_view text);
  float fontSize = 24;
  Vec3 color{1, 1, 1};
  bool bold = false;
  TextAlign alignment = TextAlign::Center;

 private:
  std::string text_;
};

class Image final : public Component {
 public:
  static void Describe(ClassBuilder<Image>& c);
  Vec3 color{1, 1, 1};
  float alpha = 1;
};

// A button draws as its object's image, darker while pressed and faded while not interactable.
class Button final : public Component {
 public:
  static void Describe(ClassBuilder<Button>& c);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  bool pressed() const { return pressed_; }
  // Runs the bound operations, as a finished tap does.
  void Click();
  std::vector<ButtonCall> onClick;

  void OnPointerDown() override;
  void OnPointerUp() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

// Whether a pointer event on this object reaches it: active, and interactable if it is a button.
bool AcceptsPointer(const SceneObject& widget);

}  // namespace bw
