// A car's move step with its wheels' physics left out and put in, and a physics step of eight
// driven cars, with the heap allocations of each step in steady driving.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "controls/CarUserControl.h"
#include "garage/CarSelector.h"
#include "platform/app/Game.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

constexpr const char* kCars[] = {"Bison",  "Moose", "Heron", "Gecko",
                                 "Badger", "Tapir", "Ibex",  "DarkStoat"};

// The flat test ground with the Heron enabled, or all eight cars when `all`, accelerating.
std::unique_ptr<Game> StartFlat(bool all) {
  CarSelector::CarSelectorNumber = all ? 99 : 2;  // 99: the activation leaves the cars alone
  auto game = bench::StartGame(bench::ContentDir("vehicle"), "Flat");
  if (all)
    for (const char* car : kCars) game->scene()->Find(car)->SetActive(true);
  game->RunFrame();
  game->RunFrame();
  for (const char* car : kCars)
    for (auto& c : game->scene()->Find(car)->components())
      if (auto* input = dynamic_cast<DriveInput*>(c.get())) input->forward();
  for (int f = 0; f < 1200; ++f) game->RunFrame();  // 20 s: near top speed, past any wheelspin
  return game;
}

void Report(benchmark::State& state, long long allocs) {
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_CarMoveWithoutWheelPhysics(benchmark::State& state) {
  auto game = StartFlat(false);
  auto* car = game->scene()->Find("Heron")->Find<HeronCarController>();
  long long allocs = 0;
  for (auto _ : state) {
    const long long before = bench::allocations;
    car->Move(0.1f, 1, 1, 0);
    allocs += bench::allocations - before;
  }
  Report(state, allocs);
}
BENCHMARK(BM_CarMoveWithoutWheelPhysics);

// One physics step of the scene: the input's Move, the wheels and Bullet, for one car or eight.
void BM_PhysicsStepOfDrivenCars(benchmark::State& state) {
  const bool all = state.range(0) == 8;
  auto game = StartFlat(all);
  long long allocs = 0;
  int steps = 0;
  for (auto _ : state) {
    const long long before = bench::allocations;
    game->scene()->PhysicsStep();
    allocs += bench::allocations - before;
    if (++steps == 1000) {  // 20 s more: start again before the ground runs out
      state.PauseTiming();
      game = StartFlat(all);
      steps = 0;
      state.ResumeTiming();
    }
  }
  Report(state, allocs);
}
BENCHMARK(BM_PhysicsStepOfDrivenCars)->Arg(1)->Arg(8)->ArgNames({"cars"});

// A whole frame of a level with the Heron driving: its input's speed label, CarSelect's store
// write, the pedals, the physics.
void BM_DrivingFrame(benchmark::State& state) {
  auto game = StartFlat(false);
  long long allocs = 0;
  int frames = 0;
  for (auto _ : state) {
    const long long before = bench::allocations;
    game->RunFrame();
    allocs += bench::allocations - before;
    if (++frames == 1200) {
      state.PauseTiming();
      game = StartFlat(false);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrivingFrame);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
