#include "platform/audio/sdl_output.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "ports/sound_system.h"

namespace {

// 23 ms per callback: short enough for sound effects to start promptly.
constexpr Uint16 kDeviceFrames = 1024;
constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * static_cast<int>(sizeof(float));

// The default device's own name where the driver tells it, else the driver's.
std::string DefaultDeviceName() {
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string through = std::string(" (") + (driver != nullptr ? driver : "?") + ")";
  char* name = nullptr;
  SDL_AudioSpec format{};
  if (SDL_GetDefaultAudioInfo(&name, &format, 0) == 0 && name != nullptr) {
    std::string named = "\"" + std::string(name) + "\"" + through;
    SDL_free(name);
    return named;
  }
  return "default device" + through;
}

class SdlOutputDevice : public OutputDevice {
 public:
  SdlOutputDevice(RenderFunction render, void* context) : render_(render), context_(context) {}
  ~SdlOutputDevice() override {
    // Waits for SDL's audio thread, and with it for the last callback.
    if (id_ != 0) SDL_CloseAudioDevice(id_);
  }

  bool Open(std::string* error) {
    SDL_AudioSpec wanted{};
    wanted.freq = SoundSystem::kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlOutputDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts, and the callback gets our format.
    // The device opens paused, so the callback, which reads id_, runs only
    // after Start, which SDL orders after this store with its device lock.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id_ == 0) {
      if (error != nullptr) *error = SDL_GetError();
      return false;
    }
    name_ = DefaultDeviceName();
    return true;
  }

  void Start() override { SDL_PauseAudioDevice(id_, 0); }

  bool Lost() const override { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }

  const std::string& Name() const override { return name_; }

 private:
  static void Callback(void* data, Uint8* stream, int length) {
    const auto* self = static_cast<const SdlOutputDevice*>(data);
    if (self->Lost()) {
      std::memset(stream, 0, static_cast<size_t>(length));
      return;
    }
    self->render_(self->context_, reinterpret_cast<float*>(stream), length / kFrameBytes);
  }

  const RenderFunction render_;
  void* const context_;
  SDL_AudioDeviceID id_ = 0;
  std::string name_;
};

std::unique_ptr<OutputDevice> OpenDevice(RenderFunction render, void* context, std::string* error) {
  auto device = std::make_unique<SdlOutputDevice>(render, context);
  if (!device->Open(error)) return nullptr;
  return device;
}

}  // namespace

std::unique_ptr<SdlOutputBackend> SdlOutputBackend::Create(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlOutputBackend> backend(new SdlOutputBackend());
  backend->driverRunning_ = true;
  return backend;
}

SdlOutputBackend::~SdlOutputBackend() {
  if (driverRunning_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<OutputDevice> SdlOutputBackend::OpenDefault(RenderFunction render, void* context,
                                                            std::string* error) {
  if (driverRunning_) {
    if (std::unique_ptr<OutputDevice> device = OpenDevice(render, context, error)) return device;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    driverRunning_ = false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return nullptr;
  }
  driverRunning_ = true;
  return OpenDevice(render, context, error);
}
