// What a person is told about the common mistakes: a wrong game folder, a
// missing callback or file, an error in the sound table, a failing host
// function, no display, no sound card, a game folder that cannot be
// written. Each says so on stderr in a line that names what to fix, with
// the exit code the game's behaviour defines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "e2e_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

struct MistakeCase {
  const char* name;
  const char* game;
  std::function<std::vector<std::string>(const GameRun&)> arguments;
  std::string input;
  int exitCode;
  // All of stderr.
  std::function<std::string(const GameRun&)> said;
  std::function<void(const GameRun&)> prepare = [](const GameRun&) {};
  // Found in the game's log, which then ends with its footer.
  const char* logged = nullptr;
  int loggedErrors = -1;  // the footer's count; -1: not checked
};

namespace {

constexpr const char* kProject = "E2EMistakes";

fs::path GameLog(const GameRun& run) { return run.DataFolder(kProject) / "E2EMistakes.log"; }

std::string Text(const fs::path& path) { return path.string(); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Arguments(std::initializer_list<std::string> list) { return list; }

const MistakeCase kCases[] = {
    {"game_folder_missing", "mistakes",
     [](const GameRun& run) {
       return Arguments({"--game-dir", Text(run.Work() / "Mistaks"), "-w"});
     },
     "", 2,
     [](const GameRun& run) {
       return "quorvantix: the game folder " + Text(run.Work() / "Mistaks") + " does not exist\n";
     }},
    {"game_folder_is_a_file", "mistakes",
     [](const GameRun& run) {
       return Arguments({"--game-dir", Text(run.GameDir() / "data" / "AllLua.lua"), "-w"});
     },
     "", 2,
     [](const GameRun& run) {
       return "quorvantix: the game folder " + Text(run.GameDir() / "data" / "AllLua.lua") +
              " is not a folder\n";
     }},
    {"empty_folder", "mistakes",
     [](const GameRun& run) {
       return Arguments({"--game-dir", Text(run.Work() / "empty"), "-w"});
     },
     "", 0,
     [](const GameRun& run) {
       const std::string folder = Text(run.Work() / "empty");
       return "quorvantix: no game in " + folder + ": " + folder +
              "/data/AllLua.lua does not exist (nor AllLua.luac beside it); the folder is "
              "empty.\n";
     },
     [](const GameRun& run) { fs::create_directories(run.Work() / "empty"); }},
    {"no_bundle", "no_bundle", [](const GameRun&) { return Arguments({"-w"}); }, "", 0,
     [](const GameRun& run) {
       return "quorvantix: no game in " + Text(run.GameDir()) + ": " +
              Text(run.GameDir() / "data" / "AllLua.lua") +
              " does not exist (nor AllLua.luac beside it).\n";
     }},
    {"callback_not_defined", "mistakes", [](const GameRun&) { return Arguments({"-w"}); },
     "2 move 10 10\n", 1,
     [](const GameRun&) {
       return std::string("\r\nA_MouseMove is not defined (attempt to call a nil value)\n");
     },
     [](const GameRun&) {}, "A_MouseMove is not defined (attempt to call a nil value)", 1},
    // Loaded twice, named once.
    {"sound_file_missing", "mistakes",
     [](const GameRun&) {
       return Arguments({"-e", "sound", "-w"});
     },
     "", 0,
     [](const GameRun& run) {
       return "quorvantix: missing sound file " + Text(run.GameDir() / "data" / "sounds") +
              "/missing.wav; the game goes on without it\n";
     },
     [](const GameRun&) {}, "Warning! LoadSound: the sound file ", 0},
    // Drawn every frame, named once.
    {"texture_file_missing", "mistakes",
     [](const GameRun&) {
       return Arguments({"-e", "texture", "-w"});
     },
     "", 0,
     [](const GameRun& run) {
       return "quorvantix: missing texture file " + Text(run.GameDir() / "data" / "Textures") +
              "/ghost.png; the game goes on without it\n";
     },
     [](const GameRun&) {},
     "Warning! CreateSufaceFromTexture file data\\Textures\\ghost.png not exists"},
    {"sound_table_error", "mistakes", [](const GameRun&) { return Arguments({"-w"}); }, "", 1,
     [](const GameRun&) {
       return std::string(
           "\r\ndata/sounds/soundsID.lua:3: unexpected symbol near '='\r\n"
           "     [1]: Sounds = {\r\n     [2]:   click = \"click.wav\",\r\n"
           "     [3]:   door = = \"door.wav\"\r\n     [4]: }\n");
     },
     [](const GameRun& run) {
       WriteFile(run.GameDir() / "data" / "sounds" / "soundsID.lua",
                 "Sounds = {\r\n  click = \"click.wav\",\r\n  door = = \"door.wav\"\r\n}\r\n");
     }},
    // The failure of a host function reaches the game's log too.
    {"host_function_fails", "mistakes",
     [](const GameRun&) {
       return Arguments({"-e", "freesounds", "-w"});
     },
     "", 1, [](const GameRun&) { return std::string("'x' is not a valid integer value\n"); },
     [](const GameRun&) {}, "ERROR !!! 'x' is not a valid integer value", 1},
    {"log_file_written_before_it_exists", "mistakes",
     [](const GameRun&) {
       return Arguments({"-e", "logfirst", "-w"});
     },
     "", 1,
     [](const GameRun&) {
       return std::string("WriteToLogFile: no log file; InitLogFile must come first\n");
     },
     [](const GameRun&) {}, "ERROR !!! WriteToLogFile: no log file; InitLogFile must come first",
     1},
    // One path, in one style, though the game's folder is built with "\\".
    {"players_folder_blocked", "mistakes", [](const GameRun&) { return Arguments({"-w"}); }, "", 1,
     [](const GameRun& run) {
       return "Cannot create the log file " + Text(run.DataFolder(kProject)) + "/E2EMistakes.log\n";
     },
     [](const GameRun& run) { WriteFile(run.DataFolder(kProject), "a file in the way"); }},
    // A splash picture loads from Splash/ without a word about data/Textures.
    {"splash_loads_quietly", "mistakes",
     [](const GameRun&) {
       return Arguments({"-e", "splash", "-w"});
     },
     "", 0, [](const GameRun&) { return std::string(); }, [](const GameRun&) {},
     "CD3DApplication.Create_ m_bReady:= True", 0},
};

class Mistake : public testing::TestWithParam<MistakeCase> {};

TEST_P(Mistake, IsSaidPlainlyWithTheDefinedExitCode) {
  const MistakeCase& c = GetParam();
  GameRun run(TestGame(c.game));
  c.prepare(run);
  const RunResult result = run.Run(RunOptions(c.arguments(run), 4).Input(c.input));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_EQ(result.err, c.said(run));
  if (c.logged != nullptr) {
    const std::optional<std::string> log = ReadText(GameLog(run));
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find(c.logged), std::string::npos) << *log;
    if (c.loggedErrors >= 0) {
      EXPECT_NE(log->find("[ Errors : " + std::to_string(c.loggedErrors) + " ,"), std::string::npos)
          << *log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Mistake, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MistakeCase>& info) {
                           return info.param.name;
                         });

// SDL asked for X11 where there is none: one line, and no invisible run.
TEST(NoDisplay, EndsTheRunWithOneLine) {
  GameRun run(TestGame("mistakes"));
  const RunResult result = run.Run(RunOptions({"-w"}, 0)
                                       .Environment("SDL_VIDEODRIVER=x11")
                                       .Unset("DISPLAY")
                                       .Unset("WAYLAND_DISPLAY"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("quorvantix: cannot open a display for the game: ", 0), 0u)
      << result.err;
  EXPECT_NE(result.err.find("(DISPLAY and WAYLAND_DISPLAY are not set). To run without one, set "
                            "SDL_VIDEODRIVER=offscreen.\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// No driver named and no display: SDL would fall back to its offscreen
// driver and the game would run unseen; without --frames, for ever.
TEST(NoDisplay, IsNotAnInvisibleRun) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a DRM device may give SDL a display of its own";
  GameRun run(TestGame("mistakes"));
  const RunResult result = run.Run(RunOptions({"-w"}, 0)
                                       .Unset("SDL_VIDEODRIVER")
                                       .Unset("DISPLAY")
                                       .Unset("WAYLAND_DISPLAY")
                                       .Unset("XDG_RUNTIME_DIR"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "quorvantix: cannot open a display for the game: SDL found no display and fell back "
            "to its \"offscreen\" driver, which shows nothing (DISPLAY and WAYLAND_DISPLAY are "
            "not set). To run without one, set SDL_VIDEODRIVER=offscreen.\n");
}

// ALSA without a configuration has no device whatever the machine has; its
// own complaints go to the log, the player gets one line.
TEST(NoSoundCard, IsOneLineAndTheGamePlaysOn) {
  GameRun run(TestGame("mistakes"));
  const fs::path config = run.Work() / "empty-alsa.conf";
  WriteFile(config, "");
  const RunResult result = run.Run(RunOptions({"-w"}, 3)
                                       .Environment("SDL_AUDIODRIVER=alsa")
                                       .Environment("ALSA_CONFIG_PATH=" + Text(config)));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.rfind("quorvantix: no sound output device (", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("); the game plays without sound\n"), std::string::npos) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// An X server of its own for a test, on a display number it picks itself;
// none when Xvfb is not installed.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(ready[1], 3);  // dup2 clears close-on-exec
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // The number, then a line end, once the server takes connections.
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return display_; }  // empty when none

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// With --frames nobody is there to click a message box away: on a real
// display the report of a fatal error still ends the run at once.
TEST(UnattendedRun, AFatalReportDoesNotWaitForAClick) {
  VirtualDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
  GameRun run(TestGame("script_error"));
  RunOptions options({"-w"}, 10);
  options.timeoutSeconds = 30;
  const RunResult result = run.Run(options.Environment("SDL_VIDEODRIVER=x11")
                                       .Environment("DISPLAY=" + display.Name())
                                       .Unset("WAYLAND_DISPLAY"));
  ASSERT_FALSE(result.timedOut) << "the run waited for a click";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("boom on line ten"), std::string::npos) << result.err;
}

// An installed game: its folder belongs to root, the player is someone else.
TEST(ReadOnlyGameFolder, PlaysWithTheHostsFilesInThePlayersFolder) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-w"}, 3).ReadOnlyGame());
  ASSERT_FALSE(result.timedOut);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadLines(run.DataFolder("E2ELifecycle") / "trace.txt").back(), "endgame");

  const fs::path standIn =
      run.Work() / "xdg-data" / "Tessarine" / "ReadOnlyGames" / run.GameDir().relative_path();
  EXPECT_TRUE(fs::exists(standIn / "data" / "AllLua.luac"));
  EXPECT_FALSE(fs::exists(run.GameDir() / "data" / "AllLua.luac"));
  EXPECT_FALSE(fs::exists(run.GameDir() / "Log.txt"));
  const std::optional<std::string> log = ReadText(standIn / "Log.txt");
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("The game folder " + Text(run.GameDir()) + " cannot be written"),
            std::string::npos)
      << *log;
}

}  // namespace
