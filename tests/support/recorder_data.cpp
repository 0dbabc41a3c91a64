/*
 * Builds made-up data files and save contents for tests of the recorder's screens: graphics,
 * message banks, icons, figures and stored battle videos. Sheet packs drawn characters and returns
 * their names, Sprites turns object attributes naming them into cells and animations, and the set
 * functions file the results under fixed member numbers. Colour indices drawn into tiles must
 * agree with the palettes built beside them, since nothing checks the match. The Write functions
 * pack the members into archives; WriteRecorderPanelData runs WriteRecorderData first and then
 * rewrites the messages with fuller banks. The save helpers drive the game's own recording
 * functions, so they need a live save.
 */
#include "support/recorder_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/creature_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/phrase_word_data.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <array>
#include <cstring>
#include <functional>

namespace test {
namespace {

using Member = std::vector<u8>;

// Packs the three object attribute words. Negative coordinates wrap into their fields: x -8
// becomes 0x1F8 in nine bits and y -8 becomes 0xF8 in eight, so Oam(-8, -8, 0, 1, n) starts
// 0x00F8, 0x41F8. Shape and size land in the top two bits of words one and two; together they
// choose the dimensions, such as 2 and 1 for 8 x 32.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name, u16 palette = 0)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14),
        static_cast<u16>(name | palette << 12) };
}

// Object characters in 128 KiB 1D mapping: each picture starts at a
// 128-byte name.
struct Sheet {
    // Stays a multiple of 128 bytes long between calls, because Add pads whatever it appends.
    std::vector<u8> bytes;
    u16 Add(const std::vector<u8> &tiles)
    {
        // The name is taken before the tiles go in, so it is where they start. An 8 x 8 picture
        // (32 bytes) is padded to 128 and uses one name; a 32 x 32 one (512 bytes) uses four, so
        // the picture after it gets a name four higher.
        const u16 name = static_cast<u16>(bytes.size() / 128);
        bytes.insert(bytes.end(), tiles.begin(), tiles.end());
        bytes.resize((bytes.size() + 127) / 128 * 128, 0);
        return name;
    }
    Member File() const
    {
        CharacterDesc chars;
        // The sheet is described as a single row of 32-byte tiles, which suits the 1D mapping: the
        // order of the bytes matters, not a picture's place in a rectangle.
        chars.width = static_cast<u16>(bytes.size() / 32);
        chars.height = 1;
        chars.mapping = G2D_MAPPING_1D_128K;
        chars.pixels = bytes;
        return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    }
};

// Grows a cell bank and an animation bank in step: the nth Add makes cell n and an animation n
// that shows it. The order of the calls therefore fixes the animation numbers the screens ask for.
struct Sprites {
    CellBankDesc cells;
    AnimBankDesc anims;
    // The mapping must match the one Sheet::File writes, as the names in the cells count in its
    // 128-byte units.
    Sprites() { cells.mapping = G2D_MAPPING_1D_128K; }
    void Add(std::vector<std::array<u16, 3>> oams, u16 radius)
    {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = std::move(oams);
        AnimFrameDesc frame;
        frame.duration = 4;
        // Read before the cell is pushed, so the size is the index the new cell is about to get.
        frame.index = static_cast<u16>(cells.cells.size());
        cells.cells.push_back(cell);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    Member Cells() const { return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)); }
    Member Anims() const { return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)); }
};

// Indexed by theme 0-6, in step with kGrounds and with the seven-entry member lists further down.
constexpr u16 kThemeHues[7] = { Rgb15(28, 30, 12), Rgb15(30, 24, 28), Rgb15(26, 26, 26), Rgb15(30, 30, 22),
    Rgb15(30, 20, 18), Rgb15(28, 26, 18), Rgb15(30, 26, 20) };
constexpr u16 kGrounds[7] = { Rgb15(2, 6, 14), Rgb15(10, 2, 10), Rgb15(6, 6, 6), Rgb15(10, 8, 2), Rgb15(12, 4, 2),
    Rgb15(4, 10, 4), Rgb15(12, 6, 2) };
constexpr u16 kTabs[8] = { Rgb15(31, 4, 4), Rgb15(31, 16, 2), Rgb15(31, 28, 4), Rgb15(6, 26, 6), Rgb15(16, 16, 16),
    Rgb15(4, 26, 30), Rgb15(6, 10, 31), Rgb15(20, 6, 28) };

// Tiles 67: 0 blank, 1 ground, 2 stripe, 3 band.
Member GroundTiles()
{
    // The picture is four tiles side by side, so x / 8 is the tile and x % 8 the column inside it.
    // The stripe repeats every eight pixels along x + y, which lets its diagonal run on unbroken
    // between neighbouring stripe tiles.
    return CharacterFile(4, 1, CharTiles4(32, 8, [](u32 x, u32 y) -> u8 {
        const u32 tile = x / 8;
        if (tile == 0) {
            return 0;
        }
        if (tile == 2) {
            return (x % 8 + y) % 8 < 2 ? 2 : 1;
        }
        return tile == 3 ? 3 : 1;
    }));
}

