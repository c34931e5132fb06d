// Each test process gets a data folder of its own: the game's default save and replays live under
// XDG_DATA_HOME, so a test that runs the game without --save neither touches the player's real save
// nor finds it held by another test's copy of the game running beside it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateDataHome {
 public:
  PrivateDataHome() {
    char folder[] = "/tmp/beastway-test-data-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  }
  ~PrivateDataHome() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

const PrivateDataHome privateDataHomeOfThisTest;

}  // namespace
