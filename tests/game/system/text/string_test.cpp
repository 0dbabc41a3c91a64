/*
 * Drives strings of 16-bit codes and the raw code arrays beneath them, then compares the resulting
 * codes, lengths and heap block counts. Make builds a string on the application heap, a test runs
 * one or more operations on it, and CodesOf reads the codes back and checks the terminator behind
 * them. Refused operations are told apart by an AssertCounter, which Take empties so that each
 * stretch of a test is counted alone. The later tests leave plain strings for packed text, freed
 * strings, arrays without a String, and control sequences embedded in text.
 */
#include "game/system/text/string.h"

#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The failed checks counted so far, counting again from 0.
int Take(test::AssertCounter &asserts)
{
    int count = asserts.count();
    asserts.reset();
    return count;
}

using Codes = std::vector<u16>;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The two blanks are separate codes: padding uses kFullSpace when halfWidth is 0 and kHalfSpace
// when it is 1.
constexpr u16 kFullSpace = 1;
constexpr u16 kHalfSpace = 478;

// The digit has to be 0 to 9, giving the codes 162 to 171.
u16 Full(u32 digit)
{
    return static_cast<u16>(162 + digit);
}

// Half(9) is 298, so 299 is the first code past these digits; the parsing cases use it as a code
// that is no digit.
u16 Half(u32 digit)
{
    return static_cast<u16>(289 + digit);
}

struct StringTest : testing::Test {
    void SetUp() override { test::ResetGameHeaps(); }

    // The capacity must be at least one more than the number of codes, or String_CopyChars cuts
    // the text and adds a failed check of its own. The string is not recorded anywhere, so a test
    // that compares block counts has to free what it makes.
    String *Make(u32 capacity, const Codes &codes)
    {
        String *s = String_New(capacity, kHeap);
        Codes text = codes;
        // String_CopyChars gets a bare pointer and no count, so the terminator is the only thing
        // that ends its reading.
        text.push_back(CHAR_END);
        String_CopyChars(s, text.data());
        return s;
    }
};

// Reads as many codes as the string's length says and checks that CHAR_END follows, so each
// comparison also tests the terminator. Don't pass a freed string: String_GetChars returns null
// for one, and the pointer is read here.
Codes CodesOf(const String *s)
{
    const u16 *p = String_GetChars(s);
    Codes codes(p, p + String_GetLength(s));
    EXPECT_EQ(p[String_GetLength(s)], CHAR_END);
    return codes;
}

