// Non-owning references to scene objects and components that read as empty once their target is
// destroyed. Class-wide references (a pedal's `instance`) are Refs too, so they outlive scenes
// safely.
#pragma once

#include <memory>
#include <type_traits>

namespace bw {

// Shared by a target and every Ref to it; the target clears `alive` when it is destroyed.
struct LifeToken {
  bool alive = true;
};

class SceneObject;
class Component;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? target->LifeTokenPtr() : nullptr;
  }
  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace bw
