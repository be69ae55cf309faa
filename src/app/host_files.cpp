#include "app/host_files.h"

#include "app/main_form.h"
#include "ports/file_system.h"

HostFiles ChooseHostFiles(const std::string& programFolder, const std::string& appDataBase) {
  FileSystem& files = Files();
  if (files.CanWriteIn(programFolder)) return {programFolder, false, {}};
  if (appDataBase.empty()) {
    return {{},
            false,
            "the game folder " + programFolder +
                " cannot be written, and there is no folder of the player's to write the "
                "start-up log to instead (HOME and XDG_DATA_HOME are not set)."};
  }
  // The program folder is absolute, so "/opt/game" under base B becomes
  // B/Tessarine/ReadOnlyGames/opt/game.
  const std::string standIn = appDataBase + "/Tessarine/ReadOnlyGames" + programFolder;
  if (!files.CreateDirectories(standIn) || !files.CanWriteIn(standIn)) {
    return {{},
            false,
            "the game folder " + programFolder + " cannot be written, nor can " + standIn +
                ", the player's folder for its start-up log."};
  }
  return {standIn, true, {}};
}

std::string BundleCopyPath(const std::string& dataPath) {
  const std::string& folder = Paths().HostFilesFolder;
  if (folder.empty() || !Paths().HostFilesStandIn) return dataPath + "AllLua.luac";
  std::string copyFolder = folder + "/" + Files().NativePath(dataPath);
  while (copyFolder.back() == '/') copyFolder.pop_back();
  if (!Files().CreateDirectories(copyFolder)) return {};
  return copyFolder + "/AllLua.luac";
}
