#pragma once

#include <string>

// The four calls every subsystem logs through. Each writes to the current log
// of the one log engine; a message sent while no log is current is dropped.
void AddMessage(const std::string& text);  // never filtered, not counted
void AddError(const std::string& text);
void AddWarning(const std::string& text);
void AddHint(const std::string& text);

// Writes the footers of every log opened in this run; the end of the process
// calls it once.
void CloseAllLogs();
