#pragma once

// Sound files made for the audio tests with libsndfile itself, in a fresh
// folder per test, and a log that records what the sound code warns about.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_system_queries.h"
#include "ports/file_system.h"
#include "ports/ports.h"
#include "ports/sound_system.h"
#include "support/log_engine.h"

namespace sound_test {

struct FileFormat {
  const char* name;
  const char* extension;
  int format;
};

inline const FileFormat kWav16{"wav16", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16};
inline const FileFormat kWavFloat{"wavfloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT};
inline const FileFormat kOgg{"ogg", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS};
inline const FileFormat kFlac{"flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16};
inline const FileFormat kMp3{"mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};

using SampleFunction = std::function<float(int64_t frame, int channel)>;

// Writes frames × channels samples; false when libsndfile refuses.
inline bool WriteSound(const std::string& path, const FileFormat& format, int rate, int channels,
                       int64_t frames, const SampleFunction& sample) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  std::vector<float> block;
  constexpr int64_t kBlock = 4096;
  bool ok = true;
  for (int64_t start = 0; start < frames && ok; start += kBlock) {
    const int64_t count = std::min(kBlock, frames - start);
    block.resize(static_cast<size_t>(count * channels));
    for (int64_t i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) block[i * channels + c] = sample(start + i, c);
    }
    ok = sf_writef_float(file, block.data(), count) == count;
  }
  return sf_close(file) == 0 && ok;
}

// The ramp: frame n carries (n + 1) / 2^17 on the left and its negation on
// the right, so every output sample names the frame it came from exactly.
inline constexpr float kRampStep = 1.0f / 131072.0f;
inline float Ramp(int64_t frame) { return static_cast<float>(frame + 1) * kRampStep; }
inline float RampSample(int64_t frame, int channel) {
  return channel == 0 ? Ramp(frame) : -Ramp(frame);
}
// The frame a left sample of the ramp at the given volume came from.
inline int64_t RampFrame(float left, float volume = 1.0f) {
  return std::llround(left / volume / kRampStep) - 1;
}

// The frame numbers first, first + 1, ... of `count` frames in a row.
inline std::vector<int64_t> Consecutive(int64_t first, int64_t count) {
  std::vector<int64_t> frames;
  for (int64_t i = 0; i < count; ++i) frames.push_back(first + i);
  return frames;
}

inline SampleFunction Sine(double frequency, int rate, float amplitude) {
  return [=](int64_t frame, int) {
    return amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * frame / rate));
  };
}

inline SampleFunction Constant(float value) {
  return [=](int64_t, int) { return value; };
}

// For what the sound threads do in milliseconds, with a generous bound;
// reaching it fails the test.
inline bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 20000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

// Restarts, seeks, stops and frees in quick succession, as a script gone
// wild might; answers the stream left at the end, playing.
inline SoundSystem::Handle HammerControls(SoundSystem& sounds, const std::string& path,
                                          int rounds) {
  SoundSystem::Handle h = sounds.StreamCreateFile(path);
  for (int i = 0; i < rounds; ++i) {
    switch (i % 5) {
      case 0:
        sounds.ChannelPlay(h, true);
        break;
      case 1:
        sounds.ChannelSetPosition(h, static_cast<uint64_t>(i) * 4 * 97);
        break;
      case 2:
        sounds.ChannelStop(h);
        sounds.ChannelPlay(h, false);
        break;
      case 3:
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        break;
      default:
        EXPECT_TRUE(sounds.StreamFree(h));
        h = sounds.StreamCreateFile(path);
        sounds.ChannelPlay(h, true);
    }
  }
  return h;
}

// A folder of its own under the test temp folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps two runs of the suite at once apart.
    path_ = std::filesystem::path(testing::TempDir()) /
            ("qv_audio_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A real log in a temporary folder for the duration of a test.
class CapturedLog {
 public:
  explicit CapturedLog(const TempFolder& folder) {
    CreateLogEngine(folder.Path() + "/", clock_, queries_);
  }
  ~CapturedLog() { DestroyLogEngine(); }
  int Warnings() const { return LogEngine()->CurrentLog->WarningsCount; }
  int Hints() const { return LogEngine()->CurrentLog->HintsCount; }
  const std::string& LastText() const { return LogEngine()->CurrentLog->LastMessage.Text; }

 private:
  PosixFileSystem files_;
  PosixClock clock_;
  PosixSystemQueries queries_;
  ScopedPorts ports_{{.files = &files_}};
};

}  // namespace sound_test
