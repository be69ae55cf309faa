/*
 * Holds the file system and clock installed by SetFiles and SetClock. The accessors abort when
 * nothing is installed, so installation must come before any call to Files or SystemClock.
 */
#include <cstdlib>

#include "support/clock.h"
#include "support/file_system.h"

namespace {
FileSystem* gFiles = nullptr;
Clock* gClock = nullptr;
}  // namespace

FileSystem& Files() {
  if (gFiles == nullptr) std::abort();  // the entry installs one before anything runs
  return *gFiles;
}

void SetFiles(FileSystem* files) { gFiles = files; }

Clock& SystemClock() {
  if (gClock == nullptr) std::abort();
  return *gClock;
}

void SetClock(Clock* clock) { gClock = clock; }
