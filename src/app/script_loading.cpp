#include <string>
#include <vector>

#include "app/game_time.h"
#include "app/main_form.h"
#include "app/picture_table.h"
#include "ports/file_system.h"
#include "script/t_my_lua.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"
#include "support/fatal.h"
#include "support/log.h"
#include "support/text_lines.h"
#include "support/zun_parser.h"

namespace {

constexpr const char* kBundleKey = "marzip";

std::string Scrambled(std::string_view bytes) {
  TMemoryStream source(bytes);
  TMemoryStream target;
  ScrambleStream(source, target, kBundleKey);
  return std::string(target.View());
}

// The bundle's lines: the plain file (whose scrambled copy is refreshed), or
// the scrambled one. Ends the process quietly when there is neither.
std::vector<std::string> ReadBundle(const std::string& dataPath) {
  const std::string plain = dataPath + "AllLua.lua";
  const std::string scrambled = dataPath + "AllLua.luac";
  if (Files().FileExists(plain)) {
    std::optional<std::string> text = Files().ReadFile(plain);
    if (!text) throw IoError("Cannot read " + plain);
    std::vector<std::string> lines = SplitTextLines(*text);
    // The copy is only a cache of the plain file: a folder that cannot be
    // written must not stop the game.
    if (!Files().WriteFile(scrambled, Scrambled(JoinTextLines(lines))))
      AddWarning("Cannot write " + scrambled + "; the game goes on without it");
    return lines;
  }
  if (Files().FileExists(scrambled)) {
    std::optional<std::string> bytes = Files().ReadFile(scrambled);
    if (!bytes) throw IoError("Cannot read " + scrambled);
    return SplitTextLines(Scrambled(*bytes));
  }
  AddHint("data\\AllLua.lua not exist ");
  OrderlyExit(0);
}

std::string ReadTitle(const std::string& dataPath) {
  const std::string path = dataPath + "Game title.txt";
  if (!Files().FileExists(path)) return {};
  std::optional<std::string> bytes = Files().ReadFile(path);
  if (!bytes) throw IoError("Cannot read " + path);
  TZunParser parser;
  parser.LoadFromStream(*bytes);
  parser.BuildTree();
  if (parser.Children.empty()) throw HostError("The title file " + path + " holds no element");
  const TZunXMLTag* title = parser.Children.front()->FindChild("GameTitle");
  return title ? title->Value : std::string();
}

void AppendSoundTable(const std::string& dataPath, std::vector<std::string>& lines) {
  const std::string table = dataPath + "\\sounds\\soundsID.lua";
  if (!Files().DirectoryExists(dataPath) || !Files().DirectoryExists(dataPath + "\\sounds") ||
      !Files().FileExists(table))
    return;
  std::optional<std::string> text = Files().ReadFile(table);
  if (!text) throw IoError("Cannot read " + table);
  for (std::string& line : SplitTextLines(*text)) lines.push_back(std::move(line));
}

}  // namespace

void TMainForm::CreateResources_Testing() {
  Groups.Reset();

  const std::string current = Files().CurrentDirectory();
  Files().SetCurrentDirectory(ProgramFolder);
  Lua = std::make_unique<TMyLua>(false);
  Files().SetCurrentDirectory(current);
  Lua->RegisterMethods(*this);

  std::vector<std::string> bundle = ReadBundle(DataPath);
  Title = ReadTitle(DataPath);
  AppendSoundTable(DataPath, bundle);
  ParseTexturesBlock(bundle, Pictures);

  Lua->Start(bundle);
  const uint32_t wallClock = Timing().WallClockMs;
  Lua->StartEngine(ElapsedTime(), EditList, SceneName, wallClock);
}
