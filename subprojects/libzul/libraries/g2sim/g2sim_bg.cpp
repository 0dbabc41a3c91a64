#include "g2sim/g2sim_bg.h"

#include "g2sim/g2sim_band.h"
#include "g2sim/g2sim_engine.h"
#include "g2sim/g2sim_layer_store.h"
#include "g2sim/g2sim_layers.h"
#include "reg/reg_color.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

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

// G2Sim_ColorToRgba by arithmetic rather than its table, so that loops
// converting many colours at once vectorise.
u32 PaletteColorRgba(u32 color)
{
    return static_cast<u32>(Color_5To8(color)) | static_cast<u32>(Color_5To8(color >> 5)) << 8
        | static_cast<u32>(Color_5To8(color >> 10)) << 16 | 0xFF000000u;
}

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
                colors[palette][i] = PaletteColorRgba(G2Sim_Read16(source, i * 2));
            }
        }
    }
};

// One per slot: BGs drawn a band at a time take turns, each with its slot.
ExtPalettes sExtPalettes[4];

// For each 16-colour palette line, the two RGBA pixels of every byte of a
// 4-bit character row, made the first time a frame's BG uses the line; the
// mirrored table holds them the other way round, for tiles flipped
// horizontally (whose row is read with its bytes reversed).
struct PixelPairs {
    u32 built = 0;
    u32 source[256]; // the colours the built lines were made from
    u64 pairs[2][16][256];

    // Lines made from other colours are made again when next used.
    void Use(const u32 colors16[256])
    {
        if (std::memcmp(source, colors16, sizeof source) != 0) {
            std::memcpy(source, colors16, sizeof source);
            built = 0;
        }
    }

