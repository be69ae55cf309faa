#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/deferred_log.h"

struct Voice;

// The streams and their mixing, without any device. Three parties use it,
// each from its own thread:
//
// - the owner (main thread): Open, Free and the controls. These only set
//   flags and swap pointers; they never wait for the other two.
// - the decoder (one thread): Refill decodes ahead into each playing
//   stream's ring, converted to 44100 Hz stereo float, and reclaims freed
//   streams once the mixer can no longer be looking at them.
// - the mixer (the output device's thread): Mix sums the rings, each at its
//   volume. It takes no lock, allocates nothing and never touches a file.
//   When the output moves to another device, the old one has stopped
//   calling Mix before the new one starts; while there is no device at all
//   nobody mixes, and every stream holds its place.
//
// A stream freed by the owner disappears from the list the other two read
// at once, but its memory, file and converter live on until the decoder has
// seen the mixer leave every pass that could still hold it.
class Mixer {
 public:
  static constexpr int kChannels = 2;
  // Decoded audio kept ahead of the mixer per playing stream (186 ms, so a
  // busy machine may hold the decoder back that long), in a ring twice that
  // size: after a seek or restart the sound from before, which the mixer has
  // yet to drop, still leaves room for the new one.
  static constexpr uint64_t kAheadFrames = 8192;
  static constexpr uint64_t kRingFrames = 2 * kAheadFrames;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Owner. Reads only the header; a file that cannot be used gives 0 and a
  // warning in the log.
  uint32_t Open(const std::string& nativePath);
  bool Free(uint32_t handle);
  bool Play(uint32_t handle, bool restart);
  bool Stop(uint32_t handle);
  // Output frame position; past the end means at the end.
  bool Seek(uint32_t handle, uint64_t frame);
  bool SetVolume(uint32_t handle, float volume);
  bool Exists(uint32_t handle) const;
  // Length in output frames; 0 for an unknown handle.
  uint64_t Length(uint32_t handle) const;
  bool IsPlaying(uint32_t handle) const;
  // Output frames the mixer has taken from the stream since its last seek,
  // plus the seek position: where the listener is.
  uint64_t Position(uint32_t handle) const;
  // Every playing stream holds kAheadFrames or all of its remaining sound.
  bool Buffered() const;
  void Pause();
  void Start();
  // Writes to the log what the decoder found wrong since the last call; the
  // log belongs to the main thread, so the decoder only queues.
  void ReportProblems();

  // Decoder. True while something plays or waits to be reclaimed, i.e. when
  // the decoder should come back soon.
  bool Refill();

  // Mixer. Writes frames × 2 interleaved floats.
  void Mix(float* out, int frames);

 private:
  struct Retired;

  Voice* Find(uint32_t handle) const;
  void Publish();
  void Reclaim();
  bool Service(Voice& voice);
  void Fill(Voice& voice, uint32_t serial);
  bool EnsureOpen(Voice& voice);
  void Problem(std::string text);

  // Owner's side.
  std::unordered_map<uint32_t, std::unique_ptr<Voice>> voices_;
  uint32_t nextHandle_ = 1;

  // What the decoder and the mixer iterate; replaced whole by the owner.
  std::atomic<const std::vector<Voice*>*> active_;
  // Odd while the mixer is inside Mix.
  std::atomic<uint64_t> mixEpoch_{0};
  std::atomic<bool> paused_{false};

  std::mutex retiredMutex_;
  std::vector<Retired> retired_;

  DeferredLog problems_;

  // Decoder's scratch for file frames before conversion.
  std::vector<float> scratch_;
};
