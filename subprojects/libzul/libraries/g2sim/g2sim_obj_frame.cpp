// The OBJ images of a whole frame, and the merged OBJ rows of the CPU
// frame's bands. Per line the OBJs are drawn front to back (lowest OAM
// index first; for merged rows, smallest priority first) and only into
// pixels still empty, which gives what the line record gives drawing back
// to front, while texels under an OBJ already drawn are never fetched.
// Paletted OBJs are decoded once per frame into plain index arrays, and
// the columns an affine OBJ reads on each row are stepped from row to row
// in exact integers, once for all OBJs of the same size and parameters.
#include "g2sim/g2sim_obj.h"

#include "g2sim/g2sim_band.h"
#include "g2sim/g2sim_layer_store.h"
#include "g2sim/g2sim_obj_entry.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {

s64 FloorDiv(s64 a, s64 b)
{
    s64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

s64 CeilDiv(s64 a, s64 b)
{
    return -FloorDiv(-a, b);
}

// ceil(n / m) for m > 0 while n changes by a fixed step per row, kept as
// n = q * m - rest with 0 <= rest < m. Texel positions of an OBJ row stay
// below 2^25 in size over its 256 rows, so 32 bits hold every value.
struct CeilStepper {
    s32 q;
    s32 rest;
    s32 m;
    s32 stepQ;
    s32 stepRest;

    void Init(s64 n, s64 step, s64 divisor)
    {
        s64 quotient = CeilDiv(n, divisor);
        s64 stepQuotient = CeilDiv(step, divisor);
        m = static_cast<s32>(divisor);
        q = static_cast<s32>(quotient);
        rest = static_cast<s32>(quotient * divisor - n);
        stepQ = static_cast<s32>(stepQuotient);
        stepRest = static_cast<s32>(stepQuotient * divisor - step);
    }
    void Step()
    {
        // Without a branch: whether the remainder carries is close to random.
        q += stepQ;
        rest += stepRest;
        s32 carry = rest >= m ? 1 : 0;
        q -= carry;
        rest -= m & -carry;
    }
};

// The columns k of a row for which 0 <= value + step * k < limit, where
// value grows by rowStep from row to row.
struct AxisSpan {
    bool fixed; // step 0: all columns or none
    s32 value;
    s32 rowStep;
    s32 limit;
    CeilStepper low;
    CeilStepper high;

    void Init(s32 start, s32 perRow, s32 step, s32 size)
    {
        fixed = step == 0;
        value = start;
        rowStep = perRow;
        limit = size;
        if (step > 0) {
            low.Init(-static_cast<s64>(start), -static_cast<s64>(perRow), step);
            high.Init(static_cast<s64>(size) - start, -static_cast<s64>(perRow), step);
        } else if (step < 0) {
            low.Init(static_cast<s64>(start) - size + 1, perRow, -static_cast<s64>(step));
            high.Init(static_cast<s64>(start) + 1, perRow, -static_cast<s64>(step));
        }
    }
    void Step()
    {
        value += rowStep;
        if (!fixed) {
            low.Step();
            high.Step();
        }
    }
    void Clip(int *begin, int *end) const
    {
        if (fixed) {
            if (value < 0 || value >= limit) {
                *end = *begin;
            }
            return;
        }
        // std::clamp, written so that it compiles without branches.
        *begin = std::min(std::max(low.q, *begin), *end);
        *end = std::min(std::max(high.q, *begin), *end);
    }
    // Clips the spans of rows 0 to rows - 1 in turn. One axis at a time
    // keeps the stepper state in registers.
    void ClipRows(u8 (*spans)[2], u32 rows) const
    {
        AxisSpan span = *this;
        for (u32 r = 0; r < rows; r++) {
            int begin = spans[r][0];
            int end = spans[r][1];
            span.Clip(&begin, &end);
            spans[r][0] = static_cast<u8>(begin);
            spans[r][1] = static_cast<u8>(end);
            span.Step();
        }
    }
};

// Box rows of the largest OBJ, a double-size 64 x 64 one.
constexpr u32 kMaxBoxRows = 128;

// What the line loop reads of an OBJ comes first, to share a cache line.
struct FrameObj {
    const u8 *texels;   // decoded palette indices, width x height; null for bitmaps
    const u32 *palette; // RGBA per index, the window's white for OBJ-window OBJs
    const u32 *colors;  // the texels through the palette, or null when not made
    s32 rowTx;          // affine: texel position at box column first of row 0
    s32 rowTy;
    u32 widthShift;     // log2 of the width
    int layer;          // priority, or 4 for the OBJ window
    int base;           // the layer column of box column first
    int first;          // first box column on screen
    int columns;        // box columns on screen
    u32 tag;            // kept bits of each opaque pixel: the merged images' priority alpha
    int coverage;       // which coverage of the line the OBJ fills
    G2SimObj o;
    G2SimTexelLayout layout;
};

// An OBJ on a line: its box row there and the box columns it reads.
struct LineObj {
    u8 obj;
    u8 row;
    u8 begin;
    u8 end;
    u8 band;   // the line within its band
};

// Lines are drawn a band at a time, OBJ by OBJ, so that the texels an OBJ
// reads on one line are still in cache for the next ones.
constexpr int kBandLines = G2SIM_BAND_LINES;
constexpr int kBands = G2SIM_BAND_COUNT;
static_assert(G2SIM_SCREEN_LINES % kBandLines == 0);

// Decoded OBJ characters of a frame, shared by OBJs with the same layout.
struct TexelCache {
    struct Entry {
        u32 start;
        u32 stride;
        u32 width;
        u32 height;
        bool color256;
        u32 offset;
    };
    Entry entries[OAM_ENTRY_COUNT];
    int count;
    u32 used;
    u8 arena[OAM_ENTRY_COUNT * 64 * 64];

    // The same texels as RGBA through one palette: an affine walk then
    // makes one read per pixel, not two that depend on each other.
    struct ColorEntry {
        const u8 *texels;
        const u32 *palette;
        u32 offset;
    };
    static constexpr u32 kColorTexels = 64 * 64 * 64;
    ColorEntry colorEntries[OAM_ENTRY_COUNT];
    int colorCount;
    u32 colorUsed;
    u32 colorArena[kColorTexels];

    void Clear()
    {
        count = 0;
        used = 0;
        colorCount = 0;
        colorUsed = 0;
    }

    // Null when the arena is full: the OBJ then reads through its palette.
    const u32 *GetColors(const u8 *texels, const u32 *palette, u32 size)
    {
        for (int i = 0; i < colorCount; i++) {
            if (colorEntries[i].texels == texels && colorEntries[i].palette == palette) {
                return colorArena + colorEntries[i].offset;
            }
        }
        if (kColorTexels - colorUsed < size) {
            return nullptr;
        }
        u32 *out = colorArena + colorUsed;
        colorEntries[colorCount++] = { texels, palette, colorUsed };
        colorUsed += size;
        for (u32 i = 0; i < size; i++) {
            out[i] = palette[texels[i]];
        }
        return out;
    }

    const u8 *Get(const G2SimEngine &e, const G2SimObj &o, const G2SimTexelLayout &layout)
    {
        for (int i = 0; i < count; i++) {
            const Entry &entry = entries[i];
            if (entry.start == layout.start && entry.stride == layout.stride && entry.width == o.width
                && entry.height == o.height && entry.color256 == o.color256) {
                return arena + entry.offset;
            }
        }
        u8 *out = arena + used;
        entries[count++] = { layout.start, layout.stride, o.width, o.height, o.color256, used };
        used += o.width * o.height;
        for (u32 ty = 0; ty < o.height; ty++) {
            u8 *row = out + ty * o.width;
            if (o.color256) {
                u32 base = layout.start + (ty / 8) * layout.stride + (ty & 7) * 8;
                for (u32 tile = 0; tile < o.width / 8; tile++) {
                    u64 bits = G2Sim_Read64(e.obj, (base + tile * 64) & e.objMask);
                    std::memcpy(row + tile * 8, &bits, 8);
                }
            } else {
                u32 base = layout.start + (ty / 8) * layout.stride + (ty & 7) * 4;
                for (u32 tile = 0; tile < o.width / 8; tile++) {
                    // Nibble i to byte i, little-endian like the texels.
                    u64 bits = G2Sim_Read32(e.obj, (base + tile * 32) & e.objMask);
                    bits = (bits | bits << 16) & 0x0000FFFF0000FFFFull;
                    bits = (bits | bits << 8) & 0x00FF00FF00FF00FFull;
                    bits = (bits | bits << 4) & 0x0F0F0F0F0F0F0F0Full;
                    std::memcpy(row + tile * 8, &bits, 8);
                }
            }
        }
        return out;
    }
};

// The visible OBJs of a frame and, per line, the ones on it front to
// back: by layer, then from the lowest OAM index up.
struct ObjFrame {
    FrameObj objs[OAM_ENTRY_COUNT];
    // Affine OBJs: the box columns each box row reads, for the whole box.
    // OBJs of the same size and parameters share them.
    u8 spans[OAM_ENTRY_COUNT][kMaxBoxRows][2];
    int spanOf[OAM_ENTRY_COUNT];
    int spanCount;
    u8 bands[kBands][OAM_ENTRY_COUNT]; // the OBJs with rows in each band
    u16 bandCounts[kBands];
    bool layerUsed[5]; // priorities 0-3, then the OBJ window
    u32 windowColors16[256];
    u32 windowColors256[256];
    TexelCache cache;
};

ObjFrame sFrame;

u32 Log2(u32 value)
{
    return static_cast<u32>(__builtin_ctz(value));
}

// The texel position of an affine OBJ at box column first of row 0.
void SetRowStart(FrameObj &f)
{
    const G2SimObj &o = f.o;
    s32 dx = f.first - static_cast<s32>(o.boxWidth / 2);
    s32 dy = -static_cast<s32>(o.boxHeight / 2);
    f.rowTx = o.pa * dx + o.pb * dy + static_cast<s32>(o.width * 128);
    f.rowTy = o.pc * dx + o.pd * dy + static_cast<s32>(o.height * 128);
}

// The columns of the whole box every box row of an affine OBJ reads texels
// for; those on screen are the same cut to the screen's columns.
void ComputeSpans(const G2SimObj &o, u8 (*spans)[2])
{
    s32 dx = -static_cast<s32>(o.boxWidth / 2);
    s32 dy = -static_cast<s32>(o.boxHeight / 2);
    s32 rowTx = o.pa * dx + o.pb * dy + static_cast<s32>(o.width * 128);
    s32 rowTy = o.pc * dx + o.pd * dy + static_cast<s32>(o.height * 128);
    for (u32 r = 0; r < o.boxHeight; r++) {
        spans[r][0] = 0;
        spans[r][1] = static_cast<u8>(o.boxWidth);
    }
    AxisSpan span;
    span.Init(rowTx, o.pb, o.pa, static_cast<s32>(o.width * 256));
    span.ClipRows(spans, o.boxHeight);
    span.Init(rowTy, o.pd, o.pc, static_cast<s32>(o.height * 256));
    span.ClipRows(spans, o.boxHeight);
}

bool SameSpans(const G2SimObj &a, const G2SimObj &b)
{
    return a.width == b.width && a.height == b.height && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight
        && a.pa == b.pa && a.pb == b.pb && a.pc == b.pc && a.pd == b.pd;
}

// Every OBJ that shows, then the band lists layer by layer. With merged
// set the four priorities share one image (and one coverage): an OBJ of a
// smaller priority lies in front whatever its OAM index.
void CollectObjs(const G2SimObjContext &c, ObjFrame *frame, bool merged)
{
    std::memset(frame->bandCounts, 0, sizeof frame->bandCounts);
    std::memset(frame->layerUsed, 0, sizeof frame->layerUsed);
    frame->cache.Clear();
    frame->spanCount = 0;
    int count = 0;
    for (u32 index = 0; index < OAM_ENTRY_COUNT; index++) {
        FrameObj &f = frame->objs[count];
        G2SimObj &o = f.o;
        if (!G2Sim_ReadObj(c, index, &o)) {
            continue;
        }
        bool onScreen = false;
        for (u32 r = 0; r < o.boxHeight && !onScreen; r++) {
            onScreen = ((o.y + r) & 0xFF) < G2SIM_SCREEN_LINES;
        }
        if (!onScreen) {
            continue;
        }
        f.first = std::max(0, -o.x);
        f.columns = std::min(static_cast<int>(o.boxWidth), G2SIM_LAYER_WIDTH - o.x) - f.first;
        f.base = o.x + f.first;
        if (o.affine) {
            SetRowStart(f);
            // Made for the first OBJ of its kind.
            frame->spanOf[count] = -1;
            for (int m = 0; m < count && frame->spanOf[count] < 0; m++) {
                if (frame->objs[m].o.affine && SameSpans(frame->objs[m].o, o)) {
                    frame->spanOf[count] = frame->spanOf[m];
                }
            }
            if (frame->spanOf[count] < 0) {
                frame->spanOf[count] = frame->spanCount;
                ComputeSpans(o, frame->spans[frame->spanCount++]);
            }
        }
        bool window = o.mode == G2SIM_OBJ_MODE_WINDOW;
        f.layout = G2Sim_GetTexelLayout(c, o);
        f.texels = o.mode == G2SIM_OBJ_MODE_BITMAP ? nullptr : frame->cache.Get(c.engine, o, f.layout);
        f.palette = G2Sim_GetObjPalette(c, o);
        if (window) {
            f.palette = o.color256 ? frame->windowColors256 : frame->windowColors16;
        }
        // Merged, most texels lie under OBJs in front and are never read:
        // converting them all would cost more than it saves.
        f.colors = f.texels != nullptr && o.affine && !merged
            ? frame->cache.GetColors(f.texels, f.palette, o.width * o.height)
            : nullptr;
        f.widthShift = Log2(o.width);
        f.layer = window ? 4 : static_cast<int>(o.priority);
        f.tag = merged && !window ? ~(o.priority << 24) : ~0u;
        if (o.mode == G2SIM_OBJ_MODE_SEMI_TRANSPARENT) {
            f.tag &= ~G2SIM_SEMI_TRANSPARENT_BIT;
        }
        f.coverage = merged ? (window ? 1 : 0) : f.layer;
        frame->layerUsed[f.layer] = true;
        count++;
    }
    for (int layer = 0; layer < 5; layer++) {
        if (!frame->layerUsed[layer]) {
            continue;
        }
        for (int n = 0; n < count; n++) {
            const FrameObj &f = frame->objs[n];
            if (f.layer != layer) {
                continue;
            }
            // The box's lines: from y on, and those past 255 wrapped to 0.
            s32 top = static_cast<s32>(f.o.y);
            s32 bottom = top + static_cast<s32>(f.o.boxHeight);
            u32 bandMask = 0;
            for (s32 shift : { 0, 256 }) {
                s32 from = std::max(top - shift, 0);
                s32 to = std::min(bottom - shift, G2SIM_SCREEN_LINES);
                for (s32 band = from / kBandLines; from < to && band <= (to - 1) / kBandLines; band++) {
                    bandMask |= 1u << band;
                }
            }
            for (; bandMask != 0; bandMask &= bandMask - 1) {
                int band = __builtin_ctz(bandMask);
                frame->bands[band][frame->bandCounts[band]++] = static_cast<u8>(n);
            }
        }
    }
}

// Which pixels of a line's layer rows an OBJ in front has already made
// opaque, one bit per column: the OBJs behind read texels only for the rest.
struct LineCoverage {
    u64 words[5][G2SIM_LAYER_WIDTH / 64];
};

// Bits 0 to count - 1, for count from 1 to 64.
u64 LowBits(int count)
{
    return (2ull << (count - 1)) - 1;
}

// texel(k) for the columns x = base + k in [from, to) that are still empty;
// opaque results are written and marked. Each run of empty columns is
// walked straight.
template <typename Texel>
void FillEmpty(u64 *filled, u32 *row, int base, int from, int to, Texel texel)
{
    int low = base + from;
    int high = base + to;
    if (low >= high) {
        return;
    }
    for (int w = low >> 6; w <= (high - 1) >> 6; w++) {
        int lo = std::max(low - w * 64, 0);
        int hi = std::min(high - w * 64, 64);
        u64 empty = ~filled[w] & LowBits(hi) & (~0ull << lo);
        u32 *out = row + w * 64;
        int k = w * 64 - base;
        u64 drawn = 0;
        while (empty != 0) {
            int first = __builtin_ctzll(empty);
            u64 taken = ~empty >> first;
            int end = taken == 0 ? 64 : first + __builtin_ctzll(taken);
            for (int i = first; i < end; i++) {
                u32 rgba = texel(k + i);
                out[i] = rgba;
                drawn |= static_cast<u64>(rgba != 0 ? 1 : 0) << i;
            }
            empty &= ~LowBits(end);
        }
        filled[w] |= drawn;
    }
}

// Lane masks for each pattern of four coverage bits.
struct QuadMasks {
    alignas(16) u32 lanes[16][4];
    constexpr QuadMasks() : lanes()
    {
        for (int bits = 0; bits < 16; bits++) {
            for (int lane = 0; lane < 4; lane++) {
                lanes[bits][lane] = ((bits >> lane) & 1) != 0 ? ~0u : 0u;
            }
        }
    }
};
constexpr QuadMasks kQuadMasks;

// FillEmpty for an affine walk over RGBA texels, a word of coverage at a
// time in three passes with no branch per pixel: the texel indices (four
// at a time, stepped by addition), the reads, then four pixels at a time
// kept where empty and opaque. Columns between the empty ones are read
// too: indices are masked to the texel array, results there are dropped.
template <typename Texel>
void FillEmptyAffine(u64 *filled, u32 *row, int base, int from, int to, u32 x0, u32 y0, u32 pa, u32 pc, u32 shift,
    Texel texelAt, u32 sizeMask, u32 tag)
{
    int low = base + from;
    int high = base + to;
    if (low >= high) {
        return;
    }
    alignas(16) u32 index[64];
    alignas(16) u32 texel[64];
    __m128i tags = _mm_set1_epi32(static_cast<int>(tag));
    __m128i shiftCount = _mm_cvtsi32_si128(static_cast<int>(shift));
    __m128i sizeMasks = _mm_set1_epi32(static_cast<int>(sizeMask));
    __m128i xSteps = _mm_set1_epi32(static_cast<int>(pa * 4));
    __m128i ySteps = _mm_set1_epi32(static_cast<int>(pc * 4));
    __m128i xLanes = _mm_setr_epi32(0, static_cast<int>(pa), static_cast<int>(pa * 2), static_cast<int>(pa * 3));
    __m128i yLanes = _mm_setr_epi32(0, static_cast<int>(pc), static_cast<int>(pc * 2), static_cast<int>(pc * 3));
    for (int w = low >> 6; w <= (high - 1) >> 6; w++) {
        int lo = std::max(low - w * 64, 0);
        int hi = std::min(high - w * 64, 64);
        u64 empty = ~filled[w] & LowBits(hi) & (~0ull << lo);
        if (empty == 0) {
            continue;
        }
        int qlo = __builtin_ctzll(empty) & ~3;
        int qhi = (64 - __builtin_clzll(empty) + 3) & ~3;
        u32 k = static_cast<u32>(w * 64 - base + qlo);
        u32 x = x0 + pa * k;
        u32 y = y0 + pc * k;
        int n = qhi - qlo;
        // Four positions at a time, stepped by addition.
        __m128i xs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(x)), xLanes);
        __m128i ys = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(y)), yLanes);
        for (int q = 0; q < n; q += 4) {
            __m128i rowStart = _mm_sll_epi32(_mm_srli_epi32(ys, 8), shiftCount);
            __m128i at = _mm_and_si128(_mm_add_epi32(rowStart, _mm_srli_epi32(xs, 8)), sizeMasks);
            _mm_store_si128(reinterpret_cast<__m128i *>(index + q), at);
            xs = _mm_add_epi32(xs, xSteps);
            ys = _mm_add_epi32(ys, ySteps);
        }
        for (int q = 0; q < n; q += 4) {
            texel[q] = texelAt(index[q]);
            texel[q + 1] = texelAt(index[q + 1]);
            texel[q + 2] = texelAt(index[q + 2]);
            texel[q + 3] = texelAt(index[q + 3]);
        }
        u32 *out = row + w * 64 + qlo;
        u64 drawn = 0;
        for (int q = 0; q < n; q += 4) {
            __m128i value = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i *>(texel + q)), tags);
            __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + q));
            __m128i open = _mm_load_si128(reinterpret_cast<const __m128i *>(kQuadMasks.lanes[(empty >> (qlo + q)) & 15]));
            __m128i take = _mm_andnot_si128(_mm_cmpeq_epi32(value, _mm_setzero_si128()), open);
            __m128i kept = _mm_or_si128(_mm_and_si128(take, value), _mm_andnot_si128(take, old));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + q), kept);
            drawn |= static_cast<u64>(_mm_movemask_ps(_mm_castsi128_ps(take))) << (qlo + q);
        }
        filled[w] |= drawn;
    }
}

