#pragma once

#include <string>

// Where the host writes its own files of a game: the start-up log "Log.txt"
// and the protected copy of the bundle ("data/AllLua.luac"). They belong in
// the game folder; a game folder the player cannot write (an installed game,
// a read-only medium) has them in a stand-in folder of the player's instead,
// named after the game folder's absolute path so that two games never share
// one:
//
//   <per-user data base>/Tessarine/ReadOnlyGames/<game folder's path>
//
// The game's own files (its log, GameParams.txt, Profile.txt) go to the data
// folder the game names, as always.
struct HostFiles {
  std::string folder;  // native, no trailing separator; empty when there is none
  bool standIn = false;
  std::string error;  // why there is no folder
};

// Decides, and creates the stand-in folder when one is needed. The program
// folder is native and absolute; appDataBase is empty when the player has no
// per-user folder.
HostFiles ChooseHostFiles(const std::string& programFolder, const std::string& appDataBase);

// Where the protected copy of the bundle read from dataPath (relative to the
// program folder, "data\\") is written, its folder created when it is the
// stand-in's; empty when that folder cannot be made.
std::string BundleCopyPath(const std::string& dataPath);
