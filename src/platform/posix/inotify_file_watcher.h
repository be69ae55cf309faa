#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ports/file_watcher.h"

// Watches folders through one non-blocking inotify descriptor. The kernel
// queues the events; TakeChanges reads what is queued and returns, so the
// watcher needs no thread and never waits. Events map as:
//
//   IN_CLOSE_WRITE  Written     IN_MOVED_TO  MovedIn     IN_CREATE  Created
//   IN_Q_OVERFLOW   Lost, once for every watched folder
//
// Events about sub-folders are dropped. A watched folder that goes away
// (IN_IGNORED) is forgotten.
class InotifyFileWatcher : public FileWatcher {
 public:
  // Null, with the reason, when the kernel gives no inotify instance (none
  // built in, or the user's instances used up).
  static std::unique_ptr<InotifyFileWatcher> Create(std::string& error);
  ~InotifyFileWatcher() override;
  InotifyFileWatcher(const InotifyFileWatcher&) = delete;
  InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

  // Fails when the folder does not exist or the user's watches are used up.
  bool Watch(const std::string& folder, std::string& note) override;
  std::vector<FileChange> TakeChanges() override;
  // Waits on the descriptor, so the first event ends the wait.
  void WaitForChanges(uint32_t timeoutMs) override;

 private:
  explicit InotifyFileWatcher(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
  std::unordered_map<int, std::string> folders_;  // by watch descriptor
};
