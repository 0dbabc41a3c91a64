#pragma once
// The display-list bracket: opens a writer over a caller's buffer, into
// which the geometry command packers put opcode bytes and parameter words,
// and closes it into a packed command list.
#include "zul/types.h"

struct DisplayListWriter {
    u8 *opcode;      // next opcode byte
    u32 *parameter;  // next parameter word
    u8 *start;
    u32 size;        // bytes
    u32 pending;     // a parameter word is still owed to the last command
};

void GX_BeginMakeDisplayList(DisplayListWriter *writer, void *buffer, u32 size);
// The list's length in bytes; 0 when nothing was written. Never more than
// the buffer's size.
u32 GX_EndMakeDisplayList(DisplayListWriter *writer);
