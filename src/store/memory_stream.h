#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A growable byte buffer read and written sequentially from a current
// position. Files are loaded into one whole and written out from one whole;
// the scrambler, the key/value store, the script loader and the XML reader
// work on it in between.
class TMemoryStream {
 public:
  enum class SeekOrigin { kBegin, kCurrent, kEnd };

  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : bytes_(bytes) {}

  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  // The position may lie past the end: reads there return nothing, and a
  // write there first fills the gap with zero bytes.
  void SetPosition(size_t position) { position_ = position; }
  // Moves the position relative to the origin, stopping at 0; returns the
  // new position.
  size_t Seek(int64_t offset, SeekOrigin origin);

  // Copies up to count bytes from the position on and advances past them;
  // returns the number copied.
  size_t Read(void* buffer, size_t count);
  // Writes at the position, overwriting and growing as needed, and advances.
  void Write(const void* buffer, size_t count);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

  // Cuts or extends (with zero bytes) the content; the position is kept.
  void SetSize(size_t size) { bytes_.resize(size, '\0'); }
  // Empties the stream and returns to position 0.
  void Clear();
  // Replaces the content with a copy of bytes and returns to position 0.
  void LoadFromBytes(std::string_view bytes);

  const char* Data() const { return bytes_.data(); }
  char* Data() { return bytes_.data(); }
  // The whole content, whatever the position; valid until the next change.
  std::string_view View() const { return bytes_; }
  // The content from the position to the end.
  std::string_view Remaining() const;

 private:
  std::string bytes_;
  size_t position_ = 0;
};
