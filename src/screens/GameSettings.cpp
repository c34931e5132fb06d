/*
 * Holds one set of player settings for the whole run, moves it between the save store and memory,
 * and pushes it out to sound, quality, camera, text, language, display and input. A panel button
 * changes one field through Step, Cycle or Language, and each of these ends in Changed, which
 * bumps the version, saves, applies and redraws the labels. A scene start runs the same path but
 * loads instead of saving. Other components compare the version with the one they last saw to
 * learn that something changed. The per-frame work is only the automatic quality's label and the
 * frame-rate readout.
 */
#include "screens/GameSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "ai/Difficulty.h"
#include "looks/ChaseCamera.h"
#include "platform/audio/SoundSource.h"
#include "platform/input/Feel.h"
#include "platform/render/DisplayChoices.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/TextWrap.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Widgets.h"
#include "race/GhostCar.h"

namespace bw {

namespace {

// Each setting, its stored key and its range.
struct StoredSetting {
  const char* key;
  // A pointer to member, so Load and Save can walk one table instead of naming each field.
  int32_t PlayerSettings::*field;
  // Both ends are allowed values. Load clamps to them; Save does not.
  int32_t low, high;
};
// Rows are found by key, so their order does not matter to a save. Each upper bound has to agree
// with the count its button passes to Cycle and with the label table it indexes: quality goes up
// to 3, and its button cycles through 4. The language has no real upper bound because it is a
// packed number, not an index.
constexpr StoredSetting kStoredSettings[] = {
    {"SettingVolume", &PlayerSettings::volume, 0, 10},
    {"SettingEngineVolume", &PlayerSettings::engineVolume, 0, 10},
    {"SettingEffectsVolume", &PlayerSettings::effectsVolume, 0, 10},
    {"SettingPedalsLeft", &PlayerSettings::pedalsLeft, 0, 1},
    {"SettingButtonSize", &PlayerSettings::buttonSize, 0, 2},
    {"SettingAutoAccelerate", &PlayerSettings::autoAccelerate, 0, 1},
    {"SettingQuality", &PlayerSettings::quality, 0, 3},
    {"SettingShowFps", &PlayerSettings::showFps, 0, 1},
    {kGhostSettingKey, &PlayerSettings::ghost, 0, 1},
    {"SettingBatterySaver", &PlayerSettings::batterySaver, 0, 1},
    {"SettingRenderScale", &PlayerSettings::renderScale, 0, 3},
    {"SettingTilt", &PlayerSettings::tilt, 0, 3},
    {"SettingVibration", &PlayerSettings::vibration, 0, 1},
    {kDifficultySettingKey, &PlayerSettings::difficulty, 0, 2},
    {"SettingLanguage", &PlayerSettings::language, 0, INT32_MAX},
    {"SettingReducedMotion", &PlayerSettings::reducedMotion, 0, 1},
    {"SettingTextSize", &PlayerSettings::textSize, 0, 2},
    {"SettingMusicVolume", &PlayerSettings::musicVolume, 0, 10},
};

// Catalogue keys of the values the buttons show.
constexpr const char* kButtonSizeLabels[] = {"settings.value.small", "settings.value.normal",
                                             "settings.value.large"};
// The order is that of the stored numbers, and Apply casts 0 to 2 straight to RenderQuality, so
// the two must stay in step.
constexpr const char* kQualities[] = {"settings.value.low", "settings.value.medium",
                                      "settings.value.high", "settings.value.auto"};
constexpr const char* kOnOff[] = {"settings.value.off", "settings.value.on"};
constexpr const char* kSides[] = {"settings.value.right", "settings.value.left"};
constexpr const char* kDifficultyKeys[] = {"difficulty.easy", "difficulty.normal",
                                           "difficulty.hard"};
// The label and the scale sit together so that the button and the applied size come from the same
// entry.
struct TextSizeChoice {
  const char* label;
  float scale;
};
constexpr TextSizeChoice kTextSizes[] = {{"100%", 1}, {"125%", 1.25f}, {"150%", 1.5f}};
// The render scale's choices: what the button says (a key, or the share itself) and the share of
// the screen's pixels.
struct ScaleChoice {
  const char* label;
  float share;
};
// Indexed by the stored setting. A share of 0 stands for Auto.
constexpr ScaleChoice kScales[] = {
    {"settings.value.auto", 0}, {"100%", 1}, {"75%", 0.75f}, {"50%", 0.5f}};
constexpr int kSaverFps = 30;
// Tilt to steer: what the button says and the tilt, in degrees, that turns the wheel fully.
struct TiltChoice {
  const char* label;
  float fullLock;
};
// A smaller angle steers more quickly: full lock comes at 15 degrees on the quick choice but takes
// 35 on the gentle one.
constexpr TiltChoice kTilts[] = {
    {"settings.value.off", 0}, {"tilt.gentle", 35}, {"tilt.normal", 25}, {"tilt.quick", 15}};
constexpr Vec3 kTabShown{0.95f, 0.72f, 0.2f};
constexpr Vec3 kTabOther{0.16f, 0.2f, 0.3f};

// Takes a catalogue key, not finished text. A panel without this label is simply skipped.
void SetValue(const Ref<Label>& label, const char* key) {
  if (label) label->SetMessage(key, {});
}

}  // namespace

// Built with the defaults on the first call and kept across scenes. Callers get a reference, which
// is how the button operations edit a field in place.
PlayerSettings& PlayerSettings::Current() {
  static PlayerSettings settings;
  return settings;
}

// Starts at 0 and is bumped at scene start, while followers such as LevelCard begin at -1, so
// their first comparison finds a difference.
int32_t& PlayerSettings::Version() {
  static int32_t version = 0;
  return version;
}

// Does not bump the version or apply anything; the caller does both afterwards. A stored volume of
// 25 would load as 10.
void PlayerSettings::Load(const ProgressStore& store) {
  // The save file holds the settings: a key it does not have (an older save) reads as the default.
  const PlayerSettings defaults;
  for (const StoredSetting& k : kStoredSettings)
    this->*k.field =
        store.HasKey(k.key) ? std::clamp(store.GetInt(k.key), k.low, k.high) : defaults.*k.field;
}

// Writes only keys that are absent or differ. The first save therefore also stores the untouched
// settings at their present values, and a default changed later will not reach that save file.
void PlayerSettings::Save(ProgressStore& store) const {
  for (const StoredSetting& k : kStoredSettings)
    if (!store.HasKey(k.key) || store.GetInt(k.key) != this->*k.field)
      store.SetInt(k.key, this->*k.field);
}

float PlayerSettings::ControlScale() const {
  // This local table hides the render scale's table of the same name above.
  constexpr float kScales[] = {0.8f, 1.0f, 1.2f};
  return kScales[std::clamp(buttonSize, 0, 2)];
}

void GameSettings::Describe(ClassBuilder<GameSettings>& c) {
  c.Field("settingsPanel", &GameSettings::settingsPanel)
      .Field("volumeText", &GameSettings::volumeText)
      .Field("engineText", &GameSettings::engineText)
      .Field("effectsText", &GameSettings::effectsText)
      .Field("musicText", &GameSettings::musicText)
      .Field("pedalsText", &GameSettings::pedalsText)
      .Field("sizeText", &GameSettings::sizeText)
      .Field("autoText", &GameSettings::autoText)
      .Field("qualityText", &GameSettings::qualityText)
      .Field("fpsText", &GameSettings::fpsText)
      .Field("ghostText", &GameSettings::ghostText)
      .Field("batteryText", &GameSettings::batteryText)
      .Field("scaleText", &GameSettings::scaleText)
      .Field("tiltText", &GameSettings::tiltText)
      .Field("vibrationText", &GameSettings::vibrationText)
      .Field("difficultyText", &GameSettings::difficultyText)
      .Field("pages", &GameSettings::pages)
      .Field("languageText", &GameSettings::languageText)
      .Field("reducedMotionText", &GameSettings::reducedMotionText)
      .Field("textSizeText", &GameSettings::textSizeText)
      .Field("fpsReadout", &GameSettings::fpsReadout)
      .Field("clickSound", &GameSettings::clickSound)
      .Op("Open", &GameSettings::Open)
      .Op("Close", &GameSettings::Close)
      .Op("VolumeUp", &GameSettings::VolumeUp)
      .Op("VolumeDown", &GameSettings::VolumeDown)
      .Op("EngineUp", &GameSettings::EngineUp)
      .Op("EngineDown", &GameSettings::EngineDown)
      .Op("EffectsUp", &GameSettings::EffectsUp)
      .Op("EffectsDown", &GameSettings::EffectsDown)
      .Op("MusicUp", &GameSettings::MusicUp)
      .Op("MusicDown", &GameSettings::MusicDown)
      .Op("PedalSide", &GameSettings::PedalSide)
      .Op("ButtonSize", &GameSettings::ButtonSize)
      .Op("AutoAccelerate", &GameSettings::AutoAccelerate)
      .Op("Quality", &GameSettings::Quality)
      .Op("ShowFps", &GameSettings::ShowFps)
      .Op("Ghost", &GameSettings::Ghost)
      .Op("BatterySaver", &GameSettings::BatterySaver)
      .Op("RenderScale", &GameSettings::RenderScale)
      .Op("Tilt", &GameSettings::Tilt)
      .Op("Vibration", &GameSettings::Vibration)
      .Op("Difficulty", &GameSettings::Difficulty)
      .Op("ShowPage", &GameSettings::ShowPage)
      .Op("Language", &GameSettings::Language)
      .Op("ReducedMotion", &GameSettings::ReducedMotion)
      .Op("TextSize", &GameSettings::TextSize);
}
BW_REGISTER_COMPONENT(GameSettings);

// The version goes up even without a store, so that followers read the settings again in the new
// scene. In that case the values stay as the run has them.
void GameSettings::OnSceneStart() {
  if (const ProgressStore* store = scene().services().store) PlayerSettings::Current().Load(*store);
  ++PlayerSettings::Version();
  // Captures a copy of the sound's reference rather than this component, and looks the sound up
  // again at each tap, so a tap finds either a live sound or nothing.
  Button::TapFeedback() = [click = clickSound] {
    if (SoundSource* sound = click.get()) sound->Play();
  };
  // Has to come before ShowValues, which reads back the current language that Apply selects.
  Apply();
  ShowValues();
}

void GameSettings::Open() {
  ShowValues();
  // Goes through ShowPage by name, so the first page's tab gets marked along with the page itself.
  if (pages && !pages->transform().children().empty())
    ShowPage(pages->transform().children().front()->object().name());
  if (settingsPanel) settingsPanel->SetActive(true);
}

// Compares whole names, so a name that matches no page hides them all.
void GameSettings::ShowPage(const std::string& page) {
  if (!pages) return;
  for (Transform* child : pages->transform().children()) {
    SceneObject& p = child->object();
    const bool shown = p.name() == page;
    p.SetActive(shown);
    // "Settings<Name>Page" has the tab "SettingsPage<Name>".
    const std::string& n = p.name();
    // 12 is the length of "Settings" (8) plus "Page" (4). "SettingsSoundPage" has 17 characters,
    // so 5 are taken from position 8, giving "Sound" and the tab "SettingsPageSound". A page named
    // otherwise is still shown or hidden, but no tab is coloured for it.
    if (n.size() < 12 || n.compare(0, 8, "Settings") != 0 || n.compare(n.size() - 4, 4, "Page"))
      continue;
    if (SceneObject* tab = scene().Find("SettingsPage" + n.substr(8, n.size() - 12)))
      if (Image* look = tab->Find<Image>()) look->color = shown ? kTabShown : kTabOther;
  }
}

void GameSettings::Close() {
  if (settingsPanel) settingsPanel->SetActive(false);
}

void GameSettings::Language() {
  Messages* messages = scene().services().messages;
  // An empty catalogue list must stop here, because the count is the divisor below.
  if (!messages || messages->count() == 0) return;
  // Steps on from the language in use, not the stored number, so the first tap also works while
  // the setting still follows the system.
  int next = (messages->current() + 1) % messages->count();
  PlayerSettings::Current().language = messages->Number(next);
  Changed();
}

// The value refers to a field of the current settings, so it is already written when Changed
// saves. At either end it stays put: 10 plus 1 is clamped back to 10.
void GameSettings::Step(int32_t& value, int32_t by) {
  value = std::clamp(value + by, 0, 10);
  Changed();
}

// Expects a value from 0 to count - 1. With a count of 3 it runs 0, 1, 2 and back to 0.
void GameSettings::Cycle(int32_t& value, int32_t count) {
  value = (value + 1) % count;
  Changed();
}

// Call it only after the field is written, since saving, applying and showing all read the current
// settings.
void GameSettings::Changed() {
  ++PlayerSettings::Version();
  if (ProgressStore* store = scene().services().store) PlayerSettings::Current().Save(*store);
  Apply();
  ShowValues();
}

// Sets everything again whichever setting changed, so each assignment here must be harmless to
// repeat.
void GameSettings::Apply() {
  const PlayerSettings& s = PlayerSettings::Current();
  SoundSource::Mix() = {s.volume / 10.0f, s.engineVolume / 10.0f, s.effectsVolume / 10.0f,
                        s.musicVolume / 10.0f};
  // Any value outside 0 to 2, which includes Auto's 3, leaves the request empty.
  PlayerQuality().asked = s.quality >= 0 && s.quality <= 2
                              ? std::optional<RenderQuality>(RenderQuality(s.quality))
                              : std::nullopt;
  ChaseCamera::ReducedMotion() = s.reducedMotion != 0;
  TextScale() = kTextSizes[std::clamp(s.textSize, 0, 2)].scale;
  if (Messages* messages = scene().services().messages) {
    int chosen = messages->IndexOfNumber(s.language);
    // A number that no catalogue matches gives a negative index and falls back to the system's
    // language.
    messages->SetCurrent(chosen >= 0 ? chosen : messages->system());
  }
  // 0 means that the player asks for no cap.
  PlayerDisplay().maxFps = s.batterySaver ? kSaverFps : 0;
  PlayerDisplay().renderScale = kScales[std::clamp(s.renderScale, 0, 3)].share;
  const TiltChoice& tilt = kTilts[std::clamp(s.tilt, 0, 3)];
  PlayerFeel().tilt = s.tilt > 0;
  // Turning tilt off keeps the last angle, so the table's 0 for "off" never becomes the full-lock
  // angle.
  if (s.tilt > 0) PlayerFeel().tiltFullLock = tilt.fullLock;
  PlayerFeel().pulses = s.vibration != 0;
}

void GameSettings::ShowValues() {
  const PlayerSettings& s = PlayerSettings::Current();
  char text[16];
  // Shows a 0 to 10 step as a percentage: 7 reads "70%".
  auto level = [&](const Ref<Label>& label, int32_t v) {
    std::snprintf(text, sizeof text, "%d", int(v * 10));
    if (label) label->SetText(std::string(text) + "%");
  };
  level(volumeText, s.volume);
  level(engineText, s.engineVolume);
  level(effectsText, s.effectsVolume);
  level(musicText, s.musicVolume);
  SetValue(pedalsText, kSides[s.pedalsLeft ? 1 : 0]);
  SetValue(sizeText, kButtonSizeLabels[std::clamp(s.buttonSize, 0, 2)]);
  SetValue(autoText, kOnOff[s.autoAccelerate ? 1 : 0]);
  // The drawn quality is remembered even without a label, otherwise OnFrame would call back here
  // every frame.
  if (s.quality == 3) {
    // Auto says what it chose: "Auto: Medium".
    autoShown_ = int(PlayerQuality().drawn);
    if (qualityText) {
      // The quality's name is put into the player's language first, because it goes into the outer
      // message as a finished argument.
      std::string chosen;
      if (const Messages* messages = scene().services().messages)
        messages->Format(kQualities[std::clamp(autoShown_, 0, 2)], {}, chosen);
      qualityText->SetMessage("settings.value.autoChosen", {{"quality", chosen}});
    }
  } else {
    SetValue(qualityText, kQualities[std::clamp(s.quality, 0, 3)]);
  }
  SetValue(batteryText, kOnOff[s.batterySaver ? 1 : 0]);
  // Auto is a catalogue key while the shares are plain text, so the two are set in different ways.
  if (s.renderScale == 0) {
    SetValue(scaleText, kScales[0].label);
  } else if (scaleText) {
    scaleText->key.clear();  // a share reads the same in every language
    scaleText->SetText(kScales[std::clamp(s.renderScale, 0, 3)].label);
  }
  SetValue(tiltText, kTilts[std::clamp(s.tilt, 0, 3)].label);
  SetValue(vibrationText, kOnOff[s.vibration ? 1 : 0]);
  SetValue(fpsText, kOnOff[s.showFps ? 1 : 0]);
  SetValue(ghostText, kOnOff[s.ghost ? 1 : 0]);
  SetValue(difficultyText, kDifficultyKeys[ClampDifficulty(s.difficulty)]);
  SetValue(reducedMotionText, kOnOff[s.reducedMotion ? 1 : 0]);
  if (textSizeText) textSizeText->SetText(kTextSizes[std::clamp(s.textSize, 0, 2)].label);
  // Each language by its own name, whatever the language shown.
  if (const Messages* messages = scene().services().messages; languageText && messages->count())
    languageText->SetText(messages->name(messages->current()));
}

// With Auto on, the drawn quality can change without a button being pressed, so it is compared
// here each frame.
void GameSettings::OnFrame() {
  if (PlayerSettings::Current().quality == 3 && int(PlayerQuality().drawn) != autoShown_)
    ShowValues();
  if (!fpsReadout) return;
  // Smoothed over about half a second of frames, in real (unscaled) time.
  double delta = scene().time().frameDelta;
  // Each frame moves the average a twentieth of the way: from 60, one frame of 1/30 second gives
  // 58.5. A zero delta is skipped to avoid dividing by it.
  if (delta > 0) fps_ += (float(1.0 / delta) - fps_) * 0.05f;
  // Adding a half rounds to the nearest whole number, and -1 means hidden. The label is rewritten
  // only when this number changes.
  int32_t shown = PlayerSettings::Current().showFps ? int32_t(fps_ + 0.5f) : -1;
  if (shown == fpsShown_) return;
  fpsShown_ = shown;
  if (shown < 0) {
    fpsReadout->SetText("");
  } else {
    char text[24];
    std::snprintf(text, sizeof text, "%d fps", int(shown));
    fpsReadout->SetText(text);
  }
}

}  // namespace bw
