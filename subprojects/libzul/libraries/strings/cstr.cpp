/*
 * Implements the basic string, byte and bit-set helpers as plain loops without allocation. The
 * copying and prefix routines build on CStr_Length, and CStr_Scan just wraps its arguments for
 * CStr_ScanV.
 */
#include "strings/cstr.h"

#include "mi/mi_memory.h"

s32 CStr_Length(const char *text)
{
    s32 n = 0;
    while (text[n] != '\0') {
        n++;
    }
    return n;
}

s32 CStr_Compare(const char *a, const char *b)
{
    s32 i = 0;
    while (a[i] != '\0' && a[i] == b[i]) {
        i++;
    }
    // Bytes from 0x80 up count as negative: 0x80 against 0x41 gives -128 - 65 = -193.
    return static_cast<s32>(static_cast<s8>(a[i])) - static_cast<s32>(static_cast<s8>(b[i]));
}

s32 CStr_CompareBytes(const void *a, const void *b, s32 n)
{
    const auto *pa = static_cast<const u8 *>(a);
    const auto *pb = static_cast<const u8 *>(b);
    for (s32 i = 0; i < n; i++) {
        if (pa[i] != pb[i]) {
            return static_cast<s32>(pa[i]) - static_cast<s32>(pb[i]);
        }
    }
    return 0;
}

char *CStr_Copy(char *dst, const char *src)
{
    s32 i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++] != '\0');
    return dst;
}

char *CStr_Append(char *dst, const char *src)
{
    CStr_Copy(dst + CStr_Length(dst), src);
    return dst;
}

// Fills all of dst, with zeros after the text. The source is measured to its end even when cut, so
// a result of size or more means truncation: "abcdef" with size 4 stores "abc" and returns 6.
s32 CStr_CopyPadded(char *dst, const char *src, s32 size)
{
    s32 length = CStr_Length(src);
    if (size <= 0) {
        return length;
    }
    bool ended = false;
    for (s32 i = 0; i < size - 1; i++) {
        // Once the end is seen, src is not read again, as it may stop there.
        ended = ended || src[i] == '\0';
        dst[i] = ended ? '\0' : src[i];
    }
    dst[size - 1] = '\0';
    return length;
}

// Unlike CStr_CopyPadded, leaves the bytes behind the copied NUL untouched.
s32 CStr_CopyBounded(char *dst, const char *src, s32 size)
{
    s32 length = CStr_Length(src);
    if (size <= 0) {
        return length;
    }
    s32 i = 0;
    for (; i < size - 1; i++) {
        dst[i] = src[i];
        if (src[i] == '\0') {
            return length;
        }
    }
    dst[size - 1] = '\0';
    return length;
}

// An empty text gives null even for an empty pattern; in any other text an empty pattern matches
// at the start.
const char *CStr_Find(const char *text, const char *pattern)
{
    if (text[0] == '\0') {
        return nullptr;
    }
    for (const char *start = text; *start != '\0'; start++) {
        s32 i = 0;
        while (pattern[i] != '\0' && start[i] == pattern[i]) {
            i++;
        }
        if (pattern[i] == '\0') {
            return start;
        }
    }
    return nullptr;
}

// Zero means that a begins with b. A shorter a is not overrun, since its NUL already differs from
// b's byte there.
s32 CStr_ComparePrefix(const char *a, const char *b)
{
    return CStr_CompareBytes(a, b, CStr_Length(b));
}

s32 CStr_IsSpace(s32 c)
{
    return (c >= 9 && c <= 13) || c == 32 ? 1 : 0;
}

s32 CStr_Scan(const char *text, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    s32 result = CStr_ScanV(text, format, args);
    va_end(args);
    return result;
}

s32 BitSet_Test(const u32 *words, u32 bit)
{
    // Bit 37 is bit 5 of word 1.
    return static_cast<s32>((words[bit / 32] >> (bit % 32)) & 1);
}

void BitSet_Set(u32 *words, u32 bit)
{
    words[bit / 32] |= 1u << (bit % 32);
}

// The end is exclusive; first at or above end sets nothing.
void BitSet_SetRange(u32 *words, u32 first, u32 end)
{
    for (u32 bit = first; bit < end; bit++) {
        BitSet_Set(words, bit);
    }
}

void Mem_FillWords(void *dst, u32 value, u32 n)
{
    MIi_CpuClear32(value, dst, n);
}

u8 Bytes_GetU8(const void *p)
{
    return *static_cast<const u8 *>(p);
}

u16 Bytes_GetU16Le(const void *p)
{
    const auto *b = static_cast<const u8 *>(p);
    // Read by bytes, so p needs no alignment: 0x34, 0x12 gives 0x1234.
    return static_cast<u16>(b[0] | b[1] << 8);
}

void Bytes_PutU8(void *p, u8 v)
{
    *static_cast<u8 *>(p) = v;
}

void Bytes_PutU16Le(void *p, u16 v)
{
    auto *b = static_cast<u8 *>(p);
    b[0] = static_cast<u8>(v);
    b[1] = static_cast<u8>(v >> 8);
}
