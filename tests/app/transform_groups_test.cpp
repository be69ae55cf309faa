/*
 * Tests a stack of named transform groups. Begin stores a group's position, scale and alpha and
 * makes them current. End puts back the enclosing group's values, or 0, 0, 1, 1, 1 when none is
 * left. CurrentGroup indexes the open group, or is -1 when none is open.
 */
#include "app/transform_groups.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The empty braces leave scale and alpha at the Values defaults, which ExpectTransform then reads
// back as 1.
TransformGroups::Values At(double x, double y) { return {x, y, {}, {}, {}}; }

void ExpectTransform(const TransformGroups& g, double x, double y, double sx, double sy,
                     double alpha) {
  EXPECT_EQ(g.GroupX, x);
  EXPECT_EQ(g.GroupY, y);
  EXPECT_EQ(g.GroupScaleX, sx);
  EXPECT_EQ(g.GroupScaleY, sy);
  EXPECT_EQ(g.GroupAlpha, alpha);
}

}  // namespace

TEST(TransformGroups, NestedGroupsRestoreTheOuterOne) {
  TransformGroups g;
  g.Begin("a", {10, 20, 2, 3, 0.5}, 0, 0);
  g.Begin("b", At(100, 50), 0, 0);
  ExpectTransform(g, 100, 50, 1, 1, 1);
  g.End("b");
  ExpectTransform(g, 10, 20, 2, 3, 0.5);
  EXPECT_EQ(g.CurrentGroup, 0);
  g.End("a");
  ExpectTransform(g, 0, 0, 1, 1, 1);
  EXPECT_EQ(g.CurrentGroup, -1);
}

TEST(TransformGroups, EndOfAnUnknownNameReappliesTheLastGroup) {
  TransformGroups g;
  g.Begin("a", At(5, 6), 0, 0);
  g.GroupX = 99;
  // No group has this name, so the last group's values are applied again, undoing the direct write
  // to GroupX, and no group is added.
  g.End("never");
  ExpectTransform(g, 5, 6, 1, 1, 1);
  EXPECT_EQ(g.List().size(), 1u);
}

TEST(TransformGroups, EndWithNoGroupOpenDoesNothing) {
  TransformGroups g;
  g.End("a");
  EXPECT_EQ(g.CurrentGroup, -1);
}

TEST(TransformGroups, ReopeningStoresTheNewValues) {
  TransformGroups g;
  g.Begin("a", At(1, 1), 0, 0);
  g.Begin("b", At(2, 2), 0, 0);
  g.Begin("a", At(7, 8), 0, 0);
  EXPECT_EQ(g.CurrentGroup, 0);
  g.End("b");
  ExpectTransform(g, 7, 8, 1, 1, 1);
}

TEST(TransformGroups, GroupMouseIsTakenFromTheLastRecord) {
  TransformGroups g;
  g.Begin("panel", {100, 50, 2, 4, {}}, 120, 90);
  // The mouse less the group position, divided by the group scale: (120 - 100) / 2 = 10 and (90 -
  // 50) / 4 = 10.
  EXPECT_EQ(g.GroupMouseX, 10);
  EXPECT_EQ(g.GroupMouseY, 10);
  g.Begin("z", {0, 0, 0, 0, {}}, 1, 0);
  // With zero scales, x is (1 - 0) / 0, which is infinity, and y is (0 - 0) / 0, which is NaN.
  EXPECT_TRUE(std::isinf(g.GroupMouseX));
  EXPECT_TRUE(std::isnan(g.GroupMouseY));
}
