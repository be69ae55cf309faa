#include "app/input_script.h"

#include <gtest/gtest.h>

using Kind = InputEvent::Kind;

TEST(InputScript, ReadsEveryEventKind) {
  InputScript script = ParseInputScript(
      "# a comment\n"
      "1 move 10 20\n"
      "2 down 3 4   # trailing comment\r\n"
      "2 up 3 4\n"
      "3 rdown 1 2\n3 rup 1 2\n"
      "4 key 37\n4 keyup 16\n5 char 97\n6 syskey 13\n"
      "7 clipboard ab #c d\n"
      "\n"
      "8 activate 0\n9 minimize\n10 restore\n11 close\n");
  ASSERT_EQ(script.error, "");
  const std::vector<std::pair<Kind, uint32_t>> expected = {
      {Kind::Move, 1},     {Kind::Down, 2},      {Kind::Up, 2},       {Kind::RightDown, 3},
      {Kind::RightUp, 3},  {Kind::Key, 4},       {Kind::KeyUp, 4},    {Kind::Char, 5},
      {Kind::SysKey, 6},   {Kind::Clipboard, 7}, {Kind::Activate, 8}, {Kind::Minimize, 9},
      {Kind::Restore, 10}, {Kind::Close, 11},
  };
  ASSERT_EQ(script.events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.events[i].kind, expected[i].first) << i;
    EXPECT_EQ(script.events[i].frame, expected[i].second) << i;
  }
  EXPECT_EQ(script.events[0].x, 10);
  EXPECT_EQ(script.events[0].y, 20);
  EXPECT_EQ(script.events[5].x, 37);
  EXPECT_EQ(script.events[9].text, "ab #c d");
}

TEST(InputScript, NamesTheLineOfAnError) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"x move 1 2", "line 1: frame 'x'"},
      {"1 move 1", "line 1: event 'move' needs 2"},
      {"\n1 jump", "line 2: unknown event 'jump'"},
      {"1 key 1 2", "line 1: too many arguments"},
      {"1 activate 2", "line 1: activate takes 0 or 1"},
      {"1", "line 1: an event name"},
  };
  for (const auto& [text, message] : bad) {
    InputScript script = ParseInputScript(text);
    EXPECT_EQ(script.error.rfind(message, 0), 0u) << text << " -> " << script.error;
    EXPECT_TRUE(script.events.empty());
  }
}

// Only the clipboard event keeps a "#" in its line; a comment that merely
// mentions the word is still a comment.
TEST(InputScript, ACommentNamingTheClipboardIsStillAComment) {
  InputScript script = ParseInputScript(
      "1 move 3 4 # then the clipboard\n"
      "2 clipboard # kept\n"
      "3 close #clipboard\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].kind, Kind::Move);
  EXPECT_EQ(script.events[0].y, 4);
  EXPECT_EQ(script.events[1].kind, Kind::Clipboard);
  EXPECT_EQ(script.events[1].text, "# kept");
  EXPECT_EQ(script.events[2].kind, Kind::Close);
}
