#pragma once

#include <memory>
#include <string>

#include "app/automation.h"
#include "app/game_arguments.h"
#include "app/host_options.h"
#include "app/input_script.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "ports/file_watcher.h"

class CD3DGame;
struct ScriptClass;

// The --input file, read and understood; a file that cannot be read or
// holds a line it cannot understand ends the process with code 2.
InputScript ReadInputScript(FileSystem& files, const std::string& file);

// Runs the game in the program folder to its end: creates the application
// object, hands its main form the script functions to publish, runs start-up
// and the message loop, then the orderly exit (the end-of-game hook, the link
// files). Returns the process exit code; the ports must be installed
// (ports/ports.h) and the Lua library named. With a file watcher the game
// runs in the authoring loop (ReloadOnSave).
int RunGame(const HostOptions& options, const std::vector<std::string>& gameArguments,
            const std::string& programFolder, AutomationPlan plan,
            Automation::ScreenshotWriter screenshot, const ScriptClass& scriptFunctions,
            std::unique_ptr<FileWatcher> watcher = nullptr);

// Hands the game's own arguments to the application object before Create_:
// the window mode, the window position, the edit list and the scene name.
void ApplyGameArguments(CD3DGame& game, const GameArguments& arguments,
                        const std::vector<std::string>& gameArguments,
                        const std::string& programFolder);

// The orderly exit once the message loop has ended: the end-of-game hook,
// then "Link.url", then "survey.url" unless it was shown already.
void FinishGame(TMainForm& form);
