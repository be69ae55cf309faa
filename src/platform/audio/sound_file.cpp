/*
 * Reads sound file headers with libsndfile and converts frame counts between a file's own rate and
 * the 44100 Hz output rate. ReadSoundFileInfo opens the file and closes it at once. It refuses
 * headers whose channel count, rate or length is implausible. The two conversions multiply in
 * 128-bit integers, so frames times rate cannot overflow.
 */
#include "platform/audio/sound_file.h"

#include <mutex>

#include "ports/sound_system.h"

namespace {
// More channels than any sound format we meet; beyond it a header is bogus.
constexpr int kMaxChannels = 64;
// Rates outside this range are not sound a person hears; treat them as damage.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

std::mutex gOpenMutex;
}  // namespace

SNDFILE* OpenSoundFile(const std::string& nativePath, SF_INFO* header, std::string* error) {
  // The lock is held until the failure reason has been copied.
  std::lock_guard lock(gOpenMutex);
  SNDFILE* file = sf_open(nativePath.c_str(), SFM_READ, header);
  if (file == nullptr && error != nullptr) *error = sf_strerror(nullptr);
  return file;
}

SoundFileInfo ReadSoundFileInfo(const std::string& nativePath) {
  SoundFileInfo info;
  SF_INFO header{};
  SNDFILE* file = OpenSoundFile(nativePath, &header, &info.error);
  if (file == nullptr) return info;
  // The file is closed right away, and only the values checked below are kept from its header.
  sf_close(file);
  if (header.channels < 1 || header.channels > kMaxChannels) {
    info.error = "unusable channel count " + std::to_string(header.channels);
  } else if (header.samplerate < kMinRate || header.samplerate > kMaxRate) {
    info.error = "unusable sample rate " + std::to_string(header.samplerate);
  } else if (header.frames < 0) {
    // A negative frame count is refused, so callers never get a negative length.
    info.error = "unknown length";
  } else {
    info.ok = true;
    info.sampleRate = header.samplerate;
    info.channels = header.channels;
    info.frames = header.frames;
  }
  return info;
}

uint64_t OutputFrames(const SoundFileInfo& info) {
  if (!info.ok) return 0;
  const auto rate = static_cast<unsigned __int128>(info.sampleRate);
  const auto scaled = static_cast<unsigned __int128>(info.frames) * SoundSystem::kOutputRate;
  // Adding half the rate before dividing rounds to the nearest frame. For example, 1 frame at
  // 88200 Hz gives (44100 + 44100) / 88200 = 1, so a half frame rounds up.
  return static_cast<uint64_t>((scaled + rate / 2) / rate);
}

int64_t OutputToSourceFrame(uint64_t outputFrame, int sampleRate) {
  // A rate of zero or below maps every position to the file's first frame.
  if (sampleRate <= 0) return 0;
  // The integer division rounds down. At 22050 Hz, output frame 44100 gives 22050, and output
  // frame 1 gives 0.
  return static_cast<int64_t>(static_cast<unsigned __int128>(outputFrame) * sampleRate /
                              SoundSystem::kOutputRate);
}
