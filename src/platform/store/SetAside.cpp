/*
 * Picks a timestamped name that is free together with its companion names, renames the main file
 * to it, then renames each companion that exists with the same suffix. The renames refuse to
 * replace anything, so a name taken between the check and the rename only moves the search on to
 * the next counter.
 */
#include "platform/store/SetAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace bw {
namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// lstat makes a dangling symbolic link count as taken, and so does any error but ENOENT: a name
// passes as free only when it is known to be absent.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without replacing: fails with EEXIST when `to` is taken, whatever the race.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two mean that the flag or the call is unsupported, so the link below is tried; any other
  // error, EEXIST included, goes to the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without the flag: a hard link cannot replace either.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) return errno;
  return 0;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool NameIsFree(const std::string& base) {
  if (Exists(base)) return false;
  for (const char* suffix : kCompanions) {
    if (Exists(base + suffix)) return false;
  }
  return true;
}

}  // namespace

std::string SetAside(const std::string& path, std::string& error) {
  const std::string stem = path + ".damaged-" + Stamp();
  for (int counter = 1; counter < 10000; ++counter) {
    std::string target = counter == 1 ? stem : stem + "-" + std::to_string(counter);
    if (!NameIsFree(target)) continue;
    int err = RenameNoReplace(path, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      error = "could not move '" + path + "' aside: " + std::strerror(err);
      return {};
    }
    // The main file has already moved here, so a failure from now on returns empty although the
    // new name exists.
    for (const char* suffix : kCompanions) {
      if (!Exists(path + suffix)) continue;
      err = RenameNoReplace(path + suffix, target + suffix);
      if (err != 0) {
        error = "moved '" + path + "' to '" + target + "' but could not move its '" + suffix +
                "' file: " + std::strerror(err);
        return {};
      }
    }
    return target;
  }
  error = "could not find a free name to move '" + path + "' aside";
  return {};
}

}  // namespace bw