// FillEmpty for a row read straight, texel(x) the pixel of layer column x
// for x in [low, high): four columns at a time, kept where empty and
// opaque, with no branch per pixel. Columns of a four outside the range
// read the nearest inside one and are dropped.
template <typename Texel>
void FillEmptyRun(u64 *filled, u32 *row, int low, int high, Texel texel, u32 tag)
{
    if (low >= high) {
        return;
    }
    __m128i tags = _mm_set1_epi32(static_cast<int>(tag));
    for (int w = low >> 6; w <= (high - 1) >> 6; w++) {
        u64 word = filled[w];
        int from = std::max(low, w * 64) & ~3;
        int to = std::min(high, w * 64 + 64);
        for (int x = from; x < to; x += 4) {
            int inLow = std::clamp(low - x, 0, 4);
            int inHigh = std::clamp(high - x, 0, 4);
            u32 open = static_cast<u32>(~word >> (x & 63)) & ((1u << inHigh) - 1) & ~((1u << inLow) - 1);
            __m128i value = _mm_setr_epi32(static_cast<int>(texel(std::clamp(x, low, high - 1))),
                static_cast<int>(texel(std::clamp(x + 1, low, high - 1))),
                static_cast<int>(texel(std::clamp(x + 2, low, high - 1))),
                static_cast<int>(texel(std::clamp(x + 3, low, high - 1))));
            value = _mm_and_si128(value, tags);
            __m128i *out = reinterpret_cast<__m128i *>(row + x);
            __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i *>(kQuadMasks.lanes[open]));
            __m128i take = _mm_andnot_si128(_mm_cmpeq_epi32(value, _mm_setzero_si128()), mask);
            __m128i kept = _mm_or_si128(_mm_and_si128(take, value), _mm_andnot_si128(take, _mm_loadu_si128(out)));
            _mm_storeu_si128(out, kept);
            word |= static_cast<u64>(_mm_movemask_ps(_mm_castsi128_ps(take))) << (x & 63);
        }
        filled[w] = word;
    }
}

