// The frame loop: owns the engine services, the current scene and the build list, and runs one
// frame at a time in a fixed order:
//   1 scene-start hooks of components enabled since the last frame
//   2 input (pointer events to widgets, keys and axes)
//   3 as many fixed physics steps as the scaled time owes (hooks, then the physics world)
//   4 frame hooks   5 due sequences   6 due delayed destruction   7 the store's commit
//   8 a scene load requested during the frame (the new scene's frame 1 is the next frame)
//   9 drawing, when the run has a window or takes a screenshot
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/LocalAdService.h"
#include "platform/app/SceneList.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/PlayerInput.h"
#include "platform/input/WidgetBindings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Messages.h"

namespace bw {

class ReplayPlayer;
class ReplayRecorder;
class SoundDevice;

class Game final : public SceneControl, public PlayerInput, public ReplayRequests {
 public:
  Game(std::string contentDir, SceneList scenes, std::unique_ptr<ProgressStore> store);
  ~Game() override;

  // Loads a scene of the build list at once (the first scene, or a test's). False, with the
  // loader's messages on standard error, when the scene has errors: it does not start. Every scene
  // starts at time scale 1.
  bool StartScene(int buildIndex);
  // One frame. `input` runs at step 2 (the headless script, the window's events).
  void RunFrame(const std::function<void(Game&)>& input = {});
  // Step 9 of every frame from now on (headless runs set none).
  void SetRenderStep(std::function<void(Game&)> step) { render_ = std::move(step); }
  // False once a scene load failed; the run should stop with exit status 1.
  bool healthy() const { return healthy_; }

  // SceneControl: requests take effect at step 8.
  bool LoadScene(std::string_view name) override;
  bool LoadScene(int buildIndex) override;
  int ActiveSceneIndex() const override { return scene_ ? scene_->buildIndex() : -1; }
  int SceneCount() const override { return scenes_.count(); }

  Scene* scene() const { return scene_.get(); }
  Time& time() { return time_; }
  Input& input() { return input_; }
  EventLog& events() { return events_; }
  ProgressStore& store() { return *store_; }
  LocalAdService& ads() { return ads_; }
  Random& random() { return random_; }
  Services& services() { return services_; }
  const SceneList& sceneList() const { return scenes_; }
  const std::string& contentDir() const { return contentDir_; }
  SceneLoader& loader() { return loader_; }
  // The sound output: silent unless the app sets another before the first scene. A loopback
  // device renders each frame's sound at the end of RunFrame.
  SoundDevice& sound() { return *sound_; }
  void SetSound(std::unique_ptr<SoundDevice> sound);

  // The recorder told of every scene start and frame (none: nothing is recorded), and the replay
  // being played (told of scene starts, so its race ends where the recorded one did).
  void SetRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }
  ReplayRecorder* recorder() const { return recorder_; }
  void SetPlayer(ReplayPlayer* player) { player_ = player; }
  // ReplayRequests: a replay being played asks for none.
  void ShowLastRace() override { replayAsked_ = !player_; }
  // True once after a replay was asked for.
  bool TakeReplayRequest() { return std::exchange(replayAsked_, false); }
  // The fixed steps' time still owed to physics (carried from frame to frame), and back.
  double physicsOwed() const { return physicsOwed_; }
  void SetPhysicsOwed(double owed) { physicsOwed_ = owed; }

  // Runs once, before the first scene loads (the game's start-up settings, such as `--car`).
  void SetStartupHook(std::function<void()> hook) { startup_ = std::move(hook); }

  // Pointer events on a named widget of the current scene, as a finger would give them: they do
  // nothing on a missing, inactive or non-interactable widget.
  void PressWidget(std::string_view name) override;
  void ReleaseWidget(std::string_view name) override;
  void ClickWidget(std::string_view name);
  void SetAxis(std::string_view axis, std::string_view source, float value) override {
    input_.SetAxisSource(axis, source, value);
  }
  // The keys and controller controls that work widgets; the table must outlive the game.
  void SetWidgetBindings(WidgetBindings bindings) { bindings_ = bindings; }
  WidgetBindings widgetBindings() const { return bindings_; }
  // The debug log writes to this game's events again (another game made since took it).
  void ClaimLogSink();
  // Keys feed the axes and work the widgets bound to them.
  void SetKey(Key key, bool down);
  // A controller's trigger or button, pressed or let go: works the widgets bound to it.
  void SetPad(PadControl control, bool down);
  // The window was hidden or minimised: works the widgets bound to that.
  void WindowHidden();
  // The menus' focus, drawn by the window and worked by the keys and the controller.
  MenuFocus& focus() { return focus_; }
  // The message catalogues; the language is the game's setting, else the system's.
  Messages& messages() { return messages_; }

 private:
  // True when it was a click that reached its widget: the control's later bindings wait.
  bool Work(const WidgetBinding& binding, bool down);
  // A menu control pressed while a menu shows: true when the menu took it.
  bool Navigate(int menuAction);
  void PressObject(SceneObject& widget);

  std::string contentDir_;
  SceneList scenes_;
  SceneLoader loader_;
  std::unique_ptr<ProgressStore> store_;
  Time time_;
  Input input_;
  EventLog events_;
  LocalAdService ads_{events_};
  Random random_;
  Services services_;
  std::unique_ptr<SoundDevice> sound_;
  std::unique_ptr<Scene> scene_;
  std::function<void(Game&)> render_;
  std::function<void()> startup_;
  WidgetBindings bindings_;
  std::array<bool, static_cast<size_t>(PadControl::Count)> padHeld_{};
  MenuFocus focus_;
  Messages messages_;
  ReplayRecorder* recorder_ = nullptr;
  ReplayPlayer* player_ = nullptr;
  bool replayAsked_ = false;
  int pendingLoad_ = -1;
  double physicsOwed_ = 0;
  bool healthy_ = true;
};

}  // namespace bw
