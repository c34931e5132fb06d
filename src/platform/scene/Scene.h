// A scene: owns its objects, runs their components' hooks in a fixed order, keeps the timed
// sequences and delayed destruction. The app drives it one frame at a time.
//
// Hook order within each hook: creation order, which is scene-file order depth first, then objects
// and components created at run time in the order they were made.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/Services.h"

namespace bw {

class Scene {
 public:
  Scene(std::string name, int buildIndex, Services services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const Services& services() const { return services_; }
  const Time& time() const { return *services_.time; }
  int64_t frame() const { return services_.time->frame; }

  // Objects. A destroyed object is gone at once for every lookup.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  SceneObject* Find(std::string_view name) const;
  // The first component of class T in hierarchy order; inactive objects only when asked.
  // Answers are remembered until a component comes, goes or changes its activity, so a lookup
  // in every step costs a few comparisons, not a walk of the scene.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    FirstFound* slot = nullptr;
    for (FirstFound& f : firstFound_)
      if (f.type == &typeid(T) && f.includeInactive == includeInactive) {
        slot = &f;
        break;
      }
    if (slot && slot->version == structureVersion_) return static_cast<T*>(slot->found);
    T* found = nullptr;
    for (Component* c : components_)
      if (!c->destroyed() && (includeInactive || c->IsActive()))
        if ((found = dynamic_cast<T*>(c))) break;
    if (!slot) {
      slot = &firstFound_[nextFirstSlot_++ % firstFound_.size()];
      slot->type = &typeid(T);
      slot->includeInactive = includeInactive;
    }
    slot->version = structureVersion_;
    slot->found = found;
    return found;
  }
  // A deep copy of an object and its children, components and tuning; references inside the copied
  // tree point into the copy. Components of the copy get OnCreate at once.
  SceneObject& Clone(SceneObject& original, Transform* parent = nullptr);
  void Destroy(SceneObject& object);
  void Destroy(SceneObject& object, float delaySeconds);
  void Destroy(Component& component);
  const std::vector<SceneObject*>& objects() const { return objects_; }
  const std::vector<Component*>& components() const { return components_; }

  template <class T>
  T* System() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // The frame loop's steps (see app/Game).
  void RunCreateHooks();         // OnCreate of every component made so far that has not had it
  void StartPending();           // step 1: OnSceneStart of components enabled since the last frame
  void PhysicsStep();            // step 3, once per fixed step
  void FrameHooks();             // step 4
  void RunSequences();           // step 5
  void RunDelayedDestruction();  // step 6
  void PointerDown(SceneObject& widget);
  void PointerUp(SceneObject& widget);
  // Frees destroyed objects and components; the loop calls it between hooks.
  void FreeDestroyed();
  // Set while the loader builds the scene: no change events are written then.
  bool loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

  // Internal: objects and components register themselves here.
  void RegisterComponent(Component& c);
  // A component that had no sequence starts one: RunSequences looks at it from the next pass.
  void AddSequenced(Component& c);
  void OnActiveChanged(Component& c, bool active);
  void MarkFromSceneFile(SceneObject& o) { o.fromSceneFile_ = true; }

 private:
  struct DispatchGuard;
  struct DelayedDestroy {
    Ref<SceneObject> target;
    int64_t requestFrame;
    double waited;
    double delay;
  };
  void DestroyTree(SceneObject& object);

  std::string name_;
  int buildIndex_;
  Services services_;
  bool loading_ = false;
  bool pendingStarts_ = false;
  bool pendingCreates_ = false;
  bool anyDestroyed_ = false;
  int dispatchDepth_ = 0;
  uint64_t nextOrder_ = 0;
  std::vector<std::unique_ptr<SceneObject>> owned_;
  std::vector<SceneObject*> objects_;
  std::vector<SceneObject*> dying_;  // the trees being destroyed (DestroyTree)
  std::vector<Component*> components_;
  // The components whose class has a physics-step or a frame hook, in the same order.
  std::vector<Component*> stepHooked_, frameHooked_;
  // The components with sequences, in the same order, and those that started their first one
  // since the last pass (merged in at the next).
  std::vector<Component*> sequenced_, newlySequenced_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;

  // FindFirst's remembered answers, good while structureVersion_ stands.
  struct FirstFound {
    const std::type_info* type = nullptr;
    bool includeInactive = false;
    uint64_t version = 0;
    void* found = nullptr;
  };
  mutable std::array<FirstFound, 32> firstFound_{};
  mutable size_t nextFirstSlot_ = 0;
  uint64_t structureVersion_ = 1;  // raised when a component comes, goes or changes activity
};

}  // namespace bw