// Clears the pixels of a layer row no OBJ made opaque: empty rows are not
// cleared ahead, so transparent texels and old frames leave values there.
void ClearUncovered(u32 *row, const u64 *filled)
{
    for (int w = 0; w < G2SIM_LAYER_WIDTH / 64; w++) {
        u64 holes = ~filled[w];
        if (holes == ~0ull) {
            std::memset(row + w * 64, 0, 64 * sizeof(u32));
            continue;
        }
        while (holes != 0) {
            row[w * 64 + __builtin_ctzll(holes)] = 0;
            holes &= holes - 1;
        }
    }
}

void DrawBitmapRow(const G2SimObjContext &c, const FrameObj &f, LineObj item, u32 *row, u64 *filled)
{
    const G2SimObj &o = f.o;
    u32 r = item.row;
    if (!o.affine) {
        u32 ty = o.vflip ? o.height - 1 - r : r;
        FillEmpty(filled, row, f.base, 0, f.columns, [&](int k) {
            u32 column = static_cast<u32>(f.first + k);
            return G2Sim_FetchTexel<G2SIM_TEXEL_BITMAP>(c.engine, f.layout, nullptr,
                       o.hflip ? o.width - 1 - column : column, ty)
                & f.tag;
        });
        return;
    }
    s32 tx = f.rowTx + o.pb * static_cast<s32>(r);
    s32 ty = f.rowTy + o.pd * static_cast<s32>(r);
    FillEmpty(filled, row, f.base, item.begin, item.end, [&](int k) {
        return G2Sim_FetchTexel<G2SIM_TEXEL_BITMAP>(c.engine, f.layout, nullptr,
                   static_cast<u32>(tx + o.pa * k) >> 8, static_cast<u32>(ty + o.pc * k) >> 8)
            & f.tag;
    });
}

