#include "support/watch_archive.h"

#include "game/system/files/archive.h"
#include "g2d_resource/resource_file.h"
#include "support/archive_builder.h"
#include "support/char_tiles.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace test {
namespace {

constexpr u16 Rgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

std::vector<u8> Packed(const std::vector<u8> &file)
{
    return EncodeLz77(file, false);
}

std::vector<u8> Palette(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

std::vector<u8> Screen(const std::vector<u16> &entries, u16 heightTiles = 32)
{
    ScreenDesc desc;
    desc.width = 256;
    desc.height = static_cast<u16>(heightTiles * 8);
    desc.entries = entries;
    desc.entries.resize(32u * heightTiles, 0);
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc));
}

std::vector<u8> SolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> tiles;
    for (u8 colour : colours) {
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32, u32) { return colour; });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return tiles;
}

std::vector<u16> Themes()
{
    std::vector<u16> colours(256, 0);
    for (u32 t = 0; t < 8; ++t) {
        const u32 r = (t & 1) != 0 ? 8 : 0;
        const u32 b = (t & 2) != 0 ? 8 : 0;
        u16 *main = &colours[t * 32];
        u16 *second = main + 16;
        main[1] = Rgb(2 + r / 2, 6, 2 + b / 2);
        main[4] = Rgb(20 + r / 2, 28, 16 + b);
        main[8] = Rgb(10 + r / 2, 16, 8 + b / 2);
        main[15] = Rgb(14, 20, 12);
        second[1] = Rgb(28, 28, 28);
        second[4] = Rgb(4, 6, 12);
        second[8] = Rgb(12, 12, 20);
        second[15] = Rgb(20, 20, 26);
    }
    return colours;
}

// 3 x 5 digits, one bit a pixel, rows top first (bit 2 the left column).
constexpr std::array<std::array<u8, 5>, 10> kFont = { {
    { 7, 5, 5, 5, 7 }, { 2, 6, 2, 2, 7 }, { 7, 1, 7, 4, 7 }, { 7, 1, 7, 1, 7 }, { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 }, { 7, 4, 7, 5, 7 }, { 7, 1, 1, 1, 1 }, { 7, 5, 7, 5, 7 }, { 7, 5, 7, 1, 7 },
} };

bool FontInk(u32 digit, u32 column, u32 row)
{
    return column < 3 && row < 5 && ((kFont[digit][row] >> (2 - column)) & 1) != 0;
}

// The digital clock's sheet: ten 4 x 9 digits side by side, stored as the
// watch reads it (rows 0-8's first 32 entries, the rest from entry 288 on).
std::vector<u8> DigitSheet()
{
    std::vector<u16> entries(32 * 12, 2);
    for (u32 row = 0; row < 9; ++row) {
        for (u32 x = 0; x < 40; ++x) {
            const u32 digit = x / 4;
            const u16 tile = FontInk(digit, x % 4, row * 5 / 9) ? 1 : 2;
            const u32 at = x < 32 ? row * 32 + x : 288 + 8 * row + (x - 32);
            entries[at] = tile;
        }
    }
    return Screen(entries, 12);
}

std::vector<u16> FaceMap(u16 face, u16 mark = 0)
{
    std::vector<u16> map(32 * 32, 0);
    for (u32 y = 2; y < 22; ++y) {
        for (u32 x = 2; x < 26; ++x) {
            map[y * 32 + x] = face;
        }
    }
    if (mark != 0) {
        // Twelve marks around the hands' centre (116, 100).
        for (u32 h = 0; h < 12; ++h) {
            const double angle = h * 3.14159265358979 / 6;
            const u32 x = static_cast<u32>((116 + 64 * std::sin(angle)) / 8);
            const u32 y = static_cast<u32>((100 - 64 * std::cos(angle)) / 8);
            map[y * 32 + x] = mark;
        }
    }
    return map;
}

std::array<u16, 3> Obj(s32 x, s32 y, u32 shape, u32 size, u32 tile)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14),
        static_cast<u16>(tile) };
}

