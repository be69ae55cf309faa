/*
 * Tests the helpers behind picture loading: the loading percentage and when it earns a redraw, the
 * source rectangle built from a position and size, and the bar-separated inline picture text,
 * including its error on a non-numeric field.
 */
#include "app/picture_loading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/errors.h"

namespace {

using ::testing::HasSubstr;

TEST(LoadingProgress, PercentRoundsHalvesToEven) {
  struct Case {
    size_t index, count;
    int32_t percent;
  };
  // Halves go to the even neighbour: 1/8 is 12.5 and gives 12, while 3/8 is 37.5 and gives 38. A
  // count of zero gives 0.
  const Case cases[] = {{0, 0, 0},  {0, 3, 0},  {1, 3, 33}, {2, 3, 67},
                        {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {7, 8, 88}};
  for (const Case& c : cases)
    EXPECT_EQ(LoadingPercent(c.index, c.count), c.percent) << c.index << "/" << c.count;
}

// Descriptions come from game data: edges past the 32-bit range wrap, so
// the width and height still come back from the rectangle.
TEST(PictureSourceRect, EdgesPastTheIntegerRangeWrap) {
  const gfx::Rect inside = PictureSourceRect(10, 20, 30, 40);
  EXPECT_EQ((std::array{inside.left, inside.top, inside.right, inside.bottom}),
            (std::array{10, 20, 40, 60}));
  // INT32_MAX plus a width of 1 wraps to INT32_MIN, and INT32_MIN plus a height of -1 wraps to
  // INT32_MAX.
  const gfx::Rect past = PictureSourceRect(INT32_MAX, INT32_MIN, 1, -1);
  EXPECT_EQ((std::array{past.left, past.top, past.right, past.bottom}),
            (std::array{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}));
}

TEST(LoadingProgress, TextureLoadingRedrawsOnEnteringAStepOfFive) {
  // True only when the new percent reaches a multiple of five that the old one was below. So 5 to
  // 9 stays in the step of 5, and 7 to 10 enters the step of 10.
  EXPECT_FALSE(EntersNextFivePercentStep(0, 4));
  EXPECT_TRUE(EntersNextFivePercentStep(0, 5));
  EXPECT_FALSE(EntersNextFivePercentStep(5, 9));
  EXPECT_TRUE(EntersNextFivePercentStep(7, 10));
  EXPECT_TRUE(EntersNextFivePercentStep(12, 38));
}

TEST(InlinePicture, ReadsFileRectangleAndRotation) {
  const InlinePicture p = ParseInlinePicture("atlas|1|2|3|4|TRUE");
  EXPECT_EQ(p.file, "atlas");
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.top, 2);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 4);
  EXPECT_TRUE(p.rotate);
  // A rotation of "yes" reads as false here rather than failing.
  EXPECT_FALSE(ParseInlinePicture("atlas|1|2|3|4|yes").rotate);
}

TEST(InlinePicture, NumbersWithoutAFollowingBarStayMinusOne) {
  const InlinePicture p = ParseInlinePicture("atlas|1|2");
  EXPECT_EQ(p.file, "atlas");
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.top, -1);
  EXPECT_EQ(p.width, -1);
  EXPECT_EQ(p.height, -1);
  // A text with no bar at all leaves even the file name empty.
  EXPECT_EQ(ParseInlinePicture("atlas").file, "");
}

TEST(InlinePicture, ANonNumericFieldIsAConversionErrorNamingTheText) {
  try {
    ParseInlinePicture("atlas|1|1O|3|4|false");
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("'1O'"));
  }
}

}  // namespace
