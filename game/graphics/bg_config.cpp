/*
 * Keeps a record for each of eight background layers, four per display engine, and turns changes
 * to it into register writes and video memory loads. Bg_NewConfig makes the zeroed records, a
 * graphics-mode call picks the engine modes, and Bg_InitLayer then sets up a layer with an
 * optional tilemap buffer in main memory. Edits go to that buffer and show after
 * Bg_CopyTilemapToVram, or after the schedule functions have set a bit in the config's masks and
 * Bg_RunScheduledUpdates has run. In the loading functions that accept compressed data, a size of
 * 0 marks the source as an LZ77 stream.
 */
#include "game/graphics/bg_config.h"

#include "fx/fx_mtx.h"
#include "fx/fx_types.h"
#include "game/graphics/display.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "mi/mi_lz77.h"
#include "mi/mi_memory.h"
#include "os/os_cache.h"
#include "reg/reg_display.h"

#include <cstdint>
#include <cstring>

namespace {

using Loader = void (*)(const void *source, u32 offset, u32 size);

// Indexed by layer number, with the main engine in 0-3 and the sub engine in 4-7. The screen
// loaders below keep the same order, which IsMainLayer and layer & 3 also assume.
constexpr Loader kCharLoaders[BG_LAYER_COUNT] = {
    GX_LoadMainBg0Char, GX_LoadMainBg1Char, GX_LoadMainBg2Char, GX_LoadMainBg3Char,
    GX_LoadSubBg0Char, GX_LoadSubBg1Char, GX_LoadSubBg2Char, GX_LoadSubBg3Char,
};

constexpr Loader kScreenLoaders[BG_LAYER_COUNT] = {
    GX_LoadMainBg0Screen, GX_LoadMainBg1Screen, GX_LoadMainBg2Screen, GX_LoadMainBg3Screen,
    GX_LoadSubBg0Screen, GX_LoadSubBg1Screen, GX_LoadSubBg2Screen, GX_LoadSubBg3Screen,
};

// A screen size in tiles, with the two-bit size value the control register needs for it. The same
// size has different values on text and affine layers, and a size that a type does not offer has
// 0.
struct ScreenSizeInfo {
    u8 width;
    u8 height;
    u8 textBits;
    u8 affineBits;
};

// The row number is the screenSize of a template, so rows may not be reordered: 64 x 32 is row 3
// but has the text value 1.
constexpr ScreenSizeInfo kScreenSizes[] = {
    { 16, 16, 0, 0 },
    { 32, 32, 0, 1 },
    { 32, 64, 2, 0 },
    { 64, 32, 1, 0 },
    { 64, 64, 3, 2 },
    { 128, 128, 0, 3 },
};
constexpr u32 kScreenSizeCount = sizeof kScreenSizes / sizeof kScreenSizes[0];

// Priority and mosaic have setters of their own, so WriteControl leaves these bits as they stand
// in the register.
constexpr u16 kKeptControlBits = BGCNT_PRIORITY_MASK | BGCNT_MOSAIC;
// Scales are fixed point with 12 fraction bits, which makes 4096 a scale of 1.
constexpr s32 kScaleOne = 4096;

const ScreenSizeInfo &SizeInfo(u32 screenSize)
{
    // An unknown size falls back to the first row, 16 x 16, so the lookup stays inside the table.
    return kScreenSizes[screenSize < kScreenSizeCount ? screenSize : 0];
}

bool IsMainLayer(u32 layer)
{
    return layer < 4;
}

EngineRegisters &Engine(u32 layer)
{
    return IsMainLayer(layer) ? DisplayRegisters.main : DisplayRegisters.sub;
}

// Returns the live register, so assigning through the reference takes effect on the display at
// once. Callers check the layer number first; layer 6 becomes background 2 of the sub engine.
u16 &Control(u32 layer)
{
    return Engine(layer).bgcnt[layer & 3];
}

GxEngine EngineOf(u32 layer)
{
    return IsMainLayer(layer) ? GX_ENGINE_MAIN : GX_ENGINE_SUB;
}

// Layers 0, 1, 4 and 5 are text layers whatever their record says.
bool ScrollsAsText(const BgLayer &bg, u32 layer)
{
    return (layer & 3) < 2 || bg.type == BG_TYPE_TEXT;
}

s32 WrapAdd(s32 a, s32 b)
{
    // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic and wraps.
    return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b));
}

s32 WrapSub(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b));
}

// Set, add or subtract by the op's position in its group of three.
void ApplyOp(s32 *field, u32 step, s32 value)
{
    switch (step) {
    case 0:
        *field = value;
        break;
    case 1:
        *field = WrapAdd(*field, value);
        break;
    default:
        *field = WrapSub(*field, value);
        break;
    }
}

