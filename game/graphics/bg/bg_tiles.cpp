/*
 * Loads tiles and palettes into video memory, unpacks LZ77 data for the BG layers and tests a
 * layer's pixel against a set of colours. Uploads of tiles go through LoadChar, with generated or
 * decompressed data built in a temporary heap block that is freed once the loader returns.
 * Bg_CopyOrDecompress is the common way in for plain and compressed sources, and the tilemap code
 * relies on it too. The pixel test combines the tilemap buffer with tile data read back from the
 * engine's BG image.
 */
#include "game/graphics/bg/bg_config.h"

#include "game/graphics/bg/bg_config_internal.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_load.h"
#include "mi/mi_memory.h"
#include "os/os_cache.h"

#include <cstring>

using namespace bg_detail;

namespace {

// Indexed by layer number in the same order as EngineOf expects: four main layers, then four sub
// layers.
constexpr Loader kCharLoaders[BG_LAYER_COUNT] = {
    GX_LoadMainBg0Char, GX_LoadMainBg1Char, GX_LoadMainBg2Char, GX_LoadMainBg3Char,
    GX_LoadSubBg0Char, GX_LoadSubBg1Char, GX_LoadSubBg2Char, GX_LoadSubBg3Char,
};

GxEngine EngineOf(u32 layer)
{
    return IsMainLayer(layer) ? GX_ENGINE_MAIN : GX_ENGINE_SUB;
}

bool IsAligned4(const void *pointer)
{
    return (reinterpret_cast<uintptr_t>(pointer) & 3) == 0;
}

void CopyPlain(const void *source, void *destination, u32 size)
{
    // A word copy needs both addresses and the size to be multiples of 4; otherwise the size alone
    // picks halfwords or bytes.
    if (IsAligned4(source) && IsAligned4(destination) && size % 4 == 0) {
        MIi_CpuCopy32(source, destination, size);
    } else if (size % 2 == 0) {
        MIi_CpuCopy16(source, destination, size);
    } else {
        MI_CpuCopy8(source, destination, size);
    }
}

// The exact length of the stream that produces its declared size, found by
// walking its items, so that the decompressor is never told of bytes the
// stream does not have. The stream must be whole.
u32 Lz77StreamLength(const u8 *stream, u32 outputSize)
{
    // A nonzero low nibble in the first byte selects the variant with longer match codes; the high
    // nibble of a match then also tells how many bytes the code takes.
    bool extended = (stream[0] & 0x0F) != 0;
    // Items start after the four-byte header.
    u32 in = 4;
    u32 out = 0;
    while (out < outputSize) {
        u32 flags = stream[in++];
        // Flags are used from the top bit down. The output test here matters because the stream
        // may end partway through a flag byte, whose remaining bits have no items.
        for (int bit = 0; bit < 8 && out < outputSize; bit++, flags <<= 1) {
            if ((flags & 0x80) == 0) {
                in++;
                out++;
                continue;
            }
            u32 n = stream[in] >> 4;
            if (!extended || n >= 2) {
                // A first byte of 0x52 has n = 5, which stands for 6 output bytes in the extended
                // form and 8 in the plain one.
                out += extended ? n + 1 : n + 3;
                in += 2;
            } else if (n == 0) {
                // Three-byte code: 0x03 0x40 gives (3 << 4 | 4) + 0x11 = 69 output bytes.
                out += (((stream[in] & 0x0Fu) << 4) | (stream[in + 1] >> 4)) + 0x11;
                in += 3;
            } else {
                // Four-byte code, for matches of 0x111 = 273 bytes and up, just past the longest
                // three-byte code.
                out += (((stream[in] & 0x0Fu) << 12) | (u32 { stream[in + 1] } << 4) | (stream[in + 2] >> 4)) + 0x111;
                in += 4;
            }
        }
    }
    return in;
}

// The caller must have checked the layer. The flush comes first so that a DMA transfer finds the
// current bytes in main memory.
void LoadChar(u32 layer, const void *source, u32 byteOffset, u32 size)
{
    if (source == nullptr || size == 0) {
        return;
    }
    OS_FlushDataCacheRange(source, size);
    kCharLoaders[layer](source, byteOffset, size);
}

// A byte of the engine's BG image at a character-area offset, read modulo
// the image like the display's own reads.
u8 ReadCharByte(u32 layer, s32 area, u32 offset)
{
    GxEngine engine = EngineOf(layer);
    // Masking equals a modulo only for an image size that is a power of two.
    u32 mask = GX_GetBgImageSize(engine) - 1;
    return GX_GetBgImage(engine)[(static_cast<u32>(area) + offset) & mask];
}

} // namespace

