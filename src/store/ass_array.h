#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tAssPair {
  std::string Key;
  std::string Value;

  bool operator==(const tAssPair&) const = default;
};

// An ordered list of key/value pairs kept in a text file of key=value lines
// (the game parameters, the player profile). Keys need not be unique;
// lookups are exact and find the first.
//
// Storage mode is decided on every load and save: plain text when
// PlainStorage is set or the marker codes match kPlainStorageMarker,
// otherwise protected (the bytes go through ScrambleStream, and a load whose
// content is not plain text yields the single pair "corrupt" = "true").
class tAssArray {
 public:
  tAssArray() = default;
  virtual ~tAssArray() = default;

  // Appends the pair unless the key is already present (the old value stays).
  virtual void Add(const std::string& key, const std::string& value);
  // Splits the line at its first "=" and adds the pair; a line without "="
  // adds nothing.
  virtual void AddPairLine(std::string_view line);
  // Replaces the value of the first item with this key; adds nothing.
  virtual void SetValue(const std::string& key, const std::string& value);
  // Replaces the value at index; an index outside the items changes nothing.
  virtual void SetValueAt(int32_t index, const std::string& value);

  // Removes the items; the marker codes and PlainStorage stay.
  void Clear() { items_.clear(); }
  // The index of the first item whose key equals key byte for byte, or -1.
  int32_t IndexOf(std::string_view key) const;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // index must lie in 0 .. Count() - 1.
  const tAssPair& Item(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<tAssPair>& Items() const { return items_; }

  bool InPlainMode() const;

  // Replaces the items with those of a file's bytes, in the current mode.
  void LoadFromBytes(std::string_view bytes);
  // The bytes of the file for the current items, in the current mode.
  std::string SaveToBytes() const;

  // A missing file leaves the items as they are. A file that exists but
  // cannot be read, or a file that cannot be written, raises IoError; a
  // failed save leaves the previous file as it was.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  int32_t MarkerCode1 = 0;
  int32_t MarkerCode2 = 0;
  bool PlainStorage = false;

 private:
  std::vector<tAssPair> items_;
};
