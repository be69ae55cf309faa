#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Log lines from the sound threads. The log belongs to the main thread, so
// the others queue what they have to say and the main thread writes it at
// its next sound call. A queue nobody empties stops growing at kLimit lines;
// what comes after is counted and written as one line.
class DeferredLog {
 public:
  static constexpr size_t kLimit = 100;

  // Any thread.
  void Warning(std::string text);
  void Hint(std::string text);

  // Main thread: writes the queued lines in the order they came.
  void Write();

 private:
  enum class Kind { kWarning, kHint };
  void Add(Kind kind, std::string text);

  std::mutex mutex_;
  std::vector<std::pair<Kind, std::string>> lines_;
  uint64_t dropped_ = 0;
};
