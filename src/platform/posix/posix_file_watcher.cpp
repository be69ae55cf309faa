/*
 * Combines an inotify watcher with a polling fallback. The constructor tries to create the inotify
 * watcher, storing why it failed in inotifyError_; Watch gives each folder to inotify first and to
 * the poller only when inotify refuses it, appending inotify's reason to the note. TakeChanges
 * returns inotify's changes before the poller's, and WaitForChanges blocks on whichever watcher
 * leads, capped by the poller's next look.
 */
#include "platform/posix/posix_file_watcher.h"

#include <algorithm>

PosixFileWatcher::PosixFileWatcher() : inotify_(InotifyFileWatcher::Create(inotifyError_)) {}

bool PosixFileWatcher::Watch(const std::string& folder, std::string& note) {
  std::string reason = inotifyError_;
  if (inotify_ && inotify_->Watch(folder, reason)) {
    note.clear();
    return true;
  }
  if (!polling_.Watch(folder, note)) return false;
  note += " (" + reason + ")";
  return true;
}

std::vector<FileChange> PosixFileWatcher::TakeChanges() {
  std::vector<FileChange> changes = inotify_ ? inotify_->TakeChanges() : std::vector<FileChange>{};
  for (FileChange& change : polling_.TakeChanges()) changes.push_back(std::move(change));
  return changes;
}

void PosixFileWatcher::WaitForChanges(uint32_t timeoutMs) {
  const uint32_t wait =
      polling_.Watching() ? std::min(timeoutMs, polling_.MsUntilNextLook()) : timeoutMs;
  if (inotify_) {
    inotify_->WaitForChanges(wait);
  } else {
    polling_.WaitForChanges(wait);
  }
}
