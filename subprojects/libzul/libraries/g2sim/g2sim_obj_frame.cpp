// The OBJ images of a whole frame. Per line the OBJs are drawn front to
// back (lowest OAM index first) and only into pixels still empty, which
// gives what the line record gives drawing back to front, while texels
// under an OBJ already drawn are never fetched. Paletted OBJs are decoded
// once per frame into plain index arrays, and the columns an affine OBJ
// reads on each row are stepped from row to row in exact integers.
#include "g2sim/g2sim_obj.h"

#include "g2sim/g2sim_layer_store.h"
#include "g2sim/g2sim_obj_entry.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>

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
// below 2^25 in size over its 256 rows, so 32 bits hold every value and
// keep the per-OBJ state small enough to stay in cache.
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
        *begin = std::clamp(low.q, *begin, *end);
        *end = std::clamp(high.q, *begin, *end);
    }
};

struct FrameObj {
    G2SimObj o;
    G2SimTexelLayout layout;
    const u8 *texels;   // decoded palette indices, width x height; null for bitmaps
    u32 widthShift;     // log2 of the width
    int first;          // first box column on screen
    int columns;        // box columns on screen
    int nextRow;        // the row the spans describe; -1 before the first
    AxisSpan spanX;
    AxisSpan spanY;
};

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

    void Clear()
    {
        count = 0;
        used = 0;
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
                    u32 bits = G2Sim_Read32(e.obj, (base + tile * 32) & e.objMask);
                    for (u32 i = 0; i < 8; i++) {
                        row[tile * 8 + i] = static_cast<u8>((bits >> (i * 4)) & 0xF);
                    }
                }
            }
        }
        return out;
    }
};

