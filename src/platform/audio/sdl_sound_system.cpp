#include "platform/audio/sdl_sound_system.h"

#include <SDL2/SDL.h>

#include <chrono>

namespace {
// 23 ms per callback: short enough for sound effects to start promptly.
constexpr Uint16 kDeviceFrames = 1024;
// While anything plays the decoder looks again this often; the rings hold
// far more than that.
constexpr auto kRefillInterval = std::chrono::milliseconds(5);
}  // namespace

std::unique_ptr<SdlSoundSystem> SdlSoundSystem::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlSoundSystem> system(new SdlSoundSystem());
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = Mixer::kChannels;
  wanted.samples = kDeviceFrames;
  wanted.callback = &SdlSoundSystem::Callback;
  wanted.userdata = system.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the
  // callback always sees the format the mixer writes.
  system->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (system->device_ == 0) {
    if (error != nullptr) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  system->decoder_ = std::thread(&SdlSoundSystem::DecodeLoop, system.get());
  return system;
}

SdlSoundSystem::~SdlSoundSystem() {
  // Closing waits for the audio thread; after that and the decoder's end the
  // mixer is ours alone.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wakeUp_.notify_one();
  if (decoder_.joinable()) decoder_.join();
  if (device_ != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixer_.ReportProblems();
}

void SdlSoundSystem::Callback(void* self, uint8_t* stream, int length) {
  static_cast<SdlSoundSystem*>(self)->mixer_.Mix(
      reinterpret_cast<float*>(stream),
      length / (Mixer::kChannels * static_cast<int>(sizeof(float))));
}

void SdlSoundSystem::DecodeLoop() {
  std::unique_lock lock(wakeMutex_);
  while (!quit_) {
    lock.unlock();
    const bool busy = mixer_.Refill();
    lock.lock();
    if (busy) {
      wakeUp_.wait_for(lock, kRefillInterval, [this] { return quit_ || woken_; });
    } else {
      wakeUp_.wait(lock, [this] { return quit_ || woken_; });
    }
    woken_ = false;
  }
}

void SdlSoundSystem::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeUp_.notify_one();
}

bool SdlSoundSystem::Init() {
  mixer_.ReportProblems();
  if (!started_) SDL_PauseAudioDevice(device_, 0);
  started_ = true;
  return true;
}

SoundSystem::Handle SdlSoundSystem::StreamCreateFile(const std::string& nativePath) {
  mixer_.ReportProblems();
  return mixer_.Open(nativePath);
}

uint64_t SdlSoundSystem::ChannelGetLength(Handle handle) {
  mixer_.ReportProblems();
  return mixer_.Length(handle) * kBytesPerFrame;
}

double SdlSoundSystem::ChannelBytes2Seconds(Handle handle, uint64_t bytes) {
  mixer_.ReportProblems();
  if (!mixer_.Exists(handle)) return 0.0;
  return static_cast<double>(bytes) / (kBytesPerFrame * kOutputRate);
}

bool SdlSoundSystem::ChannelSetVolume(Handle handle, float volume) {
  mixer_.ReportProblems();
  return mixer_.SetVolume(handle, volume);
}

bool SdlSoundSystem::ChannelPlay(Handle handle, bool restart) {
  mixer_.ReportProblems();
  const bool known = mixer_.Play(handle, restart);
  if (known) Wake();
  return known;
}

bool SdlSoundSystem::ChannelStop(Handle handle) {
  mixer_.ReportProblems();
  return mixer_.Stop(handle);
}

bool SdlSoundSystem::ChannelSetPosition(Handle handle, uint64_t bytes) {
  mixer_.ReportProblems();
  const bool known = mixer_.Seek(handle, bytes / kBytesPerFrame);
  if (known) Wake();
  return known;
}

bool SdlSoundSystem::StreamFree(Handle handle) {
  mixer_.ReportProblems();
  const bool known = mixer_.Free(handle);
  if (known) Wake();
  return known;
}

void SdlSoundSystem::Pause() { mixer_.Pause(); }

void SdlSoundSystem::Start() { mixer_.Start(); }
