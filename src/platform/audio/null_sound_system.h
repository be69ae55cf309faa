#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ports/sound_system.h"

// Sound without an output device: Init reports failure, but streams open
// (lengths come from the file headers), keep their volume, play state and
// position, and free as on a real device, so the game runs on unchanged.
// Nothing plays, so a stream never reaches its end by itself.
class NullSoundSystem : public SoundSystem {
 public:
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

  // The kept state, for tests.
  struct Stream {
    uint64_t lengthBytes = 0;
    uint64_t positionBytes = 0;
    float volume = 1.0f;
    bool playing = false;
  };
  const Stream* Find(Handle handle) const;
  bool paused() const { return paused_; }

 private:
  Stream* Lookup(Handle handle);

  std::unordered_map<Handle, Stream> streams_;
  Handle nextHandle_ = 1;
  bool paused_ = false;
};
