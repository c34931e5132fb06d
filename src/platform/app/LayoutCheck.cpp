#include "platform/app/LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/render/TextWrap.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {

struct ScreenSize {
  int width, height;
  bool phone;  // a phone held sideways, in CSS pixels: every finger target a thumb wide
};
constexpr ScreenSize kScreens[] = {
    {1280, 720, false}, {2400, 1080, false}, {1024, 768, false}, {844, 390, true}};
constexpr float kThumb = 44.0f;  // the least width and height a finger hits reliably
constexpr float kSlack = 1.0f;   // screen pixels of rounding
constexpr float kTextScales[] = {1.0f, 1.25f, 1.5f};  // the Text size setting's choices

// One widget as laid out in the current run. frame is an index into placed_ rather than a pointer,
// because the vector may move its elements as it grows.
struct Placed {
  const SceneObject* object;
  UiRect rect;
  int frame;                 // the nearest widget above it that draws a frame, or -1
  const SceneObject* cover;  // the nearest overlay at or above it, if any
  bool visible;
};

// Says whether the object itself puts something on the screen. A label that is empty now still
// counts if it has fitText, the text it is expected to hold.
bool Draws(const SceneObject& o) {
  if (const Image* img = o.Find<Image>(); img && (img->alpha > 0 || img->border > 0)) return true;
  if (o.Find<Icon>() || o.Find<MapView>()) return true;
  const Label* l = o.Find<Label>();
  return l && l->alpha > 0 && !(l->text().empty() && l->fitText.empty());
}

// Siblings of the same size are alternatives shown one at a time (a panel for each car): showing
// one hides the others.
bool IsAlternativeOf(const SceneObject& o, const SceneObject& shown) {
  if (o.transform().parent() != shown.transform().parent()) return false;
  const Widget* a = o.Find<Widget>();
  const Widget* b = shown.Find<Widget>();
  return a && b && a->width == b->width && a->height == b->height;
}

bool IsAbove(const SceneObject& above, const SceneObject& o) {
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (&t->object() == &above) return true;
  return false;
}

class Checker {
 public:
  Checker(const std::string& file, std::vector<LoadError>& errors) : file_(file), errors_(errors) {}

  // Lays out the screen with `shown` (a hidden panel, or nullptr) made visible, and checks it.
  void Run(const Scene& scene, const SceneObject* shown, ScreenSize size) {
    placed_.clear();
    screen_ = {0, 0, float(size.width), float(size.height)};
    scale_ = UiScaleFor(size.width, size.height);
    for (const SceneObject* o : scene.objects())
      if (!o->destroyed() && !o->transform().parent()) Place(*o, screen_, -1, nullptr, shown);
    if (shown && std::none_of(placed_.begin(), placed_.end(),
                              [&](const Placed& p) { return p.object == shown; }))
      return;  // the panel lies under something hidden: it is checked when that is shown
    label_ = std::to_string(size.width) + "x" + std::to_string(size.height) +
             (shown ? ", with " + shown->name() + " shown" : "");
    for (const Placed& p : placed_) {
      if (!p.visible) continue;
      // Covers may reach past the screen's edges.
      if (p.cover != p.object && !Inside(p.rect, screen_))
        Report(p.object, "off", "is off the " + label_ + " screen");
      if (size.phone && PressedByFinger(*p.object) &&
          (p.rect.width < kThumb - kSlack / 2 || p.rect.height < kThumb - kSlack / 2))
        Report(p.object, "thumb",
               "is " + Pixels(p.rect.width) + "x" + Pixels(p.rect.height) + " on the " + label_ +
                   " screen: a finger needs at least " + Pixels(kThumb) + " both ways");
      if (p.frame >= 0 && !p.cover && !Inside(p.rect, placed_[p.frame].rect))
        Report(
            p.object, "out",
            "sticks out of its panel '" + placed_[p.frame].object->name() + "' (" + label_ + ")");
    }
    for (size_t i = 0; i < placed_.size(); ++i)
      for (size_t k = i + 1; k < placed_.size(); ++k) Overlap(placed_[i], placed_[k]);
  }

 private:
  void Place(const SceneObject& o, const UiRect& reference, int frame, const SceneObject* cover,
             const SceneObject* shown) {
    if (o.destroyed() || (!o.IsActiveSelf() && &o != shown)) return;
    if (shown && &o != shown && IsAlternativeOf(o, *shown)) return;
    UiRect childReference = reference;
    const Widget* w = o.Find<Widget>();
    if (w) {
      if (w->overlay) cover = &o;
      placed_.push_back({&o, PlaceWidget(*w, reference, scale_), frame, cover, Draws(o)});
      childReference = OnScreen(placed_.back().rect, screen_.width, screen_.height);
      if (const Image* img = o.Find<Image>(); img && img->alpha > 0)
        frame = int(placed_.size()) - 1;
    }
    int row = 0;
    for (const Transform* child : o.transform().children()) {
      const SceneObject& c = child->object();
      if (!w || w->rowPitch <= 0) {
        Place(c, childReference, frame, cover, shown);
      } else if (!c.destroyed() && (c.IsActiveSelf() || &c == shown)) {
        Place(c, RowReference(*w, childReference, row++, scale_), frame, cover, shown);
      }
    }
  }

