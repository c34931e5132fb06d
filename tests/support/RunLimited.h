// Runs the game binary as a child process with a time limit and (outside the sanitizer builds) a
// memory limit, so a test can tell a clean refusal from a crash, an abort, a hang or running out
// of memory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TestGame.h"

extern char** environ;

namespace bw::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

struct RunResult {
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  bool timedOut = false;
  std::string output;  // standard output and error
  bool Clean(std::initializer_list<int> allowed) const {
    if (timedOut || signal) return false;
    for (int a : allowed)
      if (exitCode == a) return true;
    return false;
  }
  std::string Describe() const {
    if (timedOut) return "still running at the time limit";
    if (signal) return "ended by signal " + std::to_string(signal);
    return "exit " + std::to_string(exitCode);
  }
};

// Runs BEASTWAY_BINARY with `args` and the extra `env` ("NAME=value"), its output into
// `outputFile`.
inline RunResult RunLimited(const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& outputFile,
                            double seconds, size_t memoryBytes) {
  std::vector<std::string> argStore = {BEASTWAY_BINARY};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.push_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  RunResult result;
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    if (!kSanitized && memoryBytes) {
      rlimit limit{memoryBytes, memoryBytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!result.timedOut) {
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.output = ReadFile(outputFile);
  return result;
}

}  // namespace bw::test
