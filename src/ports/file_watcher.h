#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One change to a file directly inside a watched folder.
struct FileChange {
  enum class Kind {
    Written,  // a writer closed the file after writing it
    MovedIn,  // a file was renamed to this name (how many editors save)
    Created,  // a new file: its writer may still be at work, a Written follows
    Lost,     // changes were dropped (too many at once): any file of the folder
              // may have changed; the name is empty
  };
  std::string folder;  // exactly as it was given to Watch
  std::string name;
  Kind kind = Kind::Written;
};

// Tells which files of some folders changed, without ever waiting: its user
// asks once per frame. Sub-folders are not watched, removals not reported.
// Nothing exists of it unless the host was asked to watch (--watch).
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;

  // Starts watching the files directly inside the folder (a native path).
  // False, with the reason in `note`, when it cannot; true with `note` empty,
  // or saying how it watches when that is worth knowing (a slower way).
  virtual bool Watch(const std::string& folder, std::string& note) = 0;
  // The changes since the last call, oldest first; never blocks.
  virtual std::vector<FileChange> TakeChanges() = 0;
  // Sleeps until a change may have come or timeoutMs have passed, for a
  // caller that has nothing else to do meanwhile (a game standing still at
  // a script error) and must not spin.
  virtual void WaitForChanges(uint32_t timeoutMs) = 0;
};
