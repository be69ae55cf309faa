#pragma once

#include <string>

// The Lua library named for this run, as `--version --verbose` shows it: its
// path and the version a state of it reports (`_VERSION`, and LuaJIT's
// `jit.version` when it is LuaJIT), or why it cannot be used. Loads the
// library through the dynamic-library port.
std::string LuaLibraryDescription();
