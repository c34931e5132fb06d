// What the player gives the game at the input step of a frame, told to a listener (the replay
// recorder) in the input script's terms. Each entry point of input (a pointer on a widget, a key,
// a controller's control, an axis value) opens a scope; only the outermost scope of a call is
// told, so a key's bound pedal or a click's press and release are heard once, as their cause.
#pragma once

#include <string_view>

namespace bw {

struct HeardInput {
  enum class Kind { Press, Release, Click, Axis, Key, Pad, WindowHidden };
  Kind kind = Kind::Click;
  std::string_view target;  // widget, axis, key or pad control name
  std::string_view source;  // an axis value's source
  float value = 0;
  bool down = false;

  static HeardInput Of(Kind kind, std::string_view target = {}, bool down = false) {
    return {kind, target, {}, 0, down};
  }
};

class InputListener {
 public:
  virtual void Heard(const HeardInput& input) = 0;

 protected:
  ~InputListener() = default;
};

class InputTap {
 public:
  void SetListener(InputListener* listener) { listener_ = listener; }
  // Open only during the frame's input step: what components do later in the frame follows from
  // it and is not the player's.
  void SetOpen(bool open) { open_ = open; }

  class Scope {
   public:
    Scope(InputTap& tap, const HeardInput& input) : tap_(tap) {
      if (tap_.depth_++ == 0 && tap_.open_ && tap_.listener_) tap_.listener_->Heard(input);
    }
    ~Scope() { --tap_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    InputTap& tap_;
  };

 private:
  InputListener* listener_ = nullptr;
  bool open_ = false;
  int depth_ = 0;
};

}  // namespace bw
