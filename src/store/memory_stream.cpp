/*
 * Implements TMemoryStream's positioned reads and writes over a std::string. The position is kept
 * apart from the content and may point past its end. A write there grows the content first, and a
 * read there returns nothing.
 */
#include "store/memory_stream.h"

#include <algorithm>
#include <cstring>

size_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  switch (origin) {
    case SeekOrigin::kBegin:
      break;
    case SeekOrigin::kCurrent:
      base = static_cast<int64_t>(position_);
      break;
    case SeekOrigin::kEnd:
      base = static_cast<int64_t>(bytes_.size());
      break;
  }
  // A move before the start stops at 0. With 10 bytes, Seek(-15, kEnd) gives 0, while Seek(5,
  // kEnd) gives 15, past the end.
  const int64_t target = offset < 0 && -offset > base ? 0 : base + offset;
  position_ = static_cast<size_t>(target);
  return position_;
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // At or past the end nothing is copied, and the position stays.
  if (position_ >= bytes_.size()) return 0;
  const size_t n = std::min(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  // Growing fills any gap with zero bytes. Writing 2 bytes at position 12 of a 10-byte stream
  // gives 14 bytes, with bytes 10 and 11 zero.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count, '\0');
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
}

void TMemoryStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromBytes(std::string_view bytes) {
  bytes_.assign(bytes.data(), bytes.size());
  position_ = 0;
}

std::string_view TMemoryStream::Remaining() const {
  // A position past the end gives an empty view rather than an out-of-range substr.
  if (position_ >= bytes_.size()) return {};
  return std::string_view(bytes_).substr(position_);
}
