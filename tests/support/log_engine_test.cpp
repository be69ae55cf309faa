/*
 * Drives the log engine against real files in a temporary folder, with a manual clock and fixed
 * system details, and compares the exact bytes written. It covers the template header, stamped and
 * tagged lines, folding of repeats, detail filtering, footer counters, directives in templates and
 * messages, log lookup and failing writes. TestFiles can make appends fail or run a hook during
 * one, to exercise the engine's guard against writing from inside a write.
 */
#include "support/log_engine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "doubles/manual_clock.h"
#include "log_file_text.h"
#include "platform/posix/posix_file_system.h"
#include "ports/file_system.h"
#include "ports/ports.h"
#include "support/errors.h"
#include "support/log.h"

namespace {

namespace fs = std::filesystem;

class FixedSystemQueries : public SystemQueries {
 public:
  bool failOnOS = false;

  std::optional<ProcessorIdentification> Processor() override {
    ProcessorIdentification cpu;
    cpu.highestStandardLeaf = 1;
    // Standard feature bits 23, 25 and 26 are the ones the header reports as MMX, SSE and SSE2.
    cpu.standardFeatures = 1u << 23 | 1u << 25 | 1u << 26;
    // An extended leaf of at least 0x80000004 lets the brand string be read.
    cpu.highestExtendedLeaf = 0x80000004;
    const char name[] = " Test CPU ";  // blanks are trimmed
    // Packs the name four bytes per register, lowest byte first, the layout in which the processor
    // returns its brand string.
    for (size_t i = 0; i < sizeof name - 1; ++i)
      cpu.brandRegisters[i / 4] |= static_cast<uint32_t>(static_cast<unsigned char>(name[i]))
                                   << (8 * (i % 4));
    return cpu;
  }
  // 2048 MiB of memory, and 100 MiB plus 12345 bytes of disk; the header shows whole megabytes, so
  // the extra bytes vanish.
  std::optional<uint64_t> TotalPhysicalMemory() override { return uint64_t{2048} << 20; }
  std::optional<uint64_t> FreeDiskBytes(const std::string&) override {
    return (uint64_t{100} << 20) + 12345;
  }
  std::string OSDescription() override {
    // Lets a test make one query fail partway through the engine's gathering of system details.
    if (failOnOS) throw std::runtime_error("no OS");
    return "Test OS 1.0";
  }
};

// Real files, with appends that can be made to fail or to log from inside.
class TestFiles : public PosixFileSystem {
 public:
  bool failAppends = false;
  std::function<void()> duringAppend;

