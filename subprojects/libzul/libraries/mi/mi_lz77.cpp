#include "mi/mi_lz77.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The fast path runs groups without bounds checks while the input holds a
// group's longest form (a flag byte, eight four-byte references) plus an
// 8-byte literal over-read, and the output has room for eight 32-byte
// items plus the overshoot of the widest move. The ends of the buffers
// take the checked path.
constexpr u32 FAST_INPUT = 1 + 8 * 4 + 8;
constexpr u32 OVERSHOOT = 32;
constexpr u32 FAST_OUTPUT = 8 * 32 + OVERSHOOT;

struct Reference {
    u32 length;
    u32 distance;
};

u32 ReadLittleEndian32(const u8 *p)
{
    return u32{p[0]} | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24);
}

// Reads one back-reference and advances in; false when the input ends
// inside it (only checked when Checked).
template <bool Checked>
bool ReadReference(const u8 *&in, const u8 *inEnd, bool extended, Reference &ref)
{
    const u8 *p = in;
    size_t available = static_cast<size_t>(inEnd - p);
    if (Checked && available < 2) {
        return false;
    }
    u32 n = p[0] >> 4;
    if (!extended || n >= 2) {
        ref.length = extended ? n + 1 : n + 3;
        ref.distance = (((p[0] & 0x0Fu) << 8) | p[1]) + 1;
        in = p + 2;
    } else if (n == 0) {
        if (Checked && available < 3) {
            return false;
        }
        ref.length = (((p[0] & 0x0Fu) << 4) | (p[1] >> 4)) + 0x11;
        ref.distance = (((p[1] & 0x0Fu) << 8) | p[2]) + 1;
        in = p + 3;
    } else {
        if (Checked && available < 4) {
            return false;
        }
        ref.length = (((p[0] & 0x0Fu) << 12) | (u32{p[1]} << 4) | (p[2] >> 4)) + 0x111;
        ref.distance = (((p[2] & 0x0Fu) << 8) | p[3]) + 1;
        in = p + 4;
    }
    return true;
}

// The byte-by-byte copy the format defines: a reference may overlap the
// bytes it produces.
void CopyExact(u8 *out, u32 length, u32 distance)
{
    const u8 *from = out - distance;
    for (u32 i = 0; i < length; i++) {
        out[i] = from[i];
    }
}

// Distances under 8 repeat their pattern at steps of a whole number of
// periods that fit in 8 bytes.
constexpr u8 WHOLE_PERIODS[8] = {0, 8, 8, 6, 8, 5, 6, 7};

// The first 8 bytes of the output of a reference at a distance under 8,
// from the distance bytes at from. They are read with two loads no wider
// than the pattern, overlapping in the middle: the pattern was usually just
// stored, and one wide load straddling those stores would stall until they
// retire.
u64 LoadPattern(const u8 *from, u32 distance)
{
    if (distance == 1) {
        return u64{*from} * 0x0101010101010101ull;
    }
    u64 pattern;
    if (distance >= 4) {
        u32 head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + distance - 4, 4);
        pattern = head | (u64{tail} << (8 * (distance - 4)));
    } else {
        u16 head, tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + distance - 2, 2);
        pattern = head | (u64{tail} << (8 * (distance - 2)));
    }
    pattern |= pattern << (8 * distance);
    if (distance < 4) {
        pattern |= pattern << (16 * distance);
    }
    return pattern;
}

// The same bytes as CopyExact, moved in wide pieces that may write up to
// OVERSHOOT bytes past the reference; the caller guarantees that room. A
// piece is never wider than the distance, so it reads only bytes already
// written; a pattern under 8 bytes is stored at steps of whole periods.
// The first pieces are unconditional: they cover every two-byte reference
// (up to 18 bytes), and only longer ones loop.
void CopyWide(u8 *out, u32 length, u32 distance)
{
    const u8 *from = out - distance;
    if (distance >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
        std::memcpy(out + 16, from + 16, 8);
        for (u32 i = 24; i < length; i += 8) {
            std::memcpy(out + i, from + i, 8);
        }
        return;
    }
    u64 pattern = LoadPattern(from, distance);
    u32 step = WHOLE_PERIODS[distance];
    std::memcpy(out, &pattern, 8);
    std::memcpy(out + step, &pattern, 8);
    std::memcpy(out + 2 * step, &pattern, 8);
    std::memcpy(out + 3 * step, &pattern, 8);
    for (u32 i = 4 * step; i < length; i += step) {
        std::memcpy(out + i, &pattern, 8);
    }
}

struct Lz77Stream {
    const u8 *in;
    const u8 *inEnd;
    u8 *out;
    u8 *outStart;
    u8 *outEnd;
    bool extended;
};

