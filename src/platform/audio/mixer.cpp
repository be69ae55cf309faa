#include "platform/audio/mixer.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/audio/sound_file.h"
#include "ports/sound_system.h"
#include "support/log.h"

namespace {

constexpr uint64_t kRingMask = Mixer::kRingFrames - 1;
static_assert((Mixer::kRingFrames & kRingMask) == 0, "the ring size must be a power of two");
// File frames decoded per read; small enough to keep one refill short.
constexpr int kChunkFrames = 1024;
constexpr int kFrameBytes = Mixer::kChannels * static_cast<int>(sizeof(float));

// A voice's control word: bit 0 playing, bits 1..16 the seek serial. The
// serial changes with every seek the owner asks for, so the decoder and the
// mixer can tell which position the ring's content belongs to.
constexpr uint64_t kPlaying = 1;
constexpr uint32_t kSerialMask = 0xFFFF;
uint32_t SerialOf(uint64_t control) { return static_cast<uint32_t>(control >> 1) & kSerialMask; }
uint64_t WithSerial(uint64_t control, uint32_t serial) {
  return (control & kPlaying) | (static_cast<uint64_t>(serial & kSerialMask) << 1);
}

// A flush mark: the serial in the top 16 bits, the ring write position at
// the seek in the rest.
constexpr uint64_t kPositionMask = (uint64_t{1} << 48) - 1;
uint64_t FlushMark(uint32_t serial, uint64_t position) {
  return (static_cast<uint64_t>(serial & kSerialMask) << 48) | (position & kPositionMask);
}
uint32_t FlushSerial(uint64_t mark) { return static_cast<uint32_t>(mark >> 48); }
uint64_t FlushPosition(uint64_t mark) { return mark & kPositionMask; }

constexpr uint32_t kNoSerial = 0xFFFFFFFF;

}  // namespace

struct Voice {
  Voice(uint32_t h, std::string p, const SoundFileInfo& info, SDL_AudioStream* c)
      : handle(h),
        path(std::move(p)),
        sourceRate(info.sampleRate),
        sourceChannels(info.channels),
        sourceFrames(info.frames),
        length(OutputFrames(info)),
        converter(c) {}
  ~Voice() {
    if (file != nullptr) sf_close(file);
    SDL_FreeAudioStream(converter);
  }

  const uint32_t handle;
  const std::string path;
  const int sourceRate;
  const int sourceChannels;
  const int64_t sourceFrames;
  const uint64_t length;  // output frames

  // Written by the owner.
  std::atomic<uint64_t> control{0};
  std::atomic<uint64_t> requestedFrame{0};
  std::atomic<float> volume{1.0f};

  // The decoder's alone.
  SDL_AudioStream* const converter;
  SNDFILE* file = nullptr;
  uint32_t decodedSerial = 0;
  uint64_t flushPosition = 0;  // ring position of the last seek
  int64_t sourcePosition = 0;  // next file frame to decode
  bool sourceDone = false;     // every file frame went into the converter, flushed
  bool failed = false;         // the file became unreadable: the voice plays silence

  // The ring: the decoder writes, the mixer reads. The buffer is made by the
  // decoder before its first write position is published.
  std::unique_ptr<float[]> ring;
  std::atomic<uint64_t> writePosition{0};
  std::atomic<uint64_t> readPosition{0};
  // Set by the decoder when it moved to the serial's seek position: from
  // which ring position the content is valid, and which frame that is.
  std::atomic<uint64_t> flushMark{0};
  std::atomic<uint64_t> flushFrame{0};
  // The serial whose sound is entirely in the ring.
  std::atomic<uint32_t> endedSerial{kNoSerial};

  // The mixer's alone, except played, which the owner reads.
  uint32_t mixedSerial = 0;
  std::atomic<uint64_t> played{0};
};

struct Mixer::Retired {
  std::unique_ptr<const std::vector<Voice*>> list;
  std::unique_ptr<Voice> voice;
  bool seen = false;
  uint64_t epoch = 0;
};

Mixer::Mixer() : active_(new std::vector<Voice*>()) {}

Mixer::~Mixer() {
  // The owner of the threads has stopped them; everything is ours now.
  delete active_.load();
}

Voice* Mixer::Find(uint32_t handle) const {
  const auto it = voices_.find(handle);
  return it == voices_.end() ? nullptr : it->second.get();
}

