#pragma once
// One process-wide buffer of 12,287 bytes where a screen parks a block under
// a key when it closes and takes it back when it opens again, as long as
// nothing else was parked since. Loading keeps the key. A length above the
// buffer is refused: nothing copied, the key kept, a load gives 0.
//
// Sources: scratch_buffer.cpp.
#include "zul/types.h"

inline constexpr u32 SCRATCH_BUFFER_SIZE = 0x2FFF;
inline constexpr s32 SCRATCH_BUFFER_NO_KEY = -1;

void ScratchBuffer_Clear();
void ScratchBuffer_Store(s32 key, const void *data, u32 length);
// 1 with the data copied out when the key is the stored one, else 0.
u32 ScratchBuffer_Load(s32 key, void *destination, u32 length);