// Asks the callback for each of the 32 x 32 entries, row by row, the order in which a 256 x 256
// screen stores them.
Member Tilemap(const std::function<u16(u32 col, u32 row)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 row = 0; row < 32; ++row) {
        for (u32 col = 0; col < 32; ++col) {
            screen.entries.push_back(entry(col, row));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Palette line l of each tile entry in bits 12-15.
u16 TileEntry(u16 tile, u16 line)
{
    return static_cast<u16>(tile | line << 12);
}

Member BgSet(u32 theme)
{
    std::vector<u16> colours(16 * 9, 0);
    colours[16 + 1] = kGrounds[theme];
    colours[16 + 2] = kThemeHues[theme];
    colours[16 + 3] = Rgb15(31, 31, 31);
    colours[32 + 1] = kGrounds[theme];
    colours[32 + 2] = kThemeHues[theme];
    colours[32 + 3] = Rgb15(20, 22, 31);
    return PaletteLinesFile(colours, 9);
}

Member TextLine()
{
    std::vector<u16> colours(16, 0);
    colours[12] = Rgb15(28, 28, 30);
    colours[13] = Rgb15(6, 6, 10);
    colours[14] = Rgb15(10, 10, 14);
    colours[15] = Rgb15(2, 2, 6);
    colours[1] = Rgb15(31, 31, 31);
    return PaletteLinesFile(colours, 1);
}

void RingSet(std::vector<Member> &m)
{
    Sheet sheet;
    Sprites sprites;
    auto diamond = [](s32 r) {
        return [r](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 4;
            const s32 dy = static_cast<s32>(y) - 4;
            // The diamond holds the pixels within r steps of (4, 4), counted along the axes. With
            // r = 2 that is 13 pixels; with r = 4 the right and bottom tips would fall on column
            // and row 8, outside the tile, and are cut off.
            return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= r ? 1 : 0;
        };
    };
    const u16 small = sheet.Add(CharTiles4(8, 8, diamond(2)));
    const u16 large = sheet.Add(CharTiles4(8, 8, diamond(4)));
    sprites.Add({ Oam(-4, -4, 0, 0, small) }, 4);
    sprites.Add({ Oam(-4, -4, 0, 0, large) }, 4);
    m[95] = sheet.File();
    m[93] = sprites.Cells();
    m[94] = sprites.Anims();
    m[96] = PaletteLinesFile({ 0, Rgb15(31, 31, 31) }, 1);
    // The palette members are not consecutive: the first five themes are, the last two sit at 128
    // and 133. The position in the list is the theme.
    const u32 members[7] = { 97, 98, 99, 100, 101, 128, 133 };
    for (u32 t = 0; t < 7; ++t) {
        m[members[t]] = PaletteLinesFile({ 0, kThemeHues[t] }, 1);
    }
}

void ButtonSet(std::vector<Member> &m)
{
    Sheet sheet;
    Sprites sprites;
    // One bar for every animation (x 8-159 of the sprite, y -14 to 13) and a
    // tab of its own at x 0-7 in colour 3 + animation, so the sub screen's
    // 16 KiB hold them.
    auto bar = [](u32 px, u32 y) -> u8 {
        // px counts across the whole bar, not one part. The three parts are 160 pixels wide, and
        // the last 8 stay empty, so that the bar, placed at sprite x 8, ends at x 159.
        if (y < 2 || y >= 30 || px >= 152) {
            return 0;
        }
        return y < 4 || y >= 28 ? 2 : 1;
    };
    u16 parts[3];
    for (u32 part = 0; part < 3; ++part) {
        // Adding 64 * part continues the bar where the part before it stopped, so that the border
        // rows meet without a seam.
        parts[part] = sheet.Add(CharTiles4(part < 2 ? 64 : 32, 32, [&, part](u32 x, u32 y) { return bar(64 * part + x, y); }));
    }
    for (u32 a = 0; a < 8; ++a) {
        // A tab is 8 x 32, exactly 128 bytes or one name. With the shared bar the sheet takes 1024
        // + 1024 + 512 + 8 * 128 = 3584 bytes, while eight separate bars of 2560 would need 20480.
        // Colours 3 to 10 are the ones SpritePalettes fills from kTabs.
        const u16 tab = sheet.Add(CharTiles4(8, 32, [a](u32, u32 y) -> u8 { return y >= 2 && y < 30 ? static_cast<u8>(3 + a) : 0; }));
        // The bar parts sit at x 8, 72 and 136, each starting where the one before ends; the same
        // three names go into all eight cells.
        sprites.Add({ Oam(0, -16, 2, 1, tab), Oam(8, -16, 1, 3, parts[0]), Oam(72, -16, 1, 3, parts[1]),
                        Oam(136, -16, 0, 2, parts[2]) },
            80);
    }
    m[63] = sheet.File();
    m[24] = sprites.Cells();
    m[25] = sprites.Anims();
}

// A seven-segment digit (segments a-g in bits 0-6) in a box of the size,
// strokes of the thickness.
bool SegmentLit(u32 digit, u32 x, u32 y, u32 left, u32 top, u32 width, u32 height, u32 stroke)
{
    constexpr u8 kSegments[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };
    // The far strokes are measured back from the box edge, in unsigned numbers, so the stroke must
    // not be thicker than the box. For the large digits (left 3, top 1, 10 x 14, stroke 2) right
    // is 11, bottom 13 and middle 7.
    const u32 right = left + width - stroke;
    const u32 bottom = top + height - stroke;
    const u32 middle = top + (height - stroke) / 2;
    const bool inX = x >= left && x < left + width;
    // The upper and lower halves both include the middle stroke's rows, 7 and 8 for the large
    // digits, so that a side lit in both halves has no gap.
    const bool upper = y >= top && y < middle + stroke;
    const bool lower = y >= middle && y < bottom + stroke;
    const bool onLeft = x >= left && x < left + stroke;
    const bool onRight = x >= right && x < right + stroke;
    // The order has to follow the segment bits, since entry k is tested against bit k of the
    // digit's mask.
    const bool lit[7] = { inX && y >= top && y < top + stroke, onRight && upper, onRight && lower,
        inX && y >= bottom && y < bottom + stroke, onLeft && lower, onLeft && upper,
        inX && y >= middle && y < middle + stroke };
    for (u32 k = 0; k < 7; k++) {
        if ((kSegments[digit % 10] >> k & 1) != 0 && lit[k]) {
            return true;
        }
    }
    return false;
}

// The video-number keypad: resource 1000 (members 40-42, palette 44) with
// the large digits (animations 0-10: empty, 0-9), the small ones (11-21)
// and the separator (22); resource 1001 (87, 85, 86, palette 88) with the
// cursor bar (0), the resting flash (1, empty) and the pressed flash (3, a
// ring); the key boxes of tilemap 43 over the ground tiles.
void KeypadSet(std::vector<Member> &m)
{
    // The order of the Add calls makes the animation numbers: the empty large box is 0 and large
    // digit d is d + 1, the empty small box is 11 and small digit d is d + 12, and the separator
    // comes last at 22. An extra call in between would shift those after it.
    Sheet digits;
    Sprites digitSprites;
    const u16 emptyLarge = digits.Add(CharTiles4(16, 16, [](u32 x, u32 y) -> u8 { return y >= 13 && y < 15 && x >= 3 && x < 13 ? 2 : 0; }));
    digitSprites.Add({ Oam(-8, -8, 0, 1, emptyLarge) }, 8);
    for (u32 d = 0; d < 10; d++) {
        const u16 name = digits.Add(CharTiles4(16, 16, [d](u32 x, u32 y) -> u8 { return SegmentLit(d, x, y, 3, 1, 10, 14, 2) ? 1 : 0; }));
        digitSprites.Add({ Oam(-8, -8, 0, 1, name) }, 8);
    }
    const u16 emptySmall = digits.Add(CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return y == 7 && x >= 1 && x < 6 ? 2 : 0; }));
    digitSprites.Add({ Oam(-4, -4, 0, 0, emptySmall) }, 4);
    for (u32 d = 0; d < 10; d++) {
        const u16 name = digits.Add(CharTiles4(8, 8, [d](u32 x, u32 y) -> u8 { return SegmentLit(d, x, y, 1, 0, 5, 7, 1) ? 3 : 0; }));
        digitSprites.Add({ Oam(-4, -4, 0, 0, name) }, 4);
    }
    const u16 dash = digits.Add(CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return y >= 3 && y < 5 && x >= 1 && x < 7 ? 2 : 0; }));
    digitSprites.Add({ Oam(-4, -4, 0, 0, dash) }, 4);
    m[40] = digits.File();
    m[41] = digitSprites.Cells();
    m[42] = digitSprites.Anims();
    m[44] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(14, 18, 26), Rgb15(31, 28, 10) }, 1);

    Sheet marks;
    Sprites markSprites;
    const u16 bar = marks.Add(CharTiles4(16, 8, [](u32, u32 y) -> u8 { return y < 3 ? 1 : 0; }));
    const u16 blank = marks.Add(CharTiles4(8, 8, [](u32, u32) -> u8 { return 0; }));
    // A ring 32 pixels wide around (16, 16): squared distances from 144 up to 224, so the radius
    // runs from 12 to just under 15. Comparing squares avoids a root.
    const u16 ring = marks.Add(CharTiles4(32, 32, [](u32 x, u32 y) -> u8 {
        const s32 dx = static_cast<s32>(x) - 16;
        const s32 dy = static_cast<s32>(y) - 16;
        const s32 d = dx * dx + dy * dy;
        return d < 225 && d >= 144 ? 2 : 0;
    }));
    // Animations 0 to 3 in call order. 1 and 2 share the blank picture; the ring has to be added
    // last, because the lines after it change the sequence at the back.
    markSprites.Add({ Oam(-8, -4, 1, 0, bar) }, 8);
    markSprites.Add({ Oam(-4, -4, 0, 0, blank) }, 4);
    markSprites.Add({ Oam(-4, -4, 0, 0, blank) }, 4);
    markSprites.Add({ Oam(-16, -16, 0, 2, ring) }, 16);
    // The press plays once (two frames of 4), then the keypad hides it.
    markSprites.anims.sequences.back().playMode = ANIM_PLAY_FORWARD;
    // Repeats the ring's own frame, so both frames show the same cell for 4 each.
    markSprites.anims.sequences.back().frames.push_back(markSprites.anims.sequences.back().frames.back());
    m[87] = marks.File();
    m[85] = markSprites.Cells();
    m[86] = markSprites.Anims();
    m[88] = PaletteLinesFile({ 0, Rgb15(31, 28, 10), Rgb15(31, 31, 31) }, 1);

    m[43] = Tilemap([](u32 col, u32 row) {
        for (u32 k = 0; k < 10; k++) {
            // Key centres lie 48 pixels apart from x 32, in rows at y 80 and 128, and a box
            // reaches 16 pixels to each side. Key 7 has its centre at (128, 128), so its box
            // starts at column (128 - 16) / 8 = 14 and row 14 and covers 4 x 4 tiles.
            const u32 left = (32 + 48 * (k % 5) - 16) / 8;
            const u32 top = (k < 5 ? 80 - 16 : 128 - 16) / 8;
            if (col >= left && col < left + 4 && row >= top && row < top + 4) {
                return TileEntry(3, 2);
            }
        }
        return TileEntry(1, 1);
    });
}

