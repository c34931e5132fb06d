/*
 * Drains the SDL event queue once per Pump and passes what it finds to the game as pointer
 * presses, keys, pad controls and steering axis values. Pointers go through router_ against a
 * layout built at the start of the same call, while controller events go through OnPad and, for
 * the left stick, OnStick. What must outlast a call is kept in members: the open pad, which stick
 * pushes are held, whether tilt steered last time, and the quit, overlay and fullscreen flags that
 * the caller reads.
 */
#include "platform/app/WindowInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/app/Game.h"
#include "platform/input/Feel.h"

namespace bw {

namespace {

constexpr int64_t kMousePointer = -1;  // fingers use SDL's finger ids, never negative
constexpr float kTriggerPressed = 0.3f;
constexpr float kStickDeadZone = 0.15f;

struct KeyBinding {
  SDL_Scancode scancode;
  Key key;
};
// Several scancodes may share one Key; the event loop walks the whole table, and so does the
// release when the window loses focus.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_W, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_S, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_A, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_D, Key::Right},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_R, Key::R},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
};

struct PadButton {
  int button;
  PadControl control;
};
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadControl::A},
    {SDL_CONTROLLER_BUTTON_B, PadControl::B},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::DpadRight},
};
// A push of the stick past this moves a menu's focus; it must come back inside the release
// before it moves again.
constexpr float kStickPush = 0.6f, kStickRelease = 0.4f;

// Scales a raw reading to -1..1 with a dead centre: 4000 becomes about 0.12 and so 0, while 16384
// stays about 0.5. The range is not stretched after the dead zone, so output jumps from 0 to about
// 0.15. The clamp is for -32768, which divides to slightly below -1.
float StickValue(int16_t raw) {
  float v = raw / 32767.0f;
  if (std::fabs(v) < kStickDeadZone) return 0;
  return v < -1 ? -1 : v;
}

}  // namespace

