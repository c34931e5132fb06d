// A race scene's frame while its clock runs (the clock's three labels, the coin bank's labels and
// save, the time-limit watcher or the timed count), and the frame in which a race ends.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "platform/app/Game.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

const char* const kScenes[] = {"LapRace", "CheckPointRace", "TimedRace"};

void BM_RunningRaceFrame(benchmark::State& state) {
  auto game = bench::StartGame(bench::ContentDir("race"), kScenes[state.range(0)]);
  for (int f = 0; f < 250; ++f) game->RunFrame();  // past the countdown: the clock runs
  long long allocs = 0;
  int frames = 0;
  for (auto _ : state) {
    const long long before = bench::allocations;
    game->RunFrame();
    allocs += bench::allocations - before;
    // Start again well inside the race's open time, so every measured frame is one of running.
    if (++frames == 120) {  // the timed race ends in frame 394
      state.PauseTiming();
      game = bench::StartGame(bench::ContentDir("race"), kScenes[state.range(0)]);
      for (int f = 0; f < 250; ++f) game->RunFrame();
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_RunningRaceFrame)->DenseRange(0, 2)->ArgNames({"format"});

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