  bool AppendFile(const std::string& path, std::string_view bytes) override {
    if (failAppends) return false;
    if (duringAppend) {
      // The hook is moved out and cleared before it runs, so a log call inside it that reaches
      // AppendFile again does not run it twice.
      auto hook = std::move(duringAppend);
      duringAppend = nullptr;
      hook();
    }
    return PosixFileSystem::AppendFile(path, bytes);
  }
};

const std::string kCrLf = "\r\n";

std::string ExpectedHeader(std::string modeText = "[Errors, Warnings, Hints]") {
  // The mode text is padded to 25 columns so the header's second line keeps its width at every
  // detail level.
  modeText.resize(25, ' ');
  return std::string(80, '=') + kCrLf + "Log: 1.50 " + modeText +
         "              Wednesday  3-Jan-2024  12:34:56" + kCrLf + kCrLf +
         "System Information:" + kCrLf + "  Processor     : Test CPU (MMX SSE SSE2)" + kCrLf +
         "  Total Memory  : 2048 Mb" + kCrLf + "  Free HD Space : 100 Mb" + kCrLf +
         "  OS            : Test OS 1.0" + kCrLf + std::string(80, '-') + kCrLf;
}

class LogEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder.
    char pattern[] = "/tmp/qv-log-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    // The engine records tick 5000 as its start when built, and times from start are measured
    // against it.
    clock_.tick = 5000;
    engine_ = std::make_unique<TZunLogEngine>(folder_, clock_, queries_);
    clock_.tick = 6234;  // 00:00:01:234 after the start
  }

  void TearDown() override {
    engine_.reset();
    fs::remove_all(folder_);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(folder_ + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The message lines of a log: everything after the header, split at CR LF.
  std::vector<std::string> Lines(const std::string& name = "Log.txt") {
    std::string body = Read(name);
    const std::string header = ExpectedHeader();
    // Only a header equal to the default-mode ExpectedHeader() is stripped; any other header stays
    // in the returned lines.
    if (body.compare(0, header.size(), header) == 0) body.erase(0, header.size());
    return LogLines(body);
  }

  TLogFile& Current() { return *engine_->CurrentLog; }

  std::string folder_;
  TestFiles files_;
  ScopedPorts ports_{{.files = &files_}};
  ManualClock clock_;
  FixedSystemQueries queries_;
  std::unique_ptr<TZunLogEngine> engine_;
};

TEST_F(LogEngineTest, TemplatesHaveTheirDefinedLengths) {
  // Pins the template sizes, so any edit that changes the header or footer layout fails here.
  EXPECT_EQ(LogHeaderTemplate().size(), 365u);
  EXPECT_EQ(LogFooterTemplate().size(), 408u);
  // Time from start, then the repeat count after "*", then the type tag after ".", then a space
  // before the text.
  EXPECT_EQ(Current().LineTemplate,
            "(%TimeFromStart||hh:nn:ss:zzz;) %MessagesCount||*;%MessageType||.; ");
}

TEST_F(LogEngineTest, FirstMessageCreatesTheFileWithItsHeader) {
  engine_->AddMessage("hello");
  EXPECT_EQ(Read("Log.txt"), ExpectedHeader() + "(00:00:01:234)  hello" + kCrLf);
  // The second header line is as wide as the rulers.
  EXPECT_EQ(ExpectedHeader().find(kCrLf, 82), 82u + 80u);
}

TEST_F(LogEngineTest, LinesCarryTimeAndTypeTag) {
  struct Case {
    uint8_t type;
    const char* line;
  } cases[] = {
      {kLogError, "(00:00:01:234) .ERROR !!! text 1"},
      {kLogWarning, "(00:00:01:234) .Warning! text 2"},
      {kLogHint, "(00:00:01:234)  text 3"},
      {kLogMessage, "(00:00:01:234)  text 0"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // The number in each text is the type's value, so kLogMessage is 0; only errors and warnings
    // carry a tag.
    engine_->WriteToLog("text " + std::to_string(c.type), c.type, "Log.txt");
    expected.push_back(c.line);
  }
  EXPECT_EQ(Lines(), expected);
}

TEST_F(LogEngineTest, RepeatsFoldIntoOneSummaryLine) {
  for (int i = 0; i < 4; ++i) engine_->AddError("text");
  clock_.tick = 10000;
  // At tick 10000, 5000 ms after start, the new message first flushes the three counted repeats,
  // stamped with the current time.
  engine_->AddMessage("next");
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"(00:00:01:234) .ERROR !!! text",
                                      "(00:00:05:000) *3 ERROR !!! text", "(00:00:05:000)  next"}));
  EXPECT_EQ(Current().ErrorsCount, 4);
}

TEST_F(LogEngineTest, ASingleRepeatShowsNoCount) {
  engine_->AddHint("hint");
  engine_->AddHint("hint");
  EXPECT_EQ(Lines(), std::vector<std::string>{"(00:00:01:234)  hint"});
  engine_->AddWarning("warn");
  engine_->AddWarning("warn");
  engine_->AddHint("other");
  // A single pending repeat is written when a different message arrives, with no count and no dot
  // before its tag.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"(00:00:01:234)  hint", "(00:00:01:234)  hint",
                                      "(00:00:01:234) .Warning! warn",
                                      "(00:00:01:234)  Warning! warn", "(00:00:01:234)  other"}));
}

