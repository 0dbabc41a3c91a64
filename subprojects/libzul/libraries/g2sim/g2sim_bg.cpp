#include "g2sim/g2sim_bg.h"

#include "g2sim/g2sim_engine.h"
#include "g2sim/g2sim_layer_store.h"
#include "g2sim/g2sim_layers.h"
#include "reg/reg_color.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr G2SimBgKind T = G2SIM_BG_TEXT;
constexpr G2SimBgKind A = G2SIM_BG_AFFINE;
constexpr G2SimBgKind E = G2SIM_BG_EXTENDED;
constexpr G2SimBgKind N = G2SIM_BG_NONE;

const G2SimBgKind kBgKinds[8][4] = {
    { T, T, T, T },
    { T, T, T, A },
    { T, T, A, A },
    { T, T, T, E },
    { T, T, A, E },
    { T, T, E, E },
    { N, N, N, N },
    { N, N, N, N },
};

constexpr u32 kExtSlotBytes = 8 * 1024;
constexpr u32 kExtPaletteBytes = 512;

// The internal reference point of BG2 and BG3 of each engine.
struct AffineReference {
    u32 x;
    u32 y;
};
AffineReference sReference[2][2];

// The engine's BG palette as RGBA, with the transparent pixel value 0
// already mapped to 0: for 16-colour pixels every 16th entry, for 256-colour
// pixels entry 0. Drawing then needs no test per pixel.
struct BgPalettes {
    u32 colors16[256];
    u32 colors256[256];
};

// The 16 extended palettes of one slot as RGBA, converted when a BG that
// uses the slot starts its frame; colour 0 is transparent.
struct ExtPalettes {
    const u8 *slot = nullptr;
    u32 colors[16][256];

    void Load(const u8 *start)
    {
        slot = start;
        for (u32 palette = 0; palette < 16; palette++) {
            const u8 *source = start + palette * kExtPaletteBytes;
            colors[palette][0] = 0;
            for (u32 i = 1; i < 256; i++) {
                colors[palette][i] = G2Sim_ColorToRgba(G2Sim_Read16(source, i * 2));
            }
        }
    }
    const u32 *Get(u32 palette) const { return colors[palette & 15]; }
};

ExtPalettes sExtPalettes;

// For each 16-colour palette line, the two RGBA pixels of every byte of a
// 4-bit character row, made the first time a frame's BG uses the line.
struct PixelPairs {
    u32 built = 0;
    u64 pairs[16][256];

    const u64 *Line(const BgPalettes &palettes, u32 line)
    {
        line &= 15;
        if ((built & (1u << line)) == 0) {
            const u32 *colors = palettes.colors16 + line * 16;
            for (u32 byte = 0; byte < 256; byte++) {
                pairs[line][byte] = colors[byte & 15] | static_cast<u64>(colors[byte >> 4]) << 32;
            }
            built |= 1u << line;
        }
        return pairs[line];
    }
};

PixelPairs sPixelPairs;

struct BgLine {
    G2SimEngine engine;
    int bg;
    int line;
    u16 control;
    u32 *row;
    const BgPalettes *palettes;
    PixelPairs *pairs;
    bool firstLineOfFrame; // extended palettes are read afresh
};

void BuildPalettes(const G2SimEngine &engine, BgPalettes *palettes)
{
    for (u32 i = 0; i < 256; i++) {
        u32 rgba = G2Sim_PaletteRgba(engine.bgPalette, i);
        palettes->colors16[i] = (i & 15) != 0 ? rgba : 0;
        palettes->colors256[i] = i != 0 ? rgba : 0;
    }
}

u32 ReverseNibbles(u32 bits)
{
    bits = __builtin_bswap32(bits);
    return (bits >> 4 & 0x0F0F0F0F) | (bits & 0x0F0F0F0F) << 4;
}