void ApplyOffsetOp(BgLayer &bg, u32 op, s32 value)
{
    // The ops run set, add, subtract for x and then the same for y, so the distance from a group's
    // first op is the step. An op past the y group changes nothing.
    if (op <= BG_OP_SUB_X) {
        ApplyOp(&bg.xOffset, op, value);
    } else if (op <= BG_OP_SUB_Y) {
        ApplyOp(&bg.yOffset, op - BG_OP_SET_Y, value);
    }
}

void WriteScroll(const BgLayer &bg, u32 layer)
{
    // The register holds 9 bits per axis, written together as one word. An x of -8 becomes 0x1F8,
    // and with y 3 the word is 0x000301F8.
    u32 x = static_cast<u32>(bg.xOffset) & 0x1FF;
    u32 y = static_cast<u32>(bg.yOffset) & 0x1FF;
    Engine(layer).bgofs[layer & 3].ofs = y << 16 | x;
}

void WriteAffine(const BgLayer &bg, u32 layer, const FixedMtx22 &matrix, s32 centreX, s32 centreY)
{
    EngineRegisters &engine = Engine(layer);
    // Just backgrounds 2 and 3 of an engine have affine registers. Any layer other than 2 or 6
    // lands on the block of background 3, so callers have to keep backgrounds 0 and 1 away.
    BgAffineRegisters *block = (layer & 3) == 2 ? &engine.bg2 : &engine.bg3;
    GX_MakeBgAffineParams(block, &matrix, centreX, centreY, bg.xOffset, bg.yOffset);
}

// Writes the offsets at once but ignores the stored rotation, scale and centre. On an affine layer
// the display is unrotated after this, until a scheduled update applies the stored values again.
void WriteOffsetsUnrotated(const BgLayer &bg, u32 layer)
{
    if (ScrollsAsText(bg, layer)) {
        WriteScroll(bg, layer);
        return;
    }
    FixedMtx22 identity;
    FX_Mtx22Identity(&identity);
    WriteAffine(bg, layer, identity, 0, 0);
}

// The fields of the control register that a rewrite sets anew. Priority
// and mosaic are kept from the register.
struct ControlFields {
    u32 screenSizeBits;
    u32 colorBit;
    u32 screenBase;
    u32 charBase;
    // On BG0 and BG1 the extended palette slot, on affine layers of BG2 and BG3 the wrap-around at
    // the edge; Bg_InitLayer picks the template field accordingly.
    u32 bit13;
};

