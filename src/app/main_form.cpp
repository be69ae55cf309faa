/*
 * Keeps the shared AppPaths and the current-form pointer; a form's destructor clears that pointer
 * only if it still points at that form.
 */
#include "app/main_form.h"

#include "render/zun_surface_engine.h"
#include "script/t_my_lua.h"

namespace {
TMainForm* gMainForm = nullptr;
}  // namespace

AppPaths& Paths() {
  static AppPaths paths;
  return paths;
}

TMainForm* MainForm() { return gMainForm; }

TMainForm::TMainForm(CD3DApplication* game) : Game(game) { gMainForm = this; }

TMainForm::~TMainForm() {
  if (gMainForm == this) gMainForm = nullptr;
}
