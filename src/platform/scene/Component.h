// The base of every engine and game component, with the hooks the frame loop calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

namespace bw {

class Collider;
class DebugDraw;
class ClassInfo;
class Scene;
class SceneObject;
class Transform;

class Component {
 public:
  Component() = default;
  // A copy (of a template) has the same tuning but a new identity and no running sequences.
  Component(const Component&) : token_(std::make_shared<LifeToken>()) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Transform& transform() const;
  const ClassInfo* classInfo() const { return classInfo_; }
  const char* className() const;
  bool IsActive() const;
  bool destroyed() const { return !token_->alive; }
  bool started() const { return started_; }

  // Hooks, in the order the frame loop calls them (see Scene).
  virtual void OnCreate() {}
  virtual void OnSceneStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnVolumeEntered(const Collider&) {}
  virtual void OnDestroyed() {}
  virtual void DrawDevOverlay(DebugDraw&) {}
  // The object became active or inactive in the hierarchy (engine components mirror it).
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  // Pointer events routed to the object's widget.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  // A control of its own that a finger presses (a pedal, a steering button): the layout check
  // holds it to a thumb's size.
  virtual bool PressedByFinger() const { return false; }

  // Runs the sequence at once up to its first co_await; it ends with this component.
  void StartSequence(Sequence sequence);
  void StopAllSequences() { sequences_.clear(); }

  const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

 private:
  friend class Scene;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  const ClassInfo* classInfo_ = nullptr;
  unsigned hooks_ = ~0u;  // which per-step hooks the class overrides (see ClassInfo::hooks)
  bool created_ = false;
  bool started_ = false;
  int64_t pendingSince_ = 0;
  bool startPending_ = false;
  uint64_t order_ = 0;
  std::vector<Sequence> sequences_;
  bool sequenced_ = false;  // on the scene's list of components with sequences
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace bw