// Splits the register into fields so that one of them can be changed and the rest written back by
// WriteControl with their old values.
ControlFields ReadControl(u16 control)
{
    return {
        static_cast<u32>(control >> BGCNT_SCREEN_SIZE_SHIFT) & 3,
        (control & BGCNT_COLOR_256) != 0 ? 1u : 0u,
        static_cast<u32>(control & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT,
        static_cast<u32>(control & BGCNT_CHAR_BASE_MASK) >> BGCNT_CHAR_BASE_SHIFT,
        (control & BGCNT_EXT_SLOT_OR_WRAP) != 0 ? 1u : 0u,
    };
}

void WriteControl(u32 layer, const BgLayer &bg, const ControlFields &f)
{
    u16 &control = Control(layer);
    // Just text layers keep the 256-colour bit; for both affine types it is written as 0 whatever
    // was asked.
    u32 colorBit = bg.type == BG_TYPE_TEXT ? f.colorBit : 0;
    // Each field is masked to its width before shifting, so an oversized value cannot spill into
    // the neighbouring bits.
    control = static_cast<u16>((control & kKeptControlBits) | (f.screenSizeBits & 3) << BGCNT_SCREEN_SIZE_SHIFT
        | (f.bit13 & 1) << 13 | (f.screenBase & 31) << BGCNT_SCREEN_BASE_SHIFT | colorBit << 7
        | (f.charBase & 15) << BGCNT_CHAR_BASE_SHIFT);
}

bool HasBuffer(const BgLayer &bg)
{
    return bg.tilemapBuffer != nullptr;
}

bool IsAligned4(const void *pointer)
{
    return (reinterpret_cast<uintptr_t>(pointer) & 3) == 0;
}

void CopyPlain(const void *source, void *destination, u32 size)
{
    // The widest unit that suits the addresses and the size is used: 6 bytes go as halfwords even
    // between word-aligned addresses, and 7 bytes go one by one.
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
    // A nonzero low nibble in the first byte selects the extended format, whose references come in
    // three lengths.
    bool extended = (stream[0] & 0x0F) != 0;
    // The first four bytes are the header with the type and the output size; items begin behind
    // it.
    u32 in = 4;
    u32 out = 0;
    while (out < outputSize) {
        // One flag byte announces up to eight items, highest bit first: 0 is a literal byte, 1 a
        // back reference. The inner loop also tests the output size, as the stream may end in the
        // middle of a flag byte.
        u32 flags = stream[in++];
        for (int bit = 0; bit < 8 && out < outputSize; bit++, flags <<= 1) {
            if ((flags & 0x80) == 0) {
                in++;
                out++;
                continue;
            }
            // The high nibble gives the length in the short form. In the plain format it stands
            // for 3-18 bytes; in the extended one 2-15 stand for 3-16, while 0 and 1 announce
            // longer length fields.
            u32 n = stream[in] >> 4;
            if (!extended || n >= 2) {
                out += extended ? n + 1 : n + 3;
                in += 2;
            } else if (n == 0) {
                // The medium form has an 8-bit length counted from 17, where the short form ends:
                // bytes 0x01 0x20 give 0x12 + 0x11 = 35 bytes of output.
                out += (((stream[in] & 0x0Fu) << 4) | (stream[in + 1] >> 4)) + 0x11;
                in += 3;
            } else {
                // The long form has a 16-bit length counted from 273, one more than the medium
                // form can reach.
                out += (((stream[in] & 0x0Fu) << 12) | (u32 { stream[in + 1] } << 4) | (stream[in + 2] >> 4)) + 0x111;
                in += 4;
            }
        }
    }
    return in;
}

s32 DecompressedSize(const void *source)
{
    return MI_GetLz77DecompressedSize(source, 4);
}

// A decompressed copy of a stream in a block from the tail of the heap.
void *DecompressToTemporary(const void *source, u32 heapId, u32 *size)
{
    s32 declared = DecompressedSize(source);
    *size = 0;
    // A size of 0 or less means there is nothing to decompress, and both outputs then report
    // failure.
    if (declared <= 0) {
        return nullptr;
    }
    // The tail keeps this short-lived block apart from the tilemap buffers, which come from the
    // head of the heap. On success the caller owns it and has to free it.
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

void LoadScreen(u32 layer, const void *source, u32 byteOffset, u32 size)
{
    // A layer without a tilemap buffer arrives here with a null source, so copying it does
    // nothing.
    if (source == nullptr || size == 0) {
        return;
    }
    // The source may still sit in the data cache; writing it back first lets a loader that reads
    // main memory directly find the current bytes.
    OS_FlushDataCacheRange(source, size);
    kScreenLoaders[layer](source, byteOffset, size);
}

void LoadChar(u32 layer, const void *source, u32 byteOffset, u32 size)
{
    if (source == nullptr || size == 0) {
        return;
    }
    OS_FlushDataCacheRange(source, size);
    kCharLoaders[layer](source, byteOffset, size);
}

u32 ScreenByteOffset(u32 units)
{
    // Screen offsets are given in units of two bytes: 0x400 units are 0x800 bytes. The product
    // wraps at 32 bits.
    return static_cast<u32>((u64 { units } * 2) & 0xFFFFFFFFu);
}

bool IsAffine(const BgLayer &bg)
{
    // Just the plain affine type has one-byte entries. Extended affine layers use two-byte entries
    // like text layers, so they fall on the other side of this test throughout.
    return bg.type == BG_TYPE_AFFINE;
}

// Entry i of the layer's buffer, or null when it lies past the buffer.
u8 *Entry8(BgLayer &bg, u32 index)
{
    return index < bg.bufferSize ? static_cast<u8 *>(bg.tilemapBuffer) + index : nullptr;
}

u16 *Entry16(BgLayer &bg, u32 index)
{
    // The entry has to fit whole: in a buffer of 2048 bytes, index 1023 is the last one accepted.
    // The 64-bit sum prevents a large index from wrapping into range.
    if (u64 { index } * 2 + 2 > bg.bufferSize) {
        return nullptr;
    }
    return reinterpret_cast<u16 *>(static_cast<u8 *>(bg.tilemapBuffer) + u64 { index } * 2);
}

u16 ReadSourceEntry(const void *source, bool affine, u32 index)
{
    if (affine) {
        return static_cast<const u8 *>(source)[index];
    }
    u16 value;
    // The bytes are copied because the source pointer need not be aligned for 16-bit reads.
    std::memcpy(&value, static_cast<const u8 *>(source) + u64 { index } * 2, sizeof value);
    return value;
}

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
        // The rectangle is clipped against the screen and against the source. Once a row lies
        // outside either, so do the rows after it, and the copy can stop.
        if (x >= size.width || y + i >= size.height || sourceY + i >= sourceHeight) {
            break;
        }
        for (u32 j = 0; j < width && x + j < size.width && sourceX + j < sourceWidth; j++) {
            u32 sx = sourceX + j;
            u32 sy = sourceY + i;
            // A source is stored either row by row over its full width or in blocks of up to 32 x
            // 32 entries; the rest of the copy is the same for both.
            u32 from = blocked ? Bg_GetBlockedSourceIndex(sx, sy, sourceWidth, sourceHeight) : sx + sourceWidth * sy;
            u16 value = ReadSourceEntry(source, affine, from);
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

// Visits the tilemap index of each position of the rectangle that lies on the screen. The buffer
// may be smaller than the screen, so the visitor still has to check the index with Entry8 or
// Entry16.
template <typename Visit>
void ForEachRectEntry(const BgLayer &bg, u8 x, u8 y, u8 width, u8 height, Visit visit)
{
    const ScreenSizeInfo &size = SizeInfo(bg.screenSize);
    for (u32 row = y; row < u32 { y } + height && row < size.height; row++) {
        for (u32 column = x; column < u32 { x } + width && column < size.width; column++) {
            visit(Bg_GetLayerTilemapIndex(&bg, column, row));
        }
    }
}

// A byte of the engine's BG image at a character-area offset, read modulo
// the image like the display's own reads.
u8 ReadCharByte(u32 layer, s32 area, u32 offset)
{
    GxEngine engine = EngineOf(layer);
    // Masking works as a modulo because the image size is a power of two.
    u32 mask = GX_GetBgImageSize(engine) - 1;
    return GX_GetBgImage(engine)[(static_cast<u32>(area) + offset) & mask];
}

} // namespace

BgConfig *Bg_NewConfig(u32 heapId)
{
    auto *config = static_cast<BgConfig *>(Heap_AllocFromHead(heapId, sizeof(BgConfig)));
    if (config != nullptr) {
        // The zeroing matters: it makes the buffer pointers null, so that the first Bg_InitLayer
        // of a layer finds nothing to free, and it leaves the schedule masks empty.
        std::memset(config, 0, sizeof(BgConfig));
        config->heapId = heapId;
    }
    return config;
}

u32 Bg_GetHeapId(const BgConfig *config)
{
    return config->heapId;
}

void Bg_SetGraphicsModes(const BgGraphicsModes *modes)
{
    GX_SetGraphicsMode(modes->displayMode, modes->mainBgMode, modes->bg0Is3d);
    GX_SetSubBgMode(modes->subBgMode);
    // Clears the main engine's six bits of character and screen base offset, so the bases in the
    // control registers count from the start of its BG memory.
    DisplayRegisters.main.dispcnt &= ~(0x3Fu << DISPCNT_BG_CHAR_OFFSET_SHIFT);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
}

void Bg_SetGraphicsModesForEngine(const BgGraphicsModes *modes, u32 engine)
{
    // Engine 0 is the main one, any other number the sub one. The base offset bits are left alone
    // here, unlike in the call for both engines.
    if (engine == 0) {
        GX_SetGraphicsMode(modes->displayMode, modes->mainBgMode, modes->bg0Is3d);
        Display_ResetMainLayers();
    } else {
        GX_SetSubBgMode(modes->subBgMode);
        Display_ResetSubLayers();
    }
}

// May be called again for a layer already in use. Windows added earlier keep the buffer size of
// the old set-up, which is why the window code compares sizes before drawing.
void Bg_InitLayer(BgConfig *config, u32 layer, const BgTemplate *bgTemplate, u32 type)
{
    if (layer >= BG_LAYER_COUNT || bgTemplate == nullptr) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    // BG0 and BG1 of an engine are text layers whatever the caller asks.
    u8 layerType = (layer & 3) < 2 || type > BG_TYPE_EXTENDED_AFFINE ? static_cast<u8>(BG_TYPE_TEXT) : static_cast<u8>(type);
    u8 screenSize = bgTemplate->screenSize < kScreenSizeCount ? bgTemplate->screenSize : 0;

    Bg_ToggleLayer(layer, 1);

    const ScreenSizeInfo &size = SizeInfo(screenSize);
    // The type has to be stored before WriteControl, which reads it to decide on the colour bit,
    // and before the offsets are written, where it chooses between scroll and affine registers.
    bg.type = layerType;
    ControlFields fields {
        layerType == BG_TYPE_TEXT ? size.textBits : size.affineBits,
        bgTemplate->colorMode != 0 ? 1u : 0u,
        bgTemplate->screenBase,
        bgTemplate->charBase,
        (layer & 3) < 2 ? bgTemplate->extPaletteSlot : layerType == BG_TYPE_TEXT ? 0u : bgTemplate->areaOver,
    };
    WriteControl(layer, bg, fields);
    Bg_SetPriority(layer, bgTemplate->priority);
    // WriteControl carries the old mosaic bit over, so the template's choice has to be applied
    // separately.
    u16 &control = Control(layer);
    control = static_cast<u16>(bgTemplate->mosaic != 0 ? control | BGCNT_MOSAIC : control & ~BGCNT_MOSAIC);

    bg.rotation = 0;
    bg.xScale = kScaleOne;
    bg.yScale = kScaleOne;
    bg.xCentre = 0;
    bg.yCentre = 0;

    // A second set-up of the layer replaces its buffer rather than losing it.
    Bg_FreeTilemapBuffer(config, layer);
    // The size stays 0 if no buffer is wanted or the allocation fails, so the size never describes
    // memory the layer does not have.
    bg.bufferSize = 0;
    bg.bufferOffset = 0;
    if (bgTemplate->bufferSize != 0) {
        bg.tilemapBuffer = Heap_AllocFromHead(config->heapId, bgTemplate->bufferSize);
        if (bg.tilemapBuffer != nullptr) {
            // New heap memory may hold old data; zeroed entries all refer to tile 0.
            MIi_CpuClear16(0, bg.tilemapBuffer, bgTemplate->bufferSize);
            bg.bufferSize = bgTemplate->bufferSize;
            bg.bufferOffset = bgTemplate->bufferOffset;
        }
    }

    bg.screenSize = screenSize;
    bg.colorMode = bgTemplate->colorMode;
    // Just a 16-colour text layer has 32-byte tiles; affine layers use 64 bytes even if the
    // template's colour mode is 0.
    bg.tileSize = layerType == BG_TYPE_TEXT && bgTemplate->colorMode == 0 ? 32 : 64;

    // Setting the offsets also writes the registers, so a layer that was rotated before shows
    // unrotated from here on.
    Bg_SetOffset(config, layer, BG_OP_SET_X, bgTemplate->x);
    Bg_SetOffset(config, layer, BG_OP_SET_Y, bgTemplate->y);
}

void Bg_SetLayerControl(BgConfig *config, u32 layer, u32 attribute, u32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    ControlFields fields = ReadControl(Control(layer));
    switch (attribute) {
    case BG_CONTROL_COLOR_MODE:
        // The record's colour mode changes but its tile size does not, so Bg_LoadTiles and
        // Bg_FillTiles may count tiles differently after this.
        bg.colorMode = static_cast<u8>(value);
        fields.colorBit = value != 0 ? 1 : 0;
        break;
    case BG_CONTROL_SCREEN_BASE:
        fields.screenBase = value % 32;
        break;
    case BG_CONTROL_CHAR_BASE:
        fields.charBase = value % 16;
        break;
    default:
        // An unknown attribute leaves without rewriting the register.
        return;
    }
    WriteControl(layer, bg, fields);
}

void Bg_SetPriority(u32 layer, u32 priority)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    u16 &control = Control(layer);
    control = static_cast<u16>((control & ~BGCNT_PRIORITY_MASK) | (priority & BGCNT_PRIORITY_MASK));
}

u32 Bg_GetPriority(const BgConfig *config, u32 layer)
{
    // The register is the sole record of the priority, so it is read back rather than looked up in
    // the config.
    return layer < BG_LAYER_COUNT ? Control(layer) & BGCNT_PRIORITY_MASK : 0;
}

void Bg_ToggleLayer(u32 layer, u32 show)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    // The mask counts within the engine: layer 6 is bit 2 of the sub engine.
    u32 mask = 1u << (layer & 3);
    if (IsMainLayer(layer)) {
        Display_ToggleMainLayers(mask, show);
    } else {
        Display_ToggleSubLayers(mask, show);
    }
}

