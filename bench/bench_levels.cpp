// Headless speed of the shipped levels: simulated seconds per CPU second of a level with its
// opponents and the player's car on autopilot, measured past the start countdown. The budget is
// at least 200 for the busiest level (Level6, seven opponents).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "platform/app/Game.h"
#include "world/Autopilot.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

std::string ShippedContent() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

void BM_LevelOnAutopilot(benchmark::State& state) {
  const std::string content = ShippedContent();
  SceneList list;
  std::string error;
  if (!list.Load(content, error)) return state.SkipWithError(error.c_str());
  Game game(content, list, ProgressStore::InMemory());
  game.time().frameDelta = 1.0 / 60.0;
  if (!game.StartScene(static_cast<int>(state.range(0))))
    return state.SkipWithError("the level does not load");
  Autopilot pilot;
  auto input = [&pilot](Game& g) { pilot.Apply(g.scene(), g); };
  for (int f = 0; f < 600; ++f) game.RunFrame(input);  // past the countdown, up to speed
  long long before = bench::allocations;
  for (auto _ : state) game.RunFrame(input);
  state.counters["sim_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations - before) / state.iterations());
}
BENCHMARK(BM_LevelOnAutopilot)->Arg(1)->Arg(6)->ArgNames({"level"});

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