// Size 0 marks an LZ77 stream, unpacked to a temporary block first; other sizes upload plain
// bytes. firstTile counts tiles of 32 bytes in 16-colour mode and 64 otherwise.
void Bg_LoadTiles(BgConfig *config, u32 layer, const void *source, u32 size, u32 firstTile)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    u64 offset = u64 { firstTile } * (config->layers[layer].colorMode == 0 ? 32 : 64);
    // The product is made in 64 bits so that an offset too large for the loader is refused instead
    // of wrapping: tile 0x8000000 at 32 bytes would wrap to 0.
    if (offset > 0xFFFFFFFFu) {
        return;
    }
    if (size != 0) {
        LoadChar(layer, source, static_cast<u32>(offset), size);
        return;
    }
    u32 decompressed = 0;
    void *block = DecompressToTemporary(source, config->heapId, &decompressed);
    if (block == nullptr) {
        return;
    }
    LoadChar(layer, block, static_cast<u32>(offset), decompressed);
    Heap_Free(block);
}

// Both size and byteOffset are in bytes, not tiles. If the temporary block cannot be had, nothing
// is cleared.
void Bg_ClearTilesRange(u32 layer, u32 size, u32 byteOffset, u32 heapId)
{
    if (layer >= BG_LAYER_COUNT || size == 0) {
        return;
    }
    void *block = Heap_AllocFromTail(heapId, size);
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, size);
    LoadChar(layer, block, byteOffset, size);
    Heap_Free(block);
}

void Bg_FillTiles(BgConfig *config, u32 layer, u32 colorIndex, u32 count, u32 firstTile)
{
    if (layer >= BG_LAYER_COUNT || count == 0) {
        return;
    }
    u32 tileSize = config->layers[layer].tileSize == 32 ? 32 : 64;
    u64 size = u64 { count } * tileSize;
    u64 offset = u64 { firstTile } * tileSize;
    if (size > 0xFFFFFFFFu || offset > 0xFFFFFFFFu) {
        return;
    }
    void *block = Heap_AllocFromTail(config->heapId, static_cast<u32>(size));
    if (block == nullptr) {
        return;
    }
    // A 32-byte tile packs two pixels in a byte, so the colour is put in both nibbles: 5 becomes
    // 0x55. A 64-byte tile takes the low eight bits as they are.
    u32 value = tileSize == 32 ? (colorIndex & 15) | (colorIndex & 15) << 4 : colorIndex & 0xFF;
    std::memset(block, static_cast<int>(value), static_cast<size_t>(size));
    LoadChar(layer, block, static_cast<u32>(offset), static_cast<u32>(size));
    Heap_Free(block);
}

// The layer only chooses the engine, whose BG palette memory is shared by its layers.
void Bg_LoadPalette(u32 layer, const void *source, u32 size, u32 byteOffset)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr || size == 0) {
        return;
    }
    OS_FlushDataCacheRange(source, size);
    if (IsMainLayer(layer)) {
        GX_LoadMainBgPalette(source, byteOffset, size);
    } else {
        GX_LoadSubBgPalette(source, byteOffset, size);
    }
}

// Entry 0 of the BG palette is what the display shows where no layer or sprite pixel is drawn.
void Bg_SetBackdropColor(u32 layer, u16 color)
{
    Bg_LoadPalette(layer, &color, sizeof color, 0);
}

void *Bg_GetCharPtr(u32 layer)
{
    if (layer >= BG_LAYER_COUNT) {
        return nullptr;
    }
    // Layers 4 to 7 become 0 to 3 of the sub engine, so layer 6 is its BG 2.
    return GX_GetBgCharPtr(EngineOf(layer), layer & 3);
}