u32 ScreenBase(const BgLine &l)
{
    u32 base = ((l.control & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT) * 2048;
    if (l.engine.main) {
        base += ((l.engine.registers->dispcnt >> DISPCNT_BG_SCREEN_OFFSET_SHIFT) & 7) * 65536;
    }
    return base;
}

u32 CharBase(const BgLine &l)
{
    u32 base = ((l.control & BGCNT_CHAR_BASE_MASK) >> BGCNT_CHAR_BASE_SHIFT) * 16384;
    if (l.engine.main) {
        base += ((l.engine.registers->dispcnt >> DISPCNT_BG_CHAR_OFFSET_SHIFT) & 7) * 65536;
    }
    return base;
}

bool UsesExtPalettes(const BgLine &l)
{
    return (l.engine.registers->dispcnt & DISPCNT_BG_EXT_PLTT) != 0;
}

// Slot s of the engine's BG extended palettes, or null when the assignment
// leaves none to read.
ExtPalettes *ExtSlot(const BgLine &l, u32 slot)
{
    if (l.engine.bgExtPalette == nullptr) {
        return nullptr;
    }
    const u8 *start = l.engine.bgExtPalette + (slot & 3) * kExtSlotBytes;
    if (l.firstLineOfFrame || sExtPalettes.slot != start) {
        sExtPalettes.Load(start);
    }
    return &sExtPalettes;
}

void ClearRow(u32 *row)
{
    std::memset(row, 0, G2SIM_LAYER_WIDTH * sizeof(u32));
}

// Window 0 applies to text BGs only: pixels it does not show become 0.
void ApplyWindow0(const BgLine &l)
{
    const EngineRegisters &r = *l.engine.registers;
    if ((r.dispcnt & DISPCNT_WIN0_ON) == 0) {
        return;
    }
    int left = r.win0h >> 8;
    int right = r.win0h & 0xFF;
    int top = r.win0v >> 8;
    int bottom = r.win0v & 0xFF;
    bool showInside = (r.winin >> l.bg) & 1;
    bool showOutside = (r.winout >> l.bg) & 1;
    if (!(top <= l.line && l.line < bottom) || left >= right) {
        left = right = 0; // no inside on this line
    }
    if (!showOutside) {
        std::fill(l.row, l.row + left, 0u);
        std::fill(l.row + right, l.row + G2SIM_LAYER_WIDTH, 0u);
    }
    if (!showInside) {
        std::fill(l.row + left, l.row + right, 0u);
    }
}

void DrawTextLine(const BgLine &l)
{
    const G2SimEngine &e = l.engine;
    u32 scroll = e.registers->bgofs[l.bg].ofs;
    bool wide = (l.control >> 14) & 1;
    bool tall = (l.control >> 15) & 1;
    u32 widthMask = wide ? 511 : 255;
    u32 v = (((scroll >> 16) & 0x1FF) + l.line) & (tall ? 511 : 255);
    u32 rowBase = ScreenBase(l) + ((v / 8) % 32) * 64;
    if (tall && v >= 256) {
        rowBase += wide ? 4096 : 2048;
    }
    u32 charBase = CharBase(l);
    bool color256 = (l.control & BGCNT_COLOR_256) != 0;

    ExtPalettes *ext = nullptr;
    if (color256 && UsesExtPalettes(l)) {
        u32 slot = l.bg;
        if (l.bg < 2 && (l.control & BGCNT_EXT_SLOT_OR_WRAP) != 0) {
            slot += 2;
        }
        ext = ExtSlot(l, slot);
        if (ext == nullptr) {
            ClearRow(l.row);
            return;
        }
    }

    // The map row's two 2 KiB blocks: the right one holds columns 256-511
    // of a 512-wide map.
    const u8 *bg = e.bg;
    u32 mask = e.bgMask;
    u32 blocks[2] = { rowBase, rowBase + (wide ? 2048u : 0u) };
    u32 u = scroll & 0x1FF;
    int x = 0;
    while (x < G2SIM_LAYER_WIDTH) {
        u &= widthMask;
        u16 entry = G2Sim_Read16(bg, (blocks[(u >> 8) & 1] + ((u >> 3) & 31) * 2) & mask);
        u32 character = entry & 0x3FF;
        // Flips come from the map, pixel data in effect; they are applied
        // without branches.
        u32 charRow = (v & 7) ^ (((entry >> 11) & 1) * 7);
        u32 hflip = (entry >> 10) & 1;
        int column = static_cast<int>(u & 7);
        int count = std::min(8 - column, G2SIM_LAYER_WIDTH - x);
        u32 *out = l.row + x;
        if (!color256) {
            u32 bits = G2Sim_Read32(bg, (charBase + character * 32 + charRow * 4) & mask);
            u32 flipMask = 0u - hflip;
            bits = ((ReverseNibbles(bits) & flipMask) | (bits & ~flipMask)) >> (column * 4);
            if (count == 8) {
                // Two pixels per byte of the row, from the palette line's pair table.
                const u64 *pairs = l.pairs->Line(*l.palettes, entry >> 12);
                for (int k = 0; k < 4; k++) {
                    u64 two = pairs[(bits >> (k * 8)) & 0xFF];
                    std::memcpy(out + 2 * k, &two, sizeof two);
                }
            } else {
                const u32 *palette = l.palettes->colors16 + (entry >> 12) * 16;
                for (int k = 0; k < count; k++) {
                    out[k] = palette[(bits >> (k * 4)) & 0xF];
                }
            }
        } else {
            u64 bits = G2Sim_Read64(bg, (charBase + character * 64 + charRow * 8) & mask);
            u64 flipMask = 0ull - hflip;
            bits = ((__builtin_bswap64(bits) & flipMask) | (bits & ~flipMask)) >> (column * 8);
            const u32 *palette = ext != nullptr ? ext->Get(entry >> 12) : l.palettes->colors256;
            for (int k = 0; k < count; k++) {
                out[k] = palette[static_cast<u32>(bits >> (k * 8)) & 0xFF];
            }
        }
        x += count;
        u += count;
    }
    ApplyWindow0(l);
}

AffineReference &Reference(const BgLine &l)
{
    AffineReference &reference = sReference[l.engine.main ? 0 : 1][l.bg & 1];
    const BgAffineRegisters &block = l.bg == 2 ? l.engine.registers->bg2 : l.engine.registers->bg3;
    if (l.line == 0) {
        reference.x = static_cast<u32>(block.x);
        reference.y = static_cast<u32>(block.y);
    }
    return reference;
}

const BgAffineRegisters &AffineBlock(const BgLine &l)
{
    return l.bg == 2 ? l.engine.registers->bg2 : l.engine.registers->bg3;
}

template <bool Wrap, typename Sample>
void WalkSamples(u32 *row, int count, u32 x, u32 y, u32 pa, u32 pc, u32 width, u32 height, Sample sample)
{
    for (int i = 0; i < count; i++) {
        u32 tx = static_cast<u32>(static_cast<s32>(x) >> 8);
        u32 ty = static_cast<u32>(static_cast<s32>(y) >> 8);
        if (Wrap) {
            // width and height are powers of two
            row[i] = sample(tx & (width - 1), ty & (height - 1));
        } else {
            row[i] = (tx < width && ty < height) ? sample(tx, ty) : 0;
        }
        x += pa;
        y += pc;
    }
}

// Walks the line's sample points: sample(tx, ty) for each pixel inside the
// width x height area (wrapped when the BG wraps), 0 for the others. The
// sample point is kept in wrapping 32-bit arithmetic, so no register value
// overflows it.
template <typename Sample>
void WalkAffineLine(const BgLine &l, u32 width, u32 height, Sample sample)
{
    const BgAffineRegisters &block = AffineBlock(l);
    AffineReference &reference = Reference(l);
    u32 pa = static_cast<u32>(static_cast<s32>(block.pa));
    u32 pc = static_cast<u32>(static_cast<s32>(block.pc));
    if ((l.control & BGCNT_EXT_SLOT_OR_WRAP) != 0) {
        WalkSamples<true>(l.row, G2SIM_LAYER_WIDTH, reference.x, reference.y, pa, pc, width, height, sample);
    } else {
        WalkSamples<false>(l.row, G2SIM_LAYER_WIDTH, reference.x, reference.y, pa, pc, width, height, sample);
    }
    reference.x += static_cast<u32>(static_cast<s32>(block.pb));
    reference.y += static_cast<u32>(static_cast<s32>(block.pd));
}

// Columns per block of a whole-frame affine walk: a rotated walk crosses a
// new row of the map or bitmap at nearly every pixel, so lines are walked a
// block of columns at a time to reuse the rows the lines above fetched.
constexpr int kAffineBlockColumns = 32;

// The same sample points as WalkAffineLine for lines 0-191, block by block.
// Starting a block at column c adds c x PA to the line's reference point,
// which in wrapping arithmetic equals stepping c times.
template <bool Wrap, typename Sample>
void WalkAffineBlocks(const BgLine &l, u32 *image, u32 width, u32 height, Sample sample)
{
    const BgAffineRegisters &block = AffineBlock(l);
    AffineReference &reference = Reference(l);
    u32 pa = static_cast<u32>(static_cast<s32>(block.pa));
    u32 pb = static_cast<u32>(static_cast<s32>(block.pb));
    u32 pc = static_cast<u32>(static_cast<s32>(block.pc));
    u32 pd = static_cast<u32>(static_cast<s32>(block.pd));
    int engine = l.engine.main ? 0 : 1;
    u32 *rows[G2SIM_SCREEN_LINES];
    AffineReference starts[G2SIM_SCREEN_LINES];
    for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
        rows[line] = image + G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH;
        starts[line] = reference;
        reference.x += pb;
        reference.y += pd;
    }
    for (int column = 0; column < G2SIM_LAYER_WIDTH; column += kAffineBlockColumns) {
        u32 offset = static_cast<u32>(column);
        for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
            WalkSamples<Wrap>(rows[line] + column, kAffineBlockColumns, starts[line].x + pa * offset,
                starts[line].y + pc * offset, pa, pc, width, height, sample);
        }
    }
}

