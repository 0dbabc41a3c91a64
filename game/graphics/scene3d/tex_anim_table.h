#pragma once
// Texture-animation tables: a view (no copy) over file data that maps
// animation frames to a texture and a palette index. The data: a u32 entry
// count n, n u16 start frames (ascending), n texture bytes, n palette
// bytes. TexAnimTable_Check measures data of a known size before a view is
// made over it; a view of no entries answers entry 0 for every frame.
#include "zul/types.h"

struct TexAnimTable {
    const u16 *startFrames;
    const u8 *textures;
    const u8 *palettes;
    u32 count;
};

// 1 when size bytes hold the count and its n entries (n at least 1).
int TexAnimTable_Check(const void *data, u32 size);
void TexAnimTable_Init(const void *data, TexAnimTable *table);
// Texture index in the low byte, palette index in the high byte.
u16 TexAnimTable_GetEntry(const TexAnimTable *table, u16 frame);