// Row r of a paletted OBJ into the pixels of the layer row still empty.
void DrawPalettedRow(const FrameObj &f, LineObj item, u32 *row, u64 *filled)
{
    const G2SimObj &o = f.o;
    u32 r = item.row;
    const u8 *texels = f.texels;
    const u32 *palette = f.palette;
    u32 tag = f.tag;
    auto paletted = [=](u32 at) { return palette[texels[at]]; };
    u32 sizeMask = o.width * o.height - 1;
    if (!o.affine) {
        // One texel per column, backwards when flipped: the texel of layer
        // column x lies at start + step * x in the row.
        u32 ty = o.vflip ? o.height - 1 - r : r;
        const u8 *line = texels + ty * o.width;
        int step = o.hflip ? -1 : 1;
        int start = o.hflip ? static_cast<int>(o.width) - 1 - f.first + f.base : f.first - f.base;
        FillEmptyRun(filled, row, f.base, f.base + f.columns, [=](int x) { return palette[line[start + step * x]]; },
            tag);
        return;
    }
    // Inside the span every position lies in the OBJ, so the sums taken
    // modulo 2^32 are the small positions themselves.
    u32 x0 = static_cast<u32>(f.rowTx + o.pb * static_cast<s32>(r));
    u32 y0 = static_cast<u32>(f.rowTy + o.pd * static_cast<s32>(r));
    u32 pa = static_cast<u32>(o.pa);
    u32 pc = static_cast<u32>(o.pc);
    if (f.colors != nullptr) {
        const u32 *colors = f.colors;
        FillEmptyAffine(filled, row, f.base, item.begin, item.end, x0, y0, pa, pc, f.widthShift,
            [=](u32 at) { return colors[at]; }, sizeMask, tag);
        return;
    }
    FillEmptyAffine(filled, row, f.base, item.begin, item.end, x0, y0, pa, pc, f.widthShift, paletted, sizeMask, tag);
}

