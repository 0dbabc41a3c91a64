#pragma once
// The Shift-JIS tables (generated at build time from the code page 932
// mapping). Decode: row = lead - 0x81 (0x81-0x9F) or lead - 0xC1
// (0xE0-0xFC), column = trail - 0x40; 0 where the pair has no character.
// Encode: one {first, second} entry per unit of the five ranges in order;
// first 0 means no form, second 0 a one-byte form.
#include "zul/types.h"

inline constexpr u32 SJIS_DECODE_ROWS = 60;
inline constexpr u32 SJIS_DECODE_COLUMNS = 192;
inline constexpr u32 SJIS_ENCODE_ENTRIES = 26470;

struct SjisEncodeRange {
    u16 first;
    u16 last;
};

inline constexpr SjisEncodeRange SJIS_ENCODE_RANGES[] = {
    { 0x0000, 0x047F }, { 0x2000, 0x267F }, { 0x3000, 0x33FF }, { 0x4E00, 0x9FA7 }, { 0xF928, 0xFFE5 },
};

extern const u16 SjisDecodeTable[SJIS_DECODE_ROWS][SJIS_DECODE_COLUMNS];
extern const u8 SjisEncodeTable[SJIS_ENCODE_ENTRIES][2];