// The visible OBJs of a frame and, per line, the ones on it from the
// lowest OAM index up.
struct ObjFrame {
    FrameObj objs[OAM_ENTRY_COUNT];
    u8 lines[G2SIM_SCREEN_LINES][OAM_ENTRY_COUNT];
    u8 lineCounts[G2SIM_SCREEN_LINES];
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

void CollectObjs(const G2SimObjContext &c, ObjFrame *frame)
{
    std::memset(frame->lineCounts, 0, sizeof frame->lineCounts);
    std::memset(frame->layerUsed, 0, sizeof frame->layerUsed);
    frame->cache.Clear();
    u8 count = 0;
    for (u32 index = 0; index < OAM_ENTRY_COUNT; index++) {
        FrameObj &f = frame->objs[count];
        G2SimObj &o = f.o;
        if (!G2Sim_ReadObj(c, index, &o)) {
            continue;
        }
        bool onScreen = false;
        for (u32 r = 0; r < o.boxHeight; r++) {
            u32 line = (o.y + r) & 0xFF;
            if (line < G2SIM_SCREEN_LINES) {
                frame->lines[line][frame->lineCounts[line]++] = count;
                onScreen = true;
            }
        }
        if (!onScreen) {
            continue;
        }
        f.layout = G2Sim_GetTexelLayout(c, o);
        f.texels = o.mode == G2SIM_OBJ_MODE_BITMAP ? nullptr : frame->cache.Get(c.engine, o, f.layout);
        f.widthShift = Log2(o.width);
        f.first = std::max(0, -o.x);
        f.columns = std::min(static_cast<int>(o.boxWidth), G2SIM_LAYER_WIDTH - o.x) - f.first;
        f.nextRow = -1;
        frame->layerUsed[o.mode == G2SIM_OBJ_MODE_WINDOW ? 4 : o.priority] = true;
        count++;
    }
}

// The texel position at box column first of row r, relative to the box centre.
void TexelAtRowStart(const FrameObj &f, u32 r, s32 *tx, s32 *ty)
{
    const G2SimObj &o = f.o;
    s32 dx = f.first - static_cast<s32>(o.boxWidth / 2);
    s32 dy = static_cast<s32>(r) - static_cast<s32>(o.boxHeight / 2);
    *tx = o.pa * dx + o.pb * dy + static_cast<s32>(o.width * 128);
    *ty = o.pc * dx + o.pd * dy + static_cast<s32>(o.height * 128);
}

// The columns of row r an affine OBJ reads texels for.
void AffineColumns(FrameObj &f, u32 r, int *begin, int *end)
{
    const G2SimObj &o = f.o;
    if (f.nextRow < 0 || static_cast<u32>(f.nextRow) > r) {
        s32 tx = 0;
        s32 ty = 0;
        TexelAtRowStart(f, r, &tx, &ty);
        f.spanX.Init(tx, o.pb, o.pa, static_cast<s32>(o.width * 256));
        f.spanY.Init(ty, o.pd, o.pc, static_cast<s32>(o.height * 256));
        f.nextRow = static_cast<int>(r);
    }
    for (; static_cast<u32>(f.nextRow) < r; f.nextRow++) {
        f.spanX.Step();
        f.spanY.Step();
    }
    *begin = 0;
    *end = f.columns;
    f.spanX.Clip(begin, end);
    f.spanY.Clip(begin, end);
}

// Which pixels of a line's layer rows an OBJ in front has already made
// opaque, one bit per column: the OBJs behind read texels only for the rest.
struct LineCoverage {
    u64 words[5][G2SIM_LAYER_WIDTH / 64];
};

// texel(k) for the columns x = base + k in [from, to) that are still empty;
// opaque results are written and marked. A word with every column empty is
// walked straight, a partly covered one bit by bit.
template <typename Texel>
void FillEmpty(u64 *filled, u32 *row, int base, int from, int to, Texel texel)
{
    int low = base + from;
    int high = base + to;
    if (low >= high) {
        return;
    }
    for (int w = low >> 6; w <= (high - 1) >> 6; w++) {
        int lo = std::max(low, w * 64);
        int hi = std::min(high, w * 64 + 64);
        u64 range = (hi - lo == 64 ? ~0ull : (1ull << (hi - lo)) - 1) << (lo & 63);
        u64 empty = ~filled[w] & range;
        if (empty == 0) {
            continue;
        }
        u64 drawn = 0;
        if (empty == range) {
            for (int x = lo; x < hi; x++) {
                u32 rgba = texel(x - base);
                row[x] = rgba;
                drawn |= static_cast<u64>(rgba != 0) << (x & 63);
            }
        } else {
            while (empty != 0) {
                int bit = __builtin_ctzll(empty);
                empty &= empty - 1;
                int x = w * 64 + bit;
                u32 rgba = texel(x - base);
                row[x] = rgba;
                drawn |= static_cast<u64>(rgba != 0) << bit;
            }
        }
        filled[w] |= drawn;
    }
}

void DrawBitmapRow(const G2SimObjContext &c, FrameObj &f, u32 r, u32 *row, u64 *filled)
{
    const G2SimObj &o = f.o;
    int base = o.x + f.first;
    if (!o.affine) {
        u32 ty = o.vflip ? o.height - 1 - r : r;
        FillEmpty(filled, row, base, 0, f.columns, [&](int k) {
            u32 column = static_cast<u32>(f.first + k);
            return G2Sim_FetchTexel<G2SIM_TEXEL_BITMAP>(c.engine, f.layout, nullptr,
                o.hflip ? o.width - 1 - column : column, ty);
        });
        return;
    }
    int begin = 0;
    int end = 0;
    AffineColumns(f, r, &begin, &end);
    s32 tx = 0;
    s32 ty = 0;
    TexelAtRowStart(f, r, &tx, &ty);
    FillEmpty(filled, row, base, begin, end, [&](int k) {
        return G2Sim_FetchTexel<G2SIM_TEXEL_BITMAP>(c.engine, f.layout, nullptr,
            static_cast<u32>(tx + o.pa * k) >> 8, static_cast<u32>(ty + o.pc * k) >> 8);
    });
}

// Row r of a paletted OBJ into the pixels of the layer row still empty.
void DrawPalettedRow(FrameObj &f, u32 r, const u32 *palette, u32 *row, u64 *filled)
{
    const G2SimObj &o = f.o;
    const u8 *texels = f.texels;
    int base = o.x + f.first;
    if (!o.affine) {
        const u8 *line = texels + (o.vflip ? o.height - 1 - r : r) * o.width;
        if (o.hflip) {
            const u8 *last = line + o.width - 1 - f.first;
            FillEmpty(filled, row, base, 0, f.columns, [=](int k) { return palette[last[-k]]; });
        } else {
            const u8 *first = line + f.first;
            FillEmpty(filled, row, base, 0, f.columns, [=](int k) { return palette[first[k]]; });
        }
        return;
    }
    int begin = 0;
    int end = 0;
    AffineColumns(f, r, &begin, &end);
    s32 tx = 0;
    s32 ty = 0;
    TexelAtRowStart(f, r, &tx, &ty);
    // Inside the span every position lies in the OBJ, so the sums stay small.
    u32 x0 = static_cast<u32>(tx);
    u32 y0 = static_cast<u32>(ty);
    u32 pa = static_cast<u32>(o.pa);
    u32 pc = static_cast<u32>(o.pc);
    u32 shift = f.widthShift;
    FillEmpty(filled, row, base, begin, end, [=](int k) {
        u32 step = static_cast<u32>(k);
        return palette[texels[((y0 + pc * step) >> 8 << shift) + ((x0 + pa * step) >> 8)]];
    });
}

} // namespace

