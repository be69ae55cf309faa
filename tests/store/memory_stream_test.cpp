/*
 * Tests an in-memory byte stream whose reads and writes work at a movable position. Writes
 * overwrite bytes or extend the buffer and advance the position. Reads copy only what lies past
 * the position. Seek, SetPosition, LoadFromBytes, SetSize and Clear each move the position by
 * their own rule.
 */
#include "store/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryStreamTest, WritesGrowTheBufferAndReadsFollowThePosition) {
  TMemoryStream stream;
  stream.Write("hello");
  EXPECT_EQ(stream.Size(), 5u);
  EXPECT_EQ(stream.Position(), 5u);

  // Writing two bytes at position 1 overwrites them in place, and the size stays 5 because the
  // write ends before the end.
  stream.SetPosition(1);
  stream.Write("EL");
  EXPECT_EQ(stream.View(), "hELlo");

  stream.SetPosition(0);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "hEL");
  // Only two bytes lie past position 3, so asking for 8 returns 2; the next read, at the end,
  // returns 0 and leaves the position at 5.
  EXPECT_EQ(stream.Read(buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  EXPECT_EQ(stream.Read(buffer, 8), 0u);
  EXPECT_EQ(stream.Position(), 5u);
}

TEST(MemoryStreamTest, WritePastTheEndFillsTheGapWithZeros) {
  TMemoryStream stream(std::string_view("ab"));
  // The position may pass the end (4 on a 2-byte buffer): a read there yields nothing, and the
  // write pads bytes 2 and 3 with zeros before "c".
  stream.SetPosition(4);
  char buffer[1];
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  stream.Write("c");
  EXPECT_EQ(stream.View(), std::string_view("ab\0\0c", 5));
}

TEST(MemoryStreamTest, SeekIsRelativeToItsOriginAndStopsAtZero) {
  TMemoryStream stream(std::string_view("0123456789"));
  EXPECT_EQ(stream.Seek(3, TMemoryStream::SeekOrigin::kBegin), 3u);
  EXPECT_EQ(stream.Seek(2, TMemoryStream::SeekOrigin::kCurrent), 5u);
  EXPECT_EQ(stream.Remaining(), "56789");
  // On 10 bytes, -1 from the end lands at 9; -20 from 9 would be -11 and stops at 0; +5 from the
  // end gives 15, past the size, so Remaining is empty.
  EXPECT_EQ(stream.Seek(-1, TMemoryStream::SeekOrigin::kEnd), 9u);
  EXPECT_EQ(stream.Seek(-20, TMemoryStream::SeekOrigin::kCurrent), 0u);
  EXPECT_EQ(stream.Seek(5, TMemoryStream::SeekOrigin::kEnd), 15u);
  EXPECT_EQ(stream.Remaining(), "");
}

TEST(MemoryStreamTest, ClearAndLoadResetThePosition) {
  TMemoryStream stream;
  stream.Write("abc");
  // Loading replaces the contents, embedded NUL included, and returns the position to 0.
  stream.LoadFromBytes(std::string_view("x\0y", 3));
  EXPECT_EQ(stream.Position(), 0u);
  EXPECT_EQ(stream.View(), std::string_view("x\0y", 3));

  stream.SetPosition(2);
  // Shrinking to one byte truncates the contents but leaves the position at 2, beyond the new end.
  stream.SetSize(1);
  EXPECT_EQ(stream.View(), "x");
  EXPECT_EQ(stream.Position(), 2u);

  stream.Clear();
  EXPECT_EQ(stream.Size(), 0u);
  EXPECT_EQ(stream.Position(), 0u);
}

}  // namespace
