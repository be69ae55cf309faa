/*
 * Keeps the loader in one pointer; reading it before SetDynamicLibraries installs one exits
 * fatally.
 */
#include "ports/dynamic_library.h"

#include "support/fatal.h"

namespace {
DynamicLibraryLoader* gLoader = nullptr;
}  // namespace

DynamicLibraryLoader& DynamicLibraries() {
  if (gLoader == nullptr) FatalExit("No dynamic library loader is installed.");
  return *gLoader;
}

void SetDynamicLibraries(DynamicLibraryLoader* loader) { gLoader = loader; }
