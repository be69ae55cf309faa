/*
 * Builds the script class TMainForm on the first call, derived from the root script class, by
 * joining the method tables of the twelve script service groups. It is a function-local static, so
 * later calls return the same object and its initialisation happens once, even with concurrent
 * first calls.
 */
#include "services/main_form_script_class.h"

#include "services/script_tables.h"

const ScriptClass& MainFormScriptClass() {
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
