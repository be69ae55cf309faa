/*
 * Checks that ShownPath turns a path into one absolute path with forward slashes, resolving
 * relative ones against the in-memory double's current folder.
 */
#include "support/shown_path.h"

#include <gtest/gtest.h>

#include "doubles/memory_file_system.h"
#include "ports/ports.h"

namespace {

// The double's current folder is "/game".
TEST(ShownPath, IsOneAbsolutePathInNativeStyle) {
  MemoryFileSystem files;
  // Installs the double for this scope so ShownPath reads its current folder.
  ScopedPorts ports({.files = &files});
  // Backslashes become slashes, doubled separators collapse, "./" drops, and an empty path gives
  // the folder with a trailing slash.
  const std::pair<const char*, const char*> cases[] = {
      {"data\\AllLua.lua", "/game/data/AllLua.lua"},
      {"data\\\\sounds\\soundsID.lua", "/game/data/sounds/soundsID.lua"},
      {"/home/p/.local/share\\Tessarine\\Study\\Study.log",
       "/home/p/.local/share/Tessarine/Study/Study.log"},
      {"./Log.txt", "/game/Log.txt"},
      {"", "/game/"},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(ShownPath(path), shown) << path;
}

}  // namespace