TEST_F(LogEngineTest, SameTextOfAnotherTypeIsANewMessage) {
  engine_->AddError("same");
  // Folding needs both the text and the type to match.
  engine_->AddWarning("same");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:234) .ERROR !!! same",
                                               "(00:00:01:234) .Warning! same"}));
}

TEST_F(LogEngineTest, CloseWritesPendingRepeatsAndTheFooter) {
  engine_->AddHint("h");
  engine_->AddHint("h");
  engine_->AddHint("h");
  engine_->CloseLogs();
  // CloseLogs flushes the pending *2 before the footer, which counts all three hints.
  EXPECT_EQ(Read("Log.txt"), ExpectedHeader() + "(00:00:01:234)  h" + kCrLf +
                                 "(00:00:01:234) *2 h" + kCrLf + ExpectedLogFooter(0, 0, 3));
}

TEST_F(LogEngineTest, FooterShowsZeroCounters) {
  engine_->AddMessage("only");
  engine_->CloseLogs();
  EXPECT_EQ(Read("Log.txt"),
            ExpectedHeader() + "(00:00:01:234)  only" + kCrLf + ExpectedLogFooter(0, 0, 0));
}

TEST_F(LogEngineTest, DetalizationFiltersButStillCounts) {
  // Mode 1 writes errors and plain messages only and shows as [Errors] in the header, yet the
  // footer still counts the filtered warnings and hint.
  Current().DetalizationMode = 1;
  engine_->AddHint("hint");
  engine_->AddWarning("warning");
  engine_->AddWarning("warning 2");
  engine_->AddError("error");
  engine_->AddMessage("message");
  engine_->CloseLogs();
  EXPECT_EQ(Read("Log.txt"), ExpectedHeader("[Errors]") + "(00:00:01:234) .ERROR !!! error" +
                                 kCrLf + "(00:00:01:234)  message" + kCrLf +
                                 ExpectedLogFooter(1, 2, 1));
}

TEST_F(LogEngineTest, ModeZeroWritesOnlyPlainMessages) {
  Current().DetalizationMode = 0;
  engine_->AddError("error");
  // A filtered message does not even create the file; the header appears with the first line
  // actually written.
  EXPECT_FALSE(fs::exists(folder_ + "Log.txt"));
  engine_->AddMessage("message");
  EXPECT_EQ(Read("Log.txt"), ExpectedHeader("[]") + "(00:00:01:234)  message" + kCrLf);
}

TEST_F(LogEngineTest, LongMessagesAreCutAndStillFold) {
  const std::string longText(1001, 'x');
  engine_->AddMessage(longText);
  engine_->AddMessage(longText + "yz");  // the same after the cut
  engine_->AddMessage(std::string(1000, 'x'));
  const std::string cut = std::string(1000, 'x') + " - Message was cut!";
  // Texts over 1000 characters are cut and marked before folding. The second line is the single
  // repeat, written uncounted when the bare 1000-character text, which lacks the marker, arrives.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:234)  " + cut, "(00:00:01:234)  " + cut,
                                               "(00:00:01:234)  " + std::string(1000, 'x')}));
}

TEST_F(LogEngineTest, PercentInMessagesIsReadAsDirective) {
  engine_->AddError("first");
  // "%name;" expands; the ";" may be left off at the end of the text. Unknown names and unusable
  // widths come back as text without the ";", keeping only their non-empty fields, each after a
  // "|". A "%" with no name after it stays.
  const std::pair<const char*, const char*> cases[] = {
      {"a%b;c", "a%bc"},
      {"%ErrorsCount;", "1"},
      {"errors=%ErrorsCount", "errors=1"},
      {"100%", "100%"},
      {"%;empty key", "empty key"},
      {"%Nope|3||x;!", "%Nope|3|x!"},
      // A width that is no number, or absurdly wide, stays as text.
      {"%ErrorsCount|x;.", "%ErrorsCount|x."},
      {"%ErrorsCount|2000000000;", "%ErrorsCount|2000000000"},
      {"%ErrorsCount|99999999999;", "%ErrorsCount|99999999999"},
      {"%ErrorsCount|4;", "   1"},
  };
  std::vector<std::string> expected = {"(00:00:01:234) .ERROR !!! first"};
  for (const auto& [text, shown] : cases) {
    engine_->AddMessage(text);
    expected.push_back(std::string("(00:00:01:234)  ") + shown);
  }
  EXPECT_EQ(Lines(), expected);
}

