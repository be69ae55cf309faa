/*
 * Table tests for ParseGameArguments: each case gives an argument list and the window flag,
 * position, edit list, scene and exit flag expected from it.
 */
#include "app/game_arguments.h"

#include <gtest/gtest.h>

#include "support/errors.h"

TEST(GameArguments, ReadsEachArgumentWhereItCounts) {
  struct Case {
    std::vector<std::string> arguments;
    bool windowed;
    int32_t x, y;
    const char* editList;
    const char* scene;
    bool exitAtOnce;
  };
  // Per the cases: "-w" and a bracketed "[x,y]" count at any position. "-e" only counts when it
  // comes first; it then collects the other arguments, each followed by ";". "-s" only counts when
  // it comes first; its scene loses the ".lua" ending, and with no scene after it the game exits
  // at once.
  const Case cases[] = {
      {{}, false, 0, 0, "", "", false},
      {{"a", "-w"}, true, 0, 0, "", "", false},
      {{"x", "[100,50]"}, false, 100, 50, "", "", false},
      {{"-e", "a", "b"}, false, 0, 0, "a;b;", "", false},
      {{"-e", "-w", "x", "[1,2]"}, true, 1, 2, "x;", "", false},
      {{"a", "-e", "b"}, false, 0, 0, "", "", false},  // -e counts only first
      {{"-s", "level2.lua"}, false, 0, 0, "", "level2", false},
      {{"-s"}, false, 0, 0, "", "", true},
      {{"x", "-s", "y"}, false, 0, 0, "", "", false},
  };
  for (const Case& c : cases) {
    GameArguments a = ParseGameArguments(c.arguments);
    EXPECT_EQ(a.windowed, c.windowed);
    EXPECT_EQ(a.windowX, c.x);
    EXPECT_EQ(a.windowY, c.y);
    EXPECT_EQ(a.editList, c.editList);
    EXPECT_EQ(a.sceneName, c.scene);
    EXPECT_EQ(a.exitAtOnce, c.exitAtOnce);
  }
}

// Any position that is not two numbers inside brackets throws ConversionError instead of being
// ignored.
TEST(GameArguments, AWindowPositionThatIsNoNumberIsAConversionError) {
  for (const char* bad : {"[a,1]", "[1,b]", "[12]", "[1,2"}) {
    EXPECT_THROW(ParseGameArguments({bad}), ConversionError) << bad;
  }
}
