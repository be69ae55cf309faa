#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ports/file_watcher.h"

// A file watcher that reports what the test says: the changes queued in
// `queued` are what the next TakeChanges returns (one poll's worth). It
// watches every folder it is given (`folders`) and records each wait
// instead of sleeping (`waits`, the timeouts).
//
//   auto owned = std::make_unique<FakeFileWatcher>();
//   FakeFileWatcher& watcher = *owned;  // the user owns it
//   watcher.queued = {{folder, "AllLua.lua", FileChange::Kind::MovedIn}};
class FakeFileWatcher : public FileWatcher {
 public:
  bool Watch(const std::string& folder, std::string& note) override {
    note.clear();
    folders.push_back(folder);
    return true;
  }
  std::vector<FileChange> TakeChanges() override { return std::exchange(queued, {}); }
  void WaitForChanges(uint32_t timeoutMs) override { waits.push_back(timeoutMs); }

  std::vector<std::string> folders;
  std::vector<FileChange> queued;
  std::vector<uint32_t> waits;
};
