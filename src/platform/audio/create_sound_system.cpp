/*
 * Chooses SDL output or, when no device opens, the silent null system, and reports the sound-file
 * library version.
 */
#include "platform/audio/create_sound_system.h"

#include <sndfile.h>

#include <string>

#include "platform/audio/null_sound_system.h"
#include "platform/audio/sdl_sound_system.h"
#include "support/log.h"

std::unique_ptr<SoundSystem> CreateSoundSystem(std::string* noDevice) {
  std::string error;
  if (std::unique_ptr<SdlSoundSystem> sdl = SdlSoundSystem::Open(&error)) return sdl;
  AddHint("No sound output device, playing silently: " + error);
  // The hint is logged even when the caller asks for no reason.
  if (noDevice != nullptr) *noDevice = error;
  return std::make_unique<NullSoundSystem>();
}

std::string SoundLibraryVersion() { return sf_version_string(); }
