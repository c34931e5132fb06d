/*
 * Takes the objects and components of one scene through each frame. Components enter the lists in
 * RegisterComponent, get OnCreate at once or, while loading, from RunCreateHooks, and must pass
 * StartPending before the physics and frame hooks reach them. Destruction has two stages: life
 * tokens are cleared and hooks run at once, while the memory and the raw pointers in the lists
 * stay until FreeDestroyed finds no dispatch in progress. The loops over the component lists walk
 * by index, since a hook may append to them.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

namespace {
// Ten doubles of 0.1 add up to 0.9999999999999999, so without this slack a wait of 1 second would
// end a frame late.
constexpr double kWaitEpsilon = 1e-9;
}

// Marks a hook dispatch in progress: memory of destroyed objects is freed only once the outermost
// dispatch has returned, so loops over the component list never see it move.
struct Scene::DispatchGuard {
  explicit DispatchGuard(Scene& s) : scene(s) { ++scene.dispatchDepth_; }
  ~DispatchGuard() {
    if (--scene.dispatchDepth_ == 0) scene.FreeDestroyed();
  }
  Scene& scene;
};

// The list is built on the first call, so a static initialiser in another source file can add a
// factory whatever the initialisation order.
std::vector<SceneSystemFactory>& SceneSystemFactories() {
  static std::vector<SceneSystemFactory> factories;
  return factories;
}

Scene::Scene(std::string name, int buildIndex, Services services)
    : name_(std::move(name)), buildIndex_(buildIndex), services_(services) {
  owned_.reserve(256);
  objects_.reserve(256);
  components_.reserve(512);
  stepHooked_.reserve(128);
  frameHooked_.reserve(256);
  sequenced_.reserve(128);
  newlySequenced_.reserve(64);
  dying_.reserve(64);
  for (auto& factory : SceneSystemFactories())
    if (auto system = factory(*this)) systems_.push_back(std::move(system));
}

Scene::~Scene() {
  // Tear down objects first (their components may still talk to the systems), then the systems.
  for (SceneObject* o : objects_)
    if (!o->destroyed() && !o->transform().parent()) DestroyTree(*o);
  deadComponents_.clear();
  objects_.clear();
  components_.clear();
  stepHooked_.clear();
  frameHooked_.clear();
  sequenced_.clear();
  newlySequenced_.clear();
  owned_.clear();
  systems_.clear();
}

// The scene owns the object through owned_ and lists it in objects_; the returned reference stays
// valid when either vector grows, because the object itself is on the heap.
SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *owned_.back();
  objects_.push_back(&o);
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

SceneObject* Scene::Find(std::string_view name) const {
  for (SceneObject* o : objects_)
    if (!o->destroyed() && o->name() == name) return o;
  return nullptr;
}

void Scene::RegisterComponent(Component& c) {
  ++structureVersion_;
  c.order_ = nextOrder_++;
  components_.push_back(&c);
  // typeid gives the exact class, so the component must be fully constructed by now. A class not
  // in the registry keeps hooks_ at all ones and lands in both hook lists.
  if (const ClassInfo* info = ClassRegistry::Get().Find(typeid(c))) {
    c.classInfo_ = info;
    c.hooks_ = info->hooks;
  }
  if (c.hooks_ & kHookPhysicsStep) stepHooked_.push_back(&c);
  if (c.hooks_ & kHookFrame) frameHooked_.push_back(&c);
  if (c.object().IsActive()) {
    c.startPending_ = true;
    // StartPending skips a component while this is the current frame: one made in frame 10 starts
    // in frame 11 at the earliest.
    c.pendingSince_ = frame();
    pendingStarts_ = true;
  }
  if (loading_) {
    pendingCreates_ = true;
    return;
  }
  // Set before the hook, because a Clone inside OnCreate can call RunCreateHooks, which would
  // otherwise give this component OnCreate again.
  c.created_ = true;
  c.OnCreate();
  if (c.IsActive()) c.OnActivated();
}

void Scene::OnActiveChanged(Component& c, bool active) {
  ++structureVersion_;
  if (active) {
    if (!c.started_) {
      c.startPending_ = true;
      c.pendingSince_ = frame();
      pendingStarts_ = true;
    }
    // A component still waiting for OnCreate gets no activity hook here; RunCreateHooks calls
    // OnActivated after creating it.
    if (c.created_) c.OnActivated();
  } else if (c.created_) {
    c.OnDeactivated();
  }
}

void Scene::RunCreateHooks() {
  if (!pendingCreates_) return;
  DispatchGuard guard(*this);
  pendingCreates_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ || c->destroyed()) continue;
    c->created_ = true;
    c->OnCreate();
    if (c->IsActive()) c->OnActivated();
  }
}

void Scene::StartPending() {
  if (!pendingStarts_) return;
  DispatchGuard guard(*this);
  // Cleared before the loop, so that the loop and the hooks it calls can ask for another pass.
  pendingStarts_ = false;
  const int64_t now = frame();
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (!c->startPending_ || c->destroyed() || !c->created_) continue;
    if (!c->IsActive()) {
      c->startPending_ = false;  // waits until it is enabled again
      continue;
    }
    if (c->pendingSince_ >= now) {  // enabled during this very step: next frame
      pendingStarts_ = true;
      continue;
    }
    c->startPending_ = false;
    c->started_ = true;
    c->OnSceneStart();
  }
}

void Scene::PhysicsStep() {
  DispatchGuard guard(*this);
  for (size_t i = 0, n = stepHooked_.size(); i < n; ++i) {
    Component* c = stepHooked_[i];
    // IsActive is also false for a destroyed component, so one destroyed earlier in this pass is
    // skipped though its pointer is still listed.
    if (c->started_ && c->IsActive()) c->OnPhysicsStep();
  }
  for (auto& s : systems_) s->PhysicsStep(services_.time->physicsStep);
}

void Scene::FrameHooks() {
  DispatchGuard guard(*this);
  for (size_t i = 0, n = frameHooked_.size(); i < n; ++i) {
    Component* c = frameHooked_[i];
    if (c->started_ && c->IsActive()) c->OnFrame();
  }
  for (auto& s : systems_) s->AfterFrame();
}

void Scene::AddSequenced(Component& c) {
  c.sequenced_ = true;
  newlySequenced_.push_back(&c);
}

void Scene::RunSequences() {
  DispatchGuard guard(*this);
  const int64_t now = frame();
  const double delta = services_.time->scaledDelta();
  // Sequences started since the last pass join the list in the components' order. One started
  // during this pass waits for the next in any case (it never resumes in the frame it began).
  if (!newlySequenced_.empty()) {
    // Only the new part is sorted, then merged: orders 3, 7 with newcomers 9, 5 become 5, 9 and
    // then 3, 5, 7, 9.
    const size_t old = sequenced_.size();
    sequenced_.insert(sequenced_.end(), newlySequenced_.begin(), newlySequenced_.end());
    newlySequenced_.clear();
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    std::sort(sequenced_.begin() + static_cast<std::ptrdiff_t>(old), sequenced_.end(), byOrder);
    std::inplace_merge(sequenced_.begin(), sequenced_.begin() + static_cast<std::ptrdiff_t>(old),
                       sequenced_.end(), byOrder);
  }
  bool anyIdle = false;
  for (size_t i = 0, n = sequenced_.size(); i < n; ++i) {
    Component* c = sequenced_[i];
    if (c->sequences_.empty() || c->destroyed()) {
      anyIdle = true;
      continue;
    }
    bool anyDone = false;
    // The count m is fixed before the loop, so sequences the component starts while one resumes
    // are left for the next pass; each handle is fetched by index because such a start may move
    // the vector.
    for (size_t k = 0, m = c->sequences_.size(); k < m && !c->destroyed(); ++k) {
      Sequence::Handle h = c->sequences_[k].handle();
      if (!h || h.done()) {
        anyDone = true;
        continue;
      }
      auto& p = h.promise();
      if (p.startFrame >= now) continue;
      bool due = p.nextFrameOnly;
      if (!due) {
        p.waited += delta;
        due = p.waited + kWaitEpsilon >= p.target;
      }
      if (!due) continue;
      h.resume();
      if (h.done()) anyDone = true;
    }
    if (anyDone && !c->destroyed())
      std::erase_if(c->sequences_, [](const Sequence& s) { return s.done(); });
  }
  // Components left with no sequence come off the list (back on when they start one).
  if (anyIdle)
    std::erase_if(sequenced_, [](Component* c) {
      if (!c->sequences_.empty() && !c->destroyed()) return false;
      c->sequenced_ = false;
      return true;
    });
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
  if (object.destroyed()) return;
  // The target is held by a Ref, so a request whose object dies earlier drops out. A delay of zero
  // still waits for RunDelayedDestruction.
  delayed_.push_back({Ref<SceneObject>(&object), frame(), 0.0, SecondsAsWritten(delaySeconds)});
}

void Scene::RunDelayedDestruction() {
  if (delayed_.empty()) return;
  DispatchGuard guard(*this);
  const int64_t now = frame();
  const double delta = services_.time->scaledDelta();
  for (size_t i = 0; i < delayed_.size(); ++i) {
    DelayedDestroy& d = delayed_[i];
    if (!d.target) continue;
    // The frame of the request adds no time: with a delay of 0.5 and frames of 0.25, a request in
    // frame 10 counts 0.25 in frame 11 and comes due in frame 12.
    if (d.requestFrame < now) d.waited += delta;
    // The reference d must not be used after this call, since a destruction hook may add a request
    // and move the vector.
    if (d.waited + kWaitEpsilon >= d.delay) Destroy(*d.target);
  }
  std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.target; });
}

void Scene::DestroyTree(SceneObject& root) {
  // Children first marked gone, then hooks: every lookup already misses the whole tree.
  ++structureVersion_;
  // The tree goes on a list the scene keeps (a hook may destroy more: those go after it, by
  // index), so destroying a picked-up object in a race allocates nothing.
  const size_t first = dying_.size();
  root.transform().ForEachInSubtree([&](Transform& t) { dying_.push_back(&t.object()); });
  const size_t last = dying_.size();
  for (size_t i = first; i < last; ++i) {
    SceneObject* o = dying_[i];
    o->token_->alive = false;
    for (auto& c : o->components_) c->token_->alive = false;
  }
  // Every token in the tree is cleared by now, so a hook that calls Destroy on a part of it
  // returns at once and leaves the component list being walked unchanged.
  for (size_t i = first; i < last; ++i) {
    SceneObject* o = dying_[i];
    for (auto& c : o->components_) {
      // The component's IsActive is already false here, so the object's stored activity decides
      // whether OnDeactivated is due.
      if (c->created_ && o->activeInScene_) c->OnDeactivated();
      if (c->created_) c->OnDestroyed();
    }
    o->activeInScene_ = false;
  }
  dying_.resize(first);
  // Detached so that a surviving parent neither keeps a pointer to freed memory nor takes this
  // tree in again when it is destroyed.
  root.transform().DetachFromParent();
  anyDestroyed_ = true;
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyed()) return;
  DestroyTree(object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyed()) return;
  ++structureVersion_;
  component.token_->alive = false;
  if (component.created_ && component.object().IsActive()) component.OnDeactivated();
  if (component.created_) component.OnDestroyed();
  auto& list = component.object().components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &component) {
      // Ownership moves here so that the caller, possibly one of this component's own hooks,
      // returns into live memory.
      deadComponents_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
  anyDestroyed_ = true;
}

void Scene::FreeDestroyed() {
  if (!anyDestroyed_ || dispatchDepth_ > 0) return;
  anyDestroyed_ = false;
  // Raw pointers go before their targets, because these tests read the components and objects that
  // the later lines free.
  std::erase_if(components_, [](Component* c) { return c->destroyed(); });
  std::erase_if(stepHooked_, [](Component* c) { return c->destroyed(); });
  std::erase_if(frameHooked_, [](Component* c) { return c->destroyed(); });
  std::erase_if(sequenced_, [](Component* c) { return c->destroyed(); });
  std::erase_if(newlySequenced_, [](Component* c) { return c->destroyed(); });
  std::erase_if(objects_, [](SceneObject* o) { return o->destroyed(); });
  deadComponents_.clear();
  std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed(); });
}

void Scene::PointerDown(SceneObject& widget) {
  if (widget.destroyed() || !widget.IsActive()) return;
  std::optional<InputTap::Scope> heard;
  if (services_.input)
    heard.emplace(services_.input->tap(), HeardInput::Of(HeardInput::Kind::Press, widget.name()));
  DispatchGuard guard(*this);
  for (size_t i = 0; i < widget.components_.size(); ++i)
    if (!widget.components_[i]->destroyed()) widget.components_[i]->OnPointerDown();
}

void Scene::PointerUp(SceneObject& widget) {
  if (widget.destroyed() || !widget.IsActive()) return;
  std::optional<InputTap::Scope> heard;
  if (services_.input)
    heard.emplace(services_.input->tap(), HeardInput::Of(HeardInput::Kind::Release, widget.name()));
  DispatchGuard guard(*this);
  for (size_t i = 0; i < widget.components_.size(); ++i)
    if (!widget.components_[i]->destroyed()) widget.components_[i]->OnPointerUp();
}

SceneObject& Scene::Clone(SceneObject& original, Transform* parent) {
  std::unordered_map<const SceneObject*, SceneObject*> copies;
  std::vector<std::pair<Component*, const Component*>> components;
  bool wasLoading = loading_;
  loading_ = true;  // OnCreate waits until references inside the copy point into it
  auto copyTree = [&](auto& self, SceneObject& from, Transform* into) -> SceneObject& {
    SceneObject& to = CreateObject(from.name(), into);
    to.SetTag(from.tag());
    to.ownActive_ = from.ownActive_;
    to.transform().SetLocalPosition(from.transform().localPosition());
    to.transform().SetLocalRotation(from.transform().localRotation());
    to.transform().SetLocalScale(from.transform().localScale());
    to.RefreshActiveInHierarchy();
    copies[&from] = &to;
    for (auto& c : from.components_) {
      // A component whose class is unregistered or has no clone function is left out of the copy.
      if (c->destroyed() || !c->classInfo_ || !c->classInfo_->clone) continue;
      Component& copy = to.Attach(c->classInfo_->clone(*c));
      components.emplace_back(&copy, c.get());
    }
    for (size_t i = 0; i < from.transform().children().size(); ++i)
      self(self, from.transform().children()[i]->object(), &to.transform());
    return to;
  };
  SceneObject& root = copyTree(copyTree, original, nullptr);
  // The tree was copied without the original's parent, so the root takes the original's world
  // position and rotation before it gets a parent of its own.
  root.transform().SetPositionAndRotation(original.transform().position(),
                                          original.transform().rotation());
  if (parent) root.transform().SetParent(parent, true);
  // Runs after the whole tree is copied, because a field may refer to an object further on; copies
  // maps each original to its twin, and OnCreate then sees the remapped references.
  for (auto& [copy, from] : components)
    for (const FieldInfo& f : copy->classInfo_->fields)
      if (f.remap) f.remap(*copy, copies);
  loading_ = wasLoading;
  if (!loading_) RunCreateHooks();
  return root;
}

}  // namespace bw
