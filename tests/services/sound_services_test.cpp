/*
 * Drives the sound functions scripts call through a GameHost whose sound system records each call
 * as text. SetUp starts a game whose A_Init creates an app data folder, then empties the record.
 * CallsOf clears the record before each chunk, so its result holds only that chunk's calls. Bad
 * handle lists end the process with code 1, so those cases run as death tests.
 */
#include <gtest/gtest.h>

#include "doubles/game_host.h"

namespace {

// The sound functions against a recording sound system.
class SoundServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') end\n");
    ASSERT_EQ(host.Start(), gfx::kOk);
    host.sound.calls.clear();
  }
  // The calls a chunk made.
  std::vector<std::string> CallsOf(const std::string& chunk) {
    host.sound.calls.clear();
    host.Run(chunk);
    return host.sound.calls;
  }
  bool Logged(const std::string& text) { return host.GameLog().find(text) != std::string::npos; }

  GameHost host;
};

using Calls = std::vector<std::string>;

TEST_F(SoundServicesTest, InitSoundReportsWhetherOutputStarted) {
  EXPECT_EQ(host.Eval("InitSound()"), "true");
  EXPECT_TRUE(Logged("Bass_Init"));
  host.sound.initResult = false;
  EXPECT_EQ(host.Eval("InitSound()"), "false");
  EXPECT_TRUE(Logged("Bass_Init not bass init"));
}

TEST_F(SoundServicesTest, ANameIsLookedForAsGivenThenInTheSoundFolder) {
  host.Write("data/sounds/click.wav", "x");
  host.Run("h, d = LoadSound('click.wav')");
  ASSERT_EQ(host.sound.calls.size(), 1u);
  const std::string& call = host.sound.calls[0];
  // The first lookup of the bare name fails, so the name is tried under data and sounds. Prefix
  // and suffix are checked apart, which leaves the separator between them open.
  EXPECT_EQ(call.rfind("StreamCreateFile(data/", 0), 0u) << call;
  EXPECT_NE(call.find("sounds/click.wav) -> 1"), std::string::npos) << call;
  // LoadSound returns two values, the stream handle and the duration in milliseconds: here handle
  // 1 and 1000.
  EXPECT_EQ(host.Eval("h .. ' ' .. d"), "1 1000");

  host.Write("click.wav", "x");
  // Once a file exists under the bare name, it is opened directly and the sound folder is not
  // tried; the next handle is 2.
  EXPECT_EQ(CallsOf("LoadSound('click.wav')"), (Calls{"StreamCreateFile(click.wav) -> 2"}));
}

TEST_F(SoundServicesTest, TheDurationIsInWholeMilliseconds) {
  host.Write("a.wav", "x");
  host.Write("b.wav", "x");
  host.sound.lengths["a.wav"] = 264600;  // 1.5 s at 176400 bytes a second
  host.sound.lengths["b.wav"] = 176;     // 0.998 ms
  // 264600 / 176400 = 1.5 s comes back as 1500. The 0.998 ms of b.wav comes back as 1, so the
  // duration is rounded, not cut.
  EXPECT_EQ(host.Eval("select(2, LoadSound('a.wav'))"), "1500");
  EXPECT_EQ(host.Eval("select(2, LoadSound('b.wav'))"), "1");
}

TEST_F(SoundServicesTest, AMissingFileGivesZeroesAndNoStream) {
  host.Run("h, d = LoadSound('none.wav')");
  EXPECT_EQ(host.Eval("h .. ' ' .. d"), "0 0");
  // The missing file is noticed before the sound system is asked, so no call is recorded.
  EXPECT_TRUE(host.sound.calls.empty());
}

TEST_F(SoundServicesTest, PlayStopAndVolume) {
  // Volume is a percentage scaled to 0..1, so 50 gives 0.5. Without a volume the channel is set to
  // 0 before it plays. StopSound also rewinds the channel to position 0.
  EXPECT_EQ(CallsOf("PlaySound(3, 50)"), (Calls{"ChannelSetVolume(3, 0.5)", "ChannelPlay(3, 1)"}));
  EXPECT_EQ(CallsOf("PlaySound(3)"), (Calls{"ChannelSetVolume(3, 0)", "ChannelPlay(3, 1)"}));
  EXPECT_EQ(CallsOf("SetVolumeSound(3, 75)"), (Calls{"ChannelSetVolume(3, 0.75)"}));
  EXPECT_EQ(CallsOf("StopSound(3)"), (Calls{"ChannelStop(3)", "ChannelSetPosition(3, 0)"}));
}

TEST_F(SoundServicesTest, HandlesAreNumbersRoundedToTheNearestInteger) {
  // 2.5 gives 2 and 3.5 gives 4, so a half goes to the even neighbour. 4294967295, the largest
  // 32-bit value, passes unchanged.
  EXPECT_EQ(CallsOf("StopSound(2.5)")[0], "ChannelStop(2)");
  EXPECT_EQ(CallsOf("StopSound(3.5)")[0], "ChannelStop(4)");
  EXPECT_EQ(CallsOf("StopSound(4294967295)")[0], "ChannelStop(4294967295)");
}

TEST_F(SoundServicesTest, FreeSoundsFreesEveryHandleOfTheList) {
  const Calls both{"StreamFree(3)", "StreamFree(4)"};
  EXPECT_EQ(CallsOf("FreeSounds('3;4')"), both);
  EXPECT_EQ(CallsOf("FreeSounds('3;4;')"), both);
  EXPECT_EQ(CallsOf("FreeSounds('')"), Calls{});
  // 4294967297 is 2^32 + 1, so its low 32 bits give handle 1. A trailing ';' adds no piece.
  EXPECT_EQ(CallsOf("FreeSounds('4294967297;')"), Calls{"StreamFree(1)"});  // low 32 bits
}

TEST_F(SoundServicesTest, APieceThatIsNoIntegerEndsTheCall) {
  // A piece that is not a number, an empty piece between separators, or a lone ';' each end the
  // process with code 1.
  for (const char* list : {"3;x;4", "3;;4", ";"}) {
    EXPECT_EXIT(host.Run(std::string("FreeSounds('") + list + "')"), ::testing::ExitedWithCode(1),
                "")
        << list;
  }
}

TEST_F(SoundServicesTest, TheHandlesBeforeABadPieceAreFreed) {
  // Seen from the child: its stderr tells what it freed before it ended.
  struct EchoSound : RecordingSoundSystem {
    // Writing to stderr lets the parent see, through the death test's output match, which handles
    // the child freed before it ended.
    bool StreamFree(Handle handle) override {
      std::fprintf(stderr, "freed %u\n", handle);
      return true;
    }
  } echo;
  Ports echoing = InstalledPorts();
  echoing.sound = &echo;
  ScopedPorts withEcho(echoing);
  // The pattern needs "freed 3" first and no later 'f' at all, so handle 4 was never freed.
  EXPECT_EXIT(host.Run("FreeSounds('3;x;4')"), ::testing::ExitedWithCode(1), "^freed 3\n[^f]*$");
}

}  // namespace
