// A virtual X server for the window tests. Xvfb picks a free display itself (-displayfd), so
// window tests running side by side never land on one display, and it dies with the test process.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace bw::test {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay() { Stop(); }

  // Starts a 1280x720 screen; false if Xvfb did not say its display within 10 s. `log` takes the
  // server's output ("" discards it).
  bool Start(const std::string& log = "") {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the tests, even if they crash
      ::close(fds[0]);
      const std::string out = log.empty() ? "/dev/null" : log;
      if (FILE* f = std::freopen(out.c_str(), "w", stdout)) ::dup2(::fileno(f), 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (pid_ <= 0 || number.empty()) {
      Stop();
      return false;
    }
    name_ = ":" + number;
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace bw::test