    const u64 *Line(const BgPalettes &palettes, u32 line, bool mirrored = false)
    {
        line &= 15;
        if ((built & (1u << line)) == 0) {
            const u32 *colors = palettes.colors16 + line * 16;
            for (u32 byte = 0; byte < 256; byte++) {
                u64 low = colors[byte & 15];
                u64 high = colors[byte >> 4];
                pairs[0][line][byte] = low | high << 32;
                pairs[1][line][byte] = high | low << 32;
            }
            built |= 1u << line;
        }
        return pairs[mirrored ? 1 : 0][line];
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
    const u64 *hidden;     // the row's pixels a BG in front covers (4 words), or null
};

// Whether all count (at most 57) pixels from x on are hidden.
bool AllHidden(const u64 *hidden, int x, int count)
{
    int w = x >> 6;
    int b = x & 63;
    u64 bits = hidden[w] >> b;
    if (b + count > 64) {
        bits |= hidden[w + 1] << (64 - b);
    }
    u64 all = (1ull << count) - 1;
    return (bits & all) == all;
}

bool RowHidden(const u64 *hidden)
{
    return (hidden[0] & hidden[1] & hidden[2] & hidden[3]) == ~0ull;
}

void BuildPalettes(const G2SimEngine &engine, BgPalettes *palettes)
{
    for (u32 i = 0; i < 256; i++) {
        u32 rgba = G2Sim_PaletteRgba(engine.bgPalette, i);
        palettes->colors16[i] = (i & 15) != 0 ? rgba : 0;
        palettes->colors256[i] = i != 0 ? rgba : 0;
    }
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
    // Bank G alone holds slots 2 and 3 of the main engine; 0 and 1 have none.
    if (l.engine.main && MainBgExtPaletteBanks == (1u << VRAM_BANK_G) && (slot & 3) < 2) {
        return nullptr;
    }
    const u8 *start = l.engine.bgExtPalette + (slot & 3) * kExtSlotBytes;
    ExtPalettes &palettes = sExtPalettes[slot & 3];
    if (l.firstLineOfFrame || palettes.slot != start) {
        palettes.Load(start);
    }
    return &palettes;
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

// Up to 8 consecutive lines of a text BG that read the same row of map
// entries, l.line the first: each entry is read once for all of them.
struct TextLines {
    int count;
    u32 *rows[8];
    const u64 *hidden[8]; // each row's pixels a BG in front covers (4 words), or null
};

// Where the lines read their map entries and character rows.
struct TextSource {
    const u8 *bg;
    u32 mask;
    u32 blocks[2]; // the map row's two 2 KiB blocks: the right one holds columns 256-511 of a 512-wide map
    u32 widthMask;
    u32 charBase;
    u32 charRow; // of the first line; the others follow it
};

u16 TextEntry(const TextSource &t, u32 u)
{
    u &= t.widthMask;
    return G2Sim_Read16(t.bg, (t.blocks[(u >> 8) & 1] + ((u >> 3) & 31) * 2) & t.mask);
}

// The 8 pixels of a character row of the entry, leftmost in the low byte.
// Flips come from the map, pixel data in effect; they are applied without
// branches.
u64 TextBits8(const TextSource &t, u16 entry, u32 charRow)
{
    u32 row = charRow ^ (((entry >> 11) & 1) * 7);
    u64 bits = G2Sim_Read64(t.bg, (t.charBase + (entry & 0x3FFu) * 64 + row * 8) & t.mask);
    u64 flipMask = 0ull - ((entry >> 10) & 1);
    return (__builtin_bswap64(bits) & flipMask) | (bits & ~flipMask);
}

// Bit k set where the 8 pixels from x0 + 8k on (x0 below 8) are all hidden.
u32 HiddenTiles(const u64 *hidden, int x0)
{
    u64 shifted[4];
    for (int i = 0; i < 4; i++) {
        u64 next = i < 3 ? hidden[i + 1] : 0;
        // Two shifts: x0 may be 0.
        shifted[i] = hidden[i] >> x0 | (next << 1) << (63 - x0);
    }
    __m128i ones = _mm_set1_epi8(-1);
    __m128i low = _mm_set_epi64x(static_cast<long long>(shifted[1]), static_cast<long long>(shifted[0]));
    __m128i high = _mm_set_epi64x(static_cast<long long>(shifted[3]), static_cast<long long>(shifted[2]));
    return static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, ones)))
        | static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, ones))) << 16;
}

// A tile of a group of 16-colour lines, worked out once for all of them.
struct Text4Tile {
    const u64 *pairs; // its palette line's pair table, mirrored when flipped horizontally
    u32 address;      // of its character
    u32 rowFlip;      // 7 when flipped vertically
    u32 flipMask;     // all ones when flipped horizontally
};

inline __attribute__((always_inline)) Text4Tile MakeText4Tile(const TextSource &t, const BgPalettes &palettes,
    PixelPairs *pixelPairs, u32 u)
{
    u16 entry = TextEntry(t, u);
    bool mirrored = ((entry >> 10) & 1) != 0;
    return { pixelPairs->Line(palettes, entry >> 12, mirrored), t.charBase + (entry & 0x3FFu) * 32,
        ((entry >> 11) & 1) * 7u, mirrored ? ~0u : 0u };
}

// The tile's 8 pixels of a character row. A mirrored row is read with its
// bytes reversed, without a branch: flips look random to the predictor.
inline void DrawText4Tile(const TextSource &t, const Text4Tile &tile, u32 charRow, u32 *out)
{
    u32 bits = G2Sim_Read32(t.bg, (tile.address + ((charRow ^ tile.rowFlip) << 2)) & t.mask);
    bits = (__builtin_bswap32(bits) & tile.flipMask) | (bits & ~tile.flipMask);
    const u64 *pairs = tile.pairs;
    __m128i left = _mm_set_epi64x(static_cast<long long>(pairs[(bits >> 8) & 0xFF]),
        static_cast<long long>(pairs[bits & 0xFF]));
    __m128i right = _mm_set_epi64x(static_cast<long long>(pairs[bits >> 24]),
        static_cast<long long>(pairs[(bits >> 16) & 0xFF]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), left);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), right);
}

