/*
 * Runs the game one frame at a time and turns keys, controller buttons and window events into
 * pointer events on widgets. RunFrame moves time on, takes input, runs the physics steps owed and
 * the scene's hooks, commits the store, and only then carries out a scene change. LoadScene just
 * notes the wanted index in pendingLoad_; StartScene does the swap. A key or button press is
 * offered to the menu focus first, through Navigate, and then to the widget bindings, through
 * Work. The scene reaches the engine through services_, whose pointers lead into this object.
 */
#include "platform/app/Game.h"

#include <utility>

#include "platform/app/ReplayPlayer.h"
#include "platform/app/ReplayRecorder.h"
#include "platform/app/SystemLocale.h"
#include "platform/audio/SoundDevice.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/ClassState.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {
// Lets a step run when rounding leaves the owed time a hair short: 0.0199999999 s still counts as
// a step of 0.02 s. The tiny debt this leaves is negative and comes off the next frame.
constexpr double kStepEpsilon = 1e-9;
constexpr int kMaxStepsPerFrame = 8;  // a long stall is not caught up all at once

// What the menu controls do while a menu shows.
enum MenuAction {
  // Lies outside the actions that count up from 0. Navigate casts the four directions to FocusStep
  // by their distance from kFocusUp, so their order has to match that enum.
  kNoMenuAction = -1,
  kFocusUp,
  kFocusDown,
  kFocusLeft,
  kFocusRight,
  kPress,
  kBack
};

struct MenuKey {
  Key key;
  int action;
};
constexpr MenuKey kMenuKeys[] = {{Key::Up, kFocusUp},     {Key::Down, kFocusDown},
                                 {Key::Left, kFocusLeft}, {Key::Right, kFocusRight},
                                 {Key::Enter, kPress},    {Key::Escape, kBack}};

struct MenuPad {
  PadControl pad;
  int action;
};
constexpr MenuPad kMenuPads[] = {{PadControl::DpadUp, kFocusUp},
                                 {PadControl::DpadDown, kFocusDown},
                                 {PadControl::DpadLeft, kFocusLeft},
                                 {PadControl::DpadRight, kFocusRight},
                                 {PadControl::StickUp, kFocusUp},
                                 {PadControl::StickDown, kFocusDown},
                                 {PadControl::StickLeft, kFocusLeft},
                                 {PadControl::StickRight, kFocusRight},
                                 {PadControl::A, kPress},
                                 {PadControl::B, kBack}};

// The controller's buttons that drive as the keys do: the d-pad steers, A holds the handbrake.
struct PadAxis {
  PadControl pad;
  const char* axis;
  // Each side of the d-pad writes under its own source name, so letting go of the left sets "pad
  // left" to 0 and does not write to "pad right".
  const char* source;
  float value;
};
constexpr PadAxis kPadAxes[] = {{PadControl::DpadLeft, "Horizontal", "pad left", -1},
                                {PadControl::DpadRight, "Horizontal", "pad right", 1},
                                {PadControl::A, "Jump", "pad", 1}};

// Works on a table whose rows have a `key` field; MenuPad names its field `pad`, hence the
// separate lookup below.
template <class Table, class Control>
int MenuActionOf(const Table& table, Control control) {
  for (const auto& row : table)
    if (row.key == control) return row.action;
  return kNoMenuAction;
}
int MenuActionOfPad(PadControl pad) {
  for (const MenuPad& row : kMenuPads)
    if (row.pad == pad) return row.action;
  return kNoMenuAction;
}
}  // namespace

// loader_ is built from the member contentDir_, as the parameter has been moved from by then; this
// relies on contentDir_ being declared before loader_. The store must not be null, since it is
// used below without a check.
Game::Game(std::string contentDir, SceneList scenes, std::unique_ptr<ProgressStore> store)
    : contentDir_(std::move(contentDir)),
      scenes_(std::move(scenes)),
      loader_(contentDir_),
      store_(std::move(store)) {
  ResetClassState();
  services_.time = &time_;
  services_.store = store_.get();
  services_.events = &events_;
  services_.input = &input_;
  services_.random = &random_;
  services_.scenes = this;
  services_.ads = &ads_;
  services_.replays = this;
  services_.mainView = &Camera::MainObject;
  services_.focus = &focus_;
  services_.messages = &messages_;
  std::vector<MessageProblem> problems;
  LoadCatalogues(contentDir_, messages_, problems);
  for (const MessageProblem& p : problems) Warn(p.file + ": " + p.key + ": " + p.message);
  messages_.SetSystem(messages_.Match(SystemLocale()));
  messages_.SetCurrent(messages_.system());
  // RunFrame uses sound_ without a null check, so a device has to be in place from the start.
  SetSound(SoundDevice::Silent(contentDir_));
  store_->SetEvents(&events_);
  ClaimLogSink();
}

