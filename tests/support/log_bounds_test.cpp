// How a log stays bounded: repetitions between other messages are counted
// instead of written, and a size limit ends the lines with one notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "doubles/quiet_system_queries.h"
#include "log_file_text.h"
#include "ports/ports.h"
#include "support/log_engine.h"
#include "support/log_size_limit.h"

namespace {

const std::string kCrLf = "\r\n";
// A message stays recent for this many milliseconds after its last arrival; while recent, its
// repeats are counted instead of written.
constexpr uint32_t kWindow = RecentLogMessages::kWindowMs;

class LogBoundsTest : public ::testing::Test {
 protected:
  // The last argument is the size limit; 0 here lets every line be written, as
  // WithoutALimitEveryLineIsWritten shows.
  LogBoundsTest() { engine_ = std::make_unique<TZunLogEngine>("/game/", clock_, queries_, 0); }

  TLogFile& Log() { return *engine_->CurrentLog; }
  // The header comes from the log's own template, so the body can be cut off whatever system
  // details it shows.
  std::string Header() { return Log().Expand(Log().HeaderTemplate) + kCrLf; }

  // Everything after the header.
  std::string Body() {
    const std::string file = files_.Get("/game/Log.txt");
    const std::string header = Header();
    // The std::min bounds the cut to the file's length, since substr throws on a start past the
    // end.
    EXPECT_EQ(file.compare(0, header.size(), header), 0);
    return file.substr(std::min(header.size(), file.size()));
  }
  std::vector<std::string> Lines() { return LogLines(Body()); }
  // The engine was built at tick 0, so At(1000) stamps lines (00:00:01:000).
  void At(uint32_t milliseconds) { clock_.tick = milliseconds; }

  MemoryFileSystem files_;
  // Declared after files_, so the ports are set up after it and released before it.
  ScopedPorts ports_{{.files = &files_}};
  ManualClock clock_;
  QuietSystemQueries queries_;
  std::unique_ptr<TZunLogEngine> engine_;
};

TEST_F(LogBoundsTest, AlternatingRepeatsAreCountedAndSummedUpAtTheClose) {
  At(1000);
  for (int i = 0; i < 3; ++i) {
    engine_->AddError("E");
    engine_->AddWarning("W");
  }
  At(2000);
  engine_->AddMessage("X");
  // E and W alternate, so neither repeat is one in a row; after their first lines both are only
  // counted until CloseLogs writes them as *2 lines, stamped at close time.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:000) .ERROR !!! E",
                                               "(00:00:01:000) .Warning! W", "(00:00:02:000)  X"}));
  engine_->CloseLogs();
  EXPECT_EQ(Body(), "(00:00:01:000) .ERROR !!! E" + kCrLf + "(00:00:01:000) .Warning! W" + kCrLf +
                        "(00:00:02:000)  X" + kCrLf + "(00:00:02:000) *2 ERROR !!! E" + kCrLf +
                        "(00:00:02:000) *2 Warning! W" + kCrLf + ExpectedLogFooter(3, 3, 0));
}

// Every frame, each of 31 broken pictures logs the same error and its own
// warning: one line each at the first frame, one summary each at the close.
TEST_F(LogBoundsTest, ALongCycleOfRepeatsCostsTwoLinesPerMessage) {
  constexpr int kPictures = 31;
  constexpr int kFrames = 170;
  for (int frame = 0; frame < kFrames; ++frame) {
    At(16 * static_cast<uint32_t>(frame));
    for (int i = 1; i <= kPictures; ++i) {
      engine_->AddError("cannot load a texture");
      engine_->AddWarning("Texture not load! t" + std::to_string(i));
    }
  }
  engine_->CloseLogs();
  const std::vector<std::string> lines = Lines();
  // One error and 31 warnings make 32 messages, each costing a first line and a summary.
  ASSERT_EQ(lines.size(), 2u * (kPictures + 1) + 5);  // and the footer's five lines
  EXPECT_EQ(lines[0], "(00:00:00:000) .ERROR !!! cannot load a texture");
  EXPECT_EQ(lines[1], "(00:00:00:000) .Warning! Texture not load! t1");
  EXPECT_EQ(lines[31], "(00:00:00:000) .Warning! Texture not load! t31");
  // Oldest last arrival first: in the last frame the error came before t31.
  EXPECT_EQ(lines[32], "(00:00:02:704) *169 Warning! Texture not load! t1");
  // Each warning comes once a frame, so 170 frames leave 169 repeats; the stamp 2704 ms is frame
  // 169 times 16 ms.
  EXPECT_EQ(lines[61], "(00:00:02:704) *169 Warning! Texture not load! t30");
  // The error comes 31 times a frame: 31 * 170 = 5270 arrivals, one written and 5269 counted.
  EXPECT_EQ(lines[62], "(00:00:02:704) *5269 ERROR !!! cannot load a texture");
  EXPECT_EQ(lines[63], "(00:00:02:704) *169 Warning! Texture not load! t31");
  EXPECT_EQ(lines[65], "[ Errors : 5270 ,  Warnings : 5270 ,  Hints : 0 ]");
}

