/*
 * Turns the kernel's inotify events for watched folders into FileChange records without blocking.
 * Watch registers a folder and remembers it by watch descriptor. TakeChanges drains every queued
 * event through repeated non-blocking reads and maps each one through that table. WaitForChanges
 * polls the descriptor so a caller can sleep until an event arrives.
 */
#include "platform/posix/inotify_file_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// IN_ONLYDIR makes inotify_add_watch fail for a path that is not a directory.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR;

}  // namespace

std::unique_ptr<InotifyFileWatcher> InotifyFileWatcher::Create(std::string& error) {
  // Non-blocking, so a read on an empty queue returns EAGAIN instead of waiting; TakeChanges
  // depends on this to end.
  const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) {
    error = std::string("inotify: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<InotifyFileWatcher>(new InotifyFileWatcher(descriptor));
}

InotifyFileWatcher::~InotifyFileWatcher() { ::close(descriptor_); }

bool InotifyFileWatcher::Watch(const std::string& folder, std::string& note) {
  note.clear();
  const int watch = ::inotify_add_watch(descriptor_, folder.c_str(), kEvents);
  if (watch < 0) {
    note = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  // Watching a folder twice gives its first descriptor again.
  folders_.emplace(watch, folder);
  return true;
}

std::vector<FileChange> InotifyFileWatcher::TakeChanges() {
  std::vector<FileChange> changes;
  // A read returns whole events only, as many as fit.
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  for (;;) {
    const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) break;  // EAGAIN: the queue is empty
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event;
      // Copied out, because events are packed at offsets that need not be aligned for
      // inotify_event.
      std::memcpy(&event, buffer + offset, sizeof event);
      const char* name = buffer + offset + sizeof event;
      offset += static_cast<ssize_t>(sizeof event + event.len);

      // An overflow event carries no usable watch descriptor, so it is handled before the lookup
      // and reported as Lost for every folder.
      if (event.mask & IN_Q_OVERFLOW) {
        for (const auto& [watch, folder] : folders_)
          changes.push_back({folder, {}, FileChange::Kind::Lost});
        continue;
      }
      const auto folder = folders_.find(event.wd);
      if (folder == folders_.end()) continue;
      if (event.mask & IN_IGNORED) {
        folders_.erase(folder);
        continue;
      }
      // An event with no name concerns the watched folder itself, not a file in it.
      if ((event.mask & IN_ISDIR) || event.len == 0) continue;
      // When several flags are set, the first match wins: Written, then MovedIn, then Created.
      const FileChange::Kind kind = (event.mask & IN_CLOSE_WRITE) ? FileChange::Kind::Written
                                    : (event.mask & IN_MOVED_TO)  ? FileChange::Kind::MovedIn
                                                                  : FileChange::Kind::Created;
      // The name is padded with NULs up to len.
      changes.push_back({folder->second, std::string(name, ::strnlen(name, event.len)), kind});
    }
  }
  return changes;
}

void InotifyFileWatcher::WaitForChanges(uint32_t timeoutMs) {
  // The poll result is ignored; the caller always follows with TakeChanges, which copes with an
  // empty queue.
  pollfd ready{descriptor_, POLLIN, 0};
  // An interruption ends the wait early, which the caller allows for.
  ::poll(&ready, 1, static_cast<int>(timeoutMs));
}
