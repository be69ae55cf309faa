#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The messages of one log that got a line of their own lately, so that one
// coming back between other messages is counted instead of written again.
// A message stays remembered while it keeps arriving; it leaves once it has
// not arrived for kWindowMs, or as the least recent one when kCapacity
// messages are remembered. Memory stays below kCapacity cut messages.
class RecentLogMessages {
 public:
  static constexpr uint32_t kWindowMs = 5000;
  static constexpr size_t kCapacity = 256;

  struct Entry {
    std::string Text;
    uint8_t MessageType = 0;
    uint32_t LastTick = 0;  // when it last arrived
    int32_t Folded = 0;     // arrivals counted instead of written since its line
  };

  // Counts an arrival of a remembered message that is not stale; false when
  // the message has to be written.
  bool Fold(const std::string& text, uint8_t type, uint32_t now);
  // An arrival counted elsewhere (a repetition in a row) keeps the message fresh.
  void Touch(const std::string& text, uint8_t type, uint32_t now);
  // The message has just got its line.
  void Remember(const std::string& text, uint8_t type, uint32_t now);
  // Forgets the stale messages and, when full, the least recent one, so that
  // one more fits. Gives those with counted arrivals, oldest first: each
  // still owes its summary line.
  std::vector<Entry> TakeStale(uint32_t now);
  // Forgets every message; gives those with counted arrivals, oldest first.
  std::vector<Entry> TakeAll();
  size_t Size() const { return entries_.size(); }

 private:
  struct Key {
    std::string_view text;  // views the entry's own text
    uint8_t type;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  using Entries = std::list<Entry>;  // most recent arrival first

  Entries::iterator Find(const std::string& text, uint8_t type);
  bool Stale(const Entry& entry, uint32_t now) const { return now - entry.LastTick > kWindowMs; }
  void MoveToFront(Entries::iterator entry, uint32_t now);
  void ForgetOldest(std::vector<Entry>& owing);

  Entries entries_;
  std::unordered_map<Key, Entries::iterator, KeyHash> index_;
};
