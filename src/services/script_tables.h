#pragma once

#include "script/script_object.h"

// The script-method tables of the main form, one per services unit. Each
// unit ends with its table; MainFormScriptClass lists them all
// (services/main_form_script_class.cpp).
ScriptMethodTable FrameScriptMethods();
ScriptMethodTable ScriptLoadingScriptMethods();
ScriptMethodTable DataFolderScriptMethods();
ScriptMethodTable DisplayScriptMethods();
ScriptMethodTable TextureFileScriptMethods();
ScriptMethodTable MiscScriptMethods();
ScriptMethodTable LaunchScriptMethods();
ScriptMethodTable SoundScriptMethods();
ScriptMethodTable PictureScriptMethods();
ScriptMethodTable DrawingScriptMethods();
ScriptMethodTable HitTestScriptMethods();
ScriptMethodTable ParamsScriptMethods();
