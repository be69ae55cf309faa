/*
 * Makes a path a person can paste. It takes the file system's native form, puts the current folder
 * in front of a relative result (dropping a leading "./"), then folds each run of "/" into one.
 */
#include "support/shown_path.h"

#include "ports/file_system.h"

std::string ShownPath(const std::string& path) {
  FileSystem& files = Files();
  std::string native = files.NativePath(path);
  if (native.empty() || native[0] != '/') {
    std::string folder = files.CurrentDirectory();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    native = folder + (native.rfind("./", 0) == 0 ? native.substr(2) : native);
  }
  // "data\\" + "\\sounds" is how some game paths are put together.
  std::string shown;
  for (char c : native)
    if (c != '/' || shown.empty() || shown.back() != '/') shown += c;
  return shown;
}
