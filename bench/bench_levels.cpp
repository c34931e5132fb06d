// Headless speed of the shipped levels: simulated seconds per CPU second of a level with its
// opponents and the player's car on autopilot, as `--headless` runs it (nothing drawn), measured
// in the race past the start countdown, with the heap allocations per frame (the rule is none).
// The second benchmark times the parts of Level6's physics step, in microseconds per step (wall
// clock; the physics steps 50 times a simulated second, five steps to six frames): ray casts
// (wheels, sensors, the tunnelling check), the wheels' solving, Bullet's contacts and its solver;
// "frame" is the rest of the frames' time, per step (the components, the race, sound).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "ai/Autopilot.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

constexpr int kWarmFrames = 300;   // the countdown, then up to speed
constexpr int kRaceFrames = 1800;  // then the level starts again: every level is still racing

// A level on autopilot, started again (untimed) every kRaceFrames.
class LevelRun {
 public:
  explicit LevelRun(int level) : scene_("Level" + std::to_string(level)) { Start(); }

  // Before each timed frame: a new start, untimed, when the last one has run its frames.
  void StartAgainIfDue(benchmark::State& state) {
    if (frames_ < kRaceFrames) return;
    state.PauseTiming();
    Start();
    state.ResumeTiming();
  }
  void Frame() {
    game_->RunFrame(input_);
    ++frames_;
  }
  PhysicsWorld& physics() { return *game_->scene()->System<PhysicsWorld>(); }

 private:
  void Start() {
    game_ = bench::StartGame(bench::ContentDir(), scene_, /*drawn=*/false);
    input_ = [this](Game& g) { pilot_.Apply(g.scene(), g); };
    for (int f = 0; f < kWarmFrames; ++f) game_->RunFrame(input_);
    frames_ = 0;
  }
  std::string scene_;
  std::unique_ptr<Game> game_;
  Autopilot pilot_;
  std::function<void(Game&)> input_;
  int frames_ = 0;
};

void BM_LevelOnAutopilot(benchmark::State& state) {
  LevelRun run(static_cast<int>(state.range(0)));
  long long allocations = 0;
  for (auto _ : state) {
    run.StartAgainIfDue(state);
    const long long before = bench::allocations;
    run.Frame();
    allocations += bench::allocations - before;
  }
  state.counters["sim_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_LevelOnAutopilot)->Arg(1)->Arg(6)->ArgNames({"level"});

void BM_Level6StepParts(benchmark::State& state) {
  LevelRun run(6);
  double frameSeconds = 0;
  PhysicsWorld::StepTimes sum;
  for (auto _ : state) {
    run.StartAgainIfDue(state);
    PhysicsWorld& physics = run.physics();  // a new one after each start
    physics.MeasureSteps(true);
    const auto start = std::chrono::steady_clock::now();
    run.Frame();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const PhysicsWorld::StepTimes& t = physics.stepTimes();
    sum.casts += t.casts;
    sum.wheels += t.wheels;
    sum.contacts += t.contacts;
    sum.solver += t.solver;
    sum.steps += t.steps;
  }
  const double perStep = 1e6 / static_cast<double>(std::max<int64_t>(1, sum.steps));
  state.counters["casts_us"] = sum.casts * perStep;
  state.counters["wheels_us"] = sum.wheels * perStep;
  state.counters["contacts_us"] = sum.contacts * perStep;
  state.counters["solver_us"] = sum.solver * perStep;
  state.counters["steps/frame"] =
      static_cast<double>(sum.steps) / static_cast<double>(state.iterations());
  state.counters["frame_us"] =
      (frameSeconds - sum.casts - sum.wheels - sum.contacts - sum.solver) * perStep;
}
BENCHMARK(BM_Level6StepParts);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
