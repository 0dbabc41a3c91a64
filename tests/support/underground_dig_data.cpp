/*
 * Builds the dig screen's graphics and texts in memory and searches a wall for the most rewarding
 * strike. Small builders turn colour rules into character tiles and palettes; DigArtMembers and
 * DigPartsMembers place these at fixed member indices, and the two Write functions pack such lists
 * into archive files. The colour numbers tie tiles to palettes, so a change in a tile builder
 * needs the matching palette entry changed too. The text helpers only fill message banks, and
 * AimNextStrike works on copies of the wall it is given.
 */
#include "support/underground_dig_data.h"

#include "game/system/files/archive.h"
#include "game/underground/dig_wall.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <string>

namespace test {
namespace {

constexpr u32 kSheetWidth = 54;
constexpr u32 kSheetRows = 8;

// Colours of the sheet: 1 ground, 2 ground dark, 3-5 the buttons' looks,
// 6 the crack.
u8 SheetColour(u32 tile)
{
    const u32 column = tile % kSheetWidth;
    if (column >= 18 && column < 54) {
        // Groups of six columns cycle through three colours: columns 18-23 give 3, 24-29 give 4,
        // 30-35 give 5, and column 36 starts again at 3 for the second button.
        return static_cast<u8>(3 + (column - 18) / 6 % 3);
    }
    if (column >= 9 && column <= 11) {
        return 6;
    }
    return 1;
}

std::vector<u8> Sheet()
{
    std::vector<u8> pixels;
    for (u32 tile = 0; tile < kSheetWidth * kSheetRows; tile++) {
        // Tile 0 is kept clear, although SheetColour would give it the ground colour. Ground()
        // therefore fills its map with tile 1.
        const u8 colour = tile == 0 ? 0 : SheetColour(tile);
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32 x, u32 y) {
            return colour == 1 && (x + y) % 7 == 0 ? u8 { 2 } : colour;
        });
        pixels.insert(pixels.end(), one.begin(), one.end());
    }
    return CharacterFile(static_cast<u16>(kSheetWidth), static_cast<u16>(kSheetRows), pixels);
}

std::vector<u8> Ground()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(1);
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Rock tile t: its 2 x 2 block belongs to layer level 6 - (t % 16) / 2.
std::vector<u8> RockTiles()
{
    std::vector<u8> pixels;
    for (u32 t = 0; t < 32; t++) {
        // Tiles t and t + 16 share a level, which makes the two rows of a block match. Tiles 0 and
        // 1 give level 6, tiles 12 and 13 level 0. For 14 and 15 the unsigned subtraction wraps,
        // and the 1 added below brings the colour back to 0, so they are clear too.
        const u32 level = 6 - (t % 16) / 2;
        const u8 colour = static_cast<u8>(level == 0 ? 0 : 1 + level);
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32 x, u32 y) {
            return colour != 0 && (x == 0 || y == 0) ? u8 { 1 } : colour;
        });
        pixels.insert(pixels.end(), one.begin(), one.end());
    }
    return CharacterFile(16, 2, pixels);
}

std::vector<u8> PieceTiles(u32 tiles)
{
    std::vector<u8> pixels;
    for (u32 t = 0; t < tiles; t++) {
        const std::vector<u8> one = CharTiles4(8, 8, [](u32 x, u32 y) { return x == 0 || y == 7 ? u8 { 2 } : u8 { 1 }; });
        pixels.insert(pixels.end(), one.begin(), one.end());
    }
    return CharacterFile(static_cast<u16>(tiles), 1, pixels);
}

// Six lines: the item's look at 0, lighter at 32, lightest at 64.
std::vector<u8> ItemPalette(u32 member)
{
    const u32 r = 8 + member * 7 % 20;
    const u32 g = 6 + member * 11 % 20;
    const u32 b = 10 + member * 5 % 18;
    std::vector<u16> colours(96, 0);
    for (u32 line = 0; line < 6; line++) {
        const u32 lift = line / 2 * 5;
        colours[line * 16 + 1] = Rgb15(std::min(31u, r + lift), std::min(31u, g + lift), std::min(31u, b + lift));
        colours[line * 16 + 2] = Rgb15(r / 2, g / 2, b / 2);
    }
    return PaletteLinesFile(colours, 6);
}

} // namespace

std::vector<std::vector<u8>> DigArtMembers()
{
    std::vector<u16> colours(48, 0);
    colours[1] = Rgb15(16, 11, 6);
    colours[2] = Rgb15(12, 8, 4);
    colours[3] = Rgb15(10, 10, 14);
    colours[4] = Rgb15(20, 20, 26);
    colours[5] = Rgb15(28, 26, 10);
    colours[6] = Rgb15(2, 2, 2);
    // Line 2: the rock layers, the outline then lighter to darker.
    colours[16 * 2 + 1] = Rgb15(6, 4, 3);
    for (u32 level = 1; level <= DIG_MAX_LAYERS; level++) {
        // Level 1 gives shade 23 and each further level 3 less. The entry index 1 + level is the
        // colour RockTiles draws for that level.
        const u32 shade = 26 - 3 * level;
        colours[16 * 2 + 1 + level] = Rgb15(shade, shade * 3 / 4, shade / 2);
    }
    return { Sheet(), PaletteLinesFile(colours, 3), Ground() };
}

