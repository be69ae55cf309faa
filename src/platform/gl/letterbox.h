#pragma once

#include "platform/gl/pixel_box.h"
#include "ports/window_system.h"

namespace glp {

// How a back buffer of another size than the drawable is shown: stretched
// over the whole drawable, as a window shows it, or letterboxed, as full
// screen shows the display mode it plays.
enum class PresentFit { Stretch, Letterbox };

// Where Present shows a back buffer in a drawable, with its rows counted
// from the bottom as GL counts them. Letterboxed it is the rectangle of
// LetterboxViewport, out of which the window system maps mouse positions;
// an odd row left over therefore lies below the picture on the screen, as
// the mapping expects. Empty when there is nothing to show (a size of 0).
Viewport PresentViewport(PresentFit fit, int backBufferWidth, int backBufferHeight,
                         int drawableWidth, int drawableHeight);

// The drawable's pixels (rows counted from the top) that can differ when
// the back-buffer pixels of box change and the back buffer is shown at
// shown (as PresentViewport gives it, rows from the bottom), a filtered
// pixel reaching one back-buffer pixel beyond its own.
PixelBox DrawableBoxOf(const PixelBox& box, int backBufferWidth, int backBufferHeight,
                       const Viewport& shown, int drawableHeight);

}  // namespace glp
