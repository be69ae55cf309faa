#pragma once

#include <functional>
#include <string>

// Every end of the process goes through here, so the logs always receive
// their footers and the user always gets the report.

// Writes the report to the current log as an error and to stderr, hands it
// to the reporter (a message box when a display exists), closes the logs and
// exits with the code.
[[noreturn]] void FatalExit(const std::string& report, int exitCode = 1);

// The same for a report the caller has logged already, in its own lines (a
// script error logs its message and the source lines around it).
[[noreturn]] void FatalExitLogged(const std::string& report, int exitCode = 1);

// Closes the logs and exits with the code; used for the defined, quiet ends
// (window closed, QuitGame, missing bundle).
[[noreturn]] void OrderlyExit(int exitCode = 0);

// The platform installs what shows a fatal report to the user; none by default.
void SetFatalReporter(std::function<void(const std::string&)> reporter);
