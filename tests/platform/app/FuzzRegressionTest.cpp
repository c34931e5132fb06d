// Inputs that once broke a fuzz target (or that the fuzz run was written for) replay through the
// same entry points: each must end without a crash. New crashers go into tests/data/fuzz/TARGET/.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/TestGame.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

void ReplaySavedInputs(const std::string& target, void (*entry)(const uint8_t*, size_t)) {
  const fs::path dir = fs::path(BEASTWAY_TEST_DATA) / "fuzz" / target;
  int replayed = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().string());
    const std::string text = test::ReadFile(e.path().string());
    entry(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no saved inputs in " << dir;
}

TEST(FuzzRegression, SavedSceneAndTemplateInputsLoadWithoutACrash) {
  ReplaySavedInputs("scene", fuzz::LoadSceneText);
}

TEST(FuzzRegression, SavedInputScriptsParseWithoutACrash) {
  ReplaySavedInputs("input", fuzz::ParseInputScript);
}

TEST(FuzzRegression, SavedReplayFilesParseWithoutACrash) {
  ReplaySavedInputs("replay", fuzz::ParseReplay);
}

}  // namespace
}  // namespace bw
