/*
 * Tests for ParseHostOptions, which takes the host's own "--" options off the command line and
 * passes the rest through as game arguments, and for AnchorHostFiles, which makes relative host
 * file names absolute.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

TEST(HostOptions, TakesHostOptionsOffAndKeepsGameArgumentsInOrder) {
  HostOptionsResult parsed =
      ParseHostOptions({"-w", "--game-dir", "/g", "[10,20]", "--frames", "30", "--fixed-tick", "16",
                        "--screenshot", "5:a.png", "--screenshot", "9:/tmp/b c.png", "--input",
                        "in.txt", "--lua-library", "/l.so", "-e", "x"});
  // "--record" is tested alone because it cannot be combined with "--fixed-tick", which the long
  // list uses.
  EXPECT_EQ(ParseHostOptions({"--record", "s.txt"}).options.recordFile, "s.txt");
  ASSERT_EQ(parsed.error, "");
  const HostOptions& o = parsed.options;
  EXPECT_EQ(o.gameDir, "/g");
  EXPECT_EQ(o.frames, 30u);
  EXPECT_EQ(o.fixedTickMs, 16u);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 5u);
  EXPECT_EQ(o.screenshots[1].file, "/tmp/b c.png");
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.luaLibrary, "/l.so");
  // Only the options the host does not know reach the game, in their original order.
  EXPECT_EQ(o.gameArguments, (std::vector<std::string>{"-w", "[10,20]", "-e", "x"}));
}

TEST(HostOptions, HelpAndVersion) {
  EXPECT_TRUE(ParseHostOptions({"--help"}).options.help);
  // "--version" is still found after a game argument.
  EXPECT_TRUE(ParseHostOptions({"-w", "--version"}).options.version);
}

TEST(HostOptions, WatchIsOffUnlessAsked) {
  EXPECT_FALSE(ParseHostOptions({"-w"}).options.watch);
  const HostOptionsResult parsed = ParseHostOptions({"-w", "--watch", "-e", "x"});
  EXPECT_TRUE(parsed.options.watch);
  EXPECT_EQ(parsed.options.gameArguments, (std::vector<std::string>{"-w", "-e", "x"}));
  EXPECT_NE(std::string(HostUsage()).find("  --watch "), std::string::npos);
}

TEST(HostOptions, RejectsWhatItDoesNotUnderstand) {
  // Rejected inputs: an unknown option, a missing or non-numeric value, a negative frame count, a
  // fractional tick, a screenshot without a frame or a file, "--record" together with
  // "--fixed-tick", and a bare "--".
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "x"},
      {"--frames", "-1"},
      {"--fixed-tick", "1.5"},
      {"--screenshot", "5"},
      {"--screenshot", ":a"},
      {"--screenshot", "5:"},
      {"--record"},
      {"--record", "s.txt", "--fixed-tick", "16"},
      {"--"},
  };
  for (const auto& arguments : bad) {
    EXPECT_NE(ParseHostOptions(arguments).error, "") << arguments[0];
  }
}

TEST(HostOptions, FilesNamedRelativelyAreTheStartingFoldersNotTheGames) {
  HostOptions o = ParseHostOptions({"--screenshot", "1:a.png", "--screenshot", "2:/abs/b.png",
                                    "--screenshot", "3:sub/c.png", "--input", "in.txt",
                                    "--lua-library", "lib/l.so", "--record", "rec/s.txt"})
                      .options;
  // Relative names are joined to the given folder, while absolute names such as /abs/b.png are
  // left as they are.
  AnchorHostFiles(o, "/home/p/work");
  EXPECT_EQ(o.screenshots[0].file, "/home/p/work/a.png");
  EXPECT_EQ(o.screenshots[1].file, "/abs/b.png");
  EXPECT_EQ(o.screenshots[2].file, "/home/p/work/sub/c.png");
  EXPECT_EQ(o.inputFile, "/home/p/work/in.txt");
  EXPECT_EQ(o.luaLibrary, "/home/p/work/lib/l.so");
  EXPECT_EQ(o.recordFile, "/home/p/work/rec/s.txt");

  // Empty names stay empty instead of becoming the folder itself.
  HostOptions none;
  AnchorHostFiles(none, "/home/p/work");
  EXPECT_EQ(none.inputFile, "");
  EXPECT_EQ(none.luaLibrary, "");
}
