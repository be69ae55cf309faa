// The contract every sound system keeps, checked on the SDL one and on the
// null one.

#include "ports/sound_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/audio/null_sound_system.h"
#include "platform/audio/sdl_sound_system.h"
#include "sound_test_files.h"

namespace {

using sound_test::TempFolder;

// name labels the test and its printout, make builds a fresh system for each test, and
// initSucceeds is what Init must answer.
struct Implementation {
  const char* name;
  std::function<std::unique_ptr<SoundSystem>()> make;
  bool initSucceeds;
};

// Lets gtest print the parameter by name in failure messages.
void PrintTo(const Implementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

// SDL must open under the dummy driver and have output; the null system has none, so its Init must
// answer false.
const Implementation kImplementations[] = {
    {"Sdl",
     [] {
       std::string error;
       std::unique_ptr<SoundSystem> system = SdlSoundSystem::Open(&error);
       EXPECT_NE(system, nullptr) << error;
       return system;
     },
     true},
    {"Null", [] { return std::make_unique<NullSoundSystem>(); }, false},
};

class SoundSystemContract : public testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    // Members are built before SetUp, so driver_ has set SDL_AUDIODRIVER by the time make opens
    // SDL.
    sounds_ = GetParam().make();
    ASSERT_NE(sounds_, nullptr);
    wav_ = folder_.File("tone.wav");
    // 66150 stereo frames at 44100 Hz: 1.5 seconds of a 440 Hz sine.
    ASSERT_TRUE(sound_test::WriteSound(wav_, sound_test::kWav16, 44100, 2, 66150,
                                       sound_test::Sine(440.0, 44100, 0.5f)));
  }

  // SDL's dummy driver: a device that plays in real time and discards it.
  sound_test::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  TempFolder folder_;
  // Destroyed before folder_ and driver_, so the system closes while its files and the dummy
  // driver are still in place.
  std::unique_ptr<SoundSystem> sounds_;
  std::string wav_;
};

TEST_P(SoundSystemContract, InitAnswersWhetherThereIsOutput) {
  // A second call must give the same answer as the first.
  EXPECT_EQ(sounds_->Init(), GetParam().initSucceeds);
  EXPECT_EQ(sounds_->Init(), GetParam().initSucceeds);
}

TEST_P(SoundSystemContract, EveryFormatOpensWithItsLength) {
  sounds_->Init();
  const struct {
    sound_test::FileFormat format;
    int rate;
  } kFiles[] = {{sound_test::kWav16, 44100},
                {sound_test::kOgg, 44100},
                {sound_test::kFlac, 48000},
                {sound_test::kMp3, 44100}};
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.format.name);
    const std::string path = folder_.File(std::string("s.") + file.format.extension);
    // rate × 3 / 2 mono frames lasts 1.5 s at any rate, e.g. 72000 frames for FLAC at 48000 Hz.
    ASSERT_TRUE(sound_test::WriteSound(path, file.format, file.rate, 1, file.rate * 3 / 2,
                                       sound_test::Sine(440.0, file.rate, 0.5f)));
    const SoundSystem::Handle h = sounds_->StreamCreateFile(path);
    ASSERT_NE(h, 0u);
    const uint64_t bytes = sounds_->ChannelGetLength(h);
    EXPECT_EQ(bytes % SoundSystem::kBytesPerFrame, 0u);
    // Only MP3 may miss 1.5 s, by up to 0.03 s.
    const double tolerance = file.format.format == sound_test::kMp3.format ? 0.03 : 0.0;
    EXPECT_NEAR(sounds_->ChannelBytes2Seconds(h, bytes), 1.5, tolerance);
  }
}

TEST_P(SoundSystemContract, AOneAndAHalfSecondWavIsSixtySixThousandFramesLong) {
  const SoundSystem::Handle h = sounds_->StreamCreateFile(wav_);
  ASSERT_NE(h, 0u);
  // No Init here: streams open without it. 66150 frames × 4 bytes = 264600, and 176400 bytes is
  // 44100 frames, one second.
  EXPECT_EQ(sounds_->ChannelGetLength(h), 66150u * 4);
  EXPECT_DOUBLE_EQ(sounds_->ChannelBytes2Seconds(h, 66150u * 4), 1.5);
  EXPECT_DOUBLE_EQ(sounds_->ChannelBytes2Seconds(h, 176400), 1.0);
}

