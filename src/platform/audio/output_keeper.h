#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/audio/deferred_log.h"
#include "platform/audio/output_device.h"

// How soon to try for a device again while there is none: `first` after the
// loss, then each wait twice the last, up to `longest`.
struct OutputRetry {
  std::chrono::milliseconds first{100};
  std::chrono::milliseconds longest{2000};
};

// Keeps the sound going while output devices come and go. It sees that its
// device went away, closes it and opens the default one, which is the new
// default where there is one; when none opens, nothing is mixed and it tries
// again now and then until one does. The streams and their positions live
// in the mixer, not in the device, so a change of device changes nothing of
// theirs: a playing stream goes on from where the last device stopped taking
// its sound, stopped and paused ones stay so, handles stay valid. Each
// change is one line in the log.
//
// Used by one thread at a time: the one that makes the sound system, then
// its decoder thread, then the one that ends it.
class OutputKeeper {
 public:
  OutputKeeper(std::unique_ptr<OutputBackend> backend, RenderFunction render, void* context,
               DeferredLog& log, OutputRetry retry);

  // Opens the default device in place of any other; false with the reason
  // when none opens.
  bool Open(std::string* error);

  // Starts the device once `started`, replaces it when it went away, tries
  // for one while there is none. Answers how soon it wants to look again.
  std::chrono::steady_clock::duration Tend(bool started);

  // Whether a device takes the sound now.
  bool HasDevice() const { return device_ != nullptr; }

 private:
  // Declared first so that it ends last, after its device.
  const std::unique_ptr<OutputBackend> backend_;
  const RenderFunction render_;
  void* const context_;
  DeferredLog& log_;
  const OutputRetry retry_;

  std::unique_ptr<OutputDevice> device_;
  bool deviceStarted_ = false;
  std::chrono::steady_clock::duration retryDelay_{};
  std::chrono::steady_clock::time_point nextTry_{};
};
