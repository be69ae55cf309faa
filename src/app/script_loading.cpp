#include <string>
#include <vector>

#include "app/game_time.h"
#include "app/host_files.h"
#include "app/main_form.h"
#include "app/picture_table.h"
#include "ports/file_system.h"
#include "script/t_my_lua.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"
#include "support/fatal.h"
#include "support/log.h"
#include "support/shown_path.h"
#include "support/text_lines.h"
#include "support/user_notice.h"
#include "support/zun_parser.h"

namespace {

constexpr const char* kBundleKey = "marzip";

std::string Scrambled(std::string_view bytes) {
  TMemoryStream source(bytes);
  TMemoryStream target;
  ScrambleStream(source, target, kBundleKey);
  return std::string(target.View());
}

// Says plainly, on stderr and in the log, that the folder holds no game:
// the end that follows is the defined quiet one. The start-up log the host
// itself may have left there does not make a folder a game.
void TellNoGame(const std::string& programFolder, const std::string& plain) {
  std::string text = "no game in " + ShownPath(programFolder) + ": " + ShownPath(plain) +
                     " does not exist (nor AllLua.luac beside it)";
  const std::vector<FileSystem::Entry> entries = Files().ListDirectory(programFolder);
  if (entries.empty() || (entries.size() == 1 && entries[0].name == "Log.txt"))
    text += "; the folder is empty";
  AddHint("data\\AllLua.lua not exist ");
  AddError(text);
  TellUser(text + ".");
}

// The bundle's lines: the plain file (whose scrambled copy is refreshed), or
// the scrambled one. Ends the process quietly when there is neither.
std::vector<std::string> ReadBundle(const std::string& programFolder, const std::string& dataPath) {
  const std::string plain = dataPath + "AllLua.lua";
  const std::string scrambled = dataPath + "AllLua.luac";
  if (Files().FileExists(plain)) {
    std::optional<std::string> text = Files().ReadFile(plain);
    if (!text) throw IoError("Cannot read " + ShownPath(plain));
    std::vector<std::string> lines = SplitTextLines(*text);
    // The copy is only a cache of the plain file: a folder that cannot be
    // written must not stop the game.
    const std::string copy = BundleCopyPath(dataPath);
    if (copy.empty() || !Files().WriteFile(copy, Scrambled(JoinTextLines(lines))))
      AddWarning("Cannot write " + ShownPath(copy.empty() ? scrambled : copy) +
                 "; the game goes on without it");
    return lines;
  }
  if (Files().FileExists(scrambled)) {
    std::optional<std::string> bytes = Files().ReadFile(scrambled);
    if (!bytes) throw IoError("Cannot read " + ShownPath(scrambled));
    return SplitTextLines(Scrambled(*bytes));
  }
  TellNoGame(programFolder, plain);
  OrderlyExit(0);
}

std::string ReadTitle(const std::string& dataPath) {
  const std::string path = dataPath + "Game title.txt";
  if (!Files().FileExists(path)) return {};
  std::optional<std::string> bytes = Files().ReadFile(path);
  if (!bytes) throw IoError("Cannot read " + ShownPath(path));
  TZunParser parser;
  parser.LoadFromStream(*bytes);
  parser.BuildTree();
  if (parser.Children.empty())
    throw HostError("The title file " + ShownPath(path) + " holds no element");
  const TZunXMLTag* title = parser.Children.front()->FindChild("GameTitle");
  return title ? title->Value : std::string();
}

// Appends the sound table's lines; the part they make is reported under the
// table's own name and line numbers.
std::vector<SourcePart> AppendSoundTable(const std::string& dataPath,
                                         std::vector<std::string>& lines) {
  const std::string table = dataPath + "\\sounds\\soundsID.lua";
  if (!Files().DirectoryExists(dataPath) || !Files().DirectoryExists(dataPath + "\\sounds") ||
      !Files().FileExists(table))
    return {};
  std::optional<std::string> text = Files().ReadFile(table);
  if (!text) throw IoError("Cannot read " + ShownPath(table));
  std::vector<SourcePart> parts = {
      {Files().NativePath(dataPath + "sounds\\soundsID.lua"), lines.size()}};
  for (std::string& line : SplitTextLines(*text)) lines.push_back(std::move(line));
  return parts;
}

}  // namespace

void TMainForm::CreateResources_Testing() {
  Groups.Reset();

  const std::string current = Files().CurrentDirectory();
  Files().SetCurrentDirectory(ProgramFolder);
  Lua = std::make_unique<TMyLua>(false);
  Files().SetCurrentDirectory(current);
  Lua->RegisterMethods(*this);

  std::vector<std::string> bundle = ReadBundle(ProgramFolder, DataPath);
  Title = ReadTitle(DataPath);
  std::vector<SourcePart> parts = AppendSoundTable(DataPath, bundle);
  ParseTexturesBlock(bundle, Pictures);

  Lua->Start(bundle, std::move(parts));
  const uint32_t wallClock = Timing().WallClockMs;
  Lua->StartEngine(ElapsedTime(), EditList, SceneName, wallClock);
}