// Whether any column in [low, high) is still empty, for a range of at
// most 128 columns (three words).
bool AnyEmpty(const u64 *filled, int low, int high)
{
    int first = low >> 6;
    int last = (high - 1) >> 6;
    u64 head = ~0ull << (low & 63);
    u64 tail = ~0ull >> (63 - ((high - 1) & 63));
    if (first == last) {
        return (~filled[first] & head & tail) != 0;
    }
    u64 middle = last - first == 2 ? ~filled[first + 1] : 0;
    return ((~filled[first] & head) | (~filled[last] & tail) | middle) != 0;
}

// One band's OBJ rows: rows[line][layer] is the row an OBJ of the layer
// draws into on that line of the band (several may share one).
// With hidden (merged rows only), hidden[p] marks per line the pixels that
// BGs in front of priority p make opaque, or is null. The merged rows are
// drawn a priority at a time from 0, so those pixels are marked filled from
// priority p on (OBJs there never show) and unmarked at the end.
// With priorityChunks, the chunks each colour OBJ row drew into are marked
// per line and priority.
void DrawBand(const G2SimObjContext &c, const ObjFrame &frame, int band, u32 *const (*rows)[5],
    LineCoverage *coverage, const G2SimBandCover *const *hidden = nullptr, u16 (*priorityChunks)[4] = nullptr)
{
    u64 phantom[kBandLines][G2SIM_LAYER_WIDTH / 64] = {};
    bool anyPhantom = false;
    int hiddenLayer = 0; // the priorities below it are marked
    for (int i = 0; i < frame.bandCounts[band]; i++) {
        int n = frame.bands[band][i];
        const FrameObj &f = frame.objs[n];
        for (; hidden != nullptr && hiddenLayer <= f.layer && hiddenLayer < 4; hiddenLayer++) {
            const G2SimBandCover *cover = hidden[hiddenLayer];
            if (cover == nullptr) {
                continue;
            }
            anyPhantom = true;
            for (int line = 0; line < kBandLines; line++) {
                u64 *filled = coverage[line].words[0];
                for (int w = 0; w < G2SIM_LAYER_WIDTH / 64; w++) {
                    u64 add = cover->words[line][w] & ~filled[w];
                    filled[w] |= add;
                    phantom[line][w] |= add;
                }
            }
        }
        const u8 (*spans)[2] = f.o.affine ? frame.spans[frame.spanOf[n]] : nullptr;
        u32 firstRow = static_cast<u32>(band * kBandLines - static_cast<s32>(f.o.y));
        for (int lineInBand = 0; lineInBand < kBandLines; lineInBand++) {
            u32 r = (firstRow + static_cast<u32>(lineInBand)) & 0xFF;
            if (r >= f.o.boxHeight) {
                continue;
            }
            int begin = 0;
            int end = f.columns;
            if (spans != nullptr) {
                begin = std::max(spans[r][0] - f.first, 0);
                end = std::min(spans[r][1] - f.first, f.columns);
            }
            u64 *filled = coverage[lineInBand].words[f.coverage];
            if (begin >= end || !AnyEmpty(filled, f.base + begin, f.base + end)) {
                continue;
            }
            LineObj item { static_cast<u8>(n), static_cast<u8>(r), static_cast<u8>(begin), static_cast<u8>(end),
                static_cast<u8>(lineInBand) };
            u32 *row = rows[lineInBand][f.layer];
            if (priorityChunks != nullptr && f.layer < 4) {
                int low = (f.base + begin) / G2SIM_BAND_CHUNK;
                int high = (f.base + end - 1) / G2SIM_BAND_CHUNK;
                priorityChunks[lineInBand][f.layer] |= static_cast<u16>((2u << high) - (1u << low));
            }
            if (f.texels == nullptr) {
                DrawBitmapRow(c, f, item, row, filled);
            } else {
                DrawPalettedRow(f, item, row, filled);
            }
        }
    }
    for (int line = 0; line < kBandLines && anyPhantom; line++) {
        for (int w = 0; w < G2SIM_LAYER_WIDTH / 64; w++) {
            coverage[line].words[0][w] &= ~phantom[line][w];
        }
    }
}