std::vector<std::vector<u8>> DigPartsMembers()
{
    std::vector<std::vector<u8>> members(116);
    // Every member starts as an item palette, and the steps after this loop overwrite the ones
    // that hold something else. Running this loop later would wipe out the tiles and the grey
    // palette.
    for (u32 member = 0; member < members.size(); member++) {
        members[member] = ItemPalette(member);
    }
    for (u32 row = 0; row < DIG_PIECE_ROWS; row++) {
        const DigPieceDef *def = DigPieces_Get(row);
        // Each tileMember has to be below the 116 members made above, since the index is not
        // checked here.
        members[def->tileMember] = PieceTiles(def->width * def->height);
    }
    members[9] = RockTiles();
    std::vector<u16> grey(16, 0);
    grey[1] = Rgb15(14, 14, 15);
    grey[2] = Rgb15(7, 7, 8);
    members[26] = PaletteLinesFile(grey, 1);
    return members;
}

void AddDigWords(std::vector<Codes> &bank)
{
    auto text = [](const std::string &words, std::initializer_list<u16> slots) {
        Codes codes = GameChars(words);
        for (u16 slot : slots) {
            const Codes placeholder = Placeholder(slot);
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        }
        // The terminator goes in by hand after the slots, because a placeholder behind it would
        // lie outside the string.
        codes.push_back(0xFFFF);
        return codes;
    };
    // 86 entries make index 85, the highest written below, valid. A longer bank keeps its size,
    // and new gaps get a dummy text.
    if (bank.size() < 86) {
        bank.resize(86, GameText("x"));
    }
    bank[19] = GameText("DIG HERE?");
    bank[62] = text("ITEMS: ", { 0 });
    bank[85] = GameText("TAP THE WALL");
    bank[64] = GameText("ALL FOUND");
    bank[17] = text("FOUND ", { 2 });
    bank[69] = text("SPHERE ", { 1 });
    bank[63] = GameText("IT FELL");
    bank[65] = GameText("FULL");
}

std::vector<u8> DigItemNamesBank()
{
    std::vector<Codes> names;
    for (u32 item = 0; item < 70; item++) {
        names.push_back(GameText("ITEM " + std::to_string(item)));
    }
    return BuildMessageBank(names, 0x3456);
}

DigAim AimNextStrike(const DigWall &wall, u32 itemCount)
{
    auto covered = [&](const DigWall &w) {
        u32 layers = 0;
        for (u32 r = 0; r < DIG_ROWS; r++) {
            for (u32 c = 0; c < DIG_COLUMNS; c++) {
                // A slot is an item's number counted from 1, with 0 for no item. Slots above
                // itemCount add nothing, so rock over them never attracts the aim.
                const u8 slot = w.itemGrid[r][c];
                layers += slot != 0 && slot <= itemCount ? w.layerGrid[r][c] : 0;
            }
        }
        return layers;
    };
    const u32 before = covered(wall);
    // This aim, the centre of the top left cell with the light tool, is returned unchanged when no
    // strike would uncover anything.
    DigAim best { 8, 40, DIG_TOOL_LIGHT };
    u32 bestTaken = 0;
    u32 bestCost = 1;
    for (u8 tool : { DIG_TOOL_LIGHT, DIG_TOOL_HEAVY }) {
        const u32 cost = tool == DIG_TOOL_HEAVY ? DIG_HEAVY_COST : DIG_LIGHT_COST;
        for (u32 r = 0; r < DIG_ROWS; r++) {
            for (u32 c = 0; c < DIG_COLUMNS; c++) {
                // Each trial starts from a fresh copy, so strikes do not add up and the caller's
                // wall stays as it was.
                DigWall trial = wall;
                // Cells are 16 pixels wide and the wall's top edge is at y = 32, so this is the
                // cell's centre: column 2, row 1 gives (40, 56).
                const u16 x = static_cast<u16>(16 * c + 8);
                const u16 y = static_cast<u16>(16 * r + 40);
                DigWall_Strike(&trial, x, y, tool);
                const u32 taken = before - covered(trial);
                // More layers for each point of the gauge.
                if (taken * bestCost > bestTaken * cost) {
                    // Cross-multiplying compares taken / cost with bestTaken / bestCost without
                    // rounding: 5 layers at cost 2 lose to 3 at cost 1, as 5 * 1 < 3 * 2. The
                    // strict comparison keeps the earlier strike on a tie, so the light tool,
                    // tried first, wins over an equally good heavy one.
                    best = { x, y, tool };
                    bestTaken = taken;
                    bestCost = cost;
                }
            }
        }
    }
    return best;
}

void WriteUndergroundDigGraphics()
{
    WriteDataFile(Archive_GetPath(kDigArtArchive), BuildArchive(DigArtMembers()));
    WriteDataFile(Archive_GetPath(kDigPartsArchive), BuildArchive(DigPartsMembers()));
    std::vector<std::vector<u8>> anim(8, PieceTiles(1));
    WriteDataFile(Archive_GetPath(kDigAnimArchive), BuildArchive(anim));
    std::vector<std::vector<u8>> trap(53, PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(4, 4, 4) }, 4));
    WriteDataFile(Archive_GetPath(kDigTrapArchive), BuildArchive(trap));
}

// Targets the same archive path as WriteUndergroundDigGraphics, so a test cannot have both
// versions of the palette at once.
void WriteUndergroundWindowPalette()
{
    // Line 11 is the yes/no frame's line: the standard frame's colours.
    std::vector<u16> lines(16 * 4, 0);
    for (u32 line : { 0u, 2u, 3u }) {
        lines[16 * line + 1] = Rgb15(31, 31, 31);
        lines[16 * line + 2] = Rgb15(4, 4, 4);
    }
    lines[16 + 1] = Rgb15(20, 6, 4);
    lines[16 + 2] = Rgb15(30, 30, 28);
    std::vector<std::vector<u8>> trap(53, PaletteLinesFile(lines, 4));
    WriteDataFile(Archive_GetPath(kDigTrapArchive), BuildArchive(trap));
}

} // namespace test