void Game::ClaimLogSink() {
  // The sink keeps a bare pointer to this game, which is why the destructor clears it.
  SetLogSink([this](std::string_view text) { events_.Log(text); });
}

Game::~Game() {
  // The scene goes first, while the services it was given still exist. The log sink goes last, so
  // text logged during the teardown still has events_ to go to.
  scene_.reset();
  sound_.reset();
  SetLogSink({});
}

void Game::SetSound(std::unique_ptr<SoundDevice> sound) {
  sound_ = std::move(sound);
  // The services hold a plain pointer, which has to be renewed here because the assignment above
  // destroyed the old device.
  services_.sound = sound_.get();
}

bool Game::StartScene(int index) {
  // The hook is taken out of startup_ before it is called, so it runs once even if it starts a
  // scene itself.
  if (startup_) std::exchange(startup_, {})();
  // The replay player and the recorder are told while the old scene can still be read.
  if (scene_ && player_) player_->SceneEnding(*this);
  if (scene_ && recorder_) recorder_->SceneEnding(*this);
  ads_.SetScene(nullptr);
  scene_.reset();  // tear the old scene down first: Refs to its objects read empty from here
  focus_.Clear();
  if (index < 0 || index >= scenes_.count()) {
    // The old scene is already gone here, so after a refusal there is no current scene and
    // RunFrame returns early.
    Warn("no scene with build index " + std::to_string(index));
    healthy_ = false;
    return false;
  }
  // The new scene stays in a local until it has loaded without errors, so a broken one never
  // becomes scene_.
  auto scene = std::make_unique<Scene>(scenes_.NameAt(index), index, services_);
  std::string path = scenes_.PathOf(contentDir_, index);
  std::vector<LoadError> errors = loader_.LoadFile(*scene, path);
  if (!errors.empty()) {
    Warn("scene '" + scenes_.NameAt(index) + "' has errors and does not start:");
    for (auto& e : errors) Warn("  " + e.ToString());
    healthy_ = false;
    return false;
  }
  scene_ = std::move(scene);
  time_.timeScale = 1.0f;  // no scene starts frozen, whatever paused the one before
  if (recorder_) recorder_->SceneStarting(*this);
  ads_.SetScene(scene_.get());
  events_.Scene(scene_->name(), index);
  // Create hooks come last: they find their scene current, the time scale back at 1 and the
  // scene's start already in the event log.
  scene_->RunCreateHooks();
  return true;
}

bool Game::LoadScene(std::string_view name) {
  int index = scenes_.IndexOf(name);
  if (index < 0) {
    Warn("refusing to load scene '" + std::string(name) + "': it is not in the build list");
    return false;
  }
  // A later request in the same frame replaces this one. A refused request leaves an earlier one
  // standing and does not touch healthy_.
  pendingLoad_ = index;
  return true;
}

bool Game::LoadScene(int index) {
  if (index < 0 || index >= scenes_.count()) {
    Warn("refusing to load build index " + std::to_string(index) + ": the build list has " +
         std::to_string(scenes_.count()) + " scenes");
    return false;
  }
  pendingLoad_ = index;
  return true;
}

void Game::RunFrame(const std::function<void(Game&)>& input) {
  // The recorder is called before the count goes up, so it still sees the previous frame's number.
  if (recorder_) recorder_->FrameStarting(*this);
  ++time_.frame;
  events_.SetFrame(time_.frame, time_.frameDelta);
  ads_.Tick(time_.frame);  // answers land at the start of the frame they are due in
  if (!scene_) return;
  scene_->StartPending();
  if (input) {
    input_.tap().SetOpen(true);
    input(*this);
    input_.tap().SetOpen(false);
  }
  // With a step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over to the next
  // frame.
  physicsOwed_ += time_.scaledDelta();
  for (int steps = 0; physicsOwed_ + kStepEpsilon >= time_.physicsStep; ++steps) {
    // Reached when eight steps have run and another is still due. After a stall of 1 s with steps
    // of 0.02 s, 0.16 s is simulated and the other 0.84 s is dropped.
    if (steps == kMaxStepsPerFrame) {
      physicsOwed_ = 0;
      break;
    }
    physicsOwed_ -= time_.physicsStep;
    scene_->PhysicsStep();
  }
  scene_->FrameHooks();
  scene_->RunSequences();
  scene_->RunDelayedDestruction();
  store_->Commit();
  focus_.Follow();
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before StartScene, because the new scene's create hooks may ask for another load,
    // which then waits for the end of the next frame.
    pendingLoad_ = -1;
    events_.SetFrame(time_.frame + 1, time_.frameDelta);  // the new scene's frame 1
    StartScene(index);
  }
  sound_->EndFrame(time_.frameDelta);
  // A scene that failed to load leaves scene_ empty, so nothing is drawn.
  if (render_ && scene_) render_(*this);
  events_.Flush();
}

