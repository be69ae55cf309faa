/*
 * Builds the form's script class, named TMainForm and derived from the root script class, with its
 * methods taken from the services layer's groups in the order listed.
 */
#include "app/main_form.h"
#include "services/script_tables.h"

const ScriptClass& TMainForm::GetScriptClass() const {
  // A function-local static, so the groups are gathered on the first call only and every later
  // call returns the same class.
  static const ScriptClass kClass{"TMainForm",
                                  &ScriptObject::RootScriptClass(),
                                  {
                                      FrameScriptMethods(),
                                      ScriptLoadingScriptMethods(),
                                      DataFolderScriptMethods(),
                                      DisplayScriptMethods(),
                                      TextureFileScriptMethods(),
                                      PictureScriptMethods(),
                                      DrawingScriptMethods(),
                                      HitTestScriptMethods(),
                                      ParamsScriptMethods(),
                                      MiscScriptMethods(),
                                      LaunchScriptMethods(),
                                      SoundScriptMethods(),
                                  }};
  return kClass;
}
