/*
 * Reads the game's script bundle from its data folder, adds the sound table to it and starts it on
 * the form's script host. ReadBundle prefers the plain file and refreshes the scrambled copy from
 * it, or else falls back to that copy. AppendSoundTable extends the same line list and returns the
 * part its lines form, for StartScripts to hand on.
 */
#include "app/script_bundle.h"

#include "app/game_time.h"
#include "app/host_files.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "script/t_my_lua.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"
#include "support/log.h"
#include "support/shown_path.h"
#include "support/text_lines.h"
#include "support/user_notice.h"

namespace {

constexpr const char* kBundleKey = "marzip";

// Copies the bytes through memory streams under kBundleKey; the same pass writes the copy and
// reads it back.
std::string Scrambled(std::string_view bytes) {
  TMemoryStream source(bytes);
  TMemoryStream target;
  ScrambleStream(source, target, kBundleKey);
  return std::string(target.View());
}

}  // namespace

std::optional<std::vector<std::string>> ReadBundle(const std::string& dataPath) {
  const std::string plain = dataPath + "AllLua.lua";
  const std::string scrambled = dataPath + "AllLua.luac";
  if (Files().FileExists(plain)) {
    std::optional<std::string> text = Files().ReadFile(plain);
    if (!text) throw IoError("Cannot read " + ShownPath(plain));
    std::vector<std::string> lines = SplitTextLines(*text);
    // The copy is only a cache of the plain file: a folder that cannot be
    // written must not stop the game.
    const std::string copy = BundleCopyPath(dataPath);
    // The copy is made from the lines joined again, not from the file's raw text. With no copy
    // path, the warning names AllLua.luac instead.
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
  // Finding neither file is reported as nullopt, not as an error.
  return std::nullopt;
}

std::vector<SourcePart> AppendSoundTable(const std::string& dataPath,
                                         std::vector<std::string>& lines) {
  const std::string table = dataPath + "\\sounds\\soundsID.lua";
  if (!Files().DirectoryExists(dataPath) || !Files().DirectoryExists(dataPath + "\\sounds") ||
      !Files().FileExists(table))
    return {};
  std::optional<std::string> text = Files().ReadFile(table);
  if (!text) throw IoError("Cannot read " + ShownPath(table));
  // The part starts at the bundle's line count before the append: a 1200-line bundle puts the
  // table's first line at index 1200.
  std::vector<SourcePart> parts = {
      {Files().NativePath(dataPath + "sounds\\soundsID.lua"), lines.size()}};
  for (std::string& line : SplitTextLines(*text)) lines.push_back(std::move(line));
  return parts;
}

// The start-up log the host itself may have left in the folder does not
// make it a game.
void TellNoGame(const std::string& programFolder, const std::string& dataPath) {
  std::string text = "no game in " + ShownPath(programFolder) + ": " +
                     ShownPath(dataPath + "AllLua.lua") +
                     " does not exist (nor AllLua.luac beside it)";
  const std::vector<FileSystem::Entry> entries = Files().ListDirectory(programFolder);
  // Only an empty listing or a lone Log.txt adds the empty-folder note; any other file leaves it
  // out.
  if (entries.empty() || (entries.size() == 1 && entries[0].name == "Log.txt"))
    text += "; the folder is empty";
  AddHint("data\\AllLua.lua not exist ");
  AddError(text);
  TellUser(text + ".");
}

void StartScripts(TMainForm& form, const std::vector<std::string>& bundle,
                  std::vector<SourcePart> parts) {
  form.Lua->Start(bundle, std::move(parts));
  // The wall clock is read after the chunk has run, just before A_Init.
  const uint32_t wallClock = Timing().WallClockMs;
  form.Lua->StartEngine(ElapsedTime(), form.EditList, form.SceneName, wallClock);
}
