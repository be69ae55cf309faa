#pragma once

#include "ports/window_system.h"

namespace glp {

// Where Present shows a back buffer in a drawable: the rectangle of
// LetterboxViewport, out of which the window system maps mouse positions,
// with its rows counted from the bottom as GL counts them. An odd row left
// over therefore lies below the picture on the screen, as the mapping
// expects. Empty when there is nothing to show (a size of 0).
Viewport PresentViewport(int backBufferWidth, int backBufferHeight, int drawableWidth,
                         int drawableHeight);

}  // namespace glp
