#pragma once
// The calculator's exact decimals: a 64-bit digit string without its point,
// the count of digits after the point and a sign, shown in at most ten
// places (the minus and the point each take one). A sum, product or
// alignment that leaves the 64 bits sets the error flag instead of
// wrapping; so does a division by zero. Format writes glyphs 0-9 (digits),
// 10 point, 11 minus, then 13 (end); a number that does not fit writes
// nothing.
//
// Sources: calc_number.cpp.
#include "zul/types.h"

inline constexpr u8 CALC_PLACES = 10;
inline constexpr u32 CALC_GLYPHS_MAX = 14;

enum CalcGlyph : u8 {
    CALC_GLYPH_POINT = 10,
    CALC_GLYPH_MINUS = 11,
    CALC_GLYPH_DASH = 12,
    CALC_GLYPH_END = 13,
};

struct CalcNumber {
    u64 digits;
    u8 decimals;
    u8 negative;
    u8 limit;
    u8 error;
    u8 spare[4];
};
static_assert(sizeof(CalcNumber) == 16);

void CalcNumber_Clear(CalcNumber *number);
// 1 when taken. A number with decimals takes no integer digit but reports 1.
u32 CalcNumber_AppendDigit(CalcNumber *number, u32 digit);
u32 CalcNumber_AppendDecimal(CalcNumber *number, u32 digit);
void CalcNumber_Add(const CalcNumber *a, const CalcNumber *b, CalcNumber *result);
void CalcNumber_Subtract(const CalcNumber *a, const CalcNumber *b, CalcNumber *result);
void CalcNumber_Multiply(const CalcNumber *a, const CalcNumber *b, CalcNumber *result);
void CalcNumber_Divide(const CalcNumber *a, const CalcNumber *b, CalcNumber *result);
void CalcNumber_Normalize(CalcNumber *number);
u32 CalcNumber_TextLength(const CalcNumber *number);
u32 CalcNumber_Fits(const CalcNumber *number, u32 places);
// Writes up to CALC_GLYPHS_MAX glyphs ending with CALC_GLYPH_END; 0 when
// nothing was written (error or too long), else the glyphs before the end.
u32 CalcNumber_Format(const CalcNumber *number, u8 *glyphs);
s64 CalcNumber_IntegerPart(const CalcNumber *number);
u32 CalcNumber_Equals(const CalcNumber *a, const CalcNumber *b);
