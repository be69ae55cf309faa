#pragma once

#include <string>

// A path as a person reads it in a message: native separators, relative
// paths anchored to the current folder (the game folder while the game
// runs), case resolved as the file system finds the file. Game paths are
// written the Windows way ("data\\sounds\\a.wav") and data-folder paths are
// built that way too; a message that mixed the two styles would show no
// path the reader could paste.
std::string ShownPath(const std::string& path);
