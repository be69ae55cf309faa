/*
 * Checks TaskbarFromUsableBounds. It returns the part of the screen outside the usable bounds as
 * one rectangle given as left, top, right, bottom. It returns an empty rectangle when nothing is
 * covered or the usable bounds do not fit inside the screen.
 */
#include "platform/sdl/taskbar_rect.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  ScreenRect usable;
  ScreenRect taskbar;
};

constexpr ScreenRect kScreen{0, 0, 1920, 1080};

class TaskbarRectTest : public testing::TestWithParam<Case> {};

TEST_P(TaskbarRectTest, IsTheCoveredStrip) {
  EXPECT_EQ(TaskbarFromUsableBounds(kScreen, GetParam().usable), GetParam().taskbar);
}

// Top and bottom panels of 27 and 40 pixels add up to one 67-pixel strip placed at the bottom:
// 1080 - 67 = 1013.
INSTANTIATE_TEST_SUITE_P(
    Table, TaskbarRectTest,
    testing::Values(Case{"NothingCovered", {0, 0, 1920, 1080}, {}},
                    Case{"BottomPanel", {0, 0, 1920, 1040}, {0, 1040, 1920, 1080}},
                    Case{"TopPanel", {0, 27, 1920, 1080}, {0, 0, 1920, 27}},
                    Case{"TopAndBottomPanelsAddUp", {0, 27, 1920, 1040}, {0, 1013, 1920, 1080}},
                    Case{"LeftDock", {64, 0, 1920, 1080}, {0, 0, 64, 1080}},
                    Case{"RightDock", {0, 0, 1856, 1080}, {1856, 0, 1920, 1080}},
                    Case{"UsableOutsideTheScreen", {0, 0, 2000, 1080}, {}},
                    Case{"EmptyUsable", {0, 0, 0, 0}, {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TaskbarRect, FollowsAScreenNotAtTheOrigin) {
  EXPECT_EQ(TaskbarFromUsableBounds({1920, 0, 3200, 1024}, {1920, 0, 3200, 984}),
            (ScreenRect{1920, 984, 3200, 1024}));
}

}  // namespace
