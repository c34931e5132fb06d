/*
 * Takes the first folder near the running binary that holds scenes/build.json; the environment
 * override and the final working-directory answer are returned without that test.
 */
#include "platform/core/ContentDir.h"

#include <cstdlib>
#include <filesystem>

namespace bw {

namespace fs = std::filesystem;

std::string FindContentDir(const char* argv0) {
  if (const char* env = std::getenv("BEASTWAY_CONTENT"); env && *env) return env;
  return ShippedContentDir(argv0);
}

std::string ShippedContentDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  // A successful fs::absolute clears ec, so the search below still runs.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (!ec) {
    for (fs::path beside :
         {exe.parent_path().parent_path() / "content", exe.parent_path() / "content"})
      if (fs::exists(beside / "scenes" / "build.json", ec)) return beside.string();
  }
  return (fs::current_path(ec) / "content").string();
}

}  // namespace bw