void Mixer::Publish() {
  auto* list = new std::vector<Voice*>();
  list->reserve(voices_.size());
  for (const auto& [handle, voice] : voices_) list->push_back(voice.get());
  const std::vector<Voice*>* old = active_.exchange(list);
  std::lock_guard lock(retiredMutex_);
  retired_.push_back(Retired{std::unique_ptr<const std::vector<Voice*>>(old), nullptr});
}

uint32_t Mixer::Open(const std::string& nativePath) {
  const SoundFileInfo info = ReadSoundFileInfo(nativePath);
  if (!info.ok) {
    AddWarning("Sound file not usable: " + nativePath + " (" + info.error + ")");
    return 0;
  }
  SDL_AudioStream* converter =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.sampleRate,
                         AUDIO_F32SYS, kChannels, SoundSystem::kOutputRate);
  if (converter == nullptr) {
    AddWarning("Sound file not playable: " + nativePath + " (" + SDL_GetError() + ")");
    return 0;
  }
  const uint32_t handle = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  voices_.emplace(handle, std::make_unique<Voice>(handle, nativePath, info, converter));
  Publish();
  return handle;
}

bool Mixer::Free(uint32_t handle) {
  const auto it = voices_.find(handle);
  if (it == voices_.end()) return false;
  std::unique_ptr<Voice> voice = std::move(it->second);
  voices_.erase(it);
  Publish();
  std::lock_guard lock(retiredMutex_);
  retired_.push_back(Retired{nullptr, std::move(voice)});
  return true;
}

bool Mixer::Play(uint32_t handle, bool restart) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return false;
  if (restart) voice->requestedFrame.store(0, std::memory_order_relaxed);
  uint64_t control = voice->control.load();
  uint64_t wanted;
  do {
    wanted = control | kPlaying;
    if (restart) wanted = WithSerial(wanted, SerialOf(control) + 1);
  } while (!voice->control.compare_exchange_weak(control, wanted));
  return true;
}

bool Mixer::Stop(uint32_t handle) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return false;
  voice->control.fetch_and(~kPlaying);
  return true;
}

bool Mixer::Seek(uint32_t handle, uint64_t frame) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return false;
  voice->requestedFrame.store(std::min(frame, voice->length), std::memory_order_relaxed);
  uint64_t control = voice->control.load();
  while (
      !voice->control.compare_exchange_weak(control, WithSerial(control, SerialOf(control) + 1))) {
  }
  return true;
}

bool Mixer::SetVolume(uint32_t handle, float volume) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return false;
  // NaN fails both comparisons and ends up silent.
  const float clamped = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  voice->volume.store(clamped, std::memory_order_relaxed);
  return true;
}

bool Mixer::Exists(uint32_t handle) const { return Find(handle) != nullptr; }

uint64_t Mixer::Length(uint32_t handle) const {
  const Voice* voice = Find(handle);
  return voice == nullptr ? 0 : voice->length;
}

bool Mixer::IsPlaying(uint32_t handle) const {
  const Voice* voice = Find(handle);
  return voice != nullptr && (voice->control.load() & kPlaying) != 0;
}

uint64_t Mixer::Position(uint32_t handle) const {
  const Voice* voice = Find(handle);
  return voice == nullptr ? 0 : voice->played.load();
}

bool Mixer::Buffered() const {
  for (const auto& [handle, voice] : voices_) {
    const uint64_t control = voice->control.load();
    if ((control & kPlaying) == 0) continue;
    const uint32_t serial = SerialOf(control);
    const uint64_t mark = voice->flushMark.load();
    if (FlushSerial(mark) != serial) return false;
    if (voice->endedSerial.load() == serial) continue;
    // Until the mixer has dropped what came before the seek, the ring
    // cannot fill with the new sound.
    const uint64_t start = std::max(FlushPosition(mark), voice->readPosition.load());
    if (voice->writePosition.load() - start < kAheadFrames) return false;
  }
  return true;
}

void Mixer::Pause() { paused_.store(true); }

void Mixer::Start() { paused_.store(false); }

void Mixer::Problem(std::string text) { problems_.Warning(std::move(text)); }

void Mixer::ReportProblems() { problems_.Write(); }

// ---------------------------------------------------------------- decoder

