/*
 * Edits the layers' tilemap buffers in main memory and uploads them, or plain and LZ77 sources, to
 * screen memory. Rectangle copies, fills and palette changes touch only the buffer, so they need a
 * later upload to show, while the whole-map clear and fills upload or schedule one themselves.
 * Positions go through Bg_GetLayerTilemapIndex, which follows the layer's type and screen size,
 * and then through Entry8 or Entry16, which refuse an index past the buffer. Affine layers hold
 * one byte an entry, the others two.
 */
#include "game/graphics/bg/bg_config.h"

#include "game/graphics/bg/bg_config_internal.h"
#include "game/system/frame/debug_assert.h"
#include "gx/gx_load.h"
#include "mi/mi_memory.h"
#include "os/os_cache.h"

#include <cstring>

using namespace bg_detail;

namespace {

// Indexed by layer number, so the order must stay main 0 to 3, then sub 0 to 3, to agree with
// IsMainLayer.
constexpr Loader kScreenLoaders[BG_LAYER_COUNT] = {
    GX_LoadMainBg0Screen, GX_LoadMainBg1Screen, GX_LoadMainBg2Screen, GX_LoadMainBg3Screen,
    GX_LoadSubBg0Screen, GX_LoadSubBg1Screen, GX_LoadSubBg2Screen, GX_LoadSubBg3Screen,
};

// The layer must already be checked, as it indexes the table directly. The null test also serves
// Bg_CopyTilemapToVram, which passes the buffer pointer of a layer that may have none.
void LoadScreen(u32 layer, const void *source, u32 byteOffset, u32 size)
{
    if (source == nullptr || size == 0) {
        return;
    }
    // Writes still held in the data cache must reach main memory before the load, because a DMA
    // transfer does not look in the cache.
    OS_FlushDataCacheRange(source, size);
    kScreenLoaders[layer](source, byteOffset, size);
}

// Turns an offset in two-byte units into bytes, keeping the low 32 bits: 0x400 units give 0x800.
u32 ScreenByteOffset(u32 units)
{
    return static_cast<u32>((u64 { units } * 2) & 0xFFFFFFFFu);
}

u16 ReadSourceEntry(const void *source, bool affine, u32 index)
{
    if (affine) {
        return static_cast<const u8 *>(source)[index];
    }
    // Copied bytewise because a source pointer need not be aligned for a u16 read.
    u16 value;
    std::memcpy(&value, static_cast<const u8 *>(source) + u64 { index } * 2, sizeof value);
    return value;
}

// Clips against both the layer's screen and the source rectangle, so a request that overhangs
// either copies only the common part. With blocked set, the source is taken as split into 32x32
// blocks instead of plain rows. Only the buffer changes.
void CopyRect(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, const void *source, u8 sourceX,
    u8 sourceY, u8 sourceWidth, u8 sourceHeight, bool blocked)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (!HasBuffer(bg)) {
        return;
    }
    const ScreenSizeInfo &size = SizeInfo(bg.screenSize);
    bool affine = IsAffine(bg);
    for (u32 i = 0; i < height; i++) {
        // Each of these limits stays exceeded for later rows, so the loop can stop instead of
        // skipping.
        if (x >= size.width || y + i >= size.height || sourceY + i >= sourceHeight) {
            break;
        }
        for (u32 j = 0; j < width && x + j < size.width && sourceX + j < sourceWidth; j++) {
            u32 sx = sourceX + j;
            u32 sy = sourceY + i;
            u32 from = blocked ? Bg_GetBlockedSourceIndex(sx, sy, sourceWidth, sourceHeight) : sx + sourceWidth * sy;
            u16 value = ReadSourceEntry(source, affine, from);
            // The screen size does not prove that the buffer is that large, so the entry is still
            // looked up with a bounds check below.
            u32 to = Bg_GetLayerTilemapIndex(&bg, x + j, y + i);
            if (affine) {
                if (u8 *entry = Entry8(bg, to)) {
                    *entry = static_cast<u8>(value);
                }
            } else if (u16 *entry = Entry16(bg, to)) {
                *entry = value;
            }
        }
    }
}

