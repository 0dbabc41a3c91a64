#pragma once
// A stamp of the footprint board: the 12-byte record that says which
// creature's footprint, in which colour, where and with which personality
// (also the body of the board's stamp message), the trainer colours, the
// per-creature-kind table of own footprint pictures and hit-box classes,
// and the conversion of a footprint picture into the 2-bit texture the
// board's stamps draw with.
//
// Records from peers are read with FootprintStampRecord_Read, which takes
// exactly 12 bytes little-endian and keeps every value as sent; the field
// replaces a kind above 493 where it creates the stamp.
//
// Main thread. Sources: footprint_stamp.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 FOOTPRINT_RECORD_SIZE = 12;
inline constexpr u32 FOOTPRINT_PARTY_STAMPS = 6;
inline constexpr u32 FOOTPRINT_BOARDS = 2;
inline constexpr u32 FOOTPRINT_COLOUR_ROWS = 9;
inline constexpr u16 FOOTPRINT_KIND_LAST = 493;
inline constexpr u16 FOOTPRINT_KIND_EGG = 494;
inline constexpr u16 FOOTPRINT_KIND_REPLACEMENT = 132;
inline constexpr u32 FOOTPRINT_TEXTURE_BYTES = 64;
inline constexpr u32 FOOTPRINT_CHARACTER_BYTES = 32;
// Where the pictures come from.
inline constexpr u32 FOOTPRINT_PICTURE_ARCHIVE = 70;
inline constexpr u32 FOOTPRINT_BOARD_ARCHIVE = 187;
inline constexpr u32 FOOTPRINT_PLAIN_MARK_MEMBER = 16;

struct FootprintStampRecord {
    u16 colour; // RGB555
    u16 kind;   // creature kind 1-493; 494 an egg; 0 an empty slot
    u32 personality;
    u8 form;
    u8 x;
    u8 y;
    u8 zero;
};

// Little-endian; Read takes exactly FOOTPRINT_RECORD_SIZE bytes (0 and a
// zero record for any other size).
void FootprintStampRecord_Write(const FootprintStampRecord *record, u8 *out);
u32 FootprintStampRecord_Read(const void *bytes, u32 size, FootprintStampRecord *out);

// Row trainer id mod 9, column board (above 1: board 0's).
u16 FootprintBoard_GetStampColor(u32 board, u32 trainerId);
// 1 when the kind has its own footprint picture; kinds above 493 have none.
u32 FootprintBoard_HasFootprint(u32 kind, u32 form, u32 scheduleFlag);
// 0 small, 1 medium, 2 large; kinds above 493 read as 2.
u32 FootprintBoard_GetSizeClass(u32 kind, u32 form);
// Six records for the party's slots; slots beyond the party stay zero.
void FootprintBoard_BuildPartyStamps(u32 board, SaveData *save, FootprintStampRecord *records);

// The picture's source: archive 70 member kind + 3 for an own footprint,
// else archive 187 member 16 (the plain mark); order[] gives the source
// characters of the quadrants top-left, top-right, bottom-left, bottom-right.
struct FootprintPictureSource {
    u32 archive;
    u32 member;
    u8 order[4];
};
FootprintPictureSource FootprintBoard_GetPictureSource(u32 kind, u32 form, u32 scheduleFlag);
// From four 4-bit 8 x 8 characters (quadrant order): a 16 x 16 sprite image
// in one-dimensional mapping (128 bytes) ...
void FootprintBoard_CharactersToSprite(const u8 *const quadrants[4], u8 *out128);
// ... or the 16 x 16 2-bit texture (64 bytes; texel x of a row in bits 2x
// and 2x + 1 of the row's little-endian word; a non-zero pixel gives 1).
void FootprintBoard_CharactersToTexture(const u8 *const quadrants[4], u8 *out64);
// The picture's characters from the open archives; 0 (and all clear) when
// the archive's handle is null or the file is missing or too short.
struct ArchiveHandle;
u32 FootprintBoard_LoadPicture(u32 kind, u32 form, u32 scheduleFlag, ArchiveHandle *board, ArchiveHandle *pictures,
    u32 heapId, u8 *characters128);
