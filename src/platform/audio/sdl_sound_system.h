#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/mixer.h"
#include "ports/sound_system.h"

// Sound through an SDL2 output device at 44100 Hz stereo float. SDL's
// audio thread runs the mixer; a decoder thread of ours keeps each playing
// stream's ring filled, so neither the main thread nor the audio callback
// ever waits for a file.
class SdlSoundSystem : public SoundSystem {
 public:
  // The device opens here, silent until Init; nullptr (with SDL's reason in
  // *error) when no output device can be opened.
  static std::unique_ptr<SdlSoundSystem> Open(std::string* error);
  ~SdlSoundSystem() override;

  bool Init() override;
  Handle StreamCreateFile(const std::string& nativePath) override;
  uint64_t ChannelGetLength(Handle handle) override;
  double ChannelBytes2Seconds(Handle handle, uint64_t bytes) override;
  bool ChannelSetVolume(Handle handle, float volume) override;
  bool ChannelPlay(Handle handle, bool restart) override;
  bool ChannelStop(Handle handle) override;
  bool ChannelSetPosition(Handle handle, uint64_t bytes) override;
  bool StreamFree(Handle handle) override;
  void Pause() override;
  void Start() override;

  // For tests and tools: what the listener hears of one stream, and whether
  // every playing stream has its sound decoded ahead.
  bool IsPlaying(Handle handle) const { return mixer_.IsPlaying(handle); }
  uint64_t PositionBytes(Handle handle) const { return mixer_.Position(handle) * kBytesPerFrame; }
  bool Buffered() const { return mixer_.Buffered(); }

 private:
  SdlSoundSystem() = default;
  static void Callback(void* self, uint8_t* stream, int length);
  void DecodeLoop();
  void Wake();

  Mixer mixer_;
  uint32_t device_ = 0;
  bool started_ = false;

  std::thread decoder_;
  std::mutex wakeMutex_;
  std::condition_variable wakeUp_;
  bool woken_ = false;
  bool quit_ = false;
};