// One ring of radius 10 to just under 14, in colour 15, which SpritePalettes keeps white on its
// three lines, so it looks the same whichever of them is chosen.
void DecorationSet(std::vector<Member> &m)
{
    Sheet sheet;
    Sprites sprites;
    const u16 ring = sheet.Add(CharTiles4(32, 32, [](u32 x, u32 y) -> u8 {
        const s32 dx = static_cast<s32>(x) - 16;
        const s32 dy = static_cast<s32>(y) - 16;
        const s32 d = dx * dx + dy * dy;
        return d < 196 && d >= 100 ? 15 : 0;
    }));
    sprites.Add({ Oam(-16, -16, 0, 2, ring) }, 16);
    m[65] = sheet.File();
    m[46] = sprites.Cells();
    m[47] = sprites.Anims();
}

Member SpritePalettes(u32 theme)
{
    std::vector<u16> colours(48, 0);
    for (u32 line = 0; line < 3; ++line) {
        colours[16 * line + 1] = line == 2 ? Rgb15(20, 22, 26) : kThemeHues[theme];
        colours[16 * line + 2] = kGrounds[theme];
        for (u32 a = 0; a < 8; ++a) {
            colours[16 * line + 3 + a] = kTabs[a];
        }
        colours[16 * line + 13] = Rgb15(8, 8, 10);
        colours[16 * line + 14] = Rgb15(2, 2, 4);
        colours[16 * line + 15] = Rgb15(31, 31, 31);
    }
    return PaletteLinesFile(colours, 3);
}

