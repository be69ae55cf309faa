#include <string>

#include "app/main_form.h"
#include "ports/shell.h"
#include "script/script_callbacks.h"
#include "script/t_my_lua.h"

void TMainForm::SaveGameBeforeGame() {
  if (!Lua) return;
  std::string error;
  // The scripts' last chance to save: when it fails the game ends quietly
  // (exit code 0) after the error lines are written.
  if (!Lua->TryCallGlobal(callbacks::kEndGame, {}, error)) Lua->WriteErrorLines(error, 0);
}

void TMainForm::OpenUrlByString(const std::string& target) { DesktopShell().Open(target); }
