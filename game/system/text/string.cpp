/*
 * Implements length-counted strings of 16-bit character codes, with number formatting and parsing,
 * and helpers for bare code arrays and control sequences inside text. A String is a small header
 * with its codes right behind it in one heap block; a magic value tells a live string from a freed
 * one. The String functions check that value first and go through SetLength, which keeps length
 * and terminator in step. Most that add text refuse a result that does not fit and leave the
 * target as it was. The CharArray functions know no capacity, so their callers must provide the
 * room.
 */
#include "game/system/text/string.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

// Capacity and length are stored in 16 bits.
constexpr u32 kMaxCapacity = 0xFFFF;
// 18 digits stay below 10^18, which fits in 64 bits, so parsing can't overflow.
constexpr u32 kMaxParsedLength = 18;
constexpr u32 kPackedBitsPerWord = 15;
constexpr u32 kPackedCodeBits = 9;

// The index is the digit's position counted from the units, 0 to 9. 10^9 is the largest power of
// ten that fits in 32 bits, as 10^19 is for the 64-bit table.
constexpr u32 kPowersOfTen32[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
};

constexpr u64 kPowersOfTen64[] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

constexpr u32 kMaxDigits32 = sizeof kPowersOfTen32 / sizeof kPowersOfTen32[0];
constexpr u32 kMaxDigits64 = sizeof kPowersOfTen64 / sizeof kPowersOfTen64[0];
constexpr u32 kMaxDigitsCharArray = 8;

u16 *CodesOf(String *s)
{
    // The codes start right after the header, in the same allocation.
    return reinterpret_cast<u16 *>(s + 1);
}

const u16 *CodesOf(const String *s)
{
    return reinterpret_cast<const u16 *>(s + 1);
}

void SetLength(String *s, u32 length)
{
    s->length = static_cast<u16>(length);
    // String_New reserves capacity + 1 codes, so this write stays inside the block even when
    // length equals capacity.
    CodesOf(s)[length] = CHAR_END;
}

bool IsAtControl(const u16 *p)
{
    if (p == nullptr || *p != CHAR_CONTROL) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Writes digits from the most significant of `digits` positions down to
// the units, by the fill mode's rule for leading zeros.
template <typename Value, typename Sink>
void WriteDigits(Value value, const Value *powers, u32 digits, u32 fillMode, int halfWidth, Sink put)
{
    u16 zero = halfWidth ? CHAR_HALF_WIDTH_DIGIT_0 : CHAR_FULL_WIDTH_DIGIT_0;
    u16 space = halfWidth ? CHAR_HALF_WIDTH_SPACE : CHAR_FULL_WIDTH_SPACE;
    // Once writing is set, zeros are printed as digits. With 5 digits, 305 becomes 00305 in zero
    // mode, two spaces and 305 in space mode, and just 305 in other modes.
    bool writing = fillMode == NUMBER_FILL_ZEROS;
    for (u32 position = digits; position-- > 0;) {
        Value power = powers[position];
        Value digit = value / power;
        value -= digit * power;
        // The units position is exempt, so that a value of 0 still prints one digit.
        if (!writing && digit == 0 && position != 0) {
            if (fillMode == NUMBER_FILL_SPACES) {
                put(space);
            }
            continue;
        }
        writing = true;
        // Only the first position can exceed 9, when the value has more digits than asked for:
        // 1234 in 3 digits starts with 1234 / 100 = 12, so the overflow mark is written, then 3
        // and 4.
        put(digit > 9 ? static_cast<u16>(CHAR_DIGIT_OVERFLOW) : static_cast<u16>(zero + digit));
    }
}

int DigitOf(u16 code)
{
    if (code >= CHAR_FULL_WIDTH_DIGIT_0 && code < CHAR_FULL_WIDTH_DIGIT_0 + 10) {
        return code - CHAR_FULL_WIDTH_DIGIT_0;
    }
    if (code >= CHAR_HALF_WIDTH_DIGIT_0 && code < CHAR_HALF_WIDTH_DIGIT_0 + 10) {
        return code - CHAR_HALF_WIDTH_DIGIT_0;
    }
    return -1;
}

} // namespace

const u16 *TextControl_Skip(const u16 *p)
{
    if (!IsAtControl(p)) {
        return p;
    }
    // A control sequence is the marker, a code, an argument count and the arguments, so two
    // arguments make 5 codes. The count is taken as it stands; TextControl_GetSpan is the form
    // that respects a limit.
    return p + 3 + p[2];
}

u16 TextControl_GetCode(const u16 *p)
{
    return IsAtControl(p) ? p[1] : 0;
}

