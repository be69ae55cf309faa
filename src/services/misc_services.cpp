/*
 * Assorted script functions: reading the chosen language from lng.cfg in the program folder,
 * quitting after opening whichever link and survey shortcuts exist, opening a URL, the survey
 * button, and a plain-text script log in the data folder. InitLogFile must run before
 * WriteToLogFile, which uses the file name that InitLogFile stores in the form.
 */
#include <string>

#include "app/main_form.h"
#include "ports/file_system.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/errors.h"
#include "support/fatal.h"
#include "support/log.h"
#include "support/plain_name.h"
#include "support/shown_path.h"
#include "support/text_lines.h"

namespace {

int GetCurrentLanguage(TMainForm& form, lua_State* L) {
  // The current directory is switched to the program folder to read lng.cfg, then restored, so
  // relative paths elsewhere are unaffected.
  const std::string current = Files().CurrentDirectory();
  Files().SetCurrentDirectory(form.ProgramFolder);
  std::string language;
  if (std::optional<std::string> text = Files().ReadFile("lng.cfg")) {
    for (const std::string& line : SplitTextLines(*text)) {
      if (line.empty()) continue;
      // The last non-empty line not starting with -- wins; with no such line, or no file, the
      // answer is an empty string.
      if (line.size() < 2 || line.compare(0, 2, "--") != 0) language = line;
    }
  }
  Files().SetCurrentDirectory(current);
  PushString(L, language);
  return 1;
}

int QuitGame(TMainForm& form, lua_State*) {
  AddHint("TMainForm.QuitGame");
  if (Files().FileExists("Link.url")) form.OpenUrlByString("Link.url");
  if (Files().FileExists("survey.url")) form.OpenUrlByString("survey.url");
  OrderlyExit(0);
}

int OpenUrl(TMainForm& form, lua_State* L) {
  form.OpenUrlByString(ScriptArgs(L).String(1));
  return 0;
}

int WSurvey_BOk(TMainForm& form, lua_State*) {
  if (Files().FileExists("survey.url")) {
    form.OpenUrlByString("survey.url");
    form.SurveyShown = true;
  }
  return 0;
}

int InitLogFile(TMainForm& form, lua_State* L) {
  const std::string name = ScriptArgs(L).String(1);
  // The script log lives in the data folder; a name that could reach outside
  // it is refused.
  if (!IsPlainName(name)) {
    AddWarning("InitLogFile(" + name + ") refused: the name must be a plain file name");
    return 0;
  }
  // Creating the log writes an empty file, so an earlier log with the same name is cleared.
  form.ScriptLogFile = Paths().DataFolder + name;
  if (!Files().WriteFile(form.ScriptLogFile, ""))
    throw IoError("Cannot create the log file " + ShownPath(form.ScriptLogFile));
  return 0;
}

int WriteToLogFile(TMainForm& form, lua_State* L) {
  if (form.ScriptLogFile.empty())
    throw IoError("WriteToLogFile: no log file; InitLogFile must come first");
  // Each entry is appended as one line ending in CR LF.
  if (!Files().AppendFile(form.ScriptLogFile, ScriptArgs(L).String(1) + "\r\n"))
    throw IoError("Cannot write to the log file " + ShownPath(form.ScriptLogFile));
  return 0;
}

const ScriptMethod kMiscMethods[] = {
    {"GetCurrentLanguage", ScriptCall<&GetCurrentLanguage>},
    {"QuitGame", ScriptCall<&QuitGame>},
    {"OpenUrl", ScriptCall<&OpenUrl>},
    {"WSurvey_BOk", ScriptCall<&WSurvey_BOk>},
    {"InitLogFile", ScriptCall<&InitLogFile>},
    {"WriteToLogFile", ScriptCall<&WriteToLogFile>},
};

}  // namespace

ScriptMethodTable MiscScriptMethods() { return kMiscMethods; }