TEST_F(LogEngineTest, ExpandsTemplateEdgeCases) {
  TLogFile& log = Current();
  log.ErrorsCount = 7;
  // A width right-aligns numbers ("  7"), cuts or pads LogVersion on the right ("1.", "1.50  ")
  // and keeps TimeFromStart's last 5 characters. Widths of 0 or below give nothing. Names are
  // case-sensitive, and DateTime takes a format in its third field.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"%", "%"},
      {"50%", "50%"},
      {"%%", "%%"},
      {"%ErrorsCount", "7"},
      {"[%ErrorsCount|3;]", "[  7]"},
      {"[%ErrorsCount|0;]", "[]"},
      {"[%ErrorsCount|-2;]", "[]"},
      {"[%LogVersion|2;]", "[1.]"},
      {"[%LogVersion|6;]", "[1.50  ]"},
      {"[%LogVersion| 6;]", "[1.50  ]"},
      {"[%DetalizationMode|12|<|>;]", "[<Errors, War]"},
      {"[%DetalizationMode||<|>;]", "[<Errors, Warnings, Hints>]"},
      {"[%OS|3|a|b;]", "[Test OS 1.0]"},
      {"[%Processor;|%TotalMemory;|%FreeHDSpace;]", "[Test CPU (MMX SSE SSE2)|2048 Mb|100 Mb]"},
      {"[%MessagesCount|3|<|>;]", "[     ]"},
      {"[%MessagesCount;]", "[]"},
      {"[%MessageType||.;]", "[]"},
      {"%Unknown|1|2|3|4;", "%Unknown|1|2|3|4"},
      {"%Unknown|||;", "%Unknown"},
      // Bars beyond the fourth field belong to it.
      {"%Unknown||||;", "%Unknown||"},
      {"%Unknown|1|2|3|4|5;", "%Unknown|1|2|3|4|5"},
      {"%errorscount;", "%errorscount"},
      {"%DateTime;", "Wednesday  3-Jan-2024  12:34:56"},
      {"%DateTime||yyyy-mm-dd hh:mm:ss.zzz;", "2024-01-03 12:34:56.789"},
      {"%DateTime||ddd d mmmm yy 'at' h:n:s.z;", "Wed 3 January 24 at 12:34:56.789"},
      {"%DateTime||ddddd;", "1/3/2024"},
      {"%DateTime||dddddd;", "Wednesday, January 3, 2024"},
      {"%DateTime||dd/MM \"mm\" HH;", "03/01 mm 12"},
      {"%TimeFromStart;", "00:00:01:234"},
      {"%TimeFromStart|5;", "1:234"},
      {"%TimeFromStart||dd-mm-yyyy;", "30-12-1899"},
  };
  for (const auto& [tmpl, expanded] : cases) EXPECT_EQ(log.Expand(tmpl), expanded) << tmpl;
}

