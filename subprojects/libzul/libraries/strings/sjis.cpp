/*
 * Converts between the two encodings one character at a time. Convert owns the loop, the limits
 * and the fallback, and is handed DecodeOne or EncodeOne for the single character; a Character
 * with a count of 0 sends it to the fallback. Stopping at a 0 unit, at the end of the source or
 * for lack of room gives SJIS_RESULT_OK, so a caller learns from the two counts how far the
 * conversion came.
 */
#include "strings/sjis.h"

#include "strings/sjis_tables.h"

namespace {

constexpr s32 kNoLimit = 0x7FFFFFFF;

s32 Limit(const s32 *count)
{
    return count == nullptr || *count < 0 ? kNoLimit : *count;
}

// One character's units (or bytes) and how much source it took; count 0
// means no form.
struct Character {
    u16 out[SJIS_FALLBACK_UNITS];
    s32 count;
    s32 consumed;
};

Character DecodeOne(const u8 *src, s32 left)
{
    u8 b = src[0];
    if (b <= 0x7E) {
        return { { b }, 1, 1 };
    }
    if (b >= 0xA1 && b <= 0xDF) {
        return { { static_cast<u16>(b + 0xFEC0) }, 1, 1 };
    }
    if (left >= 2 && Sjis_IsLeadByte(b) && Sjis_IsTrailByte(src[1])) {
        // Closes the gap between the two lead ranges: 0x9F gives row 30 and 0xE0 row 31.
        u32 row = b <= 0x9F ? b - 0x81u : b - 0xC1u;
        u16 unit = SjisDecodeTable[row][src[1] - 0x40];
        if (unit != 0) {
            return { { unit }, 1, 2 };
        }
    }
    return { {}, 0, 0 };
}

Character EncodeOne(u16 unit)
{
    if (unit >= 0xE000 && unit <= 0xE757) {
        u32 n = unit - 0xE000u;
        // Each lead byte covers 188 trail bytes, 0x40 to 0xFC without 0x7F. For 0xE03F, n is 63,
        // which would land on 0x7F, so one is added: 0xF0 0x80.
        u32 second = 0x40 + n % 188 + (n % 188 >= 63 ? 1 : 0);
        return { { static_cast<u16>(0xF0 + n / 188), static_cast<u16>(second) }, 2, 1 };
    }
    u32 base = 0;
    for (const SjisEncodeRange &range : SJIS_ENCODE_RANGES) {
        if (unit < range.first) {
            break;
        }
        if (unit <= range.last) {
            const u8 *entry = SjisEncodeTable[base + (unit - range.first)];
            if (entry[0] == 0) {
                break;
            }
            if (entry[1] == 0) {
                return { { entry[0] }, 1, 1 };
            }
            return { { entry[0], entry[1] }, 2, 1 };
        }
        // The table holds the ranges back to back, so base skips those already passed. The unit
        // 0x3042 finds base 2816 and entry 2882.
        base += range.last - range.first + 1u;
    }
    return { {}, 0, 0 };
}

// The loop both directions share: Unit is the source's element, Out the
// destination's.
template <typename Unit, typename Out, typename ConvertChar>
s32 Convert(Out *dst, s32 *dstCount, const Unit *src, s32 *srcCount, SjisFallback fallback, ConvertChar convertOne)
{
    if (src == nullptr) {
        return SJIS_RESULT_NO_SOURCE;
    }
    s32 capacity = Limit(dstCount);
    s32 length = Limit(srcCount);
    s32 produced = 0;
    s32 consumed = 0;
    s32 result = SJIS_RESULT_OK;
    while (produced < capacity && consumed < length) {
        // The ending 0 is neither copied nor counted, so a caller that wants dst terminated adds
        // it.
        if (src[consumed] == 0) {
            break;
        }
        Character c = convertOne(src + consumed, length - consumed);
        if (c.count == 0) {
            if (fallback == nullptr) {
                result = SJIS_RESULT_NO_FORM;
                break;
            }
            s32 outCount = SJIS_FALLBACK_UNITS;
            s32 left = length - consumed;
            s32 fallbackResult = fallback(c.out, &outCount, src + consumed, &left);
            if (fallbackResult != 0) {
                result = fallbackResult;
                break;
            }
            c.count = outCount < 0 ? 0 : outCount > SJIS_FALLBACK_UNITS ? SJIS_FALLBACK_UNITS : outCount;
            c.consumed = left < 0 ? 0 : left;
            if (c.consumed == 0 && c.count == 0) {
                // A fallback that takes nothing would loop for ever.
                result = SJIS_RESULT_NO_FORM;
                break;
            }
        }
        // A character that does not fit whole ends the loop without an error: with room for 3
        // bytes, the second of two double-byte characters is left unconsumed.
        if (consumed + c.consumed > length || produced + c.count > capacity) {
            break;
        }
        if (dst != nullptr) {
            for (s32 i = 0; i < c.count; i++) {
                dst[produced + i] = static_cast<Out>(c.out[i]);
            }
        }
        produced += c.count;
        consumed += c.consumed;
    }
    if (dstCount != nullptr) {
        *dstCount = produced;
    }
    if (srcCount != nullptr) {
        *srcCount = consumed;
    }
    return result;
}

} // namespace

bool Sjis_IsLeadByte(u8 b)
{
    // 0x3C equals SJIS_DECODE_ROWS, so each accepted byte has a row in the decode table.
    return static_cast<u8>((b ^ 0x20) - 0xA1) < 0x3C;
}

bool Sjis_IsTrailByte(u8 b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

bool Sjis_IsDoubleByteChar(const u8 *p)
{
    // p[1] is read only after a lead byte, so a string's ending NUL is not passed.
    return Sjis_IsLeadByte(p[0]) && Sjis_IsTrailByte(p[1]);
}

s32 Sjis_ToUtf16(u16 *dst, s32 *dstCount, const u8 *src, s32 *srcCount, SjisFallback fallback)
{
    return Convert(dst, dstCount, src, srcCount, fallback, [](const u8 *p, s32 left) { return DecodeOne(p, left); });
}

s32 Sjis_FromUtf16(u8 *dst, s32 *dstCount, const u16 *src, s32 *srcCount, SjisFallback fallback)
{
    return Convert(dst, dstCount, src, srcCount, fallback, [](const u16 *p, s32) { return EncodeOne(*p); });
}

s32 Sjis_Utf16CharToSjis(u8 *out, u16 unit)
{
    // Answered here because Convert would stop at the 0 with nothing written, which the last line
    // turns into -1. For other units out needs room for two bytes.
    if (unit == 0) {
        return 0;
    }
    s32 written = 2;
    s32 one = 1;
    s32 result = Sjis_FromUtf16(out, &written, &unit, &one, nullptr);
    return result == SJIS_RESULT_OK && written > 0 ? written : -1;
}
