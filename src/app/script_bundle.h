#pragma once

#include <optional>
#include <string>
#include <vector>

class TMainForm;

// The game's scripts as its data folder holds them, and their start.

// The bundle's lines: the plain "AllLua.lua", whose scrambled copy
// "AllLua.luac" is then refreshed, else the scrambled one read back; nothing
// when there is neither. A file that is there but cannot be read raises
// IoError.
std::optional<std::vector<std::string>> ReadBundle(const std::string& dataPath);

// Appends the lines of the sound table "sounds\\soundsID.lua" when the data
// folder has one (raises IoError when it cannot be read).
void AppendSoundTable(const std::string& dataPath, std::vector<std::string>& lines);

// Runs the bundle on the form's script host, then A_Init with the game
// time, the edit list, the scene name and the wall clock of that moment.
void StartScripts(TMainForm& form, const std::vector<std::string>& bundle);
