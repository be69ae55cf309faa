#pragma once

#include <memory>
#include <string>

#include "ports/sound_system.h"

// The sound system for this run: SDL audio output when a device opens
// (SDL's dummy and disk drivers count as devices), otherwise the null
// system, whose Init reports failure while the game runs on without sound;
// then noDevice, when given, receives SDL's reason.
std::unique_ptr<SoundSystem> CreateSoundSystem(std::string* noDevice = nullptr);

// The sound-file library found at run time, for `--version --verbose`
// ("libsndfile-1.2.0").
std::string SoundLibraryVersion();
