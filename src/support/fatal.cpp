#include "support/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/log.h"

namespace {
std::function<void(const std::string&)> gReporter;

[[noreturn]] void EndProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exitCode);
}
}  // namespace

void SetFatalReporter(std::function<void(const std::string&)> reporter) {
  gReporter = std::move(reporter);
}

void FatalExit(const std::string& report, int exitCode) {
  try {
    AddError(report);
  } catch (...) {
    // the log may be what failed; stderr still gets the report
  }
  FatalExitLogged(report, exitCode);
}

void FatalExitLogged(const std::string& report, int exitCode) {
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
  EndProcess(exitCode);
}

void OrderlyExit(int exitCode) {
  try {
    CloseAllLogs();
  } catch (...) {
  }
  EndProcess(exitCode);
}
