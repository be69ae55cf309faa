/*
 * Keeps recently written messages in a list ordered by last arrival, newest at the front, with a
 * hash index from text and type to list positions. Fold counts an arrival at a fresh entry.
 * TakeStale and TakeAll remove entries from the back and hand over those with a count for summary
 * lines.
 */
#include "support/log_recent_messages.h"

#include <functional>
#include <limits>

size_t RecentLogMessages::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string_view>()(key.text) ^ key.type;
}

RecentLogMessages::Entries::iterator RecentLogMessages::Find(const std::string& text,
                                                             uint8_t type) {
  const auto found = index_.find(Key{text, type});
  return found == index_.end() ? entries_.end() : found->second;
}

void RecentLogMessages::MoveToFront(Entries::iterator entry, uint32_t now) {
  entry->LastTick = now;
  // splice moves the node without invalidating iterators, so the index entries stay valid.
  entries_.splice(entries_.begin(), entries_, entry);
}

bool RecentLogMessages::Fold(const std::string& text, uint8_t type, uint32_t now) {
  const auto entry = Find(text, type);
  if (entry == entries_.end() || Stale(*entry, now)) return false;
  if (entry->Folded < std::numeric_limits<int32_t>::max()) ++entry->Folded;
  MoveToFront(entry, now);
  return true;
}

void RecentLogMessages::Touch(const std::string& text, uint8_t type, uint32_t now) {
  const auto entry = Find(text, type);
  if (entry != entries_.end()) MoveToFront(entry, now);
}

void RecentLogMessages::Remember(const std::string& text, uint8_t type, uint32_t now) {
  const auto known = Find(text, type);
  if (known != entries_.end()) {
    // Removing a known entry first keeps one entry and one index key per text and type.
    index_.erase(Key{known->Text, known->MessageType});
    entries_.erase(known);
  }
  entries_.push_front(Entry{text, type, now, 0});
  index_.emplace(Key{entries_.front().Text, type}, entries_.begin());
}

void RecentLogMessages::ForgetOldest(std::vector<Entry>& owing) {
  Entry& oldest = entries_.back();
  index_.erase(Key{oldest.Text, oldest.MessageType});
  if (oldest.Folded > 0) owing.push_back(std::move(oldest));
  entries_.pop_back();
}

// Arrivals move a message to the front, so the stale ones are all at the back.
std::vector<RecentLogMessages::Entry> RecentLogMessages::TakeStale(uint32_t now) {
  std::vector<Entry> owing;
  // Also evicts while the list is at kCapacity, leaving room for the entry Remember adds next.
  // Evicted entries without a count vanish without a summary.
  while (!entries_.empty() && (Stale(entries_.back(), now) || entries_.size() >= kCapacity))
    ForgetOldest(owing);
  return owing;
}

std::vector<RecentLogMessages::Entry> RecentLogMessages::TakeAll() {
  std::vector<Entry> owing;
  while (!entries_.empty()) ForgetOldest(owing);
  return owing;
}