  static std::string Pixels(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
  }

  static bool Inside(const UiRect& r, const UiRect& outer) {
    return r.x >= outer.x - kSlack && r.y >= outer.y - kSlack &&
           r.x + r.width <= outer.x + outer.width + kSlack &&
           r.y + r.height <= outer.y + outer.height + kSlack;
  }

  void Overlap(const Placed& a, const Placed& b) {
    if (!a.visible || !b.visible || a.cover != b.cover) return;
    if (IsAbove(*a.object, *b.object) || IsAbove(*b.object, *a.object)) return;
    // Length of the shared span, negative when the two lie apart: spans 0 to 100 and 80 to 180
    // give min(100, 180) - max(0, 80) = 20. Both directions must exceed kSlack, so widgets that
    // only touch pass.
    float w =
        std::min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - std::max(a.rect.x, b.rect.x);
    float h =
        std::min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - std::max(a.rect.y, b.rect.y);
    if (w <= kSlack || h <= kSlack) return;
    Report(a.object, b.object->Path(),
           "overlaps '" + b.object->Path() + "' (" + label_ + "); move one, or mark " +
               "the one drawn over the other as an overlay");
  }

  // Each fault once, on the first screen and state that shows it.
  void Report(const SceneObject* o, const std::string& kind, std::string message) {
    // The kind of an overlap is the other widget's path, so one widget can still be reported
    // against several neighbours.
    if (!reported_.insert({o, kind}).second) return;
    errors_.push_back({file_, o->Path(), "Widget", "", std::move(message)});
  }

  const std::string& file_;
  std::vector<LoadError>& errors_;
  std::vector<Placed> placed_;
  UiRect screen_;
  float scale_ = 1;
  std::string label_;
  std::set<std::pair<const SceneObject*, std::string>> reported_;
};

std::string Hex(uint32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", cp);
  return text;
}

// Each label's longest text fits its box in every language, and the atlas has its characters.
void CheckLabels(const Scene& scene, const FontAtlas& font, const Messages& messages,
                 const std::string& file, std::vector<LoadError>& errors) {
  std::string text;
  for (const SceneObject* o : scene.objects()) {
    const Label* label = o->Find<Label>();
    const Widget* w = o->Find<Widget>();
    if (!label || !w || o->destroyed()) continue;
    const bool keyed = !label->key.empty();
    if (keyed && !messages.Has(label->key)) {
      errors.push_back({file, o->Path(), "Label", "key",
                        "no message '" + label->key + "' in the English catalogue"});
      continue;
    }
    // A message is measured with its {text} at its longest; plain text as it stands.
    const std::string& own = label->fitText.empty() ? label->text() : label->fitText;
    // A label whose key has a family is measured with each of its messages.
    const std::vector<std::string> keys =
        keyed ? messages.FamilyOf(label->key) : std::vector<std::string>{""};
    for (int lang = 0; lang < (keyed ? messages.count() : 1); ++lang)
      for (const std::string& key : keys) {
        if (keyed)
          ComposeLabelAs(*label, key, messages, lang, own, text);
        else
          text = label->fitText.empty() ? label->prefix + own + label->suffix : own;
        if (text.empty()) continue;
        const std::string where = keyed ? " in " + messages.code(lang) : std::string();
        if (uint32_t missing = font.FirstMissing(text))
          errors.push_back({file, o->Path(), "Label", keyed ? "key" : "text",
                            "\"" + text + "\"" + where + " has a character the text atlas lacks (" +
                                Hex(missing) + "); the atlas bakes the catalogues' characters"});
        // At each of the player's text sizes, as drawing grows it.
        for (float scale : kTextScales) {
          const float px =
              GrownTextSize(font, text, label->fontSize, label->bold, w->width, w->height, scale);
          if (TextFits(font, text, px, label->bold, w->width, w->height)) continue;
          const std::string size =
              scale > 1 ? " (text size " + std::to_string(int(scale * 100)) + " %)" : "";
          errors.push_back({file, o->Path(), "Label",
                            keyed                    ? "key"
                            : label->fitText.empty() ? "text"
                                                     : "fitText",
                            "\"" + text + "\"" + where + " at size " +
                                std::to_string(int(label->fontSize)) + size + " does not fit its " +
                                std::to_string(int(w->width)) + "x" +
                                std::to_string(int(w->height)) +
                                " box; widen the box, use a smaller font or a shorter text"});
          break;
        }
      }
  }
}

}  // namespace

void CheckLayout(const Scene& scene, const FontAtlas& font, const Messages& messages,
                 const std::string& file, std::vector<LoadError>& errors) {
  CheckLabels(scene, font, messages, file, errors);
  Checker checker(file, errors);
  for (ScreenSize size : kScreens) {
    checker.Run(scene, nullptr, size);
    for (const SceneObject* o : scene.objects())
      if (!o->destroyed() && !o->IsActiveSelf() && o->Find<Widget>()) checker.Run(scene, o, size);
  }
}

}  // namespace bw
