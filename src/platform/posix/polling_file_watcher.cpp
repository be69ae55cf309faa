/*
 * Emulates folder watching by scanning each watched folder and comparing every regular file's
 * stamp with the previous scan. TakeChanges runs a scan at most once per interval. A new or
 * changed file is first marked settling and is reported as Written only when the next scan finds
 * its stamp unchanged. Watch records the folder's current files as settled, so files that already
 * exist are not reported.
 */
#include "platform/posix/polling_file_watcher.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

bool PollingFileWatcher::ReadFolder(const std::string& path, std::map<std::string, Stamp>& stamps) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  while (const dirent* entry = ::readdir(folder)) {
    struct stat st {};
    const std::string name = entry->d_name;
    // stat follows symlinks, and anything not a regular file is skipped. So is an entry that
    // disappears between readdir and stat.
    if (::stat((path + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The modification time is stored in whole nanoseconds, so changes finer than a second still
    // alter the stamp.
    stamps[name] = {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    static_cast<int64_t>(st.st_size), static_cast<uint64_t>(st.st_ino)};
  }
  ::closedir(folder);
  return true;
}

bool PollingFileWatcher::Watch(const std::string& folder, std::string& note) {
  note.clear();
  std::map<std::string, Stamp> stamps;
  if (!ReadFolder(folder, stamps)) {
    // errno here is the one opendir left, since ReadFolder returns false only when opendir fails.
    note = folder + ": " + std::strerror(errno);
    return false;
  }
  Folder watched{folder, {}};
  // Existing files start as settled, so Watch itself never leads to a report for them.
  for (const auto& [name, stamp] : stamps) watched.files[name] = {stamp, false};
  folders_.push_back(std::move(watched));
  note = "by looking every " + std::to_string(interval_.count()) + " ms";
  return true;
}

void PollingFileWatcher::Look(Folder& folder, std::vector<FileChange>& changes) {
  std::map<std::string, Stamp> stamps;
  // A folder that went away is looked at again later, as it may come back.
  if (!ReadFolder(folder.path, stamps)) return;
  std::map<std::string, File> files;
  for (const auto& [name, stamp] : stamps) {
    const auto known = folder.files.find(name);
    // For example, a file changed before scan 1 is marked settling then; scan 2 sees the same
    // stamp and reports it; scan 3 reports nothing.
    if (known == folder.files.end() || !(known->second.stamp == stamp)) {
      files[name] = {stamp, true};
      continue;
    }
    if (known->second.settling) changes.push_back({folder.path, name, FileChange::Kind::Written});
    files[name] = {stamp, false};
  }
  // Files absent from this scan drop out, so deletions are never reported.
  folder.files = std::move(files);
}

std::vector<FileChange> PollingFileWatcher::TakeChanges() {
  std::vector<FileChange> changes;
  const auto now = std::chrono::steady_clock::now();
  // Calls within the interval return nothing and leave lastLook_ as it is.
  if (now - lastLook_ < interval_) return changes;
  lastLook_ = now;
  for (Folder& folder : folders_) Look(folder, changes);
  return changes;
}

uint32_t PollingFileWatcher::MsUntilNextLook() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      lastLook_ + interval_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
}

void PollingFileWatcher::WaitForChanges(uint32_t timeoutMs) {
  // With nothing watched, no scan can yield changes, so the full timeout is slept.
  const uint32_t wait = Watching() ? std::min(timeoutMs, MsUntilNextLook()) : timeoutMs;
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}
