// The host's own command line: help, version, bad options, and the Lua
// library chosen at run time.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "e2e_harness.h"

using namespace e2e;

// One GameRun serves all three runs. Help and version must succeed on stdout, while an unknown
// option fails with code 2 and explains itself on stderr.
TEST(CommandLine, HelpAndVersionGoToStdoutAndBadOptionsEndWithCodeTwo) {
  GameRun run(TestGame("lifecycle"));
  const RunResult help = run.Run(RunOptions({"--help"}, 0));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--game-dir DIR"), std::string::npos);

  const RunResult version = run.Run(RunOptions({"--version"}, 0));
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 only matches at the start, so the version line must begin with the
  // program name.
  EXPECT_EQ(version.out.rfind("quorvantix ", 0), 0u);

  const RunResult bad = run.Run(RunOptions({"--bogus"}, 0));
  EXPECT_EQ(bad.exitCode, 2);
  // A bad option prints both the complaint and the usage text to stderr.
  EXPECT_NE(bad.err.find("unknown option --bogus"), std::string::npos);
  EXPECT_NE(bad.err.find("Usage:"), std::string::npos);
}

// Recording and replaying: a recording's clock goes with no other clock,
// and a recording that cannot be written stops the host before the game.
TEST(CommandLine, RecordingOptionsThatCannotWorkEndWithCodeTwo) {
  struct Case {
    const char* name;
    RunOptions options;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"record_with_fixed_tick", RunOptions({"-w"}, 5).Host("--record", "r.txt"),
       "not with --fixed-tick"},
      {"record_into_no_folder",
       RunOptions({"-w"}, 5).RealTime().Host("--record", "/nonexistent/r.txt"),
       "Cannot write the recording /nonexistent/r.txt"},
      {"recording_with_fixed_tick", RunOptions({"-w"}, 5).Input("0 tick 5\n"),
       "brings its own clock"},
      {"recording_with_record",
       RunOptions({"-w"}, 5).RealTime().Input("0 tick 5\n").Host("--record", "r.txt"),
       "brings its own clock"},
      {"bad_clock_line", RunOptions({"-w"}, 5).Input("0 tick soon\n"),
       "line 1: tick needs a whole number"},
  };
  for (const Case& c : cases) {
    // A fresh GameRun per case keeps any Log.txt from an earlier case out of the check below.
    GameRun run(TestGame("lifecycle"));
    const RunResult result = run.Run(c.options);
    EXPECT_EQ(result.exitCode, 2) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(run.GameDir() / "Log.txt")) << c.name;
  }
}

TEST(CommandLine, TheDefaultGamePlaysOnLuaJit) {
  GameRun run(DefaultGame());
  // Moving to (400, 300) at frame 20, pressing at 30 and releasing at 31 is one click, which the
  // profile's clicks counter must show as 1.
  const RunResult result = run.Run(RunOptions({"-w", "--lua-library", QV_LUAJIT_LIBRARY}, 60)
                                       .Input("20 move 400 300\n30 down 400 300\n31 up 400 300\n"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(StoreValue(run.DataFolder("QuorvantixSample") / "Profile.txt", "clicks"), "1");
}

TEST(CommandLine, ALuaLibraryThatCannotBeLoadedIsNamedInTheReport) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result =
      run.Run(RunOptions({"-w", "--lua-library", "/nonexistent/liblua.so"}, 5));
  // A library that cannot be loaded ends with code 1, which keeps it apart from option errors that
  // end with code 2.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/nonexistent/liblua.so"), std::string::npos);
}

TEST(CommandLine, HelpSaysWhatAUserNeeds) {
  GameRun run(TestGame("lifecycle"));
  const RunResult help = run.Run(RunOptions({"--help"}, 0));
  ASSERT_EQ(help.exitCode, 0);
  for (const char* part :
       {"Host options:", "Game arguments", "Input file (--input)",
        "Environment:", "Files:", "Exit codes:", "--verbose", "-e ARGS...", "-s SCENE",
        "ParseParameters", "SDL_VIDEODRIVER", "QV_VSYNC", "ReadOnlyGames"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // -w only asks: the game's own settings decide.
  EXPECT_EQ(help.out.find("play in a window\n"), std::string::npos);
}

TEST(CommandLine, VerboseVersionNamesTheLibrariesFoundAtRunTime) {
  GameRun run(TestGame("lifecycle"));
  const RunResult version = run.Run(RunOptions({"--version", "--verbose"}, 0));
  ASSERT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind("quorvantix ", 0), 0u);
  // Each expected piece starts with "\n", so it must begin a line. "SDL 2." accepts any SDL 2
  // release.
  for (const std::string& line :
       {"\nLua library: " + std::string(QV_LUA51_LIBRARY) + " (Lua 5.1)\n", std::string("\nSDL 2."),
        std::string("\nSDL video driver: offscreen\n"), std::string("\nOpenGL "),
        std::string("\nlibsndfile-")})
    EXPECT_NE(version.out.find(line), std::string::npos) << line << " in\n" << version.out;

  // The same GameRun runs again with LuaJIT, which must be reported as Lua 5.1 plus its own
  // version.
  const RunResult luajit =
      run.Run(RunOptions({"--version", "--verbose", "--lua-library", QV_LUAJIT_LIBRARY}, 0));
  EXPECT_NE(luajit.out.find("(Lua 5.1, LuaJIT "), std::string::npos) << luajit.out;
}

// Every option and environment variable --help names is in the manual page
// and in docs/command-line.md as well.
TEST(CommandLine, HelpManualAndDocumentationAgree) {
  GameRun run(TestGame("lifecycle"));
  const std::string help = run.Run(RunOptions({"--help"}, 0)).out;
  std::string manual =
      ReadText(std::filesystem::path(QV_SOURCE_DIR) / "packaging" / "quorvantix.6.in").value_or("");
  // The man page source writes hyphens as "\-"; turning them back into "-" lets names such as
  // "--game-dir" be found literally.
  manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
  const std::string docs =
      ReadText(std::filesystem::path(QV_SOURCE_DIR) / "docs" / "command-line.md").value_or("");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(docs.empty());

  std::set<std::string> names;
  // Matches long options with at least two letters after "--", such as "--game-dir", and
  // upper-case names containing an underscore, such as "SDL_VIDEODRIVER" or "QV_VSYNC". Short
  // options like "-w" and names like "ReadOnlyGames" are not collected.
  const std::regex name(R"((--[a-z][a-z-]+)|\b([A-Z][A-Z0-9]*_[A-Z0-9_]+)\b)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), name); it != std::sregex_iterator();
       ++it)
    names.insert(it->str());
  // Guards against the pattern matching almost nothing, which would let the loop below pass with
  // little or nothing checked.
  EXPECT_GT(names.size(), 15u);
  for (const std::string& n : names) {
    EXPECT_NE(manual.find(n), std::string::npos) << n << " is not in the manual page";
    EXPECT_NE(docs.find(n), std::string::npos) << n << " is not in docs/command-line.md";
  }
}
