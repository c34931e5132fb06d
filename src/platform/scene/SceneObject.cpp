/*
 * Keeps an object's effective active state in step with its own flag and its parents', and hands
 * attached components to the scene.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/EventLog.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace bw {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::IsDead(const Component& c) {
  return c.destroyed();
}

void SceneObject::SetActive(bool active) {
  if (active == ownActive_) return;
  ownActive_ = active;
  EventLog* events = scene_->services().events;
  // Comes before the refresh, so the log and the observer hear of the change ahead of the
  // components.
  if (fromSceneFile_ && !scene_->loading() && !destroyed()) {
    if (events) events->Active(name_, active);
    if (ActiveObserver* observer = scene_->services().activeObserver)
      observer->ActiveChanged(*this, active);
  }
  RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
  Transform* parent = transform_.parent();
  bool now = ownActive_ && (!parent || parent->object().activeInScene_) && !destroyed();
  if (now != activeInScene_) {
    activeInScene_ = now;
    // Indexing with a fresh size() each turn still works if a callback attaches components and the
    // vector reallocates.
    for (size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->destroyed()) scene_->OnActiveChanged(*components_[i], now);
  }
  const auto& children = transform_.children();
  for (size_t i = 0; i < children.size(); ++i) children[i]->object().RefreshActiveInHierarchy();
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    path = t->object().name() + "/" + path;
  return path;
}

// object_ is set before RegisterComponent, so the scene receives a component that knows its
// object. The returned reference outlives the move, which passes on ownership only.
Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->RegisterComponent(c);
  return c;
}

}  // namespace bw
