// One copy of the game at a time on a save: while a copy uses the save it holds an exclusive lock
// on a file beside it (NAME.lock), released when the copy ends, however it ends (the file is
// removed at a normal end; one left by a killed copy locks nothing). A second copy
// started on the same save is refused rather than both playing and the last to write winning
// (a car bought in one copy would vanish when the other saved). In the browser, where the tabs of
// one site share the save, the page takes the same part (web/pre.js).
#pragma once

#include <memory>
#include <string>

namespace bw {

class SaveLock {
 public:
  // Takes the lock for the save at `savePath`; nullptr and `error` (naming the save and saying it
  // is in use) when another copy holds it, or when the lock file cannot be made.
  static std::unique_ptr<SaveLock> Take(const std::string& savePath, std::string& error);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // The lock file's path: NAME.lock beside the save.
  static std::string PathFor(const std::string& savePath);

 private:
  SaveLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

}  // namespace bw