WindowInput::WindowInput() {
  // The subsystem may already be running, so it is started only when it is not.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

WindowInput::~WindowInput() {
  // The pulse code is told to drop the pad before the handle is closed, so it is not left holding
  // a closed one. Removal of the device keeps the same order.
  SetPulsePad(nullptr);
  if (pad_) SDL_GameControllerClose(pad_);
}

void WindowInput::OnStick(Game& game, float value, PadControl negative, PadControl positive) {
  // Each end has its own held flag, and `along` is positive towards that end. Readings of 0.5,
  // 0.7, 0.5, 0.3 give released, held, held, released: the second 0.5 only has to beat the release
  // limit.
  auto push = [&](PadControl control, float along) {
    bool& held = stick_[static_cast<size_t>(control)];
    held = held ? along > kStickRelease : along > kStickPush;
    game.SetPad(control, held);
  };
  // Both ends are updated on every reading, so a stick flicked straight from left to right
  // releases left in the same call that presses right.
  push(negative, -value);
  push(positive, value);
}

// `which` is an axis number or a button number depending on isAxis; the two numberings overlap, so
// the flag must match the event.
void WindowInput::OnPad(Game& game, int which, float value, bool isAxis) {
  Input& in = game.input();
  if (isAxis) {
    switch (which) {
      case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        game.SetPad(PadControl::RightTrigger, value > kTriggerPressed);
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        game.SetPad(PadControl::LeftTrigger, value > kTriggerPressed);
        break;
      case SDL_CONTROLLER_AXIS_LEFTX:
        // Only the horizontal direction also feeds a steering axis, under a source name of its own
        // beside the tilt's; the vertical one just makes pad controls.
        in.SetAxisSource("Horizontal", "pad stick", value);
        OnStick(game, value, PadControl::StickLeft, PadControl::StickRight);
        break;
      case SDL_CONTROLLER_AXIS_LEFTY:  // down is positive
        OnStick(game, value, PadControl::StickUp, PadControl::StickDown);
        break;
      default:
        break;
    }
    return;
  }
  // The game's pad controls steer and hold the handbrake as well as working the menus.
  for (const PadButton& b : kPadButtons)
    if (b.button == which) game.SetPad(b.control, value > 0);
}

void WindowInput::Pump(Game& game, int width, int height, int windowWidth, int windowHeight) {
  Scene* scene = game.scene();
  // With no scene there is nothing to press, and the events stay queued for a later call.
  if (!scene) return;
  // Built before any event is read, because presses are matched to widgets in drawable pixels.
  layout_.Build(*scene, width, height);
  // Mouse positions come in window units: with an 800 wide window and a 1600 wide drawable, a
  // click at 100 lands at 200. Finger positions are fractions of the window and are multiplied by
  // the drawable size directly.
  float mouseScaleX = windowWidth > 0 ? float(width) / windowWidth : 1;
  float mouseScaleY = windowHeight > 0 ? float(height) / windowHeight : 1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Only noted here; the rest of the queue is still handled and the caller ends the run.
        quit_ = true;
        break;
      case SDL_FINGERDOWN:
        game.focus().Hide();
        router_.Down(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * width,
                     e.tfinger.y * height, layout_, *scene);
        break;
      case SDL_FINGERUP:
        router_.Up(static_cast<int64_t>(e.tfinger.fingerId), *scene);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as mouse events; the finger events above already handle them.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          game.focus().Hide();
          router_.Down(kMousePointer, e.button.x * mouseScaleX, e.button.y * mouseScaleY, layout_,
                       *scene);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          router_.Up(kMousePointer, *scene);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // A held key repeats its down event, which would flip the overlay and fullscreen again and
        // again.
        if (e.key.repeat) break;
        if (down && e.key.keysym.scancode == SDL_SCANCODE_F3) devOverlay_ = !devOverlay_;
        if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) fullscreenToggle_ = true;
        for (const KeyBinding& k : kKeys)
          if (k.scancode == e.key.keysym.scancode) game.SetKey(k.key, down);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // The first pad to open is the one used, and others are ignored while it is held. If
        // opening fails pad_ stays null, so the next added device gets a try.
        if (!pad_) SetPulsePad(pad_ = SDL_GameControllerOpen(e.cdevice.which));
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // On removal `which` is an instance id, whereas on arrival it is a device index, hence the
        // lookup. Another pad's removal leaves this one alone.
        if (pad_ && SDL_GameControllerFromInstanceID(e.cdevice.which) == pad_) {
          SetPulsePad(nullptr);
          SDL_GameControllerClose(pad_);
          pad_ = nullptr;
          for (int c = 0; c < static_cast<int>(PadControl::Count); ++c)
            game.SetPad(static_cast<PadControl>(c), false);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        // The dead zone is applied only to the axis that steers. The triggers and the vertical
        // stick are compared with limits of 0.3 and above, which small drift does not reach.
        OnPad(game, e.caxis.axis,
              e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? StickValue(e.caxis.value)
                                                        : e.caxis.value / 32767.0f,
              true);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // Buttons become 1 or 0 to fit the value OnPad takes, where anything above 0 is a press.
        OnPad(game, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f, false);
        break;
      case SDL_WINDOWEVENT:
        // Fingers and keys held when the window loses focus never send their release.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          router_.UpAll(*scene);
          for (const KeyBinding& k : kKeys) game.SetKey(k.key, false);
        }
        // A hidden window (a browser tab in the background, a phone turned off) works the widgets
        // the game binds to it (the race's pause button; the player resumes).
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          game.WindowHidden();
        break;
      default:
        break;
    }
  }
  // The phone's tilt steers while the setting is on; turned off, its last reading lets go.
  float degrees = 0;
  // The tilt is read only while the setting is on. A missing reading counts as not tilting, just
  // like the setting being off.
  const bool tilting = PlayerFeel().tilt && BrowserTilt(degrees);
  if (tilting || tilted_)
    game.input().SetAxisSource(
        "Horizontal", "tilt",
        tilting ? TiltSteer(degrees, FeelChoices::kTiltDeadZone, PlayerFeel().tiltFullLock) : 0);
  // Remembering this gives exactly one write of 0 after tilting stops; later frames leave the tilt
  // source untouched.
  tilted_ = tilting;
}

}  // namespace bw