// Seven-segment figures for the points: segments a-g of each digit.
constexpr u8 kSegments[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };

// Takes a segment mask rather than a digit, so a caller can also draw shapes that are not figures.
// The strokes are fixed for a 16 x 16 picture: columns 2 to 12 and rows 1 to 14, two pixels thick,
// with the upper and lower halves sharing rows 7 and 8.
bool SegmentAt(u8 segments, u32 x, u32 y)
{
    const bool top = y >= 1 && y <= 2, middle = y >= 7 && y <= 8, bottom = y >= 13 && y <= 14;
    const bool left = x >= 2 && x <= 3, right = x >= 11 && x <= 12, across = x >= 2 && x <= 12;
    const bool upper = y >= 1 && y <= 8, lower = y >= 7 && y <= 14;
    return ((segments & 0x01) && top && across) || ((segments & 0x02) && right && upper)
        || ((segments & 0x04) && right && lower) || ((segments & 0x08) && bottom && across)
        || ((segments & 0x10) && left && lower) || ((segments & 0x20) && left && upper)
        || ((segments & 0x40) && middle && across);
}

// The facility screen: BG tiles 62 and tilemap 68 (a light panel behind
// the points at the top of the touch screen), the symbols (64, 38, 39:
// 32 x 32, animations 0-4 a filled disc with 1-5 white bars, 5 the
// placeholder ring; palettes 107-111, 130, 135: six lines, line 5 the
// placeholder's grey), the digits (66, 71, 72: 16 x 16 seven-segment
// figures in colour 15, animation 10 a "P"), facility character 3 (91,
// 92, cells 89 and 90: a 16 x 16 diamond).
void FacilityScreenMembers(std::vector<Member> &m)
{
    m[62] = CharacterFile(2, 1, CharTiles4(16, 8, [](u32 x, u32) -> u8 { return x < 8 ? 0 : 3; }));
    m[68] = Tilemap([](u32 col, u32 row) { return TileEntry(row < 4 && col >= 9 && col < 23 ? 1 : 0, 2); });
    {
        Sheet sheet;
        Sprites sprites;
        for (u32 a = 0; a < 6; ++a) {
            const u16 name = sheet.Add(CharTiles4(32, 32, [a](u32 x, u32 y) -> u8 {
                const s32 dx = static_cast<s32>(x) - 16;
                const s32 dy = static_cast<s32>(y) - 16;
                const s32 d = dx * dx + dy * dy;
                if (a == 5) {
                    return d < 196 && d >= 121 ? 2 : 0;
                }
                if (d >= 196) {
                    return 0;
                }
                // x >= 6 is tested first because x - 6 is unsigned and would wrap. A bar is two
                // pixels wide in a step of four, and bar number (x - 6) / 4 shows up to a:
                // animation 0 has one at x 6, animation 4 has five, the last at x 22.
                const bool bar = y >= 10 && y < 22 && x >= 6 && (x - 6) % 4 < 2 && (x - 6) / 4 <= a;
                return bar ? 3 : (d >= 144 ? 2 : 1);
            }));
            sprites.Add({ Oam(-16, -16, 0, 2, name) }, 16);
        }
        m[64] = sheet.File();
        m[38] = sprites.Cells();
        m[39] = sprites.Anims();
    }
    const u16 hues[5] = { Rgb15(31, 8, 8), Rgb15(31, 20, 4), Rgb15(8, 24, 8), Rgb15(6, 14, 31), Rgb15(22, 8, 28) };
    std::vector<u16> symbols(16 * 6, 0);
    for (u32 line = 0; line < 5; ++line) {
        symbols[16 * line + 1] = hues[line];
        symbols[16 * line + 2] = Rgb15(31, 28, 8);
        symbols[16 * line + 3] = Rgb15(31, 31, 31);
    }
    symbols[16 * 5 + 2] = Rgb15(14, 14, 16);
    // The seven members get the same six lines, so the symbols do not change with the theme.
    for (u32 member : { 107u, 108u, 109u, 110u, 111u, 130u, 135u }) {
        m[member] = PaletteLinesFile(symbols, 6);
    }
    {
        Sheet sheet;
        Sprites sprites;
        for (u32 a = 0; a < 11; ++a) {
            const u16 name = sheet.Add(CharTiles4(16, 16, [a](u32 x, u32 y) -> u8 {
                // Must return before the table is read, as kSegments has entries for 0 to 9 only.
                if (a == 10) {
                    const bool stem = x >= 2 && x <= 3 && y >= 1 && y <= 14;
                    // The letter is a full-height stem joined to the top, the two upper sides
                    // (mask 0x23) and the middle stroke (0x40). The conditional binds last, so 15
                    // is chosen when any of the three tests holds.
                    return stem || SegmentAt(0x23, x, y) || SegmentAt(0x40, x, y) ? 15 : 0;
                }
                return SegmentAt(kSegments[a], x, y) ? 15 : 0;
            }));
            sprites.Add({ Oam(-8, -8, 0, 1, name) }, 8);
        }
        m[66] = sheet.File();
        m[71] = sprites.Cells();
        m[72] = sprites.Anims();
    }
    {
        Sheet sheet;
        Sprites sprites;
        // A diamond of 7 steps around (8, 8), which covers rows and columns 1 to 15 and so fits
        // the picture uncut.
        const u16 name = sheet.Add(CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 8;
            const s32 dy = static_cast<s32>(y) - 8;
            return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 7 ? 1 : 0;
        }));
        sprites.Add({ Oam(-8, -8, 0, 1, name) }, 8);
        m[91] = sheet.File();
        m[89] = sprites.Cells();
        m[90] = sprites.Anims();
        m[92] = PaletteLinesFile({ 0, Rgb15(4, 28, 28) }, 1);
    }
}

} // namespace