void Bg_FreeTilemapBuffer(BgConfig *config, u32 layer)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (bg.tilemapBuffer != nullptr) {
        Heap_FreeToHeap(config->heapId, bg.tilemapBuffer);
        // The null pointer is what the other functions test, so tilemap edits and copies skip the
        // layer from now on. The recorded buffer size is not reset here.
        bg.tilemapBuffer = nullptr;
    }
}

void Bg_SetOffset(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    ApplyOffsetOp(bg, op, value);
    // The registers change immediately; Bg_ScheduleSetOffset makes the same change to the record
    // but leaves the registers to the next scheduled update.
    WriteOffsetsUnrotated(bg, layer);
}

s32 Bg_GetXOffset(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].xOffset : 0;
}

s32 Bg_GetYOffset(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].yOffset : 0;
}

u16 Bg_GetRotation(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].rotation : 0;
}

void Bg_SetAffineParams(BgConfig *config, u32 layer, const FixedMtx22 *matrix, s32 centreX, s32 centreY)
{
    if (layer >= BG_LAYER_COUNT || (layer & 3) < 2 || matrix == nullptr) {
        return;
    }
    // The matrix and centre go to the registers without being recorded, so the next offset change
    // or scheduled update of the layer replaces them.
    WriteAffine(config->layers[layer], layer, *matrix, centreX, centreY);
}

