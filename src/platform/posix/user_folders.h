#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ports/user_folders.h"

// A variable of the environment, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The folders of the freedesktop conventions, from an environment:
//   appDataBase  $XDG_DATA_HOME, else $HOME/.local/share, else empty
//   documents    $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR entry of
//                $XDG_CONFIG_HOME/user-dirs.dirs ($HOME/.config when unset),
//                else $HOME/Documents, else empty
//   userProfile  $HOME
// A variable set to an empty or relative path counts as unset, as the
// conventions say. programFolder is left to the caller.
UserFolders ResolveUserFolders(const EnvironmentLookup& environment);

// The XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text: a quoted value,
// "$HOME/..." (or "${HOME}/...") or absolute, backslash escapes undone.
// Nothing when the entry is missing, not quoted or not absolute once $HOME is
// put in.
std::optional<std::string> DocumentsFromUserDirs(std::string_view content, const std::string& home);

// The folder of the running executable (/proc/self/exe); empty when it
// cannot be read.
std::string ExecutableFolder();

// ResolveUserFolders on this process's environment, with the executable's
// folder.
UserFolders CurrentUserFolders();
