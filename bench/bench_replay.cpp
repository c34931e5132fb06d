// Reading and stepping through a replay of a long windowed race: 200,000 frames whose time steps
// all differ (the run-length list then has a run a frame). Parsing it, and the time step of every
// frame in turn as the player asks for them, must stay in linear or log time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/app/ReplayFile.h"

namespace bw {
namespace {

Replay LongWindowedRace(int64_t frames) {
  Replay r;
  r.scene = "Level1";
  for (int64_t f = 0; f < frames; ++f) r.AddFrame(1.0 / 60.0 + 1e-6 * static_cast<double>(f % 2));
  r.frames = r.FrameCount();
  return r;
}

void BM_ReplayParseLongRace(benchmark::State& state) {
  const std::string text = WriteReplayText(LongWindowedRace(state.range(0)));
  for (auto _ : state) {
    Replay r;
    std::string error;
    if (!ParseReplayText(text, r, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(r.frames);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayParseLongRace)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ReplayEveryFramesTimeStep(benchmark::State& state) {
  const Replay r = LongWindowedRace(state.range(0));
  for (auto _ : state) {
    double total = 0;
    for (int64_t f = 0; f < r.frames; ++f) total += r.DeltaAt(f) + r.SecondsBefore(f) * 1e-9;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReplayEveryFramesTimeStep)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
