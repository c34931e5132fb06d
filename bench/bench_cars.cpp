// The cost of a car as the field grows: Level6 headless on autopilot with 8, 32 and 64 cars, the
// shipped seven opponents and copies of them lined up on the ground behind the start. The figure
// to watch is cpu_us_per_car_s, the CPU microseconds a car costs per simulated second: flat when
// every ray meets only the cars near it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGame.h"
#include "ai/Autopilot.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace bw {
namespace {

constexpr int kShippedCars = 8;    // the player's and seven opponents
constexpr int kWarmFrames = 300;   // past the countdown: the whole field racing
constexpr int kRaceFrames = 1500;  // then a fresh start, the field still close together
constexpr float kRowGap = 12.0f;   // metres between rows of copies, behind the grid
constexpr float kColumnGap = 4.0f;

// Adds copies of the opponents until the level has `cars` cars: rows of two behind the grid,
// on the middle of the grid's lanes.
void FillField(Scene& scene, int cars) {
  Vec3 start{};
  for (int i = 1; i <= 7; ++i)
    start += scene.Find("Opponent" + std::to_string(i))->transform().position() * (1.0f / 7);
  const Transform& first = scene.Find("Opponent1")->transform();
  const Vec3 back = -1.0f * first.forward(), right = first.right();
  for (int i = 0; i < cars - kShippedCars; ++i) {
    SceneObject& original = *scene.Find("Opponent" + std::to_string(1 + i % 7));
    SceneObject& copy = scene.Clone(original);
    const float row = static_cast<float>(2 + i / 2), column = static_cast<float>(i % 2) - 0.5f;
    copy.transform().SetPosition(start + back * (row * kRowGap) + right * (column * kColumnGap) +
                                 Vec3{0, 0.5f, 0});
  }
}

class FieldRun {
 public:
  explicit FieldRun(int cars) : cars_(cars) { Start(); }
  void StartAgainIfDue(benchmark::State& state) {
    if (frames_ < kRaceFrames) return;
    state.PauseTiming();
    Start();
    state.ResumeTiming();
  }
  [[gnu::noinline]] void Frame() {  // a name of its own, for counting instructions per frame
    game_->RunFrame(input_);
    ++frames_;
  }
  PhysicsWorld& physics() { return *game_->scene()->System<PhysicsWorld>(); }

 private:
  void Start() {
    game_ = bench::StartGame(bench::ContentDir(), "Level6", /*drawn=*/false);
    FillField(*game_->scene(), cars_);
    input_ = [this](Game& g) { pilot_.Apply(g.scene(), g); };
    for (int f = 0; f < kWarmFrames; ++f) game_->RunFrame(input_);
    frames_ = 0;
  }
  int cars_;
  std::unique_ptr<Game> game_;
  Autopilot pilot_;
  std::function<void(Game&)> input_;
  int frames_ = 0;
};

void BM_Level6Field(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  FieldRun run(cars);
  double castSeconds = 0;
  for (auto _ : state) {
    run.StartAgainIfDue(state);
    PhysicsWorld& physics = run.physics();  // a new one after each start
    physics.MeasureSteps(true);
    run.Frame();
    castSeconds += physics.stepTimes().casts;
  }
  // The ray casts alone (wheels, sensors, the tunnelling check), wall clock per car and
  // simulated second: the part that grew with the field when every ray met every car.
  state.counters["casts_us_per_car_s"] =
      castSeconds * 1e6 / (static_cast<double>(state.iterations()) / 60.0 * cars);
  // One frame is a sixtieth of a simulated second: the CPU time over the cars' simulated
  // seconds (in millionths, so the inverted rate reads in microseconds).
  state.counters["cpu_us_per_car_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * cars / 60.0 / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["sim_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level6Field)
    ->Arg(8)
    ->Arg(32)
    ->Arg(64)
    ->ArgNames({"cars"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
