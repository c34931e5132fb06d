// Runs the game binary as a child process: started and left running, or waited for with a time
// limit and (outside the sanitizer builds) a memory limit, so a test can tell a clean refusal from
// a crash, an abort, a hang or running out of memory.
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

#include "platform/core/Sanitized.h"
#include "support/TestGame.h"

extern char** environ;

namespace bw::test {

inline constexpr bool kSanitized = BW_ADDRESS_SANITIZED;

struct RunResult {
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  bool timedOut = false;
  double peakMegabytes = 0;  // the largest resident size it reached
  std::string output;        // standard output and error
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

// Starts BEASTWAY_BINARY with `args` and the extra `env` ("NAME=value", in place of the same name
// in this process's environment), its output into `outputFile` ("": discarded) and nothing on its
// input. Outside the sanitizer builds a `memoryBytes` above 0 limits its address space.
inline pid_t SpawnBinary(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {},
                         const std::string& outputFile = "", size_t memoryBytes = 0) {
  std::vector<std::string> argStore = {BEASTWAY_BINARY};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto named = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : env)
      if (e.compare(0, name.size(), name) == 0) return true;
    return false;
  };
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e)
    if (!named(*e)) envStore.push_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string out = outputFile.empty() ? "/dev/null" : outputFile;

  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  return pid;
}

// Runs BEASTWAY_BINARY as SpawnBinary starts it and waits at most `seconds` for it to end.
inline RunResult RunLimited(const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& outputFile,
                            double seconds, size_t memoryBytes) {
  RunResult result;
  const pid_t pid = SpawnBinary(args, env, outputFile, memoryBytes);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  rusage usage{};
  for (;;) {
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!result.timedOut) {
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.peakMegabytes = usage.ru_maxrss / 1024.0;
  if (!outputFile.empty()) result.output = ReadFile(outputFile);
  return result;
}

}  // namespace bw::test
