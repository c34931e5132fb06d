#include "platform/store/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/store/BrowserStorage.h"

namespace bw {

std::string SaveLock::PathFor(const std::string& savePath) {
  return savePath + ".lock";
}

std::unique_ptr<SaveLock> SaveLock::Take(const std::string& savePath, std::string& error) {
#ifdef __EMSCRIPTEN__
  // One process a tab: the page holds the site's lock for the tab (web/pre.js), and a tab that
  // did not get it plays without saving.
  (void)error;
  if (SaveHeldByAnotherTab())
    Warn("the save '" + savePath + "' is in use in another tab: this tab plays without saving");
  return std::unique_ptr<SaveLock>(new SaveLock(-1, {}));
#else
  const std::string path = PathFor(savePath);
  // The lock file goes when the copy holding it ends; one that a copy removed between our open and
  // our lock is no lock, so the file locked must still be the one at the path.
  for (;;) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = "cannot lock the save '" + savePath + "': cannot make '" + path + "' (" +
              std::strerror(errno) + ")";
      return nullptr;
    }
    int rc;
    do {
      rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const int why = errno;
      close(fd);
      error = why == EWOULDBLOCK
                  ? "the save '" + savePath +
                        "' is in use by another copy of the game (it holds '" + path +
                        "'); close that copy first, or give this one another --save"
                  : "cannot lock the save '" + savePath + "' (" + std::strerror(why) + ")";
      return nullptr;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return std::unique_ptr<SaveLock>(new SaveLock(fd, path));
    close(fd);
  }
#endif
}

SaveLock::~SaveLock() {
  if (fd_ < 0) return;
  // Removed while still held, so no other copy can lock this file after we let it go.
  unlink(path_.c_str());
  close(fd_);
}

}  // namespace bw
