// The window's events turned into the game's input at step 2 of each frame: fingers and the mouse
// press the widgets under them (each finger on its own, several at once), keys feed the axes and
// the widgets bound to them as Game::SetKey does, and a game controller's triggers, stick and
// buttons do the same. In the browser, the phone's tilt steers while the player's setting says so.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input/WidgetBindings.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiLayout.h"

struct _SDL_GameController;

namespace bw {

class Game;

class WindowInput {
 public:
  WindowInput();
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // Reads every queued window event into the game. `width` x `height` is the drawable in pixels,
  // `windowWidth` x `windowHeight` the window in the units mouse events use.
  void Pump(Game& game, int width, int height, int windowWidth, int windowHeight);
  bool quitRequested() const { return quit_; }
  // The development overlay key (F3) flips this.
  bool devOverlay() const { return devOverlay_; }
  bool fullscreenToggled() {
    bool t = fullscreenToggle_;
    fullscreenToggle_ = false;
    return t;
  }
  const PointerRouter& pointers() const { return router_; }

 private:
  void OnPad(Game& game, int axisOrButton, float value, bool isAxis);
  // The stick's pushes along one axis, as the two pad controls for its ends.
  void OnStick(Game& game, float value, PadControl negative, PadControl positive);

  PointerRouter router_;
  UiLayout layout_;
  _SDL_GameController* pad_ = nullptr;
  std::array<bool, static_cast<size_t>(PadControl::Count)> stick_{};
  bool quit_ = false;
  bool devOverlay_ = false;
  bool fullscreenToggle_ = false;
  bool tilted_ = false;  // the tilt steered in the last frame
};

}  // namespace bw
