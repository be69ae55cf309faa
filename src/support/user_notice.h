#pragma once

#include <string>

// A line for the person who started the game, on stderr: what went wrong
// and, where it helps, what to do. The log keeps the details; these lines
// are few, so that a terminal shows the problem rather than the noise.

// Writes "quorvantix: text".
void TellUser(const std::string& text);

// The same, once per key for the whole run: a missing file is named once,
// however often the game asks for it.
void TellUserOnce(const std::string& key, const std::string& text);

// "missing <what> <path>; the game goes on without it", once per path: a
// file the game asked for and the host did not find (the log has its own
// warning each time).
void TellMissingFile(const std::string& what, const std::string& shownPath);
