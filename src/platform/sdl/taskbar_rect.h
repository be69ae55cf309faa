#pragma once

#include "ports/window_system.h"

// The strip of the screen that desktop panels take, from the screen bounds
// and the usable bounds inside them. Panels above or below give a strip the
// full screen width, taking all the height they cover together, at the
// bottom when something is covered there, else at the top; panels only at
// the sides give a full-height strip on the side covered. All zero when the
// usable bounds are the whole screen (or make no sense).
ScreenRect TaskbarFromUsableBounds(const ScreenRect& screen, const ScreenRect& usable);