// A drawer's sample walk: one line at l.row, or the whole frame into image.
struct AffineWalk {
    u32 *image; // null: the line alone

    template <typename Sample>
    void operator()(const BgLine &l, u32 width, u32 height, Sample sample) const
    {
        if (image == nullptr) {
            WalkAffineLine(l, width, height, sample);
        } else if ((l.control & BGCNT_EXT_SLOT_OR_WRAP) != 0) {
            WalkAffineBlocks<true>(l, image, width, height, sample);
        } else {
            WalkAffineBlocks<false>(l, image, width, height, sample);
        }
    }
};

void DrawAffine(const BgLine &l, AffineWalk walk)
{
    const u8 *bg = l.engine.bg;
    u32 mask = l.engine.bgMask;
    u32 size = 128u << ((l.control >> 14) & 3);
    u32 entriesPerRow = size / 8;
    u32 screenBase = ScreenBase(l);
    u32 charBase = CharBase(l);
    const u32 *palette = l.palettes->colors256;
    walk(l, size, size, [=](u32 tx, u32 ty) -> u32 {
        u32 character = bg[(screenBase + (ty / 8) * entriesPerRow + tx / 8) & mask];
        return palette[bg[(charBase + character * 64 + (ty & 7) * 8 + (tx & 7)) & mask]];
    });
}

