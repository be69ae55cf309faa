#include "support/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/log.h"

namespace {
std::function<void(const std::string&)> gReporter;
bool gExitThrows = false;

[[noreturn]] void EndProcess(int exitCode, const std::string& report) {
  if (gExitThrows) throw ProcessExit{exitCode, report};
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exitCode);
}
}  // namespace

void SetFatalReporter(std::function<void(const std::string&)> reporter) {
  gReporter = std::move(reporter);
}

void SetExitThrowsForTesting(bool throws) { gExitThrows = throws; }

void FatalExit(const std::string& report, int exitCode) {
  std::fprintf(stderr, "%s\n", report.c_str());
  if (gReporter) {
    try {
      gReporter(report);
    } catch (...) {
      // the report is already on stderr; a failing dialog must not hide it
    }
  }
  try {
    CloseAllLogs();
  } catch (...) {
  }
  EndProcess(exitCode, report);
}

void OrderlyExit(int exitCode) {
  try {
    CloseAllLogs();
  } catch (...) {
  }
  EndProcess(exitCode, std::string());
}
