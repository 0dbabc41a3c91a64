#pragma once
// Atomic exchange of a word or byte, the handheld's swap instruction.
#include "zul/types.h"

// Stores the value and returns what the word held.
u32 MI_SwapWord(u32 value, u32 *word);
u8 MI_SwapByte(u8 value, u8 *byte);