int TextControl_IsPlaceholder(const u16 *p)
{
    // The high byte of the code is its group: 0x0103 belongs to group 0x01.
    u32 group = TextControl_GetCode(p) >> 8;
    return group == 0x01 || group == 0x05 || group == 0x06;
}

u16 TextControl_GetArg(const u16 *p, u32 i)
{
    if (!IsAtControl(p) || i >= p[2]) {
        Debug_AssertFailed();
        return 0;
    }
    return p[3 + i];
}

u32 TextControl_GetSpan(const u16 *p, const u16 *limit)
{
    // At least three codes must remain before the argument count p[2] may be read. A whole
    // sequence spans 3 or more, so 0 is free to mean none or cut off: with two arguments and only
    // 4 codes left the result is 0.
    if (p == nullptr || limit == nullptr || p >= limit || *p != CHAR_CONTROL || limit - p < 3) {
        return 0;
    }
    u32 span = 3u + p[2];
    return span <= static_cast<u32>(limit - p) ? span : 0;
}

bool String_AssertValid(const String *s)
{
    if (s == nullptr || s->magic != STRING_MAGIC_LIVE) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

String *String_New(u32 capacity, u32 heapId)
{
    if (capacity == 0 || capacity > kMaxCapacity) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The extra code is for the terminator.
    auto *s = static_cast<String *>(Heap_AllocFromHead(heapId, sizeof(String) + (capacity + 1) * sizeof(u16)));
    if (s == nullptr) {
        return nullptr;
    }
    s->capacity = static_cast<u16>(capacity);
    s->magic = STRING_MAGIC_LIVE;
    SetLength(s, 0);
    return s;
}

void String_Free(String *s)
{
    if (!String_AssertValid(s)) {
        return;
    }
    // Marked before the block is released, so that a stale pointer fails String_AssertValid as
    // long as the memory has not been reused.
    s->magic = STRING_MAGIC_FREED;
    Heap_Free(s);
}

void String_Clear(String *s)
{
    if (String_AssertValid(s)) {
        SetLength(s, 0);
    }
}

void String_Copy(String *dst, const String *src)
{
    if (!String_AssertValid(dst) || !String_AssertValid(src)) {
        return;
    }
    // A string holds at most capacity - 1 codes here. A longer source is refused whole, not cut.
    if (src->length >= dst->capacity) {
        Debug_AssertFailed();
        return;
    }
    const u16 *from = CodesOf(src);
    u16 *to = CodesOf(dst);
    for (u32 i = 0; i < src->length; i++) {
        to[i] = from[i];
    }
    SetLength(dst, src->length);
}

String *String_Clone(const String *s, u32 heapId)
{
    if (!String_AssertValid(s)) {
        return nullptr;
    }
    // String_Copy needs a capacity above the length, hence the extra 1. The clone has no spare
    // room for appending.
    String *clone = String_New(s->length + 1u, heapId);
    if (clone != nullptr) {
        String_Copy(clone, s);
    }
    return clone;
}

// Gives 0 for equal and 1 for different or invalid strings; it does not tell which sorts first.
int String_Compare(const String *a, const String *b)
{
    if (!String_AssertValid(a) || !String_AssertValid(b)) {
        return 1;
    }
    if (a->length != b->length) {
        return 1;
    }
    const u16 *x = CodesOf(a);
    const u16 *y = CodesOf(b);
    for (u32 i = 0; i < a->length; i++) {
        if (x[i] != y[i]) {
            return 1;
        }
    }
    return 0;
}

u32 String_GetLength(const String *s)
{
    return String_AssertValid(s) ? s->length : 0;
}

const u16 *String_GetChars(const String *s)
{
    return String_AssertValid(s) ? CodesOf(s) : nullptr;
}

u32 String_CountLines(const String *s)
{
    if (!String_AssertValid(s)) {
        return 0;
    }
    // An empty string counts as one line, and a newline at the end opens another, empty one.
    u32 lines = 1;
    const u16 *codes = CodesOf(s);
    for (u32 i = 0; i < s->length; i++) {
        if (codes[i] == CHAR_NEWLINE) {
            lines++;
        }
    }
    return lines;
}

void String_CopyLine(String *dst, const String *src, u32 n)
{
    if (!String_AssertValid(dst) || !String_AssertValid(src)) {
        return;
    }
    const u16 *codes = CodesOf(src);
    u32 line = 0;
    u32 i = 0;
    // Lines count from 0. After n newlines i stands on the first code of line n; if the text ends
    // sooner, dst is left empty.
    while (line < n && i < src->length) {
        if (codes[i++] == CHAR_NEWLINE) {
            line++;
        }
    }
    // dst must not be src, because this would empty the source before its line is copied.
    SetLength(dst, 0);
    if (line < n) {
        return;
    }
    for (; i < src->length && codes[i] != CHAR_NEWLINE; i++) {
        String_AppendChar(dst, codes[i]);
    }
}

void String_CopyChars(String *dst, const u16 *codes)
{
    if (!String_AssertValid(dst) || codes == nullptr) {
        return;
    }
    u32 limit = dst->capacity - 1u;
    u16 *to = CodesOf(dst);
    u32 i = 0;
    for (; i < limit && codes[i] != CHAR_END; i++) {
        to[i] = codes[i];
    }
    // Text that is too long is cut at capacity - 1 codes, with an assertion.
    if (i == limit && codes[i] != CHAR_END) {
        Debug_AssertFailed();
    }
    SetLength(dst, i);
}

// Here n includes the terminator. The length is the position of the first CHAR_END; without one
// the last code gives way to the terminator, so 3 codes with no end make a string of length 2.
void String_CopyCharsN(String *dst, const u16 *codes, u32 n)
{
    if (!String_AssertValid(dst) || (codes == nullptr && n > 0)) {
        return;
    }
    if (dst->capacity < n) {
        Debug_AssertFailed();
        return;
    }
    u16 *to = CodesOf(dst);
    u32 length = n;
    for (u32 i = 0; i < n; i++) {
        to[i] = codes[i];
        // The second test lets only the first terminator set the length.
        if (codes[i] == CHAR_END && length == n) {
            length = i;
        }
    }
    if (length == n && n > 0) {
        length = n - 1;
    }
    SetLength(dst, length);
}

void String_CopyToChars(const String *s, u16 *destination, u32 destinationSize)
{
    if (!String_AssertValid(s) || destination == nullptr) {
        return;
    }
    // The size is in codes and must cover the terminator, which the loop copies as well.
    if (destinationSize < s->length + 1u) {
        Debug_AssertFailed();
        return;
    }
    const u16 *codes = CodesOf(s);
    for (u32 i = 0; i <= s->length; i++) {
        destination[i] = codes[i];
    }
}

void String_Concat(String *dst, const String *src)
{
    if (!String_AssertValid(dst) || !String_AssertValid(src)) {
        return;
    }
    u32 total = u32{ dst->length } + src->length;
    if (total >= dst->capacity) {
        Debug_AssertFailed();
        return;
    }
    // Indexing by count keeps a string appended to itself correct.
    const u16 *from = CodesOf(src);
    u16 *to = CodesOf(dst) + dst->length;
    u32 count = src->length;
    for (u32 i = 0; i < count; i++) {
        to[i] = from[i];
    }
    SetLength(dst, total);
}

void String_AppendChar(String *s, u16 code)
{
    if (!String_AssertValid(s)) {
        return;
    }
    if (s->length + 1u >= s->capacity) {
        Debug_AssertFailed();
        return;
    }
    CodesOf(s)[s->length] = code;
    SetLength(s, s->length + 1u);
}

int String_IsPacked(const String *s)
{
    return String_AssertValid(s) && s->length != 0 && CodesOf(s)[0] == CHAR_PACKED_MARKER;
}

// Packed codes are read only from the words before the source's terminator,
// so a text without its 0x1FF end stops at the string's end.
void String_ConcatUnpacking(String *dst, const String *src)
{
    if (!String_IsPacked(src)) {
        String_Concat(dst, src);
        return;
    }
    if (!String_AssertValid(dst)) {
        return;
    }
    const u16 *words = CodesOf(src);
    u32 count = src->length;
    // Word 0 is the packed marker. The 9-bit codes follow, lowest bits first, in the low 15 bits
    // of each word, so three words hold five codes. Bit 15 must be clear, as it would mix into a
    // code that spans two words.
    u32 word = 1;
    u32 bit = 0;
    while (word < count) {
        u32 code = (words[word] >> bit) & PACKED_CHAR_END;
        if (bit + kPackedCodeBits > kPackedBitsPerWord) {
            if (word + 1 >= count) {
                break;
            }
            // The next word supplies the upper bits. At bit 9 this word has 6 bits left, so 3 come
            // from the next one, shifted up by 6, and reading goes on at bit 9 - 6 = 3.
            code |= (words[word + 1] << (kPackedBitsPerWord - bit)) & PACKED_CHAR_END;
            word++;
            bit -= kPackedBitsPerWord - kPackedCodeBits;
        } else if (bit + kPackedCodeBits == kPackedBitsPerWord) {
            word++;
            bit = 0;
        } else {
            bit += kPackedCodeBits;
        }
        if (code == PACKED_CHAR_END) {
            break;
        }
        String_AppendChar(dst, static_cast<u16>(code));
    }
}

void String_UppercaseAt(String *s, u32 i)
{
    if (!String_AssertValid(s) || i >= s->length) {
        return;
    }
    u16 &code = CodesOf(s)[i];
    if (code >= CHAR_SMALL_A && code <= CHAR_SMALL_Z) {
        // The capitals lie 26 codes before the small letters.
        code = static_cast<u16>(code - 26);
    }
}

void String_FormatInt(String *s, s32 value, u32 digits, u32 fillMode, int halfWidth)
{
    if (!String_AssertValid(s)) {
        return;
    }
    bool negative = value < 0;
    // The sign is not counted in digits, so a negative number needs one more place. Checking the
    // room here means no append below can fail halfway.
    if (digits == 0 || digits > kMaxDigits32 || digits + (negative ? 1u : 0u) >= s->capacity) {
        Debug_AssertFailed();
        return;
    }
    SetLength(s, 0);
    if (negative) {
        String_AppendChar(s, halfWidth ? CHAR_HALF_WIDTH_MINUS : CHAR_FULL_WIDTH_MINUS);
    }
    // Negating as unsigned also works for the lowest value, -2147483648, which has no positive s32
    // counterpart.
    u32 magnitude = negative ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    WriteDigits<u32>(magnitude, kPowersOfTen32, digits, fillMode, halfWidth, [s](u16 code) { String_AppendChar(s, code); });
}

void String_FormatInt64(String *s, u64 value, u32 digits, u32 fillMode, int halfWidth)
{
    if (!String_AssertValid(s)) {
        return;
    }
    if (digits == 0 || digits > kMaxDigits64 || digits >= s->capacity) {
        Debug_AssertFailed();
        return;
    }
    SetLength(s, 0);
    WriteDigits<u64>(value, kPowersOfTen64, digits, fillMode, halfWidth, [s](u16 code) { String_AppendChar(s, code); });
}

u64 String_ParseInt(const String *s, int *ok)
{
    int parsed = 0;
    u64 value = 0;
    if (String_AssertValid(s) && s->length <= kMaxParsedLength) {
        parsed = 1;
        const u16 *codes = CodesOf(s);
        u64 weight = 1;
        // Reads from the last code to the first, in either digit width. On a code that is no
        // digit, the value keeps the digits to its right and ok becomes 0. An empty string parses
        // as 0 with ok set to 1.
        for (u32 i = s->length; i-- > 0; weight *= 10) {
            int digit = DigitOf(codes[i]);
            if (digit < 0) {
                parsed = 0;
                break;
            }
            value += static_cast<u64>(digit) * weight;
        }
    }
    if (ok != nullptr) {
        *ok = parsed;
    }
    return value;
}

u16 *CharArray_Copy(u16 *dst, const u16 *src)
{
    while (*src != CHAR_END) {
        *dst++ = *src++;
    }
    *dst = CHAR_END;
    // The result points at the terminator, so another copy can continue from there.
    return dst;
}

// Copies exactly n codes and adds no terminator.
u16 *CharArray_CopyN(u16 *dst, const u16 *src, u32 n)
{
    for (u32 i = 0; i < n; i++) {
        dst[i] = src[i];
    }
    return dst + n;
}

u32 CharArray_Length(const u16 *a)
{
    u32 length = 0;
    while (a[length] != CHAR_END) {
        length++;
    }
    return length;
}

int CharArray_Compare(const u16 *a, const u16 *b)
{
    for (u32 i = 0;; i++) {
        if (a[i] != b[i]) {
            return 1;
        }
        // Tested after the codes proved equal, so both arrays end here. If only one ends, the
        // comparison above has already found the difference.
        if (a[i] == CHAR_END) {
            return 0;
        }
    }
}

int CharArray_CompareN(const u16 *a, const u16 *b, u32 n)
{
    for (u32 i = 0; i <= n; i++) {
        if (a[i] != b[i]) {
            return 1;
        }
        if (a[i] == CHAR_END) {
            return 0;
        }
    }
    return 0;
}

void CharArray_Fill(u16 *a, u16 value, u32 n)
{
    for (u32 i = 0; i < n; i++) {
        a[i] = value;
    }
}

void CharArray_FillEnd(u16 *a, u32 n)
{
    CharArray_Fill(a, CHAR_END, n);
}

u16 *CharArray_FromNumber(u16 *dst, u32 value, u32 fillMode, u32 digits)
{
    if (digits == 0 || digits > kMaxDigitsCharArray) {
        Debug_AssertFailed();
        *dst = CHAR_END;
        return dst;
    }
    // The sink moves dst itself, so the terminator lands behind the last code and the returned
    // pointer marks the end. The array needs room for digits + 1 codes.
    WriteDigits<u32>(value, kPowersOfTen32, digits, fillMode, 0, [&dst](u16 code) { *dst++ = code; });
    *dst = CHAR_END;
    return dst;
}