void DrawExtendedAffine(const BgLine &l, AffineWalk walk)
{
    const u8 *bg = l.engine.bg;
    u32 mask = l.engine.bgMask;
    u32 size = 128u << ((l.control >> 14) & 3);
    u32 entriesPerRow = size / 8;
    u32 screenBase = ScreenBase(l);
    u32 charBase = CharBase(l);
    ExtPalettes *ext = nullptr;
    if (UsesExtPalettes(l)) {
        ext = ExtSlot(l, static_cast<u32>(l.bg));
        if (ext == nullptr) {
            // Still steps the reference point for the lines below.
            walk(l, size, size, [](u32, u32) -> u32 { return 0; });
            return;
        }
    }
    const u32 *standard = l.palettes->colors256;
    walk(l, size, size, [=](u32 tx, u32 ty) -> u32 {
        u16 entry = G2Sim_Read16(bg, (screenBase + ((ty / 8) * entriesPerRow + tx / 8) * 2) & mask);
        u32 row = (ty & 7) ^ (((entry >> 11) & 1) * 7);
        u32 column = (tx & 7) ^ (((entry >> 10) & 1) * 7);
        u32 pixel = bg[(charBase + (entry & 0x3FF) * 64 + row * 8 + column) & mask];
        return (ext != nullptr ? ext->Get(entry >> 12) : standard)[pixel];
    });
}

struct BitmapSize {
    u32 width;
    u32 height;
};
const BitmapSize kBitmapSizes[4] = { { 128, 128 }, { 256, 256 }, { 512, 256 }, { 512, 512 } };