TEST_F(LogEngineTest, MessagesCountAndTypeFollowTheLastMessage) {
  TLogFile& log = Current();
  log.LastMessage = TLastMessage{"x", kLogError, 12};
  // A count is padded to the width and wrapped in its fields; the type's prefix turns into blanks
  // while a count is shown, and a hint shows no type text, not even the prefix.
  EXPECT_EQ(log.Expand("[%MessagesCount|4|<|>;]"), "[<  12>]");
  EXPECT_EQ(log.Expand("[%MessagesCount||*;]"), "[*12]");
  EXPECT_EQ(log.Expand("[%MessageType||..;]"), "[  ERROR !!!]");
  log.LastMessage.Count = 0;
  EXPECT_EQ(log.Expand("[%MessageType||..;]"), "[..ERROR !!!]");
  log.LastMessage.MessageType = kLogHint;
  EXPECT_EQ(log.Expand("[%MessageType||.;]"), "[]");
}

TEST_F(LogEngineTest, TimeFromStartIsATimeOfDayAcrossTickWrap) {
  // A full day of ticks plus 61001 ms after start shows only the time of day, 00:01:01:001.
  clock_.tick = 5000 + 86400000u + 61001;
  EXPECT_EQ(Current().Expand("%TimeFromStart;"), "00:01:01:001");
  // Tick 0x100 minus a start of 0xFFFFFF00 wraps in unsigned 32-bit arithmetic to 0x200, 512 ms.
  engine_->LogStartTick = 0xFFFFFF00u;
  clock_.tick = 0x100;
  EXPECT_EQ(Current().Expand("%TimeFromStart;"), "00:00:00:512");
}

TEST_F(LogEngineTest, DuplicateLogFileWarnsAndReturnsTheFirst) {
  fs::create_directory(folder_ + "other");
  TLogFile* first = engine_->AddLogFile(folder_ + "Game.log");
  // A second log with the same file name, even in another folder, is refused: the current log gets
  // a warning and the first log comes back, still without a file.
  TLogFile* again = engine_->AddLogFile(folder_ + "other\\Game.log");
  EXPECT_EQ(first, again);
  EXPECT_EQ(engine_->LogFiles.size(), 2u);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "(00:00:01:234) .Warning! TZunLogEngine.AddLogFile(Game.log) - Log file "
                         "already exists!"});
  EXPECT_FALSE(fs::exists(folder_ + "Game.log"));
}

TEST_F(LogEngineTest, FindsLogsByExactFileName) {
  TLogFile* game = engine_->AddLogFile(folder_ + "sub\\Game.log");
  EXPECT_EQ(game->FileName, "Game.log");
  // The folder keeps its trailing backslash, lookup by file name is case-sensitive, and a write to
  // an unknown log is dropped without counting in the current log.
  EXPECT_EQ(game->Folder, folder_ + "sub\\");
  EXPECT_EQ(engine_->FindLogFile("Game.log"), game);
  EXPECT_EQ(engine_->FindLogFile("game.log"), nullptr);
  engine_->WriteToLog("lost", kLogError, "Missing.log");
  EXPECT_EQ(Current().ErrorsCount, 0);
}

TEST_F(LogEngineTest, WritesGoToTheCurrentLog) {
  TLogFile* game = engine_->AddLogFile(folder_ + "Game.log");
  // With CurrentLog null, Add calls are dropped and leave the other log's counters alone.
  engine_->CurrentLog = game;
  engine_->AddError("to game");
  EXPECT_EQ(Lines("Game.log"), std::vector<std::string>{"(00:00:01:234) .ERROR !!! to game"});
  engine_->CloseLogs();
  // Log.txt never received a line, so closing does not create it.
  EXPECT_FALSE(fs::exists(folder_ + "Log.txt"));
  engine_->CurrentLog = nullptr;
  engine_->AddError("dropped");
  EXPECT_EQ(game->ErrorsCount, 1);
}

TEST_F(LogEngineTest, LogWithoutMessagesIsNeverCreated) {
  engine_->AddLogFile(folder_ + "Game.log");
  Current().DetalizationMode = 1;
  engine_->AddHint("filtered");
  engine_->CloseLogs();
  // A log whose only message was filtered writes neither lines nor footer, so the folder stays
  // empty.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(LogEngineTest, DeletedLogIsCreatedAgainWithANewHeader) {
  engine_->AddMessage("one");
  fs::remove(folder_ + "Log.txt");
  clock_.now.second = 57;
  // With the file gone, the next line creates it again under a new header that shows the current
  // time.
  engine_->AddMessage("two");
  std::string header = ExpectedHeader();
  header.replace(header.find("12:34:56"), 8, "12:34:57");
  EXPECT_EQ(Read("Log.txt"), header + "(00:00:01:234)  two" + kCrLf);
}

