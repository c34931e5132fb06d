// The engine sound's cost: one blender frame (near and far from the camera), and a whole sound
// frame of eight sounding cars through the loopback mix.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "audio/EngineSoundBlender.h"
#include "platform/audio/SoundDevice.h"
#include "platform/scene/ClassRegistry.h"

// Builds a small scene without a Game and times its sound. Track wires the services, makes the
// cars and runs frame 0 in its constructor; after that one benchmark calls a single blender's
// OnFrame by itself, while the other runs Track's whole frame. Both read the allocation counter
// only once Track stands, so setting up stays out of the figure.
BW_COUNT_ALLOCATIONS

namespace bw {

// Revs and throttle as the benchmark sets them.
class BenchEngine final : public Component {
 public:
  static void Describe(ClassBuilder<BenchEngine>&) {}
  float Revs() const { return revs; }
  float AccelInput() const { return accel; }
  float revs = 0;
  float accel = 0;
};
BW_REGISTER_COMPONENT(BenchEngine);

class BenchCarAudio final : public EngineSoundBlender<BenchEngine> {};
BW_REGISTER_COMPONENT(BenchCarAudio);

namespace {

// The scene is given pointers to time, random and the device, so it is declared after them and
// destroyed before them. engines and blenders point at components that live in the scene.
struct Track {
  Time time;
  Random random{1};
  std::unique_ptr<SoundDevice> device;
  std::unique_ptr<Scene> scene;
  std::vector<BenchEngine*> engines;
  std::vector<BenchCarAudio*> blenders;

  Track(int cars, bool loopback, Vec3 camera = {}) {
    std::string error;
    device = loopback ? SoundDevice::OpenLoopback(BEASTWAY_SOURCE_CONTENT_DIR, error)
                      : SoundDevice::Silent(BEASTWAY_SOURCE_CONTENT_DIR);
    Services services;
    services.time = &time;
    services.random = &random;
    services.sound = device.get();
    scene = std::make_unique<Scene>("Bench", 0, services);
    scene->CreateObject("Camera").Add<SoundListener>().transform().SetPosition(camera);
    for (int i = 0; i < cars; ++i) {
      SceneObject& car = scene->CreateObject("Car");
      car.transform().SetPosition({float(i) * 4, 0, 10});
      engines.push_back(&car.Add<BenchEngine>());
      BenchCarAudio& a = car.Add<BenchCarAudio>();
      a.lowAccelClip = "engine_sport_low_accel";
      a.lowDecelClip = "engine_sport_low_decel";
      a.highAccelClip = "engine_sport_high_accel";
      a.highDecelClip = "engine_sport_high_decel";
      blenders.push_back(&a);
    }
    // Takes the new components through StartPending, because BM_EngineBlenderFrame later calls
    // OnFrame directly and starts nothing itself.
    Frame(0);
  }
  void Frame(int n) {
    ++time.frame;
    for (size_t i = 0; i < engines.size(); ++i) {
      // The factors 7 and 13 set the cars apart: at n = 5, car 2 gets revs 19 % 100 / 100 = 0.19
      // and throttle 31 % 3 / 2 = 0.5.
      engines[i]->revs = float((n + i * 7) % 100) / 100;
      engines[i]->accel = float((n + i * 13) % 3) / 2;
    }
    scene->StartPending();
    scene->FrameHooks();
    device->EndFrame(time.frameDelta);
  }
};

void AllocationsPerIteration(benchmark::State& state, long long before) {
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
}

// The blender's own frame: distance test, pitch and the four fades.
void BM_EngineBlenderFrame(benchmark::State& state) {
  // The car stands at z = 10, so the camera is 10 units away when near and 1990 when far.
  Track track(1, false, state.range(0) ? Vec3{0, 0, 0} : Vec3{0, 0, 2000});
  BenchCarAudio& audio = *track.blenders[0];
  BenchEngine& engine = *track.engines[0];
  int n = 0;
  long long before = bench::allocations;
  for (auto _ : state) {
    // Only the revs move, from 0.99 back to 0; the throttle keeps the 0 that Frame(0) gave car 0.
    engine.revs = float(++n % 100) / 100;
    audio.OnFrame();
  }
  AllocationsPerIteration(state, before);
}
BENCHMARK(BM_EngineBlenderFrame)->Arg(1)->Arg(0)->ArgNames({"near"});

// A whole frame of sound: eight blenders, the sources' update and 735 mixed samples.
void BM_SoundFrameEightCars(benchmark::State& state) {
  Track track(8, true);
  int n = 0;
  long long before = bench::allocations;
  for (auto _ : state) track.Frame(++n);
  AllocationsPerIteration(state, before);
}
BENCHMARK(BM_SoundFrameEightCars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
