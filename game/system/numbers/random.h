#pragma once
// The game's random numbers: a linear congruential generator whose state
// callers save, reseed and restore around reproducible sequences, and a
// Mersenne Twister (MT19937).
#include "zul/types.h"

u32 Random_GetSeed();
u32 Random_SetSeed(u32 seed);
// state = state * 1103515245 + 24691; returns the top 16 bits.
u16 Random_Next();
u16 Random_NextFromState(u32 *state);
// value * 1812433253 + 1, chained by callers to derive ids and seeds.
u32 Random_NextAltSeed(u32 value);
// Uniform below n from Random_Next; n = 0 is a failed check and gives 0.
u16 Random_Below(u16 n);

void RandomMT_Init(u32 seed);
// Seeds with 5489 first when never seeded.
u32 RandomMT_Next();
