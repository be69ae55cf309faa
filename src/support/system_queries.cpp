#include "support/system_queries.h"

#include <cstdlib>

namespace {
SystemQueries* gQueries = nullptr;
}  // namespace

SystemQueries& SysQueries() {
  if (gQueries == nullptr) std::abort();  // the entry installs one before anything runs
  return *gQueries;
}

void SetSysQueries(SystemQueries* queries) { gQueries = queries; }