TEST_F(LogEngineTest, FailingWriteRaisesAndReleasesTheGuard) {
  engine_->AddMessage("one");
  files_.failAppends = true;
  // The failed append throws IoError and loses its line, but the Writing flag is cleared on the
  // way out, so later messages still write.
  EXPECT_THROW(engine_->AddMessage("two"), IoError);
  EXPECT_FALSE(Current().Writing);
  files_.failAppends = false;
  engine_->AddMessage("three");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:234)  one", "(00:00:01:234)  three"}));
}

TEST_F(LogEngineTest, FailingCreationRaises) {
  // The missing folder makes creating the file fail, which throws IoError as well.
  TLogFile* lost = engine_->AddLogFile(folder_ + "missing\\Game.log");
  engine_->CurrentLog = lost;
  EXPECT_THROW(engine_->AddMessage("x"), IoError);
}

TEST_F(LogEngineTest, LineRequestedWhileWritingIsDropped) {
  engine_->AddMessage("one");
  files_.duringAppend = [this] { engine_->AddError("nested"); };
  engine_->AddMessage("two");
  // The error logged from inside the append is dropped by the Writing guard yet still counted.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(00:00:01:234)  one", "(00:00:01:234)  two"}));
  EXPECT_EQ(Current().ErrorsCount, 1);
}

TEST_F(LogEngineTest, FailingSystemQueryLeavesLaterTextsEmptyAndIsReported) {
  queries_.failOnOS = true;
  fs::create_directory(folder_ + "b");
  TZunLogEngine engine(folder_ + "b/", clock_, queries_);
  // Processor and memory come before the failing OS query and stay filled; the OS and free-disk
  // texts stay empty, and the constructor logs the failure after the header.
  EXPECT_EQ(engine.ProcessorText, "Test CPU (MMX SSE SSE2)");
  EXPECT_EQ(engine.TotalMemoryText, "2048 Mb");
  EXPECT_EQ(engine.OSText, "");
  EXPECT_EQ(engine.FreeHDSpaceText, "");
  const std::string log = Read("b/Log.txt");
  EXPECT_NE(log.find("  OS            : \r\n"), std::string::npos);
  EXPECT_NE(log.find(") .ERROR !!! Exception error in TZunLogEngine.GetSysInfo!\r\n"),
            std::string::npos);
}

TEST_F(LogEngineTest, ProcessWideCallsNeedTheEngine) {
  DestroyLogEngine();
  // The free functions go through the one engine made by CreateLogEngine; before it exists and
  // after DestroyLogEngine they do nothing.
  AddError("before");  // dropped, no engine yet
  EXPECT_EQ(LogEngine(), nullptr);
  clock_.tick = 5000;
  TZunLogEngine& engine = CreateLogEngine(folder_, clock_, queries_);
  clock_.tick = 6234;
  EXPECT_EQ(LogEngine(), &engine);
  AddMessage("m");
  AddError("e");
  AddWarning("w");
  AddHint("h");
  CloseAllLogs();
  DestroyLogEngine();
  AddHint("after");  // dropped again
  EXPECT_EQ(Read("Log.txt"), ExpectedHeader() + "(00:00:01:234)  m" + kCrLf +
                                 "(00:00:01:234) .ERROR !!! e" + kCrLf +
                                 "(00:00:01:234) .Warning! w" + kCrLf + "(00:00:01:234)  h" +
                                 kCrLf + ExpectedLogFooter(1, 1, 1));
}

}  // namespace
