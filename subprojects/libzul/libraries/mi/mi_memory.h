#pragma once
// Processor copies, fills and sends in 8-, 16- and 32-bit units. Sizes are in
// bytes: the fills drop a remainder smaller than their unit, the copies move
// it too. A send writes every source unit in turn to one destination unit (a
// hardware port), which ends holding the last one. Sizes over MI_SIZE_LIMIT
// are reported through the host assertion and refused.
#include "zul/types.h"

void MI_CpuCopy8(const void *source, void *destination, u32 size);
// Fills with the low byte of value.
void MI_CpuFill8(void *destination, u32 value, u32 size);
// Returns the number of units written.
u32 MIi_CpuClear16(u16 value, void *destination, u32 size);
void MIi_CpuCopy16(const void *source, void *destination, u32 size);
void MIi_CpuClear32(u32 value, void *destination, u32 size);
void MIi_CpuCopy32(const void *source, void *destination, u32 size);
void MIi_CpuSend32(const void *source, volatile void *destination, u32 size);
void MIi_CpuCopyFast(const void *source, void *destination, u32 size);

// Fixed-size copies and clears.
void MI_Copy32B(const void *source, void *destination);
void MI_Copy36B(const void *source, void *destination);
void MI_Copy48B(const void *source, void *destination);
void MI_Copy64B(const void *source, void *destination);
void MI_Copy128B(const void *source, void *destination);
void MI_Zero36B(void *destination);

// A {pointer, length} pair as the libraries pass buffers around.
struct MiBuffer {
    void *pointer;
    u32 length;
};
void MI_CopyBuffer(const MiBuffer *source, MiBuffer *destination);