void Mixer::Reclaim() {
  std::vector<Retired> done;
  {
    std::lock_guard lock(retiredMutex_);
    if (retired_.empty()) return;
    const uint64_t epoch = mixEpoch_.load();
    std::vector<Retired> waiting;
    for (Retired& item : retired_) {
      if (!item.seen) {
        item.seen = true;
        item.epoch = epoch;
      }
      // An even epoch seen after the swap means no pass of the mixer can
      // still hold the old list; an odd one must first move on.
      const bool safe = (item.epoch & 1) == 0 || epoch != item.epoch;
      (safe ? done : waiting).push_back(std::move(item));
    }
    retired_.swap(waiting);
  }
  // Files and converters close here, outside the lock.
}

bool Mixer::Refill() {
  Reclaim();
  bool busy = false;
  {
    std::lock_guard lock(retiredMutex_);
    busy = !retired_.empty();
  }
  const std::vector<Voice*>* list = active_.load();
  for (Voice* voice : *list) busy = Service(*voice) || busy;
  return busy;
}

bool Mixer::Service(Voice& voice) {
  const uint64_t control = voice.control.load();
  const uint32_t serial = SerialOf(control);
  if (serial != voice.decodedSerial) {
    const uint64_t frame = voice.requestedFrame.load(std::memory_order_relaxed);
    SDL_AudioStreamClear(voice.converter);
    voice.sourcePosition =
        std::min(OutputToSourceFrame(frame, voice.sourceRate), voice.sourceFrames);
    voice.sourceDone = false;
    if (voice.file != nullptr &&
        sf_seek(voice.file, voice.sourcePosition, SEEK_SET) != voice.sourcePosition) {
      // Reopening seeks again and reports what still fails.
      sf_close(voice.file);
      voice.file = nullptr;
    }
    voice.decodedSerial = serial;
    // The end reached belongs to the old serial, which may come round again.
    voice.endedSerial.store(kNoSerial);
    voice.flushPosition = voice.writePosition.load(std::memory_order_relaxed);
    voice.flushFrame.store(frame, std::memory_order_relaxed);
    voice.flushMark.store(FlushMark(serial, voice.flushPosition));
  }
  if ((control & kPlaying) == 0 || voice.endedSerial.load() == serial) return false;
  Fill(voice, serial);
  return true;
}

bool Mixer::EnsureOpen(Voice& voice) {
  if (voice.file != nullptr) return true;
  if (voice.failed) return false;
  SF_INFO header{};
  voice.file = OpenSoundFile(voice.path, &header, nullptr);
  if (voice.file == nullptr) {
    Problem("Sound file no longer readable: " + voice.path);
  } else if (header.channels != voice.sourceChannels || header.samplerate != voice.sourceRate) {
    Problem("Sound file changed while in use: " + voice.path);
  } else if (voice.sourcePosition > 0 &&
             sf_seek(voice.file, voice.sourcePosition, SEEK_SET) != voice.sourcePosition) {
    Problem("Sound file cannot seek: " + voice.path + " (" + sf_strerror(voice.file) + ")");
  } else {
    return true;
  }
  if (voice.file != nullptr) sf_close(voice.file);
  voice.file = nullptr;
  voice.failed = true;
  return false;
}