void FillWindowColors(ObjFrame &frame)
{
    for (u32 i = 0; i < 256; i++) {
        frame.windowColors16[i] = (i & 15) != 0 ? G2SIM_WHITE : 0;
        frame.windowColors256[i] = i != 0 ? G2SIM_WHITE : 0;
    }
}

// The chunks of a row with pixels; the other pixels of those chunks, which
// hold what earlier bands or transparent texels left, become 0.
u16 SettleChunks(u32 *row, const u64 *filled)
{
    u16 chunks = 0;
    for (int c = 0; c < G2SIM_LAYER_WIDTH / G2SIM_BAND_CHUNK; c++) {
        if (c % 4 == 0 && filled[c / 4] == 0) {
            c += 3;
            continue;
        }
        u32 bits = static_cast<u32>(filled[c / 4] >> ((c % 4) * 16)) & 0xFFFF;
        if (bits == 0) {
            continue;
        }
        chunks |= static_cast<u16>(1u << c);
        if (bits == 0xFFFF) {
            continue;
        }
        u32 *out = row + c * G2SIM_BAND_CHUNK;
        for (int q = 0; q < 4; q++) {
            __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i *>(kQuadMasks.lanes[(bits >> (q * 4)) & 15]));
            __m128i *at = reinterpret_cast<__m128i *>(out + q * 4);
            _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), mask));
        }
    }
    return chunks;
}

