#include "platform/posix/posix_dynamic_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

bool PosixDynamicLibraryLoader::FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void* PosixDynamicLibraryLoader::Open(const std::string& path) {
  // dlopen searches the library path for a name without a slash; a file
  // name relative to the current directory must be spelled as one.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    lastError_ = reason != nullptr ? reason : "";
  } else {
    lastError_.clear();
  }
  return handle;
}

void* PosixDynamicLibraryLoader::Symbol(void* handle, const char* name) {
  return handle != nullptr ? ::dlsym(handle, name) : nullptr;
}

void PosixDynamicLibraryLoader::Close(void* handle) {
  if (handle != nullptr) ::dlclose(handle);
}

std::string PosixDynamicLibraryLoader::LastError() { return lastError_; }

const char* DefaultLuaLibraryPath() { return QV_DEFAULT_LUA_LIBRARY; }