std::vector<u8> Cells(const std::vector<std::array<u16, 3>> &oams)
{
    CellBankDesc desc;
    for (const auto &oam : oams) {
        CellDesc cell;
        cell.oams = { oam };
        desc.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

// Sequence s shows cell cellOf(s), turned by rotationOf(s) when srt.
std::vector<u8> Anims(u32 count, u16 (*cellOf)(u32), u16 (*rotationOf)(u32))
{
    AnimBankDesc desc;
    for (u32 s = 0; s < count; ++s) {
        AnimSequenceDesc sequence;
        sequence.type = rotationOf != nullptr ? 1 : 0;
        sequence.playMode = 2;
        AnimFrameDesc frame;
        frame.duration = 60;
        frame.index = cellOf(s);
        frame.rotation = rotationOf != nullptr ? rotationOf(s) : 0;
        sequence.frames = { frame };
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

std::vector<u8> ObjImages(u32 widthTiles, u32 heightTiles, const std::function<u8(u32, u32)> &pixel)
{
    return CharacterFile(static_cast<u16>(widthTiles), static_cast<u16>(heightTiles),
        CharTiles4(widthTiles * 8, heightTiles * 8, pixel));
}

// Digits 0-9, each 16 x 16 (four tiles in a row of the 1D layout).
std::vector<u8> DigitImages()
{
    std::vector<u8> tiles;
    for (u32 d = 0; d < 10; ++d) {
        const std::vector<u8> one = CharTiles4(16, 16, [d](u32 x, u32 y) -> u8 {
            const u32 column = (x - 2) / 4;
            const u32 row = (y - 1) / 3;
            return x >= 2 && y >= 1 && FontInk(d, column, row) ? 1 : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(4, 10, tiles);
}

// Hands: 64 x 64 pictures with a line up from the centre (tiles 0-63 the
// minute hand, 64-127 the shorter, thicker hour hand).
std::vector<u8> HandImages()
{
    std::vector<u8> tiles;
    for (u32 hand = 0; hand < 2; ++hand) {
        const u32 top = hand == 0 ? 4 : 16;
        const u32 half = hand == 0 ? 1 : 2;
        const std::vector<u8> one = CharTiles4(64, 64, [top, half](u32 x, u32 y) -> u8 {
            return y >= top && y <= 33 && x + half >= 32 && x <= 31 + half ? 1 : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(8, 16, tiles);
}

// The counters' round button: up (tiles 0-31) and pressed (32-63), 64 x 32.
std::vector<u8> ButtonImages(u8 ink)
{
    std::vector<u8> tiles;
    for (u32 pressed = 0; pressed < 2; ++pressed) {
        const std::vector<u8> one = CharTiles4(64, 32, [pressed, ink](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 32;
            const s32 dy = static_cast<s32>(y) - 16;
            const s32 d = dx * dx / 4 + dy * dy;
            if (d > 225) {
                return 0;
            }
            return d > 180 ? 1 : (pressed != 0 ? 1 : ink);
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(8, 8, tiles);
}

// The device frame's tiles from tile 64 on: 0 clear, 1 case, 2 rim, 3
// (tile 67) spare, the buttons' images over tiles 72-95 of each sheet row
// (released 4, disabled 6, pressed 5), the shutter at 228 (colour 3).
std::vector<u8> FrameTiles()
{
    std::vector<u8> colours(192, 1);
    colours[0] = 0;
    colours[2] = 2;
    for (u32 i = 0; i < 192; ++i) {
        const u32 column = i % 32;
        if (column >= 8 && column < 32) {
            const u32 kind = (column - 8) / 4 % 3;
            colours[i] = kind == 0 ? 4 : kind == 1 ? 6 : 5;
        }
    }
    colours[164] = 3;
    return SolidTiles(colours);
}

std::vector<u8> FrameMap()
{
    std::vector<u16> map(32 * 32, 0);
    constexpr u16 kPalette = 15 << 12;
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            const bool face = x >= 2 && x < 26 && y >= 2 && y < 22;
            const bool rim = !face && x >= 1 && x < 27 && y >= 1 && y < 23;
            map[y * 32 + x] = static_cast<u16>(kPalette | (face ? 64 : rim ? 66 : 65));
        }
    }
    // The released images of both side buttons.
    constexpr u8 kUpperRows[8] = { 0, 1, 2, 3, 4, 4, 4, 5 };
    constexpr u8 kLowerRows[8] = { 0, 1, 2, 2, 2, 3, 4, 5 };
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            map[(4 + y) * 32 + 28 + x] = static_cast<u16>(kPalette | (72 + kUpperRows[y] * 32 + x));
            map[(12 + y) * 32 + 28 + x] = static_cast<u16>(kPalette | (84 + kLowerRows[y] * 32 + x));
        }
    }
    return Screen(map);
}

std::vector<u16> Line16(std::initializer_list<std::pair<u32, u16>> colours)
{
    std::vector<u16> line(16, 0);
    for (const auto &[at, colour] : colours) {
        line[at] = colour;
    }
    return line;
}

u16 MinuteCell(u32 s)
{
    return s < 60 ? 0 : 1;
}

u16 HandRotation(u32 s)
{
    // The angle turns the hand clockwise on the screen.
    const u32 turn = s < 60 ? s * 65536 / 60 : (s - 60) * 65536 / 360;
    return static_cast<u16>(turn);
}

u16 DigitCell(u32 s)
{
    return static_cast<u16>(s);
}

u16 ButtonCell(u32 s)
{
    return static_cast<u16>(s);
}

// A sprite set for the time applets: count cells of one 16 x 16 OBJ each
// (tiles 4i), sequence s showing cell s, and their images: a square ring in
// ink, the even ones filled with the mid colour, the odd ones with the face.
std::vector<u8> SetCells(u32 count)
{
    std::vector<std::array<u16, 3>> oams;
    for (u32 i = 0; i < count; ++i) {
        oams.push_back(Obj(-8, -8, 0, 1, 4 * i));
    }
    return Cells(oams);
}

std::vector<u8> SetImages(u32 count, bool hollow = false)
{
    std::vector<u8> tiles;
    for (u32 i = 0; i < count; ++i) {
        const std::vector<u8> one = CharTiles4(16, 16, [i, hollow](u32 x, u32 y) -> u8 {
            const bool ring = x == 1 || x == 14 || y == 1 || y == 14;
            const bool inside = !hollow && x > 1 && x < 14 && y > 1 && y < 14;
            return ring ? 1 : inside ? (i % 2 == 0 ? 8 : 4) : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(4, static_cast<u16>(count), tiles);
}

u16 SetCell(u32 s)
{
    return static_cast<u16>(s);
}

// The creature applets' members: the icon cells (5, 6: one 32 x 32 OBJ,
// eight sequences), the friendship face's tile (7) and marks (35-37, four
// sequences), the compatibility check's face (70, 71) and sprite set
// (72-74, eleven sequences), the day-care view's face (80, 81) and numbers (82-84),
// the party status's tiles (106: 0 clear, 1 corner, 2
// edge, 5 face, 6 side) and item marks (107-109), the chain counter's face
// (121, 122) and its 8 x 8 digits (123-125, sequence d shows d).
u16 NoughtCell(u32)
{
    return 0;
}

std::vector<u8> SmallDigitImages()
{
    std::vector<u8> tiles;
    for (u32 d = 0; d < 10; ++d) {
        const std::vector<u8> one = CharTiles4(8, 8, [d](u32 x, u32 y) -> u8 {
            return x >= 2 && y >= 1 && FontInk(d, (x - 2) / 2, (y - 1) * 5 / 7) ? 1 : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(1, 10, tiles);
}

// The day-care view's numbers: sequences 0-9 the digits, 10-12 the
// genders (a ring filled mid, face, or hollow), 16 x 16 each.
std::vector<u8> NumberImages()
{
    std::vector<u8> tiles;
    for (u32 i = 0; i < 13; ++i) {
        const std::vector<u8> one = CharTiles4(16, 16, [i](u32 x, u32 y) -> u8 {
            if (i < 10) {
                return x >= 2 && y >= 1 && FontInk(i, (x - 2) / 4, (y - 1) / 3) ? 1 : 0;
            }
            const bool ring = x == 3 || x == 12 || y == 3 || y == 12;
            const bool inside = x > 3 && x < 12 && y > 3 && y < 12;
            return ring && x >= 3 && x <= 12 && y >= 3 && y <= 12 ? 1 : inside && i < 12 ? (i == 10 ? 8 : 4) : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(4, 13, tiles);
}

void AddCreatureAppletMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() < 126) {
        members.resize(126);
    }
    members[5] = Packed(Cells({ Obj(-16, -16, 0, 2, 0) }));
    members[6] = Packed(Anims(8, NoughtCell, nullptr));
    members[7] = Packed(CharacterFile(1, 1, SolidTiles({ 4 })));
    members[35] = Packed(SetImages(4));
    members[36] = Packed(SetCells(4));
    members[37] = Packed(Anims(4, SetCell, nullptr));
    members[70] = Packed(Screen(FaceMap(2)));
    members[71] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[72] = Packed(SetCells(11));
    members[73] = Packed(Anims(11, SetCell, nullptr));
    members[74] = Packed(SetImages(11));
    members[80] = Packed(Screen(FaceMap(2)));
    members[81] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[82] = Packed(SetCells(13));
    members[83] = Packed(Anims(13, SetCell, nullptr));
    members[84] = Packed(NumberImages());
    members[106] = Packed(CharacterFile(1, 7, SolidTiles({ 0, 1, 1, 0, 0, 4, 1 })));
    members[107] = Packed(SetCells(2));
    members[108] = Packed(Anims(2, SetCell, nullptr));
    members[109] = Packed(SetImages(2));
    members[121] = Packed(Screen(FaceMap(2)));
    members[122] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    std::vector<std::array<u16, 3>> digits;
    for (u32 d = 0; d < 10; ++d) {
        digits.push_back(Obj(-4, -4, 0, 0, d));
    }
    members[123] = Packed(Cells(digits));
    members[124] = Packed(Anims(10, DigitCell, nullptr));
    members[125] = Packed(SmallDigitImages());
}

// Sequences that play once: cell s for the given length, then stop.
std::vector<u8> OnceAnims(u32 count, u16 duration)
{
    AnimBankDesc desc;
    for (u32 s = 0; s < count; ++s) {
        AnimSequenceDesc sequence;
        sequence.type = 0;
        sequence.playMode = 1;
        AnimFrameDesc frame;
        frame.duration = duration;
        frame.index = static_cast<u16>(s);
        // A sequence that plays once stops on reaching its last frame.
        AnimFrameDesc last = frame;
        last.duration = 1;
        sequence.frames = { frame, last };
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

// The map applets' members: the item finder's face (38, 39) and its ping
// and three marks (40-42, sequences that play once for 8 frames); the
// region maps' faces (115 the marker map's, 116 the berry finder's, tiles
// 117) and their nineteen marks (118-120, sequence s a ringed square);
// the group finder's face (95, 96) and its four looks (97-99).
void AddMapAppletMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() < 121) {
        members.resize(121);
    }
    members[38] = Packed(Screen(FaceMap(2)));
    members[39] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[40] = Packed(SetCells(4));
    members[41] = Packed(OnceAnims(4, 16));
    members[42] = Packed(SetImages(4, true));
    members[115] = Packed(Screen(FaceMap(2)));
    members[116] = Packed(Screen(FaceMap(2, 1)));
    members[117] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[118] = Packed(SetCells(19));
    members[119] = Packed(Anims(19, SetCell, nullptr));
    members[120] = Packed(SetImages(19));
    members[95] = Packed(Screen(FaceMap(2)));
    members[96] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[97] = Packed(SetCells(4));
    members[98] = Packed(Anims(4, SetCell, nullptr));
    members[99] = Packed(SetImages(4));
}

// An icon: a ring in colour 1 around colour 2, the member's number in its
// last two digits in colour 3; frame 1 is the same two pixels higher.
std::vector<u8> IconFile(u32 member)
{
    std::vector<u8> tiles;
    for (u32 frame = 0; frame < 2; ++frame) {
        const std::vector<u8> one = CharTiles4(32, 32, [member, frame](u32 x, u32 y) -> u8 {
            const u32 yy = y + frame * 2;
            if (x < 4 || x > 27 || yy < 6 || yy > 29) {
                return 0;
            }
            if (x == 4 || x == 27 || yy == 6 || yy == 29) {
                return 1;
            }
            const u32 digit = x < 16 ? member / 10 % 10 : member % 10;
            const u32 column = (x < 16 ? x - 7 : x - 17) / 2;
            if (yy >= 12 && yy < 22 && FontInk(digit, column, (yy - 12) / 2)) {
                return 3;
            }
            return 2;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return ObjCharacterFile(4, 8, tiles);
}

// The stopwatch's face tiles: 0 clear, 1 the face; from tile 2 on the
// button's seven pictures, picture (t mod 37 - 2) / 5 in its own colour.
std::vector<u8> StopwatchTiles()
{
    constexpr u8 kPictureColours[7] = { 8, 1, 15, 8, 1, 15, 1 };
    std::vector<u8> colours(407, 4);
    colours[0] = 0;
    for (u32 t = 2; t < colours.size(); ++t) {
        const u32 column = t % 37;
        colours[t] = column >= 2 ? kPictureColours[std::min<u32>((column - 2) / 5, 6)] : 4;
    }
    return SolidTiles(colours);
}

// The stopwatch's face with the button's picture 0 (the right half the
// left one mirrored), as the applet draws it.
std::vector<u16> StopwatchFace()
{
    std::vector<u16> map = FaceMap(1);
    for (u32 r = 0; r < 11; ++r) {
        for (u32 j = 0; j < 5; ++j) {
            const u16 tile = static_cast<u16>(2 + 37 * r + j);
            map[(9 + r) * 32 + 9 + j] = tile;
            map[(9 + r) * 32 + 18 - j] = static_cast<u16>(tile | 0x400);
        }
    }
    return map;
}

// The colour picker's face: eight swatches in ink over x 48-183, y 136-159.
std::vector<u16> SwatchMap()
{
    std::vector<u16> map = FaceMap(2);
    for (u32 y = 17; y < 20; ++y) {
        for (u32 x = 6; x < 23; ++x) {
            map[y * 32 + x] = (x - 6) % 2 == 0 ? 1 : 3;
        }
    }
    return map;
}

// The calendar's tiles (0-143): month labels in ink, digit glyph halves
// (upper t, lower t + 12) from the 3 x 5 font, tile 130 clear, 131 the
// unmarked day (face), 143 the marked day (mid colour).
std::vector<u8> CalendarTiles()
{
    std::vector<u8> tiles;
    for (u32 t = 0; t < 144; ++t) {
        u32 digit = 10;
        bool lower = false;
        u8 ink = 1;
        for (u32 base : { 96u, 120u }) {
            if (t >= base && t < base + 10) {
                digit = t - base;
            } else if (t >= base + 12 && t < base + 22) {
                digit = t - base - 12;
                lower = true;
            }
            if (digit < 10 && base == 120) {
                ink = 15;
            }
            if (digit < 10) {
                break;
            }
        }
        const std::vector<u8> one = CharTiles4(8, 8, [&](u32 x, u32 y) -> u8 {
            if (t == 131) {
                return 4;
            }
            if (t == 143) {
                return 8;
            }
            if (digit < 10) {
                const u32 row = ((lower ? 8 : 0) + y) / 3;
                return x >= 2 && x < 8 && FontInk(digit, (x - 2) / 2, row) ? ink : 0;
            }
            return t < 84 && (x + y) % 2 == 0 ? 1 : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(16, 9, tiles);
}

// The coin: three 32 x 32 pictures (tiles 16i), spinning (edge on), face 1
// (mid colour) and face 0 (rim colour with a dot), each in an ink ring.
std::vector<u8> CoinImages()
{
    return ObjImages(4, 12, [](u32 x, u32 y) -> u8 {
        const u32 picture = y / 32;
        const s32 dx = static_cast<s32>(x) - 16;
        const s32 dy = static_cast<s32>(y % 32) - 16;
        const s32 rx = picture == 0 ? 5 : 14;
        const s32 d = dx * dx * 196 / (rx * rx) + dy * dy;
        if (d > 196) {
            return 0;
        }
        if (d > 144) {
            return 1;
        }
        if (picture == 2 && dx * dx + dy * dy <= 9) {
            return 1;
        }
        return picture == 2 ? 15 : 8;
    });
}

std::vector<u8> CoinCells()
{
    return Cells({ Obj(-16, -16, 0, 2, 0), Obj(-16, -16, 0, 2, 16), Obj(-16, -16, 0, 2, 32) });
}

// The canvas applets' face: the face colour around the canvas (columns
// 2-21, rows 2-20 left clear so that the canvas layer shows).
std::vector<u16> CanvasFace()
{
    std::vector<u16> map = FaceMap(1);
    for (u32 y = 2; y < 21; ++y) {
        for (u32 x = 2; x < 22; ++x) {
            map[y * 32 + x] = 0;
        }
    }
    return map;
}

// The roulette's sprites: sequence 0 the pointer (a line up from the
// centre, 16 x 16), 1-6 the buttons as the set's squares.
std::vector<u8> RouletteImages()
{
    std::vector<u8> tiles = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        return (x >= 7 && x <= 8 && y >= 1 && y <= 8) || (x >= 6 && x <= 9 && y >= 6 && y <= 9) ? 1 : 0;
    });
    for (u32 i = 1; i < 7; ++i) {
        const std::vector<u8> one = CharTiles4(16, 16, [i](u32 x, u32 y) -> u8 {
            const bool ring = x == 1 || x == 14 || y == 1 || y == 14;
            const bool inside = x > 1 && x < 14 && y > 1 && y < 14;
            return ring ? 1 : inside ? (i % 2 == 0 ? 8 : 4) : 0;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(4, 7, tiles);
}

// The calculator's 16 x 16 symbols: digits 0-9, 10 point, 11 minus, 12
// dash, 13 plus, 14 times, 15 divide, 16 equals, 17 clear.
bool CalculatorInk(u32 symbol, u32 x, u32 y)
{
    const bool midRow = y >= 7 && y <= 8;
    const bool midColumn = x >= 7 && x <= 8;
    const bool inside = x >= 3 && x <= 12 && y >= 3 && y <= 12;
    switch (symbol) {
    case 10:
        return x >= 7 && x <= 8 && y >= 12 && y <= 13;
    case 11:
        return midRow && x >= 4 && x <= 11;
    case 12:
        return midRow && x >= 1 && x <= 14;
    case 13:
        return inside && (midRow || midColumn);
    case 14:
        return inside && (x == y || x + y == 15);
    case 15:
        return (midRow && x >= 3 && x <= 12) || (midColumn && (y == 3 || y == 4 || y == 11 || y == 12));
    case 16:
        return x >= 3 && x <= 12 && (y == 5 || y == 6 || y == 9 || y == 10);
    case 17:
        return inside && (x <= 4 || y <= 4 || y >= 11);
    default:
        return x >= 2 && x < 14 && y >= 1 && y < 16 && FontInk(symbol, (x - 2) / 4, (y - 1) / 3);
    }
}

// The calculator's tiles (0-339): 0 clear, 1 the face, 2 a key, the glyph
// blocks from 165 + 2g (second row + 40) in ink on the face, the blank
// block 43, the operator blocks 218 + 2 x (11-14), the key symbols at
// 85 + 2k (second row + 40) and the pressed key tiles (251-253, 291-293,
// 331-333, 337-339) in the rim colour.
std::vector<u8> CalculatorTiles()
{
    std::vector<s32> symbol(340, -1);
    std::vector<u8> ground(340, 4);
    std::vector<u8> quarter(340, 0);
    ground[0] = 0;
    ground[2] = 8;
    auto block = [&](u32 base, s32 glyph, u8 colour) {
        const u32 offsets[4] = { 0, 1, 40, 41 };
        for (u8 q = 0; q < 4; ++q) {
            symbol[base + offsets[q]] = glyph;
            ground[base + offsets[q]] = colour;
            quarter[base + offsets[q]] = q;
        }
    };
    for (u32 g = 0; g < 13; ++g) {
        block(165 + 2 * g, static_cast<s32>(g), 4);
    }
    for (u32 op = 11; op <= 14; ++op) {
        block(218 + 2 * op, static_cast<s32>(op == 11 ? 11 : op + 2), 4);
    }
    const s32 keySymbol[17] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17 };
    for (u32 k = 0; k < 17; ++k) {
        block(85 + 2 * k, keySymbol[k], 8);
    }
    for (u32 t : { 251u, 252u, 253u, 291u, 292u, 293u, 331u, 332u, 333u, 337u, 338u, 339u }) {
        ground[t] = 15;
    }
    std::vector<u8> tiles;
    for (u32 t = 0; t < 340; ++t) {
        const u32 qx = quarter[t] & 1;
        const u32 qy = quarter[t] >> 1;
        const std::vector<u8> one = CharTiles4(8, 8, [&](u32 x, u32 y) -> u8 {
            if (symbol[t] >= 0 && CalculatorInk(static_cast<u32>(symbol[t]), qx * 8 + x, qy * 8 + y)) {
                return 1;
            }
            return ground[t];
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(40, 9, tiles);
}

// The fixed pages' glyph sheet (8 tiles wide, 2 x 2 tiles a glyph; tile 0
// the page): glyphs 1-3 the label (a block, a ring, a bar), 4-13 the
// digits, in ink on the page colour.
std::vector<u8> PageTiles()
{
    std::vector<u8> tiles;
    for (u32 t = 0; t < 64; ++t) {
        const u32 glyph = (t / 16) * 4 + (t % 8) / 2;
        const u32 qx = t % 2;
        const u32 qy = (t / 8) % 2;
        const std::vector<u8> one = CharTiles4(8, 8, [&](u32 x, u32 y) -> u8 {
            const u32 px = qx * 8 + x;
            const u32 py = qy * 8 + y;
            const bool inside = px >= 3 && px <= 12 && py >= 3 && py <= 12;
            bool ink = false;
            if (glyph == 1) {
                ink = inside;
            } else if (glyph == 2) {
                ink = inside && (px <= 4 || px >= 11 || py <= 4 || py >= 11);
            } else if (glyph == 3) {
                ink = inside && py >= 7 && py <= 8;
            } else if (glyph >= 4 && glyph <= 13) {
                ink = CalculatorInk(glyph - 4, px, py);
            }
            return ink ? 1 : 2;
        });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    return CharacterFile(8, 8, tiles);
}

// The button panel's tiles: 0-71 the face, then per button 36 released
// tiles (mid colour) and 36 pressed ones (rim colour).
std::vector<u8> PanelTiles()
{
    std::vector<u8> colours(72 * 7, 4);
    for (u32 t = 72; t < colours.size(); ++t) {
        colours[t] = t % 72 < 36 ? 8 : 15;
    }
    return CharacterFile(1, static_cast<u16>(colours.size()), SolidTiles(colours));
}

// The calculator's face: the keys in the key colour with their symbols
// (the key table's tile rectangles).
std::vector<u16> CalculatorFace()
{
    std::vector<u16> map = FaceMap(1);
    const std::array<std::array<u32, 4>, 17> keys = { { { 4, 18, 8, 4 }, { 4, 14, 4, 4 }, { 8, 14, 4, 4 },
        { 12, 14, 4, 4 }, { 4, 10, 4, 4 }, { 8, 10, 4, 4 }, { 12, 10, 4, 4 }, { 4, 6, 4, 4 }, { 8, 6, 4, 4 },
        { 12, 6, 4, 4 }, { 12, 18, 4, 4 }, { 20, 10, 4, 4 }, { 16, 10, 4, 4 }, { 16, 14, 4, 4 }, { 20, 14, 4, 4 },
        { 16, 18, 8, 4 }, { 16, 6, 8, 4 } } };
    for (u32 k = 0; k < keys.size(); ++k) {
        const auto &[column, row, width, height] = keys[k];
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) {
                map[(row + y) * 32 + column + x] = 2;
            }
        }
        const u16 tile = static_cast<u16>(85 + 2 * k);
        map[(row + 1) * 32 + column + 1] = tile;
        map[(row + 1) * 32 + column + 2] = static_cast<u16>(tile + 1);
        map[(row + 2) * 32 + column + 1] = static_cast<u16>(tile + 40);
        map[(row + 2) * 32 + column + 2] = static_cast<u16>(tile + 41);
    }
    return map;
}

} // namespace

std::vector<std::vector<u8>> WatchArchiveMembers(const std::set<u32> &without)
{
    std::vector<std::vector<u8>> members(115);
    members[0] = Palette(Themes());
    members[2] = Packed(DigitImages());
    members[3] = Packed(Cells({ Obj(-8, -8, 0, 1, 0), Obj(-8, -8, 0, 1, 4), Obj(-8, -8, 0, 1, 8),
        Obj(-8, -8, 0, 1, 12), Obj(-8, -8, 0, 1, 16), Obj(-8, -8, 0, 1, 20), Obj(-8, -8, 0, 1, 24),
        Obj(-8, -8, 0, 1, 28), Obj(-8, -8, 0, 1, 32), Obj(-8, -8, 0, 1, 36) }));
    members[4] = Packed(Anims(10, DigitCell, nullptr));
    members[10] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 2 })));
    {
        std::vector<u16> map(32 * 32, 1);
        for (u32 y = 2; y < 22; ++y) {
            for (u32 x = 2; x < 26; ++x) {
                map[y * 32 + x] = 2;
            }
        }
        members[11] = Packed(Screen(map));
    }
    members[12] = Palette(Line16({ { 1, Rgb(16, 16, 18) }, { 2, Rgb(3, 4, 6) } }));
    {
        std::vector<u16> rows = Line16({ { 1, Rgb(22, 6, 6) }, { 2, Rgb(12, 2, 2) }, { 3, Rgb(5, 5, 6) },
            { 4, Rgb(28, 26, 26) }, { 5, Rgb(30, 26, 4) }, { 6, Rgb(14, 14, 14) } });
        const std::vector<u16> blue = Line16({ { 1, Rgb(6, 10, 24) }, { 2, Rgb(2, 4, 12) }, { 3, Rgb(5, 5, 6) },
            { 4, Rgb(26, 26, 28) }, { 5, Rgb(30, 26, 4) }, { 6, Rgb(14, 14, 14) } });
        rows.insert(rows.end(), blue.begin(), blue.end());
        members[13] = Palette(rows);
    }
    members[14] = Packed(CharacterFile(32, 6, FrameTiles()));
    members[15] = Packed(FrameMap());
    members[23] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
    members[24] = Packed(Screen(FaceMap(2)));
    members[25] = DigitSheet();
    members[26] = Packed(Screen(FaceMap(2, 1)));
    members[27] = Packed(Cells({ Obj(-32, -32, 0, 3, 0), Obj(-32, -32, 0, 3, 64) }));
    members[28] = Packed(Anims(420, MinuteCell, HandRotation));
    members[29] = Packed(HandImages());
    for (u32 base : { 43u, 48u }) {
        members[base] = Packed(Screen(FaceMap(2)));
        members[base + 1] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
        members[base + 2] = Packed(Cells({ Obj(-32, -16, 1, 3, 0), Obj(-32, -16, 1, 3, 32) }));
        members[base + 3] = Packed(Anims(2, ButtonCell, nullptr));
        members[base + 4] = Packed(ButtonImages(base == 48 ? 8 : 15));
    }
    // The time applets: stopwatch 18-22, colour picker 65-69, alarm 75-79,
    // countdown 90-94, calendar 110-114.
    members[18] = Packed(SetCells(17));
    members[19] = Packed(Anims(17, SetCell, nullptr));
    members[20] = Packed(Screen(StopwatchFace()));
    members[21] = Packed(CharacterFile(1, 407, StopwatchTiles()));
    members[22] = Packed(SetImages(17));
    members[65] = Packed(Screen(SwatchMap()));
    members[66] = Packed(CharacterFile(1, 4, SolidTiles({ 0, 1, 4, 8 })));
    members[67] = Packed(SetCells(1));
    members[68] = Packed(Anims(1, SetCell, nullptr));
    members[69] = Packed(SetImages(1));
    for (const auto &[base, count] : { std::pair<u32, u32> { 75, 7 }, std::pair<u32, u32> { 90, 11 } }) {
        members[base] = Packed(Screen(FaceMap(2)));
        members[base + 1] = Packed(CharacterFile(1, 3, SolidTiles({ 0, 1, 4 })));
        members[base + 2] = Packed(SetCells(count));
        members[base + 3] = Packed(Anims(count, SetCell, nullptr));
        members[base + 4] = Packed(SetImages(count));
    }
    members[110] = Packed(Screen(std::vector<u16>(32 * 32, 131)));
    members[111] = Packed(CalendarTiles());
    members[112] = Packed(SetCells(1));
    members[113] = Packed(Anims(1, SetCell, nullptr));
    members[114] = Packed(SetImages(1, true));
    // The toys: the calculator 16-17, the coin 53-57.
    members[16] = Packed(CalculatorTiles());
    members[17] = Packed(Screen(CalculatorFace()));
    members[53] = Packed(Screen(FaceMap(1)));
    members[54] = Packed(CharacterFile(1, 2, SolidTiles({ 0, 4 })));
    members[55] = Packed(CoinCells());
    members[56] = Packed(Anims(3, SetCell, nullptr));
    members[57] = Packed(CoinImages());
    // The memo pad 30-34 and the roulette 85-89: faces clear over the canvas.
    members[30] = Packed(CharacterFile(1, 2, SolidTiles({ 0, 4 })));
    members[31] = Packed(Screen(CanvasFace()));
    members[32] = Packed(SetImages(4));
    members[33] = Packed(SetCells(4));
    members[34] = Packed(Anims(4, SetCell, nullptr));
    members[85] = Packed(Screen(CanvasFace()));
    members[86] = Packed(CharacterFile(1, 2, SolidTiles({ 0, 4 })));
    members[87] = Packed(SetCells(7));
    members[88] = Packed(Anims(7, SetCell, nullptr));
    members[89] = Packed(RouletteImages());
    // The units: the fixed pages 8-9 (unpacked), the button panel 58-59,
    // the backlight switch 100-104.
    members[8] = PageTiles();
    members[9] = Palette(Line16({ { 1, Rgb(4, 4, 8) }, { 2, Rgb(30, 28, 20) } }));
    members[58] = Packed(Screen(FaceMap(1)));
    members[59] = Packed(PanelTiles());
    members[100] = Packed(Screen(FaceMap(1)));
    members[101] = Packed(CharacterFile(1, 2, SolidTiles({ 0, 4 })));
    members[102] = Packed(SetCells(2));
    members[103] = Packed(Anims(2, SetCell, nullptr));
    members[104] = Packed(SetImages(2));
    // The matchup 60-64: six arrow pictures and the lit and unlit marks.
    members[60] = Packed(Screen(FaceMap(1)));
    members[61] = Packed(CharacterFile(1, 2, SolidTiles({ 0, 4 })));
    members[62] = Packed(SetCells(6));
    members[63] = Packed(Anims(6, SetCell, nullptr));
    members[64] = Packed(SetImages(6));
    AddCreatureAppletMembers(members);
    AddMapAppletMembers(members);
    for (u32 member : without) {
        if (member < members.size()) {
            members[member].clear();
        }
    }
    return members;
}

void WriteWatchArchive(const std::set<u32> &without)
{
    WriteWatchArchiveMembers(WatchArchiveMembers(without));
}

void WriteWatchArchiveMembers(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(kWatchArchive), BuildArchive(members));
}

std::vector<std::vector<u8>> WatchIconMembers(const std::set<u32> &without, u32 shortBy)
{
    std::vector<std::vector<u8>> members(kWatchIconMembers);
    // Palettes 0-2: red, green and blue bodies over dark rings.
    std::vector<u16> colours(48, 0);
    for (u32 p = 0; p < 3; ++p) {
        colours[p * 16 + 1] = Rgb(2, 2, 4);
        colours[p * 16 + 2] = p == 0 ? Rgb(28, 10, 8) : p == 1 ? Rgb(8, 26, 10) : Rgb(8, 12, 28);
        colours[p * 16 + 3] = Rgb(31, 31, 31);
    }
    members[0] = Palette(colours);
    for (u32 m = 7; m < members.size(); ++m) {
        members[m] = IconFile(m);
    }
    for (u32 member : without) {
        if (member < members.size()) {
            members[member].clear();
        }
    }
    if (shortBy != 0) {
        for (u32 m = 7; m < members.size(); ++m) {
            members[m].resize(members[m].size() > shortBy ? members[m].size() - shortBy : 0);
        }
    }
    return members;
}

void WriteWatchIconArchive(const std::set<u32> &without, u32 shortBy)
{
    WriteDataFile(Archive_GetPath(kWatchIconArchive), BuildArchive(WatchIconMembers(without, shortBy)));
}

} // namespace test
