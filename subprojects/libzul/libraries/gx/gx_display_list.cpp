/*
 * Opens and closes a command list that starts with a word of four opcode bytes followed by their
 * parameter words; both calls work only on the caller's writer and buffer.
 */
#include "gx/gx_display_list.h"

#include <cstring>

void GX_BeginMakeDisplayList(DisplayListWriter *writer, void *buffer, u32 size)
{
    writer->start = static_cast<u8 *>(buffer);
    writer->opcode = writer->start;
    writer->parameter = reinterpret_cast<u32 *>(writer->start + 4);
    writer->size = size;
    writer->pending = 0;
}

u32 GX_EndMakeDisplayList(DisplayListWriter *writer)
{
    u8 *start = writer->start;
    u64 used = static_cast<u64>(writer->opcode - start);
    if (used == 0) {
        return 0;
    }
    if (used % 4 != 0) {
        // Pad the open opcode word with no-operation bytes, then close the
        // list after the last parameter word.
        for (; used % 4 != 0 && used < writer->size; ++used) {
            start[used] = 0;
        }
        // The length now runs to the end of the parameters. With one opcode and two parameters,
        // used goes from 1 to 4 by padding, then to 12, or to 16 when a zero word is owed.
        used = static_cast<u64>(reinterpret_cast<u8 *>(writer->parameter) - start);
        if (writer->pending) {
            if (used + 4 <= writer->size) {
                std::memset(start + used, 0, 4);
                used += 4;
            }
            writer->pending = 0;
        }
        writer->parameter = reinterpret_cast<u32 *>(start + used);
        writer->opcode = start + used;
    }
    return static_cast<u32>(used < writer->size ? used : writer->size);
}
