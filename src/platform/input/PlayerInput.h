// What a driver other than the window's events (the game's autopilot) may do at the input step of
// a frame: press and release widgets as a finger would, and hold a value on a named axis.
#pragma once

#include <string_view>

namespace bw {

class PlayerInput {
 public:
  // Nothing happens on a missing, inactive or non-interactable widget.
  virtual void PressWidget(std::string_view name) = 0;
  virtual void ReleaseWidget(std::string_view name) = 0;
  // What `source` holds on `axis` until changed (see Input::SetAxisSource).
  virtual void SetAxis(std::string_view axis, std::string_view source, float value) = 0;

 protected:
  ~PlayerInput() = default;
};

}  // namespace bw
