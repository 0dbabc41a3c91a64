#pragma once
// Helpers shared by the game's screens: health-bar length and colour level,
// the arrow-key number stepper, the standard two-screen fade through the
// screen wipe, loaders that put a member of an open archive onto a
// background layer, sprite character sizes by shape-and-size code, a small
// arithmetic helper, and the archive members of the move-type, contest-
// and move-category icons. Icon numbers past their tables are reported and
// give the first entry's value.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct ScreenBlock;

inline constexpr u32 TYPE_ICON_COUNT = 23;
inline constexpr u32 CATEGORY_ICON_COUNT = 3;
inline constexpr u32 TYPE_ICON_ARCHIVE_ID = 27;

u8 HpBar_GetPixelWidth(u32 value, u32 maximum, u8 width);
// 3 more than a half, 2 more than a fifth, 1 a pixel or more, 0 empty.
u32 HpBar_GetColourLevelFromPixels(u32 pixels, u32 width);
// As above, and 4 when full.
u32 HpBar_GetColourLevel(u16 value, u16 maximum, u8 width);

// Steps the value by the repeating arrow keys: 0 unchanged, 1 increased,
// 2 decreased.
u32 Input_AdjustQuantity(s16 *value, u16 maximum);

// Flag 0: wipe type 1 on both screens; otherwise type 0. Colour 0, six
// steps of one frame.
void ScreenFade_Start(u8 direction, u32 heapId);

enum BgArchiveLoadKind : u32 {
    BG_ARCHIVE_LOAD_CHARS = 0,
    BG_ARCHIVE_LOAD_TILEMAP = 1,
    BG_ARCHIVE_LOAD_PALETTE = 2,
};
// The member, read whole (uncompressed) into a block from the heap's tail
// and freed again: characters to the layer at first tile offset, a tilemap
// into its buffer (when it has one) and its screen memory at offset, or a
// palette to the BG palette of the layer's screen at byte offset. Size 0,
// or more than the data holds, is the data's own size; another kind, an
// unreadable member or one without that block loads nothing.
void Graphics_LoadToBgFromArchive(BgConfig *config, u32 heapId, ArchiveHandle *archive, u32 member, u32 layer,
    u32 kind, u16 size, u16 offset);
// The member read into a block from the heap's head, its screen data in
// *screen; the caller frees the block. Null (and *screen null) when it
// cannot be read or holds no screen data.
void *Graphics_LoadScreenDataFromArchive(ArchiveHandle *archive, u32 member, ScreenBlock **screen, u32 heapId);

// Bytes of 4-bit sprite character data for codes 0-11; 0 past the table
// (reported).
u32 Obj_GetCharDataSize(u32 code);
u32 Math_QuarterSquareSum(u32 a, u32 b);

u32 TypeIcon_GetCharMember(u32 icon);
u32 TypeIcon_GetPaletteIndex(u32 icon);
u32 TypeIcon_GetPaletteMember();
u32 TypeIcon_GetCellMember();
u32 TypeIcon_GetAnimMember();
u32 TypeIcon_GetArchiveId();
u32 CategoryIcon_GetCharMember(u32 category);
u32 CategoryIcon_GetPaletteIndex(u32 category);
u32 CategoryIcon_GetArchiveId();
