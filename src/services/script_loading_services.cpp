/*
 * Gives the scripts three calls: rebuild and run the combined Lua bundle, list the saved dialog
 * folders, and set the window caption. ReLoadLua reads the engine template file first and then the
 * other .lua files of the working folder. It joins their lines into AllLua.lua and runs that text
 * in the form's Lua state.
 */
#include <string>
#include <vector>

#include "app/main_form.h"
#include "ports/file_system.h"
#include "script/script_args.h"
#include "script/t_my_lua.h"
#include "services/script_tables.h"
#include "support/errors.h"
#include "support/log.h"
#include "support/shown_path.h"
#include "support/text_lines.h"
#include "support/wildcard.h"

namespace {

int ReLoadLua(TMainForm& form, lua_State*) {
  // The template file is put first so its code runs before the files that follow it.
  std::vector<std::string> names = {"ZunInterfaceTemplatesEngine.lua"};
  for (const FileSystem::Entry& entry : Files().ListDirectory(".")) {
    const std::string& name = entry.name;
    if (entry.isDirectory || !WildcardMatch("*.lua", name)) continue;
    // The bundle itself is skipped so that the old bundle is not folded into the new one.
    if (name == "AllLua.lua" || name == "AllLua.luac") continue;
    bool listed = false;
    // A file already in the list, such as the template, is not added a second time.
    for (const std::string& known : names) listed = listed || known == name;
    if (!listed) names.push_back(name);
  }
  std::vector<std::string> combined;
  for (const std::string& name : names) {
    std::optional<std::string> text = Files().ReadFile(name);
    // A read failure throws before anything is written, so the previous AllLua.lua stays.
    if (!text) throw IoError("Cannot read " + ShownPath(name));
    for (std::string& line : SplitTextLines(*text)) combined.push_back(std::move(line));
    AddHint("LoadFromFile " + name);
  }
  const std::string text = JoinTextLines(combined);
  // The bundle is written before it is run, and a failed write throws before the Lua state sees
  // it.
  if (!Files().WriteFile("AllLua.lua", text))
    throw IoError("Cannot write " + ShownPath("AllLua.lua"));
  if (form.Lua) {
    form.Lua->DoString(text);
    // After the text has run, the Lua state is sent a key-down with code 116.
    form.Lua->SendKeyDown(116, 0);
  }
  return 0;
}

int GetDialogList(TMainForm&, lua_State* L) {
  // Each subfolder of History beside the program is given with a ";" after it, so folders A and B
  // give "A;B;". With no folder or no subfolders the script gets "".
  const std::string folder = Paths().ProgramPath + "History";
  std::string list;
  if (Files().DirectoryExists(folder)) {
    for (const FileSystem::Entry& entry : Files().ListDirectory(folder))
      if (entry.isDirectory) list += entry.name + ";";
  }
  PushString(L, list);
  return 1;
}

int SetFormCaption(TMainForm& form, lua_State* L) {
  form.Caption = ScriptArgs(L).String(1);
  return 0;
}

const ScriptMethod kScriptLoadingMethods[] = {
    {"ReLoadLua", ScriptCall<&ReLoadLua>},
    {"GetDialogList", ScriptCall<&GetDialogList>},
    {"SetFormCaption", ScriptCall<&SetFormCaption>},
};

}  // namespace

ScriptMethodTable ScriptLoadingScriptMethods() { return kScriptLoadingMethods; }
