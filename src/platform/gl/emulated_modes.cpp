/*
 * Adds to a display's mode list each common size that fits within the desktop and is not listed
 * yet, then orders the list by size, largest first. Added modes take the desktop's refresh rate
 * and format.
 */
#include "platform/gl/emulated_modes.h"

#include <algorithm>
#include <array>

namespace glp {

namespace {

struct Size {
  uint32_t width, height;
};

// The 4:3, 5:4, 16:10 and 16:9 sizes of common desktop displays.
constexpr std::array<Size, 22> kCommonSizes{{
    {640, 480},   {800, 600},   {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 768},  {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},
    {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080},
    {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
}};

}  // namespace

std::vector<gfx::DisplayMode> WithEmulatedModes(std::vector<gfx::DisplayMode> listed,
                                                const gfx::DisplayMode& desktop) {
  for (const Size& size : kCommonSizes) {
    if (size.width > desktop.width || size.height > desktop.height) continue;
    const bool known = std::any_of(listed.begin(), listed.end(), [&](const gfx::DisplayMode& m) {
      return m.width == size.width && m.height == size.height;
    });
    // A size counts as known by width and height alone, so a listed mode of that size at another
    // refresh rate or format keeps it from being added.
    if (!known) listed.push_back({size.width, size.height, desktop.refreshRate, desktop.format});
  }
  // Descending width, then descending height; being stable, modes of one size keep their listed
  // order, and 1280x1024 comes before 1280x720.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const gfx::DisplayMode& a, const gfx::DisplayMode& b) {
                     return a.width != b.width ? a.width > b.width : a.height > b.height;
                   });
  return listed;
}

}  // namespace glp
