/*
 * Tests the Mixer on its own, with no device or decoder thread: each test opens files written into
 * a temporary folder, gives playback orders by handle, and then pulls output through the fixture's
 * Mix helper. Mix calls Refill and then Mix on the mixer for each buffer, in that order, so a test
 * can stand in for both threads. Frames turns the mixed left channel back into source frame
 * numbers. A test can then compare whole runs of output with the expected frames, and any skip,
 * repeat or late start fails the exact comparison.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "sound_test_files.h"

namespace {

using sound_test::Consecutive;
using sound_test::Ramp;
using sound_test::RampFrame;
using sound_test::TempFolder;

constexpr int64_t kRampFrames = 30000;  // several rings' worth

// Drives the mixer the way the two threads do, one device buffer at a time,
// on the test's thread: every output sample is known exactly.
class MixerTest : public testing::Test {
 protected:
  // Each test gets a fresh two-channel float WAV ramp of kRampFrames frames at 44100 Hz, in a
  // temporary folder of its own.
  MixerTest() {
    ramp_ = folder_.File("ramp.wav");
    EXPECT_TRUE(sound_test::WriteSound(ramp_, sound_test::kWavFloat, 44100, 2, kRampFrames,
                                       sound_test::RampSample));
  }

  // The left channel of `frames` mixed frames; the right one goes to right_.
  std::vector<float> Mix(int frames, bool refill = true) {
    std::vector<float> left;
    // Interleaved stereo for one 1024-frame call: left at even indices, right at odd ones.
    std::vector<float> buffer(1024 * 2);
    // A request is split into calls of at most 1024 frames. For example, 2500 becomes 1024, 1024
    // and 452, with a refill before each call.
    while (frames > 0) {
      const int count = std::min(frames, 1024);
      // Passing refill = false leaves out the decoder's side, as if the device asked for sound
      // before the decoder thread had run.
      if (refill) mixer_.Refill();
      mixer_.Mix(buffer.data(), count);
      for (int i = 0; i < count; ++i) {
        left.push_back(buffer[2 * i]);
        // right_ grows across calls and is cleared only where a test does so. Its indices match
        // those of the returned left channel only on a test's first Mix.
        right_.push_back(buffer[2 * i + 1]);
      }
      frames -= count;
    }
    return left;
  }

  // The frames a run of ramp samples came from; -1 for silence.
  static std::vector<int64_t> Frames(const std::vector<float>& left, float volume = 1.0f) {
    std::vector<int64_t> frames;
    // Only an exact 0.0f counts as silence. RampFrame is given the volume the stream played at, so
    // scaled samples still map back to their frame.
    for (float sample : left) frames.push_back(sample == 0.0f ? -1 : RampFrame(sample, volume));
    return frames;
  }

  TempFolder folder_;
  std::string ramp_;
  Mixer mixer_;
  std::vector<float> right_;
};

// Length and Position count frames. After 20000 mixed frames the position is exactly 20000, so the
// mixer neither ran ahead of nor fell behind what was heard.
TEST_F(MixerTest, PlaysTheFileFrameByFrame) {
  const uint32_t h = mixer_.Open(ramp_);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(mixer_.Length(h), static_cast<uint64_t>(kRampFrames));
  EXPECT_FALSE(mixer_.IsPlaying(h));
  ASSERT_TRUE(mixer_.Play(h, true));
  const std::vector<float> left = Mix(20000);
  EXPECT_EQ(Frames(left), Consecutive(0, 20000));
  // Every 997th frame checks that the right channel is the negated left. right_ lines up with left
  // because this is the test's first Mix.
  for (size_t i = 0; i < left.size(); i += 997) EXPECT_EQ(right_[i], -left[i]);
  EXPECT_EQ(mixer_.Position(h), 20000u);
}

// The frames mixed before Play, and those mixed after Play but before any Refill, must be silent.
// They must also not use up the stream: the first refilled buffer still begins at frame 0.
TEST_F(MixerTest, NothingIsHeardBeforePlayOrBeforeTheDecoderRan) {
  const uint32_t h = mixer_.Open(ramp_);
  EXPECT_EQ(Frames(Mix(2000)), std::vector<int64_t>(2000, -1));
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(1000, false)), std::vector<int64_t>(1000, -1));
  EXPECT_EQ(Frames(Mix(1000)), Consecutive(0, 1000));
}

TEST_F(MixerTest, VolumeScalesEverySample) {
  const uint32_t h = mixer_.Open(ramp_);
  mixer_.SetVolume(h, 0.5f);
  mixer_.Play(h, true);
  // A new volume applies from the next buffer, and playback goes on from frame 3000 with no gap.
  EXPECT_EQ(Frames(Mix(3000), 0.5f), Consecutive(0, 3000));
  mixer_.SetVolume(h, 0.25f);
  EXPECT_EQ(Frames(Mix(3000), 0.25f), Consecutive(3000, 3000));
  // Out of range clamps: above 1 is full volume, below 0 silence.
  mixer_.SetVolume(h, 7.0f);
  EXPECT_EQ(Frames(Mix(100)), Consecutive(6000, 100));
  mixer_.SetVolume(h, -1.0f);
  EXPECT_EQ(Frames(Mix(100)), std::vector<int64_t>(100, -1));
  // A NaN volume is treated like a volume below 0, so the stream is silent.
  mixer_.SetVolume(h, NAN);
  EXPECT_EQ(Frames(Mix(100)), std::vector<int64_t>(100, -1));
}

TEST_F(MixerTest, StreamsAddUp) {
  const std::string constant = folder_.File("constant.wav");
  // This file is mono, so its 0.25 is added to both channels. After its 4000 frames only the ramp
  // is left.
  ASSERT_TRUE(sound_test::WriteSound(constant, sound_test::kWavFloat, 44100, 1, 4000,
                                     sound_test::Constant(0.25f)));
  const uint32_t a = mixer_.Open(ramp_);
  const uint32_t b = mixer_.Open(constant);
  mixer_.Play(a, true);
  mixer_.Play(b, true);
  const std::vector<float> left = Mix(5000);
  for (int i = 0; i < 5000; ++i) {
    const float expected = i < 4000 ? Ramp(i) + 0.25f : Ramp(i);
    // The comparison is exact: the expected value is the same single float addition that mixing
    // both streams gives.
    ASSERT_EQ(left[i], expected) << i;
    ASSERT_EQ(right_[i], i < 4000 ? -Ramp(i) + 0.25f : -Ramp(i)) << i;
  }
}

TEST_F(MixerTest, LoudSumsAreClipped) {
  const std::string loud = folder_.File("loud.wav");
  ASSERT_TRUE(sound_test::WriteSound(loud, sound_test::kWavFloat, 44100, 1, 2000,
                                     sound_test::Constant(0.75f)));
  const uint32_t a = mixer_.Open(loud);
  const uint32_t b = mixer_.Open(loud);
  mixer_.Play(a, true);
  mixer_.Play(b, true);
  // 0.75 + 0.75 = 1.5 on the left channel, and every sample comes out as exactly 1.0.
  EXPECT_EQ(Mix(1000), std::vector<float>(1000, 1.0f));
}

TEST_F(MixerTest, StopHoldsThePositionAndPlayContinues) {
  const uint32_t h = mixer_.Open(ramp_);
  mixer_.Play(h, true);
  Mix(5000);
  mixer_.Stop(h);
  EXPECT_FALSE(mixer_.IsPlaying(h));
  EXPECT_EQ(Frames(Mix(1500)), std::vector<int64_t>(1500, -1));
  EXPECT_EQ(mixer_.Position(h), 5000u);
  // With restart false, Play goes on from the held position 5000 instead of frame 0.
  mixer_.Play(h, false);
  EXPECT_EQ(Frames(Mix(1500)), Consecutive(5000, 1500));
}

TEST_F(MixerTest, RestartPlaysFromTheBeginning) {
  const uint32_t h = mixer_.Open(ramp_);
  mixer_.Play(h, true);
  Mix(12000);
  // Play with restart true in the middle of playback starts over at frame 0.
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(2000)), Consecutive(0, 2000));
  // The way the scripts stop a sound: stop, rewind, later play again.
  mixer_.Stop(h);
  mixer_.Seek(h, 0);
  // The mixed buffer between the rewind and the new Play lets the stopped stream take in the seek
  // first.
  Mix(1000);
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(2000)), Consecutive(0, 2000));
}

TEST_F(MixerTest, SeekMovesPlaybackPlayingOrNot) {
  const uint32_t h = mixer_.Open(ramp_);
  mixer_.Play(h, true);
  Mix(1000);
  // A seek during playback applies at the next buffer. After 1000 more frames the position is
  // 20000 + 1000.
  mixer_.Seek(h, 20000);
  EXPECT_EQ(Frames(Mix(1000)), Consecutive(20000, 1000));
  EXPECT_EQ(mixer_.Position(h), 21000u);
  mixer_.Stop(h);
  mixer_.Seek(h, 7);
  Mix(100);
  mixer_.Play(h, false);
  EXPECT_EQ(Frames(Mix(100)), Consecutive(7, 100));
}

TEST_F(MixerTest, AStreamStopsAtItsEnd) {
  const uint32_t h = mixer_.Open(ramp_);
  // Starting 1500 frames before the end, 2500 mixed frames give 1500 ramp frames and then 1000
  // silent ones. The stream stops by itself, with its position equal to its length.
  mixer_.Seek(h, kRampFrames - 1500);
  mixer_.Play(h, false);
  std::vector<int64_t> expected = Consecutive(kRampFrames - 1500, 1500);
  expected.resize(2500, -1);
  EXPECT_EQ(Frames(Mix(2500)), expected);
  EXPECT_FALSE(mixer_.IsPlaying(h));
  EXPECT_EQ(mixer_.Position(h), static_cast<uint64_t>(kRampFrames));
  // At the end, play without restart has nothing left; with restart it
  // starts over.
  mixer_.Play(h, false);
  EXPECT_EQ(Frames(Mix(100)), std::vector<int64_t>(100, -1));
  EXPECT_FALSE(mixer_.IsPlaying(h));
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(100)), Consecutive(0, 100));
  // A seek past the end lands at the end.
  mixer_.Seek(h, 1u << 30);
  EXPECT_EQ(Frames(Mix(100)), std::vector<int64_t>(100, -1));
  EXPECT_FALSE(mixer_.IsPlaying(h));
}

// A script may stop or rewind a stream on every frame; over a long session
// the count of those requests goes round, and what the mixer or the decoder
// remembered from an old request must not pass for the newest.
TEST_F(MixerTest, CountlessSeeksNeverBringBackAnOldPositionOrEnd) {
  constexpr int kRequests = 65536;
  const uint32_t h = mixer_.Open(ramp_);
  mixer_.Play(h, true);
  Mix(3000);
  mixer_.Stop(h);
  // Each seek is followed by a one-frame mix, so both Refill and Mix take in every request before
  // the next one comes.
  for (int i = 0; i < kRequests; ++i) {
    mixer_.Seek(h, 10000);
    Mix(1);
  }
  mixer_.Play(h, false);
  EXPECT_EQ(Frames(Mix(100)), Consecutive(10000, 100));
  // Played to its end, then rewound as often before the next restart.
  mixer_.Seek(h, kRampFrames - 100);
  // 1000 frames are more than the 100 left, so the stream ends and stops.
  Mix(1000);
  ASSERT_FALSE(mixer_.IsPlaying(h));
  // The loop starts at 1: with the seek to the end above, there are kRequests seeks again before
  // the restart.
  for (int i = 1; i < kRequests; ++i) {
    mixer_.Seek(h, 0);
    Mix(1);
  }
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(100)), Consecutive(0, 100));
}

TEST_F(MixerTest, PauseHoldsEveryStreamAndStartContinues) {
  const uint32_t a = mixer_.Open(ramp_);
  const uint32_t b = mixer_.Open(ramp_);
  mixer_.Play(a, true);
  Mix(3000);
  mixer_.Pause();
  mixer_.Play(b, true);  // takes effect with the output
  // Pause silences the whole output, stream b included. It leaves stream a marked as playing, with
  // its position held at 3000.
  EXPECT_EQ(Mix(2000), std::vector<float>(2000, 0.0f));
  EXPECT_EQ(mixer_.Position(a), 3000u);
  EXPECT_TRUE(mixer_.IsPlaying(a));
  mixer_.Start();
  const std::vector<float> left = Mix(1000);
  // After Start, a goes on from 3000 and b starts from frame 0, so each left sample is the sum of
  // the two ramps.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(left[i], Ramp(3000 + i) + Ramp(i)) << i;
}

TEST_F(MixerTest, FreeingAPlayingStreamIsSafeAndForgetsTheHandle) {
  const uint32_t a = mixer_.Open(ramp_);
  const uint32_t b = mixer_.Open(ramp_);
  mixer_.Play(a, true);
  mixer_.Play(b, true);
  Mix(1000);
  ASSERT_TRUE(mixer_.Free(a));
  // From the next buffer only b is heard, going on at frame 1000.
  EXPECT_EQ(Frames(Mix(1000)), Consecutive(1000, 1000));
  EXPECT_FALSE(mixer_.Exists(a));
  EXPECT_FALSE(mixer_.Free(a));
  EXPECT_FALSE(mixer_.Play(a, true));
  EXPECT_EQ(mixer_.Length(a), 0u);
  const uint32_t c = mixer_.Open(ramp_);
  // A freed handle is not handed out again for the next stream.
  EXPECT_NE(c, a);
}

TEST_F(MixerTest, HandlesAreNonZeroAndDistinct) {
  std::vector<uint32_t> handles;
  for (int i = 0; i < 5; ++i) handles.push_back(mixer_.Open(ramp_));
  mixer_.Free(handles[2]);
  handles.push_back(mixer_.Open(ramp_));
  // After sorting, adjacent_find finds no equal neighbours, so the six handles are pairwise
  // distinct, even with an Open after a Free.
  std::sort(handles.begin(), handles.end());
  EXPECT_NE(handles.front(), 0u);
  EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
}

TEST_F(MixerTest, UnknownHandlesAreIgnored) {
  const uint32_t h = mixer_.Open(ramp_);
  // Zero, the next handle value and the largest value are all unknown. Every call refuses them and
  // leaves the real stream h in place.
  for (uint32_t unknown : {0u, h + 1, 0xFFFFFFFFu}) {
    EXPECT_FALSE(mixer_.Play(unknown, true));
    EXPECT_FALSE(mixer_.Stop(unknown));
    EXPECT_FALSE(mixer_.Seek(unknown, 0));
    EXPECT_FALSE(mixer_.SetVolume(unknown, 0.5f));
    EXPECT_FALSE(mixer_.Free(unknown));
    EXPECT_FALSE(mixer_.IsPlaying(unknown));
    EXPECT_EQ(mixer_.Length(unknown), 0u);
    EXPECT_EQ(mixer_.Position(unknown), 0u);
  }
  EXPECT_TRUE(mixer_.Exists(h));
}

TEST_F(MixerTest, ResamplesToTheOutputRate) {
  struct Case {
    sound_test::FileFormat format;
    int rate;
    int channels;
  } const kCases[] = {{sound_test::kWav16, 22050, 1},
                      {sound_test::kOgg, 48000, 2},
                      {sound_test::kFlac, 32000, 1},
                      {sound_test::kMp3, 44100, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format.name);
    const std::string path = folder_.File(std::string("sine.") + c.format.extension);
    // Each file holds half a second (rate / 2 frames) of a 441 Hz sine with peak 0.5. Mixing 44100
    // frames plays it to its end at the output rate.
    ASSERT_TRUE(sound_test::WriteSound(path, c.format, c.rate, c.channels, c.rate / 2,
                                       sound_test::Sine(441.0, c.rate, 0.5f)));
    const uint32_t h = mixer_.Open(path);
    ASSERT_NE(h, 0u);
    mixer_.Play(h, true);
    // Cleared so that right_ lines up with this case's left channel.
    right_.clear();
    const std::vector<float> left = Mix(44100);
    float peak = 0.0f;
    for (float sample : left) peak = std::max(peak, std::fabs(sample));
    EXPECT_NEAR(peak, 0.5f, 0.03f);
    EXPECT_FALSE(mixer_.IsPlaying(h));
    // Half a second is 22050 output frames whatever the file's rate. The tolerance of 1200 frames
    // allows for encoder padding and for resampling.
    EXPECT_NEAR(static_cast<double>(mixer_.Position(h)), 22050.0, 1200.0);
    if (c.channels == 1) {
      // A mono file is heard identically on both channels.
      for (size_t i = 0; i < left.size(); i += 101) ASSERT_EQ(right_[i], left[i]);
    }
    mixer_.Free(h);
  }
}

TEST_F(MixerTest, AFileGoneBeforePlayingPlaysSilenceAndIsReported) {
  sound_test::CapturedLog log(folder_);
  const std::string path = folder_.File("vanishing.wav");
  std::filesystem::copy_file(ramp_, path);
  const uint32_t h = mixer_.Open(path);
  ASSERT_NE(h, 0u);
  // The file is removed after Open succeeded but before the first Refill reads from it.
  std::filesystem::remove(path);
  mixer_.Play(h, true);
  EXPECT_EQ(Frames(Mix(2000)), std::vector<int64_t>(2000, -1));
  EXPECT_FALSE(mixer_.IsPlaying(h));
  // The failure is not logged during mixing. It shows up as a single warning naming the file only
  // once ReportProblems is called.
  EXPECT_EQ(log.Warnings(), 0);
  mixer_.ReportProblems();
  EXPECT_EQ(log.Warnings(), 1);
  EXPECT_NE(log.LastText().find("vanishing.wav"), std::string::npos);
}

TEST_F(MixerTest, SamplesThatAreNoNumbersPlayAsSilence) {
  // A damaged float file: frames 100..199 hold NaN, 200..299 infinities, so
  // a silent stream would multiply them into NaN too.
  const std::string path = folder_.File("damaged.wav");
  ASSERT_TRUE(sound_test::WriteSound(path, sound_test::kWavFloat, 44100, 2, 400,
                                     [](int64_t frame, int channel) {
                                       if (frame >= 100 && frame < 200) return NAN;
                                       if (frame >= 200 && frame < 300)
                                         return channel == 0 ? INFINITY : -INFINITY;
                                       return sound_test::RampSample(frame, channel);
                                     }));
  const uint32_t a = mixer_.Open(path);
  const uint32_t silent = mixer_.Open(path);
  // This stream multiplies the bad samples by 0. The right channel must still be exactly 0 there,
  // so that product never reaches the output.
  mixer_.SetVolume(silent, 0.0f);
  mixer_.Play(a, true);
  mixer_.Play(silent, true);
  std::vector<int64_t> expected = Consecutive(0, 400);
  // Frames 100 to 299 must be silent; all other frames are the ramp.
  std::fill(expected.begin() + 100, expected.begin() + 300, -1);
  EXPECT_EQ(Frames(Mix(400)), expected);
  for (int i = 100; i < 300; ++i) ASSERT_EQ(right_[i], 0.0f) << i;
}

TEST_F(MixerTest, ATruncatedFilePlaysWhatItHasAndEnds) {
  std::string bytes;
  {
    std::ifstream in(ramp_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string path = folder_.File("truncated.wav");
  // Only the first half of the bytes is kept, header included.
  std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // libsndfile trusts the file's size over the header's data size.
  const uint32_t h = mixer_.Open(path);
  ASSERT_NE(h, 0u);
  const int64_t present = static_cast<int64_t>(mixer_.Length(h));
  // The header takes part of the kept bytes, so fewer than kRampFrames / 2 frames remain, but not
  // fewer than 100 less.
  EXPECT_GT(present, kRampFrames / 2 - 100);
  EXPECT_LT(present, kRampFrames / 2);
  mixer_.Play(h, true);
  std::vector<int64_t> expected = Consecutive(0, present);
  expected.resize(kRampFrames, -1);
  // Mixing the whole original length gives the present frames and then silence, and the stream
  // stops.
  EXPECT_EQ(Frames(Mix(kRampFrames)), expected);
  EXPECT_FALSE(mixer_.IsPlaying(h));
}

}  // namespace
