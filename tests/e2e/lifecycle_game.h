#pragma once

// The lifecycle test game writes every callback it receives, one line each,
// to trace.txt in its data folder; its first "-e" argument picks a mode.

#include <string>
#include <vector>

#include "e2e_harness.h"

namespace e2e {

inline constexpr const char* kLifecycleProject = "E2ELifecycle";

inline std::vector<std::string> Trace(const GameRun& run) {
  return ReadLines(run.DataFolder(kLifecycleProject) / "trace.txt");
}

// The trace without the per-frame "update" lines.
inline std::vector<std::string> Events(const GameRun& run) {
  std::vector<std::string> events;
  for (const std::string& line : Trace(run))
    if (line.rfind("update ", 0) != 0 && line.rfind("wall ", 0) != 0) events.push_back(line);
  return events;
}

}  // namespace e2e
