#pragma once
// The online library's linear congruential generators: a 64-bit one
// (result the upper 32 bits of the state) behind HLX_GetRandom, seeded on
// first use from the tick and the machine address, and a 32-bit one
// (result the upper 16 bits) that identity creation seeds from the clock.
// A bound n scales a result below n; n = 0 gives the full result.
//
// Main thread. Sources: hlx_random.cpp.
#include "zul/types.h"

struct HlxRand64 {
    u64 state;
    u64 multiplier;
    u64 increment;
};

struct HlxRand32 {
    u32 state;
    u32 multiplier;
    u32 increment;
};

u32 HLX_GetRandom(u32 bound);
void HLXi_Rand64Init(HlxRand64 *rand, u64 seed);
u32 HLXi_Rand64Next(HlxRand64 *rand, u32 bound);
void HLXi_Rand32Init(HlxRand32 *rand, u32 seed);
u32 HLXi_Rand32Next(HlxRand32 *rand, u16 bound);
// Forgets the global generator's seed (tests).
void HLXi_ResetRandomForTests();
