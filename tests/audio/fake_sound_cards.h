#pragma once

// Sound cards for the tests to plug in and pull out, behind the output
// seam of the sound system:
//
//   auto cards = std::make_shared<FakeSoundCards>();
//   auto sounds = SdlSoundSystem::Open(cards->Backend(), &error);
//   cards->Allow(20000);         // the speaker may take 20000 frames
//   cards->WaitRendered(20000);  // and has them
//   cards->PullOut();            // the device goes away
//   cards->WaitForDevice(2);     // the system has opened and started the next
//   cards->SetPresent(false);    // from now on no device opens
//
// Each device renders on a thread of its own in blocks of up to
// kBlockFrames, as a sound card does (if some 20 times faster), but only as
// many frames in all as the test allowed. Every frame any device rendered is kept, in order;
// devices are numbered from 1 in the order they opened.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/output_device.h"

class FakeSoundCards : public std::enable_shared_from_this<FakeSoundCards> {
 public:
  static constexpr int kBlockFrames = 512;

  struct Frame {
    float left;
    float right;
  };

  // A backend over these cards, for the sound system to own.
  std::unique_ptr<OutputBackend> Backend();

  // Whether the next default device opens.
  void SetPresent(bool present);
  // The open device goes away: it renders no more and reports itself lost.
  void PullOut();
  // Lets the devices render this many more frames / as many as they like.
  void Allow(uint64_t frames);
  void AllowAll();

  // Wait, with a generous bound, until this many frames were rendered in
  // all / device `number` is open and started / `count` opens have failed.
  bool WaitRendered(uint64_t frames);
  bool WaitForDevice(int number);
  bool WaitFailedOpens(int count);

  int Opens() const;
  int FailedOpens() const;
  bool DeviceStarted() const;
  std::vector<Frame> Heard() const;

 private:
  class Device;
  class Backend_;

  template <typename Condition>
  bool Wait(Condition condition);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool present_ = true;
  uint64_t budget_ = 0;
  int opens_ = 0;
  int failedOpens_ = 0;
  Device* current_ = nullptr;
  std::vector<Frame> heard_;
};
