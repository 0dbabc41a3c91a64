#pragma once
// Shift-JIS (the handheld's byte encoding of Japanese text) and UTF-16
// (little-endian code units): byte classes, whole-string conversions with
// an optional fallback for characters without a form, and one unit to its
// bytes. The conversions never write past the given capacity and never
// write part of a character.
//
// Sources: sjis.cpp, and sjis_tables.cpp, generated at build time by
// sjis_table_gen.cpp.
#include "zul/types.h"

inline constexpr s32 SJIS_RESULT_OK = 0;
inline constexpr s32 SJIS_RESULT_NO_SOURCE = 2;
inline constexpr s32 SJIS_RESULT_NO_FORM = 3;
inline constexpr s32 SJIS_FALLBACK_UNITS = 4;

// For a character without a form: out takes up to outCount units (4 on
// entry; the number produced on return), sourceCount holds the source left
// on entry and the number consumed on return. A non-zero result ends the
// conversion with that result.
using SjisFallback = s32 (*)(u16 *out, s32 *outCount, const void *source, s32 *sourceCount);

bool Sjis_IsLeadByte(u8 b);
bool Sjis_IsTrailByte(u8 b);
bool Sjis_IsDoubleByteChar(const u8 *p);

// dst may be null (counting only). A count pointer that is null, or a
// negative count, means no limit; on return the counts hold what was
// produced and consumed.
s32 Sjis_ToUtf16(u16 *dst, s32 *dstCount, const u8 *src, s32 *srcCount, SjisFallback fallback);
s32 Sjis_FromUtf16(u8 *dst, s32 *dstCount, const u16 *src, s32 *srcCount, SjisFallback fallback);
// The bytes written (0 for the unit 0), or -1 when the unit has no form.
s32 Sjis_Utf16CharToSjis(u8 *out, u16 unit);