TEST_F(LogBoundsTest, AQuietMessageIsSummedUpBeforeTheNextLineAndThenWrittenAfresh) {
  At(1000);
  for (int i = 0; i < 3; ++i) {
    engine_->AddError("E");
    engine_->AddHint("h");
  }
  At(1000 + kWindow);  // still recent
  engine_->AddError("E");
  // One millisecond past the window, h's two pending repeats are flushed as *2 h before X, and the
  // next h is written afresh.
  At(1000 + kWindow + 1);  // h is quiet now, E is not
  engine_->AddMessage("X");
  engine_->AddHint("h");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:000) .ERROR !!! E", "(00:00:01:000)  h",
                                               "(00:00:06:001) *2 h", "(00:00:06:001)  X",
                                               "(00:00:06:001)  h"}));
  engine_->CloseLogs();
  // E stayed recent, so its three counted repeats (two at 1000 ms, one at 6000 ms) wait for the
  // close.
  EXPECT_EQ(Lines()[5], "(00:00:06:001) *3 ERROR !!! E");
}

TEST_F(LogBoundsTest, ARepeatAfterAnotherMessageIsNoLongerOneInARow) {
  engine_->AddError("E");
  engine_->AddWarning("A");
  engine_->AddWarning("A");
  engine_->AddWarning("A");
  engine_->AddError("E");    // counted
  engine_->AddWarning("A");  // counted as well: E came in between
  engine_->AddMessage("X");
  engine_->CloseLogs();
  // The two A's in a row are flushed as *2 once E breaks the run. The later E and A are recent
  // repeats with one count each, written at the close as plain lines because a count of one shows
  // no number or dot.
  EXPECT_EQ(Body(), "(00:00:00:000) .ERROR !!! E" + kCrLf + "(00:00:00:000) .Warning! A" + kCrLf +
                        "(00:00:00:000) *2 Warning! A" + kCrLf + "(00:00:00:000)  X" + kCrLf +
                        "(00:00:00:000)  ERROR !!! E" + kCrLf + "(00:00:00:000)  Warning! A" +
                        kCrLf + ExpectedLogFooter(2, 4, 0));
}

TEST_F(LogBoundsTest, AFullMemorySumsUpItsLeastRecentMessage) {
  engine_->AddError("first");
  engine_->AddError("second");
  engine_->AddError("first");
  engine_->AddError("first");
  // "second" leaves without a count, "first" with two.
  for (size_t i = 0; i + 1 < RecentLogMessages::kCapacity; ++i)
    engine_->AddMessage("m" + std::to_string(i));
  // No summary yet: the one message that left the full memory had nothing counted.
  EXPECT_EQ(Lines().size(), RecentLogMessages::kCapacity + 1);
  // "last" pushes out "first", now the least recent, and its two counted repeats are written just
  // before it.
  engine_->AddMessage("last");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), RecentLogMessages::kCapacity + 3);
  EXPECT_EQ(lines[lines.size() - 2], "(00:00:00:000) *2 ERROR !!! first");
  EXPECT_EQ(lines.back(), "(00:00:00:000)  last");
}

// The limit counts the header and the lines; a line that would pass it
// becomes the notice, and the log writes nothing but its footer after it.
struct LimitCase {
  const char* name;
  int linesThatFit;
  int extraBytes;  // below the next line's size
};

class LogLimitTest : public LogBoundsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LogLimitTest, StopsWithOneNoticeAndKeepsTheFooter) {
  const LimitCase& c = GetParam();
  const std::string line = "(00:00:00:000)  message 1";
  // Each message line is 25 bytes plus CR LF, 27. extraBytes of 26 stays short of another line, so
  // line linesThatFit + 1 is the one that would cross.
  const uint64_t limit = Header().size() + (line.size() + 2) * c.linesThatFit + c.extraBytes;
  Log().SizeLimit = limit;
  for (int i = 1; i <= 9; ++i) engine_->AddMessage("message " + std::to_string(i));
  for (int i = 0; i < 3; ++i) {
    engine_->AddError("late error");
    engine_->AddHint("late hint");
  }
  std::string expected;
  for (int i = 1; i <= c.linesThatFit; ++i)
    expected += "(00:00:00:000)  message " + std::to_string(i) + kCrLf;
  // After the notice the late errors and hints are only counted, which the footer's totals of 3
  // and 3 show.
  expected += "(00:00:00:000)  " + LogLimitNotice(limit) + kCrLf;
  EXPECT_EQ(Body(), expected);
  EXPECT_TRUE(Log().LimitReached);