// 16-colour lines: the whole tiles, then those the scroll cuts at either
// end, drawn whole aside and copied in part. Tiles whose pixels on a line
// are all hidden are not drawn there, and the tiles hidden on every line
// of the group are not even looked up. The source and lines are taken by
// value, so that the compiler need not reload them after each store.
void DrawText4Lines(const BgLine &l, TextSource t, TextLines lines, u32 u)
{
    const BgPalettes &palettes = *l.palettes;
    PixelPairs *pixelPairs = l.pairs;
    int column = static_cast<int>(u & 7);
    int x0 = (8 - column) & 7; // where the first whole tile starts
    int wholeTiles = (G2SIM_LAYER_WIDTH - x0) / 8;
    u32 allTiles = wholeTiles == 32 ? ~0u : (1u << wholeTiles) - 1;
    int lastX = x0 + wholeTiles * 8; // the cut tile on the right, when x0 > 0
    u32 todo[8];
    u32 need = 0;
    bool cutFirst = false;
    bool cutLast = false;
    for (int i = 0; i < lines.count; i++) {
        const u64 *hidden = lines.hidden[i];
        todo[i] = hidden != nullptr ? allTiles & ~HiddenTiles(hidden, x0) : allTiles;
        need |= todo[i];
        if (x0 != 0) {
            cutFirst = cutFirst || hidden == nullptr || !AllHidden(hidden, 0, x0);
            cutLast = cutLast || hidden == nullptr || !AllHidden(hidden, lastX, G2SIM_LAYER_WIDTH - lastX);
        }
    }
    Text4Tile tiles[32];
    for (u32 left = need; left != 0; left &= left - 1) {
        int k = __builtin_ctz(left);
        tiles[k] = MakeText4Tile(t, palettes, pixelPairs, u + static_cast<u32>(x0 + k * 8));
    }
    bool all = need == allTiles;
    for (int i = 0; i < lines.count; i++) {
        all = all && todo[i] == allTiles;
    }
    if (all) {
        // Nothing hidden: tile by tile, its record kept in registers.
        for (int k = 0; k < wholeTiles; k++) {
            Text4Tile tile = tiles[k];
            for (int i = 0; i < lines.count; i++) {
                DrawText4Tile(t, tile, t.charRow + static_cast<u32>(i), lines.rows[i] + x0 + k * 8);
            }
        }
    } else {
        for (int i = 0; i < lines.count; i++) {
            u32 *row = lines.rows[i] + x0;
            u32 charRow = t.charRow + static_cast<u32>(i);
            for (u32 left = todo[i]; left != 0; left &= left - 1) {
                int k = __builtin_ctz(left);
                DrawText4Tile(t, tiles[k], charRow, row + k * 8);
            }
        }
    }
    if (cutFirst) {
        Text4Tile tile = MakeText4Tile(t, palettes, pixelPairs, u);
        for (int i = 0; i < lines.count; i++) {
            u32 pixels[8];
            DrawText4Tile(t, tile, t.charRow + static_cast<u32>(i), pixels);
            std::memcpy(lines.rows[i], pixels + column, static_cast<size_t>(x0) * sizeof(u32));
        }
    }
    if (cutLast) {
        Text4Tile tile = MakeText4Tile(t, palettes, pixelPairs, u + static_cast<u32>(lastX));
        for (int i = 0; i < lines.count; i++) {
            u32 pixels[8];
            DrawText4Tile(t, tile, t.charRow + static_cast<u32>(i), pixels);
            std::memcpy(lines.rows[i] + lastX, pixels, static_cast<size_t>(G2SIM_LAYER_WIDTH - lastX) * sizeof(u32));
        }
    }
}

