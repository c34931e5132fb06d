// One opponent's physics step on a built track, sensors included, and seven of them.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "platform/app/Game.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

void BM_OpponentsPhysicsStep(benchmark::State& state) {
  auto started = bench::StartGame(bench::ContentDir("ai"), "Oval");
  Game& game = *started;
  // Keep as many of the three opponents as asked for.
  const char* names[] = {"Viper", "Rhino", "Fox"};
  for (int i = static_cast<int>(state.range(0)); i < 3; ++i)
    game.scene()->Find(names[i])->SetActive(false);
  for (int f = 0; f < 120; ++f) game.RunFrame();  // rolling, and past the first allocations
  long long before = bench::allocations;
  for (auto _ : state) {
    ++game.time().frame;
    game.scene()->PhysicsStep();
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::allocations - before) / state.iterations());
}
BENCHMARK(BM_OpponentsPhysicsStep)
    ->Arg(1)
    ->Arg(3)
    ->ArgNames({"opponents"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