// Groups while the input and the room allow FAST_INPUT and FAST_OUTPUT.
// Runs of literals move 8 bytes at a time, counted by the flag's leading
// zeros. The room is kept at 32 bytes per item still to come plus the
// overshoot; a long reference that would break that sends its whole group
// back (the positions return to the group's start) to the checked path.
// The positions live in locals: stores through byte pointers may alias
// anything, so positions in the record would be reloaded after every store.
// Returns false on a reference before the start of the output.
bool DecodeFast(Lz77Stream &s)
{
    const u8 *in = s.in;
    u8 *out = s.out;
    const u8 *const inLimit = s.inEnd - FAST_INPUT;
    u8 *const outLimit = s.outEnd - FAST_OUTPUT;
    u8 *const outStart = s.outStart;
    u8 *const outEnd = s.outEnd;
    const bool extended = s.extended;
    while (in <= inLimit && out <= outLimit) {
        const u8 *groupIn = in;
        u8 *groupOut = out;
        u32 flags = u32{*in++} << 24;
        u32 items = 8;
        for (;;) {
            u32 literals = flags == 0 ? items : static_cast<u32>(std::countl_zero(flags));
            if (literals > items) {
                literals = items;
            }
            std::memcpy(out, in, 8);
            out += literals;
            in += literals;
            items -= literals;
            if (items == 0) {
                break;
            }
            flags <<= literals + 1;
            items--;

            Reference ref;
            ReadReference<false>(in, nullptr, extended, ref);
            if (ref.distance > static_cast<u32>(out - outStart)) {
                return false;
            }
            if (ref.length > 32 &&
                ref.length + items * 32 + OVERSHOOT > static_cast<u32>(outEnd - out)) {
                s.in = groupIn;
                s.out = groupOut;
                return true;
            }
            CopyWide(out, ref.length, ref.distance);
            out += ref.length;
            if (items == 0) {
                break;
            }
        }
    }
    s.in = in;
    s.out = out;
    return true;
}

// The standard encoding's groups while the input and the room allow
// STANDARD_FAST_INPUT and STANDARD_FAST_OUTPUT: item i of a group starts at
// most 1 + 2i input bytes and 18i output bytes in, and each item moves 24
// bytes. A literal and a reference at a distance of 8 or more are the same
// three 8-byte moves from different places, so the only branches that
// depend on the data are an all-literal group and a short distance.
// Returns false on a reference before the start of the output.
constexpr u32 STANDARD_FAST_INPUT = 1 + 7 * 2 + 24;
constexpr u32 STANDARD_FAST_OUTPUT = 7 * 18 + 24;

// Lengths 0-18 modulo the pattern steps 5-8, without a division.
constexpr auto REMAINDERS = [] {
    std::array<std::array<u8, 19>, 4> table{};
    for (u32 step = 5; step <= 8; step++) {
        for (u32 length = 0; length <= 18; length++) {
            table[step - 5][length] = static_cast<u8>(length % step);
        }
    }
    return table;
}();

bool DecodeFastStandard(Lz77Stream &s)
{
    const u8 *in = s.in;
    u8 *out = s.out;
    const u8 *const inLimit = s.inEnd - STANDARD_FAST_INPUT;
    u8 *const outLimit = s.outEnd - STANDARD_FAST_OUTPUT;
    u8 *const outStart = s.outStart;
    // The pattern of the last item when it was a reference at a distance
    // under 8, moved on to the phase where that item's output ends.
    u64 carried = 0;
    u32 carriedDistance = 0;
    while (in <= inLimit && out <= outLimit) {
        u32 flags = *in++;
        if (flags == 0) {
            std::memcpy(out, in, 8);
            in += 8;
            out += 8;
            carriedDistance = 0;
            continue;
        }
        for (int item = 0; item < 8; item++, flags <<= 1) {
            // Masks rather than conditions, so that the compiler does not
            // branch on the flag bit: a literal has length 1 and
            // distance 0.
            u32 reference = (flags >> 7) & 1;
            u32 mask = 0u - reference;
            u32 distance = ((((in[0] & 0x0Fu) << 8) | in[1]) + 1) & mask;
            u32 length = 1 + (((in[0] >> 4) + 2) & mask);
            u32 written = static_cast<u32>(out - outStart);
            if (distance > written) {
                return false;
            }
            if (distance - 1 < 7) {
                // Consecutive references at one short distance (runs and
                // short periods) take their pattern from the previous one
                // in a register instead of loading what it just stored.
                u64 pattern = distance == carriedDistance ? carried
                                                          : LoadPattern(out - distance, distance);
                u32 step = WHOLE_PERIODS[distance];
                std::memcpy(out, &pattern, 8);
                std::memcpy(out + step, &pattern, 8);
                std::memcpy(out + 2 * step, &pattern, 8);
                u32 phase = REMAINDERS[step - 5][length];
                carried = (pattern >> (8 * phase)) | (pattern << (8 * ((step - phase) & 7)));
                carriedDistance = distance;
            } else {
                // From the input for a literal; from the output for a
                // reference at a distance of 8 or more, where each 8-byte
                // piece reads only bytes already written.
                uintptr_t fromReference = reinterpret_cast<uintptr_t>(out - distance);
                uintptr_t fromInput = reinterpret_cast<uintptr_t>(in);
                uintptr_t wide = uintptr_t{0} - reference;
                const u8 *from =
                    reinterpret_cast<const u8 *>((fromReference & wide) | (fromInput & ~wide));
                std::memcpy(out, from, 8);
                std::memcpy(out + 8, from + 8, 8);
                std::memcpy(out + 16, from + 16, 8);
                carriedDistance = 0;
            }
            out += length;
            in += 1 + reference;
        }
    }
    s.in = in;
    s.out = out;
    return true;
}

