/*
 * Tests ScrambleStream and IsPlainText on TMemoryStream. ScrambleStream moves the whole source
 * into the target: the target is rewound, the source is left empty at position 0, and for the
 * lengths and passwords tried the output bytes equal the input. The same holds when one stream is
 * both source and target. IsPlainText accepts bytes from 0x20 up, tab and CR, and LF only right
 * after a CR. Its answer does not depend on the stream's position, and it leaves that position
 * unchanged.
 */
#include "store/block_scrambler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(size_t count) {
  std::string bytes;
  // The low byte of i * 37 + 5 changes from one position to the next and covers many byte values.
  for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>((i * 37 + 5) & 0xFF));
  return bytes;
}

TEST(ScrambleStreamTest, OutputEqualsInputForEveryBlockLengthAndPassword) {
  // The lengths sit on both sides of 8 and 16, besides empty, single-byte and long content.
  for (size_t size : {0u, 1u, 3u, 7u, 8u, 9u, 11u, 16u, 17u, 1000u}) {
    for (const char* password : {"marzip", "MaRzIp", ""}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", password '" << password << "'");
      const std::string content = Bytes(size);
      TMemoryStream source(content);
      source.SetPosition(size / 2);  // the whole content moves, wherever the source stood
      // Old content longer than short inputs, with a middle position, checks that the target is
      // replaced, not overwritten in place.
      TMemoryStream target(std::string_view("old content"));
      target.SetPosition(4);

      ScrambleStream(source, target, password);

      EXPECT_EQ(target.View(), content);
      EXPECT_EQ(target.Position(), 0u);
      EXPECT_EQ(source.Size(), 0u);
      EXPECT_EQ(source.Position(), 0u);
    }
  }
}

TEST(ScrambleStreamTest, AppliedTwiceGivesTheContentBack) {
  TMemoryStream source(std::string_view("abc"));
  TMemoryStream scrambled;
  TMemoryStream restored;
  ScrambleStream(source, scrambled, "marzip");
  // A second pass still gives the same bytes and leaves the intermediate stream empty.
  EXPECT_EQ(scrambled.View(), "abc");
  ScrambleStream(scrambled, restored, "marzip");
  EXPECT_EQ(restored.View(), "abc");
  EXPECT_EQ(scrambled.Size(), 0u);
}

TEST(ScrambleStreamTest, OneStreamAsBothSourceAndTargetKeepsItsContent) {
  TMemoryStream stream(std::string_view("0123456789"));
  stream.SetPosition(6);
  // Passing one stream as both sides must not lose its content, even though the source is emptied.
  ScrambleStream(stream, stream, "MaRzIp");
  EXPECT_EQ(stream.View(), "0123456789");
  EXPECT_EQ(stream.Position(), 0u);
}

struct TextCase {
  std::string bytes;
  bool plain;
};

TEST(IsPlainTextTest, AcceptsCrLfTextAndHighBytesOnly) {
  // LF passes only right after a CR. So "\r\r\n" is accepted, while "\n\r" and a second LF after
  // CRLF are not.
  const std::vector<TextCase> cases = {
      {"", true},
      {"a\r\nb", true},
      {"a\nb", false},
      {"\nab", false},
      {std::string(1, '\0'), false},
      {"\xC0\xFF\x7F", true},
      {"\t\r", true},
      {"\r\r\n", true},
      {"\n\r", false},
      {"a\r\n\n", false},
      {"text\x1B", false},
      {"x=1\r\ny=2\r\n", true},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TMemoryStream stream(c.bytes);
    EXPECT_EQ(IsPlainText(stream), c.plain);
  }
}

TEST(IsPlainTextTest, EverySingleByteFollowsTheRule) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    TMemoryStream stream(std::string(1, static_cast<char>(value)));
    // LF alone fails, since no CR comes before it.
    const bool expected = value >= 0x20 || value == 0x09 || value == 0x0D;
    EXPECT_EQ(IsPlainText(stream), expected);
  }
}

TEST(IsPlainTextTest, AnswerDoesNotDependOnThePosition) {
  for (const std::string& bytes : {std::string("a\r\nb"), std::string("ab\ncd")}) {
    TMemoryStream stream(bytes);
    const bool atStart = IsPlainText(stream);
    // The positions include the end and past it; after each check the position must be where it
    // was set.
    for (size_t position : {size_t{2}, size_t{3}, bytes.size(), bytes.size() + 3}) {
      stream.SetPosition(position);
      EXPECT_EQ(IsPlainText(stream), atStart) << bytes << " at " << position;
      EXPECT_EQ(stream.Position(), position);
    }
  }
}

}  // namespace
