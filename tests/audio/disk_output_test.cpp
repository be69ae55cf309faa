// What reaches the speaker, through SDL's disk driver, which writes every
// device buffer to a file. Each test makes its own device on that driver;
// the buffers the device writes before and between sounds are silence.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/sdl_sound_system.h"
#include "sound_test_files.h"

namespace {

using sound_test::Ramp;
using sound_test::ScopedEnv;
using sound_test::TempFolder;
using sound_test::WaitFor;

struct Frame {
  float left;
  float right;
};

class DiskOutput : public testing::Test {
 protected:
  DiskOutput()
      : output_(folder_.File("output.raw")),
        driver_("SDL_AUDIODRIVER", "disk"),
        file_("SDL_DISKAUDIOFILE", output_),
        delay_("SDL_DISKAUDIODELAY", "0") {}

  void SetUp() override {
    std::string error;
    sounds_ = SdlSoundSystem::Open(&error);
    ASSERT_NE(sounds_, nullptr) << error;
    ASSERT_TRUE(sounds_->Init());
    // Everything is decoded ahead before output starts, so what plays
    // together is heard together.
    sounds_->Pause();
  }

  SoundSystem::Handle Load(const std::string& name, const sound_test::FileFormat& format, int rate,
                           int channels, int64_t frames, const sound_test::SampleFunction& sample) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(sound_test::WriteSound(path, format, rate, channels, frames, sample));
    const SoundSystem::Handle handle = sounds_->StreamCreateFile(path);
    EXPECT_NE(handle, 0u) << name;
    return handle;
  }

  void StartWhenBuffered() {
    ASSERT_TRUE(WaitFor([&] { return sounds_->Buffered(); }));
    sounds_->Start();
  }

  // Plays until the streams end, closes the device and reads what it wrote,
  // without the silent frames.
  std::vector<Frame> Heard(const std::vector<SoundSystem::Handle>& handles) {
    EXPECT_TRUE(WaitFor([&] {
      for (SoundSystem::Handle h : handles) {
        if (sounds_->IsPlaying(h)) return false;
      }
      return true;
    }));
    sounds_.reset();
    std::ifstream in(output_, std::ios::binary);
    std::vector<Frame> heard;
    Frame frame{};
    while (in.read(reinterpret_cast<char*>(&frame), sizeof frame)) {
      if (frame.left != 0.0f || frame.right != 0.0f) heard.push_back(frame);
    }
    return heard;
  }

  TempFolder folder_;
  std::string output_;
  ScopedEnv driver_;
  ScopedEnv file_;
  ScopedEnv delay_;
  std::unique_ptr<SdlSoundSystem> sounds_;
};

TEST_F(DiskOutput, AToneAtHalfVolumeIsHeardAtHalfAmplitude) {
  // Ogg Vorbis at 48 kHz: decoded and resampled on the way.
  const SoundSystem::Handle h =
      Load("tone.ogg", sound_test::kOgg, 48000, 1, 24000, sound_test::Sine(441.0, 48000, 0.8f));
  sounds_->ChannelSetVolume(h, 0.5f);
  sounds_->ChannelPlay(h, true);
  StartWhenBuffered();
  const std::vector<Frame> heard = Heard({h});
  float peak = 0.0f;
  for (const Frame& frame : heard) {
    peak = std::max(peak, std::fabs(frame.left));
    ASSERT_EQ(frame.left, frame.right);
  }
  EXPECT_NEAR(peak, 0.4f, 0.02f);
  EXPECT_NEAR(static_cast<double>(heard.size()), 22050.0, 500.0);
}

TEST_F(DiskOutput, TwoStreamsAreSummed) {
  const SoundSystem::Handle ramp =
      Load("ramp.wav", sound_test::kWavFloat, 44100, 2, 10000, sound_test::RampSample);
  const SoundSystem::Handle constant =
      Load("constant.wav", sound_test::kWavFloat, 44100, 1, 2000, sound_test::Constant(0.25f));
  sounds_->ChannelPlay(ramp, true);
  sounds_->ChannelPlay(constant, true);
  StartWhenBuffered();
  const std::vector<Frame> heard = Heard({ramp, constant});
  ASSERT_EQ(heard.size(), 10000u);
  for (int i = 0; i < 10000; ++i) {
    const float extra = i < 2000 ? 0.25f : 0.0f;
    ASSERT_EQ(heard[i].left, Ramp(i) + extra) << i;
    ASSERT_EQ(heard[i].right, -Ramp(i) + extra) << i;
  }
}

TEST_F(DiskOutput, APausedStreamResumesWhereItStopped) {
  // Long enough that the decoder, which feeds the ring a few thousand frames
  // at a time, cannot let the device play it all before the pause.
  constexpr int64_t kFrames = 120000;
  const SoundSystem::Handle h =
      Load("ramp.wav", sound_test::kWavFloat, 44100, 2, kFrames, sound_test::RampSample);
  sounds_->ChannelPlay(h, true);
  StartWhenBuffered();
  ASSERT_TRUE(WaitFor([&] { return sounds_->PositionBytes(h) > 0; }));
  sounds_->Pause();
  // A device buffer already being mixed may still finish; after that the
  // stream holds still for as long as the pause lasts.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t held = sounds_->PositionBytes(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sounds_->PositionBytes(h), held);
  EXPECT_LT(held, static_cast<uint64_t>(kFrames) * 4);
  EXPECT_TRUE(sounds_->IsPlaying(h));
  sounds_->Start();
  const std::vector<Frame> heard = Heard({h});
  ASSERT_EQ(heard.size(), static_cast<size_t>(kFrames));
  for (int64_t i = 0; i < kFrames; ++i) ASSERT_EQ(heard[i].left, Ramp(i)) << i;
}

// Restarts, seeks and frees in quick succession while the device mixes as
// fast as it can: nothing breaks, and every frame heard is a frame of the
// file, whole.
TEST_F(DiskOutput, ControlsRacingTheDeviceNeverCorruptTheSound) {
  const std::string path = folder_.File("ramp.wav");
  ASSERT_TRUE(
      sound_test::WriteSound(path, sound_test::kWavFloat, 44100, 2, 50000, sound_test::RampSample));
  sounds_->Start();
  const SoundSystem::Handle h = sound_test::HammerControls(*sounds_, path, 300);
  sounds_->ChannelSetPosition(h, 49000 * 4);
  const std::vector<Frame> heard = Heard({h});
  ASSERT_FALSE(heard.empty());
  for (const Frame& frame : heard) {
    const int64_t n = sound_test::RampFrame(frame.left);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 50000);
    ASSERT_EQ(frame.left, Ramp(n));
    ASSERT_EQ(frame.right, -Ramp(n));
  }
}

}  // namespace
