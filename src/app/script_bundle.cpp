#include "app/script_bundle.h"

#include "app/game_time.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "script/t_my_lua.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"
#include "support/log.h"
#include "support/text_lines.h"

namespace {

constexpr const char* kBundleKey = "marzip";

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
  return std::nullopt;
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

void StartScripts(TMainForm& form, const std::vector<std::string>& bundle) {
  form.Lua->Start(bundle);
  const uint32_t wallClock = Timing().WallClockMs;
  form.Lua->StartEngine(ElapsedTime(), form.EditList, form.SceneName, wallClock);
}
