// Named input axes fed by every kind of control: the input script, the keyboard, a game controller
// and on-screen steering buttons each hold a value per axis, and an axis reads their sum, clamped.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bw {

enum class Key { Up, Down, Left, Right, Space, Escape, R, Count };

// "up", "down", "left", "right", "space", "escape", "r"; false for any other name.
bool KeyFromName(std::string_view name, Key& key);

class Input {
 public:
  // The value of an axis ("Horizontal" steering, "Jump" handbrake), -1 to 1.
  float Axis(std::string_view axis) const;
  // What one source (a script, the keys, a steering button) holds on an axis until changed.
  void SetAxisSource(std::string_view axis, std::string_view source, float value);
  void ClearSources();

  bool KeyHeld(Key k) const { return keys_[static_cast<int>(k)]; }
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
};

}  // namespace bw
