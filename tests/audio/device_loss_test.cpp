// Output devices that go away and come back, on fake sound cards: the
// streams go on from where they were, lose and repeat no frame, and every
// change is one line in the log.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_sound_cards.h"
#include "platform/audio/sdl_sound_system.h"
#include "sound_test_files.h"

namespace {

using sound_test::Consecutive;
using sound_test::Ramp;
using sound_test::RampFrame;
using sound_test::TempFolder;
using sound_test::WaitFor;

constexpr int64_t kFrames = 60000;
// Tries for a device come quickly, so that the tests need not wait.
constexpr OutputRetry kQuickRetry{std::chrono::milliseconds(1), std::chrono::milliseconds(8)};

class DeviceLoss : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sound_test::WriteSound(ramp_, sound_test::kWavFloat, 44100, 2, kFrames,
                                       sound_test::RampSample));
    std::string error;
    sounds_ = SdlSoundSystem::Open(cards_->Backend(), &error, kQuickRetry);
    ASSERT_NE(sounds_, nullptr) << error;
  }

  SoundSystem::Handle PlayRamp() {
    const SoundSystem::Handle h = sounds_->StreamCreateFile(ramp_);
    EXPECT_NE(h, 0u);
    sounds_->ChannelPlay(h, true);
    EXPECT_TRUE(WaitFor([&] { return sounds_->Buffered(); }));
    return h;
  }

  // Lets the speaker take `frames` more frames and waits until it has.
  void Hear(uint64_t frames) {
    allowed_ += frames;
    cards_->Allow(frames);
    ASSERT_TRUE(cards_->WaitRendered(allowed_));
  }

  void HearTheRest(SoundSystem::Handle h) {
    cards_->AllowAll();
    ASSERT_TRUE(WaitFor([&] { return !sounds_->IsPlaying(h); }));
    // The block that ended it is kept once the device has gone past it.
    ASSERT_TRUE(cards_->WaitRendered(cards_->Heard().size() + 2 * FakeSoundCards::kBlockFrames));
  }

  // The ramp frames every device played, in order, without the silence of
  // pauses and of a decoder that fell behind.
  std::vector<int64_t> HeardFrames() const {
    std::vector<int64_t> frames;
    for (const FakeSoundCards::Frame& frame : cards_->Heard()) {
      if (frame.left == 0.0f && frame.right == 0.0f) continue;
      const int64_t n = RampFrame(frame.left);
      EXPECT_EQ(frame.left, Ramp(n));
      EXPECT_EQ(frame.right, -Ramp(n));
      frames.push_back(n);
    }
    return frames;
  }

  // Every frame of the ramp once, in order: where not, the first break.
  void ExpectTheWholeRamp() const {
    const std::vector<int64_t> heard = HeardFrames();
    for (size_t i = 0; i < heard.size(); ++i) {
      ASSERT_EQ(heard[i], static_cast<int64_t>(i)) << "frame " << i << " of " << heard.size();
    }
    EXPECT_EQ(heard.size(), static_cast<size_t>(kFrames));
  }

  // The log so far, written by a sound call as the game's next one would.
  void ExpectLogged(int warnings, int hints, const std::string& lastText) {
    sounds_->ChannelGetLength(0);
    EXPECT_EQ(log_.Warnings(), warnings);
    EXPECT_EQ(log_.Hints(), hints);
    EXPECT_NE(log_.LastText().find(lastText), std::string::npos) << log_.LastText();
  }

  TempFolder folder_;
  sound_test::CapturedLog log_{folder_};
  std::string ramp_ = folder_.File("ramp.wav");
  std::shared_ptr<FakeSoundCards> cards_ = std::make_shared<FakeSoundCards>();
  std::unique_ptr<SdlSoundSystem> sounds_;
  uint64_t allowed_ = 0;
};

TEST_F(DeviceLoss, APlayingStreamGoesOnOnTheNextDeviceWhereItWas) {
  ASSERT_TRUE(sounds_->Init());
  ASSERT_TRUE(cards_->WaitForDevice(1));
  const SoundSystem::Handle h = PlayRamp();
  Hear(20000);
  const uint64_t before = sounds_->PositionBytes(h);
  EXPECT_EQ(HeardFrames(), Consecutive(0, static_cast<int64_t>(before / 4)));

  cards_->PullOut();
  ASSERT_TRUE(cards_->WaitForDevice(2));
  EXPECT_EQ(sounds_->PositionBytes(h), before);
  EXPECT_TRUE(sounds_->IsPlaying(h));
  EXPECT_EQ(sounds_->ChannelGetLength(h), static_cast<uint64_t>(kFrames) * 4);
  ExpectLogged(1, 0, "fake card 1 went away; sound moved to fake card 2");

  HearTheRest(h);
  ExpectTheWholeRamp();
  EXPECT_EQ(sounds_->PositionBytes(h), static_cast<uint64_t>(kFrames) * 4);
  EXPECT_EQ(cards_->Opens(), 2);
}

