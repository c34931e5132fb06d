// Run-time state of an engine component that a copy (of a template) must not share: the copy
// starts it afresh, while the component's tuning is copied as usual.
#pragma once

namespace bw {

template <class T>
struct NotCopied {
  T value{};
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }
};

}  // namespace bw
