// The profile survives the run: what one run saves with SetProfileParam,
// the next reads with GetProfileFromCode.

#include <gtest/gtest.h>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

TEST(Profile, SecondRunReadsWhatTheFirstSaved) {
  // Both runs share this GameRun, so the second run starts on the data folder the first one left
  // behind.
  GameRun run(TestGame("lifecycle"));
  const std::filesystem::path profile = run.DataFolder(kLifecycleProject) / "Profile.txt";

  RunResult first = run.Run(RunOptions({"-w"}, 2));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The first run starts with no Profile.txt, so the game reads an empty profile.
  EXPECT_EQ(WithPrefix(Trace(run), "profile "), std::vector<std::string>{"profile []"});
  EXPECT_EQ(ReadText(profile), "runs=1\r\nended=yes\r\n");

  RunResult second = run.Run(RunOptions({"-w"}, 2));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Each key and each value is followed by "!", in the order Profile.txt holds them, so the second
  // run sees runs=1 and then saves runs=2.
  EXPECT_EQ(WithPrefix(Trace(run), "profile "),
            std::vector<std::string>{"profile [runs!1!ended!yes!]"});
  EXPECT_EQ(ReadText(profile), "runs=2\r\nended=yes\r\n");
}
