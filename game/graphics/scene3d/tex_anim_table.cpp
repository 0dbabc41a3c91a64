/*
 * Reads a raw animation table through pointers into its bytes and finds a frame's entry by
 * scanning the start frames.
 */
#include "game/graphics/scene3d/tex_anim_table.h"

#include <cstring>

int TexAnimTable_Check(const void *data, u32 size)
{
    if (data == nullptr || size < 4) {
        return 0;
    }
    u32 count = 0;
    std::memcpy(&count, data, 4);
    // Each entry takes 2 + 1 + 1 bytes, so 12 bytes of data hold at most 2. Dividing the size
    // keeps a huge count from overflowing.
    return count != 0 && count <= (size - 4) / 4 ? 1 : 0;
}

void TexAnimTable_Init(const void *data, TexAnimTable *table)
{
    const auto *bytes = static_cast<const u8 *>(data);
    u32 count = 0;
    std::memcpy(&count, bytes, 4);
    table->count = count;
    table->startFrames = reinterpret_cast<const u16 *>(bytes + 4);
    table->textures = bytes + 4 + 2 * count;
    table->palettes = table->textures + count;
}

u16 TexAnimTable_GetEntry(const TexAnimTable *table, u16 frame)
{
    if (table == nullptr || table->count == 0) {
        return 0;
    }
    u32 i = 0;
    // Starts of 0, 10 and 20 give frame 15 entry 1; frames past the last start keep the last
    // entry.
    while (i + 1 < table->count && frame >= table->startFrames[i + 1]) {
        ++i;
    }
    return static_cast<u16>(table->textures[i] | table->palettes[i] << 8);
}
