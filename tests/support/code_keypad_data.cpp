/*
 * Draws the keypad's pictures from small pixel functions and packs them into the archive the
 * keypad tests load. Each sprite set collects its pictures in a Sheet, whose Add returns the name
 * that the cells then refer to, and its cells and sequences in a SpriteFiles. Sequence numbers,
 * member numbers and message numbers all come from the order in which things are added, so an
 * insertion in the middle shifts everything after it.
 */
#include "support/code_keypad_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <array>
#include <functional>

namespace test {
namespace {

using Pixel = std::function<u8(u32 x, u32 y)>;

// A 3 x 5 picture of each digit, rows top to bottom, bit 2 the left column.
constexpr u8 kDigitRows[10][5] = {
    { 7, 5, 5, 5, 7 }, { 2, 6, 2, 2, 7 }, { 7, 1, 7, 4, 7 }, { 7, 1, 7, 1, 7 }, { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 }, { 7, 4, 7, 5, 7 }, { 7, 1, 1, 2, 2 }, { 7, 5, 7, 5, 7 }, { 7, 5, 7, 1, 7 },
};

// Digit d drawn scale times from (left, top) of a picture.
bool DigitPixel(u32 d, u32 scale, u32 left, u32 top, u32 x, u32 y)
{
    // A digit covers 3 * scale by 5 * scale pixels. With scale 3 at (4, 1) that is x 4-12 and y
    // 1-15. Testing the lower bounds first keeps the unsigned subtractions below from wrapping.
    if (x < left || y < top || x >= left + 3 * scale || y >= top + 5 * scale) {
        return false;
    }
    const u32 column = (x - left) / scale;
    const u32 row = (y - top) / scale;
    // Bit 2 is column 0, hence the 2 - column. Row 1 of digit 1 is 6, binary 110, so its left and
    // middle columns are lit.
    return (kDigitRows[d][row] >> (2 - column) & 1) != 0;
}

// Object characters in the main screen's 64 KiB mapping: each picture
// starts at a 64-byte name.
struct Sheet {
    std::vector<u8> bytes;
    u16 Add(const std::vector<u8> &tiles)
    {
        // Names count 64-byte steps, while a 4-bit tile takes 32 bytes. A 16 x 16 picture is 128
        // bytes and moves the next name on by 2; an 8 x 8 one is padded from 32 to 64 bytes and
        // moves it on by 1. Without the padding the next picture would start between two names.
        const u16 name = static_cast<u16>(bytes.size() / 64);
        bytes.insert(bytes.end(), tiles.begin(), tiles.end());
        bytes.resize((bytes.size() + 63) / 64 * 64, 0);
        return name;
    }
    std::vector<u8> File() const
    {
        CharacterDesc chars;
        // The width is in tiles of 32 bytes, so the whole sheet is described as a single row of
        // tiles.
        chars.width = static_cast<u16>(bytes.size() / 32);
        chars.height = 1;
        chars.mapping = G2D_MAPPING_1D_64K;
        chars.pixels = bytes;
        return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    }
};

// Shape 0 square, 1 wide; size 0-3.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name, u16 palette = 0)
{
    // Positions are relative to the sprite's centre and may be negative, so y is cut to 8 bits and
    // x to 9 to keep the sign out of the shape and size bits. Oam(-8, -8, 0, 1, n) gives 0x00F8,
    // 0x41F8 and n.
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14),
        static_cast<u16>(name | palette << 12) };
}

struct SpriteFiles {
    CellBankDesc cells;
    AnimBankDesc anims;
    SpriteFiles() { cells.mapping = G2D_MAPPING_1D_64K; }
    // A sequence of one cell each frame.
    void Add(std::vector<std::vector<std::array<u16, 3>>> frames, u16 radius, u16 duration = 4, bool loop = true)
    {
        AnimSequenceDesc sequence;
        sequence.playMode = loop ? ANIM_PLAY_FORWARD_LOOP : ANIM_PLAY_FORWARD;
        for (auto &oams : frames) {
            CellDesc cell;
            cell.attributes = radius;
            cell.oams = std::move(oams);
            AnimFrameDesc frame;
            frame.duration = duration;
            // The index is taken before the cell is pushed, so it is the number of the cell about
            // to be added. Cells are not shared between frames: each frame adds its own.
            frame.index = static_cast<u16>(cells.cells.size());
            cells.cells.push_back(cell);
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
};

std::vector<std::vector<u8>> SetMembers(const Sheet &sheet, const std::vector<u16> &colours, u32 lines,
    const SpriteFiles &files)
{
    return { sheet.File(), PaletteLinesFile(colours, lines), G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(files.cells)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(files.anims)) };
}

std::vector<std::vector<u8>> DigitSet()
{
    Sheet sheet;
    SpriteFiles files;
    std::array<u16, 11> large {};
    std::array<u16, 11> small {};
    for (u32 v = 0; v <= 10; ++v) {
        large[v] = sheet.Add(CharTiles4(16, 16, [v](u32 x, u32 y) -> u8 {
            // Value 0 is the empty place and value v shows digit v - 1, which keeps v - 1 from
            // wrapping below zero.
            if (v == 0) {
                return x >= 3 && x < 13 && y >= 13 && y < 15 ? 3 : 0;
            }
            return DigitPixel(v - 1, 3, 4, 1, x, y) ? 1 : 0;
        }));
    }
    for (u32 v = 0; v <= 10; ++v) {
        small[v] = sheet.Add(CharTiles4(8, 8, [v](u32 x, u32 y) -> u8 {
            if (v == 0) {
                return x >= 2 && x < 6 && y == 6 ? 3 : 0;
            }
            return DigitPixel(v - 1, 1, 2, 1, x, y) ? 1 : 0;
        }));
    }
    const u16 dash = sheet.Add(
        CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return x >= 1 && x < 7 && y >= 3 && y < 5 ? 4 : 0; }));
    for (u32 v = 0; v <= 10; ++v) {
        // The order of these calls numbers the sequences: large values are 0-10, small ones 11-21
        // and the dash 22. Digit 7 is value 8, so it is sequence 8 when large and 19 when small.
        files.Add({ { Oam(-8, -8, 0, 1, large[v]) } }, 8);
    }
    for (u32 v = 0; v <= 10; ++v) {
        files.Add({ { Oam(-4, -4, 0, 0, small[v]) } }, 4);
    }
    files.Add({ { Oam(-4, -4, 0, 0, dash) } }, 4);
    const std::vector<u16> colours = { 0, Rgb15(31, 31, 31), Rgb15(2, 2, 10), Rgb15(18, 18, 22), Rgb15(31, 18, 4) };
    return SetMembers(sheet, colours, 1, files);
}

