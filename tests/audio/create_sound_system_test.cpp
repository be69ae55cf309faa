/*
 * Tests that CreateSoundSystem returns an SDL sound system when SDL can open a device, and
 * otherwise a silent one. In the silent case it reports the reason through its string argument and
 * one hint in the log.
 */
#include "platform/audio/create_sound_system.h"

#include <gtest/gtest.h>

#include "platform/audio/null_sound_system.h"
#include "platform/audio/sdl_sound_system.h"
#include "sound_test_files.h"

namespace {

using sound_test::ScopedEnv;
using sound_test::TempFolder;

TEST(CreateSoundSystem, TakesTheSdlDeviceWhenOneOpens) {
  // SDL's dummy driver opens without hardware, so the SDL system is chosen and the reason stays
  // empty.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string noDevice;
  const std::unique_ptr<SoundSystem> sounds = CreateSoundSystem(&noDevice);
  EXPECT_EQ(noDevice, "");
  EXPECT_NE(dynamic_cast<SdlSoundSystem*>(sounds.get()), nullptr);
  EXPECT_TRUE(sounds->Init());
}

TEST(CreateSoundSystem, FallsBackToSilenceWithoutADevice) {
  TempFolder folder;
  sound_test::CapturedLog log(folder);
  // SDL cannot open an unknown driver; its name then shows up in both the reason and the logged
  // hint.
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_sound_card");
  std::string noDevice;
  const std::unique_ptr<SoundSystem> sounds = CreateSoundSystem(&noDevice);
  ASSERT_NE(dynamic_cast<NullSoundSystem*>(sounds.get()), nullptr);
  EXPECT_NE(noDevice.find("no_such_sound_card"), std::string::npos) << noDevice;
  EXPECT_EQ(log.Hints(), 1);
  EXPECT_NE(log.LastText().find("no_such_sound_card"), std::string::npos) << log.LastText();
  EXPECT_FALSE(sounds->Init());
  // The game goes on: streams open with the lengths their headers give.
  const std::string ogg = folder.File("music.ogg");
  ASSERT_TRUE(sound_test::WriteSound(ogg, sound_test::kOgg, 44100, 2, 66150,
                                     sound_test::Sine(440.0, 44100, 0.3f)));
  const SoundSystem::Handle h = sounds->StreamCreateFile(ogg);
  ASSERT_NE(h, 0u);
  // 66150 frames at 44100 Hz is 1.5 seconds, so the silent system still reads lengths from the
  // file header.
  EXPECT_DOUBLE_EQ(sounds->ChannelBytes2Seconds(h, sounds->ChannelGetLength(h)), 1.5);
  EXPECT_TRUE(sounds->ChannelPlay(h, true));
  EXPECT_TRUE(sounds->StreamFree(h));
}

}  // namespace