void Game::PressWidget(std::string_view name) {
  if (!scene_) return;
  // The tap is given the press before the widget is looked up, so this happens for a name that
  // matches nothing too.
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::Press, name));
  if (SceneObject* o = scene_->Find(name); o && AcceptsPointer(*o)) scene_->PointerDown(*o);
}

void Game::ReleaseWidget(std::string_view name) {
  if (!scene_) return;
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::Release, name));
  if (SceneObject* o = scene_->Find(name); o && AcceptsPointer(*o)) scene_->PointerUp(*o);
}

// The widget is looked up again for the release, so a press that removes or disables it gets no
// release.
void Game::ClickWidget(std::string_view name) {
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::Click, name));
  PressWidget(name);
  ReleaseWidget(name);
}

void Game::SetKey(Key key, bool down) {
  // Drops repeats of a key already held, so a held key presses its widgets once.
  if (input_.KeyHeld(key) == down) return;
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::Key, KeyName(key), down));
  input_.SetKey(key, down);
  // Only presses go to the menu; a release always goes on to the bindings, so a held widget can be
  // let go while a menu shows.
  if (down && Navigate(MenuActionOf(kMenuKeys, key))) return;
  for (const WidgetBinding& b : bindings_)
    if (b.control == WidgetBinding::Control::Key && b.key == key && Work(b, down)) break;
}

void Game::SetPad(PadControl control, bool down) {
  bool& held = padHeld_[static_cast<size_t>(control)];
  const PadAxis* axis = nullptr;
  for (const PadAxis& a : kPadAxes)
    if (a.pad == control) axis = &a;
  // A release always lets its axis go: a replay may start with the button held.
  if (held == down && !(axis && !down)) return;
  InputTap::Scope heard(
      input_.tap(),
      HeardInput::Of(HeardInput::Kind::Pad, kPadControlNames[static_cast<size_t>(control)], down));
  // Set before the second held check: a release of a button not known to be held still writes 0 to
  // its axis, then stops short of the bindings.
  if (axis) input_.SetAxisSource(axis->axis, axis->source, down ? axis->value : 0.0f);
  if (held == down) return;
  held = down;
  if (down && Navigate(MenuActionOfPad(control))) return;
  for (const WidgetBinding& b : bindings_)
    if (b.control == WidgetBinding::Control::Pad && b.pad == control && Work(b, down)) break;
}

void Game::WindowHidden() {
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::WindowHidden));
  // The result of Work is ignored, so each binding to this event is worked, not just the first
  // whose click lands.
  for (const WidgetBinding& b : bindings_)
    if (b.control == WidgetBinding::Control::WindowHidden) Work(b, true);
}

bool Game::Navigate(int action) {
  if (action == kNoMenuAction || !scene_) return false;
  focus_.Follow();
  if (!focus_.engaged()) return false;
  switch (action) {
    case kPress:
      if (SceneObject* o = focus_.focused()) {
        focus_.Show();
        PressObject(*o);
      }
      // True even with nothing focused, so the press does not fall through to a binding behind the
      // menu.
      return true;
    case kBack:
      // A screen without a way back leaves the key to its bindings (escape pauses).
      if (SceneObject* o = focus_.BackButton(*scene_)) {
        PressObject(*o);
        return true;
      }
      return false;
    default:
      focus_.Step(*scene_, static_cast<FocusStep>(action - kFocusUp));
      return true;
  }
}

void Game::PressObject(SceneObject& widget) {
  InputTap::Scope heard(input_.tap(), HeardInput::Of(HeardInput::Kind::Click, widget.name()));
  // The press may destroy the widget; the Ref then reads empty and the release is skipped. The
  // caller must have checked that there is a scene, as Navigate does.
  Ref<SceneObject> target(&widget);
  if (AcceptsPointer(widget)) scene_->PointerDown(widget);
  if (target && AcceptsPointer(*target)) scene_->PointerUp(*target);
}

bool Game::Work(const WidgetBinding& binding, bool down) {
  if (binding.action == WidgetBinding::Action::Hold) {
    down ? PressWidget(binding.widget) : ReleaseWidget(binding.widget);
    // A hold never claims the control, so later bindings to the same key or button are worked as
    // well.
    return false;
  }
  // A click goes to the first widget bound to the control that takes it, so one key can close
  // what is open before it opens anything.
  SceneObject* o = down && scene_ ? scene_->Find(binding.widget) : nullptr;
  if (!o || !AcceptsPointer(*o)) return false;
  ClickWidget(binding.widget);
  return true;
}

}  // namespace bw
