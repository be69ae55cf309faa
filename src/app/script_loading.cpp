/*
 * Builds the scripts' world for the game in DataPath. It resets the transform groups and creates
 * the Lua state, then reads the bundle; without one it tells the player there is no game and exits
 * with code 0. With a bundle it reads the optional title, adds the sound table to the script
 * parts, fills the picture table from the bundle's textures block and starts the scripts with
 * those parts.
 */
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/picture_table.h"
#include "app/script_bundle.h"
#include "ports/file_system.h"
#include "script/t_my_lua.h"
#include "support/errors.h"
#include "support/fatal.h"
#include "support/log.h"
#include "support/shown_path.h"
#include "support/zun_parser.h"

namespace {

std::string ReadTitle(const std::string& dataPath) {
  const std::string path = dataPath + "Game title.txt";
  // A missing title file gives an empty title, but a file that exists and cannot be read throws.
  if (!Files().FileExists(path)) return {};
  std::optional<std::string> bytes = Files().ReadFile(path);
  if (!bytes) throw IoError("Cannot read " + ShownPath(path));
  TZunParser parser;
  parser.LoadFromStream(*bytes);
  parser.BuildTree();
  if (parser.Children.empty())
    throw HostError("The title file " + ShownPath(path) + " holds no element");
  // The title is the GameTitle child of the first top-level element; without that child the title
  // is empty.
  const TZunXMLTag* title = parser.Children.front()->FindChild("GameTitle");
  return title ? title->Value : std::string();
}

}  // namespace

void TMainForm::CreateResources_Testing() {
  Groups.Reset();

  const std::string current = Files().CurrentDirectory();
  // Only the construction of the Lua state runs in the program folder; the earlier current
  // directory is put back before anything else.
  Files().SetCurrentDirectory(ProgramFolder);
  Lua = std::make_unique<TMyLua>(false);
  Lua->HoldErrors(HoldScriptErrors);
  Files().SetCurrentDirectory(current);
  Lua->RegisterMethods(*this);

  std::optional<std::vector<std::string>> bundle = ReadBundle(DataPath);
  if (!bundle) {
    TellNoGame(ProgramFolder, DataPath);
    OrderlyExit(0);
  }
  Title = ReadTitle(DataPath);
  std::vector<SourcePart> parts = AppendSoundTable(DataPath, *bundle);
  ParseTexturesBlock(*bundle, Pictures);
  StartScripts(*this, *bundle, std::move(parts));
}
