#include "platform/store/SavePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bw {
namespace {

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// The save's companions are made in its folder, so the folder must take new files.
std::string WhyNotAFolderToWriteIn(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "the folder " + Quoted(folder) + " does not exist";
    return "cannot reach the folder " + Quoted(folder) + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return Quoted(folder) + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "the folder " + Quoted(folder) + " is read-only (" + std::strerror(errno) + ")";
  }
  return {};
}

}  // namespace

std::string WhyNotASavePath(const std::string& path) {
  if (path.empty()) return "no file was named";
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return "cannot reach " + Quoted(path) + ": " + std::strerror(errno);
    return WhyNotAFolderToWriteIn(folder);
  }
  if (S_ISDIR(st.st_mode)) return Quoted(path) + " is a folder, not a file";
  if (!S_ISREG(st.st_mode)) {
    return Quoted(path) + " is not a regular file (a device, pipe or socket cannot hold a save)";
  }
  if (access(path.c_str(), R_OK | W_OK) != 0) {
    return "the file " + Quoted(path) + " cannot be written (" + std::strerror(errno) + ")";
  }
  return WhyNotAFolderToWriteIn(folder);
}

}  // namespace bw
