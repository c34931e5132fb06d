// Named input axes fed by every kind of control: the input script, the keyboard, a game controller
// and on-screen steering buttons each hold a value per axis, and an axis reads their sum, clamped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputTap.h"

namespace bw {

enum class Key { Up, Down, Left, Right, Space, Escape, R, Enter, Count };

// "up", "down", "left", "right", "space", "escape", "r", "enter"; false for any other name.
bool KeyFromName(std::string_view name, Key& key);
std::string_view KeyName(Key key);

class Input {
 public:
  // The value of an axis ("Horizontal" steering, "Jump" handbrake), -1 to 1.
  float Axis(std::string_view axis) const;
  // The two parts of an axis that a driver eases differently: the on/off sources (the keys and
  // the pad's buttons), which the car ramps in and out as a thumb would, and every other source
  // (on-screen buttons, the stick, the tilt, a script or the autopilot), taken as it stands.
  enum class Part { Direct, OnOff };
  float Axis(std::string_view axis, Part part) const;
  static bool IsOnOff(std::string_view source);
  // What one source (a script, the keys, a steering button) holds on an axis until changed.
  void SetAxisSource(std::string_view axis, std::string_view source, float value);
  void ClearSources();

  // What is held: the sources in the order they first held a value (an axis sums them in this
  // order) and the keys down, one bit a key; and back to it (a replay's start).
  struct Held {
    std::string axis, source;
    float value;
  };
  struct State {
    std::vector<Held> sources;
    uint32_t keys = 0;
  };
  State HeldState() const;
  void Restore(const State& state);

  bool KeyHeld(Key k) const { return keys_[static_cast<int>(k)]; }
  // Told of every entry of the player's input (see InputTap).
  InputTap& tap() { return tap_; }
  // Keys feed the axes: left/right "Horizontal", space "Jump". The pedals are the app's to press.
  void SetKey(Key k, bool down);

 private:
  struct Source {
    std::string axis;
    std::string source;
    float value = 0;
  };
  static constexpr size_t kMaxSources = 32;
  std::array<Source, kMaxSources> sources_{};
  size_t count_ = 0;
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  InputTap tap_;
};

}  // namespace bw
