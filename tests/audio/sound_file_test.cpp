/*
 * Tests ReadSoundFileInfo, OutputFrames and OutputToSourceFrame on files written in a temporary
 * folder in WAV, Ogg, FLAC and MP3 at several rates. The tests check that a header's rate and
 * channel count come through, and that its length converts to output frames. They also check that
 * non-sound files, missing files and folders are refused with a reason, and that two threads
 * failing at once each get the reason of their own file.
 */
#include "platform/audio/sound_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "sound_test_files.h"

namespace {

using sound_test::FileFormat;
using sound_test::TempFolder;
using sound_test::WriteSound;

// frames is the length written at the file's own rate; outputFrames is the same length counted in
// output frames.
struct LengthCase {
  FileFormat format;
  int rate;
  int channels;
  int64_t frames;
  uint64_t outputFrames;
  uint64_t tolerance;  // lossy encoders may pad
};

void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << c.format.name << " " << c.rate << " Hz " << c.channels << " ch";
}

class SoundFileLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SoundFileLength, HeaderGivesTheLengthInOutputFrames) {
  const LengthCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File(std::string("tone.") + c.format.extension);
  ASSERT_TRUE(WriteSound(path, c.format, c.rate, c.channels, c.frames,
                         sound_test::Sine(440.0, c.rate, 0.5f)));
  const SoundFileInfo info = ReadSoundFileInfo(path);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.sampleRate, c.rate);
  EXPECT_EQ(info.channels, c.channels);
  // For example, 33075 frames at 22050 Hz become 66150 output frames, as do 12000 at 8000 Hz.
  EXPECT_NEAR(static_cast<double>(OutputFrames(info)), static_cast<double>(c.outputFrames),
              static_cast<double>(c.tolerance));
}

// 1.5 seconds is 66150 output frames, whatever the file's rate.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoundFileLength,
    testing::Values(LengthCase{sound_test::kWav16, 44100, 2, 66150, 66150, 0},
                    LengthCase{sound_test::kWavFloat, 44100, 1, 66150, 66150, 0},
                    LengthCase{sound_test::kWav16, 22050, 1, 33075, 66150, 0},
                    LengthCase{sound_test::kWav16, 48000, 2, 72000, 66150, 0},
                    LengthCase{sound_test::kWav16, 8000, 1, 12000, 66150, 0},
                    LengthCase{sound_test::kOgg, 44100, 2, 66150, 66150, 0},
                    LengthCase{sound_test::kOgg, 48000, 1, 72000, 66150, 0},
                    LengthCase{sound_test::kFlac, 44100, 2, 66150, 66150, 0},
                    LengthCase{sound_test::kFlac, 32000, 1, 48000, 66150, 0},
                    // MP3 frames hold 1152 samples; the decoder may keep the
                    // padding of the last one.
                    LengthCase{sound_test::kMp3, 44100, 2, 66150, 66150, 1152}),
    [](const testing::TestParamInfo<LengthCase>& info) {
      // Joins format name, rate and channel count so each instantiation gets a distinct test name.
      return std::string(info.param.format.name) + "_" + std::to_string(info.param.rate) + "_" +
             std::to_string(info.param.channels);
    });

TEST(SoundFileInfo, RefusesWhatIsNotASound) {
  TempFolder folder;
  const std::string wav = folder.File("good.wav");
  ASSERT_TRUE(WriteSound(wav, sound_test::kWav16, 44100, 2, 4410, sound_test::Constant(0.25f)));
  std::string good;
  {
    std::ifstream in(wav, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each entry is a file name and its bytes: nothing at all, plain text, a WAV cut to its first 20
  // bytes, 5000 repeated bytes, and a RIFF/WAVE header with no chunks after it.
  const struct {
    const char* name;
    std::string bytes;
  } kBad[] = {
      {"empty.wav", ""},
      {"text.ogg", "this is not a sound at all, just some words in a file"},
      {"header_cut.wav", good.substr(0, 20)},
      {"garbage.flac", std::string(5000, '\x5A')},
      {"riff_only.wav", "RIFF\x24\0\0\0WAVE"},
  };
  for (const auto& bad : kBad) {
    const std::string path = folder.File(bad.name);
    std::ofstream(path, std::ios::binary) << bad.bytes;
    const SoundFileInfo info = ReadSoundFileInfo(path);
    EXPECT_FALSE(info.ok) << bad.name;
    EXPECT_FALSE(info.error.empty()) << bad.name;
  }
  EXPECT_FALSE(ReadSoundFileInfo(folder.File("missing.wav")).ok);
  // Besides the broken files, a path that does not exist and the folder itself are refused too.
  EXPECT_FALSE(ReadSoundFileInfo(folder.Path()).ok);
}

// The decoder thread opens files while the main thread does: libsndfile
// keeps the reason of a failed open in one global, so each reason must still
// be the one of its own file.
TEST(SoundFileInfo, FailuresOnTwoThreadsKeepTheirOwnReasons) {
  TempFolder folder;
  const std::string garbage = folder.File("garbage.wav");
  std::ofstream(garbage, std::ios::binary) << std::string(5000, '\x5A');
  const std::string missing = folder.File("missing.wav");
  const std::string garbageReason = ReadSoundFileInfo(garbage).error;
  const std::string missingReason = ReadSoundFileInfo(missing).error;
  // The two reasons must differ when taken one at a time, or a mixed-up reason could not be seen.
  ASSERT_NE(garbageReason, missingReason);
  constexpr int kRounds = 3000;
  int wrong = 0;
  std::thread other([&] {
    for (int i = 0; i < kRounds; ++i) ReadSoundFileInfo(garbage);
  });
  for (int i = 0; i < kRounds; ++i) {
    // Only the main thread's results are checked; the other thread just keeps failing opens at the
    // same time.
    if (ReadSoundFileInfo(missing).error != missingReason) ++wrong;
  }
  other.join();
  EXPECT_EQ(wrong, 0);
}

TEST(SoundFileInfo, FramePositionsConvertBetweenRates) {
  // The arguments are an output frame and the source rate. 44100 output frames are one second, so
  // 22050 frames at 22050 Hz.
  EXPECT_EQ(OutputToSourceFrame(44100, 22050), 22050);
  // One output frame is half a source frame at 22050 Hz, and it gives 0, not 1.
  EXPECT_EQ(OutputToSourceFrame(1, 22050), 0);
  EXPECT_EQ(OutputToSourceFrame(44100, 48000), 48000);
}

}  // namespace
