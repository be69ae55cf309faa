/*
 * Reads the game's own arguments. "-w" and "[x,y]" count wherever they appear, while "-e" and "-s"
 * count only as the first argument.
 */
#include "app/game_arguments.h"

#include "support/number_text.h"

namespace {

// For "[12,34]", x is the text between the bracket and the comma ("12") and y is the text up to
// "]" ("34"). Without a comma, both parts are empty.
void ReadWindowPosition(const std::string& argument, GameArguments& out) {
  const size_t comma = argument.find(',');
  const std::string x = comma == std::string::npos ? std::string() : argument.substr(1, comma - 1);
  std::string y;
  if (comma != std::string::npos) {
    const std::string rest = argument.substr(comma + 1);
    const size_t bracket = rest.find(']');
    y = bracket == std::string::npos ? std::string() : rest.substr(0, bracket);
  }
  out.windowX = StrToInt(x);
  out.windowY = StrToInt(y);
}

}  // namespace

GameArguments ParseGameArguments(const std::vector<std::string>& arguments) {
  GameArguments out;
  for (const std::string& argument : arguments) {
    if (argument == "-w") out.windowed = true;
    if (!argument.empty() && argument[0] == '[') ReadWindowPosition(argument, out);
  }
  if (!arguments.empty() && arguments[0] == "-e") {
    for (const std::string& argument : arguments) {
      // For {"-e","a","-w","b"}, this gives "a;b;". Any argument containing "[" is left out, not
      // only a window position.
      if (argument != "-e" && argument != "-w" && argument.find('[') == std::string::npos)
        out.editList += argument + ";";
    }
  }
  if (!arguments.empty() && arguments[0] == "-s") {
    out.editList.clear();
    if (arguments.size() < 2) {
      out.exitAtOnce = true;
    } else {
      // For "level.lua", the scene is "level"; a name without a dot is kept whole.
      out.sceneName = arguments[1].substr(0, arguments[1].find('.'));
    }
  }
  return out;
}
