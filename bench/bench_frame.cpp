// The frame loop's own cost: a frame of five components mirroring the eleven saved keys, and
// loading a scene of 500 objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "AllocationCounter.h"
#include "platform/app/Game.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Widgets.h"

// Writes a generated scene to the temporary folder and runs it in a Game with its store in memory.
// One benchmark loads it once, collects its Mirror components and times frames with or without
// changing values; the other times StartScene repeatedly in a single Game. The files are written
// before either timed loop.
BW_COUNT_ALLOCATIONS

namespace bw {
namespace {

const char* const kKeys[] = {"SaveCoins",       "TheCarSelectorNumberSave", "TheCarSelectNumber",
                             "levelAt",         "MooseNumberSave",          "HeronNumberSave",
                             "GeckoNumberSave", "BadgerNumberSave",         "TapirNumberSave",
                             "IbexNumberSave",  "StoatNumberSave"};

// Reads its keys at scene start and writes them back every frame, as the game's mirrors do.
class Mirror final : public Component {
 public:
  static void Describe(ClassBuilder<Mirror>&) {}
  void OnSceneStart() override {
    for (auto* k : kKeys)
      if (scene().services().store->HasKey(k))
        values_[&k - kKeys] = scene().services().store->GetInt(k);
  }
  void OnFrame() override {
    // bump is added to all eleven values, so one assignment changes everything this mirror writes.
    for (size_t i = 0; i < std::size(kKeys); ++i)
      scene().services().store->SetInt(kKeys[i], values_[i] + bump);
  }
  int bump = 0;

 private:
  int values_[std::size(kKeys)] = {};
};
BW_REGISTER_COMPONENT(Mirror);

// The folder name depends on the count alone, so both benchmarks write to the same one. Every
// hundredth object gets a Mirror child: of 500 these are 0, 100, 200, 300 and 400, hence five. The
// scene stream closes on return, before a caller loads the file.
std::string WriteContent(int objects) {
  namespace fs = std::filesystem;
  std::string dir = fs::temp_directory_path() / ("beastway-bench-" + std::to_string(objects));
  fs::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/build.json") << "[\"Bench\"]";
  std::ofstream scene(dir + "/scenes/Bench.json");
  scene << "{\"objects\": [";
  for (int i = 0; i < objects; ++i)
    scene << (i ? "," : "") << "{\"name\": \"O" << i << "\", \"position\": [" << i
          << ", 0, 0], \"components\": [{\"class\": \"Widget\"}, {\"class\": \"Label\", \"text\": "
             "\"x\"}]"
          << (i % 100 == 0
                  ? ", \"children\": [{\"name\": \"C\", \"components\": [{\"class\": \"Mirror\"}]}]"
                  : "")
          << "}";
  scene << "]}";
  return dir;
}

void BM_FrameWithFiveMirrors(benchmark::State& state) {
  std::string dir = WriteContent(500);
  SceneList list({"Bench"});
  Game game(dir, list, ProgressStore::InMemory());
  game.StartScene(0);
  // One frame runs before the counter is read, which keeps first-frame allocations out of the
  // result.
  game.RunFrame();
  std::vector<Mirror*> mirrors;
  for (Component* c : game.scene()->components())
    if (auto* m = dynamic_cast<Mirror*>(c)) mirrors.push_back(m);
  int frame = 0;
  long long before = bench::allocations;
  for (auto _ : state) {
    // With changed = 0 the test stops at once and bump stays 0; with 1 it becomes 1, 2, 3 and so
    // on, new in each iteration.
    if (state.range(0) && ++frame % 1 == 0) mirrors[0]->bump = frame;  // one changed value
    game.RunFrame();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations - before) / state.iterations());
}
BENCHMARK(BM_FrameWithFiveMirrors)->Arg(0)->Arg(1)->ArgNames({"changed"});

void BM_LoadScene500(benchmark::State& state) {
  std::string dir = WriteContent(500);
  SceneList list({"Bench"});
  Game game(dir, list, ProgressStore::InMemory());
  // Runs no frame, so the figure is for starting the scene alone.
  for (auto _ : state) game.StartScene(0);
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
