#pragma once

#include <string>

// The per-user places the host reads and writes, found once by the entry.
// Paths are native, without a trailing separator; a place that cannot be
// determined is empty.
struct UserFolders {
  // Base of the per-user application data (the game adds "Tessarine" and
  // its project name). Empty when no per-user folder can be determined,
  // which makes the program folder the data folder.
  std::string appDataBase;
  // The user's documents folder.
  std::string documents;
  // The user's home, whose "Desktop" is the desktop folder.
  std::string userProfile;
  // The folder of the running executable.
  std::string programFolder;
};
