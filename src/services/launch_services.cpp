/*
 * Reads how the viewer is to start into the form's launch settings and data path: first from
 * ZunViewer.config in the current folder, then from the command line. The command line runs
 * second, so its mode, background and path replace the file's, while the effects of both are
 * appended, the file's first. The launch modes are 0 for testing, 10 for the effect viewer and 20
 * for the interface viewer.
 */
#include <string>

#include "app/main_form.h"
#include "ports/file_system.h"
#include "services/script_tables.h"
#include "support/ascii_text.h"
#include "support/number_text.h"
#include "support/zun_parser.h"

namespace {

// Returns whether the attribute exists. A trimmed value other than true or false, in any case,
// leaves target unchanged.
bool ReadSwitch(const TZunXMLTag& tag, const char* attribute, bool& target) {
  const TZunParserAttribute* found = tag.FindAttribute(attribute);
  if (found == nullptr) return false;
  const std::string_view value = Trim(found->Value);
  if (EqualsIgnoringAsciiCase(value, "true")) target = true;
  if (EqualsIgnoringAsciiCase(value, "false")) target = false;
  return true;
}

// Appends a backslash unless one already ends the path, so an empty path becomes a single
// backslash.
std::string WithBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

void ApplyConfig(TMainForm& form, const TZunXMLTag& root) {
  LaunchSettings& launch = form.Launch;
  // Mode text matching none of the three names leaves the launch mode as it was.
  if (const TZunXMLTag* mode = root.FindChild("Mode")) {
    const std::string_view text = Trim(mode->Value);
    if (EqualsIgnoringAsciiCase(text, "effectviewer")) launch.LaunchMode = 10;
    if (EqualsIgnoringAsciiCase(text, "interfaceviewer")) launch.LaunchMode = 20;
    if (EqualsIgnoringAsciiCase(text, "testing")) launch.LaunchMode = 0;
  }
  if (const TZunXMLTag* background = root.FindChild("Background")) {
    launch.BackgroundSet = true;
    launch.Background = Trim(background->Value);
    ReadSwitch(*background, "Redraw", launch.Redraw);
  }
  if (const TZunXMLTag* path = root.FindChild("Path")) {
    ReadSwitch(*path, "FromFileFolder", launch.FromFileFolder);
    const std::string folder(Trim(path->Value));
    // An empty folder would make every data path relative to the current one.
    if (!folder.empty()) form.DataPath = WithBackslash(folder);
  }
  if (const TZunXMLTag* effects = root.FindChild("Effects")) {
    for (const auto& child : effects->Children) {
      if (child->Name != "Effect") continue;
      // The effect's name is the trimmed tag text; X and Y stay 0 when their attributes are
      // absent.
      TEffectDesc effect{std::string(Trim(child->Value)), 0, 0};
      if (const TZunParserAttribute* x = child->FindAttribute("X")) effect.X = StrToInt(x->Value);
      if (const TZunParserAttribute* y = child->FindAttribute("Y")) effect.Y = StrToInt(y->Value);
      launch.Effects.push_back(effect);
    }
  }
}

void ParseParametersFromConfig(TMainForm& form) {
  if (!Files().FileExists("ZunViewer.config")) return;
  TZunParser parser;
  parser.LoadFromFile("ZunViewer.config");
  if (const TZunXMLTag* root = parser.FindChild("ZunViewerConfigFile")) ApplyConfig(form, *root);
}

void ParseParametersFromParamStr(TMainForm& form) {
  const std::vector<std::string>& params = form.CommandLine;
  LaunchSettings& launch = form.Launch;
  if (params.empty()) return;
  const std::string& first = params[0];
  size_t next = 0;  // the first parameter not consumed
  bool effectSwitch = false;
  // Only a first parameter of at least two characters that starts with '-' is a switch; otherwise
  // every parameter is an effect name.
  if (first.size() >= 2 && first[0] == '-') {
    switch (first[1]) {
      case 't':
        launch.LaunchMode = 0;
        break;
      case 'i':
        launch.LaunchMode = 20;
        break;
      case 'e':
        launch.LaunchMode = 10;
        effectSwitch = true;
        next = 1;
        for (size_t letter = 2; letter < first.size(); ++letter) {
          if (next >= params.size()) continue;  // a letter whose parameter is missing does nothing
          const char option = first[letter];
          if (option == 'B' || option == 'b') {
            launch.BackgroundSet = true;
            launch.Background = params[next++];
            launch.Redraw = option == 'b';
          } else if (option == 'P') {
            form.DataPath = params[next++];
            launch.FromFileFolder = true;
          } else if (option == 'p') {
            form.DataPath = WithBackslash(params[next++]);
            launch.FromFileFolder = false;
          }
        }
        break;
      default:
        break;
    }
  }
  // After -e, the effects start at the first parameter the letters did not consume.
  for (size_t i = effectSwitch ? next : 0; i < params.size(); ++i)
    launch.Effects.push_back({params[i], 0, 0});
}

int ParseParameters(TMainForm& form, lua_State*) {
  ParseParametersFromConfig(form);
  ParseParametersFromParamStr(form);
  return 0;
}

const ScriptMethod kLaunchMethods[] = {
    {"ParseParameters", ScriptCall<&ParseParameters>},
};

}  // namespace

ScriptMethodTable LaunchScriptMethods() { return kLaunchMethods; }
