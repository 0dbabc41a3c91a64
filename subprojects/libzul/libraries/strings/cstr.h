#pragma once
// Byte strings (NUL-terminated), little-endian byte access, bit sets in
// 32-bit words and a formatted-input scanner. The routines do not check
// their pointers: a null argument is not allowed.
//
// Sources: cstr.cpp, cstr_scan.cpp (CStr_Scan).
#include "zul/types.h"

#include <cstdarg>

s32 CStr_Length(const char *text);
// The difference of the first differing bytes as signed 8-bit values.
s32 CStr_Compare(const char *a, const char *b);
// Exactly n bytes, NULs included; the difference as unsigned bytes, or 0.
s32 CStr_CompareBytes(const void *a, const void *b, s32 n);
char *CStr_Copy(char *dst, const char *src);
char *CStr_Append(char *dst, const char *src);
// Both return CStr_Length(src); size 0 writes nothing.
s32 CStr_CopyPadded(char *dst, const char *src, s32 size);
s32 CStr_CopyBounded(char *dst, const char *src, s32 size);
const char *CStr_Find(const char *text, const char *pattern);
s32 CStr_ComparePrefix(const char *a, const char *b);
s32 CStr_IsSpace(s32 c);
// The number of values stored, or -1 when the text was at its end before
// any conversion.
s32 CStr_Scan(const char *text, const char *format, ...);
s32 CStr_ScanV(const char *text, const char *format, va_list args);

s32 BitSet_Test(const u32 *words, u32 bit);
void BitSet_Set(u32 *words, u32 bit);
void BitSet_SetRange(u32 *words, u32 first, u32 end);
void Mem_FillWords(void *dst, u32 value, u32 n);

u8 Bytes_GetU8(const void *p);
u16 Bytes_GetU16Le(const void *p);
void Bytes_PutU8(void *p, u8 v);
void Bytes_PutU16Le(void *p, u16 v);
