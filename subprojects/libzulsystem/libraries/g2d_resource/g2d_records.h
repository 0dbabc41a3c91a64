#pragma once
// The unpacked records of the 2D resource files. They hold native pointers
// into the loaded file, which must outlive them; records built on the C
// heap are released with the heap block that holds the variable they were
// stored in (resource_file.h).
#include "zul/types.h"

#include <cstddef>

// Texture-format codes of character images.
inline constexpr u32 G2D_PIXEL_FORMAT_4_COLORS = 2;
inline constexpr u32 G2D_PIXEL_FORMAT_16_COLORS = 3;
inline constexpr u32 G2D_PIXEL_FORMAT_256_COLORS = 4;

// Character mappings: the OBJ mapping bits of the display control.
inline constexpr u32 G2D_MAPPING_2D = 0;
inline constexpr u32 G2D_MAPPING_1D_32K = 0x000010;
inline constexpr u32 G2D_MAPPING_1D_64K = 0x100010;
inline constexpr u32 G2D_MAPPING_1D_128K = 0x200010;
inline constexpr u32 G2D_MAPPING_1D_256K = 0x300010;
inline constexpr u32 G2D_MAPPING_BITS = 0x300010;

struct CharacterData {
    u16 height;  // in 8x8 characters
    u16 width;
    u32 pixelFormat;
    u32 mapping;
    u32 characterFormat;
    u32 size;
    void *data;
};

// The stored palette record converted where it lies: the colour pointer is
// written over the first stored colours (moved to a colour slot first). It
// sits at the block's 4-byte aligned data, hence the 4-byte packing.
#pragma pack(push, 4)
struct PaletteBlock {
    u32 format;  // 3 = 16-colour palettes, otherwise 256-colour
    u32 extendedPalette;
    u32 size;
    u32 storedOffset;
    u16 *colors;
};
#pragma pack(pop)
static_assert(offsetof(PaletteBlock, colors) == 16);

inline constexpr u32 G2D_PALETTE_FORMAT_16 = 3;

struct PaletteIndexTable {
    u16 count;
    u16 word;
    const u16 *destinations;  // destination palette number of each stored palette
};

// The 'SCRN' block data, handed out in place.
struct ScreenBlock {
    u16 width;  // pixels
    u16 height;
    u16 unused[2];
    u32 size;   // bytes of entries
    u16 entries[];
};
static_assert(offsetof(ScreenBlock, entries) == 12);

inline constexpr u16 CELL_BANK_HAS_BOUNDS = 1u << 0;
inline constexpr u16 CELL_RADIUS_MASK = 0x3F;
inline constexpr u16 CELL_USE_BOUNDING_RECT = 1u << 11;

// Bounds are 0 in banks without them (bank attribute bit 0 clear).
struct Cell {
    u16 oamCount;
    u16 attributes;
    const u16 *oam;  // oamCount entries of three u16 attributes
    s16 maxX;
    s16 maxY;
    s16 minX;
    s16 minY;
};

// A stored per-cell entry of the VRAM-transfer table.
struct CellTransferEntry {
    u32 offset;  // of the cell's characters in the character data
    u32 size;
};
static_assert(sizeof(CellTransferEntry) == 8);

struct CellTransferTable {
    u32 areaSize;
    const CellTransferEntry *entries;
};

struct UserAttrSequence {
    u16 frameCount;
    u16 word;
    const u32 *attributes;
    const u32 **frameAttributes;  // frameCount pointers
};

struct UserAttrBank {
    u32 kind;
    u32 size;
    u16 count;  // cells or sequences
    u16 wordCount;
    union {
        const u32 **cellAttributes;   // cell banks: one pointer per cell
        UserAttrSequence *sequences;  // animation banks
    };
};

inline constexpr u32 USER_ATTR_KIND_ANIM = 0x55414154;  // 'UAAT'

struct CellBank {
    u16 cellCount;
    u16 attributes;
    Cell *cells;
    u32 mapping;
    CellTransferTable *transfer;
    void *unused;
    UserAttrBank *userAttributes;
};

// Animation element kinds (low byte of a sequence's animation type).
inline constexpr u32 ANIM_ELEMENT_INDEX = 0;
inline constexpr u32 ANIM_ELEMENT_SRT = 1;
inline constexpr u32 ANIM_ELEMENT_TRANSLATION = 2;

struct AnimElementIndex {
    u16 index;
};
struct AnimElementSrt {
    u16 index;
    u16 rotation;
    s32 scaleX;
    s32 scaleY;
    s16 translationX;
    s16 translationY;
};
struct AnimElementTranslation {
    u16 index;
    u16 unused;
    s16 translationX;
    s16 translationY;
};
static_assert(sizeof(AnimElementSrt) == 16 && sizeof(AnimElementTranslation) == 8);

inline constexpr u32 ANIM_PLAY_FORWARD = 1;
inline constexpr u32 ANIM_PLAY_FORWARD_LOOP = 2;
inline constexpr u32 ANIM_PLAY_BACK_AND_FORTH = 3;
inline constexpr u32 ANIM_PLAY_BACK_AND_FORTH_LOOP = 4;

struct AnimFrame {
    const void *element;
    u16 duration;  // video frames
    u16 word;
};

struct AnimSequence {
    u16 frameCount;
    u16 loopStart;
    u32 type;
    u32 playMode;
    AnimFrame *frames;
};

struct AnimBank {
    u16 sequenceCount;
    u16 frameCount;  // of all sequences
    AnimSequence *sequences;
    AnimFrame *frames;
    const void *elements;
    void *unused;
    UserAttrBank *userAttributes;
};

inline constexpr u16 MULTI_CELL_NODE_PLAY_MODE_MASK = 0x000F;
inline constexpr u16 MULTI_CELL_NODE_CONTINUE = 1;
inline constexpr u32 MULTI_CELL_NODE_SHARED_INDEX_SHIFT = 8;

// Used in place in the file.
struct MultiCellNodeData {
    u16 sequence;
    s16 x;
    s16 y;
    u16 attributes;  // bits 0-3 play mode, bits 8-15 shared cell animation index
};
static_assert(sizeof(MultiCellNodeData) == 8);

struct MultiCell {
    u16 nodeCount;
    u16 cellAnimationCount;
    const MultiCellNodeData *nodes;
};

struct MultiCellBank {
    u16 multiCellCount;
    MultiCell *multiCells;
    const MultiCellNodeData *nodes;
    void *unused;
    const void *userAttributes;  // the stored attribute data, uninterpreted
};

// Null when the index is not below the bank's count.
Cell *CellBank_GetCell(const CellBank *bank, u32 index);
AnimSequence *AnimBank_GetSequence(const AnimBank *bank, u32 index);
MultiCell *MultiCellBank_GetMultiCell(const MultiCellBank *bank, u32 index);

bool CellBank_HasTransferTable(const CellBank *bank);
// Null when the bank has no table or the cell index is out of range.
const CellTransferEntry *CellBank_GetTransferEntry(const CellBank *bank, u32 cellIndex);
