#pragma once
// Facility C's type screen data for a test: the room graphics' archive 150
// (its lower screen serves the screen's too) with the grid added (tile 1 a
// cell's fill with a frame line, tile 2 its left strip; main BG palettes
// 0-5: normal blue, strips teal and violet, greyed, partner orange, own
// green) and archive 26 with the facility fixture's banks, bank 549 (the
// screen's messages, 24 and 31 naming the type and rank) and bank 624 (18
// type names). The markers' sprites: archive 151's cursor (members 12-14
// and 38: animation 0 a white, 1 a yellow, 2 a cyan arrow pointing down,
// 16 x 16) and archive 19's round icons; the fonts with the number font.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_gauge_data.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/facility_e_board_data.h"
#include "support/facility_room_archive.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline const std::vector<std::string> &FacilityCTypeNames()
{
    static const std::vector<std::string> names = { "NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK", "BUG",
        "GHOST", "STEEL", "MYSTERY", "FIRE", "WATER", "GRASS", "ELECTR", "PSYCHC", "ICE", "DRAGON", "DARK" };
    return names;
}

inline void WriteFacilityCScreenArchive()
{
    std::vector<std::vector<u8>> members = FacilityRoomMembers();
    std::vector<u8> pixels(3 * 32, 0);
    // Tile 1: colour 1 with a colour-2 line on its top row and left column.
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; x += 2) {
            const u8 left = y == 0 || x == 0 ? 2 : 1;
            const u8 right = y == 0 ? 2 : 1;
            pixels[32 + 4 * y + x / 2] = static_cast<u8>(left | right << 4);
        }
    }
    std::fill(pixels.begin() + 64, pixels.end(), 0x33);
    members[23] = CharacterFile(3, 1, pixels);
    constexpr u8 kCellTops[] = { 0, 5, 9, 14, 18, 23 };
    constexpr u8 kStrips[][2] = { { 2, 2 }, { 6, 3 }, { 11, 2 }, { 15, 3 }, { 20, 2 } };
    ScreenDesc grid;
    grid.width = 256;
    grid.height = 256;
    grid.entries.assign(32 * 32, 0);
    for (u32 row = 0; row < 5; ++row) {
        for (u32 y = kCellTops[row]; y < kCellTops[row + 1]; ++y) {
            for (u32 x = 0; x < 32; ++x) {
                const u32 cell = 4 * row + x / 8;
                const bool strip = x % 8 == 0 && y >= kStrips[row][0] && y < kStrips[row][0] + kStrips[row][1];
                const u16 palette = strip ? (cell <= 8 ? 1 : 2) : 0;
                grid.entries[32 * y + x] = static_cast<u16>((strip ? 2 : 1) | palette << 12);
            }
        }
    }
    members[24] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(grid));
    const u16 fills[][2] = {
        { Rgb15(6, 10, 24), Rgb15(28, 28, 31) }, // normal
        { Rgb15(4, 20, 18), Rgb15(4, 20, 18) },  // strip of cells 0-8
        { Rgb15(18, 8, 22), Rgb15(18, 8, 22) },  // strip of cells 9-19
        { Rgb15(10, 10, 10), Rgb15(16, 16, 16) }, // greyed
        { Rgb15(28, 14, 2), Rgb15(31, 28, 20) }, // partner's choice
        { Rgb15(4, 22, 6), Rgb15(24, 31, 24) },  // own choice
    };
    PaletteDesc palettes;
    palettes.colors.assign(96, 0);
    for (u32 p = 0; p < 6; ++p) {
        palettes.colors[16 * p + 1] = fills[p][0];
        palettes.colors[16 * p + 2] = fills[p][1];
        palettes.colors[16 * p + 3] = fills[p][0];
    }
    members[134] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palettes));
    WriteFacilityRoomArchive(members);
}