bool Frame(u32 x, u32 y, u32 left, u32 top, u32 right, u32 bottom)
{
    // Only the two outermost pixels inside the rectangle are set; right and bottom are exclusive.
    // The core test adds 2 to x and y instead of subtracting it from the far edges.
    const bool inside = x >= left && x < right && y >= top && y < bottom;
    const bool core = x >= left + 2 && x + 2 < right && y >= top + 2 && y + 2 < bottom;
    return inside && !core;
}

std::vector<std::vector<u8>> CursorSet()
{
    Sheet sheet;
    SpriteFiles files;
    const u16 bar = sheet.Add(CharTiles4(16, 16, [](u32 x, u32 y) -> u8 { return x >= 2 && x < 14 && y < 3 ? 1 : 0; }));
    // The hole of this frame runs from 13 to 50 in both directions. A key of KeypadPixel is 36
    // pixels wide, so a frame centred on it leaves a one-pixel gap on each side.
    const u16 key = sheet.Add(
        CharTiles4(64, 64, [](u32 x, u32 y) -> u8 { return Frame(x, y, 11, 11, 53, 53) ? 2 : 0; }));
    auto wide = [](u32 x, u32 y) -> u8 { return Frame(x, y, 2, 2, 126, 30) ? 2 : 0; };
    const u16 left = sheet.Add(CharTiles4(64, 32, wide));
    // An object is at most 64 pixels wide, so the 128-pixel frame is split in two; the right half
    // draws the same picture shifted by 64.
    const u16 right = sheet.Add(CharTiles4(64, 32, [&](u32 x, u32 y) { return wide(x + 64, y); }));
    auto disc = [](u32 r) {
        return [r](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 16;
            return dx * dx + dy * dy < static_cast<s32>(r * r) ? 3 : 0;
        };
    };
    const u16 pop0 = sheet.Add(CharTiles4(32, 32, disc(10)));
    const u16 pop1 = sheet.Add(CharTiles4(32, 32, disc(15)));
    files.Add({ { Oam(-8, -8, 0, 1, bar) } }, 8);
    files.Add({ { Oam(-32, -32, 0, 3, key) } }, 32);
    files.Add({ { Oam(-64, -16, 1, 3, left), Oam(0, -16, 1, 3, right) } }, 32);
    // Two cells of 2 frames each, the small disc and then the large one, without looping: the pop
    // lasts 4 frames.
    files.Add({ { Oam(-16, -16, 0, 2, pop0) }, { Oam(-16, -16, 0, 2, pop1) } }, 16, 2, false);
    const std::vector<u16> colours = { 0, Rgb15(31, 30, 4), Rgb15(31, 14, 0), Rgb15(31, 31, 31) };
    return SetMembers(sheet, colours, 1, files);
}

