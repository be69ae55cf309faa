#pragma once

#include <cstdint>
#include <vector>

#include "ports/file_watcher.h"

// Turns the changes a FileWatcher reports, poll after poll, into settled
// ones: each file once, when the burst that changed it is over. Editors
// save in several steps (a temporary file renamed over the old one; the old
// one moved aside and a new one created, written and closed; a file cut
// short and written again), and a game must not read a file half written.
//
// A burst is over at the first poll that brings no further change, unless a
// file of it was created and not yet closed by its writer: then it waits for
// that file's Written, or, for a writer that never reports, until the burst
// has been quiet for kCreatedQuietMs. Every file of the burst settles at
// once, so a save touching several files is read as one.
class ChangeSettler {
 public:
  static constexpr uint32_t kCreatedQuietMs = 1000;

  // The changes of one poll, taken at nowMs (a millisecond tick that may
  // wrap); returns the settled ones, one per file, in the order each file
  // first changed (empty while the burst goes on).
  std::vector<FileChange> Poll(const std::vector<FileChange>& changes, uint32_t nowMs);
  bool Pending() const { return !pending_.empty(); }

 private:
  struct Waiting {
    FileChange change;
    bool awaitingClose = false;
  };
  std::vector<Waiting> pending_;
  uint32_t lastChangeMs_ = 0;
};
