#pragma once
// The BG layers of both screens: layers 0-3 are BG0-BG3 of the main engine,
// 4-7 those of the sub engine, each with an optional RAM copy of its
// tilemap (its tilemap buffer), scroll offsets and affine state. Changes are
// immediate (the register and VRAM images are written in the call) or
// scheduled (written by Bg_RunScheduledUpdates from the V-blank callback).
//
// Layer numbers above 7 change nothing, and every write into a tilemap
// buffer stays inside it.
//
// Sources: bg_config.cpp (layers, modes, offsets, affine state, scheduled
// updates), bg_tilemap.cpp (tilemap buffers and their rectangles) and
// bg_tiles.cpp (tiles, palettes and decompression into VRAM).
#include "zul/types.h"

inline constexpr u32 BG_LAYER_COUNT = 8;

enum BgLayerType : u8 {
    BG_TYPE_TEXT = 0,
    BG_TYPE_AFFINE = 1,
    BG_TYPE_EXTENDED_AFFINE = 2,
};

// Width x height in tiles: 16 x 16, 32 x 32, 32 x 64, 64 x 32, 64 x 64,
// 128 x 128.
enum BgScreenSize : u8 {
    BG_SCREEN_SIZE_16x16 = 0,
    BG_SCREEN_SIZE_32x32 = 1,
    BG_SCREEN_SIZE_32x64 = 2,
    BG_SCREEN_SIZE_64x32 = 3,
    BG_SCREEN_SIZE_64x64 = 4,
    BG_SCREEN_SIZE_128x128 = 5,
};

enum BgOffsetOp : u32 {
    BG_OP_SET_X = 0,
    BG_OP_ADD_X = 1,
    BG_OP_SUB_X = 2,
    BG_OP_SET_Y = 3,
    BG_OP_ADD_Y = 4,
    BG_OP_SUB_Y = 5,
};

// One series with the offset ops: rotation 0-2, scale 3-8, centre 9-14.
enum BgAffineOp : u32 {
    BG_OP_SET_ROTATION = 0,
    BG_OP_ADD_ROTATION = 1,
    BG_OP_SUB_ROTATION = 2,
    BG_OP_SET_X_SCALE = 3,
    BG_OP_ADD_X_SCALE = 4,
    BG_OP_SUB_X_SCALE = 5,
    BG_OP_SET_Y_SCALE = 6,
    BG_OP_ADD_Y_SCALE = 7,
    BG_OP_SUB_Y_SCALE = 8,
    BG_OP_SET_X_CENTRE = 9,
    BG_OP_ADD_X_CENTRE = 10,
    BG_OP_SUB_X_CENTRE = 11,
    BG_OP_SET_Y_CENTRE = 12,
    BG_OP_ADD_Y_CENTRE = 13,
    BG_OP_SUB_Y_CENTRE = 14,
};

enum BgControlAttribute : u32 {
    BG_CONTROL_COLOR_MODE = 0,
    BG_CONTROL_SCREEN_BASE = 1,
    BG_CONTROL_CHAR_BASE = 2,
};

// Palette modes of Bg_FillTilemapRect above the palette numbers 0-15.
inline constexpr u8 BG_FILL_KEEP_PALETTE = 16;
inline constexpr u8 BG_FILL_TILE_AS_IS = 17;

struct BgLayer {
    void *tilemapBuffer;
    u32 bufferSize;    // bytes
    u32 bufferOffset;  // 2-byte units into the layer's screen area
    s32 xOffset;
    s32 yOffset;
    u8 type;        // BgLayerType
    u8 screenSize;  // BgScreenSize
    u8 colorMode;   // 0: 16 palettes of 16 colours, 1: 256 colours
    u8 tileSize;    // bytes per tile, set only by Bg_InitLayer
    u16 rotation;   // degrees
    s32 xScale;     // 20.12
    s32 yScale;
    s32 xCentre;    // pixels
    s32 yCentre;
};

struct BgConfig {
    u32 heapId;
    u16 scheduledOffsetMask;
    u16 scheduledCopyMask;
    BgLayer layers[BG_LAYER_COUNT];
};

