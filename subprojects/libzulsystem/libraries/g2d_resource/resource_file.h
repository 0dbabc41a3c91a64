#pragma once
// Block-structured 2D resource files (character images, palettes with their
// compressed-palette tables, BG screens, cell, animation and multi-cell
// banks) unpacked into the records of g2d_records.h.
//
// Every getter takes the loaded file, its length in bytes and the holder:
// the address of the caller's pointer variable. It stores the record there
// and returns 1, or stores null and returns 0 when the file has no
// well-formed block of the kind: a block that refers to anything outside
// the file, or that would not fit the static pools, counts as absent, and
// so does a record the C heap cannot allocate.
//
// Character data, cell, animation and multi-cell banks are built on the C
// heap and registered with their holder; when an expanded-heap block that
// contains the holder is freed, the record is freed with it. A holder
// outside heap blocks (a static or stack variable) must be released with
// ResourceFile_ReleaseHolder when its owner goes. A full registry leaves a
// new record unregistered and never freed, and says so in the debug log.
// Palette colours, compressed-palette tables and the auxiliary records of
// banks come from static pools in rotation and stay valid only until their
// pool comes back to them.
//
// Sources: resource_file.cpp (the container and its registry) and one file
// per kind: anim_bank_file.cpp, cell_bank_file.cpp, multi_cell_bank_file.cpp,
// palette_file.cpp.
#include "g2d_resource/g2d_records.h"
#include "zul/types.h"

// Block kinds; stored little-endian, so the file holds the letters reversed.
inline constexpr u32 G2D_BLOCK_CHARACTER = 0x43484152;         // 'CHAR'
inline constexpr u32 G2D_BLOCK_CHARACTER_POSITION = 0x43504F53;  // 'CPOS'
inline constexpr u32 G2D_BLOCK_PALETTE = 0x504C5454;           // 'PLTT'
inline constexpr u32 G2D_BLOCK_PALETTE_INDEX = 0x50434D50;     // 'PCMP'
inline constexpr u32 G2D_BLOCK_SCREEN = 0x5343524E;            // 'SCRN'
inline constexpr u32 G2D_BLOCK_CELL_BANK = 0x4345424B;         // 'CEBK'
inline constexpr u32 G2D_BLOCK_ANIM_BANK = 0x41424E4B;         // 'ABNK'
inline constexpr u32 G2D_BLOCK_MULTI_CELL_BANK = 0x4D43424B;   // 'MCBK'

// Static pools.
inline constexpr u32 G2D_PALETTE_SLOT_COUNT = 64;
inline constexpr u32 G2D_PALETTE_SLOT_SIZE = 1024;
inline constexpr u32 G2D_PALETTE_INDEX_POOL_SIZE = 64;
inline constexpr u32 G2D_CELL_TRANSFER_POOL_SIZE = 256;
inline constexpr u32 G2D_CELL_USER_ATTR_POOL_SIZE = 256;
inline constexpr u32 G2D_CELL_USER_ATTR_MAX_CELLS = 128;
inline constexpr u32 G2D_ANIM_USER_ATTR_POOL_SIZE = 200;
inline constexpr u32 G2D_ANIM_USER_ATTR_MAX_SEQUENCES = 400;

// Registries of records built on the C heap.
inline constexpr u32 G2D_ANIM_BANK_REGISTRY_SIZE = 2048;
inline constexpr u32 G2D_CELL_BANK_REGISTRY_SIZE = 2048;
inline constexpr u32 G2D_CHARACTER_REGISTRY_SIZE = 4096;
inline constexpr u32 G2D_MULTI_CELL_BANK_REGISTRY_SIZE = 2048;

int ResourceFile_GetCharacterData(void *file, u32 fileSize, CharacterData **holder);
int ResourceFile_GetBgCharacterData(void *file, u32 fileSize, CharacterData **holder);
// The 'CPOS' block data, in place and uninterpreted.
int ResourceFile_GetCharacterPosition(void *file, u32 fileSize, void **holder);
// Converts the stored record in place (see PaletteBlock), so a buffer's
// palette can be unpacked once; its colours move to the next free run of
// colour slots, one slot per 1,024 bytes.
int ResourceFile_GetPaletteData(void *file, u32 fileSize, PaletteBlock **holder);
int ResourceFile_GetPaletteIndexTable(void *file, u32 fileSize, PaletteIndexTable **holder);
int ResourceFile_GetScreenData(void *file, u32 fileSize, ScreenBlock **holder);
int ResourceFile_GetCellBank(void *file, u32 fileSize, CellBank **holder);
int ResourceFile_GetCellAnimBank(void *file, u32 fileSize, AnimBank **holder);
int ResourceFile_GetMultiCellAnimBank(void *file, u32 fileSize, AnimBank **holder);
int ResourceFile_GetMultiCellBank(void *file, u32 fileSize, MultiCellBank **holder);

// The header of the first well-formed block of that kind, or null.
void *ResourceFile_FindBlock(void *file, u32 fileSize, u32 kind);

// The expanded heap's release hook: frees every registered record whose
// holder lies strictly inside (start, end). Installed with the first record
// registered.
void ResourceFile_ReleaseConverted(const void *start, const void *end);
// Frees the records registered with exactly this holder: for holders that
// live on the stack, which no heap block releases.
void ResourceFile_ReleaseHolder(const void *holder);
// Records built on the C heap and still registered.
u32 ResourceFile_GetRegisteredCount();

// Debug dump of the first 256 colours on standard output.
void PaletteBlock_Print(const PaletteBlock *palette);
