/*
 * Keeps the bookkeeping of a sound system that has no output device. Each stream gets a handle
 * from a counter and lives in a map under that handle. A stream holds a length in bytes taken from
 * its file's header, plus a volume, a play flag and a position. Every channel call looks its
 * stream up by handle and answers false or zero when there is none. Init always reports failure,
 * and Pause and Start only set or clear a flag.
 */
#include "platform/audio/null_sound_system.h"

#include <algorithm>

#include "platform/audio/sound_file.h"
#include "support/log.h"

bool NullSoundSystem::Init() { return false; }

SoundSystem::Handle NullSoundSystem::StreamCreateFile(const std::string& nativePath) {
  const SoundFileInfo info = ReadSoundFileInfo(nativePath);
  if (!info.ok) {
    AddWarning("Sound file not usable: " + nativePath + " (" + info.error + ")");
    return 0;
  }
  // Handles count up from 1. If the counter wraps, it skips 0, because 0 is what a refused file
  // gets back.
  const Handle handle = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 1;
  // operator[] creates the stream with its default volume, position and play state. Its length is
  // the header's frame count at the output rate, times kBytesPerFrame.
  streams_[handle].lengthBytes = OutputFrames(info) * kBytesPerFrame;
  return handle;
}

const NullSoundSystem::Stream* NullSoundSystem::Find(Handle handle) const {
  const auto it = streams_.find(handle);
  return it == streams_.end() ? nullptr : &it->second;
}

NullSoundSystem::Stream* NullSoundSystem::Lookup(Handle handle) {
  const auto it = streams_.find(handle);
  return it == streams_.end() ? nullptr : &it->second;
}

uint64_t NullSoundSystem::ChannelGetLength(Handle handle) {
  const Stream* stream = Find(handle);
  return stream == nullptr ? 0 : stream->lengthBytes;
}

double NullSoundSystem::ChannelBytes2Seconds(Handle handle, uint64_t bytes) {
  // An unknown handle converts to 0 seconds, just as its length is 0.
  if (Find(handle) == nullptr) return 0.0;
  return static_cast<double>(bytes) / (kBytesPerFrame * kOutputRate);
}

bool NullSoundSystem::ChannelSetVolume(Handle handle, float volume) {
  Stream* stream = Lookup(handle);
  if (stream == nullptr) return false;
  // The volume is clamped to 0..1. A NaN fails both comparisons and becomes 0.
  stream->volume = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  return true;
}

bool NullSoundSystem::ChannelPlay(Handle handle, bool restart) {
  Stream* stream = Lookup(handle);
  if (stream == nullptr) return false;
  if (restart) stream->positionBytes = 0;
  stream->playing = true;
  return true;
}

bool NullSoundSystem::ChannelStop(Handle handle) {
  Stream* stream = Lookup(handle);
  if (stream == nullptr) return false;
  stream->playing = false;
  return true;
}

bool NullSoundSystem::ChannelSetPosition(Handle handle, uint64_t bytes) {
  Stream* stream = Lookup(handle);
  if (stream == nullptr) return false;
  // The position is first rounded down to a whole frame, then capped at the length, so a seek past
  // the end lands exactly on the end.
  stream->positionBytes = std::min(bytes - bytes % kBytesPerFrame, stream->lengthBytes);
  return true;
}

// erase returns how many entries it removed, so an unknown or already freed handle answers false.
bool NullSoundSystem::StreamFree(Handle handle) { return streams_.erase(handle) > 0; }

void NullSoundSystem::Pause() { paused_ = true; }

void NullSoundSystem::Start() { paused_ = false; }
