#include "support/slot_machine_archive.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace test {

namespace {

constexpr u32 kArchive = 133;

constexpr u16 Colour(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

std::vector<u8> PaletteOf(std::vector<u16> colours, u32 lines)
{
    colours.resize(16 * lines, 0);
    PaletteDesc palette;
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Row 0 the frame's colours; row 1 the lower backdrop (its green, colour
// 4); rows 2-4, 11 and 12 the lamps unlit (colour 2 dim); rows 5 and 6 the
// stop panels released and pressed (colour 1).
std::vector<u8> MachinePalette()
{
    std::vector<u16> colours(16 * 13, 0);
    const u16 row0[] = { 0, Colour(14, 2, 2), Colour(0, 0, 0), Colour(4, 4, 6), Colour(2, 12, 4) };
    std::copy(std::begin(row0), std::end(row0), colours.begin());
    colours[16 + 4] = Colour(2, 12, 4);
    for (u32 row : { 2u, 3u, 4u, 11u, 12u }) {
        colours[row * 16 + 2] = Colour(6, 4, 2);
    }
    colours[5 * 16 + 1] = Colour(10, 10, 12);
    colours[6 * 16 + 1] = Colour(31, 24, 8);
    return PaletteOf(colours, 13);
}

std::vector<u8> ScreenOf(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Tile 0 clear, tile t (1-4) filled with colour t.
std::vector<u8> SolidTiles()
{
    std::vector<u8> pixels(5 * 32, 0);
    for (u32 t = 1; t < 5; t++) {
        for (u32 i = 0; i < 32; i++) {
            pixels[t * 32 + i] = static_cast<u8>(t | t << 4);
        }
    }
    return CharacterFile(5, 1, pixels);
}

bool InBox(u32 x, u32 y, u32 left, u32 top, u32 right, u32 bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// Tile 1 frame, 0 (clear: the reels behind show) the windows, 3 the
// counter strip, in tiles of 8 pixels.
std::vector<u16> FrameMap()
{
    std::vector<u16> entries(32 * 32, 0);
    for (u32 ty = 0; ty < 24; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            const u32 x = tx * 8;
            const u32 y = ty * 8;
            u16 tile = 1;
            for (u32 left : { 52u, 112u, 172u }) {
                if (InBox(x, y, left - 4, 32, left + 28, 128)) {
                    tile = 0;
                }
            }
            if (InBox(x, y, 64, 172, 192, 188)) {
                tile = 3;
            }
            entries[ty * 32 + tx] = tile;
        }
    }
    // The five lamps, 2 x 2 tiles of colour 2 in the lamps' palette rows:
    // top, middle and bottom at the left, rising and falling at the right.
    struct Lamp {
        u32 tx, ty;
        u16 palette;
    };
    for (const Lamp &lamp : { Lamp { 1, 5, 3 }, Lamp { 1, 9, 2 }, Lamp { 1, 13, 12 }, Lamp { 29, 5, 11 },
             Lamp { 29, 13, 4 } }) {
        for (u32 dy = 0; dy < 2; dy++) {
            for (u32 dx = 0; dx < 2; dx++) {
                entries[(lamp.ty + dy) * 32 + lamp.tx + dx] = static_cast<u16>(2 | lamp.palette << 12);
            }
        }
    }
    return entries;
}

std::vector<u16> FilledMap(u16 tile)
{
    return std::vector<u16>(32 * 32, tile);
}

// One square object per cell, cell i on tile i x tilesPerCell (in the
// machine's 128 KiB mapping, whose tile numbers count 128 bytes), and one
// looping single-frame sequence per cell.
// transferBytes (not 0): the cells copy that many bytes of characters
// from the cell's first tile into the sprite's own area, where their
// objects start at tile 0.
std::array<std::vector<u8>, 2> CellsAndAnims(u32 count, u16 sizeCode, u16 tilesPerCell, u32 transferBytes = 0)
{
    const s16 half = static_cast<s16>(4 << sizeCode);
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_128K;
    bank.transfer = transferBytes != 0;
    bank.transferAreaSize = transferBytes;
    AnimBankDesc anims;
    for (u32 i = 0; i < count; i++) {
        CellDesc cell;
        cell.attributes = static_cast<u16>(half / 2 + 2);
        const u16 tile = transferBytes != 0 ? 0 : static_cast<u16>(i * tilesPerCell / 4);
        cell.oams = { { static_cast<u16>(-half & 0xFF), static_cast<u16>((-half & 0x1FF) | sizeCode << 14), tile } };
        cell.transferOffset = i * tilesPerCell * 32u;
        cell.transferSize = transferBytes;
        bank.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = static_cast<u16>(i);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// Sprite characters stored for the machine's 128 KiB mapping, which their
// transfer sets on the display.
// perFrame marks characters that a sprite copies cell by cell into an area
// of its own as its animation changes cells.
std::vector<u8> MachineChars(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels, bool perFrame = false)
{
    CharacterDesc desc;
    desc.width = widthTiles;
    desc.height = heightTiles;
    desc.mapping = G2D_MAPPING_1D_128K;
    desc.characterFormat = perFrame ? 1u << 8 : 0u;
    desc.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
}

std::vector<u8> SymbolTiles()
{
    std::vector<u8> pixels(6 * 16 * 32, 0);
    for (u32 n = 0; n < 6; n++) {
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                const s32 dx = 2 * static_cast<s32>(x) - 31;
                const s32 dy = 2 * static_cast<s32>(y) - 31;
                if (dx * dx + dy * dy <= 27 * 27) {
                    SetCharPixel4(pixels.data(), 4, x, n * 32 + y, static_cast<u8>(n + 1));
                }
            }
        }
        for (u32 d = 0; d <= n; d++) {
            const u32 left = 16 - 2 * (n + 1) + 4 * d;
            for (u32 y = 14; y < 18; y++) {
                for (u32 x = left; x < left + 2; x++) {
                    SetCharPixel4(pixels.data(), 4, x, n * 32 + y, 7);
                }
            }
        }
    }
    return MachineChars(4, 24, pixels);
}

// Segments a-g of each digit.
constexpr u8 kSegments[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };

std::vector<u8> DigitTiles()
{
    std::vector<u8> pixels(10 * 4 * 32, 0);
    auto bar = [&](u32 d, u32 left, u32 top, u32 right, u32 bottom) {
        for (u32 y = top; y < bottom; y++) {
            for (u32 x = left; x < right; x++) {
                SetCharPixel4(pixels.data(), 2, x, d * 16 + y, 1);
            }
        }
    };
    for (u32 d = 0; d < 10; d++) {
        const u8 s = kSegments[d];
        // Six pixels wide, so that digits 8 pixels apart keep a gap.
        if (s & 0x01) bar(d, 5, 2, 11, 3);
        if (s & 0x02) bar(d, 10, 2, 11, 8);
        if (s & 0x04) bar(d, 10, 8, 11, 14);
        if (s & 0x08) bar(d, 5, 13, 11, 14);
        if (s & 0x10) bar(d, 5, 8, 6, 14);
        if (s & 0x20) bar(d, 5, 2, 6, 8);
        if (s & 0x40) bar(d, 5, 7, 11, 8);
    }
    return MachineChars(2, 20, pixels);
}

// The lower screen's figures: 32 x 32 pictures in colours 1 (body),
// 2 (white), 3 (black) and 4 (a second colour) of their palettes.
using Picture = std::array<std::array<u8, 32>, 32>;

bool InEllipse(s32 x, s32 y, s32 cx, s32 cy, s32 rx, s32 ry)
{
    const s32 dx = x - cx;
    const s32 dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
}

// A round head with two pointed ears, eyes and a smile.
Picture PresenterPicture()
{
    Picture p {};
    for (s32 y = 0; y < 32; y++) {
        for (s32 x = 0; x < 32; x++) {
            u8 c = 0;
            const s32 half = (y - 2) / 2;
            const bool ear = y >= 2 && y <= 12 && (std::abs(x - 8) <= half || std::abs(x - 24) <= half);
            if (ear || InEllipse(x, y, 16, 19, 12, 11)) {
                c = 1;
            }
            if (ear && y > 6 && (std::abs(x - 8) <= half - 2 || std::abs(x - 24) <= half - 2)) {
                c = 4;
            }
            if (InEllipse(x, y, 8, 24, 2, 2) || InEllipse(x, y, 24, 24, 2, 2)) {
                c = 4;
            }
            if (InEllipse(x, y, 11, 17, 3, 3) || InEllipse(x, y, 21, 17, 3, 3)) {
                c = 2;
            }
            if (InEllipse(x, y, 12, 18, 1, 1) || InEllipse(x, y, 22, 18, 1, 1)) {
                c = 3;
            }
            const s32 d = (x - 16) * (x - 16) + (y - 21) * (y - 21);
            if (y > 23 && d >= 16 && d <= 30) {
                c = 3;
            }
            p[y][x] = c;
        }
    }
    return p;
}

// A small round body between two wings (or with two round ears), with a
// crest and two eyes.
Picture PartnerPicture(bool wings)
{
    Picture p {};
    for (s32 y = 0; y < 32; y++) {
        for (s32 x = 0; x < 32; x++) {
            u8 c = 0;
            if (wings && (InEllipse(x, y, 5, 15, 5, 10) || InEllipse(x, y, 26, 15, 5, 10))) {
                c = 4;
            }
            if (!wings && (InEllipse(x, y, 9, 10, 3, 3) || InEllipse(x, y, 23, 10, 3, 3))) {
                c = 1;
            }
            if (y >= 3 && y <= 10 && std::abs(x - 16) <= (y - 3) / 2) {
                c = 4;
            }
            if (InEllipse(x, y, 16, 19, 8, 10)) {
                c = 1;
            }
            if (InEllipse(x, y, 13, 16, 2, 2) || InEllipse(x, y, 19, 16, 2, 2)) {
                c = 2;
            }
            if ((x == 13 || x == 19) && y == 16) {
                c = 3;
            }
            if (y >= 20 && y <= 22 && std::abs(x - 16) <= 22 - y) {
                c = 3;
            }
            if (y >= 29 && (x == 12 || x == 13 || x == 19 || x == 20)) {
                c = 3;
            }
            p[y][x] = c;
        }
    }
    return p;
}

// Eight rays round a white core.
Picture BurstPicture()
{
    Picture p {};
    for (s32 y = 0; y < 32; y++) {
        for (s32 x = 0; x < 32; x++) {
            const double dx = x - 15.5;
            const double dy = y - 15.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double reach = 5 + 10 * std::pow(std::abs(std::cos(4 * std::atan2(dy, dx))), 4);
            p[y][x] = r < 4 ? 2 : r < reach ? 1 : 0;
        }
    }
    return p;
}

// A striped panel with a white fringe along its bottom.
Picture CurtainPicture()
{
    Picture p {};
    for (s32 y = 0; y < 32; y++) {
        for (s32 x = 0; x < 32; x++) {
            p[y][x] = y >= 28 ? (y % 2 == 0 || x % 2 == 0 ? 2 : 0) : (x / 4) % 2 == 0 ? 1 : 4;
        }
    }
    return p;
}

std::vector<u8> PictureChars(const Picture &picture)
{
    std::vector<u8> pixels(16 * 32, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            SetCharPixel4(pixels.data(), 4, x, y, picture[y][x]);
        }
    }
    return MachineChars(4, 4, pixels, true);
}

std::vector<u8> FigurePalette(u16 body, u16 second)
{
    return PaletteOf({ 0, body, Colour(31, 31, 31), Colour(0, 0, 0), second }, 1);
}

std::vector<u8> StillAnim()
{
    AnimBankDesc anims;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
    sequence.frames.push_back(AnimFrameDesc { .duration = 8 });
    anims.sequences.push_back(sequence);
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

} // namespace

std::vector<std::vector<u8>> SlotMachineArchiveMembers()
{
    std::vector<std::vector<u8>> m(kSlotMachineArchiveMembers, std::vector<u8>(4, 0));
    m[3] = MachinePalette();
    m[0] = SolidTiles();
    m[1] = ScreenOf(FrameMap());
    m[8] = SolidTiles();
    m[9] = ScreenOf(FilledMap(0));
    m[2] = SolidTiles();
    m[4] = ScreenOf(FilledMap(4 | 1 << 12));
    m[5] = PaletteOf({ 0, 0, 0, 0, Colour(24, 4, 20) }, 1);
    m[6] = PaletteOf({ 0, 0, 0, 0, Colour(31, 31, 31) }, 1);
    m[7] = PaletteOf({ 0, 0, 0, 0, Colour(31, 26, 0) }, 1);
    m[10] = PaletteOf({ 0, Colour(31, 6, 6), Colour(6, 6, 31), Colour(6, 28, 6), Colour(31, 31, 6), Colour(31, 14, 0),
                          Colour(20, 6, 28), Colour(31, 31, 31) },
        1);
    m[11] = SymbolTiles();
    std::array<std::vector<u8>, 2> symbols = CellsAndAnims(6, 2, 16);
    m[12] = symbols[0];
    m[13] = symbols[1];
    // The big win's dropping symbols (14-16 for symbol 0, 17-19 others).
    for (u32 first : { 14u, 17u }) {
        m[first] = m[11];
        m[first + 1] = symbols[0];
        m[first + 2] = symbols[1];
    }
    m[20] = PaletteOf({ 0, Colour(31, 28, 4) }, 1);
    m[21] = DigitTiles();
    std::array<std::vector<u8>, 2> digits = CellsAndAnims(10, 1, 4);
    m[22] = digits[0];
    m[23] = digits[1];
    // The show's ids 6-9: one 8 x 8 object each (palettes 67 and 63).
    std::vector<u8> dot(128, 0x11);
    std::array<std::vector<u8>, 2> one = CellsAndAnims(1, 0, 1);
    for (u32 first : { 68u, 71u }) {
        m[first] = MachineChars(1, 4, dot);
        m[first + 1] = one[0];
        m[first + 2] = one[1];
    }
    // Ids 8 and 9 are digits: animation n shows n.
    for (u32 first : { 60u, 64u }) {
        m[first] = DigitTiles();
        m[first + 1] = digits[0];
        m[first + 2] = digits[1];
    }
    // The lower screen's figures (presenters 24-43, burst 44-47, partners
    // 48-55, curtain 56-59): one 32 x 32 picture each, shown by all six
    // still animations, the palettes telling the kinds apart.
    std::array<std::vector<u8>, 2> six = CellsAndAnims(6, 2, 0, 16 * 32);
    struct Figure {
        u32 chars;
        Picture picture;
    };
    const Figure figures[] = {
        { 24, PresenterPicture() },
        { 28, PresenterPicture() },
        { 32, PresenterPicture() },
        { 36, PresenterPicture() },
        { 40, PresenterPicture() },
        { 44, BurstPicture() },
        { 48, PartnerPicture(true) },
        { 52, PartnerPicture(false) },
        { 56, CurtainPicture() },
    };
    for (const Figure &f : figures) {
        m[f.chars] = PictureChars(f.picture);
        m[f.chars + 1] = six[0];
        m[f.chars + 2] = six[1];
    }
    // Palettes: the five presenters, the burst, partner kinds 0 and 1,
    // partner kind 2 (kind 0's picture) and the curtain.
    m[27] = FigurePalette(Colour(31, 24, 4), Colour(28, 6, 4));
    m[31] = FigurePalette(Colour(8, 20, 31), Colour(2, 6, 20));
    m[35] = FigurePalette(Colour(31, 12, 20), Colour(16, 2, 10));
    m[39] = FigurePalette(Colour(10, 28, 10), Colour(2, 12, 2));
    m[43] = FigurePalette(Colour(20, 20, 20), Colour(10, 10, 10));
    m[47] = FigurePalette(Colour(31, 31, 12), Colour(31, 31, 12));
    m[51] = FigurePalette(Colour(31, 20, 4), Colour(31, 31, 20));
    m[55] = FigurePalette(Colour(4, 20, 31), Colour(20, 31, 31));
    m[59] = FigurePalette(Colour(20, 2, 6), Colour(28, 6, 10));
    m[63] = PaletteOf({ 0, Colour(31, 31, 31) }, 1);
    m[67] = PaletteOf({ 0, Colour(31, 31, 31) }, 1);
    m[74] = PaletteOf({ 0, 0, Colour(31, 31, 8) }, 1);
    m[75] = PaletteOf({ 0, 0, Colour(31, 16, 4) }, 1);
    m[76] = PaletteOf({ 0, 0, Colour(8, 24, 31) }, 1);
    return m;
}

void WriteSlotMachineArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(kArchive), BuildArchive(members));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnim());
}

} // namespace test
