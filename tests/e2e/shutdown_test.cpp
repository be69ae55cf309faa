// The ends of a running game: closing the window runs the end-of-game
// callback, QuitGame does not, and a script error ends the process with its
// report on stderr and in the log.

#include <gtest/gtest.h>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

// One way of closing the window: how many frames the harness lets run, the scripted input lines,
// and how many update callbacks the trace must show.
struct CloseCase {
  const char* name;
  uint32_t frames;
  std::string input;
  size_t updates;
};

class WindowClosed : public testing::TestWithParam<CloseCase> {};

TEST_P(WindowClosed, RunsTheEndOfGameCallback) {
  const CloseCase& c = GetParam();
  GameRun run(TestGame("lifecycle"));
  // A CloseCase with frames of 0 has no frame limit, so only its "close" input line ends the run.
  const RunResult result = run.Run(RunOptions({"-w"}, c.frames).Input(c.input));
  ASSERT_FALSE(result.timedOut);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> trace = Trace(run);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "endgame");
  EXPECT_EQ(WithPrefix(trace, "update ").size(), c.updates);
  // Only a run that reached the end-of-game callback has ended=yes; the QuitGame run below leaves
  // runs=1 alone.
  EXPECT_EQ(StoreValue(run.DataFolder(kLifecycleProject) / "Profile.txt", "ended"), "yes");
}

// The last argument names each instance after its name field, so the reports read
// WindowClosed/after_frames and WindowClosed/close_event.
INSTANTIATE_TEST_SUITE_P(
    Ways, WindowClosed,
    testing::Values(CloseCase{"after_frames", 4, "", 4},
                    // A close posted before frame 3 ends the loop before it is drawn.
                    CloseCase{"close_event", 0, "3 close\n", 2}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(Shutdown, QuitGameEndsAtOnceWithoutTheEndOfGameCallback) {
  GameRun run(TestGame("lifecycle"));
  // Ten frames are allowed, but the trace must stop at the third update (0, 16, 32 ms) with no
  // endgame line after it.
  const RunResult result = run.Run(RunOptions({"-e", "quit", "-w"}, 10));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> trace = Trace(run);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "update 32");
  const std::filesystem::path folder = run.DataFolder(kLifecycleProject);
  EXPECT_EQ(ReadText(folder / "Profile.txt"), "runs=1\r\n");
  bool logged = false;
  for (const std::string& line : ReadLines(folder / "E2ELifecycle.log"))
    logged = logged || line.find(" TMainForm.QuitGame") != std::string::npos;
  EXPECT_TRUE(logged);
}

// One place a script error can happen: the -e argument chooses it, and the other fields give the
// line that fails and the span of source lines the report shows.
struct ScriptErrorCase {
  const char* name;
  const char* mode;
  int line;        // the line the error names
  int firstShown;  // the numbered source lines of the report
  int lastShown;
  bool inDataLog;  // the game's own log was open; else Log.txt in the program folder
};

class ScriptError : public testing::TestWithParam<ScriptErrorCase> {};

// "     [8]: text": the number right-aligned in six columns.
std::string NumberedLine(int number, const std::string& text) {
  std::string digits = std::to_string(number);
  return std::string(6 - digits.size(), ' ') + "[" + digits + "]: " + text;
}

TEST_P(ScriptError, EndsTheProcessWithTheNumberedSourceLines) {
  const ScriptErrorCase& c = GetParam();
  GameRun run(TestGame("script_error"));
  const RunResult result = run.Run(RunOptions({"-e", c.mode, "-w"}, 10));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);

  const std::vector<std::string> source =
      ReadLines(TestGame("script_error") / "data" / "AllLua.lua");
  // The text between "]:" and ": boom on " is the line number, so this pins the failing line.
  const std::string message = "]:" + std::to_string(c.line) + ": boom on ";
  ASSERT_NE(result.err.find(message), std::string::npos) << result.err;

  std::string expectedReport;
  // Source lines count from 1, so line n is source[n - 1]; each shown line is preceded by CRLF.
  for (int n = c.firstShown; n <= c.lastShown; ++n)
    expectedReport += "\r\n" + NumberedLine(n, source[n - 1]);
  // The report is the text from the first CRLF after the message, and it must end with one "\n"
  // after the last shown line.
  const size_t reportStart = result.err.find("\r\n", result.err.find(message));
  ASSERT_NE(reportStart, std::string::npos) << result.err;
  EXPECT_EQ(result.err.substr(reportStart), expectedReport + "\n");

  const std::filesystem::path log = c.inDataLog
                                        ? run.DataFolder("E2EScriptError") / "E2EScriptError.log"
                                        : run.GameDir() / "Log.txt";
  const std::vector<std::string> lines = ReadLines(log);
  std::vector<std::string> errors, context;
  for (const std::string& line : lines) {
    if (line.find(" .ERROR !!! ") != std::string::npos) errors.push_back(line);
    // In the log, each numbered source line follows ")  "; the text before it is cut so it can be
    // compared with NumberedLine.
    const size_t bracket = line.find(")  ");
    if (bracket != std::string::npos && line.find("]: ", bracket) != std::string::npos)
      context.push_back(line.substr(bracket + 3));
  }
  ASSERT_EQ(errors.size(), 1u) << log;
  EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
  // The log must hold exactly the same numbered lines as stderr, in the same order.
  ASSERT_EQ(context.size(), static_cast<size_t>(c.lastShown - c.firstShown + 1));
  for (int n = c.firstShown; n <= c.lastShown; ++n)
    EXPECT_EQ(context[n - c.firstShown], NumberedLine(n, source[n - 1]));
  // A single footer with an error count of 1 shows the log was closed after the error.
  EXPECT_EQ(WithPrefix(lines, "[ Errors : 1 ,").size(), 1u) << "the log was closed with its footer";
}

INSTANTIATE_TEST_SUITE_P(
    Places, ScriptError,
    testing::Values(ScriptErrorCase{"in_update", "ten", 10, 8, 13, true},
                    // The last line of the bundle is shown as well.
                    ScriptErrorCase{"on_last_line", "last", 21, 19, 21, true},
                    // Before the game opened its own log: the program folder's.
                    ScriptErrorCase{"before_data_folder", "init", 10, 8, 13, false}),
    [](const testing::TestParamInfo<ScriptErrorCase>& info) { return info.param.name; });

// With no -e argument the game still fails on line ten.
TEST(ScriptErrorReport, AlignsNumbersInSixColumns) {
  GameRun run(TestGame("script_error"));
  const RunResult result = run.Run(RunOptions({"-w"}, 10));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(
      result.err.find("\r\n    [10]: function FailOnLineTen() error(\"boom on line ten\") end\r\n"),
      std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("\r\n     [9]: end\r\n"), std::string::npos) << result.err;
}
