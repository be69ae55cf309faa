#pragma once

// Runs the real host binary on a copy of a test game and reads what it left
// behind: exit code, stdout, stderr, screenshots, logs and the stores.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct RunOptions {
  RunOptions(std::vector<std::string> arguments, uint32_t frameCount)
      : gameArguments(std::move(arguments)), frames(frameCount) {}
  RunOptions& Input(std::string text) {
    input = std::move(text);
    return *this;
  }
  // NAME=VALUE for the child, replacing the harness's own value of NAME.
  RunOptions& Environment(std::string assignment) {
    environment.push_back(std::move(assignment));
    return *this;
  }
  RunOptions& Screenshot(uint32_t frame, std::string file) {
    screenshots.emplace_back(frame, std::move(file));
    return *this;
  }
  // NAME is not set for the child at all.
  RunOptions& Unset(std::string name) {
    unset.push_back(std::move(name));
    return *this;
  }
  // The game folder cannot be written by the child, as an installed game
  // cannot by its player: run as root, the child runs as the user "nobody"
  // (root writes anywhere, whatever the permissions say), with its own
  // folders handed to that user; otherwise the folder's write permissions
  // are taken away for the run. Screenshots cannot be written then.
  RunOptions& ReadOnlyGame() {
    readOnlyGame = true;
    return *this;
  }
  // A host option of its own ("--record", FILE).
  RunOptions& Host(std::string option, std::string value) {
    hostArguments.push_back(std::move(option));
    hostArguments.push_back(std::move(value));
    return *this;
  }
  // Time as it runs, instead of --fixed-tick 16.
  RunOptions& RealTime() {
    fixedTick = false;
    return *this;
  }
  // A slower machine than this one: the game runs for runMs, is stopped for
  // stopMs, and so on, while real time goes on.
  RunOptions& Pace(int runMs, int stopMs) {
    pace = {runMs, stopMs};
    return *this;
  }
  // Once `done` holds (asked now and then while the game runs), the game is
  // ended as the desktop ends a program, with SIGTERM, which the window
  // system takes for the player closing the window.
  RunOptions& CloseWhen(std::function<bool()> done) {
    closeWhen = std::move(done);
    return *this;
  }

  std::vector<std::string> gameArguments;                     // the game's own ("-w", "-e", ...)
  uint32_t frames = 10;                                       // 0: no --frames
  std::string input;                                          // --input file content; empty: none
  std::vector<std::pair<uint32_t, std::string>> screenshots;  // frame, file name in the work folder
  std::vector<std::string> environment;                       // extra NAME=VALUE entries
  std::vector<std::string> unset;                             // names left out
  bool readOnlyGame = false;
  std::vector<std::string> hostArguments;  // more host options
  bool fixedTick = true;
  std::optional<std::pair<int, int>> pace;  // ms running, ms stopped
  std::function<bool()> closeWhen;
  int timeoutSeconds = 60;
};

struct RunResult {
  int exitCode = -1;  // -1 when the process did not exit on its own
  bool timedOut = false;
  std::string out;
  std::string err;
};

// The folder of a test game under tests/games, and of a game under games/
// (the bundled default game, the tutorial's game).
std::filesystem::path TestGame(const std::string& name);
std::filesystem::path ShippedGame(const std::string& name);
std::filesystem::path DefaultGame();

// A fresh work folder holding a copy of a game folder as the program folder,
// plus its own HOME and XDG_DATA_HOME, removed again at the end (kept when
// QV_E2E_KEEP is set, for a look after a failure). Several runs of one
// GameRun share the folder, so a second run sees what the first one saved.
class GameRun {
 public:
  explicit GameRun(const std::filesystem::path& game);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  RunResult Run(const RunOptions& options) const;

  const std::filesystem::path& Work() const { return work_; }
  const std::filesystem::path& GameDir() const { return gameDir_; }
  // XDG_DATA_HOME/Tessarine/<project>
  std::filesystem::path DataFolder(const std::string& project) const;

 private:
  std::filesystem::path work_, gameDir_, home_, dataHome_;
};

// A decoded screenshot, 8 bits per channel.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA rows, top first
  Rgba At(int x, int y) const;
};
std::optional<Image> ReadPng(const std::filesystem::path& file);

// Whether the pixel is within tolerance of the colour in each of r, g, b.
bool Near(const Rgba& pixel, const Rgba& expected, int tolerance);

std::optional<std::string> ReadText(const std::filesystem::path& file);
// Lines without their CR LF (or LF) ends.
std::vector<std::string> ReadLines(const std::filesystem::path& file);
// The key=value items of a store file (GameParams.txt, Profile.txt); a
// protected profile holds the same bytes as a plain one.
std::vector<std::pair<std::string, std::string>> ReadStore(const std::filesystem::path& file);
std::optional<std::string> StoreValue(const std::filesystem::path& file, const std::string& key);

// Lines of the list that start with the prefix, in order.
std::vector<std::string> WithPrefix(const std::vector<std::string>& lines,
                                    const std::string& prefix);

}  // namespace e2e

// Rows of the tests' parameter tables carry a name; GoogleTest prints a row
// by it, so CTest lists the tests by name instead of by their bytes.
template <typename Row>
requires requires(const Row& row) {
  { row.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
