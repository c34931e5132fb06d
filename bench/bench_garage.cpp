// The shipped garage menu: a steady frame (garage, purchases, coin display mirroring their keys),
// a frame of paging, and loading the menu scene.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "garage/CarSelector.h"
#include "platform/app/Game.h"
#include "race/ScoreManager.h"

BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

std::unique_ptr<Game> MenuGame() {
  auto game = bench::StartGame(bench::ContentDir(), "Menu");
  ScoreManager::Coins = 10000;
  game->RunFrame();
  return game;
}

void BM_MenuFrame(benchmark::State& state) {
  auto game = MenuGame();
  const bool paging = state.range(0) != 0;
  int frame = 0;
  auto page = [&](Game& g) { g.ClickWidget(++frame % 16 < 8 ? "NextCar" : "PrevCar"); };
  long long before = bench::allocations;
  for (auto _ : state) {
    if (paging)
      game->RunFrame(page);
    else
      game->RunFrame();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations - before) / state.iterations());
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->ArgNames({"paging"});

void BM_MenuSceneLoad(benchmark::State& state) {
  auto game = MenuGame();
  for (auto _ : state) {
    game->StartScene(0);
    game->RunFrame();
  }
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
