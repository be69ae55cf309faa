#pragma once

#include <string>
#include <string_view>

// Whether SDL, having started video on the driver `current`, fell back to
// one that shows nothing ("offscreen", "dummy") without being asked for it.
// On a machine without a display SDL does that silently, and the game would
// then run unseen until killed. asked is SDL_VIDEODRIVER: a driver name or a
// comma-separated list of them; empty when unset.
bool FellBackToInvisibleDriver(std::string_view current, std::string_view asked);

// Why there is no display, for the report: SDL's reason, and when the
// environment names no display at all, that too.
std::string NoDisplayReason(const std::string& sdlReason, bool x11Display, bool waylandDisplay);
