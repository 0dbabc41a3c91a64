#include "mi/mi_lz77.h"

#include <bit>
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

// The same bytes as CopyExact, moved in wide pieces that may write up to
// OVERSHOOT bytes past the reference; the caller guarantees that room. A
// piece is never wider than the distance, so it reads only bytes already
// written. The first pieces are unconditional: they cover every two-byte
// reference (up to 18 bytes), and only longer ones loop.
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
    // A pattern shorter than 8 bytes is built in a register and stored at
    // steps of a whole number of periods. It is read with two loads no wider
    // than itself, overlapping in the middle: the pattern was usually just
    // stored, and one wide load straddling those stores would stall until
    // they retire.
    static const u8 wholePeriods[8] = {0, 8, 8, 6, 8, 5, 6, 7};
    u64 pattern;
    if (distance == 1) {
        pattern = u64{*from} * 0x0101010101010101ull;
    } else {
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
    }
    u32 step = wholePeriods[distance];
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
        if (FastPathFits(s) && !DecodeFast(s)) {
            return MI_LZ77_ERROR;
        }
        if (s.out < s.outEnd && !DecodeGroupChecked(s)) {
            return MI_LZ77_ERROR;
        }
    }
    return size;
}
