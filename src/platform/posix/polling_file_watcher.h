#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ports/file_watcher.h"

// Watches folders by looking at them, for where inotify is not to be had.
// Looks happen inside TakeChanges, at most once per interval, so the watcher
// needs no thread, never waits, and costs a few directory reads per
// interval. A look reads each folder's files with their size, modification
// time and inode. A file that differs from the previous look (or is new) is
// reported only when the next look finds it unchanged, as Written: a file
// still being written is not reported half done.
class PollingFileWatcher : public FileWatcher {
 public:
  explicit PollingFileWatcher(std::chrono::milliseconds interval) : interval_(interval) {}

  // Fails when the folder cannot be read; its files as they are now are the
  // ones later looks compare with.
  bool Watch(const std::string& folder, std::string& note) override;
  std::vector<FileChange> TakeChanges() override;
  // Sleeps until the next look is due, or for timeoutMs when that is sooner
  // or nothing is watched.
  void WaitForChanges(uint32_t timeoutMs) override;

  bool Watching() const { return !folders_.empty(); }
  // Until the next look is due (0 when it is).
  uint32_t MsUntilNextLook() const;

 private:
  struct Stamp {
    int64_t modifiedNs = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct File {
    Stamp stamp;
    bool settling = false;  // changed at the last look; reported once it holds still
  };
  struct Folder {
    std::string path;
    std::map<std::string, File> files;
  };

  static bool ReadFolder(const std::string& path, std::map<std::string, Stamp>& stamps);
  static void Look(Folder& folder, std::vector<FileChange>& changes);

  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point lastLook_ = std::chrono::steady_clock::now();
  std::vector<Folder> folders_;
};