// 256-colour lines; paletteMask is 15 with extended palettes (the entry
// picks one of the 16 tables from palettes), 0 without.
void DrawText8Lines(TextSource t, TextLines lines, u32 u, const u32 *palettes, u32 paletteMask)
{
    int x = 0;
    u32 column = u & 7;
    if (column != 0) {
        u16 entry = TextEntry(t, u);
        const u32 *palette = palettes + ((entry >> 12) & paletteMask) * 256;
        int count = static_cast<int>(8 - column);
        for (int i = 0; i < lines.count; i++) {
            u64 bits = TextBits8(t, entry, t.charRow + static_cast<u32>(i)) >> (column * 8);
            for (int k = 0; k < count; k++) {
                lines.rows[i][k] = palette[static_cast<u32>(bits >> (k * 8)) & 0xFF];
            }
        }
        x = count;
        u += static_cast<u32>(count);
    }
    for (; x + 8 <= G2SIM_LAYER_WIDTH; x += 8, u += 8) {
        u16 entry = TextEntry(t, u);
        const u32 *palette = palettes + ((entry >> 12) & paletteMask) * 256;
        for (int i = 0; i < lines.count; i++) {
            u64 bits = TextBits8(t, entry, t.charRow + static_cast<u32>(i));
            u32 low = static_cast<u32>(bits);
            u32 high = static_cast<u32>(bits >> 32);
            u32 pixels[8] = { palette[low & 0xFF], palette[(low >> 8) & 0xFF], palette[(low >> 16) & 0xFF],
                palette[low >> 24], palette[high & 0xFF], palette[(high >> 8) & 0xFF], palette[(high >> 16) & 0xFF],
                palette[high >> 24] };
            std::memcpy(lines.rows[i] + x, pixels, sizeof pixels);
        }
    }
    if (x < G2SIM_LAYER_WIDTH) {
        u16 entry = TextEntry(t, u);
        const u32 *palette = palettes + ((entry >> 12) & paletteMask) * 256;
        for (int i = 0; i < lines.count; i++) {
            u64 bits = TextBits8(t, entry, t.charRow + static_cast<u32>(i));
            for (int k = 0; x + k < G2SIM_LAYER_WIDTH; k++) {
                lines.rows[i][x + k] = palette[static_cast<u32>(bits >> (k * 8)) & 0xFF];
            }
        }
    }
}

// The map line (row of pixels within the map) a screen line shows.
u32 TextMapLine(const BgLine &l, int line)
{
    u32 scroll = l.engine.registers->bgofs[l.bg].ofs;
    bool tall = (l.control >> 15) & 1;
    return (((scroll >> 16) & 0x1FF) + static_cast<u32>(line)) & (tall ? 511 : 255);
}

void DrawTextLines(const BgLine &l, const TextLines &lines)
{
    const G2SimEngine &e = l.engine;
    u32 scroll = e.registers->bgofs[l.bg].ofs;
    bool wide = (l.control >> 14) & 1;
    bool tall = (l.control >> 15) & 1;
    u32 v = TextMapLine(l, l.line);
    u32 rowBase = ScreenBase(l) + ((v / 8) % 32) * 64;
    if (tall && v >= 256) {
        rowBase += wide ? 4096 : 2048;
    }
    TextSource t;
    t.bg = e.bg;
    t.mask = e.bgMask;
    t.blocks[0] = rowBase;
    t.blocks[1] = rowBase + (wide ? 2048u : 0u);
    t.widthMask = wide ? 511 : 255;
    t.charBase = CharBase(l);
    t.charRow = v & 7;
    u32 u = scroll & 0x1FF;

    if ((l.control & BGCNT_COLOR_256) == 0) {
        DrawText4Lines(l, t, lines, u);
    } else if (UsesExtPalettes(l)) {
        u32 slot = l.bg;
        if (l.bg < 2 && (l.control & BGCNT_EXT_SLOT_OR_WRAP) != 0) {
            slot += 2;
        }
        ExtPalettes *ext = ExtSlot(l, slot);
        if (ext == nullptr) {
            for (int i = 0; i < lines.count; i++) {
                ClearRow(lines.rows[i]);
            }
            return;
        }
        DrawText8Lines(t, lines, u, ext->colors[0], 15);
    } else {
        DrawText8Lines(t, lines, u, l.palettes->colors256, 0);
    }
    BgLine windowed = l;
    for (int i = 0; i < lines.count; i++) {
        windowed.line = l.line + i;
        windowed.row = lines.rows[i];
        ApplyWindow0(windowed);
    }
}

