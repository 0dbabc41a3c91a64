#pragma once
// Bit counts of a 32-bit word.
#include "zul/types.h"

u32 Bits_CountLeadingZeros(u32 value);  // 32 for 0
u32 Bits_CountOnes(u32 value);
