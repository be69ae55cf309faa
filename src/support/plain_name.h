#pragma once

#include <string_view>

// The names the scripts hand over for a file or folder the host puts in one
// of its own folders (the project's data folder, the script log, a bonus
// file): one plain component of that folder, never a way out of it.
//
// Refused: the empty name; "/" and "\\" (a sub-folder, or an absolute path);
// "." and any name holding ".." (the way up, and the runs of dots a Windows
// file system folds away); control characters (a line break would split the
// log line that names the file).
bool IsPlainName(std::string_view name);