TEST_F(DeviceLoss, WithoutAnyDeviceStreamsWaitAndGoOnWhenOneComes) {
  ASSERT_TRUE(sounds_->Init());
  const SoundSystem::Handle h = PlayRamp();
  Hear(10000);
  const uint64_t before = sounds_->PositionBytes(h);

  cards_->SetPresent(false);
  cards_->PullOut();
  ASSERT_TRUE(cards_->WaitFailedOpens(3));
  ExpectLogged(1, 0, "fake card 1 went away and no other opens (no sound card plugged in)");
  // Nothing mixes, so nothing moves; the scripts' calls work as before.
  EXPECT_EQ(sounds_->PositionBytes(h), before);
  const SoundSystem::Handle quiet = sounds_->StreamCreateFile(ramp_);
  ASSERT_NE(quiet, 0u);
  EXPECT_TRUE(sounds_->ChannelSetVolume(quiet, 0.0f));
  EXPECT_TRUE(sounds_->ChannelSetPosition(quiet, 1000 * 4));
  EXPECT_TRUE(sounds_->ChannelPlay(quiet, false));
  const SoundSystem::Handle freed = sounds_->StreamCreateFile(ramp_);
  EXPECT_TRUE(sounds_->ChannelPlay(freed, true));
  EXPECT_TRUE(sounds_->StreamFree(freed));
  EXPECT_TRUE(sounds_->ChannelStop(h));
  EXPECT_TRUE(sounds_->ChannelPlay(h, false));
  ASSERT_TRUE(cards_->WaitFailedOpens(6));
  EXPECT_EQ(sounds_->PositionBytes(h), before);
  EXPECT_EQ(cards_->Opens(), 1);

  cards_->SetPresent(true);
  ASSERT_TRUE(cards_->WaitForDevice(2));
  ExpectLogged(1, 1, "fake card 2 found; sound goes on");
  HearTheRest(h);
  ExpectTheWholeRamp();
  // The silent stream started where it was put and went on with the other.
  EXPECT_GT(sounds_->PositionBytes(quiet), 1000u * 4);
}

TEST_F(DeviceLoss, StoppedPausedAndUnstartedOutputStaySoOnTheNextDevice) {
  // Lost before Init: the next device waits for Init as the first did.
  cards_->PullOut();
  ASSERT_TRUE(WaitFor([&] { return cards_->Opens() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(cards_->DeviceStarted());
  ASSERT_TRUE(sounds_->Init());
  ASSERT_TRUE(cards_->WaitForDevice(2));

  const SoundSystem::Handle h = PlayRamp();
  Hear(5000);
  sounds_->ChannelStop(h);
  const uint64_t stopped = sounds_->PositionBytes(h);
  cards_->PullOut();
  ASSERT_TRUE(cards_->WaitForDevice(3));
  Hear(3000);
  EXPECT_FALSE(sounds_->IsPlaying(h));
  EXPECT_EQ(sounds_->PositionBytes(h), stopped);

  // Paused output, with a play waiting for it to start again.
  sounds_->Pause();
  sounds_->ChannelPlay(h, false);
  cards_->PullOut();
  ASSERT_TRUE(cards_->WaitForDevice(4));
  Hear(3000);
  EXPECT_EQ(sounds_->PositionBytes(h), stopped);
  ExpectLogged(3, 0, "fake card 3 went away; sound moved to fake card 4");

  sounds_->Start();
  HearTheRest(h);
  ExpectTheWholeRamp();
}

// Unplugged and plugged in again and again, sometimes with no device for a
// while: one log line per change, and the sound still whole.
TEST_F(DeviceLoss, FlappingLosesAndRepeatsNothing) {
  constexpr int kChanges = 40;
  ASSERT_TRUE(sounds_->Init());
  const SoundSystem::Handle h = PlayRamp();
  int absences = 0;
  for (int i = 0; i < kChanges; ++i) {
    Hear(700);
    const bool absent = i % 4 == 3;
    const int failedOpens = cards_->FailedOpens();
    if (absent) {
      cards_->SetPresent(false);
      ++absences;
    }
    cards_->PullOut();
    if (absent) {
      ASSERT_TRUE(cards_->WaitFailedOpens(failedOpens + 1));
      cards_->SetPresent(true);
    }
    ASSERT_TRUE(cards_->WaitForDevice(i + 2));
  }
  ExpectLogged(kChanges, absences, "fake card 41 found; sound goes on");
  HearTheRest(h);
  ExpectTheWholeRamp();
}

// The scripts hammer the controls while a card flaps in another thread and
// the device takes sound as fast as it can: nothing breaks or hangs, and
// every frame heard is a frame of the file, whole.
TEST_F(DeviceLoss, FlappingWhileTheScriptsPlayBreaksNothing) {
  ASSERT_TRUE(sounds_->Init());
  cards_->AllowAll();
  std::atomic<bool> done{false};
  std::thread flapper([&] {
    for (int i = 0; !done.load(); ++i) {
      cards_->SetPresent(i % 3 != 0);
      cards_->PullOut();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  const SoundSystem::Handle h = sound_test::HammerControls(*sounds_, ramp_, 400);
  done = true;
  flapper.join();
  cards_->SetPresent(true);
  sounds_->ChannelSetPosition(h, (kFrames - 1000) * 4);
  ASSERT_TRUE(WaitFor([&] { return !sounds_->IsPlaying(h); }));
  EXPECT_FALSE(HeardFrames().empty());
  sounds_.reset();
}

TEST(DeviceLossAtStart, NoDeviceAtAllMeansNoSoundSystem) {
  auto cards = std::make_shared<FakeSoundCards>();
  cards->SetPresent(false);
  std::string error;
  EXPECT_EQ(SdlSoundSystem::Open(cards->Backend(), &error), nullptr);
  EXPECT_EQ(error, "no sound card plugged in");
}

}  // namespace
