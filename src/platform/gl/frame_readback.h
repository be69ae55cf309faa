#pragma once

namespace glp {

// Whether Present keeps a copy of each frame it shows, for screenshots and
// tests; reading a frame back waits for it to be drawn.
enum class FrameReadback { Off, On };

}  // namespace glp