void Mixer::Fill(Voice& voice, uint32_t serial) {
  if (!voice.ring) voice.ring = std::make_unique<float[]>(kRingFrames * kChannels);
  const size_t scratchSize = static_cast<size_t>(kChunkFrames) * voice.sourceChannels;
  if (scratch_.size() < scratchSize) scratch_.resize(scratchSize);
  for (;;) {
    const uint64_t written = voice.writePosition.load(std::memory_order_relaxed);
    const uint64_t read = voice.readPosition.load();
    // Never over what the mixer has not read, stale or not; and no further
    // ahead of what it hears than needed.
    const uint64_t space = std::min(kRingFrames - (written - read),
                                    kAheadFrames - (written - std::max(read, voice.flushPosition)));
    if (space == 0) return;
    const int available = SDL_AudioStreamAvailable(voice.converter) / kFrameBytes;
    if (available > 0) {
      const uint64_t offset = written & kRingMask;
      const uint64_t count =
          std::min({space, kRingFrames - offset, static_cast<uint64_t>(available)});
      const int got = SDL_AudioStreamGet(voice.converter, &voice.ring[offset * kChannels],
                                         static_cast<int>(count) * kFrameBytes);
      if (got < kFrameBytes) {
        Problem("Sound conversion failed: " + voice.path + " (" + SDL_GetError() + ")");
        voice.failed = true;
        voice.endedSerial.store(serial);
        return;
      }
      voice.writePosition.store(written + static_cast<uint64_t>(got / kFrameBytes));
      continue;
    }
    if (voice.sourceDone) {
      voice.endedSerial.store(serial);
      // A finished stream holds no file open; a seek or restart reopens it.
      if (voice.file != nullptr) sf_close(voice.file);
      voice.file = nullptr;
      return;
    }
    sf_count_t frames = 0;
    if (voice.sourcePosition < voice.sourceFrames && EnsureOpen(voice)) {
      frames = sf_readf_float(voice.file, scratch_.data(), kChunkFrames);
    }
    if (frames > 0) {
      voice.sourcePosition += frames;
      // A damaged float file may hold NaN or infinities: past the resampler
      // and the volume they would poison the whole mix and reach the device
      // as numbers its integer conversion cannot take.
      const size_t samples = static_cast<size_t>(frames) * voice.sourceChannels;
      for (size_t i = 0; i < samples; ++i) {
        if (!std::isfinite(scratch_[i])) scratch_[i] = 0.0f;
      }
      if (SDL_AudioStreamPut(voice.converter, scratch_.data(),
                             static_cast<int>(frames) * voice.sourceChannels *
                                 static_cast<int>(sizeof(float))) != 0) {
        Problem("Sound conversion failed: " + voice.path + " (" + SDL_GetError() + ")");
        voice.failed = true;
        frames = 0;
      }
    }
    if (frames < kChunkFrames) {
      SDL_AudioStreamFlush(voice.converter);
      voice.sourceDone = true;
    }
  }
}

// ---------------------------------------------------------------- mixer

void Mixer::Mix(float* out, int frames) {
  mixEpoch_.fetch_add(1);
  std::memset(out, 0, static_cast<size_t>(frames) * kFrameBytes);
  const bool paused = paused_.load();
  const std::vector<Voice*>* list = active_.load();
  for (Voice* voice : *list) {
    const uint64_t control = voice->control.load();
    const uint32_t serial = SerialOf(control);
    const uint64_t mark = voice->flushMark.load();
    // Until the decoder has moved to the latest seek, the ring holds sound
    // from the old position: better a moment of silence than that.
    if (FlushSerial(mark) != serial) continue;
    // Stopped streams follow their seeks too: the serial goes round after
    // 65536 of them, and one remembered from long ago would pass for new.
    if (voice->mixedSerial != serial) {
      voice->readPosition.store(FlushPosition(mark));
      voice->played.store(voice->flushFrame.load(std::memory_order_relaxed));
      voice->mixedSerial = serial;
    }
    if (paused || (control & kPlaying) == 0) continue;
    const uint64_t read = voice->readPosition.load(std::memory_order_relaxed);
    const uint64_t written = voice->writePosition.load();
    // A seek that the decoder took up meanwhile may have put the new sound
    // after the old: leave it for the next pass, which drops the old.
    if (voice->flushMark.load() != mark) continue;
    const uint64_t count = std::min(written - read, static_cast<uint64_t>(frames));
    const float volume = voice->volume.load(std::memory_order_relaxed);
    if (count > 0) {
      // The decoder makes the ring before the first frame it publishes.
      const float* ring = voice->ring.get();
      for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = ((read + i) & kRingMask) * kChannels;
        out[i * kChannels] += ring[at] * volume;
        out[i * kChannels + 1] += ring[at + 1] * volume;
      }
    }
    voice->readPosition.store(read + count);
    voice->played.store(voice->played.load(std::memory_order_relaxed) + count);
    if (count < static_cast<uint64_t>(frames) && voice->endedSerial.load() == serial &&
        voice->writePosition.load() == read + count) {
      // The sound is over; a new play or seek since then wins.
      uint64_t expected = control;
      voice->control.compare_exchange_strong(expected, control & ~kPlaying);
    }
  }
  const int samples = frames * kChannels;
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  mixEpoch_.fetch_add(1);
}
