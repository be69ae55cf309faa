/*
 * Separates the host's "--" options from the game's arguments, which pass through in order, and
 * holds the usage text. ParseHostOptions stops at the first error and returns it alongside what
 * was parsed so far. AnchorHostFiles turns the parsed relative file names into absolute ones
 * against a given start folder.
 */
#include "app/host_options.h"

#include <charconv>

namespace {

// Accepts only plain decimal digits filling the whole text, within the uint32_t range. "12x", "",
// "-1", "+5" and values over 4294967295 all give nullopt.
std::optional<uint32_t> ParseCount(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// The text is a string literal, so the pointer stays valid for the whole process.
const char* HostUsage() {
  return "Usage: quorvantix [HOST OPTIONS] [-w] [[x,y]] [-e ARGS...] [-s SCENE]\n"
         "       quorvantix --help | --version [--verbose]\n"
         "\n"
         "Runs a Lua-scripted 2D adventure game from its game folder.\n"
         "\n"
         "Host options:\n"
         "  --game-dir DIR        program folder holding data/ (default: the bundled game)\n"
         "  --frames N            close the window after N rendered frames\n"
         "  --fixed-tick MS       advance the tick count by MS per rendered frame\n"
         "  --screenshot N:FILE   write the back buffer after frame N to FILE as PNG\n"
         "  --input FILE          inject window messages at given frames\n"
         "                        (a recording replays headless, frame for frame)\n"
         "  --record FILE         record the session to FILE for --input\n"
         "  --lua-library PATH    the Lua 5.1 library to load\n"
         "  --watch               reload scripts and textures when they are saved; a script\n"
         "                        error waits on screen for the next save (for authors)\n"
         "  --help                show this text\n"
         "  --version             show the version\n"
         "  --verbose             with --version: also the Lua library, SDL, OpenGL\n"
         "                        and the other libraries found at run time\n"
         "\n"
         "  The game folder is DIR, else the executable's folder when it holds data/,\n"
         "  else the bundled game. A DIR that does not exist ends with exit code 2.\n"
         "  With --frames or --input the run is unattended: an error is reported on\n"
         "  stderr and in the log, never in a box waiting for a click.\n"
         "  Relative FILE and PATH names are taken from the folder started in.\n"
         "\n"
         "Game arguments (passed to the game):\n"
         "  -w                    ask for a window; the game's own settings (its\n"
         "                        Fullscreen parameter, Alt+Enter) may still decide\n"
         "  [x,y]                 window position, two integers (else exit code 1)\n"
         "  -e ARGS...            first argument only: edit mode; A_Init gets the\n"
         "                        other arguments as \"a;b;\" (not -w, nor [x,y])\n"
         "  -s SCENE              first argument only: scene mode; A_Init gets SCENE\n"
         "                        up to its first dot; -s alone exits at once\n"
         "  -t..., -i..., -eLETTERS\n"
         "                        first argument only, for games that call\n"
         "                        ParseParameters: testing, interface viewer, effect\n"
         "                        viewer; each letter of -e takes the next argument:\n"
         "                        B, b a background, P, p the data folder\n"
         "\n"
         "Input file (--input): one event per line, FRAME EVENT ARGS; # comments.\n"
         "  move X Y, down X Y, up X Y, rdown X Y, rup X Y   window pixels\n"
         "  key VK, keyup VK, syskey VK   Windows virtual-key codes (syskey: with Alt)\n"
         "  char CODE                     a typed character\n"
         "  clipboard TEXT, activate 0|1, minimize, restore, close\n"
         "  Events of frame N arrive before frame N is drawn. A bad line: exit code 2.\n"
         "  A recording (--record) adds clock lines: tick, time, desktop, seed.\n"
         "\n"
         "Environment:\n"
         "  SDL_VIDEODRIVER=offscreen   run without a display (nothing is shown)\n"
         "  SDL_AUDIODRIVER=dummy       play without a sound card (disk: write the\n"
         "                              sound to the file SDL_DISKAUDIOFILE names)\n"
         "  XDG_DATA_HOME               base of the player's folder (~/.local/share)\n"
         "  XDG_DOCUMENTS_DIR, XDG_CONFIG_HOME, HOME\n"
         "                              the documents folder, and the defaults\n"
         "  QV_VSYNC=0                  present frames at once instead of at the\n"
         "                              display's refresh (for benchmarks)\n"
         "  QV_LOG_LIMIT=SIZE           where a log stops (4M; K, M suffixes; 0: never)\n"
         "\n"
         "Files:\n"
         "  GAME/data/AllLua.lua        the game's scripts; AllLua.luac is their copy\n"
         "  GAME/Log.txt                the start-up log\n"
         "  $XDG_DATA_HOME/Tessarine/PROJECT/\n"
         "                              the game's log, GameParams.txt, Profile.txt\n"
         "  $XDG_DATA_HOME/Tessarine/ReadOnlyGames/GAME/\n"
         "                              Log.txt and data/AllLua.luac of a game folder\n"
         "                              that cannot be written (GAME: its full path)\n"
         "\n"
         "Exit codes:\n"
         "  0  the game ended: window closed, --frames reached, QuitGame; --help,\n"
         "     --version; also a folder without data/AllLua.lua (said on stderr)\n"
         "  1  an error in the scripts or in a host function, a bad [x,y], no\n"
         "     display, the Lua library missing or unusable\n"
         "  2  the command line: an unknown option or bad value, a game folder that\n"
         "     does not exist, an --input file that cannot be read or has a bad line\n"
         "\n"
         "More in quorvantix(6) and docs/command-line.md.\n";
}

void AnchorHostFiles(HostOptions& options, const std::string& startFolder) {
  auto anchor = [&startFolder](std::string& file) {
    // An empty name means the option was not given, so it stays empty. A relative "shot.png" with
    // start folder "/home/u" becomes "/home/u/shot.png". gameDir is not anchored here.
    if (!file.empty() && file[0] != '/') file = startFolder + "/" + file;
  };
  for (HostOptions::Screenshot& shot : options.screenshots) anchor(shot.file);
  anchor(options.inputFile);
  anchor(options.recordFile);
  anchor(options.luaLibrary);
}

HostOptionsResult ParseHostOptions(const std::vector<std::string>& arguments) {
  HostOptionsResult result;
  HostOptions& options = result.options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // This is a prefix test: anything not starting with "--", such as "-w" or "[x,y]", goes to the
    // game.
    if (argument.rfind("--", 0) != 0) {
      options.gameArguments.push_back(argument);
      continue;
    }
    if (argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    if (argument == "--verbose") {
      options.verbose = true;
      continue;
    }
    // Flag options take no value, and repeating one is harmless.
    if (argument == "--watch") {
      options.watch = true;
      continue;
    }
    const bool takesValue = argument == "--game-dir" || argument == "--frames" ||
                            argument == "--fixed-tick" || argument == "--screenshot" ||
                            argument == "--input" || argument == "--lua-library" ||
                            argument == "--record";
    if (!takesValue) {
      result.error = "unknown option " + argument;
      return result;
    }
    // A value-taking option in last place is an error, not a flag.
    if (i + 1 >= arguments.size()) {
      result.error = "option " + argument + " needs a value";
      return result;
    }
    // The next argument is always consumed as the value, even when it starts with "--".
    // "--game-dir --help" sets gameDir to "--help".
    const std::string& value = arguments[++i];
    // A repeated value option overwrites the earlier one, except --screenshot, which accumulates.
    if (argument == "--game-dir") {
      options.gameDir = value;
    } else if (argument == "--input") {
      options.inputFile = value;
    } else if (argument == "--record") {
      options.recordFile = value;
    } else if (argument == "--lua-library") {
      options.luaLibrary = value;
    } else if (argument == "--frames" || argument == "--fixed-tick") {
      std::optional<uint32_t> count = ParseCount(value);
      if (!count) {
        result.error = "option " + argument + " needs a whole number, not '" + value + "'";
        return result;
      }
      (argument == "--frames" ? options.frames : options.fixedTickMs) = count;
    } else {
      // The value splits at the first colon only, so "5:a:b.png" gives frame 5 and file "a:b.png".
      const size_t colon = value.find(':');
      std::optional<uint32_t> frame =
          colon == std::string::npos ? std::nullopt : ParseCount(value.substr(0, colon));
      // A missing colon, a bad frame number, or an empty file after the colon are all rejected.
      if (!frame || colon + 1 >= value.size()) {
        result.error = "option --screenshot needs FRAME:FILE, not '" + value + "'";
        return result;
      }
      options.screenshots.push_back({*frame, value.substr(colon + 1)});
    }
  }
  // This is checked after the loop, so option order does not matter. "--fixed-tick 0" still
  // counts, because the optional then holds a value.
  if (!options.recordFile.empty() && options.fixedTickMs)
    result.error = "--record records a session in real time, not with --fixed-tick";
  return result;
}
