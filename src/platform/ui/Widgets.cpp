/*
 * Names the widget components' fields for the class registry and holds the behaviour of labels and
 * buttons. Label text ends up in SetText, which drops repeats and reports changes to the event
 * log; SetMessage reaches it by composing its message through ComposeLabel. A tap runs from
 * OnPointerDown to OnPointerUp, which calls Click to run the bound operations, and interactable_
 * is checked at both ends.
 */
#include "platform/ui/Widgets.h"

#include "platform/core/EventLog.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void Widget::Describe(ClassBuilder<Widget>& c) {
  c.Field("anchorX", &Widget::anchorX)
      .Field("anchorY", &Widget::anchorY)
      .Field("x", &Widget::x)
      .Field("y", &Widget::y)
      .Field("width", &Widget::width)
      .Field("height", &Widget::height)
      .Field("overlay", &Widget::overlay)
      .Field("rowPitch", &Widget::rowPitch);
}
BW_REGISTER_COMPONENT(Widget);

void Label::Describe(ClassBuilder<Label>& c) {
  c.Field("text", &Label::text_)
      .Field("fontSize", &Label::fontSize)
      .Field("color", &Label::color)
      .Field("alpha", &Label::alpha)
      .Field("bold", &Label::bold)
      .Field("alignment", &Label::alignment)
      .Field("prefix", &Label::prefix)
      .Field("suffix", &Label::suffix)
      .Field("outline", &Label::outline)
      .Field("fitText", &Label::fitText)
      .Field("logged", &Label::logged)
      .Field("key", &Label::key)
      .Field("args", &Label::args);
}
BW_REGISTER_COMPONENT(Label);

void Label::SetText(std::string_view text) {
  // Callers may set the same text every frame: only a real change gets past here to the events
  // file.
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  const SceneObject& o = object();
  EventLog* events = scene().services().events;
  if (events && logged && o.fromSceneFile() && !scene().loading()) events->Text(o.name(), text_);
}

void Label::SetMessage(std::string_view newKey, std::initializer_list<MessageArg> newArgs) {
  key.assign(newKey);
  args.resize(newArgs.size());
  size_t i = 0;
  for (const MessageArg& a : newArgs) {
    // Stored as one string, so name "lap" with value "3" becomes "lap=3", the form ComposeLabelAs
    // splits again.
    args[i].assign(a.name);
    args[i].push_back('=');
    args[i++].append(a.value);
  }
  const Messages* messages = scene().services().messages;
  // Without a catalogue the key and arguments are kept, but the text stays as it was.
  if (!messages) return;
  std::string english;
  // Language 0 whatever the player chose, so the recorded text does not vary with the setting.
  ComposeLabel(*this, messages, 0, {}, english);
  SetText(english);
}

void ComposeLabel(const Label& label, const Messages* messages, int language, std::string_view text,
                  std::string& out) {
  if (label.key.empty() || !messages) {
    out.clear();
    out.append(label.prefix);
    out.append(text);
    out.append(label.suffix);
    return;
  }
  ComposeLabelAs(label, label.key, *messages, language, text, out);
}

void ComposeLabelAs(const Label& label, std::string_view key, const Messages& messages,
                    int language, std::string_view text, std::string& out) {
  // `text` and `key` must not be views into `out`, which is emptied before they are read.
  out.clear();
  constexpr size_t kMaxArgs = 8;
  MessageArg args[kMaxArgs];
  size_t n = 0;
  // The text takes the first of the eight slots, leaving seven for the label's own arguments;
  // later ones are dropped, as are entries without "=".
  args[n++] = {"text", text};
  for (const std::string& a : label.args) {
    size_t eq = a.find('=');
    if (eq == std::string::npos || n == kMaxArgs) continue;
    // Split at the first "=", so a value may contain more of them. These views point into
    // label.args, which must stay unchanged until the message is formatted.
    args[n++] = {std::string_view(a).substr(0, eq), std::string_view(a).substr(eq + 1)};
  }
  messages.FormatIn(language < 0 ? messages.current() : language, key, {args, n}, out);
}

void Image::Describe(ClassBuilder<Image>& c) {
  c.Field("color", &Image::color)
      .Field("alpha", &Image::alpha)
      .Field("shape", &Image::shape)
      .Field("border", &Image::border)
      .Field("borderColor", &Image::borderColor)
      .Field("borderAlpha", &Image::borderAlpha);
}
BW_REGISTER_COMPONENT(Image);

void Icon::Describe(ClassBuilder<Icon>& c) {
  c.Field("icon", &Icon::icon).Field("color", &Icon::color).Field("alpha", &Icon::alpha);
}
BW_REGISTER_COMPONENT(Icon);

void MapView::Describe(ClassBuilder<MapView>& c) {
  c.Field("lineColor", &MapView::lineColor)
      .Field("lineAlpha", &MapView::lineAlpha)
      .Field("lineWidth", &MapView::lineWidth);
}
BW_REGISTER_COMPONENT(MapView);

void Button::Describe(ClassBuilder<Button>& c) {
  c.Field("interactable", &Button::interactable_).Field("onClick", &Button::onClick);
}
BW_REGISTER_COMPONENT(Button);

void Button::SetInteractable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  // Forgets a press in progress, so a finger lifted after the button is enabled again does not
  // click.
  if (!value) pressed_ = false;
  const SceneObject& o = object();
  EventLog* events = scene().services().events;
  if (events && o.fromSceneFile() && !scene().loading()) events->Interactable(o.name(), value);
}

void Button::OnPointerDown() {
  if (interactable_) pressed_ = true;
}

std::function<void()>& Button::TapFeedback() {
  // One function shared by all buttons, created empty on the first call.
  static std::function<void()> feedback;
  return feedback;
}

void Button::OnPointerUp() {
  bool wasPressed = pressed_;
  // Cleared before the early return and the callbacks, so no release leaves the button pressed.
  pressed_ = false;
  if (!wasPressed || !interactable_) return;
  if (const std::function<void()>& feedback = TapFeedback()) feedback();
  Click();
}

// Each binding runs on at most one component: the first live one of the named class, or of any
// class when the name is empty, that has the operation. A target that is gone is skipped.
void Button::Click() {
  for (size_t i = 0; i < onClick.size(); ++i) {
    const ButtonCall& call = onClick[i];
    SceneObject* target = call.target.get();
    if (!target) continue;
    for (size_t k = 0; k < target->components().size(); ++k) {
      Component& c = *target->components()[k];
      const ClassInfo* info = c.classInfo();
      if (c.destroyed() || !info || (!call.component.empty() && info->name != call.component))
        continue;
      if (const OpInfo* op = info->FindOp(call.call)) {
        op->invoke(c, call.arg);
        break;
      }
    }
  }
}

// Stops at the first widget on each branch, so widgets nested below it keep their own flag.
void SetShown(SceneObject& object, bool shown) {
  if (Widget* w = object.Find<Widget>()) {
    w->shown = shown;
    return;
  }
  for (Transform* child : object.transform().children()) SetShown(child->object(), shown);
}

bool AcceptsPointer(const SceneObject& widget) {
  if (widget.destroyed() || !widget.IsActive()) return false;
  const Button* b = widget.Find<Button>();
  return !b || b->interactable();
}

}  // namespace bw
