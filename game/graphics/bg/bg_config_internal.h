#pragma once
// Shared by the BG layer files only (bg_config.cpp, bg_tilemap.cpp,
// bg_tiles.cpp): screen sizes, the layers' engines and loaders, and the
// buffer and copy helpers more than one of them uses.
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"
#include "mi/mi_lz77.h"
#include "zul/types.h"

namespace bg_detail {

using Loader = void (*)(const void *source, u32 offset, u32 size);

struct ScreenSizeInfo {
    u8 width;
    u8 height;
    u8 textBits;
    u8 affineBits;
};

inline constexpr ScreenSizeInfo kScreenSizes[] = {
    { 16, 16, 0, 0 },
    { 32, 32, 0, 1 },
    { 32, 64, 2, 0 },
    { 64, 32, 1, 0 },
    { 64, 64, 3, 2 },
    { 128, 128, 0, 3 },
};

inline constexpr u32 kScreenSizeCount = sizeof kScreenSizes / sizeof kScreenSizes[0];

inline const ScreenSizeInfo &SizeInfo(u32 screenSize)
{
    return kScreenSizes[screenSize < kScreenSizeCount ? screenSize : 0];
}

inline bool IsMainLayer(u32 layer)
{
    return layer < 4;
}

inline bool HasBuffer(const BgLayer &bg)
{
    return bg.tilemapBuffer != nullptr;
}

inline s32 DecompressedSize(const void *source)
{
    return MI_GetLz77DecompressedSize(source, 4);
}

// A decompressed copy of a stream in a block from the tail of the heap.
inline void *DecompressToTemporary(const void *source, u32 heapId, u32 *size)
{
    s32 declared = DecompressedSize(source);
    *size = 0;
    if (declared <= 0) {
        return nullptr;
    }
    void *block = Heap_AllocFromTail(heapId, static_cast<u32>(declared));
    if (block == nullptr) {
        return nullptr;
    }
    *size = Bg_CopyOrDecompress(source, block, 0, static_cast<u32>(declared));
    if (*size == 0) {
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

inline bool IsAffine(const BgLayer &bg)
{
    return bg.type == BG_TYPE_AFFINE;
}

// Entry i of the layer's buffer, or null when it lies past the buffer.
inline u8 *Entry8(BgLayer &bg, u32 index)
{
    return index < bg.bufferSize ? static_cast<u8 *>(bg.tilemapBuffer) + index : nullptr;
}

inline u16 *Entry16(BgLayer &bg, u32 index)
{
    if (u64 { index } * 2 + 2 > bg.bufferSize) {
        return nullptr;
    }
    return reinterpret_cast<u16 *>(static_cast<u8 *>(bg.tilemapBuffer) + u64 { index } * 2);
}

} // namespace bg_detail
