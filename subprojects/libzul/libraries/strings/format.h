#pragma once
// The platform library's own printf-style formatter: it writes into a
// byte buffer under a size limit, never past it, and returns the length of
// the complete output. Two-byte Shift-JIS characters of the format are
// copied as units. Its conversions (d i u o x X p c s n %), flags (blank,
// '+' only after a blank, '-', '0'), '*' widths and precisions and the
// lengths hh h l ll are its own: an unrecognised conversion is copied
// as it stands. The wide form adds b/B byte dumps and UTF-16 characters and
// strings (C, S, lc, ls) converted to Shift-JIS.
#include "zul/types.h"

#include <cstdarg>

s32 OS_FormatToBuffer(char *dst, u64 size, const char *format, va_list args);
s32 OS_PrintToBufferNV(char *dst, u64 size, const char *format, va_list args);
s32 OS_PrintToBufferN(char *dst, u64 size, const char *format, ...);
s32 OS_PrintToBufferV(char *dst, const char *format, va_list args);
s32 OS_PrintToBuffer(char *dst, const char *format, ...);
s32 OS_FormatToBufferWide(char *dst, u64 size, const char *format, va_list args);
s32 OS_PrintToBufferWide(char *dst, u64 size, const char *format, ...);
s32 OS_PutString(const char *text);
