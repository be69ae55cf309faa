/*
 * Traces the program's random generator: each call first sets seed to seed * 134775813 + 1, then
 * returns the high 32 bits of seed * range.
 */
#include "support/program_random.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramRandom, FollowsTheLinearCongruentialSequence) {
  SetRandSeed(0);
  EXPECT_EQ(Random(100), 0);  // seed 1
  EXPECT_EQ(RandSeed(), 1u);
  // 134775814 * 100 >> 32 is 3.
  EXPECT_EQ(Random(100), 3);  // seed 134775814
  EXPECT_EQ(RandSeed(), 134775814u);
  SetRandSeed(0xFFFFFFFFu);
  // The seed wraps to 0xF7F77BFC, and 0xF7F77BFC * 10 >> 32 is 9.
  EXPECT_EQ(Random(10), 9);  // seed 0xF7F77BFC
  EXPECT_EQ(RandSeed(), 0xFFFFFFFFu * 134775813u + 1u);
}

TEST(ProgramRandom, ResultsStayBelowTheRange) {
  SetRandSeed(42);
  for (int i = 0; i < 10000; ++i) {
    const int32_t r = Random(255);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 255);
  }
  Randomize(777);
  EXPECT_EQ(RandSeed(), 777u);
}

}  // namespace
