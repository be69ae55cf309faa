#pragma once

#include <cstdint>

// Game time: the tick count minus the start tick, where the start tick is
// moved forward by every pause and every loading phase so that neither
// counts. All timing the scripts see goes through ElapsedTime.
struct GameTime {
  uint32_t StartTick = 0;
  uint32_t LoadingSince = 0;  // tick when the current loading phase began; 0 outside loading
  uint32_t EpochOffsetMs = 0;
  uint32_t WallClockMs = 0;
};

GameTime& Timing();

// The game time in milliseconds. Refreshes WallClockMs (and fixes
// EpochOffsetMs on its first use).
uint32_t ElapsedTime();