// Calls visit with the buffer index of each position in the rectangle, cut off at the screen's
// right and bottom edges. The index is not checked against the buffer; that is left to the
// visitor.
template <typename Visit>
void ForEachRectEntry(const BgLayer &bg, u8 x, u8 y, u8 width, u8 height, Visit visit)
{
    const ScreenSizeInfo &size = SizeInfo(bg.screenSize);
    for (u32 row = y; row < u32 { y } + height && row < size.height; row++) {
        // The sums are made in u32, so x 250 with width 10 ends at 260 and does not wrap to 4 as a
        // u8 would.
        for (u32 column = x; column < u32 { x } + width && column < size.width; column++) {
            visit(Bg_GetLayerTilemapIndex(&bg, column, row));
        }
    }
}

} // namespace

void *Bg_GetTilemapBuffer(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].tilemapBuffer : nullptr;
}

// Size 0 means that the source is an LZ77 stream, which must fit the buffer whole; other sizes
// copy that many plain bytes.
void Bg_LoadTilemapBuffer(BgConfig *config, u32 layer, const void *source, u32 size)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (!HasBuffer(bg)) {
        return;
    }
    if (size == 0) {
        if (Bg_CopyOrDecompress(source, bg.tilemapBuffer, 0, bg.bufferSize) == 0) {
            Debug_AssertFailed();
        }
        return;
    }
    // The clamp keeps the copy within the buffer if execution continues past the assertion.
    if (size > bg.bufferSize) {
        Debug_AssertFailed();
        size = bg.bufferSize;
    }
    Bg_CopyOrDecompress(source, bg.tilemapBuffer, size, bg.bufferSize);
}

void Bg_CopyTilemapToVram(BgConfig *config, u32 layer)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    const BgLayer &bg = config->layers[layer];
    LoadScreen(layer, bg.tilemapBuffer, ScreenByteOffset(bg.bufferOffset), bg.bufferSize);
}

// A nonzero size uploads the source directly and leaves any buffer as it was. Size 0 marks an LZ77
// stream, which goes through the layer's buffer if there is one and through a temporary block
// otherwise.
void Bg_LoadTilemapToVram(BgConfig *config, u32 layer, const void *source, u32 size, u32 offset)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    if (size != 0) {
        LoadScreen(layer, source, ScreenByteOffset(offset), size);
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (HasBuffer(bg)) {
        // On this path the offset argument is unused: the upload goes to the layer's own
        // bufferOffset.
        Bg_LoadTilemapBuffer(config, layer, source, 0);
        Bg_CopyTilemapToVram(config, layer);
        return;
    }
    u32 decompressed = 0;
    void *block = DecompressToTemporary(source, config->heapId, &decompressed);
    if (block == nullptr) {
        return;
    }
    LoadScreen(layer, block, ScreenByteOffset(offset), decompressed);
    Heap_Free(block);
}

// Returns 1 when the buffer was cleared and uploaded, 0 for a bad layer or one without a buffer.
int Bg_ClearTilemap(BgConfig *config, u32 layer)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return 0;
    }
    BgLayer &bg = config->layers[layer];
    MIi_CpuClear16(0, bg.tilemapBuffer, bg.bufferSize);
    Bg_CopyTilemapToVram(config, layer);
    return 1;
}

void Bg_FillTilemap(BgConfig *config, u32 layer, u16 value)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    // The fill works in 16-bit units, so on an affine layer one value covers two entries: 0x0101
    // sets both to tile 1.
    MIi_CpuClear16(value, bg.tilemapBuffer, bg.bufferSize);
    Bg_CopyTilemapToVram(config, layer);
}

// Changes the buffer at once but leaves the upload to Bg_ScheduleTilemapCopy.
void Bg_FillTilemapScheduled(BgConfig *config, u32 layer, u16 value)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    MIi_CpuClear16(value, bg.tilemapBuffer, bg.bufferSize);
    Bg_ScheduleTilemapCopy(config, layer);
}

// Text screens are built from 32x32 blocks of 1024 entries, stored one after another. An unknown
// size gives index 0.
u32 Bg_GetTilemapIndex(u32 x, u32 y, u32 screenSize)
{
    switch (screenSize) {
    case BG_SCREEN_SIZE_16x16:
        return y * 16 + x;
    case BG_SCREEN_SIZE_32x32:
    // The second block of a 32x64 screen lies below the first, so plain rows already reach it: y
    // 32 gives 1024.
    case BG_SCREEN_SIZE_32x64:
        return y * 32 + x;
    case BG_SCREEN_SIZE_64x32:
        return (x / 32) * 1024 + y * 32 + (x % 32);
    case BG_SCREEN_SIZE_64x64:
        // Blocks run left to right, then down. For x 40, y 35 the block is 1 + 2 = 3, and the
        // index 3072 + 3 * 32 + 8 = 3176.
        return (x / 32 + 2 * (y / 32)) * 1024 + (y % 32) * 32 + (x % 32);
    case BG_SCREEN_SIZE_128x128:
        return y * 128 + x;
    default:
        return 0;
    }
}