void Bg_ScheduleSetOffset(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    ApplyOffsetOp(config->layers[layer], op, value);
    // Several changes to a layer set the same bit and cost one register write later, which uses
    // the final values.
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

void Bg_ScheduleSetRotation(BgConfig *config, u32 layer, u32 op, u16 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    u16 &rotation = config->layers[layer].rotation;
    switch (op) {
    case BG_OP_SET_ROTATION:
        rotation = value;
        break;
    case BG_OP_ADD_ROTATION:
        // The angle wraps at 16 bits, not at a full turn. It is taken as degrees when the
        // scheduled update builds the matrix.
        rotation = static_cast<u16>(rotation + value);
        break;
    case BG_OP_SUB_ROTATION:
        rotation = static_cast<u16>(rotation - value);
        break;
    default:
        break;
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

void Bg_ScheduleSetScale(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (op >= BG_OP_SET_X_SCALE && op <= BG_OP_SUB_X_SCALE) {
        // Subtracting the group's first op turns set, add and subtract into the steps 0, 1 and 2
        // of ApplyOp.
        ApplyOp(&bg.xScale, op - BG_OP_SET_X_SCALE, value);
    } else if (op >= BG_OP_SET_Y_SCALE && op <= BG_OP_SUB_Y_SCALE) {
        ApplyOp(&bg.yScale, op - BG_OP_SET_Y_SCALE, value);
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

void Bg_ScheduleSetAffineCentre(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (op >= BG_OP_SET_X_CENTRE && op <= BG_OP_SUB_X_CENTRE) {
        ApplyOp(&bg.xCentre, op - BG_OP_SET_X_CENTRE, value);
    } else if (op >= BG_OP_SET_Y_CENTRE && op <= BG_OP_SUB_Y_CENTRE) {
        ApplyOp(&bg.yCentre, op - BG_OP_SET_Y_CENTRE, value);
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

void Bg_ScheduleTilemapCopy(BgConfig *config, u32 layer)
{
    if (layer < BG_LAYER_COUNT) {
        config->scheduledCopyMask |= static_cast<u16>(1u << layer);
    }
}

void Bg_RunScheduledUpdates(BgConfig *config)
{
    // All scroll and affine registers are written before any tilemap is copied, in order of layer
    // number.
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        if ((config->scheduledOffsetMask & (1u << layer)) == 0) {
            continue;
        }
        const BgLayer &bg = config->layers[layer];
        // Text scrolling has no use for rotation, scale or centre; values scheduled for such a
        // layer are stored but not shown.
        if (ScrollsAsText(bg, layer)) {
            WriteScroll(bg, layer);
            continue;
        }
        FixedMtx22 matrix;
        Math_RotScaleMatrix2D(&matrix, bg.rotation, bg.xScale, bg.yScale, MATH_ANGLE_DEGREES);
        WriteAffine(bg, layer, matrix, bg.xCentre, bg.yCentre);
    }
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        if ((config->scheduledCopyMask & (1u << layer)) != 0) {
            Bg_CopyTilemapToVram(config, layer);
        }
    }
    // Both masks are cleared after the work, so each request is served once and a later change has
    // to schedule itself again.
    config->scheduledOffsetMask = 0;
    config->scheduledCopyMask = 0;
}

void *Bg_GetTilemapBuffer(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].tilemapBuffer : nullptr;
}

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
        // A stream whose declared size exceeds the buffer gives 0 and ends in the assertion, with
        // the buffer unchanged.
        if (Bg_CopyOrDecompress(source, bg.tilemapBuffer, 0, bg.bufferSize) == 0) {
            Debug_AssertFailed();
        }
        return;
    }
    // Plain data that is too long also reaches the assertion but is then cut to the buffer and
    // copied.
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
    // The whole buffer goes out, however little has changed, to the screen offset chosen at
    // set-up.
    LoadScreen(layer, bg.tilemapBuffer, ScreenByteOffset(bg.bufferOffset), bg.bufferSize);
}

void Bg_LoadTilemapToVram(BgConfig *config, u32 layer, const void *source, u32 size, u32 offset)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    // Plain data goes straight to video memory and bypasses the layer's buffer, so a later copy of
    // that buffer can overwrite it.
    if (size != 0) {
        LoadScreen(layer, source, ScreenByteOffset(offset), size);
        return;
    }
    BgLayer &bg = config->layers[layer];
    // A compressed source for a layer with a buffer is unpacked into it and shown from there. The
    // offset argument plays no part then; the layer's own bufferOffset applies.
    if (HasBuffer(bg)) {
        Bg_LoadTilemapBuffer(config, layer, source, 0);
        Bg_CopyTilemapToVram(config, layer);
        return;
    }
    u32 decompressed = 0;
    // With no buffer to unpack into, a temporary block holds the tilemap until it is loaded.
    void *block = DecompressToTemporary(source, config->heapId, &decompressed);
    if (block == nullptr) {
        return;
    }
    LoadScreen(layer, block, ScreenByteOffset(offset), decompressed);
    Heap_Free(block);
}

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
    // The value is written in 16-bit units whatever the layer type. On an affine layer it covers
    // two one-byte entries, so filling with tile 5 takes 0x0505.
    MIi_CpuClear16(value, bg.tilemapBuffer, bg.bufferSize);
    Bg_CopyTilemapToVram(config, layer);
}

