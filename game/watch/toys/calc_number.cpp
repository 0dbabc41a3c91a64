/*
 * Does decimal arithmetic on numbers held as a 64-bit digit string, a count of decimals and a
 * sign, so 12.5 is 125 with 1 decimal. Sums, differences and quotients first bring both operands
 * to the same decimals; CalcNumber_Normalize then trims sums, differences and products towards
 * CALC_PLACES, a budget that counts minus and point too. A sum, product or aligned operand too
 * large for 64 bits sets error on the result. The operations set that flag but never clear it, so
 * a result is to be cleared beforehand.
 */
#include "game/watch/toys/calc_number.h"

namespace {

// 10^19 still fits in 64 bits; 10^20 does not.
constexpr u32 kMaxPower = 19;

// 0 for powers that leave 64 bits: every digit string is then below it.
u64 Power10(u32 exponent)
{
    if (exponent > kMaxPower) {
        return 0;
    }
    u64 value = 1;
    for (u32 i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

u64 IntegerDigits(const CalcNumber *number)
{
    const u64 power = Power10(number->decimals);
    return power == 0 ? 0 : number->digits / power;
}

u32 CountDigits(u64 value)
{
    u32 count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

u32 IntegerPlaces(const CalcNumber *number)
{
    return CountDigits(IntegerDigits(number)) + (number->negative != 0 ? 1 : 0);
}

void SetZero(CalcNumber *number)
{
    number->digits = 0;
    number->decimals = 0;
    number->negative = 0;
}

// Both to the larger decimal count; false when a digit string would leave
// 64 bits.
bool Align(const CalcNumber *a, const CalcNumber *b, CalcNumber *alignedA, CalcNumber *alignedB)
{
    *alignedA = *a;
    *alignedB = *b;
    CalcNumber *fewer = a->decimals < b->decimals ? alignedA : alignedB;
    const u8 target = a->decimals < b->decimals ? b->decimals : a->decimals;
    // For 1.5 and 0.25, 15 with 1 decimal becomes 150 with 2. Equal counts give a power of 1 and
    // change nothing.
    const u64 power = Power10(target - fewer->decimals);
    if (power == 0 || __builtin_mul_overflow(fewer->digits, power, &fewer->digits)) {
        return false;
    }
    fewer->decimals = target;
    return true;
}

void SetError(CalcNumber *result)
{
    result->error = 1;
}

CalcNumber Magnitude(const CalcNumber *number)
{
    CalcNumber copy = *number;
    copy.negative = 0;
    return copy;
}

CalcNumber Negated(const CalcNumber *number)
{
    CalcNumber copy = *number;
    copy.negative = copy.negative != 0 ? 0 : 1;
    return copy;
}

} // namespace

void CalcNumber_Clear(CalcNumber *number)
{
    *number = {};
    number->limit = CALC_PLACES;
}

u32 CalcNumber_TextLength(const CalcNumber *number)
{
    return IntegerPlaces(number) + (number->decimals != 0 ? number->decimals + 1u : 0u);
}

u32 CalcNumber_AppendDigit(CalcNumber *number, u32 digit)
{
    if (digit > 9 || CalcNumber_TextLength(number) >= CALC_PLACES) {
        return 0;
    }
    if (number->decimals != 0) {
        return 1;
    }
    number->digits = number->digits * 10 + digit;
    return 1;
}

u32 CalcNumber_AppendDecimal(CalcNumber *number, u32 digit)
{
    if (digit > 9 || IntegerPlaces(number) + number->decimals + 2u > CALC_PLACES) {
        return 0;
    }
    number->digits = number->digits * 10 + digit;
    ++number->decimals;
    return 1;
}

void CalcNumber_Add(const CalcNumber *a, const CalcNumber *b, CalcNumber *result)
{
    // Opposite signs become a difference of magnitudes: -3 + 5 is 5 - 3. CalcNumber_Subtract then
    // sees equal signs, so it does not call back here.
    if (a->negative != b->negative) {
        if (b->negative != 0) {
            const CalcNumber magnitude = Magnitude(b);
            CalcNumber_Subtract(a, &magnitude, result);
        } else {
            const CalcNumber magnitude = Magnitude(a);
            CalcNumber_Subtract(b, &magnitude, result);
        }
        return;
    }
    CalcNumber alignedA;
    CalcNumber alignedB;
    if (!Align(a, b, &alignedA, &alignedB)
        || __builtin_add_overflow(alignedA.digits, alignedB.digits, &result->digits)) {
        SetError(result);
        return;
    }
    result->decimals = alignedA.decimals;
    result->negative = a->negative;
    CalcNumber_Normalize(result);
}

void CalcNumber_Subtract(const CalcNumber *a, const CalcNumber *b, CalcNumber *result)
{
    if (a->negative != b->negative) {
        const CalcNumber negated = Negated(b);
        CalcNumber_Add(a, &negated, result);
        return;
    }
    // Gives a plain 0 without a minus. The digit strings are compared, so 1.50 and 1.5 pass by and
    // meet the check for 0 digits below.
    if (CalcNumber_Equals(a, b) != 0) {
        SetZero(result);
        return;
    }
    CalcNumber alignedA;
    CalcNumber alignedB;
    if (!Align(a, b, &alignedA, &alignedB)) {
        SetError(result);
        return;
    }
    // 2 - 5 gives 3 with the sign turned to minus; -2 - -5 gives 3 with it turned to plus.
    const bool aLarger = alignedA.digits > alignedB.digits;
    result->digits = aLarger ? alignedA.digits - alignedB.digits : alignedB.digits - alignedA.digits;
    result->decimals = alignedA.decimals;
    // Same signs: the larger magnitude decides.
    result->negative = aLarger ? a->negative : (a->negative != 0 ? 0 : 1);
    if (result->digits == 0) {
        result->negative = 0;
    }
    CalcNumber_Normalize(result);
}

void CalcNumber_Multiply(const CalcNumber *a, const CalcNumber *b, CalcNumber *result)
{
    if (__builtin_mul_overflow(a->digits, b->digits, &result->digits)) {
        SetError(result);
        return;
    }
    // 1.5 x 0.25 is 15 x 25 = 375 with 1 + 2 decimals, so 0.375.
    result->decimals = static_cast<u8>(a->decimals + b->decimals);
    result->negative = a->negative != b->negative ? 1 : 0;
    CalcNumber_Normalize(result);
}

void CalcNumber_Divide(const CalcNumber *a, const CalcNumber *b, CalcNumber *result)
{
    if (b->digits == 0) {
        SetError(result);
        return;
    }
    CalcNumber alignedA;
    CalcNumber alignedB;
    if (!Align(a, b, &alignedA, &alignedB)) {
        SetError(result);
        return;
    }
    // With equal decimals the scales cancel, and the digit strings divide like integers.
    const u64 divisor = alignedB.digits;
    result->digits = alignedA.digits / divisor;
    result->decimals = 0;
    // The sign first, so that the place budget counts the minus.
    result->negative = a->negative != b->negative ? 1 : 0;
    u64 remainder = alignedA.digits % divisor;
    // Long division, one decimal per turn: 1 / 8 leaves 1, then 10 gives 1, 20 gives 2 and 40
    // gives 5, so 0.125. The condition keeps room for the point and the next digit; what lies
    // beyond is cut, not rounded.
    while (remainder != 0 && IntegerPlaces(result) + result->decimals + 1u < CALC_PLACES) {
        u64 scaled = 0;
        u64 shifted = 0;
        if (__builtin_mul_overflow(remainder, 10u, &scaled) || __builtin_mul_overflow(result->digits, 10u, &shifted)) {
            break;
        }
        result->digits = shifted + scaled / divisor;
        remainder = scaled % divisor;
        ++result->decimals;
    }
}

// 1500 with 3 decimals becomes 15 with 1. Decimals past the budget are cut, not rounded. When the
// excess is larger than the number of decimals, nothing is cut and CalcNumber_Format refuses the
// number.
void CalcNumber_Normalize(CalcNumber *number)
{
    while (number->decimals != 0 && number->digits % 10 == 0) {
        number->digits /= 10;
        --number->decimals;
    }
    const u32 length = CalcNumber_TextLength(number);
    if (length > CALC_PLACES && length - CALC_PLACES <= number->decimals) {
        const u32 excess = length - CALC_PLACES;
        number->digits /= Power10(excess);
        number->decimals = static_cast<u8>(number->decimals - excess);
    }
}

u32 CalcNumber_Fits(const CalcNumber *number, u32 places)
{
    if (number->error != 0) {
        return 0;
    }
    return CalcNumber_TextLength(number) <= places ? 1 : 0;
}

u32 CalcNumber_Format(const CalcNumber *number, u8 *glyphs)
{
    if (number->error != 0 || CalcNumber_TextLength(number) > CALC_PLACES) {
        return 0;
    }
    u8 text[CALC_GLYPHS_MAX];
    u32 count = 0;
    // Zero gets no minus, though 0 x -5 leaves the sign set.
    if (number->negative != 0 && number->digits != 0) {
        text[count++] = CALC_GLYPH_MINUS;
    }
    // The largest 64-bit value has 20 digits. They are taken last digit first, so the loops that
    // copy them run backwards.
    u8 digits[20];
    u32 n = 0;
    for (u64 rest = number->digits; rest != 0; rest /= 10) {
        digits[n++] = static_cast<u8>(rest % 10);
    }
    const u32 d = number->decimals;
    if (n > d) {
        for (u32 i = n; i > d; --i) {
            text[count++] = digits[i - 1];
        }
    } else {
        text[count++] = 0;
    }
    if (d > 0) {
        text[count++] = CALC_GLYPH_POINT;
        // 5 with 2 decimals has n = 1 and d = 2: after the 0 and the point comes one filling 0,
        // then the 5, for 0.05.
        for (u32 i = n; i < d; ++i) {
            text[count++] = 0;
        }
        for (u32 i = (n < d ? n : d); i > 0; --i) {
            text[count++] = digits[i - 1];
        }
    }
    if (count > CALC_PLACES) {
        return 0;
    }
    for (u32 i = 0; i < count; ++i) {
        glyphs[i] = text[i];
    }
    glyphs[count] = CALC_GLYPH_END;
    return count;
}

s64 CalcNumber_IntegerPart(const CalcNumber *number)
{
    // The mask drops the top bit, so the value and its negation fit s64. Decimals are cut toward
    // zero: -12.9 gives -12.
    const s64 value = static_cast<s64>(IntegerDigits(number) & 0x7FFFFFFFFFFFFFFFull);
    return number->negative != 0 ? -value : value;
}

// Compares the stored form, not the value: 150 with 2 decimals differs from 15 with 1. 0 and -0
// are equal at the same decimals.
u32 CalcNumber_Equals(const CalcNumber *a, const CalcNumber *b)
{
    if (a->digits != b->digits || a->decimals != b->decimals) {
        return 0;
    }
    return a->negative == b->negative || a->digits == 0 ? 1 : 0;
}
