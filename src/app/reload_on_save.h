#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/change_settling.h"
#include "app/watched_files.h"
#include "ports/file_watcher.h"

class TMainForm;

// The authoring loop (--watch): while the game runs, its data folder is
// watched, and a file saved there is taken in place at the next frame once
// its writer is done (ChangeSettler), without a restart:
//
// - The bundle or the sound table: the bundle is read again as at start-up.
//   Its texture block replaces the picture table (ReplacePictureTable); the
//   pictures whose rectangle changed are deleted and loaded again as
//   ReLoadPictures and LoadPictures do. Then, as the developer reload
//   ReLoadLua does, the chunk runs on the live Lua state, so the functions
//   it defines replace the old ones while the game keeps the state it has
//   built, and A_KeyDown(116, 0) (F5) tells the scripts. A_Init is not
//   called again: it would start the game over. Only when the game never
//   finished starting (the bundle or A_Init failed) does the good save
//   start it: the chunk, then A_Init.
// - A texture atlas: the surfaces cut from it are deleted as ReLoadPictures
//   does, the kept file bytes dropped, and the surfaces made again from the
//   same rectangles as LoadPictures makes them, reading the file anew.
//
// Script errors are held (TMyLua::HoldErrors) from before the game starts:
// the report shows in the window over the picture (see the frame loop) and
// on stderr, the scripts stand still, and the next save that brings the
// scripts in tries again. A save that cannot be read, or a texture block
// that does not parse, is held the same way. Everything taken in is said in
// the log and on stderr.
class ReloadOnSave {
 public:
  // Makes the form hold its script errors: create it before the game starts.
  ReloadOnSave(TMainForm& form, std::unique_ptr<FileWatcher> watcher);

  // Once the game has started: watches the data folder and the Textures and
  // sounds folders in it (those that exist) and says which.
  void Start();
  // Once per pass of the main loop, before the frame: takes in what settled
  // and reports a script error held since the last pass.
  void Poll();

 private:
  void Reload(const ReloadPlan& plan);
  void ReloadScripts();
  void RemakePictures(const std::vector<std::string>& names);
  // The surfaces made again from the file.
  size_t ReloadTexture(const std::string& file);
  // A save that cannot be taken in stops the scripts like a script error.
  void HoldError(const std::string& message);
  void ReportHeldError();

  TMainForm& form_;
  std::unique_ptr<FileWatcher> watcher_;
  WatchedFolders folders_;
  ChangeSettler settler_;
  bool started_ = false;   // A_Init has run to its end
  bool reported_ = false;  // the error held now has been reported
};