void Bg_FillTilemapScheduled(BgConfig *config, u32 layer, u16 value)
{
    if (layer >= BG_LAYER_COUNT || !HasBuffer(config->layers[layer])) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    MIi_CpuClear16(value, bg.tilemapBuffer, bg.bufferSize);
    Bg_ScheduleTilemapCopy(config, layer);
}

void Bg_LoadTiles(BgConfig *config, u32 layer, const void *source, u32 size, u32 firstTile)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr) {
        return;
    }
    // The offset follows the colour mode, not the record's tile size: first tile 16 starts at byte
    // 512 in 16-colour mode and at 1024 otherwise.
    u64 offset = u64 { firstTile } * (config->layers[layer].colorMode == 0 ? 32 : 64);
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

void Bg_ClearTilesRange(u32 layer, u32 size, u32 byteOffset, u32 heapId)
{
    if (layer >= BG_LAYER_COUNT || size == 0) {
        return;
    }
    // The zeros are loaded from a temporary block as large as the range, so the heap needs that
    // much room; without it the tiles stay as they were.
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
    // Both products are formed in 64 bits and refused if they do not fit the 32-bit sizes the
    // loader takes.
    u64 size = u64 { count } * tileSize;
    u64 offset = u64 { firstTile } * tileSize;
    if (size > 0xFFFFFFFFu || offset > 0xFFFFFFFFu) {
        return;
    }
    void *block = Heap_AllocFromTail(config->heapId, static_cast<u32>(size));
    if (block == nullptr) {
        return;
    }
    // A byte of a 32-byte tile holds two pixels, so colour 3 is repeated as 0x33; a 64-byte tile
    // takes the colour index as a single byte.
    u32 value = tileSize == 32 ? (colorIndex & 15) | (colorIndex & 15) << 4 : colorIndex & 0xFF;
    std::memset(block, static_cast<int>(value), static_cast<size_t>(size));
    LoadChar(layer, block, static_cast<u32>(offset), static_cast<u32>(size));
    Heap_Free(block);
}

