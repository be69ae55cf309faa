#pragma once

#include <cstdint>

#include "script/lua_api.h"

// What a SetSystemResolution call asks for: the resolution (arguments 1 and
// 2) and the window size, which arguments 3 and 4 replace only together.
struct ResolutionRequest {
  int32_t width = 0;
  int32_t height = 0;
  int32_t windowWidth = 1024;
  int32_t windowHeight = 768;
};

ResolutionRequest ReadResolutionRequest(lua_State* L);
