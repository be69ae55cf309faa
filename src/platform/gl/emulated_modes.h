#pragma once

#include <vector>

#include "ports/graphics_device.h"

namespace glp {

// Full screen covers the desktop without switching the display and shows
// the back buffer letterboxed, so any mode that fits the desktop can be
// played. The display's own list is kept and the sizes games usually ask
// for are added where they fit and the display does not list them; the
// result runs largest first, the desktop's format for the added sizes.
std::vector<gfx::DisplayMode> WithEmulatedModes(std::vector<gfx::DisplayMode> listed,
                                                const gfx::DisplayMode& desktop);

}  // namespace glp