void Bg_LoadPalette(u32 layer, const void *source, u32 size, u32 byteOffset)
{
    if (layer >= BG_LAYER_COUNT || source == nullptr || size == 0) {
        return;
    }
    // The layer number merely selects the engine; its four layers share one palette memory.
    // Offsets are in bytes at two bytes a colour, so 16-colour palette 3 starts at 96.
    OS_FlushDataCacheRange(source, size);
    if (IsMainLayer(layer)) {
        GX_LoadMainBgPalette(source, byteOffset, size);
    } else {
        GX_LoadSubBgPalette(source, byteOffset, size);
    }
}

void Bg_SetBackdropColor(u32 layer, u16 color)
{
    // Colour 0 of an engine's BG palette shows wherever no layer draws a pixel.
    Bg_LoadPalette(layer, &color, sizeof color, 0);
}

void *Bg_GetCharPtr(u32 layer)
{
    if (layer >= BG_LAYER_COUNT) {
        return nullptr;
    }
    return GX_GetBgCharPtr(EngineOf(layer), layer & 3);
}

u32 Bg_CopyOrDecompress(const void *source, void *destination, u32 size, u32 destinationSize)
{
    if (source == nullptr || destination == nullptr) {
        return 0;
    }
    if (size != 0) {
        // Plain data is cut to fit, while a compressed stream that does not fit is refused as a
        // whole below. The return value is the number of bytes written, with 0 for failure.
        u32 copied = size < destinationSize ? size : destinationSize;
        CopyPlain(source, destination, copied);
        return copied;
    }
    s32 declared = DecompressedSize(source);
    if (declared <= 0 || static_cast<u32>(declared) > destinationSize) {
        return 0;
    }
    // The decompressor wants the length of the input, which the caller does not supply, so it is
    // worked out from the stream itself.
    u32 length = Lz77StreamLength(static_cast<const u8 *>(source), static_cast<u32>(declared));
    s32 result = MI_DecompressLz77(source, length, destination, destinationSize);
    return result < 0 ? 0 : static_cast<u32>(result);
}

