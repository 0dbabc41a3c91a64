#pragma once
// Game text: 16-bit codes of the game's own character set, ended by 0xFFFF.
// A String is a heap buffer with capacity, length and a magic word that
// catches use after free; it holds at most capacity - 1 codes. Control
// sequences (0xFFFE, code, argument count n, n arguments) carry template
// placeholders and printer commands.
#include "zul/types.h"

enum CharCode : u16 {
    CHAR_FULL_WIDTH_SPACE = 1,
    CHAR_FULL_WIDTH_DIGIT_0 = 162,
    CHAR_DIGIT_OVERFLOW = 226,
    CHAR_FULL_WIDTH_MINUS = 241,
    CHAR_HALF_WIDTH_DIGIT_0 = 289,
    CHAR_CAPITAL_A = 299,
    CHAR_SMALL_A = 325,
    CHAR_SMALL_Z = 350,
    CHAR_HALF_WIDTH_MINUS = 446,
    CHAR_HALF_WIDTH_SPACE = 478,
    CHAR_WAIT_CLEAR = 0x25BC,
    CHAR_WAIT_SCROLL = 0x25BD,
    CHAR_NEWLINE = 0xE000,
    CHAR_SKIP_NEXT = 0xF0FD,
    CHAR_PACKED_MARKER = 0xF100,
    CHAR_CONTROL = 0xFFFE,
    CHAR_END = 0xFFFF,
};

inline constexpr u16 PACKED_CHAR_END = 0x1FF;
inline constexpr u32 STRING_MAGIC_LIVE = 0xB6F8D2EC;
inline constexpr u32 STRING_MAGIC_FREED = 0xB6F8D2ED;

enum NumberFill : u32 {
    NUMBER_FILL_LEFT_ALIGN = 0,
    NUMBER_FILL_SPACES = 1,
    NUMBER_FILL_ZEROS = 2,
};

// The codes, capacity + 1 slots, follow the record in the same block; the
// block is capacity x 2 + 10 bytes.
struct String {
    u16 capacity;
    u16 length;
    u32 magic;
};
static_assert(sizeof(String) == 8);

// Control sequences, p at a 0xFFFE code. A pointer elsewhere is a failed
// check: Skip returns it unchanged, the getters give 0.
const u16 *TextControl_Skip(const u16 *p);
u16 TextControl_GetCode(const u16 *p);
int TextControl_IsPlaceholder(const u16 *p);
u16 TextControl_GetArg(const u16 *p, u32 i);
// Codes that the sequence at p occupies (3 + its argument count), or 0 when
// p is not at a sequence or the sequence does not end before limit.
u32 TextControl_GetSpan(const u16 *p, const u16 *limit);

// Every operation first checks its strings: null or a magic other than the
// live value is a failed check, and the operation then does nothing (a
// query gives 0, a maker null).
bool String_AssertValid(const String *s);
// Null for a capacity of 0 or above 0xFFFF, or when the heap has no room.
String *String_New(u32 capacity, u32 heapId);
void String_Free(String *s);
void String_Clear(String *s);
void String_Copy(String *dst, const String *src);
String *String_Clone(const String *s, u32 heapId);
int String_Compare(const String *a, const String *b);
u32 String_GetLength(const String *s);
const u16 *String_GetChars(const String *s);
u32 String_CountLines(const String *s);
// dst becomes line n (0-based) without its newline; empty past the last.
void String_CopyLine(String *dst, const String *src, u32 n);
void String_CopyChars(String *dst, const u16 *codes);
void String_CopyCharsN(String *dst, const u16 *codes, u32 n);
void String_CopyToChars(const String *s, u16 *destination, u32 destinationSize);
void String_Concat(String *dst, const String *src);
void String_AppendChar(String *s, u16 code);
int String_IsPacked(const String *s);
void String_ConcatUnpacking(String *dst, const String *src);
void String_UppercaseAt(String *s, u32 i);
void String_FormatInt(String *s, s32 value, u32 digits, u32 fillMode, int halfWidth);
void String_FormatInt64(String *s, u64 value, u32 digits, u32 fillMode, int halfWidth);
u64 String_ParseInt(const String *s, int *ok);

// Raw 0xFFFF-terminated arrays in caller storage.
u16 *CharArray_Copy(u16 *dst, const u16 *src);
u16 *CharArray_CopyN(u16 *dst, const u16 *src, u32 n);
u32 CharArray_Length(const u16 *a);
int CharArray_Compare(const u16 *a, const u16 *b);
int CharArray_CompareN(const u16 *a, const u16 *b, u32 n);
void CharArray_Fill(u16 *a, u16 value, u32 n);
void CharArray_FillEnd(u16 *a, u32 n);
// Full-width digits, digits 1-8; returns the terminator written.
u16 *CharArray_FromNumber(u16 *dst, u32 value, u32 fillMode, u32 digits);
