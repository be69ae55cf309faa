/*
 * Loads and saves a tAssArray as key=value lines separated by CR LF. The bytes go through
 * ScrambleStream unless the array is in plain mode. Each line loaded becomes one item, in order.
 * Adding and setting values look keys up with IndexOf, which returns the first exact match.
 */
#include "store/ass_array.h"

#include <algorithm>
#include <optional>

#include "ports/file_system.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "store/plain_storage_marker.h"
#include "support/errors.h"
#include "support/shown_path.h"
#include "support/text_lines.h"

namespace {

constexpr std::string_view kPassword = "MaRzIp";
constexpr std::string_view kLineEnd = "\r\n";

// A line without "=" becomes an empty pair, so item i always stays line i.
tAssPair PairFromLine(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return {std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
}

}  // namespace

void tAssArray::Add(const std::string& key, const std::string& value) {
  // Because of this check, pairs added through Add never share a key; only loaded lines can.
  if (IndexOf(key) == -1) items_.push_back({key, value});
}

void tAssArray::AddPairLine(std::string_view line) {
  const size_t equals = line.find('=');
  // Unlike loading, a line without "=" is dropped here rather than kept as an empty pair.
  if (equals == std::string_view::npos) return;
  Add(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
}

void tAssArray::SetValue(const std::string& key, const std::string& value) {
  const int32_t index = IndexOf(key);
  // A key that is not present changes nothing.
  if (index >= 0) items_[static_cast<size_t>(index)].Value = value;
}

void tAssArray::SetValueAt(int32_t index, const std::string& value) {
  if (index >= 0 && index < Count()) items_[static_cast<size_t>(index)].Value = value;
}

int32_t tAssArray::IndexOf(std::string_view key) const {
  // A linear scan, so the first of several equal keys wins.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Key == key) return static_cast<int32_t>(i);
  return -1;
}

bool tAssArray::InPlainMode() const {
  return PlainStorage || kPlainStorageMarker.Matches(MarkerCode1, MarkerCode2);
}

void tAssArray::LoadFromBytes(std::string_view bytes) {
  std::string text;
  // The mode is checked on each call, so changing PlainStorage or the marker codes takes effect at
  // the next load.
  if (InPlainMode()) {
    text.assign(bytes.data(), bytes.size());
  } else {
    TMemoryStream file(bytes);
    TMemoryStream content;
    ScrambleStream(file, content, kPassword);
    if (!IsPlainText(content)) {
      items_.assign(1, tAssPair{"corrupt", "true"});
      return;
    }
    text.assign(content.View());
  }
  // A zero byte ends the text.
  text.resize(std::min(text.size(), text.find('\0')));
  const std::vector<std::string> lines = SplitTextLines(text);
  // The old items are dropped only once the bytes have decoded, apart from the corrupt case above.
  items_.clear();
  items_.reserve(lines.size());
  for (const std::string& line : lines) items_.push_back(PairFromLine(line));
}

std::string tAssArray::SaveToBytes() const {
  std::string text;
  for (const tAssPair& item : items_) {
    // Empty pairs are written as "=" lines. A line "abc" loads as an empty pair and saves as "=",
    // which loads back as the same empty pair, so item positions survive a round trip.
    text.append(item.Key).append("=").append(item.Value).append(kLineEnd);
  }
  if (InPlainMode()) return text;
  TMemoryStream content(text);
  TMemoryStream file;
  ScrambleStream(content, file, kPassword);
  return std::string(file.View());
}

void tAssArray::LoadFromFile(const std::string& path) {
  FileSystem& files = Files();
  // Checked first so that a missing file leaves the items unchanged instead of raising.
  if (!files.FileExists(path)) return;
  std::optional<std::string> bytes = files.ReadFile(path);
  if (!bytes) throw IoError("Cannot read the file \"" + ShownPath(path) + "\"");
  LoadFromBytes(*bytes);
}

void tAssArray::SaveToFile(const std::string& path) const {
  if (!Files().WriteFile(path, SaveToBytes()))
    throw IoError("Cannot write the file \"" + ShownPath(path) + "\"");
}
