#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/inotify_file_watcher.h"
#include "platform/posix/polling_file_watcher.h"
#include "ports/file_watcher.h"

// The machine's file watcher: inotify for every folder it can take, looking
// at the folder every kLookInterval for the others (no inotify in the
// kernel, or the user's instances or watches used up, as editors and
// indexers can do).
class PosixFileWatcher : public FileWatcher {
 public:
  static constexpr std::chrono::milliseconds kLookInterval{250};

  PosixFileWatcher();

  // The note names the slower way and why, when a folder is looked at.
  bool Watch(const std::string& folder, std::string& note) override;
  std::vector<FileChange> TakeChanges() override;
  // On the inotify descriptor, up to the next look at the other folders.
  void WaitForChanges(uint32_t timeoutMs) override;

 private:
  std::unique_ptr<InotifyFileWatcher> inotify_;
  std::string inotifyError_;  // why there is none
  PollingFileWatcher polling_{kLookInterval};
};