// Returns the number of bytes written, with 0 for failure. A plain copy is cut to destinationSize,
// but a compressed stream that declares more than that is refused before anything is written.
u32 Bg_CopyOrDecompress(const void *source, void *destination, u32 size, u32 destinationSize)
{
    if (source == nullptr || destination == nullptr) {
        return 0;
    }
    if (size != 0) {
        u32 copied = size < destinationSize ? size : destinationSize;
        CopyPlain(source, destination, copied);
        return copied;
    }
    s32 declared = DecompressedSize(source);
    if (declared <= 0 || static_cast<u32>(declared) > destinationSize) {
        return 0;
    }
    u32 length = Lz77StreamLength(static_cast<const u8 *>(source), static_cast<u32>(declared));
    s32 result = MI_DecompressLz77(source, length, destination, destinationSize);
    return result < 0 ? 0 : static_cast<u32>(result);
}

// x and y are pixels within the layer's map, without any scroll applied. The format of colorSet
// depends on the colour mode: a bit mask in its first element for 16 colours, a list ended by
// 0xFFFF otherwise.
bool Bg_IsPixelColorInSet(BgConfig *config, u32 layer, u32 x, u32 y, const u16 *colorSet)
{
    if (layer >= BG_LAYER_COUNT || colorSet == nullptr) {
        return false;
    }
    BgLayer &bg = config->layers[layer];
    if (!HasBuffer(bg)) {
        return false;
    }
    s32 area = GX_GetBgCharArea(EngineOf(layer), layer & 3);
    if (area == GX_BG_AREA_NONE) {
        return false;
    }
    u32 index = Bg_GetLayerTilemapIndex(&bg, x / 8, y / 8);
    // Position within the 8x8 tile: x 13, y 10 falls in tile column 1, row 1, at pixel 2 * 8 + 5 =
    // 21.
    u32 pixel = (y % 8) * 8 + (x % 8);
    u16 entry = 0;
    if (IsAffine(bg)) {
        const u8 *e = Entry8(bg, index);
        if (e == nullptr) {
            return false;
        }
        entry = *e;
    } else {
        const u16 *e = Entry16(bg, index);
        if (e == nullptr) {
            return false;
        }
        entry = *e;
    }

    u8 value = 0;
    if (bg.colorMode != 0 && IsAffine(bg)) {
        // An affine entry is just a tile number with no flip bits, so a single byte read is
        // enough.
        value = ReadCharByte(layer, area, u32 { entry } * 64 + pixel);
    } else {
        u8 tile[64];
        // Text entries hold the tile number in bits 0 to 9 and the flips in bits 10 and 11. The
        // whole tile is unpacked to a byte a pixel so that the flip can be applied before the
        // pixel is picked.
        u32 tileNumber = entry & 0x3FF;
        if (bg.colorMode != 0) {
            for (u32 i = 0; i < 64; i++) {
                tile[i] = ReadCharByte(layer, area, tileNumber * 64 + i);
            }
        } else {
            for (u32 i = 0; i < 32; i++) {
                u8 pair = ReadCharByte(layer, area, tileNumber * 32 + i);
                // The low nibble is the left pixel.
                tile[2 * i] = pair & 15;
                tile[2 * i + 1] = pair >> 4;
            }
        }
        Bg_FlipTile64((entry >> 10) & 3, tile);
        value = tile[pixel];
    }

    if (bg.colorMode == 0) {
        // Colour 3 matches when bit 3 is set, as in 0x0008.
        return (colorSet[0] & (1u << value)) != 0;
    }
    // The list must have its 0xFFFF end mark, the loop's only other stop.
    for (const u16 *c = colorSet; *c != 0xFFFF; c++) {
        if ((*c & 0xFF) == value) {
            return true;
        }
    }
    return false;
}

// Flips a tile of 64 one-byte pixels in place: bit 0 mirrors left to right, bit 1 top to bottom,
// and both together turn it by 180 degrees.
void Bg_FlipTile64(u32 flags, u8 *tile)
{
    if ((flags & 1) != 0) {
        for (u32 row = 0; row < 8; row++) {
            u8 *r = tile + row * 8;
            for (u32 i = 0; i < 4; i++) {
                u8 t = r[i];
                r[i] = r[7 - i];
                r[7 - i] = t;
            }
        }
    }
    if ((flags & 2) != 0) {
        // Four swaps cover all eight rows; going on to eight would undo the flip.
        for (u32 row = 0; row < 4; row++) {
            u8 t[8];
            std::memcpy(t, tile + row * 8, 8);
            std::memcpy(tile + row * 8, tile + (7 - row) * 8, 8);
            std::memcpy(tile + (7 - row) * 8, t, 8);
        }
    }
}
