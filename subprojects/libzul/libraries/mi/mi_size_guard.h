#pragma once
// The size guard of the memory operations, shared by the processor and DMA
// forms of this library.
#include "zul/types.h"

// The handheld's main memory less its reserved top: a larger operation
// cannot be meant.
inline constexpr u32 MI_SIZE_LIMIT = 0x7BFFFF;

// False (after the host assertion, naming the operation) when size is over
// the limit; the operation is then refused.
bool MIi_CheckSize(const char *file, int line, const char *operation, u32 size);