// The context of the frame whose bands are being drawn: the OBJs point
// into its palettes.
G2SimObjContext sBandContext;

} // namespace

bool G2Sim_BeginObjBands(int engine, bool layerUsed[5])
{
    G2SimObjContext &c = sBandContext;
    G2Sim_MakeObjContext(engine, &c);
    std::fill(layerUsed, layerUsed + 5, false);
    ObjFrame &frame = sFrame;
    std::memset(frame.bandCounts, 0, sizeof frame.bandCounts);
    if ((c.dispcnt & DISPCNT_OBJ_ON) == 0) {
        return false;
    }
    FillWindowColors(frame);
    CollectObjs(c, &frame, true);
    std::copy(frame.layerUsed, frame.layerUsed + 5, layerUsed);
    return std::find(layerUsed, layerUsed + 5, true) != layerUsed + 5;
}

void G2Sim_DrawObjBand(int band, u32 *colorRows, u32 *windowRows, const G2SimBandCover *const hidden[4],
    G2SimObjBand *out)
{
    const ObjFrame &frame = sFrame;
    band = std::clamp(band, 0, kBands - 1);
    u32 *rows[kBandLines][5];
    for (int i = 0; i < kBandLines; i++) {
        for (int layer = 0; layer < 4; layer++) {
            rows[i][layer] = colorRows + i * G2SIM_LAYER_WIDTH;
        }
        rows[i][4] = windowRows + i * G2SIM_LAYER_WIDTH;
    }
    LineCoverage coverage[kBandLines] {};
    std::memset(out->priorityChunks, 0, sizeof out->priorityChunks);
    DrawBand(sBandContext, frame, band, rows, coverage, hidden, out->priorityChunks);
    for (int i = 0; i < kBandLines; i++) {
        out->colorChunks[i] = SettleChunks(rows[i][0], coverage[i].words[0]);
        out->windowChunks[i] = SettleChunks(rows[i][4], coverage[i].words[1]);
    }
}

