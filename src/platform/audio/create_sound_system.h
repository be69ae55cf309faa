#pragma once

#include <memory>

#include "ports/sound_system.h"

// The sound system for this run: SDL audio output when a device opens
// (SDL's dummy and disk drivers count as devices), otherwise the null
// system, whose Init reports failure while the game runs on without sound.
std::unique_ptr<SoundSystem> CreateSoundSystem();
