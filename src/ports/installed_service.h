#pragma once

#include <cstdlib>

// A process-wide service the entry (or a test) installs before anything
// uses it: the file system, the clock, the system queries, the sound system.
// Using one that was never installed is a wiring fault of the program, not a
// runtime condition, so it aborts at once.
template <class Service>
class InstalledService {
 public:
  static Service& Get() {
    if (instance_ == nullptr) std::abort();
    return *instance_;
  }
  static void Set(Service* instance) { instance_ = instance; }

 private:
  static inline Service* instance_ = nullptr;
};
