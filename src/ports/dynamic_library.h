#pragma once

#include <string>

// Loading shared libraries by file name at run time. The core only names
// files and entries; the platform decides how a library is opened.
class DynamicLibraryLoader {
 public:
  virtual ~DynamicLibraryLoader() = default;

  // True when a file of that name exists; relative names resolve against
  // the current directory.
  virtual bool FileExists(const std::string& path) = 0;
  // The library's handle, or null when the platform loader refuses the file.
  virtual void* Open(const std::string& path) = 0;
  // The address of an exported entry, or null when the library has none.
  virtual void* Symbol(void* handle, const char* name) = 0;
  virtual void Close(void* handle) = 0;
  // Why the last Open failed, as the platform words it (may be empty).
  virtual std::string LastError() = 0;
};

// The installed loader (ports.h).
DynamicLibraryLoader& DynamicLibraries();