// The cursor marker: three 16 x 16 arrows (white, yellow, cyan with a dark
// rim), cell n and animation n showing arrow n.
inline void WriteFacilityCScreenCursor()
{
    std::vector<u8> pixels;
    for (u8 look = 0; look < 3; ++look) {
        const std::vector<u8> arrow = CharTiles4(16, 16, [look](u32 x, u32 y) -> u8 {
            // A triangle 14 wide at row 2 narrowing to a point at row 13.
            if (y < 2 || y > 13) {
                return 0;
            }
            const u32 half = 7 - (y - 2) * 7 / 11;
            const u32 dx = x >= 8 ? x - 8 : 7 - x;
            if (dx > half) {
                return 0;
            }
            constexpr u8 kFill[] = { 2, 1, 3 };
            return dx == half || y == 2 ? 4 : kFill[look];
        });
        pixels.insert(pixels.end(), arrow.begin(), arrow.end());
    }
    CellBankDesc cells;
    cells.mapping = 0x10;
    AnimBankDesc anims;
    for (u16 n = 0; n < 3; ++n) {
        CellDesc cell;
        cell.attributes = 3;
        cell.oams = { SquareOam(-8, -8, 1, static_cast<u16>(4 * n)) };
        cells.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = n;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    PaletteDesc palette;
    palette.colors = { 0, Rgb15(31, 28, 4), Rgb15(31, 31, 31), Rgb15(8, 28, 30), Rgb15(4, 3, 2) };
    palette.colors.resize(16, 0);
    FacilityEBoardReplaceMembers(151, {
        { 12, EncodeLz77(ObjCharacterFile(2, 6, pixels), false) },
        { 13, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) },
        { 14, G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)) },
        { 38, G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette)) },
    });
}

// The letter-block fonts with the number font's digits.
inline void WriteFacilityCScreenFonts()
{
    const std::vector<u8> font = MenuFontFile();
    const std::vector<u8> palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, Rgb15(2, 2, 4), Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), BuildArchive({ font, font, font, font, NumberFontFile(),
        CharacterFile(3, 16, std::vector<u8>(1536)), palette, palette }));
}

inline void WriteFacilityCScreenSprites()
{
    WriteFacilityCScreenCursor();
    WriteFacilityCreatureIcons();
    WriteFacilityCScreenFonts();
}

// Bank 549 (the screen's messages) and bank 624 (the type names), built.
inline std::map<u32, std::vector<u8>> FacilityCScreenBanks()
{
    std::map<u32, std::vector<u8>> built;
    std::vector<Codes> messages(33, GameText("..."));
    messages[0] = GameText("WAITING FOR YOUR PARTNER...");
    const auto join = [](std::vector<Codes> parts) {
        Codes codes;
        for (const Codes &part : parts) {
            codes.insert(codes.end(), part.begin(), part.end());
        }
        return codes;
    };
    messages[11] = join({ Placeholder(0), GameText(" CHOSE THIS TYPE.") });
    messages[24] = join({ GameChars("FACE "), Placeholder(0), GameChars(" AT RANK "), Placeholder(1), GameText("?") });
    messages[31] = join(
        { GameChars("FACE THE BOSS WITH "), Placeholder(0), GameChars(" AT RANK "), Placeholder(1), GameText("?") });
    messages[32] = GameText("THE BOSS AWAITS!");
    messages[27] = GameText("YES");
    messages[28] = GameText("NO");
    built[549] = BuildMessageBank(messages, 0x5492);
    std::vector<Codes> names;
    for (const std::string &name : FacilityCTypeNames()) {
        names.push_back(GameText(name));
    }
    built[624] = BuildMessageBank(names, 0x6242);
    return built;
}

// Archive 26: the banks the facility fixture writes, then the screen's two.
inline void WriteFacilityCScreenBanks(const std::map<u32, std::vector<std::string>> &fixtureBanks)
{
    std::map<u32, std::vector<u8>> built = FacilityCScreenBanks();
    u16 key = 0x2468;
    for (const auto &[bank, texts] : fixtureBanks) {
        std::vector<Codes> entries;
        for (const std::string &text : texts) {
            entries.push_back(GameText(text));
        }
        built[bank] = BuildMessageBank(entries, key++);
    }
    WriteMessageArchive(Archive_GetPath(26), built);
}

} // namespace test