struct BgTemplate {
    s32 x;
    s32 y;
    u32 bufferSize;
    u32 bufferOffset;
    u8 screenSize;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 extPaletteSlot;  // BG0 and BG1
    u8 priority;
    u8 areaOver;        // affine and extended-affine BG2 and BG3
    u32 mosaic;
};

struct BgGraphicsModes {
    u32 displayMode;
    u32 mainBgMode;
    u32 subBgMode;
    u32 bg0Is3d;
};

// Zero-filled, from the head of the heap, or null; freed with Heap_Free
// after the layers' buffers.
BgConfig *Bg_NewConfig(u32 heapId);
u32 Bg_GetHeapId(const BgConfig *config);

// Both engines' modes; the main engine's base offsets and both
// visible-layer mask variables back to 0.
void Bg_SetGraphicsModes(const BgGraphicsModes *modes);
// Engine 0 the main engine's modes, any other the sub BG mode only.
void Bg_SetGraphicsModesForEngine(const BgGraphicsModes *modes, u32 engine);

void Bg_InitLayer(BgConfig *config, u32 layer, const BgTemplate *bgTemplate, u32 type);
// A row of a screen's table of text layers: the template fields that differ
// from zero. Bg_InitTextLayer sets the layer up from it and clears its
// tilemap.
struct BgTextLayer {
    u32 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
void Bg_InitTextLayer(BgConfig *config, const BgTextLayer &row);
void Bg_SetLayerControl(BgConfig *config, u32 layer, u32 attribute, u32 value);
void Bg_SetPriority(u32 layer, u32 priority);
u32 Bg_GetPriority(const BgConfig *config, u32 layer);
void Bg_ToggleLayer(u32 layer, u32 show);
void Bg_FreeTilemapBuffer(BgConfig *config, u32 layer);

// Immediate: the op on the stored offset, then the scroll register, or for
// affine types an unrotated, unscaled affine block at the offsets.
void Bg_SetOffset(BgConfig *config, u32 layer, u32 op, s32 value);
s32 Bg_GetXOffset(const BgConfig *config, u32 layer);
s32 Bg_GetYOffset(const BgConfig *config, u32 layer);
u16 Bg_GetRotation(const BgConfig *config, u32 layer);
// Layers 2, 3, 6 and 7: the caller's 20.12 matrix about the centre.
struct FixedMtx22;
void Bg_SetAffineParams(BgConfig *config, u32 layer, const FixedMtx22 *matrix, s32 centreX, s32 centreY);

// Scheduled: the op on the stored state, then the layer's offset mask bit
// (set even for an op outside the operation's range).
void Bg_ScheduleSetOffset(BgConfig *config, u32 layer, u32 op, s32 value);
void Bg_ScheduleSetRotation(BgConfig *config, u32 layer, u32 op, u16 value);
void Bg_ScheduleSetScale(BgConfig *config, u32 layer, u32 op, s32 value);
void Bg_ScheduleSetAffineCentre(BgConfig *config, u32 layer, u32 op, s32 value);
void Bg_ScheduleTilemapCopy(BgConfig *config, u32 layer);
// From the V-blank callback: the registers of every layer in the offset
// mask, then the tilemap copies of the copy mask, then both masks 0.
void Bg_RunScheduledUpdates(BgConfig *config);

void *Bg_GetTilemapBuffer(const BgConfig *config, u32 layer);
// Size 0: the source is an LZ-compressed stream. At most the buffer's size
// is copied; a stream that decompresses to more loads nothing.
void Bg_LoadTilemapBuffer(BgConfig *config, u32 layer, const void *source, u32 size);
void Bg_CopyTilemapToVram(BgConfig *config, u32 layer);
// Into the layer's screen area at byte offset 2 x offset. Size 0: the
// compressed source goes through the tilemap buffer when the layer has one
// (the whole buffer copied at its own offset), else through a temporary
// block.
void Bg_LoadTilemapToVram(BgConfig *config, u32 layer, const void *source, u32 size, u32 offset);
// 1, or 0 for a layer without a buffer.
int Bg_ClearTilemap(BgConfig *config, u32 layer);
void Bg_FillTilemap(BgConfig *config, u32 layer, u16 value);
void Bg_FillTilemapScheduled(BgConfig *config, u32 layer, u16 value);

// Into the character area at first tile x 32 bytes (colour mode 0) or x 64.
// Size 0: the source is an LZ-compressed stream.
void Bg_LoadTiles(BgConfig *config, u32 layer, const void *source, u32 size, u32 firstTile);
void Bg_ClearTilesRange(u32 layer, u32 size, u32 byteOffset, u32 heapId);
// Count tiles of one colour index from first tile on.
void Bg_FillTiles(BgConfig *config, u32 layer, u32 colorIndex, u32 count, u32 firstTile);
// Layers 0-3 into the main BG palette, 4-7 into the sub BG palette.
void Bg_LoadPalette(u32 layer, const void *source, u32 size, u32 byteOffset);
void Bg_SetBackdropColor(u32 layer, u16 color);
// The start of the layer's character area, or null when the BG mode gives
// it none.
void *Bg_GetCharPtr(u32 layer);

// The copy rule of every load: size 0 decompresses the stream into at most
// destinationSize bytes and returns the decompressed size (0 when the
// stream does not fit or is broken); otherwise size bytes are copied.
u32 Bg_CopyOrDecompress(const void *source, void *destination, u32 size, u32 destinationSize);

// The tilemap entry index of tile (x, y) for a screen size code: text
// layers keep 32 x 32 blocks; codes 0 and 5 are plain rows of 16 and 128.
u32 Bg_GetTilemapIndex(u32 x, u32 y, u32 screenSize);
// The index in the layer's own tilemap, as the display reads it: affine and
// extended-affine maps are plain rows of the layer's width.
u32 Bg_GetLayerTilemapIndex(const BgLayer *layer, u32 x, u32 y);
u32 Bg_GetScreenWidthInTiles(u32 screenSize);
u32 Bg_GetScreenHeightInTiles(u32 screenSize);
// A source of w x h entries stored as four row-major blocks: columns 0-31
// and 32 on, rows 0-31 and 32 on.
u32 Bg_GetBlockedSourceIndex(u32 x, u32 y, u32 w, u32 h);

// Rectangles on the tilemap buffer only (the caller copies or schedules).
// Sources are row-major tilemaps of sourceWidth x sourceHeight entries,
// 8-bit for affine layers and 16-bit otherwise.
void Bg_WriteTilemapRect(BgConfig *config, u32 layer, const void *source, u8 x, u8 y, u8 width, u8 height);
void Bg_CopyTilemapRect(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, const void *source,
    u8 sourceX, u8 sourceY, u8 sourceWidth, u8 sourceHeight);
void Bg_CopyTilemapRectFromBlocks(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, const void *source,
    u8 sourceX, u8 sourceY, u8 sourceWidth, u8 sourceHeight);
// Palette mode 0-15: tile + mode x 4096; BG_FILL_KEEP_PALETTE: tile plus
// the entry's palette bits; BG_FILL_TILE_AS_IS: the tile unchanged.
void Bg_FillTilemapRect(BgConfig *config, u32 layer, u16 tile, u8 x, u8 y, u8 width, u8 height, u8 paletteMode);
void Bg_SetTilemapRectPalette(BgConfig *config, u32 layer, u8 x, u8 y, u8 width, u8 height, u8 palette);

// Whether the layer's pixel at (x, y) has a colour of the set: for 8-bit
// layers a list of values ended by 0xFFFF (their low bytes compared), for
// 4-bit layers one mask of the 16 colour indices.
bool Bg_IsPixelColorInSet(BgConfig *config, u32 layer, u32 x, u32 y, const u16 *colorSet);
// Flag bit 0 mirrors each row of a 64-pixel tile, bit 1 reverses the rows.
void Bg_FlipTile64(u32 flags, u8 *tile);
