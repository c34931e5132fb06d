/*
 * Passes scene, transform and activity queries to the owning object, and starts coroutine
 * sequences that the scene's frame loop later resumes.
 */
#include "platform/scene/Component.h"

#include <typeinfo>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

Component::~Component() {
  token_->alive = false;
}

Scene& Component::scene() const {
  return object_->scene();
}
Transform& Component::transform() const {
  return object_->transform();
}
bool Component::IsActive() const {
  return object_->IsActive() && !destroyed();
}

const char* Component::className() const {
  return classInfo_ ? classInfo_->name.c_str() : typeid(*this).name();
}

void Component::StartSequence(Sequence sequence) {
  if (sequence.done()) return;
  if (!sequenced_) scene().AddSequenced(*this);
  // The handle is taken before the move and resumed through this copy, since a nested start may
  // move the vector's elements.
  auto h = sequence.handle();
  h.promise().scene = &scene();
  sequences_.push_back(std::move(sequence));
  h.resume();  // runs up to its first co_await
}

}  // namespace bw
