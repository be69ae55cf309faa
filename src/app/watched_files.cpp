/*
 * Sorts a watched file change into what it asks the game to reload, and gathers the changes into
 * one plan. Roles go by folder and by file name without regard to case. The plan holds one flag
 * each for scripts and all textures, plus a list of texture names.
 */
#include "app/watched_files.h"

#include <algorithm>

#include "support/ascii_text.h"

DataFileRole RoleOf(const FileChange& change, const WatchedFolders& folders,
                    bool plainBundleExists) {
  // A Lost change, where the watcher missed changes, reloads the scripts in the data and sounds
  // folders.
  const bool lost = change.kind == FileChange::Kind::Lost;
  if (change.folder == folders.data) {
    if (lost || EqualsIgnoringAsciiCase(change.name, "AllLua.lua")) return DataFileRole::Scripts;
    if (!plainBundleExists && EqualsIgnoringAsciiCase(change.name, "AllLua.luac"))
      return DataFileRole::Scripts;
  } else if (change.folder == folders.sounds) {
    if (lost || EqualsIgnoringAsciiCase(change.name, "soundsID.lua")) return DataFileRole::Scripts;
  } else if (change.folder == folders.textures) {
    // In the textures folder, every file name counts.
    return lost ? DataFileRole::AllTextures : DataFileRole::Texture;
  }
  return DataFileRole::None;
}

void ReloadPlan::Add(DataFileRole role, const std::string& name) {
  switch (role) {
    case DataFileRole::None:
      break;
    case DataFileRole::Scripts:
      scripts = true;
      break;
    case DataFileRole::AllTextures:
      allTextures = true;
      break;
    case DataFileRole::Texture:
      // A name already listed in any case is skipped, and the first spelling is kept.
      if (std::none_of(textures.begin(), textures.end(), [&](const std::string& known) {
            return EqualsIgnoringAsciiCase(known, name);
          }))
        textures.push_back(name);
      break;
  }
}
