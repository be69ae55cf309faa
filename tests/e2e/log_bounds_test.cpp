// The game's log stays small when 31 pictures on broken textures are drawn
// at every frame, and stops at the size limit the environment sets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e_harness.h"

using namespace e2e;

namespace {

constexpr int kTextures = 31;
constexpr const char* kProject = "E2EBrokenTextures";

// A copy of the game whose texture files hold a PNG signature and no image.
class BrokenTexturesRun : public GameRun {
 public:
  BrokenTexturesRun() : GameRun(TestGame("broken_textures")) {
    const auto folder = GameDir() / "data" / "Textures";
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= kTextures; ++i) {
      std::ofstream file(folder / ("t" + std::to_string(i) + ".png"), std::ios::binary);
      file << "\x89PNG\r\n\x1a\nno image here";
    }
  }
  std::filesystem::path GameLog() const { return DataFolder(kProject) / "E2EBrokenTextures.log"; }
};

}  // namespace

TEST(LogBounds, BrokenTexturesDrawnForManyFramesAreToldOnce) {
  BrokenTexturesRun run;
  const RunResult result = run.Run(RunOptions({"-w"}, 170));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::vector<std::string> lines = ReadLines(run.GameLog());
  // Each texture fails at its creation and once more at its first draw;
  // before, every draw added an error and a warning (over 10,000 lines).
  EXPECT_LT(lines.size(), 150u);
  for (int i = 1; i <= kTextures; ++i) {
    const std::string warning = ".Warning! TZunSurfaceEngine3D.Draw(p" + std::to_string(i) +
                                ".png,...) - Texture not load! t" + std::to_string(i) + ".png";
    int seen = 0;
    for (const std::string& line : lines) seen += line.ends_with(warning) ? 1 : 0;
    EXPECT_EQ(seen, 1) << warning;
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[lines.size() - 5], std::string(80, '-'));
}

TEST(LogBounds, TheEnvironmentsLimitEndsTheLinesWithANotice) {
  BrokenTexturesRun run;
  const RunResult result = run.Run(RunOptions({"-w"}, 20).Environment("QV_LOG_LIMIT=2K"));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::optional<std::string> log = ReadText(run.GameLog());
  ASSERT_TRUE(log.has_value());
  const size_t notice =
      log->find("The log stops here: it reached its limit of 2048 bytes (QV_LOG_LIMIT).");
  ASSERT_NE(notice, std::string::npos);
  const size_t footer = log->find("\r\n" + std::string(80, '-') + "\r\n[ Errors : ", notice);
  ASSERT_NE(footer, std::string::npos);
  EXPECT_LE(log->rfind("\r\n", notice) + 2, 2048u);  // the lines before the notice fit the limit
  EXPECT_EQ(log->find("\r\n(", notice), std::string::npos);  // no line after the notice
}
