/*
 * Builds small synthetic graphics and texts for the trade screen: flat tiles, sprite cells,
 * background maps, palettes and a message list. TradeScreenGraphicsMembers gathers the graphics as
 * thirteen archive members, and WriteTradeScreenData writes them beside the summary screen's data.
 * Tiles have no names here: a cell or map refers to them by number, which follows from the order
 * in which they are appended. Changing that order or a tile's size means changing the numbers in
 * the cells and maps as well.
 */
#include "support/trade_screen_data.h"

#include "g2d_resource/g2d_records.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/creature_data_tree.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/trade_anim_data.h"
#include "support/summary_screen_data.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>

namespace test {

namespace {

// A 4-bit 8 x 8 tile is 32 bytes, so what is appended next starts at tile to.size() / 32.
void Append(std::vector<u8> &to, const std::vector<u8> &tiles)
{
    to.insert(to.end(), tiles.begin(), tiles.end());
}

// One OAM entry: shape 0 square, 1 wide, 2 tall; size 0-3.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 tile, u16 palette)
{
    // Negative offsets wrap into the 8-bit y and 9-bit x fields: -40 becomes 0xD8 in y and 0x1D8
    // in x. The masks keep the sign bits out of the shape and size in bits 14-15. The tile number
    // must stay below 1024, or it would run into the priority bits under the palette.
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14),
        static_cast<u16>(tile | palette << 12) };
}

// The bounding circle's radius is in 4-pixel units: a circle that reaches
// the other screen draws the cell there too.
CellDesc Cell(std::vector<std::array<u16, 3>> oams, u16 radius)
{
    CellDesc cell;
    // A 32 x 32 icon centred on the origin has its corners about 22.6 pixels away, so radius 6, or
    // 24 pixels, encloses it.
    cell.attributes = radius;
    cell.oams = std::move(oams);
    return cell;
}

