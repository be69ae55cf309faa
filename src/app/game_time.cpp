/*
 * Holds the process's single GameTime and derives game time from the tick count, fixing the epoch
 * offset on first use.
 */
#include "app/game_time.h"

#include "ports/clock.h"

GameTime& Timing() {
  static GameTime timing;
  return timing;
}

uint32_t ElapsedTime() {
  GameTime& t = Timing();
  Clock& clock = SystemClock();
  if (t.EpochOffsetMs == 0)
    t.EpochOffsetMs = static_cast<uint32_t>(clock.LocalMillisecondsSinceEpoch());
  const uint32_t now = clock.TickCount();
  t.WallClockMs = now + t.EpochOffsetMs - t.StartTick;
  return now - t.StartTick;
}