// Returns the archive's members in number order, at most count of them. The set functions write by
// index into the full list, and the cut comes last, so a small count cannot put those writes out
// of range.
std::vector<std::vector<u8>> RecorderGraphicsMembers(u32 count)
{
    // Members that nothing below draws keep a single zero byte, so the drawn ones hold their
    // numbers.
    std::vector<Member> m(138, Member { 0 });
    m[67] = GroundTiles();
    m[70] = Tilemap([](u32 col, u32 row) { return TileEntry((col + row) % 6 == 0 ? 2 : 1, 1); });
    m[69] = Tilemap([](u32 col, u32 row) {
        if (row >= 2 && row < 5) {
            return TileEntry(3, 2);
        }
        return TileEntry((col + row) % 6 == 0 ? 2 : 1, 1);
    });
    m[45] = CharacterFile(2, 1, CharTiles4(16, 8, [](u32 x, u32) -> u8 { return x < 8 ? 0 : 12; }));
    // Rows 18 to 23 are y 144 to 191, the lowest quarter of the 192-line screen; the rows below
    // them are off screen and stay blank.
    m[2] = Tilemap([](u32, u32 row) { return TileEntry(row >= 18 && row < 24 ? 1 : 0, 14); });
    // The three lists are read by theme in parallel, like the one in RingSet, so a new theme needs
    // an entry in each and in the colour tables.
    const u32 sets[7] = { 112, 113, 114, 115, 116, 131, 136 };
    const u32 lines14[7] = { 102, 103, 104, 105, 106, 129, 134 };
    const u32 spritePalettes[7] = { 117, 118, 119, 120, 121, 132, 137 };
    for (u32 t = 0; t < 7; ++t) {
        m[sets[t]] = BgSet(t);
        m[lines14[t]] = TextLine();
        m[spritePalettes[t]] = SpritePalettes(t);
    }
    RingSet(m);
    ButtonSet(m);
    // Button sets A-C take the menu's bars.
    for (const auto &[chars, cells, anims] : { std::array<u32, 3> { 49, 26, 27 }, std::array<u32, 3> { 122, 123, 124 },
             std::array<u32, 3> { 30, 32, 31 } }) {
        // Copies what ButtonSet stored, so it has to run after it. The triples are characters,
        // cells, animations; in the third the cells are 32 and the animations 31, the reverse of
        // the numbering in the others.
        m[chars] = m[63];
        m[cells] = m[24];
        m[anims] = m[25];
    }
    DecorationSet(m);
    KeypadSet(m);
    FacilityScreenMembers(m);
    // Only ever shortens: a count above 138 leaves the list at 138.
    m.resize(count < m.size() ? count : m.size());
    return m;
}

