#pragma once
// The keystream scrambler that creature records and other saved data are
// stored with: each 16-bit word is XORed with the generator run from the
// seed. Encoding twice restores the data, so decoding is the same step.
#include "zul/types.h"

// length is in bytes; an odd last byte is left alone. Returns the number of
// words changed.
u32 DataScramble_Encode(u16 *buffer, u32 length, u32 seed);
u32 DataScramble_Decode(u16 *buffer, u32 length, u32 seed);
