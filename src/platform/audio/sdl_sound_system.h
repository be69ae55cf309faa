#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/deferred_log.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output_device.h"
#include "platform/audio/output_keeper.h"
#include "ports/sound_system.h"

// Sound decoded and resampled with SDL2, played through an output device at
// 44100 Hz stereo float. The device's thread runs the mixer; a decoder
// thread of ours keeps each playing stream's ring filled, so neither the
// main thread nor the device ever waits for a file. The decoder thread also
// keeps the output (OutputKeeper): when the device goes away the sound moves
// to the default one, or waits silently until a device returns, and the
// game notices nothing but the lines in the log, which are written at its
// next sound call.
class SdlSoundSystem : public SoundSystem {
 public:
  // Output through SDL's default device. It opens here, silent until Init;
  // nullptr (with the reason in *error) when no output device opens.
  static std::unique_ptr<SdlSoundSystem> Open(std::string* error);
  // The same through another backend (tests use a fake one).
  static std::unique_ptr<SdlSoundSystem> Open(std::unique_ptr<OutputBackend> backend,
                                              std::string* error, OutputRetry retry = {});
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
  SdlSoundSystem(std::unique_ptr<OutputBackend> backend, OutputRetry retry);
  static void Render(void* self, float* out, int frames);
  void DecodeLoop();
  void Wake();
  // Writes what the other threads had to say; the log is the main thread's.
  void Report();

  Mixer mixer_;
  DeferredLog notes_;
  OutputKeeper output_;
  std::atomic<bool> started_{false};

  std::thread decoder_;
  std::mutex wakeMutex_;
  std::condition_variable wakeUp_;
  bool woken_ = false;
  bool quit_ = false;
};
