/*
 * Answers questions about paths through stat and access without creating or changing anything, and
 * reads whole files. WhyNotAnOutputPath tests an existing file itself, and for a missing one hands
 * over to the folder check.
 */
#include "platform/core/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bw {

std::string WhyNotAFolderToWriteIn(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "the folder '" + folder + "' does not exist";
    return "cannot reach the folder '" + folder + "': " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "'" + folder + "' is not a folder";
  // Adding a file to a folder needs both write and search permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "the folder '" + folder + "' is read-only (" + std::strerror(errno) + ")";
  }
  return {};
}

std::string FolderOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::string WhyNotAnOutputPath(const std::string& path) {
  if (path.empty()) return "no file was named";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return "cannot reach '" + path + "': " + std::strerror(errno);
    // For a missing "out/run.txt" the answer depends on "out".
    return WhyNotAFolderToWriteIn(FolderOf(path));
  }
  if (S_ISDIR(st.st_mode)) return "'" + path + "' is a folder, not a file";
  if (access(path.c_str(), W_OK) != 0) {
    return "'" + path + "' cannot be written (" + std::strerror(errno) + ")";
  }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const bool hasA = fs::exists(a, ea), hasB = fs::exists(b, eb);
  if (hasA != hasB) return false;
  // Compares the files themselves, so two spellings or links to one file match.
  if (hasA) return fs::is_regular_file(a, ea) && fs::equivalent(a, b, eb) && !eb;
  // Neither path exists: the part that does is resolved and the rest normalised as text. If that
  // fails, the strings are compared as given.
  const fs::path whereA = fs::weakly_canonical(a, ea), whereB = fs::weakly_canonical(b, eb);
  return ea || eb ? a == b : whereA == whereB;
}

bool ReadFileText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  if (in) read << in.rdbuf();
  // An empty file passes: inserting nothing marks only the string stream as failed, not the input.
  if (!in || in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  text = read.str();
  return true;
}

}  // namespace bw
