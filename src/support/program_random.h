#pragma once

#include <cstdint>

// The program-wide pseudo-random sequence: a 32-bit linear congruential
// generator (seed := seed * 134775813 + 1). Every user of it shares one
// seed, so code that needs a fixed sequence of its own saves and restores it.

uint32_t RandSeed();
void SetRandSeed(uint32_t seed);

// Advances the seed and returns (seed * range) >> 32 over unsigned 64 bits:
// a value in 0 .. range - 1 for a positive range.
int32_t Random(int32_t range);

// Seeds from a clock value.
void Randomize(uint32_t clockValue);
// Seeds from the installed clock (its RandomSeed: the tick count, or the
// seed of a session it replays).
void Randomize();
