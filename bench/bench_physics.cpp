// The physics step: eight four-wheeled cars (and one) circling on a 20,000-triangle track, with
// and without the opponents' five sensor rays per car, and the heap allocations per step (the
// budget is zero; Bullet's own allocator is counted too).
//
// Measured on the shared build machine (CPU time, which varies with its load by about 15 %): one
// car 6-7 us, eight cars 45-53 us (about 6 us a car), eight cars with their 40 sensor rays 64-79
// us; no allocation in steady steps. Of the eight-car
// step, about a third is the 32 wheel casts into the track's tree (Bullet's quantized tree walk,
// its broadphase ray test, the triangle tests), a third the wheels' own solving (suspension
// passes, tyre forces, impulses), and the rest Bullet's step (integration, chassis contacts).
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

// A gently rolling square of 100 x 100 quads, 4 m each: 20,000 triangles, and a barrier a metre
// high around it (so that, as on a real track, the cars' bounds always meet the track's).
Mesh Track() {
  Mesh m;
  constexpr int kQuads = 100;
  constexpr float kSize = 4;
  for (int z = 0; z <= kQuads; ++z)
    for (int x = 0; x <= kQuads; ++x) {
      float px = (x - kQuads / 2) * kSize, pz = (z - kQuads / 2) * kSize;
      m.vertices.push_back({px, 0.3f * std::sin(px * 0.05f) * std::cos(pz * 0.07f), pz});
    }
  auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kQuads + 1) + x); };
  for (int z = 0; z < kQuads; ++z)
    for (int x = 0; x < kQuads; ++x) {
      m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
      m.indices.insert(m.indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  const float e = kQuads / 2 * kSize;
  const Vec3 corners[5] = {{-e, 0, -e}, {-e, 0, e}, {e, 0, e}, {e, 0, -e}, {-e, 0, -e}};
  for (int i = 0; i < 4; ++i) {
    Vec3 a = corners[i], b = corners[i + 1], up{0, 1.5f, 0};
    m.AddTriangle(a, a + up, b + up);
    m.AddTriangle(a, b + up, b);
  }
  return m;
}

class Race {
 public:
  explicit Race(int cars) : scene_("Bench", 0, MakeServices()) {
    scene_.CreateObject("Track").Add<MeshShape>().SetMesh(Track());
    for (int i = 0; i < cars; ++i) {
      SceneObject& car = scene_.CreateObject("Car");
      car.transform().SetPosition({(i % 4) * 40.0f - 60, 0.8f, (i / 4) * 40.0f - 20});
      auto& box = car.Add<BoxShape>();
      box.size = {1.6f, 0.4f, 3.4f};
      box.center = {0, 0.3f, 0};
      auto& body = car.Add<RigidBody>();
      body.mass = 1000;
      const Vec3 mounts[4] = {
          {-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
      for (int w = 0; w < 4; ++w) {
        SceneObject& o = scene_.CreateObject("Wheel", &car.transform());
        o.transform().SetLocalPosition(mounts[w]);
        auto& wheel = o.Add<WheelCollider>();
        wheel.radius = 0.33f;
        wheel.spring = 22000;
        wheel.damper = 2350;
        wheel.SetMotorTorque(60);  // a steady circle at a few tens of km/h
        if (w < 2) wheel.SetSteerAngle(12);
      }
      bodies_.push_back(&body);
    }
    world_ = scene_.System<PhysicsWorld>();
    for (int i = 0; i < 500; ++i) Step();  // settle and get rolling
  }
  void Step(bool sensors = false) {
    ++time_.frame;
    if (sensors) Sense();
    scene_.PhysicsStep();
  }

 private:
  Services MakeServices() {
    Services s;
    s.time = &time_;
    return s;
  }
  // What an opponent's sensors cost: five rays ahead from the car's nose.
  void Sense() {
    RaycastHit hit;
    for (RigidBody* body : bodies_) {
      const Transform& t = body->transform();
      Vec3 nose = t.position() + t.forward() * 2 + t.up() * 0.2f;
      for (float angle : {-30.0f, 0.0f, 30.0f, 0.0f, 0.0f}) {
        Vec3 dir = Quat::AngleAxis(angle, t.up()) * t.forward();
        sink_ += world_->Raycast(nose + t.right() * (angle == 0 ? 0.8f : 0), dir, 20, hit, body);
      }
    }
  }

  Time time_;
  Scene scene_;
  PhysicsWorld* world_ = nullptr;
  std::vector<RigidBody*> bodies_;
  int sink_ = 0;
};

void PhysicsStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const bool sensors = state.range(1) != 0;
  Race race(cars);
  for (int i = 0; i < 100; ++i) race.Step(sensors);  // buffers reach their steady size
  long long before = bench::allocations.load();
  int64_t steps = 0;
  for (auto _ : state) {
    race.Step(sensors);
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(steps);
  state.counters["us_per_car"] = benchmark::Counter(
      static_cast<double>(steps) * cars, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PhysicsStep)
    ->ArgNames({"cars", "sensors"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
