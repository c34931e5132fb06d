// The player's settings: sound volumes (all, engine, effects, music), the driving controls' side
// and size, auto-accelerate for one-handed play, tilt to steer, the quality level, the render
// scale, the battery saver, the frame-rate readout, the ghost car of lap races, vibration, how hard
// the opponents race, the language, reduced motion and the text size. They live for the whole run,
// load from the save file when a scene starts and are stored, under keys of their own, when they
// change. The settings panel's buttons call the operations below.
//
// The panel shows one page of rows at a time (Sound, Controls, Display, Game; the Settings
// template). A page is an object "Settings<Name>Page" under "SettingsPages", shown by the tab
// "SettingsPage<Name>" (its button calls ShowPage with the page's name). A page's widget has
// a row pitch: its rows stand one under another in their order, so a new setting is one more row
// object appended to a page's children (a caption and a button, as the rows before it), with
// its stored key in kStoredSettings and its operation and label here. A page takes five rows; a
// sixth goes on a new page (one more page object and tab).
#pragma once

#include <cstdint>

#include "platform/scene/Described.h"
#include "platform/ui/Widgets.h"

namespace bw {

class ProgressStore;
class SoundSource;

struct PlayerSettings {
  int32_t volume = 10, engineVolume = 10, effectsVolume = 10;  // 0 to 10
  int32_t musicVolume = 7;                                     // 0 to 10: under the race
  int32_t pedalsLeft = 0;                                      // 1: pedals on the left
  int32_t buttonSize = 1;                                      // 0 small, 1 normal, 2 large
  int32_t autoAccelerate = 0;
  int32_t quality = 3;  // 0 low, 1 medium, 2 high, 3 what the device's frame times allow
  int32_t showFps = 0;
  int32_t ghost = 1;         // the best run's ghost car, read from the save as each race starts
  int32_t batterySaver = 0;  // 1: at most 30 frames a second
  int32_t renderScale = 0;   // 0 Auto, 1 100 %, 2 75 %, 3 50 % of the screen's pixels
  int32_t tilt = 0;          // the phone's tilt steers: 0 off, 1 gentle, 2 normal, 3 quick
  int32_t vibration = 1;     // pulses on a hit and a checkpoint (phone vibration, pad rumble)
  int32_t difficulty = 1;  // the opponents' pace: 0 Easy, 1 Normal, 2 Hard (read as a race starts)
  // The language's code packed into a number ("de" as 'd' 'e'), stable as languages are added;
  // 0 follows the system's or the browser's language.
  int32_t language = 0;
  int32_t reducedMotion = 0;  // 1: the view does not widen with speed
  int32_t textSize = 0;       // 0 100 %, 1 125 %, 2 150 % for the HUD's and menus' text

  static PlayerSettings& Current();
  // Bumped at every change, so what follows a setting sees when to look again.
  static int32_t& Version();
  void Load(const ProgressStore& store);
  void Save(ProgressStore& store) const;
  // The scale of the driving controls for the size setting.
  float ControlScale() const;
};

class GameSettings final : public Component {
 public:
  static void Describe(ClassBuilder<GameSettings>& c);

  Ref<SceneObject> settingsPanel;
  Ref<Label> volumeText, engineText, effectsText, pedalsText, sizeText, autoText, qualityText,
      fpsText, ghostText, batteryText, scaleText, tiltText, vibrationText, difficultyText,
      languageText, reducedMotionText, textSizeText, musicText;
  Ref<SceneObject> pages;       // the pages, one shown at a time; the first is shown on opening
  Ref<Label> fpsReadout;        // the frame rate, shown while the setting is on
  Ref<SoundSource> clickSound;  // what every button plays when tapped

  void OnSceneStart() override;
  void OnFrame() override;

  void Open();
  void Close();
  void VolumeUp() { Step(PlayerSettings::Current().volume, 1); }
  void VolumeDown() { Step(PlayerSettings::Current().volume, -1); }
  void EngineUp() { Step(PlayerSettings::Current().engineVolume, 1); }
  void EngineDown() { Step(PlayerSettings::Current().engineVolume, -1); }
  void EffectsUp() { Step(PlayerSettings::Current().effectsVolume, 1); }
  void EffectsDown() { Step(PlayerSettings::Current().effectsVolume, -1); }
  void MusicUp() { Step(PlayerSettings::Current().musicVolume, 1); }
  void MusicDown() { Step(PlayerSettings::Current().musicVolume, -1); }
  void PedalSide() { Cycle(PlayerSettings::Current().pedalsLeft, 2); }
  void ButtonSize() { Cycle(PlayerSettings::Current().buttonSize, 3); }
  void AutoAccelerate() { Cycle(PlayerSettings::Current().autoAccelerate, 2); }
  void Quality() { Cycle(PlayerSettings::Current().quality, 4); }
  void ShowFps() { Cycle(PlayerSettings::Current().showFps, 2); }
  void Ghost() { Cycle(PlayerSettings::Current().ghost, 2); }
  void BatterySaver() { Cycle(PlayerSettings::Current().batterySaver, 2); }
  void RenderScale() { Cycle(PlayerSettings::Current().renderScale, 4); }
  void Tilt() { Cycle(PlayerSettings::Current().tilt, 4); }
  void Vibration() { Cycle(PlayerSettings::Current().vibration, 2); }
  void Difficulty() { Cycle(PlayerSettings::Current().difficulty, 3); }
  // Shows the page of that name and marks its tab.
  void ShowPage(const std::string& page);
  // The next shipped language, in the catalogues' order.
  void Language();
  void ReducedMotion() { Cycle(PlayerSettings::Current().reducedMotion, 2); }
  void TextSize() { Cycle(PlayerSettings::Current().textSize, 3); }

 private:
  void Step(int32_t& value, int32_t by);
  void Cycle(int32_t& value, int32_t count);
  void Changed();
  void Apply();
  void ShowValues();
  float fps_ = 60;
  int32_t fpsShown_ = -1;
  int autoShown_ = -1;  // the quality Auto chose, as the quality button shows it
};

}  // namespace bw
