#pragma once

#include <string>

#include "ports/dynamic_library.h"

// Shared libraries through dlopen. Each library is opened with RTLD_NOW so a
// broken library fails at once rather than at its first call, and with
// RTLD_LOCAL so its symbols never resolve anyone else's.
class PosixDynamicLibraryLoader : public DynamicLibraryLoader {
 public:
  bool FileExists(const std::string& path) override;
  void* Open(const std::string& path) override;
  void* Symbol(void* handle, const char* name) override;
  void Close(void* handle) override;
  std::string LastError() override;

 private:
  std::string lastError_;
};

// The absolute path of the system's Lua 5.1 library, found when configuring.
const char* DefaultLuaLibraryPath();
