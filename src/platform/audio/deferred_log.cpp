/*
 * Queues warnings and hints under a mutex from any thread; Write empties the queue and logs it.
 */
#include "platform/audio/deferred_log.h"

#include "support/log.h"

void DeferredLog::Warning(std::string text) { Add(Kind::kWarning, std::move(text)); }

void DeferredLog::Hint(std::string text) { Add(Kind::kHint, std::move(text)); }

void DeferredLog::Add(Kind kind, std::string text) {
  std::lock_guard lock(mutex_);
  if (lines_.size() < kLimit) {
    lines_.emplace_back(kind, std::move(text));
  } else {
    ++dropped_;
  }
}

void DeferredLog::Write() {
  std::vector<std::pair<Kind, std::string>> lines;
  uint64_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock and logging outside it keeps other threads waiting only for the
    // swap, and resets the queue and the drop count together.
    lines.swap(lines_);
    std::swap(dropped, dropped_);
  }
  for (const auto& [kind, text] : lines) {
    if (kind == Kind::kWarning) {
      AddWarning(text);
    } else {
      AddHint(text);
    }
  }
  if (dropped > 0) {
    AddWarning(std::to_string(dropped) + " more sound messages came while none were written");
  }
}
