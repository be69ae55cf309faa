/*
 * Tests for ParseInputScript, which turns a text script into frame-numbered input events, clock
 * settings and an optional recorded desktop. They also cover InputLine, ClockLine and DesktopLine,
 * whose output must parse back to the same values. On any error the result holds a message
 * starting with the line number and has no events or clock settings.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include "input_events.h"

using Kind = InputEvent::Kind;

TEST(InputScript, ReadsEveryEventKind) {
  // The script mixes whole-line and trailing comments, a CRLF ending and a blank line. The
  // clipboard line keeps its "#" and everything after it as text.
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
  // Events come out in file order, each with the frame number that starts its line.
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
  // A key event keeps its key code in x.
  EXPECT_EQ(script.events[5].x, 37);
  EXPECT_EQ(script.events[9].text, "ab #c d");
  // A script with no tick, time, seed or desktop lines has an empty clock and no desktop.
  EXPECT_TRUE(script.clock.empty());
  EXPECT_FALSE(script.desktop.has_value());
}

// Tick, time and seed lines become clock settings in file order, and time is read as a millisecond
// count. The desktop line is kept apart from the clock. A tick of 4294967295, the largest 32-bit
// value, is accepted.
TEST(InputScript, ReadsTheClockLinesOfARecording) {
  InputScript script = ParseInputScript(
      "# quorvantix recording\n"
      "0 tick 10000\n"
      "0 time 2024-02-29 23:59:59.999  # a leap day\n"
      "0 desktop 1920 1080\n"
      "0 seed 10000\n"
      "1 tick 4294967295\n"
      "1 move 5 6\n");
  ASSERT_EQ(script.error, "");
  const std::vector<ClockSetting> expected = {
      {0, ClockSetting::Kind::Tick, 10000},
      {0, ClockSetting::Kind::Time, 1709251199999},
      {0, ClockSetting::Kind::Seed, 10000},
      {1, ClockSetting::Kind::Tick, 4294967295},
  };
  EXPECT_EQ(script.clock, expected);
  EXPECT_EQ(script.desktop, (RecordedDesktop{1920, 1080}));
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.events[0].kind, Kind::Move);
}

// What the recorder writes reads back as what it wrote, clipboard texts
// with line breaks, blanks at the ends and backslashes included.
TEST(InputScript, WrittenLinesReadBackAsThemselves) {
  const std::vector<InputEvent> events = {
      Event(1, Kind::Move, 65535),
      Event(2, Kind::Down, 3, 4),
      Event(2, Kind::Up, 3, 4),
      Event(3, Kind::RightDown, 1, 2),
      Event(3, Kind::RightUp, 1, 2),
      Event(4, Kind::Key, 37),
      Event(4, Kind::KeyUp, 16),
      Event(5, Kind::Char, 0x20AC),
      Event(6, Kind::SysKey, 13),
      Event(7, Kind::Activate, 1),
      Event(8, Kind::Minimize),
      Event(9, Kind::Restore),
      Event(10, Kind::Close),
      Event(11, Kind::Clipboard, 0, 0, "plain # text \\ with a backslash"),
      Event(11, Kind::Clipboard, 0, 0, ""),
      Event(12, Kind::Clipboard, 0, 0, "two\r\nlines\tand a tab\x01"),
      Event(12, Kind::Clipboard, 0, 0, "  blanks at the ends "),
      Event(12, Kind::Clipboard, 0, 0, "back\\slash\n"),
      Event(13, Kind::Clipboard, 0, 0, "#"),
  };
  // A time of -1 and a seed of 4294967295 must also survive the round trip.
  const std::vector<ClockSetting> clock = {
      {0, ClockSetting::Kind::Tick, 10000},      {0, ClockSetting::Kind::Time, 946684800000},
      {0, ClockSetting::Kind::Seed, 4294967295}, {7, ClockSetting::Kind::Tick, 12345},
      {9, ClockSetting::Kind::Time, -1},
  };
  std::string text;
  for (const InputEvent& event : events) text += InputLine(event) + "\n";
  for (const ClockSetting& setting : clock) text += ClockLine(setting) + "\n";
  text += DesktopLine(0, {800, 600}) + "\n";

  const InputScript script = ParseInputScript(text);
  ASSERT_EQ(script.error, "") << text;
  EXPECT_EQ(script.events, events) << text;
  EXPECT_EQ(script.clock, clock) << text;
  EXPECT_EQ(script.desktop, (RecordedDesktop{800, 600}));
  // Text with control characters is written as "clipboard-escaped" with backslash escapes, while
  // text without them stays a plain clipboard line.
  EXPECT_NE(text.find("12 clipboard-escaped two\\r\\nlines\\tand a tab\\x01\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("11 clipboard plain # text"), std::string::npos) << text;
}

// Each error text begins with "line N:", and the checks compare only that start. 4294967296 is one
// past the 32-bit limit. A day that the month does not have and an hour of 24 are rejected. An
// escape must be complete, such as a full two-digit hex code.
TEST(InputScript, NamesTheLineOfAnError) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"x move 1 2", "line 1: frame 'x'"},
      {"1 move 1", "line 1: event 'move' needs 2"},
      {"\n1 jump", "line 2: unknown event 'jump'"},
      {"1 key 1 2", "line 1: too many arguments"},
      {"1 activate 2", "line 1: activate takes 0 or 1"},
      {"1", "line 1: an event name"},
      {"1 tick -5", "line 1: tick needs a whole number"},
      {"1 tick 4294967296", "line 1: tick needs a whole number"},
      {"1 seed", "line 1: seed needs a whole number"},
      {"1 tick 5 6", "line 1: too many arguments for 'tick'"},
      {"1 time 2024-02-30 00:00:00.000", "line 1: time needs YYYY-MM-DD HH:MM:SS.mmm"},
      {"1 time 2024-01-01", "line 1: time needs"},
      {"1 time 2024-01-01 24:00:00.000", "line 1: time needs"},
      {"1 time 2024-01-01 -1:00:00.000", "line 1: time needs"},
      {"1 desktop 800", "line 1: desktop needs a width and a height"},
      {"1 clipboard-escaped a\\qb", "line 1: a backslash must start"},
      {"1 clipboard-escaped a\\x4", "line 1: a backslash must start"},
      {"1 clipboard-escaped a\\", "line 1: a backslash must start"},
  };
  for (const auto& [text, message] : bad) {
    InputScript script = ParseInputScript(text);
    EXPECT_EQ(script.error.rfind(message, 0), 0u) << text << " -> " << script.error;
    EXPECT_TRUE(script.events.empty());
    EXPECT_TRUE(script.clock.empty());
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
  // The text keeps its leading "#", so the "#" is not read as the start of a comment here.
  EXPECT_EQ(script.events[1].text, "# kept");
  EXPECT_EQ(script.events[2].kind, Kind::Close);
}