void DrawTextLine(const BgLine &l)
{
    TextLines lines {};
    lines.count = 1;
    lines.rows[0] = l.row;
    DrawTextLines(l, lines);
}

// Lines first to end - 1, each group of lines that shares a row of map
// entries at once; rowOf gives a line's row.
// With hiddenOf (null, or a line's 4 words of pixels covered in front) a
// group whose lines are all hidden whole is skipped: hiding by the tile
// would test close to random on most screens.
template <typename RowOf, typename HiddenOf>
void DrawTextRange(BgLine &l, int first, int end, RowOf rowOf, HiddenOf hiddenOf)
{
    int line = first;
    while (line < end) {
        TextLines lines {};
        lines.count = std::min(static_cast<int>(8 - (TextMapLine(l, line) & 7)), end - line);
        bool hidden = true;
        for (int i = 0; i < lines.count; i++) {
            lines.rows[i] = rowOf(line + i);
            const u64 *words = hiddenOf(line + i);
            lines.hidden[i] = words;
            hidden = hidden && words != nullptr && RowHidden(words);
        }
        if (hidden) {
            line += lines.count;
            continue;
        }
        l.line = line;
        l.firstLineOfFrame = line == 0;
        l.row = lines.rows[0];
        DrawTextLines(l, lines);
        line += lines.count;
    }
}

