#pragma once

#include <cstdint>
#include <string>

// Sound output as the game scripts use it: streams opened from files, each
// known by a 32-bit handle that the scripts keep as a number and pass back.
//
// Handles are never 0 and never reused within a run; 0 means "no stream".
// Every channel operation accepts any handle: one that was freed or never
// existed is ignored (the call answers false, a query answers 0).
//
// Lengths and positions are counted in bytes of the output format, 44100
// frames a second of 16-bit stereo: 4 bytes per frame at 44100 Hz whatever
// the file's own rate and channels, so ChannelBytes2Seconds(h, bytes) is
// bytes / 176400.
//
// All calls come from the main thread. None of them waits for decoding or
// mixing; an implementation that plays on another thread keeps that thread
// away from anything these calls free.
class SoundSystem {
 public:
  using Handle = uint32_t;

  static constexpr int kOutputRate = 44100;
  static constexpr int kBytesPerFrame = 4;

  virtual ~SoundSystem() = default;

  // Starts output on the default device at 44100 Hz. False when there is no
  // output; streams can still be created and controlled, they are just not
  // heard. A second call answers as the first did.
  virtual bool Init() = 0;

  // Opens the file at a native path (game paths are resolved by the caller,
  // e.g. with Files().NativePath). Only the header is read here; the sound is
  // decoded while it plays. WAV, Ogg Vorbis, FLAC and MP3 are understood. A
  // file that cannot be opened or is not a sound gives 0 and a warning in the
  // log. The new stream is stopped, at its start, at volume 1.
  virtual Handle StreamCreateFile(const std::string& nativePath) = 0;

  // The stream's length in bytes (see above); 0 for an unknown handle.
  virtual uint64_t ChannelGetLength(Handle handle) = 0;
  // Bytes of the output format as seconds; 0 for an unknown handle.
  virtual double ChannelBytes2Seconds(Handle handle, uint64_t bytes) = 0;

  // Volume 0 (silent) to 1 (as recorded); values outside are clamped. It
  // applies at once, playing or not.
  virtual bool ChannelSetVolume(Handle handle, float volume) = 0;
  // Plays from the current position, or from the start when restart is set.
  // A stream that reaches its end stops there.
  virtual bool ChannelPlay(Handle handle, bool restart) = 0;
  // Stops where the stream is; a later play without restart continues there.
  virtual bool ChannelStop(Handle handle) = 0;
  // Moves to a byte position (see above); past the end means at the end.
  virtual bool ChannelSetPosition(Handle handle, uint64_t bytes) = 0;
  // Releases the stream, playing or not; its handle is unknown from then on.
  virtual bool StreamFree(Handle handle) = 0;

  // Pause stops all output with every stream where it is; Start continues
  // all of them from there. Streams played or stopped meanwhile take effect
  // when output starts again. Start without a Pause does nothing.
  virtual void Pause() = 0;
  virtual void Start() = 0;
};

// The installed sound system (ports.h).
SoundSystem& Sounds();
