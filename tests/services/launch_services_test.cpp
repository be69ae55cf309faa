/*
 * Checks ParseParameters, which fills the form's launch settings first from an XML configuration
 * file in the current folder and then from the command line. Start writes the file only when
 * given, loads a bundle with an empty A_Init, starts the host and runs the parse. Effects flattens
 * the effect list to "name@x,y" for comparison.
 */
#include <gtest/gtest.h>

#include "doubles/game_host.h"

namespace {

// ParseParameters reads "ZunViewer.config" in the current folder, then the
// game's own command line.
class LaunchTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& arguments, const std::string& config = {}) {
    if (!config.empty()) host.Write("ZunViewer.config", config);
    host.WriteBundle("function A_Init() end\n");
    ASSERT_EQ(host.Start(arguments), gfx::kOk);
    host.Run("ParseParameters()");
  }
  const LaunchSettings& Launch() { return host.form().Launch; }
  std::vector<std::string> Effects() {
    std::vector<std::string> out;
    for (const TEffectDesc& e : Launch().Effects)
      out.push_back(e.Name + "@" + std::to_string(e.X) + "," + std::to_string(e.Y));
    return out;
  }

  GameHost host;
};

// The Note element inside Effects is ignored, and the second Effect, which has no X or Y, lands at
// 0,0.
const char* const kConfig =
    "<?xml version=\"1.0\"?>\r\n"
    "<ZunViewerConfigFile>\r\n"
    "  <Mode>EffectViewer </Mode>\r\n"
    "  <Background Redraw=\"TRUE\"> hall </Background>\r\n"
    "  <Path FromFileFolder=\"true\">C:\\work\\data</Path>\r\n"
    "  <Effects>\r\n"
    "    <Effect X=\"10\" Y=\"-20\">smoke</Effect>\r\n"
    "    <Note>skipped</Note>\r\n"
    "    <Effect>fire</Effect>\r\n"
    "  </Effects>\r\n"
    "</ZunViewerConfigFile>\r\n";

TEST_F(LaunchTest, TheConfigurationFileSetsEverySetting) {
  Start({}, kConfig);
  EXPECT_EQ(Launch().LaunchMode, 10);  // mixed case, trailing space
  EXPECT_TRUE(Launch().BackgroundSet);
  EXPECT_EQ(Launch().Background, "hall");
  EXPECT_TRUE(Launch().Redraw);
  EXPECT_TRUE(Launch().FromFileFolder);
  // A trailing backslash is appended to the path taken from the file.
  EXPECT_EQ(host.form().DataPath, "C:\\work\\data\\");
  EXPECT_EQ(Effects(), (std::vector<std::string>{"smoke@10,-20", "fire@0,0"}));
}

TEST_F(LaunchTest, OptionLettersTakeTheNextParametersAndTheRestAreEffects) {
  // After "-", e picks the effect viewer mode, and B and p each take the next unused parameter in
  // order; every parameter left over is an effect.
  Start({"-eBp", "b", "d", "e1", "e2"});
  EXPECT_EQ(Launch().LaunchMode, 10);
  EXPECT_TRUE(Launch().BackgroundSet);
  EXPECT_EQ(Launch().Background, "b");
  // Capital B leaves Redraw off and small p leaves FromFileFolder off; a later test shows that
  // small b and capital P set them.
  EXPECT_FALSE(Launch().Redraw);
  EXPECT_EQ(host.form().DataPath, "d\\");
  EXPECT_FALSE(Launch().FromFileFolder);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"e1@0,0", "e2@0,0"}));
}

TEST_F(LaunchTest, TheCommandLineIsReadAfterTheFile) {
  Start({"-t"}, "<ZunViewerConfigFile><Mode>interfaceviewer</Mode></ZunViewerConfigFile>");
  EXPECT_EQ(Launch().LaunchMode, 0);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"-t@0,0"}));  // without "e" every parameter
}

TEST_F(LaunchTest, ALetterWithoutItsParameterDoesNothing) {
  // P finds no parameter after it, so neither the path nor FromFileFolder changes.
  Start({"-eP"});
  EXPECT_EQ(host.form().DataPath, "data\\");
  EXPECT_FALSE(Launch().FromFileFolder);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(LaunchTest, TheUnchangedPathKeepsItsOwnEnding) {
  // With capital P the path is taken as given and no backslash is added; with small p, as "d"
  // above, one is added.
  Start({"-ebP", "back", "D:\\x", "e"});
  EXPECT_EQ(host.form().DataPath, "D:\\x");
  EXPECT_TRUE(Launch().FromFileFolder);
  EXPECT_TRUE(Launch().Redraw);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"e@0,0"}));
}

TEST_F(LaunchTest, NoSwitchMeansEveryParameterIsAnEffect) {
  Start({"-", "x"});
  EXPECT_EQ(Launch().LaunchMode, 0);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"-@0,0", "x@0,0"}));
  EXPECT_FALSE(Launch().BackgroundSet);
}

TEST_F(LaunchTest, AFileWithoutTheRootElementChangesNothing) {
  // Without the expected root element the whole file is ignored, leaving mode 0 and the default
  // path.
  Start({}, "<Other><Mode>effectviewer</Mode></Other>");
  EXPECT_EQ(Launch().LaunchMode, 0);
  EXPECT_EQ(host.form().DataPath, "data\\");
}

TEST_F(LaunchTest, ANonNumericEffectPositionIsFatal) {
  host.Write("ZunViewer.config",
             "<ZunViewerConfigFile><Effects><Effect X=\"ten\">a</Effect></Effects>"
             "</ZunViewerConfigFile>");
  host.WriteBundle("function A_Init() end\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  // An effect position that is not a number ends the process with code 1 and a message quoting the
  // value.
  EXPECT_EXIT(host.Run("ParseParameters()"), ::testing::ExitedWithCode(1), "ten");
}

}  // namespace
