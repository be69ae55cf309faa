/*
 * Merges each poll's changes per file into pending_ and releases them all together once a poll
 * brings nothing new, unless a created file is still unwritten and the quiet period has not
 * passed.
 */
#include "app/change_settling.h"

#include <algorithm>

std::vector<FileChange> ChangeSettler::Poll(const std::vector<FileChange>& changes,
                                            uint32_t nowMs) {
  for (const FileChange& change : changes) {
    auto same = std::find_if(pending_.begin(), pending_.end(), [&](const Waiting& p) {
      return p.change.folder == change.folder && p.change.name == change.name;
    });
    // New files are appended, so the settled order is the order of first change.
    if (same == pending_.end()) same = pending_.insert(pending_.end(), {change, false});
    // A loss says more than any single change and stays.
    if (same->change.kind != FileChange::Kind::Lost) same->change.kind = change.kind;
    // Created opens a wait that a later Written or MovedIn closes, even within the same poll.
    if (change.kind == FileChange::Kind::Created) same->awaitingClose = true;
    if (change.kind == FileChange::Kind::Written || change.kind == FileChange::Kind::MovedIn)
      same->awaitingClose = false;
  }
  if (!changes.empty()) {
    lastChangeMs_ = nowMs;
    return {};
  }
  const bool writing = std::any_of(pending_.begin(), pending_.end(),
                                   [](const Waiting& p) { return p.awaitingClose; });
  // Unsigned subtraction stays correct when the tick wraps.
  if (writing && nowMs - lastChangeMs_ < kCreatedQuietMs) return {};

  std::vector<FileChange> settled;
  settled.reserve(pending_.size());
  for (Waiting& p : pending_) settled.push_back(std::move(p.change));
  pending_.clear();
  return settled;
}
