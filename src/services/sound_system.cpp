#include "services/sound_system.h"

#include <cstdlib>

namespace {
SoundSystem* gSounds = nullptr;
}  // namespace

SoundSystem& Sounds() {
  if (gSounds == nullptr) std::abort();  // the entry installs one before anything plays
  return *gSounds;
}

void SetSounds(SoundSystem* sounds) { gSounds = sounds; }
