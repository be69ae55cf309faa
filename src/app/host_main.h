#pragma once

#include <string>

#include "app/automation.h"
#include "app/host_options.h"
#include "app/main_form.h"

// Runs the game in the program folder to its end: creates the application
// object, runs start-up and the message loop, then the orderly exit (the
// end-of-game hook, the link files). Returns the process exit code; the
// platform must be installed (files, clock, window, sound, shell, Lua).
int RunGame(const HostOptions& options, const std::vector<std::string>& gameArguments,
            const std::string& programFolder, const HostPlatform& platform,
            FixedTickClock* fixedClock, Automation::ScreenshotWriter screenshot);
