// CPU time of each thread of this process, read from the kernel's scheduler counters. A frame's
// wall time on a machine with a core per busy thread is bound by its busiest thread, which on a
// shared, loaded machine says more than the wall clock does.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

namespace bw::bench {

// Nanoseconds run so far, by thread id.
inline std::map<int, int64_t> ThreadRunTimes() {
  std::map<int, int64_t> times;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return times;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/schedstat");
    int64_t ns = 0;
    if (in >> ns) times[std::stoi(e->d_name)] = ns;
  }
  closedir(dir);
  return times;
}

// Of the time between two readings: the calling thread's, and the busiest other thread's.
struct ThreadShares {
  double callerNs = 0, busiestOtherNs = 0;
};
inline ThreadShares SharesBetween(const std::map<int, int64_t>& before,
                                  const std::map<int, int64_t>& after) {
  ThreadShares s;
  const int self = static_cast<int>(gettid());
  for (const auto& [tid, ns] : after) {
    auto it = before.find(tid);
    double ran = double(ns - (it == before.end() ? 0 : it->second));
    if (tid == self)
      s.callerNs = ran;
    else if (ran > s.busiestOtherNs)
      s.busiestOtherNs = ran;
  }
  return s;
}

}  // namespace bw::bench
