#include "platform/gl/emulated_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr gfx::Format kX8 = gfx::Format::X8R8G8B8;

std::vector<std::string> Sizes(const std::vector<gfx::DisplayMode>& modes) {
  std::vector<std::string> out;
  for (const gfx::DisplayMode& m : modes)
    out.push_back(std::to_string(m.width) + "x" + std::to_string(m.height) + "@" +
                  std::to_string(m.refreshRate));
  return out;
}

TEST(EmulatedModes, CommonSizesThatFitAreAddedLargestFirst) {
  struct Case {
    gfx::DisplayMode desktop;
    std::vector<gfx::DisplayMode> listed;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // A display listing only itself, as a virtual one does.
      {{1024, 768, 60, kX8},
       {{1024, 768, 60, kX8}},
       {"1024x768@60", "1024x600@60", "800x600@60", "640x480@60"}},
      // Listed modes keep their refresh rates and order within a size; a
      // listed size is not added again; an odd listed size stays.
      {{1366, 768, 60, kX8},
       {{1366, 768, 60, kX8}, {1024, 768, 75, kX8}, {1024, 768, 60, kX8}, {720, 400, 70, kX8}},
       {"1366x768@60", "1360x768@60", "1280x768@60", "1280x720@60", "1024x768@75", "1024x768@60",
        "1024x600@60", "800x600@60", "720x400@70", "640x480@60"}},
      // A desktop smaller than every common size adds nothing.
      {{600, 400, 0, kX8}, {{600, 400, 0, kX8}}, {"600x400@0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sizes(glp::WithEmulatedModes(c.listed, c.desktop)), c.expected)
        << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(EmulatedModes, AWideDesktopOffersTheFourByThreeSizes) {
  const std::vector<gfx::DisplayMode> modes =
      glp::WithEmulatedModes({{1920, 1080, 60, kX8}}, {1920, 1080, 60, kX8});
  const std::vector<std::string> sizes = Sizes(modes);
  for (const char* wanted : {"1920x1080@60", "1280x1024@60", "1024x768@60", "800x600@60"})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), wanted), sizes.end()) << wanted;
  for (const gfx::DisplayMode& m : modes) {
    EXPECT_LE(m.width, 1920u);
    EXPECT_LE(m.height, 1080u);
    EXPECT_EQ(m.format, kX8);
  }
}

}  // namespace
