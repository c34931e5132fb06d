// Timed sequences: C++20 coroutines owned by a component that wait in scaled game time.
//
//   Sequence CountStart() {
//     co_await Wait{0.5f};   // resumes once 0.5 s of scaled time has passed, in a later frame
//     co_await NextFrame{};  // resumes in the next frame
//   }
#pragma once

#include "platform/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace bw {

class Scene;

// A float duration as the decimal it was written as (0.1f counts as 0.1 s), for waits and delays.
double SecondsAsWritten(float seconds);

struct Wait {
  float seconds;
};
struct NextFrame {};

class Sequence {
 public:
  struct promise_type {
    Scene* scene = nullptr;
    // What the sequence waits for: `target` seconds of scaled time summed over frames after
    // `startFrame` (a NextFrame waits for any later frame).
    int64_t startFrame = 0;
    double waited = 0;
    double target = 0;
    bool nextFrameOnly = false;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(Wait w);
    std::suspend_always await_transform(NextFrame);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Destroy(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace bw