u32 Bg_GetTilemapIndex(u32 x, u32 y, u32 screenSize)
{
    switch (screenSize) {
    case BG_SCREEN_SIZE_16x16:
        return y * 16 + x;
    case BG_SCREEN_SIZE_32x32:
    // The lower half of a 32 x 64 map follows the upper one directly, so plain row order works: y
    // 32 starts at entry 1024.
    case BG_SCREEN_SIZE_32x64:
        return y * 32 + x;
    case BG_SCREEN_SIZE_64x32:
        // Text maps wider than 32 tiles consist of 32 x 32 blocks of 1024 entries. Position (40,
        // 2) lies in the right block: 1024 + 64 + 8 = 1096.
        return (x / 32) * 1024 + y * 32 + (x % 32);
    case BG_SCREEN_SIZE_64x64:
        // The four blocks run left to right, then down: (40, 35) is in block 3, at 3072 + 96 + 8 =
        // 3176.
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
    // Both affine types store rows over the full map width without blocks: on a 64 x 64 map (40,
    // 2) is entry 168, where a text layer would have 1096.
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

// Locates an entry in a w x h source of up to 64 x 64 that is stored as four blocks: top left, top
// right, bottom left, bottom right. Blocks past the first are just as wide or high as the rest of
// the source, so nothing pads them.
u32 Bg_GetBlockedSourceIndex(u32 x, u32 y, u32 w, u32 h)
{
    u32 leftWidth = w < 32 ? w : 32;
    if (x < 32 && y < 32) {
        return y * leftWidth + x;
    }
    if (y < 32) {
        // The top left block comes first, with 32 entries in each of its rows. For a 40 x 40
        // source, (33, 1) is 1024 + 8 + 1 = 1033.
        return (h >= 32 ? 1024 : h * 32) + y * (w - 32) + (x - 32);
    }
    if (x < 32) {
        // The two top blocks together hold w * 32 entries: in the 40 x 40 source, (1, 33) is 1280
        // + 32 + 1 = 1313.
        return w * 32 + (y - 32) * leftWidth + x;
    }
    // The bottom left block adds (h - 32) * 32 entries more, so (33, 33) in the same source is
    // 1536 + 8 + 1 = 1545.
    return (w + h - 32) * 32 + (y - 32) * (w - 32) + (x - 32);
}

void Bg_WriteTilemapRect(BgConfig *config, u32 layer, const void *source, u8 x, u8 y, u8 width, u8 height)
{
    // The source holds exactly the rectangle, row by row, so its dimensions double as the source
    // size.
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
    // One-byte entries have no palette bits, so the palette mode is ignored and the tile number is
    // cut to 8 bits.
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
        // Modes 0-15 add that palette in bits 12-15: tile 5 with mode 2 gives 0x2005.
        // BG_FILL_KEEP_PALETTE adds the entry's present palette, and any other mode stores the
        // value as it is. As the palette is added, the tile value must have those bits clear in
        // the first two cases.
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
    // Only bits 12-15 change, so tile number and flips survive: palette 3 turns 0x1405 into
    // 0x3405. Entries are taken as two bytes wide, so the layer must not be a plain affine one.
    ForEachRectEntry(bg, x, y, width, height, [&](u32 index) {
        if (u16 *entry = Entry16(bg, index)) {
            *entry = static_cast<u16>(palette << 12 | (*entry & 0x0FFF));
        }
    });
}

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
    // The position is in pixels of the map: (13, 10) lies in tile (1, 1), at pixel 2 * 8 + 5 = 21
    // of that tile.
    u32 index = Bg_GetLayerTilemapIndex(&bg, x / 8, y / 8);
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
    // One-byte entries carry no flip bits, so the pixel can be read directly without collecting
    // the tile.
    if (bg.colorMode != 0 && IsAffine(bg)) {
        value = ReadCharByte(layer, area, u32 { entry } * 64 + pixel);
    } else {
        u8 tile[64];
        u32 tileNumber = entry & 0x3FF;
        if (bg.colorMode != 0) {
            // The whole tile is gathered into a local copy because flipping rearranges the pixels
            // in place.
            for (u32 i = 0; i < 64; i++) {
                tile[i] = ReadCharByte(layer, area, tileNumber * 64 + i);
            }
        } else {
            for (u32 i = 0; i < 32; i++) {
                u8 pair = ReadCharByte(layer, area, tileNumber * 32 + i);
                // The low nibble is the left pixel; unpacking to one byte a pixel lets both colour
                // depths share the flip and the lookup.
                tile[2 * i] = pair & 15;
                tile[2 * i + 1] = pair >> 4;
            }
        }
        // Bits 10 and 11 of a two-byte entry are the horizontal and vertical flip, in the order
        // Bg_FlipTile64 expects.
        Bg_FlipTile64((entry >> 10) & 3, tile);
        value = tile[pixel];
    }

    // In 16-colour mode the first word is a bit mask over colour numbers: 0x0006 matches colours 1
    // and 2. Otherwise the set is a list of colours that has to end with 0xFFFF.
    if (bg.colorMode == 0) {
        return (colorSet[0] & (1u << value)) != 0;
    }
    for (const u16 *c = colorSet; *c != 0xFFFF; c++) {
        if ((*c & 0xFF) == value) {
            return true;
        }
    }
    return false;
}

void Bg_FlipTile64(u32 flags, u8 *tile)
{
    if ((flags & 1) != 0) {
        for (u32 row = 0; row < 8; row++) {
            u8 *r = tile + row * 8;
            // Four swaps mirror a row of eight; going over all eight pixels would swap each pair
            // back.
            for (u32 i = 0; i < 4; i++) {
                u8 t = r[i];
                r[i] = r[7 - i];
                r[7 - i] = t;
            }
        }
    }
    if ((flags & 2) != 0) {
        // The upper four rows trade places with their mirror rows, again stopping halfway. With
        // both flags set, the tile ends up turned by 180 degrees.
        for (u32 row = 0; row < 4; row++) {
            u8 t[8];
            std::memcpy(t, tile + row * 8, 8);
            std::memcpy(tile + row * 8, tile + (7 - row) * 8, 8);
            std::memcpy(tile + (7 - row) * 8, t, 8);
        }
    }
}