TEST_F(StringTest, ANewStringOfCapacityTenHoldsNineCodes)
{
    test::AssertCounter asserts;
    String *s = String_New(10, kHeap);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->capacity, 10);
    EXPECT_EQ(String_GetLength(s), 0u);
    EXPECT_EQ(s->magic, STRING_MAGIC_LIVE);
    // Ten codes go into a capacity of ten. One place is kept for the terminator, so the tenth is
    // refused and counts as the single failed check.
    for (u16 code = 1; code <= 10; code++) {
        String_AppendChar(s, code);
    }
    EXPECT_EQ(CodesOf(s), (Codes{ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(asserts.count(), 1);
    String_Free(s);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    // Zero leaves no room even for the terminator, and 0x10000 is one more than 16 bits can hold.
    // The failed checks were compared above, so only the null results matter here.
    EXPECT_EQ(String_New(0, kHeap), nullptr);
    EXPECT_EQ(String_New(0x10000, kHeap), nullptr);
}

TEST_F(StringTest, CopiesThatDoNotFitChangeNothing)
{
    test::AssertCounter asserts;
    String *small = Make(4, { 7, 7 });
    String *big = Make(20, { 1, 2, 3, 4 });
    // Four codes and a terminator need 5 places and small has 4. The concatenation below needs 2 +
    // 2 + 1 = 5 as well, so both are refused whole, with one failed check each.
    String_Copy(small, big);
    EXPECT_EQ(CodesOf(small), (Codes{ 7, 7 }));
    String_Concat(small, Make(10, { 8, 9 }));
    EXPECT_EQ(CodesOf(small), (Codes{ 7, 7 }));
    EXPECT_EQ(Take(asserts), 2);

    String_Concat(big, small);
    EXPECT_EQ(CodesOf(big), (Codes{ 1, 2, 3, 4, 7, 7 }));
    // Source and destination are the same string, so the codes being added must not lengthen what
    // is still to be read. The 6 codes become exactly 12.
    String_Concat(big, big);
    EXPECT_EQ(CodesOf(big), (Codes{ 1, 2, 3, 4, 7, 7, 1, 2, 3, 4, 7, 7 }));
    // Three codes and the terminator fill the capacity of 4 exactly, which is accepted.
    String_Copy(small, Make(4, { 5, 6, 7 }));
    EXPECT_EQ(CodesOf(small), (Codes{ 5, 6, 7 }));

    String *clone = String_Clone(big, kHeap);
    // A clone gets its source's length plus one, 12 + 1, and not the source's capacity of 20. It
    // is therefore full, and the append below is refused.
    EXPECT_EQ(clone->capacity, 13);
    EXPECT_EQ(String_Compare(clone, big), 0);
    String_AppendChar(clone, 1);
    EXPECT_EQ(Take(asserts), 1);
    // The result tells only equal from different: 1 comes back both for a larger last code here
    // and for a shorter first string below.
    EXPECT_EQ(String_Compare(Make(20, { 1, 2, 3, 4, 7, 7, 1, 2, 3, 4, 7, 8 }), big), 1);
    EXPECT_EQ(String_Compare(Make(20, { 1, 2, 3 }), Make(20, { 1, 2, 3, 4 })), 1);
}

// Unlike String_Copy, which refuses a text that is too long, this copy keeps the part that fits.
// Six codes into capacity 5 leave four and one failed check, while exactly four leave none.
TEST_F(StringTest, CopyCharsStopsAtCapacityMinusOne)
{
    test::AssertCounter asserts;
    String *s = String_New(5, kHeap);
    Codes long_ = { 1, 2, 3, 4, 5, 6, CHAR_END };
    String_CopyChars(s, long_.data());
    EXPECT_EQ(CodesOf(s), (Codes{ 1, 2, 3, 4 }));
    EXPECT_EQ(Take(asserts), 1);
    Codes exact = { 9, 8, 7, 6, CHAR_END };
    String_CopyChars(s, exact.data());
    EXPECT_EQ(CodesOf(s), (Codes{ 9, 8, 7, 6 }));
    EXPECT_EQ(Take(asserts), 0);
}

TEST_F(StringTest, CopyCharsNEndsAtTheFirstTerminatorOrCutsTheLastCode)
{
    test::AssertCounter asserts;
    String *s = String_New(5, kHeap);
    // There is no terminator among the five codes. A count equal to the capacity is accepted
    // without a failed check, but the last place goes to CHAR_END, so the 5 is lost.
    Codes unterminated = { 1, 2, 3, 4, 5 };
    String_CopyCharsN(s, unterminated.data(), 5);
    EXPECT_EQ(CodesOf(s), (Codes{ 1, 2, 3, 4 }));
    Codes early = { 1, CHAR_END, 3 };
    String_CopyCharsN(s, early.data(), 3);
    EXPECT_EQ(CodesOf(s), (Codes{ 1 }));
    EXPECT_EQ(Take(asserts), 0);
    Codes six = { 1, 2, 3, 4, 5, CHAR_END };
    // A count of 6 is above the capacity of 5, so nothing is copied and the { 1 } from the step
    // before stays.
    String_CopyCharsN(s, six.data(), 6);
    EXPECT_EQ(CodesOf(s), (Codes{ 1 }));
    EXPECT_EQ(Take(asserts), 1);
}

TEST_F(StringTest, LinesAreCountedAndCopiedOneByOne)
{
    // Three newlines make four lines, and the two in a row enclose an empty one.
    String *text = Make(20, { 1, 2, CHAR_NEWLINE, 3, CHAR_NEWLINE, CHAR_NEWLINE, 4 });
    String *line = Make(10, { 9, 9 });
    EXPECT_EQ(String_CountLines(text), 4u);
    // The last two entries lie past the final line, where an empty result is expected rather than
    // old content.
    const Codes expected[] = { { 1, 2 }, { 3 }, {}, { 4 }, {}, {} };
    for (u32 n = 0; n < 6; n++) {
        // The same line string is reused for each n, so a copy has to replace what the one before
        // left, beginning with the 9, 9.
        String_CopyLine(line, text, n);
        EXPECT_EQ(CodesOf(line), expected[n]) << n;
    }
    // The second line has no newline behind it and runs to the end of the string.
    String *two = Make(10, { 5, CHAR_NEWLINE, 6, 7 });
    String_CopyLine(line, two, 1);
    EXPECT_EQ(CodesOf(line), (Codes{ 6, 7 }));
    String_CopyLine(line, two, 5);
    EXPECT_EQ(CodesOf(line), Codes{});
}

TEST_F(StringTest, CopyToCharsNeedsRoomForTheTerminator)
{
    test::AssertCounter asserts;
    String *s = Make(10, { 4, 5, 6 });
    // The filler 0xAAAA makes any stray write visible. A size of 3 would hold the codes but not
    // the terminator, so nothing at all is written; a size of 4 is just enough.
    Codes out(4, 0xAAAA);
    String_CopyToChars(s, out.data(), 3);
    EXPECT_EQ(out, Codes(4, 0xAAAA));
    EXPECT_EQ(Take(asserts), 1);
    String_CopyToChars(s, out.data(), 4);
    EXPECT_EQ(out, (Codes{ 4, 5, 6, CHAR_END }));
}

// Small letters move down by 26, as 330 becomes 304 and 350 becomes 324, while 300 stays. Index 3
// is the terminator's place, and CodesOf would fail if it had been changed.
TEST_F(StringTest, UppercaseTurnsOnlySmallLetters)
{
    String *s = Make(10, { 330, 300, 350 });
    String_UppercaseAt(s, 0);
    String_UppercaseAt(s, 1);
    String_UppercaseAt(s, 2);
    String_UppercaseAt(s, 3);
    EXPECT_EQ(CodesOf(s), (Codes{ 304, 300, 324 }));
}

// One call of String_FormatInt and its result. The digits field is the width of the number without
// its sign, so a negative value can take one code more.
struct FormatCase {
    s32 value;
    u32 digits;
    u32 mode;
    int halfWidth;
    Codes expected;
};

// The sign goes before the padding, so -7 in three places is sign, blank, blank, 7. A value too
// big for its width shows code 226 in the top place: 1234 in three digits would need 12 hundreds
// there, giving 226, 3, 4. Zero still prints one digit when left-aligned. The smallest s32 is in
// the list because its magnitude, 2147483648, does not fit an s32.
TEST_F(StringTest, FormatIntFollowsTheFillModes)
{
    const FormatCase cases[] = {
        { 42, 5, NUMBER_FILL_LEFT_ALIGN, 0, { Full(4), Full(2) } },
        { 42, 5, NUMBER_FILL_SPACES, 0, { kFullSpace, kFullSpace, kFullSpace, Full(4), Full(2) } },
        { 42, 5, NUMBER_FILL_ZEROS, 0, { Full(0), Full(0), Full(0), Full(4), Full(2) } },
        { 42, 5, NUMBER_FILL_SPACES, 1, { kHalfSpace, kHalfSpace, kHalfSpace, Half(4), Half(2) } },
        { -7, 3, NUMBER_FILL_SPACES, 0, { 241, kFullSpace, kFullSpace, Full(7) } },
        { -7, 3, NUMBER_FILL_LEFT_ALIGN, 1, { 446, Half(7) } },
        { 1234, 3, NUMBER_FILL_LEFT_ALIGN, 0, { 226, Full(3), Full(4) } },
        { 0, 3, NUMBER_FILL_LEFT_ALIGN, 0, { Full(0) } },
        { 0, 3, NUMBER_FILL_SPACES, 1, { kHalfSpace, kHalfSpace, Half(0) } },
        { 1005, 4, NUMBER_FILL_LEFT_ALIGN, 0, { Full(1), Full(0), Full(0), Full(5) } },
        { 2147483647, 10, NUMBER_FILL_LEFT_ALIGN, 1, { Half(2), Half(1), Half(4), Half(7), Half(4), Half(8), Half(3), Half(6), Half(4), Half(7) } },
        { -2147483647 - 1, 10, NUMBER_FILL_LEFT_ALIGN, 1, { 446, Half(2), Half(1), Half(4), Half(7), Half(4), Half(8), Half(3), Half(6), Half(4), Half(8) } },
    };
    // Twelve is the longest case exactly: a sign, ten digits and the terminator.
    String *s = String_New(12, kHeap);
    for (const FormatCase &c : cases) {
        String_FormatInt(s, c.value, c.digits, c.mode, c.halfWidth);
        EXPECT_EQ(CodesOf(s), c.expected) << c.value << " " << c.digits << " " << c.mode;
    }
}

// Room is judged by the requested width and not by the value: 5 in four digits needs 4 + 1 places,
// and -5 in three needs 1 + 3 + 1, both over the capacity of 4. Widths of 0, 11 for the 32-bit
// form and 21 for the 64-bit form are refused too, which makes five failed checks with the strings
// unchanged.
TEST_F(StringTest, FormatIntChecksTheRoomAndTheDigitCount)
{
    test::AssertCounter asserts;
    String *s = Make(4, { 9 });
    String_FormatInt(s, 5, 4, NUMBER_FILL_ZEROS, 0);
    String_FormatInt(s, -5, 3, NUMBER_FILL_ZEROS, 0);
    String_FormatInt(s, 5, 0, NUMBER_FILL_ZEROS, 0);
    String *wide = String_New(30, kHeap);
    String_FormatInt(wide, 5, 11, NUMBER_FILL_ZEROS, 0);
    String_FormatInt64(wide, 5, 21, NUMBER_FILL_ZEROS, 0);
    EXPECT_EQ(Take(asserts), 5);
    EXPECT_EQ(CodesOf(s), (Codes{ 9 }));
    EXPECT_EQ(String_GetLength(wide), 0u);
    // Sign, two digits and terminator fill the capacity of 4 exactly.
    String_FormatInt(s, -5, 2, NUMBER_FILL_ZEROS, 0);
    EXPECT_EQ(CodesOf(s), (Codes{ 241, Full(0), Full(5) }));
}

TEST_F(StringTest, FormatInt64TakesTwentyDigits)
{
    String *s = String_New(21, kHeap);
    // The largest u64 has twenty digits and is printed without a sign, so the value is taken as
    // unsigned. With the terminator it fills all 21 places.
    String_FormatInt64(s, 18446744073709551615ull, 20, NUMBER_FILL_LEFT_ALIGN, 1);
    Codes expected;
    for (char c : std::string("18446744073709551615")) {
        expected.push_back(Half(c - '0'));
    }
    EXPECT_EQ(CodesOf(s), expected);
    String_FormatInt64(s, 12, 4, NUMBER_FILL_SPACES, 0);
    EXPECT_EQ(CodesOf(s), (Codes{ kFullSpace, kFullSpace, Full(1), Full(2) }));
    // The tens place would have to hold 12, so it shows 226 and only the 3 remains.
    String_FormatInt64(s, 123, 2, NUMBER_FILL_ZEROS, 0);
    EXPECT_EQ(CodesOf(s), (Codes{ 226, Full(3) }));
}

TEST_F(StringTest, ParseIntReadsBothDigitWidths)
{
    struct ParseCase {
        Codes text;
        u64 value;
        int ok;
    };
    // Both digit widths may be mixed in one number, and an empty text is a valid 0. After a
    // failure the returned value means nothing by itself: a bad code gives 0 when it comes last
    // but 4 when it comes before Full(4), so callers must look at ok. Eighteen digits are the
    // limit; nineteen are refused even where the number would fit a u64.
    const ParseCase cases[] = {
        { { Full(0), Full(4), Full(2) }, 42, 1 },
        { { Half(9), Full(1) }, 91, 1 },
        { {}, 0, 1 },
        { { Full(4), 299 }, 0, 0 },
        { { 299, Full(4) }, 4, 0 },
        { Codes(18, Half(9)), 999999999999999999ull, 1 },
        { Codes(19, Half(1)), 0, 0 },
    };
    for (const ParseCase &c : cases) {
        String *s = Make(25, c.text);
        // Starting from -1 shows that ok is written on success and on failure.
        int ok = -1;
        EXPECT_EQ(String_ParseInt(s, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
        String_Free(s);
    }
}

// Packs 9-bit codes 15 bits to a word, as the packed text is stored.
Codes Pack(const Codes &codes)
{
    // The marker takes a whole word, so a packed string needs one place for it besides its data
    // and terminator.
    Codes words = { CHAR_PACKED_MARKER };
    u32 bits = 0;
    u32 buffer = 0;
    for (u16 code : codes) {
        // Each code goes in above the bits left over, lowest bits first. The codes 1 and 2 give 1
        // + (2 << 9) = 1025 in the first word, and the 3 bits left go into a second word, here 0.
        // At most 14 bits wait before a code is added, so the buffer needs no more than 23.
        buffer |= u32{ code } << bits;
        bits += 9;
        while (bits >= 15) {
            words.push_back(static_cast<u16>(buffer & 0x7FFF));
            buffer >>= 15;
            bits -= 15;
        }
    }
    // The last bits don't fill a word and are stored with zeros above them; without this the end
    // of the final code would be lost.
    if (bits > 0) {
        words.push_back(static_cast<u16>(buffer & 0x7FFF));
    }
    return words;
}

TEST_F(StringTest, PackedTextUnpacksCodeByCode)
{
    Codes codes;
    for (u16 i = 0; i < 23; i++) {
        // The remainder keeps the codes between 0 and 510, so each fits nine bits.
        codes.push_back(static_cast<u16>((i * 97 + 3) % 0x1FF));
    }
    Codes terminated = codes;
    terminated.push_back(PACKED_CHAR_END);
    String *packed = Make(40, Pack(terminated));
    EXPECT_EQ(String_IsPacked(packed), 1);
    // The 5 already present must survive, since unpacking appends.
    String *out = Make(40, { 5 });
    String_ConcatUnpacking(out, packed);
    Codes expected = { 5 };
    expected.insert(expected.end(), codes.begin(), codes.end());
    EXPECT_EQ(CodesOf(out), expected);

    // A text cut before its end code stops at the string's end.
    Codes cut = Pack(codes);
    // The marker and five words remain, which hold 75 bits: eight whole codes of nine bits and 3
    // bits that make no code.
    cut.resize(6);
    String *partial = Make(40, cut);
    String_Clear(out);
    String_ConcatUnpacking(out, partial);
    EXPECT_EQ(CodesOf(out), Codes(codes.begin(), codes.begin() + 8));

    // An end code in first place gives an empty text, whatever is packed behind it.
    String *empty = Make(10, Pack({ PACKED_CHAR_END, 4, 5 }));
    String_Clear(out);
    String_ConcatUnpacking(out, empty);
    EXPECT_EQ(String_GetLength(out), 0u);

    String *plain = Make(10, { 8, 9 });
    EXPECT_EQ(String_IsPacked(plain), 0);
    EXPECT_EQ(String_IsPacked(String_New(3, kHeap)), 0);
    // A source without the marker is added as it is, so callers need not test for packing first.
    String_ConcatUnpacking(out, plain);
    EXPECT_EQ(CodesOf(out), (Codes{ 8, 9 }));
}

// Three codes fit in a capacity of 4. The 4 and the 5 are each refused with a failed check, so
// unpacking goes on to the end code after the first refusal.
TEST_F(StringTest, UnpackingIntoAFullStringDropsTheRest)
{
    test::AssertCounter asserts;
    String *packed = Make(20, Pack({ 1, 2, 3, 4, 5, PACKED_CHAR_END }));
    String *out = String_New(4, kHeap);
    String_ConcatUnpacking(out, packed);
    EXPECT_EQ(CodesOf(out), (Codes{ 1, 2, 3 }));
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(StringTest, AFreedOrForeignStringIsCaughtAndLeftAlone)
{
    test::AssertCounter asserts;
    String *s = Make(10, { 1, 2, 3 });
    String *other = Make(10, { 4 });
    String_Free(s);
    // Freeing marks the string, and the calls below recognise it by that mark.
    EXPECT_EQ(s->magic, STRING_MAGIC_FREED);
    EXPECT_EQ(Take(asserts), 0);

    // Nine calls meet the freed string, as destination, source or only argument, and each adds one
    // failed check. The length stays 3 and other keeps its 4, so none of them wrote anything.
    String_Clear(s);
    String_AppendChar(s, 9);
    String_Copy(s, other);
    String_Copy(other, s);
    String_Concat(other, s);
    EXPECT_EQ(String_GetLength(s), 0u);
    EXPECT_EQ(String_GetChars(s), nullptr);
    EXPECT_EQ(String_Clone(s, kHeap), nullptr);
    String_Free(s);
    EXPECT_EQ(Take(asserts), 9);
    EXPECT_EQ(s->magic, STRING_MAGIC_FREED);
    EXPECT_EQ(s->length, 3);
    EXPECT_EQ(CodesOf(other), (Codes{ 4 }));

    // The buffer is aligned for a String and given a believable capacity, so the wrong magic is
    // the only reason left to refuse it.
    alignas(String) u8 foreign[40] = {};
    auto *fake = reinterpret_cast<String *>(foreign);
    fake->capacity = 10;
    fake->magic = 0x12345678;
    String_AppendChar(fake, 5);
    String_AppendChar(nullptr, 5);
    EXPECT_EQ(fake->length, 0);
    EXPECT_EQ(Take(asserts), 2);
    // Only other is still allocated; the second String_Free released nothing more.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 1u);
}

TEST_F(StringTest, CharArraysCopyCompareAndFill)
{
    Codes src = { 1, 2, 3, CHAR_END };
    Codes dst(6, 0);
    // The returned pointer is at the terminator just written, so a further copy can continue from
    // there.
    EXPECT_EQ(CharArray_Copy(dst.data(), src.data()), dst.data() + 3);
    EXPECT_EQ(dst, (Codes{ 1, 2, 3, CHAR_END, 0, 0 }));
    EXPECT_EQ(CharArray_CopyN(dst.data(), src.data(), 2), dst.data() + 2);
    EXPECT_EQ(CharArray_Length(src.data()), 3u);

    Codes same = { 1, 2, 3, CHAR_END };
    Codes longer = { 1, 2, 3, 4, CHAR_END };
    Codes shortTail = { 1, 2, CHAR_END, 7 };
    EXPECT_EQ(CharArray_Compare(src.data(), same.data()), 0);
    EXPECT_EQ(CharArray_Compare(src.data(), longer.data()), 1);
    EXPECT_EQ(CharArray_CompareN(src.data(), longer.data(), 2), 0);
    // The first three codes match, yet the result is 1, where the codes behind them are CHAR_END
    // and 4. With a count of 2 above, both arrays have a 3 behind the count and the result is 0.
    EXPECT_EQ(CharArray_CompareN(src.data(), longer.data(), 3), 1);
    Codes shortSame = { 1, 2, CHAR_END, 9 };
    // Both arrays end within the count, so the 7 and 9 behind their terminators make no
    // difference.
    EXPECT_EQ(CharArray_CompareN(shortTail.data(), shortSame.data(), 3), 0);

    CharArray_Fill(dst.data(), 7, 3);
    CharArray_FillEnd(dst.data() + 3, 3);
    EXPECT_EQ(dst, (Codes{ 7, 7, 7, CHAR_END, CHAR_END, CHAR_END }));
}

TEST_F(StringTest, CharArrayNumbersAreFullWidth)
{
    Codes out(10, 0);
    // The result points at the terminator. It follows the padded width for blanks and zeros, but
    // only the digits written when left-aligned, which is 3 of 8 below.
    EXPECT_EQ(CharArray_FromNumber(out.data(), 305, NUMBER_FILL_SPACES, 5), out.data() + 5);
    EXPECT_EQ(Codes(out.begin(), out.begin() + 6), (Codes{ kFullSpace, kFullSpace, Full(3), Full(0), Full(5), CHAR_END }));
    EXPECT_EQ(CharArray_FromNumber(out.data(), 305, NUMBER_FILL_LEFT_ALIGN, 8), out.data() + 3);
    EXPECT_EQ(CharArray_FromNumber(out.data(), 7, NUMBER_FILL_ZEROS, 2), out.data() + 2);
    EXPECT_EQ(Codes(out.begin(), out.begin() + 3), (Codes{ Full(0), Full(7), CHAR_END }));
    test::AssertCounter asserts;
    // A width of 9 is refused, while 8 was accepted above. The array is left as an empty text, so
    // the old number can't be shown by mistake.
    EXPECT_EQ(CharArray_FromNumber(out.data(), 7, NUMBER_FILL_ZEROS, 9), out.data());
    EXPECT_EQ(out[0], CHAR_END);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(StringTest, ControlSequencesAreReadAndSkipped)
{
    test::AssertCounter asserts;
    // A sequence is 0xFFFE, a code, an argument count and that many arguments. The first one here
    // takes five words, the second has no arguments and takes three, and the 7 at index 8 is a
    // plain code.
    Codes text = { 0xFFFE, 0x0105, 2, 3, 4, 0xFFFE, 0xFF00, 0, 7 };
    EXPECT_EQ(TextControl_Skip(text.data()), text.data() + 5);
    EXPECT_EQ(TextControl_GetCode(text.data()), 0x0105);
    EXPECT_EQ(TextControl_IsPlaceholder(text.data()), 1);
    EXPECT_EQ(TextControl_IsPlaceholder(text.data() + 5), 0);
    EXPECT_EQ(TextControl_GetArg(text.data(), 1), 4);
    EXPECT_EQ(Take(asserts), 0);
    // Index 2 is past the two arguments and gives 0. Skip and GetCode on the plain 7 are refused
    // as well: Skip returns the pointer unchanged, and GetCode gives 0.
    EXPECT_EQ(TextControl_GetArg(text.data(), 2), 0);
    EXPECT_EQ(TextControl_Skip(text.data() + 8), text.data() + 8);
    EXPECT_EQ(TextControl_GetCode(text.data() + 8), 0);
    EXPECT_EQ(Take(asserts), 3);

    // The high byte decides: 1, 5 and 6 are placeholders here, while 2, 4 and 0xFF are not.
    for (u16 code : { 0x0100, 0x05FF, 0x0601 }) {
        Codes sequence = { 0xFFFE, code, 0 };
        EXPECT_EQ(TextControl_IsPlaceholder(sequence.data()), 1) << code;
    }
    for (u16 code : { 0x0200, 0x0401, 0xFF01 }) {
        Codes sequence = { 0xFFFE, code, 0 };
        EXPECT_EQ(TextControl_IsPlaceholder(sequence.data()), 0) << code;
    }

    const u16 *end = text.data() + text.size();
    EXPECT_EQ(TextControl_GetSpan(text.data(), end), 5u);
    // The span is 0 unless the whole sequence lies before the end. Four words lack the last
    // argument here, and the two words tried further down lack the argument count.
    EXPECT_EQ(TextControl_GetSpan(text.data(), text.data() + 4), 0u);
    EXPECT_EQ(TextControl_GetSpan(text.data() + 5, end), 3u);
    EXPECT_EQ(TextControl_GetSpan(text.data() + 5, text.data() + 7), 0u);
    EXPECT_EQ(TextControl_GetSpan(text.data() + 8, end), 0u);
}

} // namespace
