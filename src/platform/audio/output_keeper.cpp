/*
 * Tends one output device from the decoder thread. Tend notices a device that reports Lost, closes
 * it and opens the backend's default in its place. While no device opens, Tend retries after a
 * delay that doubles each time up to a cap. Each change goes to the deferred log as one line. Tend
 * starts a device only once the caller says sound has started, and it answers how long the caller
 * may wait before calling again.
 */
#include "platform/audio/output_keeper.h"

#include <algorithm>
#include <utility>

namespace {
// How soon a loss is seen while nothing plays; while something does, the
// decoder comes by far more often.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
}  // namespace

OutputKeeper::OutputKeeper(std::unique_ptr<OutputBackend> backend, RenderFunction render,
                           void* context, DeferredLog& log, OutputRetry retry)
    : backend_(std::move(backend)), render_(render), context_(context), log_(log), retry_(retry) {}

bool OutputKeeper::Open(std::string* error) {
  device_ = backend_->OpenDefault(render_, context_, error);
  // Every device opens silent, so the next Tend that is passed `started` must start it again.
  deviceStarted_ = false;
  return device_ != nullptr;
}

std::chrono::steady_clock::duration OutputKeeper::Tend(bool started) {
  std::string error;
  if (device_ != nullptr && device_->Lost()) {
    const std::string lost = device_->Name();
    // Closed before the next opens: one device mixes at a time.
    device_.reset();
    if (Open(&error)) {
      log_.Warning("Sound output device " + lost + " went away; sound moved to " + device_->Name());
    } else {
      log_.Warning("Sound output device " + lost + " went away and no other opens (" + error +
                   "); sound waits silently for one");
      // The first failure after a loss waits retry_.first.
      retryDelay_ = retry_.first;
      nextTry_ = std::chrono::steady_clock::now() + retryDelay_;
    }
  } else if (device_ == nullptr && std::chrono::steady_clock::now() >= nextTry_) {
    if (Open(&error)) {
      log_.Hint("Sound output device " + device_->Name() + " found; sound goes on");
    } else {
      // Each further failure doubles the wait up to the cap. With the default retry values the
      // waits run 100, 200, 400, 800, 1600, 2000, 2000 ms.
      retryDelay_ = std::min<std::chrono::steady_clock::duration>(retryDelay_ * 2, retry_.longest);
      nextTry_ = std::chrono::steady_clock::now() + retryDelay_;
    }
  }
  // While there is no device, the caller is told the time left until the next try.
  if (device_ == nullptr) return nextTry_ - std::chrono::steady_clock::now();
  if (started && !deviceStarted_) {
    device_->Start();
    deviceStarted_ = true;
  }
  return kWatchInterval;
}