u32 Bg_GetLayerTilemapIndex(const BgLayer *layer, u32 x, u32 y)
{
    if (layer->type == BG_TYPE_TEXT) {
        return Bg_GetTilemapIndex(x, y, layer->screenSize);
    }
    // Other types store plain rows across the full width, without blocks.
    return y * SizeInfo(layer->screenSize).width + x;
}

u32 Bg_GetScreenWidthInTiles(u32 screenSize)
{
    return SizeInfo(screenSize).width;
}

u32 Bg_GetScreenHeightInTiles(u32 screenSize)
{
    return SizeInfo(screenSize).height;
}

// Index into a w by h source stored as up to four blocks, cut at column 32 and row 32: top left,
// top right, bottom left, bottom right. Each block is packed to its own width. For a 40x40 source
// they start at 0, 1024, 1280 and 1536, so x 35, y 33 gives 1536 + 8 + 3 = 1547.
u32 Bg_GetBlockedSourceIndex(u32 x, u32 y, u32 w, u32 h)
{
    u32 leftWidth = w < 32 ? w : 32;
    if (x < 32 && y < 32) {
        return y * leftWidth + x;
    }
    if (y < 32) {
        // The top left block holds fewer than 1024 entries when the source is under 32 rows high.
        return (h >= 32 ? 1024 : h * 32) + y * (w - 32) + (x - 32);
    }
    if (x < 32) {
        return w * 32 + (y - 32) * leftWidth + x;
    }
    return (w + h - 32) * 32 + (y - 32) * (w - 32) + (x - 32);
}

// The source is packed to exactly width by height entries.
void Bg_WriteTilemapRect(BgConfig *config, u32 layer, const void *source, u8 x, u8 y, u8 width, u8 height)
{
    Bg_CopyTilemapRect(config, layer, x, y, width, height, source, 0, 0, width, height);
}

void Bg_CopyTilemapRect(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, const void *source,
    u8 sourceX, u8 sourceY, u8 sourceWidth, u8 sourceHeight)
{
    CopyRect(config, layer, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, false);
}

void Bg_CopyTilemapRectFromBlocks(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, const void *source,
    u8 sourceX, u8 sourceY, u8 sourceWidth, u8 sourceHeight)
{
    CopyRect(config, layer, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, true);
}

void Bg_FillTilemapRect(BgConfig *config, u32 layer, u16 tile, u8 x, u8 y, u8 width, u8 height, u8 paletteMode)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (IsAffine(bg)) {
        ForEachRectEntry(bg, x, y, width, height, [&](u32 index) {
            if (u8 *entry = Entry8(bg, index)) {
                *entry = static_cast<u8>(tile);
            }
        });
        return;
    }
    ForEachRectEntry(bg, x, y, width, height, [&](u32 index) {
        u16 *entry = Entry16(bg, index);
        if (entry == nullptr) {
            return;
        }
        // The palette is added, not masked in, so any bits 12 to 15 in tile add to it. Tile 0x005
        // with mode 2 gives 0x2005; with BG_FILL_KEEP_PALETTE an old entry 0x3123 gives 0x3005.
        if (paletteMode < 16) {
            *entry = static_cast<u16>(tile + paletteMode * 4096);
        } else if (paletteMode == BG_FILL_KEEP_PALETTE) {
            *entry = static_cast<u16>(tile + (*entry & 0xF000));
        } else {
            *entry = tile;
        }
    });
}

void Bg_SetTilemapRectPalette(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, u8 palette)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    ForEachRectEntry(bg, x, y, width, height, [&](u32 index) {
        // Keeps the tile number and flip bits: palette 3 turns 0x1405 into 0x3405.
        if (u16 *entry = Entry16(bg, index)) {
            *entry = static_cast<u16>(palette << 12 | (*entry & 0x0FFF));
        }
    });
}