// One group near the end of the input or the output; every byte is checked.
bool DecodeGroupChecked(Lz77Stream &s)
{
    if (s.in >= s.inEnd) {
        return false;
    }
    u32 flags = *s.in++;
    for (int bit = 0; bit < 8 && s.out < s.outEnd; bit++, flags <<= 1) {
        if ((flags & 0x80) == 0) {
            if (s.in >= s.inEnd) {
                return false;
            }
            *s.out++ = *s.in++;
            continue;
        }
        Reference ref;
        if (!ReadReference<true>(s.in, s.inEnd, s.extended, ref)) {
            return false;
        }
        if (ref.distance > static_cast<u32>(s.out - s.outStart)) {
            return false;
        }
        u32 room = static_cast<u32>(s.outEnd - s.out);
        u32 length = ref.length < room ? ref.length : room;
        CopyExact(s.out, length, ref.distance);
        s.out += length;
    }
    return true;
}

bool StandardFastPathFits(const Lz77Stream &s)
{
    return static_cast<size_t>(s.inEnd - s.in) >= STANDARD_FAST_INPUT &&
           static_cast<size_t>(s.outEnd - s.out) >= STANDARD_FAST_OUTPUT;
}

bool FastPathFits(const Lz77Stream &s)
{
    return static_cast<size_t>(s.inEnd - s.in) >= FAST_INPUT &&
           static_cast<size_t>(s.outEnd - s.out) >= FAST_OUTPUT;
}

}

s32 MI_GetLz77DecompressedSize(const void *source, u32 sourceSize)
{
    if (sourceSize < 4) {
        return MI_LZ77_ERROR;
    }
    return static_cast<s32>(ReadLittleEndian32(static_cast<const u8 *>(source)) >> 8);
}

u32 MI_GetLz77DecodableSize(const void *source, u32 sourceSize)
{
    if (sourceSize < 4) {
        return 0;
    }
    // Output bytes per input byte of the widest-gaining reference: 18 from
    // two bytes, or extended 0x10110 from four.
    constexpr u64 STANDARD_GAIN = 9;
    constexpr u64 EXTENDED_GAIN = 0x10110 / 4;
    const bool extended = (static_cast<const u8 *>(source)[0] & 0x0F) != 0;
    const u64 most = u64{sourceSize - 4} * (extended ? EXTENDED_GAIN : STANDARD_GAIN);
    return static_cast<u32>(std::min<u64>(most, 0xFFFFFF));
}

s32 MI_DecompressLz77(const void *source, u32 sourceSize, void *destination, u32 destinationSize)
{
    s32 size = MI_GetLz77DecompressedSize(source, sourceSize);
    if (size == MI_LZ77_ERROR || static_cast<u32>(size) > destinationSize) {
        return MI_LZ77_ERROR;
    }
    const u8 *in = static_cast<const u8 *>(source);
    u8 *out = static_cast<u8 *>(destination);
    Lz77Stream s{in + 4, in + sourceSize, out, out, out + size, (in[0] & 0x0F) != 0};
    // The fast path runs as far as it can; then one checked group either
    // finishes the stream or gets it back into the fast path's bounds.
    while (s.out < s.outEnd) {
        if (!s.extended && StandardFastPathFits(s) && !DecodeFastStandard(s)) {
            return MI_LZ77_ERROR;
        }
        if (s.extended && FastPathFits(s) && !DecodeFast(s)) {
            return MI_LZ77_ERROR;
        }
        if (s.out < s.outEnd && !DecodeGroupChecked(s)) {
            return MI_LZ77_ERROR;
        }
    }
    return size;
}
