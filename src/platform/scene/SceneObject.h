// A named object of a scene: tag, own active flag, a transform and its components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace bw {

class Component;
class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Own flag, and the effective one: it and all its parents active.
  bool IsActiveSelf() const { return ownActive_; }
  bool IsActive() const { return activeInScene_; }
  void SetActive(bool active);

  bool destroyed() const { return !token_->alive; }
  // True for objects that came from the scene file: only their changes reach the events file.
  bool fromSceneFile() const { return fromSceneFile_; }
  // The object's path from the top of the hierarchy, "Car/WheelFL", for messages.
  std::string Path() const;

  template <class T>
  T* Find() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDead(*c)) return t;
    return nullptr;
  }
  template <class T>
  T* FindInParents() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->object().Find<T>()) return c;
    return nullptr;
  }
  template <class T>
  T& Add() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T& FindOrAdd() {
    if (T* c = Find<T>()) return *c;
    return Add<T>();
  }
  // Adds a component made elsewhere (the scene loader's factories).
  Component& Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

 private:
  friend class Scene;
  friend class Transform;
  static bool IsDead(const Component& c);
  void RefreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool ownActive_ = true;
  bool activeInScene_ = true;
  bool fromSceneFile_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace bw
