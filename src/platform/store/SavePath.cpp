/*
 * Tests a path with plain file system calls, first the path itself and then its folder, and
 * returns the first objection found.
 */
#include "platform/store/SavePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/FilePaths.h"

namespace bw {

std::string WhyNotASavePath(const std::string& path) {
  if (path.empty()) return "no file was named";
  const std::string folder = FolderOf(path);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // ENOENT covers both a file still to be made and a missing folder, so the folder check below
    // decides between them.
    if (errno != ENOENT) return "cannot reach '" + path + "': " + std::strerror(errno);
    return WhyNotAFolderToWriteIn(folder);
  }
  if (S_ISDIR(st.st_mode)) return "'" + path + "' is a folder, not a file";
  if (!S_ISREG(st.st_mode)) {
    return "'" + path + "' is not a regular file (a device, pipe or socket cannot hold a save)";
  }
  if (access(path.c_str(), R_OK | W_OK) != 0) {
    return "the file '" + path + "' cannot be written (" + std::strerror(errno) + ")";
  }
  return WhyNotAFolderToWriteIn(folder);
}

}  // namespace bw