void G2SIM_RasterizeObjs(int engine)
{
    G2SIM_ClearObjLayers(engine);
    G2SimObjContext c;
    G2Sim_MakeObjContext(engine, &c);
    if ((c.dispcnt & DISPCNT_OBJ_ON) == 0) {
        return;
    }
    ObjFrame &frame = sFrame;
    for (u32 i = 0; i < 256; i++) {
        frame.windowColors16[i] = (i & 15) != 0 ? G2SIM_WHITE : 0;
        frame.windowColors256[i] = i != 0 ? G2SIM_WHITE : 0;
    }
    CollectObjs(c, &frame);

    u32 *images[5] = {};
    for (int layer = 0; layer < 5; layer++) {
        if (frame.layerUsed[layer]) {
            images[layer] = G2Sim_BeginLayerOverwrite(engine, G2SIM_LAYER_OBJ0 + layer);
        }
    }
    for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
        int rowOffset = G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH;
        u32 *rows[5] = {};
        for (int layer = 0; layer < 5; layer++) {
            if (images[layer] != nullptr) {
                rows[layer] = images[layer] + rowOffset;
                std::memset(rows[layer], 0, G2SIM_LAYER_WIDTH * sizeof(u32));
            }
        }
        LineCoverage coverage {};
        for (int i = 0; i < frame.lineCounts[line]; i++) {
            FrameObj &f = frame.objs[frame.lines[line][i]];
            const G2SimObj &o = f.o;
            u32 r = static_cast<u32>(line - static_cast<s32>(o.y)) & 0xFF;
            bool window = o.mode == G2SIM_OBJ_MODE_WINDOW;
            int layer = window ? 4 : static_cast<int>(o.priority);
            if (o.mode == G2SIM_OBJ_MODE_BITMAP) {
                DrawBitmapRow(c, f, r, rows[layer], coverage.words[layer]);
                continue;
            }
            const u32 *palette = G2Sim_GetObjPalette(c, o);
            if (window) {
                palette = o.color256 ? frame.windowColors256 : frame.windowColors16;
            }
            DrawPalettedRow(f, r, palette, rows[layer], coverage.words[layer]);
        }
    }
}
