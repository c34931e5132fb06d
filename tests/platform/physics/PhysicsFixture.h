// A scene driven step by step for the physics tests, with helpers to build boxes and a test car.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw::test {

// Counts the trigger entries its object hears of.
class EntryRecorder final : public Component {
 public:
  void OnVolumeEntered(const Collider& other) override { entered.push_back(&other); }
  std::vector<const Collider*> entered;
};

struct CarSpec {
  float mass = 1000;
  float radius = 0.33f;
  float travel = 0.2f;
  float spring = 22000;  // a 250 kg corner at 1.5 Hz
  float damper = 2350;   // half of critical
  float halfTrack = 0.8f, halfBase = 1.3f;
  float mountHeight = 0.45f;  // mount above the ground when standing
};

struct TestCar {
  SceneObject* object = nullptr;
  RigidBody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

  Vec3 forward() const { return object->transform().forward(); }
  float forwardSpeed() const { return Dot(body->velocity(), forward()); }
  void SetMotor(float perWheel) {
    for (auto* w : wheels) w->SetMotorTorque(perWheel);
  }
  void SetBrake(float perWheel) {
    for (auto* w : wheels) w->SetBrakeTorque(perWheel);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : scene_("PhysicsTest", 0, MakeServices()) {}

  Services MakeServices() {
    Services s;
    s.time = &time_;
    s.store = store_.get();
    return s;
  }
  PhysicsWorld& world() { return *scene_.System<PhysicsWorld>(); }

  // One frame with one physics step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      ++time_.frame;
      scene_.StartPending();
      scene_.PhysicsStep();
    }
  }
  void StepSeconds(float seconds) {
    Step(static_cast<int>(std::lround(seconds / time_.physicsStep)));
  }

  SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, float mass = 0,
                   Quat rotation = Quat::Identity()) {
    SceneObject& o = scene_.CreateObject(name);
    o.transform().SetPositionAndRotation(position, rotation);
    o.Add<BoxShape>().size = size;
    if (mass > 0) o.Add<RigidBody>().mass = mass;
    return o;
  }
  // A wide flat ground whose top is at `top`, tilted by `rotation`.
  SceneObject& Ground(float top = 0, Quat rotation = Quat::Identity(), float friction = 1) {
    SceneObject& g = Box("Ground", rotation * Vec3{0, top - 0.5f, 0}, {400, 1, 400}, 0, rotation);
    g.Find<BoxShape>()->friction = friction;
    return g;
  }

  // A car standing with its wheels on a ground whose surface passes through `groundPoint`.
  TestCar Car(const CarSpec& spec = {}, Vec3 groundPoint = {}, Quat rotation = Quat::Identity()) {
    TestCar car;
    SceneObject& o = scene_.CreateObject("Car");
    o.transform().SetPositionAndRotation(groundPoint + rotation * Vec3{0, spec.mountHeight, 0},
                                         rotation);
    auto& box = o.Add<BoxShape>();
    box.size = {2 * spec.halfTrack, 0.4f, 2 * spec.halfBase + 0.8f};
    box.center = {0, 0.3f, 0};
    car.body = &o.Add<RigidBody>();
    car.body->mass = spec.mass;
    const Vec3 mounts[4] = {{-spec.halfTrack, 0, spec.halfBase},
                            {spec.halfTrack, 0, spec.halfBase},
                            {-spec.halfTrack, 0, -spec.halfBase},
                            {spec.halfTrack, 0, -spec.halfBase}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
      SceneObject& w = scene_.CreateObject(names[i], &o.transform());
      w.transform().SetLocalPosition(mounts[i]);
      auto& wheel = w.Add<WheelCollider>();
      wheel.radius = spec.radius;
      wheel.suspensionDistance = spec.travel;
      wheel.spring = spec.spring;
      wheel.damper = spec.damper;
      car.wheels[i] = &wheel;
    }
    car.object = &o;
    return car;
  }

  Time time_;
  std::unique_ptr<ProgressStore> store_ = ProgressStore::InMemory();  // before the scene
  Scene scene_;
};

inline bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace bw::test