void DrawBitmap(const BgLine &l, AffineWalk walk)
{
    const u8 *bg = l.engine.bg;
    u32 mask = l.engine.bgMask;
    BitmapSize size = kBitmapSizes[(l.control >> 14) & 3];
    u32 width = size.width;
    u32 base = ((l.control & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT) * 16384;
    if ((l.control & BGCNT_DIRECT_COLOR) != 0) {
        walk(l, size.width, size.height, [=](u32 tx, u32 ty) -> u32 {
            u16 color = G2Sim_Read16(bg, (base + (ty * width + tx) * 2) & mask);
            u32 rgba = G2Sim_ColorToRgba(color);
            return (color & COLOR_OPAQUE) != 0 ? rgba : 0;
        });
    } else {
        const u32 *palette = l.palettes->colors256;
        walk(l, size.width, size.height, [=](u32 tx, u32 ty) -> u32 {
            return palette[bg[(base + ty * width + tx) & mask]];
        });
    }
}

void DrawExtended(const BgLine &l, AffineWalk walk)
{
    if ((l.control & BGCNT_COLOR_256) != 0) {
        DrawBitmap(l, walk);
    } else {
        DrawExtendedAffine(l, walk);
    }
}

void DrawAffineLine(const BgLine &l)
{
    DrawAffine(l, AffineWalk { nullptr });
}

void DrawExtendedLine(const BgLine &l)
{
    DrawExtended(l, AffineWalk { nullptr });
}

using LineDrawer = void (*)(const BgLine &);

// One line drawn on its own, into the image as it stands.
void DrawSingleLine(LineDrawer drawer, int line, int bg, int engine)
{
    if (line < 0 || line >= G2SIM_SCREEN_LINES || bg < 0 || bg > 3) {
        return;
    }
    BgPalettes palettes;
    BgLine l {};
    l.engine = G2Sim_GetEngine(engine);
    BuildPalettes(l.engine, &palettes);
    l.bg = bg;
    l.line = line;
    l.control = l.engine.registers->bgcnt[bg];
    l.row = G2SIM_EditLayerImage(engine, G2SIM_LAYER_BG0 + bg) + G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH;
    l.firstLineOfFrame = true;
    l.palettes = &palettes;
    sPixelPairs.built = 0;
    l.pairs = &sPixelPairs;
    drawer(l);
}

} // namespace

G2SimBgKind G2SIM_GetBgKind(u32 bgMode, int bg)
{
    if (bg < 0 || bg > 3) {
        return G2SIM_BG_NONE;
    }
    return kBgKinds[bgMode & 7][bg];
}

bool G2SIM_RasterizeBg(int bg, u32 bgMode, bool bg0Is3d, int engine)
{
    G2SimBgKind kind = G2SIM_GetBgKind(bgMode, bg);
    if (kind == G2SIM_BG_NONE || (engine == 0 && bg == 0 && bg0Is3d)) {
        if (bg >= 0 && bg <= 3) {
            G2Sim_MarkLayerEmpty(engine, G2SIM_LAYER_BG0 + bg);
        }
        return false;
    }
    BgPalettes palettes;
    BgLine l {};
    l.engine = G2Sim_GetEngine(engine);
    BuildPalettes(l.engine, &palettes);
    l.bg = bg;
    l.control = l.engine.registers->bgcnt[bg];
    l.palettes = &palettes;
    sPixelPairs.built = 0;
    l.pairs = &sPixelPairs;
    u32 *image = G2Sim_BeginLayerOverwrite(engine, G2SIM_LAYER_BG0 + bg);
    if (kind == G2SIM_BG_TEXT) {
        for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
            l.line = line;
            l.firstLineOfFrame = line == 0;
            l.row = image + G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH;
            DrawTextLine(l);
        }
        return true;
    }
    l.line = 0;
    l.firstLineOfFrame = true;
    AffineWalk frame { image };
    if (kind == G2SIM_BG_AFFINE) {
        DrawAffine(l, frame);
    } else {
        DrawExtended(l, frame);
    }
    return true;
}

void G2SIM_DrawTextBgLine(int line, int bg, int engine)
{
    DrawSingleLine(DrawTextLine, line, bg, engine);
}

void G2SIM_DrawAffineBgLine(int line, int bg, int engine)
{
    if (bg == 2 || bg == 3) {
        DrawSingleLine(DrawAffineLine, line, bg, engine);
    }
}

void G2SIM_DrawExtendedBgLine(int line, int bg, int engine)
{
    if (bg == 2 || bg == 3) {
        DrawSingleLine(DrawExtendedLine, line, bg, engine);
    }
}
