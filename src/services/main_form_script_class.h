#pragma once

#include "script/script_object.h"

// Every function the game's scripts may call, as the script class the main
// form publishes. The entry hands it to the form (TMainForm::ScriptFunctions)
// before the scripts are loaded.
const ScriptClass& MainFormScriptClass();
