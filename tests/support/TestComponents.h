// Small components that tests place in scenes to watch the frame loop.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Widgets.h"

namespace bw::test {

// Records every hook as "Object:hook" in one shared log.
class Probe final : public Component {
 public:
  static void Describe(ClassBuilder<Probe>&) {}
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  void OnCreate() override { Note("create"); }
  void OnSceneStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnActivated() override { Note("enable"); }
  void OnDeactivated() override { Note("disable"); }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  void Note(const char* hook) { Log().push_back(object().name() + ":" + hook); }
};

// Class-wide reference taken by the first live instance, as the pedals do.
class Singleton final : public Component {
 public:
  static void Describe(ClassBuilder<Singleton>&) {}
  static inline Ref<Singleton> instance;
  void OnCreate() override {
    if (!instance) instance = this;
  }
};

// Rolls the run's random generator into a label; Show(name) activates an object after 0.25 s.
class Dice final : public Component {
 public:
  static void Describe(ClassBuilder<Dice>& c) {
    c.Field("label", &Dice::label).Required().Op("Roll", &Dice::Roll).Op("Show", &Dice::Show);
  }
  Ref<Label> label;
  void Roll();
  void Show(const std::string& name);
};

// Holds references and a number, for loader and copy tests.
class Holder final : public Component {
 public:
  static void Describe(ClassBuilder<Holder>& c) {
    c.Field("target", &Holder::target)
        .Field("outside", &Holder::outside)
        .Field("value", &Holder::value);
  }
  Ref<SceneObject> target;
  Ref<SceneObject> outside;
  float value = 0;
};

}  // namespace bw::test