// The sprites' files: characters, cells, animations; animation n shows
// cells[n] (an empty cell where none is given).
std::vector<std::vector<u8>> SpriteFiles(const std::vector<u8> &tiles, const std::map<u32, CellDesc> &cellOf,
    u32 animations)
{
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    // The empty cell goes in first and takes index 0, so given cells count from 1. With cells for
    // animations 0 and 2 out of three, animation 0 shows index 1, animation 1 keeps its frame's
    // default index and animation 2 shows index 2.
    cells.cells.push_back(Cell({}, 8));
    AnimBankDesc anims;
    for (u32 a = 0; a < animations; ++a) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        // One looping frame per animation keeps each sprite's picture still, whatever the
        // duration.
        frame.duration = 8;
        const auto it = cellOf.find(a);
        if (it != cellOf.end()) {
            // The index is taken before the push, when the bank's size is still the position the
            // new cell will get. Entries of cellOf at or above `animations` are not looked up and
            // so drop out.
            frame.index = static_cast<u16>(cells.cells.size());
            cells.cells.push_back(it->second);
        }
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    CharacterDesc chars;
    // The characters form one row of tiles, so the width is the tile count; tiles.size() has to be
    // a multiple of 32. The mapping must match the cell bank's, or the cells' tile numbers would
    // be read in other units.
    chars.width = static_cast<u16>(tiles.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    chars.pixels = tiles;
    return { G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)),
        G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

std::vector<u8> Map(const std::function<u16(u32 x, u32 y)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 192;
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// BG tiles: 0 clear, n (1-9) solid colour n, 10 a stripe of colour 9 on 8.
std::vector<u8> BgTiles()
{
    // Each solid tile's number equals its colour, which lets the maps below return a colour as if
    // it were a tile: 4 fills a square with colour 4. Tile 10 is the exception.
    std::vector<u8> tiles;
    for (u32 n = 0; n < 10; ++n) {
        Append(tiles, CharTiles4(8, 8, [n](u32, u32) { return static_cast<u8>(n); }));
    }
    Append(tiles, CharTiles4(8, 8, [](u32, u32 y) { return static_cast<u8>(y < 4 ? 9 : 8); }));
    return tiles;
}

// Main sprites: the cursor's halves (32 x 16 each) at tiles 0 and 8, the
// mark squares at 16 (item), 17 (mail), 18 (capsule), the arrows (32 x 32)
// at 20; the icons' characters from tile 146.
constexpr u16 kIconTile = 4'672 / 32;

std::vector<std::vector<u8>> MainSprites()
{
    std::vector<u8> tiles;
    const auto edge = [](u32 v, u32 last) { return v < 2 || v + 2 > last; };
    // Each half is 4 x 2 tiles, so the left one fills tiles 0-7 and the right one 8-15. The side
    // where they meet is left open, and together they read as one 64-pixel frame.
    Append(tiles, CharTiles4(32, 16, [&](u32 x, u32 y) { return static_cast<u8>(x < 2 || edge(y, 16) ? 13 : 0); }));
    Append(tiles, CharTiles4(32, 16, [&](u32 x, u32 y) { return static_cast<u8>(x >= 30 || edge(y, 16) ? 13 : 0); }));
    for (u8 colour : { 1, 2, 3 }) {
        Append(tiles,
            CharTiles4(8, 8, [colour](u32 x, u32 y) { return x > 0 && x < 7 && y > 0 && y < 7 ? colour : 0; }));
    }
    // A blank tile 19 fills the gap after the three marks, so the arrows start at tile 20, where
    // cell 20 looks for them.
    Append(tiles, CharTiles4(8, 8, [](u32, u32) { return 0; }));
    Append(tiles, CharTiles4(32, 32, [](u32 x, u32 y) {
        const bool upper = y >= 6 && y < 12 && (x >= 4 || (y == 8 || y == 9));
        const bool lower = y >= 20 && y < 26 && (x < 28 || (y == 22 || y == 23));
        return static_cast<u8>(upper || lower ? 4 : 0);
    }));
    // Zero fill covers the gap after the arrows and reserves twelve icons of 512 bytes (16 tiles)
    // each: 4,672 + 6,144 = 10,816 bytes, or 338 tiles.
    tiles.resize(kIconTile * 32 + 12 * 512, 0);
    std::map<u32, CellDesc> cells;
    const auto frame = [](s16 y, u16 palette) {
        return Cell({ Oam(0, y, 1, 2, 0, palette), Oam(32, y, 1, 2, 8, palette) }, 19);
    };
    cells[0] = frame(24, 1);
    cells[1] = frame(24, 1);
    cells[2] = frame(8, 1);
    cells[17] = frame(26, 2);
    cells[18] = frame(26, 2);
    cells[19] = frame(10, 2);
    cells[3] = Cell({ Oam(-4, -4, 0, 0, 16, 1) }, 2);
    cells[4] = Cell({ Oam(-4, -4, 0, 0, 17, 1) }, 2);
    cells[21] = Cell({ Oam(-4, -4, 0, 0, 18, 1) }, 2);
    cells[20] = Cell({ Oam(-16, -16, 0, 2, 20, 1) }, 6);
    // Icon i starts 16 tiles after the one before: icon 0 at tile 146, icon 11 at 322, whose last
    // tile, 337, is also the last one reserved above.
    for (u16 i = 0; i < 12; ++i) {
        cells[5 + i] = Cell({ Oam(-16, -16, 0, 2, static_cast<u16>(kIconTile + 16 * i), 0) }, 6);
    }
    // Animations 22 and 23 have no cell here and so show the empty one.
    return SpriteFiles(tiles, cells, 24);
}

// Sub sprites: the two pictures' characters (tiles 0-199) as the picture
// loader orders them, a ball (16 x 16) at 200, the gender marks at 204, 205.
std::vector<std::vector<u8>> SubSprites()
{
    // The pictures' 200 tiles stay zero here, but must be present so that the ball appended next
    // lands on tile 200.
    std::vector<u8> tiles(200 * 32, 0);
    Append(tiles, CharTiles4(16, 16, [](u32 x, u32 y) {
        const s32 dx = static_cast<s32>(x) - 8;
        const s32 dy = static_cast<s32>(y) - 8;
        return static_cast<u8>(dx * dx + dy * dy < 36 ? (y < 8 ? 6 : 7) : 0);
    }));
    Append(tiles,
        CharTiles4(8, 8, [](u32 x, u32 y) { return static_cast<u8>(x > 1 && x < 6 && y > 1 && y < 6 ? 4 : 0); }));
    Append(tiles,
        CharTiles4(8, 8, [](u32 x, u32 y) { return static_cast<u8>(x > 1 && x < 6 && y > 1 && y < 6 ? 5 : 0); }));
    std::map<u32, CellDesc> cells;
    // Covers 80 x 80 pixels around the origin with six sprites, as no single one is that large: a
    // 64 x 64, two 16 x 32 down the right, two 32 x 16 along the bottom and a 16 x 16 in the
    // corner. They use 64 + 8 + 8 + 8 + 8 + 4 = 100 tiles, which is why the second picture starts
    // at 100.
    const auto picture = [](u16 base, u16 palette) {
        return Cell({ Oam(-40, -40, 0, 3, base, palette), Oam(24, -40, 2, 2, static_cast<u16>(base + 64), palette),
                        Oam(24, -8, 2, 2, static_cast<u16>(base + 72), palette),
                        Oam(-40, 24, 1, 2, static_cast<u16>(base + 80), palette),
                        Oam(-8, 24, 1, 2, static_cast<u16>(base + 88), palette),
                        Oam(24, 24, 0, 1, static_cast<u16>(base + 96), palette) },
            15);
    };
    cells[0] = picture(0, 2);
    cells[1] = picture(100, 3);
    cells[4] = picture(0, 2);
    // Seventeen animations show the same ball, each through its own copy of the cell.
    for (u32 ball = 5; ball <= 21; ++ball) {
        cells[ball] = Cell({ Oam(-8, -8, 0, 1, 200, 1) }, 3);
    }
    cells[22] = Cell({ Oam(-4, -4, 0, 0, 204, 1) }, 2);
    cells[23] = Cell({ Oam(-4, -4, 0, 0, 205, 1) }, 2);
    return SpriteFiles(tiles, cells, 24);
}

} // namespace

std::vector<std::vector<u8>> TradeScreenGraphicsMembers()
{
    std::vector<std::vector<u8>> members(13);
    // Ten lines of 16 colours, where line n starts at index 16 * n; what is not set below stays 0,
    // black.
    std::vector<u16> colours(16 * 10, 0);
    const u16 bg[16] = { 0, Rgb15(6, 10, 20), Rgb15(20, 24, 31), Rgb15(18, 28, 18), Rgb15(8, 16, 26),
        Rgb15(8, 20, 10), Rgb15(28, 22, 8), Rgb15(26, 26, 28), Rgb15(10, 12, 16), Rgb15(14, 16, 20), 0, 0, 0, 0, 0,
        0 };
    for (u32 c = 0; c < 16; ++c) {
        colours[c] = bg[c];
    }
    // Line 1: the own cursor (13, pulsing), the marks and the arrows; the
    // balls and genders on the sub screen.
    const u16 objects[16] = { 0, Rgb15(31, 26, 4), Rgb15(24, 8, 28), Rgb15(4, 24, 28), Rgb15(31, 8, 8),
        Rgb15(8, 12, 31), Rgb15(30, 6, 6), Rgb15(30, 30, 30), 0, 0, 0, 0, 0, Rgb15(29, 15, 0), 0, 0 };
    for (u32 c = 0; c < 16; ++c) {
        colours[16 + c] = objects[c];
    }
    colours[32 + 13] = Rgb15(31, 16, 2);
    // Line 8: the labels' letters (11) and shadow (12).
    colours[128 + 11] = Rgb15(2, 2, 4);
    colours[128 + 12] = Rgb15(16, 16, 18);
    members[0] = PaletteLinesFile(colours, 10);
    CharacterDesc chars;
    const std::vector<u8> tiles = BgTiles();
    members[1] = CharacterFile(static_cast<u16>(tiles.size() / 32), 1, tiles);
    members[2] = members[1];
    // Main BG2: name bars over each side, the own side's panel blue and the
    // partner's green, the quit plate.
    members[3] = Map([](u32 x, u32 y) -> u16 {
        // The areas do not overlap, so the order of the tests does not matter. Row 20 and the
        // squares around the quit plate fall through to tile 0, which is clear.
        if (y < 3) {
            return x < 16 ? 4 : 5;
        }
        if (y >= 21 && y < 23 && x >= 26 && x < 31) {
            return 6;
        }
        if (y >= 3 && y < 20) {
            return x < 16 ? 2 : 3;
        }
        return 0;
    });
    members[4] = Map([](u32, u32) -> u16 { return 10; });
    // Sub BG1: two panels; sub BG2: the striped floor.
    members[5] = Map([](u32 x, u32 y) -> u16 {
        const bool own = x >= 1 && x < 15;
        const bool partner = x >= 17 && x < 31;
        // The conditional applies to the whole && test, so squares outside both panels give 0.
        // Columns 15 and 16 stay clear as a gap between them.
        return (own || partner) && y >= 1 && y < 23 ? (own ? 2 : 3) : 0;
    });
    members[6] = Map([](u32, u32) -> u16 { return 10; });
    // SpriteFiles returns characters, cells and animations in that order, and the members keep it.
    const std::vector<std::vector<u8>> main = MainSprites();
    members[7] = main[0];
    members[8] = main[1];
    members[9] = main[2];
    const std::vector<std::vector<u8>> sub = SubSprites();
    members[10] = sub[0];
    members[11] = sub[1];
    members[12] = sub[2];
    return members;
}

// Every entry first gets its number as text, and the ones the screen needs are then replaced, so
// an unexpected message in a test shows which entry it came from.
std::vector<Codes> TradeScreenMessages()
{
    std::vector<Codes> entries;
    for (u32 entry = 0; entry <= 60; entry++) {
        entries.push_back(GameText("M" + std::to_string(entry)));
    }
    for (u32 slot = 0; slot < 12; slot++) {
        Codes codes = Placeholder(static_cast<u16>(slot));
        // The end code is added by hand after the placeholder. Slot 0 lands in entry 1 and slot 11
        // in entry 12.
        codes.push_back(0xFFFF);
        entries[1 + slot] = codes;
    }
    // The questions that name the creatures: slot 0, then slot 1.
    for (u32 entry : { 16u, 21u, 36u }) {
        // Pieces are joined without an end code, and one 0xFFFF closes the whole. Entry 21 becomes
        // "M21 ", slot 0, a space, slot 1; entries 16 and 36 stop after slot 0.
        Codes codes = GameChars("M" + std::to_string(entry) + " ");
        const Codes first = Placeholder(0);
        codes.insert(codes.end(), first.begin(), first.end());
        if (entry == 21) {
            const Codes second = Placeholder(1);
            codes.push_back(GameChars(" ")[0]);
            codes.insert(codes.end(), second.begin(), second.end());
        }
        codes.push_back(0xFFFF);
        entries[entry] = codes;
    }
    entries[15] = GameText("CHOOSE");
    entries[17] = GameText("SUMMARY");
    entries[18] = GameText("OFFER");
    entries[19] = GameText("CANCEL");
    entries[20] = GameText("WAITING");
    entries[41] = GameText("LV");
    entries[42] = GameText("ITEM");
    entries[50] = GameText("QUIT");
    return entries;
}

std::map<u32, std::vector<u8>> TradeScreenBanks()
{
    // The trade bank is added to the summary's, replacing any that has the same number.
    std::map<u32, std::vector<u8>> banks = SummaryBanks();
    banks[kTradeScreenBank] = BuildMessageBank(TradeScreenMessages(), 0x0354);
    return banks;
}

// Writes graphics and creature data but does not call TradeScreenBanks; a fixture has to place
// those texts in its message archive itself.
void WriteTradeScreenData()
{
    // The kinds' learnsets for new creatures; the summary's kinds over them.
    WriteCreatureKindArchives({});
    WriteSummaryGraphics();
    WriteSummarySprites(true);
    WriteSummaryKindData();
    WriteSummaryPictures({ 1, 4, 25, 133 });
    WriteTradeSpriteDefaults();
    WriteGameArchive(54, TradeScreenGraphicsMembers());
}

} // namespace test
