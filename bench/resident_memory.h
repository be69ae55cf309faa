#pragma once

#include <fstream>
#include <string>

// Resident memory figures of this process (VmRSS now, VmHWM its peak), in
// kilobytes; -1 where the system does not report them.
inline long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// Lets the peak resident memory start again from what is resident now.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
