// The progress store in the frame loop: five mirroring components rewrite the eleven keys every
// frame and the loop commits. With no value changed the frame must not allocate or touch the disk;
// with one value changed it costs one transaction on a real file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "platform/store/ProgressStore.h"

BW_COUNT_ALLOCATIONS

namespace {

// SQLite allocates through its own hooks; count those too.
int64_t g_sqliteAllocs = 0;
sqlite3_mem_methods g_sqliteDefault;
void* CountedSqliteMalloc(int size) {
  ++g_sqliteAllocs;
  return g_sqliteDefault.xMalloc(size);
}
void* CountedSqliteRealloc(void* p, int size) {
  ++g_sqliteAllocs;
  return g_sqliteDefault.xRealloc(p, size);
}
void CountSqliteAllocations() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_sqliteDefault);
  sqlite3_mem_methods counted = g_sqliteDefault;
  counted.xMalloc = CountedSqliteMalloc;
  counted.xRealloc = CountedSqliteRealloc;
  sqlite3_config(SQLITE_CONFIG_MALLOC, &counted);
}

class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : ".";
  }
  ~ScratchFile() { std::filesystem::remove_all(dir_); }
  std::string path() const { return dir_ + "/progress.sqlite3"; }

 private:
  std::string dir_;
};

struct Mirror {
  int32_t coins = 700, position = 3, dispatch = 4;
  int32_t unlocks[7] = {1, 1, 0, 0, 1, 0, 0};
};

constexpr const char* kUnlockKeys[] = {"MooseNumberSave",  "HeronNumberSave", "GeckoNumberSave",
                                       "BadgerNumberSave", "TapirNumberSave", "IbexNumberSave",
                                       "StoatNumberSave"};

// What one key's component does in a frame: check, read, write back.
inline void Touch(bw::ProgressStore& store, const char* key, int32_t value) {
  benchmark::DoNotOptimize(store.HasKey(key));
  benchmark::DoNotOptimize(store.GetInt(key, -1));
  store.SetInt(key, value);
}

// ScoreManager and FinalScore (coins), CarSelector, CarSelect, CarsUnlock (seven flags).
void Frame(bw::ProgressStore& store, const Mirror& m) {
  Touch(store, "SaveCoins", m.coins);
  Touch(store, "SaveCoins", m.coins);
  Touch(store, "TheCarSelectorNumberSave", m.position);
  Touch(store, "TheCarSelectNumber", m.dispatch);
  for (int i = 0; i < 7; ++i) Touch(store, kUnlockKeys[i], m.unlocks[i]);
  benchmark::DoNotOptimize(store.GetInt("levelAt", 1));
  store.SetInt("levelAt", 3);
  store.Commit();
}

void RunFrames(benchmark::State& state, bool onFile, bool changeCoins) {
  CountSqliteAllocations();
  ScratchFile scratch;
  std::string error;
  auto store =
      onFile ? bw::ProgressStore::Open(scratch.path(), error) : bw::ProgressStore::InMemory();
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  Mirror mirror;
  Frame(*store, mirror);
  const int64_t transactions = store->TransactionCount();
  const int64_t news = bw::bench::allocations.load(), sqliteAllocs = g_sqliteAllocs;
  for (auto _ : state) {
    if (changeCoins) ++mirror.coins;
    Frame(*store, mirror);
  }
  const auto perFrame = benchmark::Counter::kAvgIterations;
  state.counters["new_calls"] =
      benchmark::Counter(double(bw::bench::allocations.load() - news), perFrame);
  state.counters["sqlite_allocs"] =
      benchmark::Counter(double(g_sqliteAllocs - sqliteAllocs), perFrame);
  state.counters["transactions"] =
      benchmark::Counter(double(store->TransactionCount() - transactions), perFrame);
}

void BM_FrameUnchanged_File(benchmark::State& state) {
  RunFrames(state, true, false);
}
void BM_FrameUnchanged_InMemory(benchmark::State& state) {
  RunFrames(state, false, false);
}
void BM_FrameOneChange_File(benchmark::State& state) {
  RunFrames(state, true, true);
}
BENCHMARK(BM_FrameUnchanged_File);
BENCHMARK(BM_FrameUnchanged_InMemory);
BENCHMARK(BM_FrameOneChange_File);

}  // namespace

BENCHMARK_MAIN();