  engine_->CloseLogs();
  EXPECT_EQ(Body(), expected + ExpectedLogFooter(3, 0, 3));
}

// NoLine stops at the first message, OneLine leaves no spare byte after one line, and ThreeLines
// leaves 26 of the 27 bytes needed.
INSTANTIATE_TEST_SUITE_P(Cases, LogLimitTest,
                         ::testing::Values(LimitCase{"NoLine", 0, 26}, LimitCase{"OneLine", 1, 0},
                                           LimitCase{"ThreeLines", 3, 26}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogBoundsTest, PendingSummariesBeyondTheLimitAreDropped) {
  const std::string line = "(00:00:00:000) .ERROR !!! E";
  // Room for two 29-byte error lines: E (29) and W (28) fit, so the close's summaries are the
  // first to cross, and the notice takes their place.
  Log().SizeLimit = Header().size() + 2 * (line.size() + 2);
  engine_->AddError("E");
  engine_->AddWarning("W");
  engine_->AddError("E");
  engine_->AddWarning("W");
  engine_->CloseLogs();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u + 5u);
  EXPECT_EQ(lines[2], "(00:00:00:000)  " + LogLimitNotice(Log().SizeLimit));
  EXPECT_EQ(lines[4], "[ Errors : 2 ,  Warnings : 2 ,  Hints : 0 ]");
}

TEST_F(LogBoundsTest, WithoutALimitEveryLineIsWritten) {
  for (int i = 0; i < 2000; ++i) engine_->AddMessage("a line of some length " + std::to_string(i));
  EXPECT_EQ(Lines().size(), 2000u);
  EXPECT_FALSE(Log().LimitReached);
}

TEST_F(LogBoundsTest, EveryLogGetsTheEnginesLimit) {
  // The engine's limit is set on its default log and on every log added later; without the
  // argument it is kDefaultLogSizeLimit.
  TZunLogEngine limited("/game/", clock_, queries_, 12345);
  EXPECT_EQ(limited.CurrentLog->SizeLimit, 12345u);
  EXPECT_EQ(limited.AddLogFile("/data/Game.log")->SizeLimit, 12345u);
  TZunLogEngine byDefault("/game/", clock_, queries_);
  EXPECT_EQ(byDefault.CurrentLog->SizeLimit, kDefaultLogSizeLimit);
}

TEST_F(LogBoundsTest, CountersStopAtTheirLargestValue) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  engine_->AddError("E");
  Log().ErrorsCount = kLargest;
  Log().LastMessage.Count = kLargest;
  // This second E is a repeat in a row; both counters stay at the int32 maximum instead of
  // wrapping.
  engine_->AddError("E");
  EXPECT_EQ(Log().ErrorsCount, kLargest);
  EXPECT_EQ(Log().LastMessage.Count, kLargest);
}

TEST(LogSizeLimitSetting, ReadsBytesKibibytesAndMebibytes) {
  // A bare number is bytes, K and M in either case multiply by 1024 and 1048576, and the whole
  // uint64 range is accepted; a null setting keeps the default with no warning.
  const std::pair<const char*, uint64_t> cases[] = {
      {"0", 0},         {"1", 1},         {"1048576", 1048576},
      {"512K", 524288}, {"512k", 524288}, {"4M", 4194304},
      {"4m", 4194304},  {"0M", 0},        {"18446744073709551615", UINT64_MAX},
  };
  for (const auto& [text, bytes] : cases) {
    const LogSizeLimitSetting setting = ReadLogSizeLimit(text);
    EXPECT_EQ(setting.bytes, bytes) << text;
    EXPECT_EQ(setting.warning, "") << text;
  }
  EXPECT_EQ(ReadLogSizeLimit(nullptr).bytes, kDefaultLogSizeLimit);
  EXPECT_EQ(ReadLogSizeLimit(nullptr).warning, "");
}

TEST(LogSizeLimitSetting, AnythingElseKeepsTheDefaultWithAWarning) {
  // Rejected: empty text, signs, blanks, fractions, other suffixes, hex, and values past uint64
  // either directly (2^64) or after scaling (2^44 M is 2^64 bytes). The warning quotes the text
  // and keeps the default.
  for (const char* text : {"", "K", "abc", "12X", "-5", "+5", " 5", "5 ", "1.5M", "4MB", "0x10",
                           "18446744073709551616", "17592186044416M"}) {
    const LogSizeLimitSetting setting = ReadLogSizeLimit(text);
    EXPECT_EQ(setting.bytes, kDefaultLogSizeLimit) << text;
    EXPECT_EQ(setting.warning, std::string("QV_LOG_LIMIT=\"") + text +
                                   "\" is not a size (bytes, or a number with K or M); the log "
                                   "keeps its limit of 4194304 bytes")
        << text;
  }
}

}  // namespace
