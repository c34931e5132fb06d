// Owning pointers to Bullet objects in headers that do not include Bullet: the deleter is
// defined beside the Bullet code (BulletWorld.cpp), so the pointed-to types may stay incomplete.
#pragma once

#include <memory>

namespace bw {

struct BulletDeleter {
  template <class T>
  void operator()(T* p) const;
};
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDeleter>;

}  // namespace bw