void WriteRecorderGraphics(u32 count)
{
    WriteDataFile(Archive_GetPath(kRecorderArchive), BuildArchive(RecorderGraphicsMembers(count)));
    // An animation file that is already there is kept, so data another helper wrote first is not
    // replaced.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

// Entries 0 to 340 start as E0, E1 and so on, so a screen that prints a message without a text of
// its own shows which number it asked for.
std::map<u32, std::vector<u8>> RecorderMessageBanks()
{
    std::vector<Codes> entries;
    for (u32 n = 0; n <= 340; ++n) {
        entries.push_back(GameText("E" + std::to_string(n)));
    }
    const std::map<u32, std::string> named = { { 0, "Videos" }, { 1, "Points" }, { 2, "Quit" }, { 3, "Back" },
        { 4, "My video" }, { 5, "Saved" }, { 6, "Erase" }, { 8, "Saved video" }, { 192, "RECORDER" },
        { 269, "No video there" }, { 332, "Someone" } };
    for (const auto &[n, text] : named) {
        entries[n] = GameText(text);
    }
    // The slot comes first and the text after it brings the end code, so the entry reads as a name
    // followed by "s video".
    Codes seven = Placeholder(0);
    const Codes tail = GameText("s video");
    seven.insert(seven.end(), tail.begin(), tail.end());
    entries[7] = seven;
    std::vector<Codes> second = { GameText("Two") };
    return { { kRecorderBank, BuildMessageBank(entries, 0x3131) }, { kRecorderBank2, BuildMessageBank(second, 0x2424) } };
}

void WriteRecorderData()
{
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    std::map<u32, std::vector<u8>> banks = RecorderMessageBanks();
    // merge adds only banks whose number is not taken yet, so the recorder's banks win over the
    // title's. Both go into one archive and have to be written together.
    banks.merge(TitleMessageBanks());
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    WriteTextSpriteCellArchive();
    WriteRecorderGraphics();
}

// Records a made-up link battle under the owner's name and saves it to the slot, returning whether
// the save finished. The trainer's name in the save is swapped for the whole run and put back at
// the end; there is no early return that could skip this.
bool SaveRecorderVideo(SaveData *save, u32 slot, const std::string &owner, u32 each)
{
    constexpr u32 kHeap = HEAP_ID_APPLICATION;
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    u16 kept[TRAINER_NAME_LENGTH + 1];
    std::memcpy(kept, info->name, sizeof(kept));
    const Codes name = GameText(owner);
    TrainerInfo_SetNameChars(info, name.data());
    BattleSetup *setup = BattleSetup_New(kHeap, BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    BattleRecording_CreateEmpty(kHeap);
    // Species run on from one party to the next: with each = 2 the first side gets 1 and 2, the
    // second 3 and 4. With each = 6 they reach 12, the last species WriteRecorderIconArchive
    // draws.
    u32 species = 1;
    for (u32 side = 0; side < 2; ++side) {
        Party_Init(setup->parties[side]);
        for (u32 k = 0; k < each; ++k, ++species) {
            const CreatureRecord creature = MakeCreature({ .species = species });
            Party_AddCreature(setup->parties[side], &creature);
        }
        setup->trainers[side].data.trainerClass = static_cast<u8>(10 + side);
    }
    BattleRecording_StoreSetup(setup, 0x1234, 4);
    u16 step = 0;
    u16 sub = 0;
    u32 result = 0;
    // The save advances one step per call and keeps its place in step and sub, which must start at
    // zero and survive between calls. The limit of 400 stops a save that never ends; the result is
    // then still below done, and the function returns false.
    for (int i = 0; i < 400 && result < BATTLE_RECORDING_SAVE_DONE; ++i) {
        result = BattleRecording_SaveStep(save, 1, 12, slot, &step, &sub);
    }
    BattleRecording_Free();
    BattleSetup_Free(setup);
    TrainerInfo_SetNameChars(info, kept);
    return result == BATTLE_RECORDING_SAVE_DONE;
}

bool MarkRecorderVideoWatched(SaveData *save, u32 slot)
{
    // Starts as failed, so a load that reports nothing is not taken for a valid one.
    u32 loaded = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(save, HEAP_ID_APPLICATION, &loaded, nullptr, slot);
    // The second call runs only when the load was valid, so a missing or damaged video is not
    // marked.
    const bool marked = loaded == BATTLE_RECORDING_LOAD_VALID
        && BattleRecording_MarkWatchedAndSave(save, slot) == BATTLE_RECORDING_SAVE_DONE;
    // Asked first because a failed load may leave no recording to free.
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    return marked;
}

// Fills slot 0 for "Me" and slots 1 and 2 for "Rival", then marks slot 2 as watched, which needs
// the video saved just before. The first failure ends the chain and leaves the later slots as they
// were.
bool SaveRecorderShelf(SaveData *save)
{
    return SaveRecorderVideo(save, 0, "Me") && SaveRecorderVideo(save, 1, "Rival", 2)
        && SaveRecorderVideo(save, 2, "Rival", 2) && MarkRecorderVideoWatched(save, 2);
}


void WriteRecorderIconArchive(u32 count)
{
    std::vector<Member> m(520, Member { 0 });
    std::vector<u16> colours(48, 0);
    for (u32 line = 0; line < 3; ++line) {
        // Green rises by 6 with the line (16, 22, 28), so a test can tell from an icon in colour 1
        // which palette line was used.
        colours[16 * line + 1] = Rgb15(4, static_cast<u8>(16 + 6 * line), 4);
        colours[16 * line + 2] = Rgb15(31, 31, 0);
        colours[16 * line + 3] = Rgb15(0, 20, 31);
    }
    m[0] = PaletteLinesFile(colours, 3);
    Sprites sprites;
    // Both animations name tile 0, because each species has a sheet of its own that starts there.
    // They look alike, so switching between them changes nothing on screen.
    sprites.Add({ Oam(-16, -16, 0, 2, 0) }, 16);
    sprites.Add({ Oam(-16, -16, 0, 2, 0) }, 16);
    m[6] = sprites.Cells();
    m[5] = sprites.Anims();
    for (u32 species = 1; species <= 12; ++species) {
        Sheet sheet;
        // Neighbouring species differ in colour: 1 gives colour 2, 2 gives 3, 3 gives 1, and then
        // it repeats.
        const u8 colour = static_cast<u8>(1 + species % 3);
        sheet.Add(CharTiles4(32, 32, [colour](u32 x, u32 y) -> u8 { return x >= 6 && x < 26 && y >= 6 && y < 26 ? colour : 0; }));
        m[7 + species] = sheet.File();
    }
    m.resize(count < m.size() ? count : m.size());
    WriteDataFile(Archive_GetPath(19), BuildArchive(m));
}

void WriteRecorderLookArchive(u32 count)
{
    std::vector<Member> m(299, Member { 0 });
    Sprites sprites;
    // A 32 x 64 object whose top is at y -24. The figures drawn into rows 0 to 47 thus run from y
    // -24 to 23, centred on the sprite's position.
    sprites.Add({ Oam(-16, -24, 2, 3, 0) }, 24);
    sprites.Add({ Oam(-16, -24, 2, 3, 0) }, 24);
    m[9] = sprites.Cells();
    m[10] = sprites.Anims();
    // Members go in pairs, the palette on the odd number and the characters on the next: 13 and 14
    // up to 47 and 48. The green part is the member modulo 32, so it wraps from 31 at member 31 to
    // 1 at member 33.
    for (u32 member = 13; member <= 48; member += 2) {
        const u8 hue = static_cast<u8>(member % 32);
        m[member] = PaletteLinesFile({ 0, Rgb15(31, hue, 8), Rgb15(8, 8, 20) }, 1);
        Sheet sheet;
        sheet.Add(CharTiles4(32, 64, [](u32 x, u32 y) -> u8 { return y < 48 && x >= 8 && x < 24 ? (y < 12 ? 2 : 1) : 0; }));
        m[member + 1] = sheet.File();
    }
    // Facility characters 0, 1, 2 and 4: a small figure in the facility's colour.
    const u32 facilityMembers[4][2] = { { 125, 126 }, { 291, 292 }, { 297, 298 }, { 293, 294 } };
    const u16 facilityHues[4] = { Rgb15(31, 10, 10), Rgb15(31, 26, 6), Rgb15(10, 28, 10), Rgb15(24, 10, 30) };
    for (u32 f = 0; f < 4; ++f) {
        m[facilityMembers[f][0]] = PaletteLinesFile({ 0, facilityHues[f], Rgb15(31, 31, 31) }, 1);
        Sheet sheet;
        sheet.Add(CharTiles4(32, 64, [](u32 x, u32 y) -> u8 {
            if (y < 24 || y >= 44 || x < 10 || x >= 22) {
                return 0;
            }
            return y < 30 ? 2 : 1;
        }));
        m[facilityMembers[f][1]] = sheet.File();
    }
    // Trimmed after the last write, as the facility pairs reach up to member 298.
    m.resize(count < m.size() ? count : m.size());
    WriteDataFile(Archive_GetPath(146), BuildArchive(m));
}

// The panels' version of the recorder bank: the same 341 numbered entries, with more of them named
// and with slots where the game fills in names and numbers.
std::vector<Codes> RecorderPanelEntries()
{
    std::vector<Codes> entries;
    {
        for (u32 n = 0; n <= 340; ++n) {
            entries.push_back(GameText("E" + std::to_string(n)));
        }
        auto withSlot = [](const std::string &before) {
            Codes c = GameText(before);
            // The end code has to come off before the slot is added, or the text would end ahead
            // of it; a new one closes the entry.
            if (!c.empty() && c.back() == 0xFFFF) {
                c.pop_back();
            }
            const Codes slot = Placeholder(0);
            c.insert(c.end(), slot.begin(), slot.end());
            c.push_back(0xFFFF);
            return c;
        };
        const std::map<u32, std::string> named = { { 0, "Videos" }, { 1, "Points" }, { 2, "Quit" }, { 3, "Back" },
            { 4, "My video" }, { 5, "Saved" }, { 6, "Erase" }, { 8, "Saved video" }, { 10, "Wins" }, { 16, "Place" },
            { 17, "Phrase" }, { 20, "" }, { 21, "Nowhere" }, { 121, "Video" }, { 122, "Profile" }, { 130, "Yes" },
            { 131, "No" }, { 192, "RECORDER" }, { 269, "No video there" }, { 283, "Really erase it?" },
            { 285, "Erased." }, { 296, "Save the game first?" }, { 298, "Saving, boxes too..." },
            { 299, "Saving..." }, { 332, "Someone" } };
        for (const auto &[n, text] : named) {
            entries[n] = GameText(text);
        }
        for (u32 mode = 0; mode <= 32; ++mode) {
            // Modes 0 to 32 fill entries 132 to 164, just after the "Yes" and "No" at 130 and 131.
            entries[132 + mode] = GameText("Mode" + std::to_string(mode));
        }
        entries[7] = Placeholder(0);
        {
            const Codes tail = GameText("s video");
            entries[7].insert(entries[7].end(), tail.begin(), tail.end());
        }
        entries[13] = withSlot("");
        entries[15] = withSlot("Born ");
        entries[22] = withSlot("From ");
        entries[23] = withSlot("In ");
        entries[9] = withSlot("Times ");
        entries[282] = withSlot("Erase the video of ");
        // Builds a text with slots 0, 1 and 2, a space after each. The last space is then
        // overwritten by the end code, so "No " becomes the text, slot 0, space, slot 1, space,
        // slot 2, end.
        auto number = [](const std::string &before) {
            Codes c = GameText(before);
            c.pop_back();
            for (u16 slot = 0; slot < 3; ++slot) {
                const Codes p = Placeholder(slot);
                c.insert(c.end(), p.begin(), p.end());
                c.push_back(0x01DE); // a space
            }
            c.back() = 0xFFFF;
            return c;
        };
        entries[11] = number("No ");
        entries[12] = number("Nr ");
        entries[295] = number("Id ");
    }
    return entries;
}

std::map<u32, std::vector<u8>> RecorderPanelBanks()
{
    std::map<u32, std::vector<u8>> banks = RecorderMessageBanks();
    // Replaces the plain recorder bank and keeps the second one from RecorderMessageBanks.
    banks[kRecorderBank] = BuildMessageBank(RecorderPanelEntries(), 0x3131);
    // Entries count from 0, so "Mar" is entry 2.
    const char *months[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::vector<Codes> monthEntries;
    for (const char *month : months) {
        monthEntries.push_back(GameText(month));
    }
    banks[414] = BuildMessageBank(monthEntries, 0x4141);
    std::vector<Codes> countries;
    for (u32 c = 0; c < 234; ++c) {
        countries.push_back(GameText("Land" + std::to_string(c)));
    }
    banks[694] = BuildMessageBank(countries, 0x5151);
    AddPhraseBanks(banks);
    return banks;
}

void WriteRecorderPanelData()
{
    // Runs first because it writes the message archive too, with the plain banks; the write below
    // must come later so that the panel texts are the ones left.
    WriteRecorderData();
    std::map<u32, std::vector<u8>> banks = RecorderPanelBanks();
    banks.merge(TitleMessageBanks());
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    WriteRecorderIconArchive();
    WriteRecorderLookArchive();
}

// Sets the five facility states, the arrival flag and the points directly in the save. With
// arrived false the flag keeps its value rather than being cleared, so a test that needs it off
// has to start from a save without it.
void SetFacilityStanding(SaveData *save, const u16 states[5], u32 points, bool arrived)
{
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    // The variables are not in ascending order: states[2] goes to 0x4053 and states[4] to 0x4051.
    const u16 variables[5] = { 0x404F, 0x4050, 0x4053, 0x4052, 0x4051 };
    for (u32 i = 0; i < 5; ++i) {
        *VarsFlags_GetVarAddress(vars, variables[i]) = states[i];
    }
    if (arrived) {
        SystemFlags_ArrivalFlagOp(vars, 1, 53);
    }
    // The points are the record's first u16, little-endian.
    auto *player = reinterpret_cast<u8 *>(SaveData_GetFacilityPlayer(save));
    // Just the low 16 bits are stored: 0x1234 becomes 0x34, 0x12, and 70000 would read back as
    // 4464. The rest of the record is left alone.
    player[0] = static_cast<u8>(points);
    player[1] = static_cast<u8>(points >> 8);
}

} // namespace test
