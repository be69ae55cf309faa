#include "app/host_options.h"

#include <charconv>

namespace {

std::optional<uint32_t> ParseCount(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

const char* HostUsage() {
  return "Usage: quorvantix [HOST OPTIONS] [-w] [[x,y]] [-e ARGS...] [-s SCENE]\n"
         "\n"
         "Runs a Lua-scripted 2D adventure game from its program folder.\n"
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
         "\n"
         "Game arguments:\n"
         "  -w                    play in a window\n"
         "  [x,y]                 window position\n"
         "  -e ARGS...            edit mode; -s SCENE scene mode\n";
}

void AnchorHostFiles(HostOptions& options, const std::string& startFolder) {
  auto anchor = [&startFolder](std::string& file) {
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
    if (i + 1 >= arguments.size()) {
      result.error = "option " + argument + " needs a value";
      return result;
    }
    const std::string& value = arguments[++i];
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
      const size_t colon = value.find(':');
      std::optional<uint32_t> frame =
          colon == std::string::npos ? std::nullopt : ParseCount(value.substr(0, colon));
      if (!frame || colon + 1 >= value.size()) {
        result.error = "option --screenshot needs FRAME:FILE, not '" + value + "'";
        return result;
      }
      options.screenshots.push_back({*frame, value.substr(colon + 1)});
    }
  }
  if (!options.recordFile.empty() && options.fixedTickMs)
    result.error = "--record records a session in real time, not with --fixed-tick";
  return result;
}