void G2SIM_RasterizeObjs(int engine)
{
    G2SIM_ClearObjLayers(engine);
    G2SimObjContext c;
    G2Sim_MakeObjContext(engine, &c);
    if ((c.dispcnt & DISPCNT_OBJ_ON) == 0) {
        return;
    }
    ObjFrame &frame = sFrame;
    FillWindowColors(frame);
    CollectObjs(c, &frame, false);

    u32 *images[5] = {};
    for (int layer = 0; layer < 5; layer++) {
        if (frame.layerUsed[layer]) {
            images[layer] = G2Sim_BeginLayerOverwrite(engine, G2SIM_LAYER_OBJ0 + layer);
        }
    }
    for (int band = 0; band < kBands; band++) {
        u32 *rows[kBandLines][5] = {};
        for (int i = 0; i < kBandLines; i++) {
            int rowOffset = G2SIM_GetLayerRow(engine, band * kBandLines + i) * G2SIM_LAYER_WIDTH;
            for (int layer = 0; layer < 5; layer++) {
                if (images[layer] != nullptr) {
                    rows[i][layer] = images[layer] + rowOffset;
                }
            }
        }
        LineCoverage coverage[kBandLines] {};
        DrawBand(c, frame, band, rows, coverage);
        for (int i = 0; i < kBandLines; i++) {
            for (int layer = 0; layer < 5; layer++) {
                if (rows[i][layer] != nullptr) {
                    ClearUncovered(rows[i][layer], coverage[i].words[layer]);
                }
            }
        }
    }
}
