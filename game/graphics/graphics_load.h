#pragma once
// Graphics loading from archives: the one door through which screens load a
// 2D resource member (plain or LZ-compressed as a whole) into a BG layer,
// palette memory, OBJ character memory, an image or palette proxy, or a
// heap block the caller keeps.
//
// The VRAM loaders read the member, unpack the block they need, copy it and
// free everything before they return. Size 0 means the whole unpacked
// block; a larger size than the block holds is cut to the block, so no copy
// reads past the file. A member that cannot be read, or has no such block,
// changes nothing.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;

enum GraphicsPaletteTarget : u32 {
    GRAPHICS_PALETTE_MAIN_BG = 0,
    GRAPHICS_PALETTE_MAIN_OBJ = 1,
    GRAPHICS_PALETTE_MAIN_BG_EXT = 2,
    GRAPHICS_PALETTE_MAIN_OBJ_EXT = 3,
    GRAPHICS_PALETTE_SUB_BG = 4,
    GRAPHICS_PALETTE_SUB_OBJ = 5,
    GRAPHICS_PALETTE_SUB_BG_EXT = 6,
    GRAPHICS_PALETTE_SUB_OBJ_EXT = 7,
};

enum GraphicsObjScreen : u32 {
    GRAPHICS_OBJ_MAIN = 0,
    GRAPHICS_OBJ_SUB = 1,
};

enum GraphicsImageLoader : u32 {
    GRAPHICS_IMAGE_LOADER_1D = 0,  // ImageProxy_LoadCharacters
    GRAPHICS_IMAGE_LOADER_2D = 1,  // ImageProxy_LoadCharacters2D
};

// The member in a new block: a plain member from the heap's tail when
// fromTail is 1, else its head; a compressed one is read into the tail and
// decompressed into a block from the tail (fromTail nonzero) or the head.
// Null (logged) when a block cannot be had, which never shows the fatal
// screen, even while linked; null too when the member cannot be read or
// decompressed, or its packed header claims more than its bytes could
// decode to. The size out gets the (decompressed) size.
void *Graphics_LoadMember(u32 archiveId, u32 member, int compressed, u32 heapId, int fromTail);
void *Graphics_LoadMemberWithSize(u32 archiveId, u32 member, int compressed, u32 heapId, int fromTail, u32 *size);
void *Graphics_LoadCompressedMember(u32 archiveId, u32 member, u32 heapId);
void *Graphics_LoadMemberFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, u32 heapId, int fromTail);
void *Graphics_LoadMemberFromOpenArchiveWithSize(ArchiveHandle *archive, u32 member, int compressed, u32 heapId, int fromTail, u32 *size);

// Returns the size loaded, or the size argument when nothing was read.
u32 Graphics_LoadBgTiles(u32 archiveId, u32 member, BgConfig *config, u32 layer, u32 firstTile, u32 size, int compressed, u32 heapId);
u32 Graphics_LoadBgTilesFromOpenArchive(ArchiveHandle *archive, u32 member, BgConfig *config, u32 layer, u32 firstTile, u32 size, int compressed, u32 heapId);
// Into the layer's tilemap buffer when it has one, then into its screen
// area at 2 x offset bytes.
void Graphics_LoadBgTilemap(u32 archiveId, u32 member, BgConfig *config, u32 layer, u32 offset, u32 size, int compressed, u32 heapId);
void Graphics_LoadBgTilemapFromOpenArchive(ArchiveHandle *archive, u32 member, BgConfig *config, u32 layer, u32 offset, u32 size, int compressed, u32 heapId);

// Palette members are never compressed. The colours from the source offset
// on, at the target's byte offset.
void Graphics_LoadPalette(u32 archiveId, u32 member, u32 target, u32 offset, u32 size, u32 heapId);
void Graphics_LoadPaletteFromOpenArchive(ArchiveHandle *archive, u32 member, u32 target, u32 offset, u32 size, u32 heapId);
void Graphics_LoadPaletteWithSrcOffset(u32 archiveId, u32 member, u32 target, u32 srcOffset, u32 offset, u32 size, u32 heapId);
void Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(ArchiveHandle *archive, u32 member, u32 target, u32 srcOffset, u32 offset, u32 size, u32 heapId);

// Returns the size loaded, or the size argument when nothing was read.
u32 Graphics_LoadObjTiles(u32 archiveId, u32 member, u32 screen, u32 offset, u32 size, int compressed, u32 heapId);

// Through the file's compressed-palette table when it has one.
void Graphics_LoadPaletteToProxy(u32 archiveId, u32 member, u32 vramType, u32 vramOffset, u32 heapId, PaletteProxy *proxy);
void Graphics_LoadPaletteToProxyFromOpenArchive(ArchiveHandle *archive, u32 member, u32 vramType, u32 vramOffset, u32 heapId, PaletteProxy *proxy);

// A nonzero size replaces the data's (never beyond it); returns the size
// loaded, 0 when nothing was.
u32 Graphics_LoadObjImageToProxy(u32 archiveId, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy);
u32 Graphics_LoadObjImageToProxyFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy);
// The same, with the data's mapping replaced by the engine's current OBJ
// mapping (VRAM type 1 main, 2 sub).
u32 Graphics_LoadObjImageToProxyWithCurrentMapping(u32 archiveId, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy);

// Getters: the file block, from the heap's head, which the caller keeps and
// frees; out points into it (and is the holder of a record built on the C
// heap). Null, with out null and nothing left allocated, when the member
// cannot be read or has no such block.
void *Graphics_GetCharData(u32 archiveId, u32 member, int compressed, CharacterData **out, u32 heapId);
void *Graphics_GetCharDataFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, CharacterData **out, u32 heapId);
void *Graphics_GetScreenData(u32 archiveId, u32 member, int compressed, ScreenBlock **out, u32 heapId);
void *Graphics_GetScreenDataFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, ScreenBlock **out, u32 heapId);
void *Graphics_GetPaletteData(u32 archiveId, u32 member, PaletteBlock **out, u32 heapId);
void *Graphics_GetPaletteDataFromOpenArchive(ArchiveHandle *archive, u32 member, PaletteBlock **out, u32 heapId);
void *Graphics_GetCellBank(u32 archiveId, u32 member, int compressed, CellBank **out, u32 heapId);
void *Graphics_GetCellBankFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, CellBank **out, u32 heapId);
void *Graphics_GetCellAnimBank(u32 archiveId, u32 member, int compressed, AnimBank **out, u32 heapId);
void *Graphics_GetCellAnimBankFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, AnimBank **out, u32 heapId);

// A 32-byte block from the heap's head holding the member's first 16
// colours (zero where it has fewer); a missing member or palette goes to
// the assertion routine and leaves the block zeroed. Null when the block
// cannot be had.
void *Graphics_LoadPalette16(u32 archiveId, u32 member, u32 heapId);
