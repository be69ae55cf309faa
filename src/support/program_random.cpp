/*
 * Keeps the one seed behind every draw. Random advances it and maps it to the range through the
 * top 32 bits of a 64-bit product: a new seed of 2147483648 with range 10 gives 5.
 */
#include "support/program_random.h"

#include "ports/clock.h"

namespace {
uint32_t gSeed = 0;
}  // namespace

uint32_t RandSeed() { return gSeed; }

void SetRandSeed(uint32_t seed) { gSeed = seed; }

int32_t Random(int32_t range) {
  gSeed = gSeed * 134775813u + 1u;
  const uint64_t product = uint64_t{gSeed} * uint64_t{static_cast<uint32_t>(range)};
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

void Randomize(uint32_t clockValue) { gSeed = clockValue; }

void Randomize() { Randomize(SystemClock().RandomSeed()); }
