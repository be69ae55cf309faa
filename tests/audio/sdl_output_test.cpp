// SDL's own output, on drivers that need no sound card. To take a device
// away for real, SDL's disk driver writes into a pipe whose reader is the
// speaker: when the reader goes, SDL's next write fails and SDL marks the
// device as gone, as it does for unplugged hardware.

#include "platform/audio/sdl_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/sdl_sound_system.h"
#include "sound_test_files.h"

namespace {

using sound_test::Ramp;
using sound_test::RampFrame;
using sound_test::ScopedEnv;
using sound_test::TempFolder;
using sound_test::WaitFor;

constexpr int kFrameBytes = 8;
constexpr int kDeviceFrames = 1024;

TEST(SdlOutput, ADeviceRendersOnceStartedAndIsNamedByItsDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<SdlOutputBackend> backend = SdlOutputBackend::Create(&error);
  ASSERT_NE(backend, nullptr) << error;
  std::atomic<int> calls{0};
  const RenderFunction count = [](void* context, float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
  };
  std::unique_ptr<OutputDevice> device = backend->OpenDefault(count, &calls, &error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_EQ(device->Name(), "default device (dummy)");
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(calls.load(), 0);
  device->Start();
  ASSERT_TRUE(WaitFor([&] { return calls.load() >= 2; }));
  EXPECT_FALSE(device->Lost());
}

TEST(SdlOutput, NoDriverNoBackend) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_sound_card");
  std::string error;
  EXPECT_EQ(SdlOutputBackend::Create(&error), nullptr);
  EXPECT_NE(error.find("no_such_sound_card"), std::string::npos) << error;
}

// Writes to a pipe nobody reads fail instead of ending the process.
class IgnoredSigpipe {
 public:
  IgnoredSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoredSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }

 private:
  struct sigaction old_ {};
};

// The far end of the pipe: listens until it has heard `limit` frames of
// sound, or until the writer closes when limit is 0, and then closes its
// end. Silence does not count: how much of it comes first depends on how
// fast the machine is.
class Speaker {
 public:
  Speaker(const std::string& fifo, size_t limit)
      : thread_([this, fifo, limit] {
          const int fd = ::open(fifo.c_str(), O_RDONLY);
          if (fd < 0) return;
          std::vector<char> pending;
          char block[4096];
          while (limit == 0 || heard_.size() < limit) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got <= 0) break;
            pending.insert(pending.end(), block, block + got);
            size_t at = 0;
            for (; at + kFrameBytes <= pending.size(); at += kFrameBytes) {
              float frame[2];
              std::memcpy(frame, &pending[at], sizeof frame);
              if (frame[0] != 0.0f || frame[1] != 0.0f) heard_.push_back({frame[0], frame[1]});
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
          }
          ::close(fd);
        }) {}
  ~Speaker() { Join(); }

  // The ramp frames it heard, once it has closed.
  std::vector<int64_t> Frames() {
    Join();
    std::vector<int64_t> frames;
    for (const auto& [left, right] : heard_) {
      const int64_t n = RampFrame(left);
      EXPECT_EQ(left, Ramp(n));
      EXPECT_EQ(right, -Ramp(n));
      frames.push_back(n);
    }
    return frames;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::pair<float, float>> heard_;
  std::thread thread_;
};

// Points the link the driver opens somewhere else in one step.
void Retarget(const std::string& link, const std::string& target) {
  const std::string fresh = link + ".new";
  ASSERT_EQ(::symlink(target.c_str(), fresh.c_str()), 0);
  ASSERT_EQ(std::rename(fresh.c_str(), link.c_str()), 0);
}

void ExpectConsecutive(const std::vector<int64_t>& frames) {
  for (size_t i = 1; i < frames.size(); ++i) ASSERT_EQ(frames[i], frames[i - 1] + 1) << i;
}

TEST(SdlOutput, SoundWaitsForAGoneDeviceAndGoesOnWhereItWasOnTheNext) {
  // Below 2^17 frames, where the ramp would reach full scale.
  constexpr int64_t kFrames = 120000;
  TempFolder folder;
  sound_test::CapturedLog log(folder);
  const std::string fifo = folder.File("speaker.fifo");
  const std::string link = folder.File("speaker");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  const std::string ramp = folder.File("ramp.wav");
  ASSERT_TRUE(sound_test::WriteSound(ramp, sound_test::kWavFloat, 44100, 2, kFrames,
                                     sound_test::RampSample));
  // A pipe of our own holds as much as the named one.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int pipeBytes = ::fcntl(ends[0], F_GETPIPE_SZ);
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_GT(pipeBytes, 0);
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", link);
  ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
  IgnoredSigpipe sigpipe;

  Speaker first(fifo, 5000);
  std::string error;
  std::unique_ptr<SdlOutputBackend> backend = SdlOutputBackend::Create(&error);
  ASSERT_NE(backend, nullptr) << error;
  std::unique_ptr<SdlSoundSystem> sounds = SdlSoundSystem::Open(
      std::move(backend), &error, {std::chrono::milliseconds(1), std::chrono::milliseconds(8)});
  ASSERT_NE(sounds, nullptr) << error;
  ASSERT_TRUE(sounds->Init());
  const SoundSystem::Handle h = sounds->StreamCreateFile(ramp);
  sounds->ChannelPlay(h, true);

  // Unplugged, with no other device: where the driver looks now, nothing
  // opens, even after SDL's audio driver was started again.
  Retarget(link, folder.File("unplugged/speaker"));
  const std::vector<int64_t> before = first.Frames();
  ASSERT_TRUE(WaitFor([&] {
    sounds->ChannelGetLength(h);
    return log.Warnings() == 1;
  }));
  EXPECT_NE(log.LastText().find("went away and no other opens"), std::string::npos)
      << log.LastText();
  const uint64_t held = sounds->PositionBytes(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(sounds->PositionBytes(h), held);
  EXPECT_TRUE(sounds->IsPlaying(h));

  // Plugged in again.
  Speaker second(fifo, 0);
  Retarget(link, fifo);
  ASSERT_TRUE(WaitFor([&] {
    sounds->ChannelGetLength(h);
    return log.Hints() == 1;
  }));
  EXPECT_NE(log.LastText().find("default device (disk) found"), std::string::npos)
      << log.LastText();
  ASSERT_TRUE(WaitFor([&] { return !sounds->IsPlaying(h); }));
  sounds.reset();

  const std::vector<int64_t> after = second.Frames();
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(before.front(), 0);
  ExpectConsecutive(before);
  ExpectConsecutive(after);
  EXPECT_EQ(after.back(), kFrames - 1);
  // What the pipe held when its reader went, and the buffer whose write
  // failed, are lost with the device; nothing else is, and nothing repeats.
  const int64_t lost = after.front() - before.back() - 1;
  EXPECT_GE(lost, 0);
  EXPECT_LE(lost, pipeBytes / kFrameBytes + 2 * kDeviceFrames);
}

}  // namespace