std::vector<std::vector<u8>> ButtonSet()
{
    Sheet sheet;
    SpriteFiles files;
    auto button = [](u32 x, u32 y) -> u8 {
        if (x < 4 || x >= 124 || y < 4 || y >= 28) {
            return 0;
        }
        return x < 6 || x >= 122 || y < 6 || y >= 26 ? 2 : 1;
    };
    const u16 left = sheet.Add(CharTiles4(64, 32, button));
    const u16 right = sheet.Add(CharTiles4(64, 32, [&](u32 x, u32 y) { return button(x + 64, y); }));
    // The three states share the same characters, and only the position in the cell moves: at
    // rest, 2 pixels down, 1 pixel up.
    for (s16 dy : { 0, 2, -1 }) {
        files.Add({ { Oam(-64, static_cast<s16>(-16 + dy), 1, 3, left), Oam(0, static_cast<s16>(-16 + dy), 1, 3, right) } },
            32);
    }
    std::vector<u16> colours(32, 0);
    colours[1] = Rgb15(12, 14, 22);
    colours[2] = Rgb15(4, 4, 12);
    // The second palette line starts at colour 16. The pixels use indices 1 and 2 in both lines,
    // so choosing the line recolours the same button.
    colours[16 + 1] = Rgb15(6, 22, 8);
    colours[16 + 2] = Rgb15(2, 10, 2);
    return SetMembers(sheet, colours, 2, files);
}

// A full screen drawn pixel by pixel: one tile per screen cell.
std::vector<std::vector<u8>> FullScreen(const Pixel &pixel, const std::vector<u16> &colours)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 192;
    // No tile is shared, so the entry is simply the cell's number. The last one, 767, still fits
    // the 10-bit tile number and leaves the flip and palette bits at 0.
    for (u16 i = 0; i < 32 * 24; ++i) {
        screen.entries.push_back(i);
    }
    return { CharacterFile(32, 24, CharTiles4(256, 192, pixel)), PaletteLinesFile(colours, 1),
        G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)) };
}

u8 KeypadPixel(u32 x, u32 y)
{
    if (y >= 8 && y < 48) {
        return 3;
    }
    for (u32 k = 0; k < 10; ++k) {
        // Key centres are 48 pixels apart, five to a row. Digit 7 has column 2 and row 1, so its
        // centre is (128, 128) and its key covers 110-145 both ways.
        const u32 cx = 32 + 48 * (k % 5);
        const u32 cy = 80 + 48 * (k / 5);
        if (x + 18 >= cx && x < cx + 18 && y + 18 >= cy && y < cy + 18) {
            // At scale 4 a digit is 12 x 20 pixels, so starting 6 left of and 10 above the centre
            // places it in the middle of the key.
            return DigitPixel(k, 4, cx - 6, cy - 10, x, y) ? 4 : 2;
        }
    }
    for (u32 cx : { 64u, 192u }) {
        // The two bars cover x 6-121 and 134-249, y 166-185. Both use colour 5 here; ButtonSet's
        // palette lines are what tell the buttons apart.
        if (x + 58 >= cx && x < cx + 58 && y + 10 >= 176 && y < 186) {
            return 5;
        }
    }
    return 1;
}

} // namespace

std::vector<std::vector<u8>> CodeKeypadGraphicsMembers()
{
    std::vector<std::vector<u8>> members;
    // Three sets of four members fill 0-11, which is what puts the lower screen at 12 and the
    // upper ground at 15.
    for (const auto &set : { DigitSet(), CursorSet(), ButtonSet() }) {
        members.insert(members.end(), set.begin(), set.end());
    }
    const std::vector<u16> keypad = { Rgb15(2, 4, 10), Rgb15(20, 26, 31), Rgb15(30, 31, 31), Rgb15(3, 5, 14),
        Rgb15(4, 8, 20), Rgb15(10, 14, 20) };
    const std::vector<std::vector<u8>> lower = FullScreen(KeypadPixel, keypad);
    // Members 12-14: tiles, palette, tilemap.
    members.push_back(lower[0]);
    members.push_back(lower[1]);
    members.push_back(lower[2]);
    // The upper ground in two tiles: its layer's characters share their
    // 16 KiB with the screens of both upper layers.
    const std::vector<u16> upper = { Rgb15(24, 28, 31), Rgb15(24, 28, 31), Rgb15(28, 30, 31) };
    ScreenDesc stripes;
    for (u16 i = 0; i < 32 * 24; ++i) {
        // Even rows take tile 1 and odd rows tile 2, giving stripes 8 pixels high. Tile 0 is drawn
        // in colour 0 and no entry uses it.
        stripes.entries.push_back(static_cast<u16>(1 + (i / 32) % 2));
    }
    members.push_back(
        CharacterFile(3, 1, CharTiles4(24, 8, [](u32 x, u32) -> u8 { return x < 8 ? 0 : x < 16 ? 1 : 2; })));
    members.push_back(PaletteLinesFile(upper, 1));
    members.push_back(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(stripes)));
    return members;
}

void WriteCodeKeypadGraphics()
{
    WriteDataFile(Archive_GetPath(kCodeKeypadArchive), BuildArchive(CodeKeypadGraphicsMembers()));
    // The archive is rewritten on each call, but a default animation file that is already there is
    // kept.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

std::map<u32, std::vector<u8>> CodeKeypadMessageBanks()
{
    // The position is the message number, so the empty text has to stay for "Back" to remain entry
    // 2.
    const std::vector<Codes> entries = { GameText("Friend code?"), GameText(""), GameText("Back"), GameText("OK"),
        GameText("Online code?"), GameText("Number?"), GameText("Four digits?") };
    return { { kCodeKeypadBank, BuildMessageBank(entries, 0x2121) } };
}

} // namespace test
