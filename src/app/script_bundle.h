#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script/error_report.h"

class TMainForm;

// The game's scripts as its data folder holds them, and their start.

// The bundle's lines: the plain "AllLua.lua", whose scrambled copy
// "AllLua.luac" is then refreshed (where host_files.h says), else the
// scrambled one read back; nothing when there is neither. A file that is
// there but cannot be read raises IoError.
std::optional<std::vector<std::string>> ReadBundle(const std::string& dataPath);

// Appends the lines of the sound table "sounds\\soundsID.lua" when the data
// folder has one (raises IoError when it cannot be read), and returns the
// part they make, which error reports name by the table's own file and line
// numbers.
std::vector<SourcePart> AppendSoundTable(const std::string& dataPath,
                                         std::vector<std::string>& lines);

// Says plainly, on stderr and in the log, that the program folder holds no
// game, before the defined quiet end.
void TellNoGame(const std::string& programFolder, const std::string& dataPath);

// Runs the bundle on the form's script host, then A_Init with the game
// time, the edit list, the scene name and the wall clock of that moment.
void StartScripts(TMainForm& form, const std::vector<std::string>& bundle,
                  std::vector<SourcePart> parts = {});
