#include "platform/audio/sdl_sound_system.h"

#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/audio/sdl_output.h"

namespace {
// While anything plays the decoder looks again this often; the rings hold
// far more than that.
constexpr auto kRefillInterval = std::chrono::milliseconds(5);
}  // namespace

SdlSoundSystem::SdlSoundSystem(std::unique_ptr<OutputBackend> backend, OutputRetry retry)
    : output_(std::move(backend), &SdlSoundSystem::Render, this, notes_, retry) {}

std::unique_ptr<SdlSoundSystem> SdlSoundSystem::Open(std::string* error) {
  std::unique_ptr<SdlOutputBackend> backend = SdlOutputBackend::Create(error);
  if (backend == nullptr) return nullptr;
  return Open(std::move(backend), error);
}

std::unique_ptr<SdlSoundSystem> SdlSoundSystem::Open(std::unique_ptr<OutputBackend> backend,
                                                     std::string* error, OutputRetry retry) {
  std::unique_ptr<SdlSoundSystem> system(new SdlSoundSystem(std::move(backend), retry));
  if (!system->output_.Open(error)) return nullptr;
  system->decoder_ = std::thread(&SdlSoundSystem::DecodeLoop, system.get());
  return system;
}

SdlSoundSystem::~SdlSoundSystem() {
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wakeUp_.notify_one();
  if (decoder_.joinable()) decoder_.join();
  // The device closes with output_, before the mixer it calls goes.
  Report();
}

void SdlSoundSystem::Render(void* self, float* out, int frames) {
  static_cast<SdlSoundSystem*>(self)->mixer_.Mix(out, frames);
}

void SdlSoundSystem::DecodeLoop() {
  std::unique_lock lock(wakeMutex_);
  while (!quit_) {
    lock.unlock();
    const bool busy = mixer_.Refill();
    const auto tendAgain = output_.Tend(started_.load());
    lock.lock();
    // Without a device the rings do not drain: only a call of the main
    // thread or the next look for a device brings new work.
    const auto wait = busy && output_.HasDevice() ? std::min<std::chrono::steady_clock::duration>(
                                                        kRefillInterval, tendAgain)
                                                  : tendAgain;
    wakeUp_.wait_for(lock, wait, [this] { return quit_ || woken_; });
    woken_ = false;
  }
  // SDL keeps the error text of every thread that looked for a device; it
  // frees it by itself only for threads it started.
  SDL_TLSCleanup();
}

void SdlSoundSystem::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeUp_.notify_one();
}

void SdlSoundSystem::Report() {
  mixer_.ReportProblems();
  notes_.Write();
}

bool SdlSoundSystem::Init() {
  Report();
  // The decoder thread owns the device; it starts it on its next pass.
  if (!started_.exchange(true)) Wake();
  return true;
}

SoundSystem::Handle SdlSoundSystem::StreamCreateFile(const std::string& nativePath) {
  Report();
  return mixer_.Open(nativePath);
}

uint64_t SdlSoundSystem::ChannelGetLength(Handle handle) {
  Report();
  return mixer_.Length(handle) * kBytesPerFrame;
}

double SdlSoundSystem::ChannelBytes2Seconds(Handle handle, uint64_t bytes) {
  Report();
  if (!mixer_.Exists(handle)) return 0.0;
  return static_cast<double>(bytes) / (kBytesPerFrame * kOutputRate);
}

bool SdlSoundSystem::ChannelSetVolume(Handle handle, float volume) {
  Report();
  return mixer_.SetVolume(handle, volume);
}

bool SdlSoundSystem::ChannelPlay(Handle handle, bool restart) {
  Report();
  const bool known = mixer_.Play(handle, restart);
  if (known) Wake();
  return known;
}

bool SdlSoundSystem::ChannelStop(Handle handle) {
  Report();
  return mixer_.Stop(handle);
}

bool SdlSoundSystem::ChannelSetPosition(Handle handle, uint64_t bytes) {
  Report();
  const bool known = mixer_.Seek(handle, bytes / kBytesPerFrame);
  if (known) Wake();
  return known;
}

bool SdlSoundSystem::StreamFree(Handle handle) {
  Report();
  const bool known = mixer_.Free(handle);
  if (known) Wake();
  return known;
}

void SdlSoundSystem::Pause() {
  Report();
  mixer_.Pause();
}

void SdlSoundSystem::Start() {
  Report();
  mixer_.Start();
}
