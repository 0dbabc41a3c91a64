/*
 * Builds in memory the graphics archive and the two message banks that a naming screen test reads.
 * Pictures are computed pixel by pixel, packed into character, cell, animation, screen and palette
 * files, and placed at fixed member numbers; only the graphics are written to disk, while the
 * banks are returned to the caller. Sprite tiles, cells and animations refer to each other by
 * number, so the order in which they are appended is part of the data.
 */
#include "support/naming_screen_data.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <functional>

namespace test {
namespace {

void Append(std::vector<u8> &to, const std::vector<u8> &tiles)
{
    to.insert(to.end(), tiles.begin(), tiles.end());
}

// Sprite tiles, 2 KiB in the 32 KiB mapping: 16 x 16 solid blocks of
// colour c (0-11) at 4c; the cursor's frame at 48; its wide frame's halves
// at 52 and 56; the underlines at 60 and 62, each with a blank tile after.
constexpr u32 kSolidColours = 12;
// A 16 x 16 picture takes four 32-byte tiles, so the twelve solid blocks fill tiles 0-47 and the
// frame starts at 48. These numbers must follow the append order in SpriteTiles.
constexpr u16 kFrameTile = 48;
constexpr u16 kWideLeftTile = 52;
constexpr u16 kWideRightTile = 56;
constexpr u16 kUnderlineTile = 60;
constexpr u16 kNextUnderlineTile = 62;
// A byte offset divided by the tile size gives tile 703, far past the 64 tiles built here, so the
// file itself holds no picture for it.
constexpr u16 kIconTile = 0x57E0 / 32;

std::vector<u8> SpriteTiles()
{
    std::vector<u8> out;
    for (u32 c = 0; c < kSolidColours; ++c) {
        // Block 0 is wholly transparent but keeps its place, so that colour c is found at tile 4c
        // without an offset.
        Append(out, CharTiles4(16, 16, [c](u32, u32) { return static_cast<u8>(c); }));
    }
    auto edge = [](u32 v) { return v < 2 || v >= 14; };
    Append(out, CharTiles4(16, 16, [&](u32 x, u32 y) { return static_cast<u8>(edge(x) || edge(y) ? 13 : 0); }));
    // The left half leaves out its right edge and the next one its left edge, so side by side they
    // make one 32 x 16 frame with no seam in the middle.
    Append(out, CharTiles4(16, 16, [](u32 x, u32 y) { return static_cast<u8>(x < 2 || y < 2 || y >= 14 ? 13 : 0); }));
    Append(out, CharTiles4(16, 16, [](u32 x, u32 y) { return static_cast<u8>(x >= 14 || y < 2 || y >= 14 ? 13 : 0); }));
    Append(out, CharTiles4(16, 8, [](u32 x, u32 y) { return static_cast<u8>(x < 8 && y >= 6 ? 6 : 0); }));
    Append(out, CharTiles4(16, 8, [](u32 x, u32 y) { return static_cast<u8>(x < 8 && y >= 6 ? 4 : 0); }));
    return out;
}

std::array<u16, 3> Oam(s16 x, s16 y, u16 size, u16 tile, u16 palette)
{
    std::array<u16, 3> oam = SquareOam(x, y, size, tile);
    oam[2] = static_cast<u16>(oam[2] | palette << 12);
    return oam;
}

CellDesc Cell(std::vector<std::array<u16, 3>> oams, u16 radius = 16)
{
    CellDesc cell;
    cell.attributes = radius;
    cell.oams = std::move(oams);
    return cell;
}

// A 32 x 16 block of colour c (palette 0), centred.
CellDesc Wide(u16 colour)
{
    return Cell({ Oam(-16, -8, 1, static_cast<u16>(4 * colour), 0), Oam(0, -8, 1, static_cast<u16>(4 * colour), 0) });
}

CellDesc Square(u16 colour, u16 palette = 0)
{
    return Cell({ Oam(-8, -8, 1, static_cast<u16>(4 * colour), palette) });
}

std::vector<std::vector<u8>> SpriteFiles()
{
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    // Cell 0 is empty, and cellOf starts zeroed, so an animation number that is never added shows
    // nothing instead of another sprite's shape.
    cells.cells.push_back(Cell({}));
    std::array<u16, 61> cellOf {};
    auto add = [&](u32 animation, const CellDesc &cell) {
        // The index is taken before the push, so it is the new cell's own: the first call, for
        // animation 0, gets cell 1.
        cellOf[animation] = static_cast<u16>(cells.cells.size());
        cells.cells.push_back(cell);
    };
    // Page buttons: selected bright, else dim; back and OK, pressed bright.
    add(0, Wide(1));
    add(3, Wide(2));
    add(5, Wide(3));
    add(8, Wide(4));
    add(10, Wide(5));
    add(13, Wide(6));
    add(23, Wide(7));
    add(24, Wide(8));
    add(25, Wide(9));
    add(26, Wide(10));
    CellDesc bar;
    bar.attributes = 64;
    // Thirteen 16-pixel blocks run right from the cell's origin, making a bar 208 pixels wide.
    for (s16 i = 0; i < 13; ++i) {
        bar.oams.push_back(Oam(static_cast<s16>(16 * i), 0, 1, 4 * 11, 0));
    }
    add(37, bar);
    add(39, Cell({ Oam(-8, -8, 1, kFrameTile, 1) }));
    add(40, Cell({ Oam(-16, -8, 1, kWideLeftTile, 1), Oam(0, -8, 1, kWideRightTile, 1) }));
    add(41, Cell({ Oam(-16, -8, 1, kWideLeftTile, 1), Oam(0, -8, 1, kWideRightTile, 1) }));
    add(43, Cell({ Oam(-4, -4, 0, kUnderlineTile, 0) }, 4));
    add(44, Cell({ Oam(-4, -4, 0, kNextUnderlineTile, 0) }, 4));
    add(45, Cell({ Oam(-4, -4, 0, 4 * 3, 0) }, 4));
    add(46, Cell({ Oam(-4, -4, 0, 4 * 1, 0) }, 4));
    for (u32 icon = 47; icon <= 55; ++icon) {
        // Animation 50 gets its own 32 x 32 cell after the loop.
        if (icon != 50) {
            add(icon, Square(static_cast<u16>(icon - 46 > 10 ? icon - 52 : icon - 46)));
        }
    }
    add(50, Cell({ Oam(-16, -16, 2, kIconTile, 6) }, 32));
    add(60, Cell({ Oam(-8, -8, 1, 4 * 9, 1) }));
    AnimBankDesc anims;
    for (u32 s = 0; s < cellOf.size(); ++s) {
        AnimSequenceDesc sequence;
        // Every sequence has a single frame; only 60 stops after it, the others repeat theirs.
        sequence.playMode = s == 60 ? ANIM_PLAY_FORWARD : ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = s == 60 ? 8 : 4;
        frame.index = cellOf[s];
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    const std::vector<u8> tiles = SpriteTiles();
    CharacterDesc chars;
    // 2048 bytes of pixels make 64 tiles, laid out as a single row.
    chars.width = static_cast<u16>(tiles.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    chars.pixels = tiles;
    // NamingScreenGraphicsMembers takes these by position: characters, cells, animations.
    return { G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)),
        G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

std::vector<u8> Screen(u32 rows, const std::function<u16(u32 x, u32 y)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = static_cast<u16>(rows * 8);
    for (u32 y = 0; y < rows; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Entries go row by row, 32 to a row, matching the 256-pixel width.
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The keyboard's frame: a border of tile 2 (line 1) around the face.
std::vector<u8> KeyboardFrame()
{
    return Screen(14, [](u32 x, u32 y) -> u16 {
        const bool inside = x >= 1 && x <= 28 && y <= 13;
        return inside ? static_cast<u16>(2 | 1 << 12) : 0;
    });
}

} // namespace

std::vector<std::vector<u8>> NamingScreenGraphicsMembers()
{
    // Members not replaced below stay as one-colour palette files, so every index up to 14 holds a
    // well-formed file.
    std::vector<std::vector<u8>> members(15, PaletteLinesFile({ 0 }, 1));
    std::vector<u16> ground(48, 0);
    ground[0] = Rgb15(4, 6, 14);
    ground[1] = Rgb15(31, 31, 31);
    ground[2] = Rgb15(18, 24, 30);
    ground[14] = Rgb15(4, 4, 6);
    ground[15] = Rgb15(20, 20, 22);
    const u16 pages[16] = { 0, 0, 0, Rgb15(14, 20, 30), Rgb15(20, 26, 31), 0, Rgb15(12, 24, 12), Rgb15(18, 30, 18), 0,
        Rgb15(22, 14, 28), Rgb15(26, 20, 31), 0, Rgb15(30, 18, 8), Rgb15(31, 24, 14), Rgb15(2, 2, 4),
        Rgb15(16, 16, 18) };
    for (u32 c = 0; c < 16; ++c) {
        ground[16 + c] = pages[c];
    }
    ground[16 + 2] = Rgb15(8, 10, 20);
    members[0] = PaletteLinesFile(ground, 3);
    std::vector<u16> sprites(16 * 9, 0);
    const u16 shades[16] = { 0, Rgb15(31, 8, 8), Rgb15(16, 4, 4), Rgb15(8, 12, 31), Rgb15(31, 31, 6),
        Rgb15(8, 31, 8), Rgb15(4, 16, 4), Rgb15(12, 12, 12), Rgb15(28, 28, 28), Rgb15(31, 16, 0),
        Rgb15(31, 28, 16), Rgb15(20, 20, 20), Rgb15(0, 20, 24), Rgb15(29, 15, 0), Rgb15(24, 0, 24),
        Rgb15(31, 31, 31) };
    // Both lines get the same colours, so a sprite looks alike in either until one line is
    // changed; the remaining seven lines stay zero.
    for (u32 line = 0; line < 2; ++line) {
        for (u32 c = 0; c < 16; ++c) {
            sprites[16 * line + c] = shades[c];
        }
    }
    members[1] = PaletteLinesFile(sprites, 9);
    // Tiles 1 and 2 have the same pixels; the ground and the frame differ only through the palette
    // line in their map entries.
    members[2] = CharacterFile(3, 1, CharTiles4(24, 8, [](u32 x, u32) -> u8 { return x < 8 ? 0 : x < 16 ? 2 : 2; }));
    members[4] = Screen(24, [](u32, u32) -> u16 { return 1; });
    for (u32 m = 6; m <= 9; ++m) {
        members[m] = KeyboardFrame();
    }
    std::vector<std::vector<u8>> files = SpriteFiles();
    members[10] = files[0];
    members[12] = files[1];
    members[14] = files[2];
    return members;
}

void WriteNamingScreenGraphics()
{
    WriteDataFile(Archive_GetPath(kNamingGraphicsArchive), BuildArchive(NamingScreenGraphicsMembers()));
}

std::map<u32, std::vector<u8>> NamingScreenMessageBanks()
{
    auto slot = [](u16 n, const char *after) {
        Codes codes = Placeholder(n);
        const Codes rest = GameText(after);
        codes.insert(codes.end(), rest.begin(), rest.end());
        return codes;
    };
    std::vector<Codes> titles = { GameText("Your name?"), slot(0, "s nickname?"), GameText("Box name?"),
        GameText("Rivals name?"), GameText("Digits?"), GameText("Group name?"), GameText("Extra name?"),
        GameText("Note") };
    auto closing = [&] {
        Codes codes = Placeholder(0);
        // The slots stand in the order 0, 2, 1, so a test can see a mix-up of the two boxes in the
        // text.
        for (const Codes &part : { GameChars(" went to "), Placeholder(2), GameChars(" not "), Placeholder(1) }) {
            codes.insert(codes.end(), part.begin(), part.end());
        }
        // The message is joined from bare pieces, so the end code is added by hand.
        codes.push_back(0xFFFF);
        return codes;
    };
    // 1178 entries make 1177, the highest id filled below, the last valid index.
    std::vector<Codes> closings(1178, GameText(""));
    for (u32 id : { 10u, 11u, 12u, 13u, 1174u, 1175u, 1176u, 1177u }) {
        closings[id] = closing();
    }
    return { { kNamingTitleBank, BuildMessageBank(titles, 0x4221) },
        { kNamingClosingBank, BuildMessageBank(closings, 0x3681) } };
}

} // namespace test
