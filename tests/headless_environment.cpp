#include <cstdlib>

namespace {

// Tests never need a display server or a sound card: SDL's offscreen video
// (EGL on Mesa) and dummy audio stand in, unless a test or the caller chose
// other drivers already.
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The host binary the end-to-end tests start.
    setenv("QV_BINARY", QV_BINARY, 0);
  }
} const kHeadless;

}  // namespace
