// On-screen widgets as data: where they sit on the screen, labels, images and buttons. Drawing and
// touch hit-testing read these; headless runs route pointer events to them by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Described.h"
#include "platform/ui/Messages.h"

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
  // Drawn over other widgets on purpose (a panel, a cover, a warning): the content check lets it
  // and its children overlap what lies outside it.
  bool overlay = false;
  // Rows: above 0, the widget's children stand one under another from its top edge, this many
  // design pixels apart, in their order (inactive ones take no place); each child's own anchor
  // and offset then place it within its row. A list grows by appending a child.
  float rowPitch = 0;
  // False: left out of drawing with its children, and so out of a finger's reach too (the
  // head-up display under an end panel, a replay's driving controls). Set at run time only.
  bool shown = true;
  // Held by a pointer now: drawn with the pressed look, as a held button is.
  bool held() const { return held_; }
  void OnPointerDown() override { held_ = true; }
  void OnPointerUp() override { held_ = false; }
  void OnDeactivated() override { held_ = false; }

 private:
  bool held_ = false;
};

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, int> values[] = {
      {"left", 0}, {"center", 1}, {"right", 2}};
};

// Text in its widget's rectangle, centred on it vertically. The prefix and suffix are drawn around
// the text (a caption and a unit beside a number the game writes) but are not part of it.
class Label final : public Component {
 public:
  static void Describe(ClassBuilder<Label>& c);
  const std::string& text() const { return text_; }
  // A change is written to the events file (for objects of the scene file that are `logged`).
  void SetText(std::string_view text);
  float fontSize = 24;
  Vec3 color{1, 1, 1};
  float alpha = 1;
  bool bold = false;
  TextAlign alignment = TextAlign::Center;
  std::string prefix, suffix;
  // A dark outline keeps light text readable over sky, road and kerb.
  bool outline = true;
  // The longest text the label is expected to show, prefix and suffix included; the content check
  // tests that it fits the box. Empty: the text as the scene gives it.
  std::string fitText;
  // Head-up readouts that change every frame (position, warnings) keep out of the events file.
  bool logged = true;
  // The catalogue message the player reads, in the chosen language; empty: the text as it is,
  // with its prefix and suffix. The message's {text} is the label's text (a number the rules
  // write), its other placeholders the arguments ("name=value").
  std::string key;
  std::vector<std::string> args;
  // Shows a catalogue message as the whole label (its {text} left empty); the text, which the
  // events file records, becomes the message's English.
  void SetMessage(std::string_view key, std::initializer_list<MessageArg> args);

 private:
  std::string text_;
};

// What a label shows in a language (-1: the current one): its message, or prefix, text and
// suffix. `text` stands in for the label's own text (the longest the check measures).
void ComposeLabel(const Label& label, const Messages* messages, int language, std::string_view text,
                  std::string& out);
// The same with another message of the catalogue in place of the label's own.
void ComposeLabelAs(const Label& label, std::string_view key, const Messages& messages,
                    int language, std::string_view text, std::string& out);

enum class ImageShape { Rect, Rounded, Circle };
template <>
struct EnumNames<ImageShape> {
  static constexpr std::pair<const char*, int> values[] = {
      {"rect", 0}, {"rounded", 1}, {"circle", 2}};
};

// A solid shape filling its widget's rectangle, with an optional border of `border` design pixels.
class Image final : public Component {
 public:
  static void Describe(ClassBuilder<Image>& c);
  Vec3 color{1, 1, 1};
  float alpha = 1;
  ImageShape shape = ImageShape::Rect;
  float border = 0;
  Vec3 borderColor{1, 1, 1};
  float borderAlpha = 1;
};

// Simple pictures drawn from shapes, centred in the widget's rectangle and scaled to fit it.
enum class IconKind {
  ArrowLeft,
  ArrowRight,
  Pause,
  Play,
  Accelerator,
  Brake,
  Coin,
  Padlock,
  Restart,
  Home,
  Next,
  Settings,
  Reset,
  Check,
  Flag,
  Trophy
};
template <>
struct EnumNames<IconKind> {
  static constexpr std::pair<const char*, int> values[] = {
      {"arrowLeft", 0},   {"arrowRight", 1}, {"pause", 2}, {"play", 3},
      {"accelerator", 4}, {"brake", 5},      {"coin", 6},  {"padlock", 7},
      {"restart", 8},     {"home", 9},       {"next", 10}, {"settings", 11},
      {"reset", 12},      {"check", 13},     {"flag", 14}, {"trophy", 15}};
};

// An icon; it takes no pointer events of its own, so it may sit on or inside a button.
class Icon final : public Component {
 public:
  static void Describe(ClassBuilder<Icon>& c);
  IconKind icon = IconKind::Check;
  Vec3 color{1, 1, 1};
  float alpha = 1;
};

// A small map: a closed line and dots, in the widget's rectangle. The game fills both at run time
// (points from 0 to 1 across the rectangle, y up); the scene gives the looks.
class MapView final : public Component {
 public:
  static void Describe(ClassBuilder<MapView>& c);
  struct Dot {
    float x, y;
    Vec3 color;
    float size;  // design pixels across
    // A diamond instead of a disc: the player's own car reads apart by shape, not colour alone.
    bool diamond = false;
  };
  Vec3 lineColor{1, 1, 1};
  float lineAlpha = 0.8f;
  float lineWidth = 4;
  std::vector<float> line;  // x0, y0, x1, y1, ...
  std::vector<Dot> dots;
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
  // Runs on every finished tap on any button, before its operations: the scene that has a click
  // sound sets it to play it (the widgets know nothing of sound). Empty: taps are silent.
  static std::function<void()>& TapFeedback();
  std::vector<ButtonCall> onClick;

  void OnPointerDown() override;
  void OnPointerUp() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

// Whether a pointer event on this object reaches it: active, and interactable if it is a button.
bool AcceptsPointer(const SceneObject& widget);
// Shows or hides an object's widget (see Widget::shown); an object without one, a group, passes it
// on to its children.
void SetShown(SceneObject& object, bool shown);

}  // namespace bw