TEST_P(SoundSystemContract, HandlesAreNonZeroDistinctAndNeverReused) {
  std::vector<SoundSystem::Handle> handles;
  for (int i = 0; i < 4; ++i) handles.push_back(sounds_->StreamCreateFile(wav_));
  EXPECT_TRUE(sounds_->StreamFree(handles[1]));
  handles.push_back(sounds_->StreamCreateFile(wav_));
  std::vector<SoundSystem::Handle> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  // With unsigned handles sorted, a nonzero front rules out zero everywhere, and no equal
  // neighbours means the fifth handle did not reuse the freed second one.
  EXPECT_NE(sorted.front(), 0u);
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_P(SoundSystemContract, ControlsAcceptALiveStreamPlayingOrNot) {
  sounds_->Init();
  const SoundSystem::Handle h = sounds_->StreamCreateFile(wav_);
  // The null system's Init fails, yet these must succeed: the controls depend on a live handle,
  // not on output.
  EXPECT_TRUE(sounds_->ChannelSetVolume(h, 0.5f));
  EXPECT_TRUE(sounds_->ChannelPlay(h, true));
  EXPECT_TRUE(sounds_->ChannelSetVolume(h, 0.2f));
  EXPECT_TRUE(sounds_->ChannelStop(h));
  EXPECT_TRUE(sounds_->ChannelSetPosition(h, 0));
  EXPECT_TRUE(sounds_->ChannelPlay(h, false));
  EXPECT_TRUE(sounds_->ChannelSetPosition(h, 4000));
  // A paused system still accepts play, and Start may be called twice.
  sounds_->Pause();
  EXPECT_TRUE(sounds_->ChannelPlay(h, true));
  sounds_->Start();
  sounds_->Start();
  EXPECT_TRUE(sounds_->StreamFree(h));
}

TEST_P(SoundSystemContract, FreedAndUnknownHandlesAreIgnored) {
  const SoundSystem::Handle live = sounds_->StreamCreateFile(wav_);
  const SoundSystem::Handle freed = sounds_->StreamCreateFile(wav_);
  sounds_->ChannelPlay(freed, true);
  ASSERT_TRUE(sounds_->StreamFree(freed));
  // Zero, a freed handle that was playing, one never issued and 0xFFFFFFFF all get 0 or false, and
  // the live stream stays as it was.
  for (SoundSystem::Handle h : {SoundSystem::Handle{0}, freed, live + 100, 0xFFFFFFFFu}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(sounds_->ChannelGetLength(h), 0u);
    EXPECT_EQ(sounds_->ChannelBytes2Seconds(h, 1000), 0.0);
    EXPECT_FALSE(sounds_->ChannelSetVolume(h, 1.0f));
    EXPECT_FALSE(sounds_->ChannelPlay(h, true));
    EXPECT_FALSE(sounds_->ChannelStop(h));
    EXPECT_FALSE(sounds_->ChannelSetPosition(h, 0));
    EXPECT_FALSE(sounds_->StreamFree(h));
  }
  EXPECT_EQ(sounds_->ChannelGetLength(live), 66150u * 4);
}

TEST_P(SoundSystemContract, BadFilesGiveNoHandleAndAWarning) {
  // Made before any file is opened, so each warning below lands in it.
  sound_test::CapturedLog log(folder_);
  std::string good;
  {
    std::ifstream in(wav_, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // An empty file, plain text, the valid WAV cut to 30 bytes and filler named as MP3.
  const struct {
    const char* name;
    std::string bytes;
  } kBad[] = {
      {"empty.ogg", ""},
      {"words.wav", "RIFF but then just words and no sound in it whatsoever"},
      {"cut_header.wav", good.substr(0, 30)},
      {"noise.mp3", std::string(3000, '\x01')},
  };
  int warnings = 0;
  for (const auto& bad : kBad) {
    const std::string path = folder_.File(bad.name);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened.
    std::ofstream(path, std::ios::binary) << bad.bytes;
    EXPECT_EQ(sounds_->StreamCreateFile(path), 0u) << bad.name;
    // Exactly one new warning per file, naming it; a missing file also costs one.
    EXPECT_EQ(log.Warnings(), ++warnings) << bad.name;
    EXPECT_NE(log.LastText().find(bad.name), std::string::npos) << log.LastText();
  }
  EXPECT_EQ(sounds_->StreamCreateFile(folder_.File("absent.wav")), 0u);
  EXPECT_EQ(log.Warnings(), ++warnings);
}

INSTANTIATE_TEST_SUITE_P(Implementations, SoundSystemContract, testing::ValuesIn(kImplementations),
                         [](const testing::TestParamInfo<Implementation>& info) {
                           return std::string(info.param.name);
                         });

TEST(NullSoundSystem, KeepsTheStateOfEachStream) {
  TempFolder folder;
  const std::string wav = folder.File("a.wav");
  ASSERT_TRUE(
      sound_test::WriteSound(wav, sound_test::kWav16, 22050, 1, 22050, sound_test::Constant(0.1f)));
  NullSoundSystem sounds;
  const SoundSystem::Handle h = sounds.StreamCreateFile(wav);
  const NullSoundSystem::Stream* stream = sounds.Find(h);
  ASSERT_NE(stream, nullptr);
  // 22050 mono frames at 22050 Hz become 176400 bytes: one second counted as 44100 four-byte
  // frames.
  EXPECT_EQ(stream->lengthBytes, 176400u);
  EXPECT_FALSE(stream->playing);
  EXPECT_EQ(stream->volume, 1.0f);
  sounds.ChannelSetVolume(h, 0.3f);
  sounds.ChannelSetPosition(h, 1003);
  EXPECT_EQ(stream->volume, 0.3f);
  // 1003 rounds down to 1000, a multiple of 4; reading through the earlier pointer needs the entry
  // to stay in place while the stream lives.
  EXPECT_EQ(stream->positionBytes, 1000u);
  sounds.ChannelPlay(h, false);
  EXPECT_TRUE(stream->playing);
  EXPECT_EQ(stream->positionBytes, 1000u);
  sounds.ChannelStop(h);
  EXPECT_FALSE(stream->playing);
  sounds.ChannelPlay(h, true);
  // Restarting play resets to 0; plain play kept 1000.
  EXPECT_EQ(stream->positionBytes, 0u);
  sounds.ChannelSetPosition(h, 1u << 30);
  // Positions past the end clamp to the length, volumes above 1 to 1.
  EXPECT_EQ(stream->positionBytes, 176400u);
  sounds.ChannelSetVolume(h, 2.0f);
  EXPECT_EQ(stream->volume, 1.0f);
  sounds.Pause();
  EXPECT_TRUE(sounds.paused());
  sounds.Start();
  EXPECT_FALSE(sounds.paused());
  sounds.StreamFree(h);
  EXPECT_EQ(sounds.Find(h), nullptr);
}

}  // namespace
