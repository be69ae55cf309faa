#pragma once

#include <string>
#include <vector>

#include "ports/file_watcher.h"

// The folders of the game's data that the authoring loop watches, as the
// watcher was given them (native paths).
struct WatchedFolders {
  std::string data;      // the bundle
  std::string textures;  // the texture atlases
  std::string sounds;    // the sound table
};

// What a change in those folders means to the running game. Names match
// without regard to case, as the game's own file lookups do.
enum class DataFileRole {
  None,         // nothing the game reads back: the game goes on unchanged
  Scripts,      // the bundle or the sound table
  Texture,      // one texture atlas
  AllTextures,  // the Textures folder lost changes: any atlas may have changed
};

// The scrambled bundle counts only while there is no plain one: the host
// rewrites it from the plain one itself whenever it reads the scripts.
DataFileRole RoleOf(const FileChange& change, const WatchedFolders& folders,
                    bool plainBundleExists);

// What a set of settled changes asks to reload.
struct ReloadPlan {
  bool scripts = false;
  bool allTextures = false;
  std::vector<std::string> textures;  // file names under Textures, each once, in order

  bool Empty() const { return !scripts && !allTextures && textures.empty(); }
  void Add(DataFileRole role, const std::string& name);
};