void DrawTextFrame(BgLine &l, u32 *image)
{
    int engine = l.engine.main ? 0 : 1;
    DrawTextRange(l, 0, G2SIM_SCREEN_LINES,
        [=](int line) { return image + G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH; },
        [](int) { return static_cast<const u64 *>(nullptr); });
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

// Pixels per pass of WalkSamples.
constexpr int kSampleChunk = 32;

// A sampler splits each sample in two: Locate, plain arithmetic on the
// texel (tx, ty) that the compiler can vectorise, giving two words; then
// Fetch, the reads, from those words. Locate masks every address it makes,
// so a texel outside the area reads nothing out of bounds. A sampler may
// also have Finish, a pass over the pass's pixels after the reads.
// hidden (null, or the row's 4 words when the walk covers a whole row)
// marks pixels a BG in front covers: chunks of them all are skipped.
template <bool Wrap, typename Sampler>
void WalkSamples(u32 *row, int count, u32 x, u32 y, u32 pa, u32 pc, u32 width, u32 height, const Sampler &source,
    const u64 *hidden = nullptr)
{
    // A local copy: the compiler need not reload its fields after each
    // store to the row.
    const Sampler sampler = source;
    for (int start = 0; start < count; start += kSampleChunk) {
        int n = std::min(kSampleChunk, count - start);
        if (hidden != nullptr && n == kSampleChunk && AllHidden(hidden, start, kSampleChunk)) {
            x += pa * static_cast<u32>(n);
            y += pc * static_cast<u32>(n);
            continue;
        }
        u32 first[kSampleChunk];
        u32 second[kSampleChunk];
        bool inside[kSampleChunk];
        for (int i = 0; i < n; i++) {
            u32 step = static_cast<u32>(i);
            u32 tx = static_cast<u32>(static_cast<s32>(x + pa * step) >> 8);
            u32 ty = static_cast<u32>(static_cast<s32>(y + pc * step) >> 8);
            if (Wrap) {
                // width and height are powers of two
                tx &= width - 1;
                ty &= height - 1;
            } else {
                inside[i] = tx < width && ty < height;
            }
            sampler.Locate(tx, ty, &first[i], &second[i]);
        }
        u32 *out = row + start;
        for (int i = 0; i < n; i++) {
            out[i] = (Wrap || inside[i]) ? sampler.Fetch(first[i], second[i]) : 0;
        }
        if constexpr (requires { sampler.Finish(out, n); }) {
            sampler.Finish(out, n);
        }
        x += pa * static_cast<u32>(n);
        y += pc * static_cast<u32>(n);
    }
}

// Walks the line's sample points: the sampler's colour for each pixel inside
// the width x height area (wrapped when the BG wraps), 0 for the others. The
// sample point is kept in wrapping 32-bit arithmetic, so no register value
// overflows it.
template <typename Sampler>
void WalkAffineLine(const BgLine &l, u32 width, u32 height, const Sampler &sample)
{
    const BgAffineRegisters &block = AffineBlock(l);
    AffineReference &reference = Reference(l);
    u32 pa = static_cast<u32>(static_cast<s32>(block.pa));
    u32 pc = static_cast<u32>(static_cast<s32>(block.pc));
    if ((l.control & BGCNT_EXT_SLOT_OR_WRAP) != 0) {
        WalkSamples<true>(l.row, G2SIM_LAYER_WIDTH, reference.x, reference.y, pa, pc, width, height, sample, l.hidden);
    } else {
        WalkSamples<false>(l.row, G2SIM_LAYER_WIDTH, reference.x, reference.y, pa, pc, width, height, sample, l.hidden);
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
template <bool Wrap, typename Sampler>
void WalkAffineBlocks(const BgLine &l, u32 *image, u32 width, u32 height, const Sampler &sample)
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

    template <typename Sampler>
    void operator()(const BgLine &l, u32 width, u32 height, const Sampler &sample) const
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

struct AffineSampler {
    const u8 *bg;
    u32 mask;
    u32 rowShift; // map entries per row: 1 << rowShift
    u32 screenBase;
    u32 charBase;
    const u32 *palette;

    void Locate(u32 tx, u32 ty, u32 *entry, u32 *pixel) const
    {
        *entry = (screenBase + ((ty >> 3) << rowShift) + (tx >> 3)) & mask;
        *pixel = charBase + ((ty & 7) << 3) + (tx & 7);
    }
    u32 Fetch(u32 entry, u32 pixel) const { return palette[bg[(pixel + bg[entry] * 64u) & mask]]; }
};

void DrawAffine(const BgLine &l, AffineWalk walk)
{
    u32 sizeShift = (l.control >> 14) & 3;
    u32 size = 128u << sizeShift;
    AffineSampler sampler { l.engine.bg, l.engine.bgMask, 4 + sizeShift, ScreenBase(l), CharBase(l),
        l.palettes->colors256 };
    walk(l, size, size, sampler);
}

// The pixel offset inside a character for each pair of flip bits of a map
// entry (bit 0 horizontal, bit 1 vertical), as an XOR on row * 8 + column.
constexpr u32 kFlipOffsets[4] = { 0, 7, 56, 63 };

struct ExtendedAffineSampler {
    const u8 *bg;
    u32 mask;
    u32 rowShift; // bytes of map per row of entries: 1 << rowShift
    u32 screenBase;
    u32 charBase;
    // With extended palettes the entry's palette number picks one of 16
    // tables of 256; without, every entry uses the standard one.
    const u32 *palettes;
    u32 paletteBits;

    void Locate(u32 tx, u32 ty, u32 *entry, u32 *offset) const
    {
        *entry = (screenBase + ((ty >> 3) << rowShift) + ((tx >> 3) << 1)) & mask;
        *offset = ((ty & 7) << 3) | (tx & 7);
    }
    u32 Fetch(u32 entryAddress, u32 offset) const
    {
        u32 entry = G2Sim_Read16(bg, entryAddress);
        u32 pixel = bg[(charBase + (entry & 0x3FF) * 64 + (offset ^ kFlipOffsets[(entry >> 10) & 3])) & mask];
        return palettes[((entry & paletteBits) >> 4) | pixel];
    }
};

struct EmptySampler {
    void Locate(u32, u32, u32 *first, u32 *second) const { *first = *second = 0; }
    u32 Fetch(u32, u32) const { return 0; }
};

void DrawExtendedAffine(const BgLine &l, AffineWalk walk)
{
    u32 sizeShift = (l.control >> 14) & 3;
    u32 size = 128u << sizeShift;
    ExtendedAffineSampler sampler { l.engine.bg, l.engine.bgMask, 5 + sizeShift, ScreenBase(l), CharBase(l),
        l.palettes->colors256, 0 };
    if (UsesExtPalettes(l)) {
        ExtPalettes *ext = ExtSlot(l, static_cast<u32>(l.bg));
        if (ext == nullptr) {
            // Still steps the reference point for the lines below.
            walk(l, size, size, EmptySampler {});
            return;
        }
        sampler.palettes = ext->colors[0];
        sampler.paletteBits = 0xF000;
    }
    walk(l, size, size, sampler);
}

struct BitmapSize {
    u32 width;
    u32 height;
};
const BitmapSize kBitmapSizes[4] = { { 128, 128 }, { 256, 256 }, { 512, 256 }, { 512, 512 } };

struct DirectBitmapSampler {
    const u8 *bg;
    u32 mask;
    u32 base;
    u32 widthShift;

    void Locate(u32 tx, u32 ty, u32 *address, u32 *) const
    {
        *address = (base + (((ty << widthShift) + tx) << 1)) & mask;
    }
    // The colours, converted by Finish in a loop the compiler vectorises.
    u32 Fetch(u32 address, u32) const { return G2Sim_Read16(bg, address); }
    void Finish(u32 *out, int count) const
    {
        for (int i = 0; i < count; i++) {
            u32 color = out[i];
            out[i] = (color & COLOR_OPAQUE) != 0 ? PaletteColorRgba(color) : 0;
        }
    }
};

struct IndexedBitmapSampler {
    const u8 *bg;
    u32 mask;
    u32 base;
    u32 widthShift;
    const u32 *palette;

    void Locate(u32 tx, u32 ty, u32 *address, u32 *) const { *address = (base + (ty << widthShift) + tx) & mask; }
    u32 Fetch(u32 address, u32) const { return palette[bg[address]]; }
};

void DrawBitmap(const BgLine &l, AffineWalk walk)
{
    BitmapSize size = kBitmapSizes[(l.control >> 14) & 3];
    u32 widthShift = size.width == 128 ? 7 : size.width == 256 ? 8 : 9;
    u32 base = ((l.control & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT) * 16384;
    if ((l.control & BGCNT_DIRECT_COLOR) != 0) {
        walk(l, size.width, size.height, DirectBitmapSampler { l.engine.bg, l.engine.bgMask, base, widthShift });
    } else {
        walk(l, size.width, size.height,
            IndexedBitmapSampler { l.engine.bg, l.engine.bgMask, base, widthShift, l.palettes->colors256 });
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
    sPixelPairs.Use(palettes.colors16);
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
    sPixelPairs.Use(palettes.colors16);
    l.pairs = &sPixelPairs;
    u32 *image = G2Sim_BeginLayerOverwrite(engine, G2SIM_LAYER_BG0 + bg);
    if (kind == G2SIM_BG_TEXT) {
        DrawTextFrame(l, image);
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

namespace {

// Marks the opaque pixels of a band's rows. Pixels left as they were are
// marked already, so what they hold changes nothing. BG pixels are 0 or
// have alpha 255: signed packing keeps the alpha's top bit, which the byte
// mask then collects.
void AddCover(const u32 *rows, G2SimBandCover *cover)
{
    for (int i = 0; i < G2SIM_BAND_LINES; i++) {
        const u32 *row = rows + i * G2SIM_LAYER_WIDTH;
        for (int w = 0; w < G2SIM_LAYER_WIDTH / 64; w++) {
            if (cover->words[i][w] == ~0ull) {
                continue;
            }
            u64 opaque = 0;
            for (int c = 0; c < 4; c++) {
                const __m128i *at = reinterpret_cast<const __m128i *>(row + w * 64 + c * 16);
                __m128i low = _mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
                __m128i high = _mm_packs_epi32(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3));
                opaque |= static_cast<u64>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) << (c * 16);
            }
            cover->words[i][w] |= opaque;
        }
    }
}

// The BGs of the engine whose bands are being drawn. The palettes and
// pixel pairs are the engine's, shared by its BGs.
struct BandBg {
    BgLine l;
    G2SimBgKind kind;
};
BandBg sBandBgs[4];
BgPalettes sBandPalettes;
u8 sBandPaletteSource[512];
bool sBandPalettesValid = false;

} // namespace

bool G2Sim_BeginBgBands(int bg, u32 bgMode, bool bg0Is3d, int engine)
{
    G2SimBgKind kind = G2SIM_GetBgKind(bgMode, bg);
    if (kind == G2SIM_BG_NONE || (engine == 0 && bg == 0 && bg0Is3d)) {
        return false;
    }
    BandBg &b = sBandBgs[bg];
    b.kind = kind;
    b.l = BgLine {};
    b.l.engine = G2Sim_GetEngine(engine);
    // BGs begun before share the palettes, made again only when the
    // engine's palette memory differs from what they were made from.
    if (!sBandPalettesValid || std::memcmp(sBandPaletteSource, b.l.engine.bgPalette, sizeof sBandPaletteSource) != 0) {
        std::memcpy(sBandPaletteSource, b.l.engine.bgPalette, sizeof sBandPaletteSource);
        BuildPalettes(b.l.engine, &sBandPalettes);
        sBandPalettesValid = true;
    }
    sPixelPairs.Use(sBandPalettes.colors16);
    b.l.bg = bg;
    b.l.control = b.l.engine.registers->bgcnt[bg];
    b.l.palettes = &sBandPalettes;
    b.l.pairs = &sPixelPairs;
    // Hidden lines are skipped, the frame's first among them: extended
    // palettes are read afresh at their next use instead.
    for (ExtPalettes &palettes : sExtPalettes) {
        palettes.slot = nullptr;
    }
    return true;
}

void G2Sim_DrawBgBand(int bg, int band, u32 *rows, G2SimBandCover *cover, bool hide, bool add)
{
    BandBg &b = sBandBgs[bg & 3];
    int first = std::clamp(band, 0, G2SIM_BAND_COUNT - 1) * G2SIM_BAND_LINES;
    auto rowOf = [=](int line) { return rows + (line - first) * G2SIM_LAYER_WIDTH; };
    auto hiddenOf = [=](int line) { return hide ? cover->words[line - first] : nullptr; };
    if (b.kind == G2SIM_BG_TEXT) {
        DrawTextRange(b.l, first, first + G2SIM_BAND_LINES, rowOf, hiddenOf);
    } else {
        for (int line = first; line < first + G2SIM_BAND_LINES; line++) {
            b.l.line = line;
            b.l.firstLineOfFrame = line == 0;
            b.l.row = rowOf(line);
            b.l.hidden = hiddenOf(line);
            if (b.kind == G2SIM_BG_AFFINE) {
                DrawAffineLine(b.l);
            } else {
                DrawExtendedLine(b.l);
            }
        }
    }
    if (add) {
        AddCover(rows, cover);
    }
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
