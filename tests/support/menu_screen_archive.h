/*
 * Builds the graphics and text that the menu tests read. The graphics half draws solid tiles, lays
 * rectangles of them out as 32-column screens, and writes these with a palette into archive 7 over
 * the battle background members. The text half puts captions into bank 368 and adds move names,
 * either as a map for the caller to extend or written straight to the message archive. The two
 * halves share no state, so a test may use either one alone.
 */
#pragma once
// Archive 7's command-menu members for a test (solid tiles, so each
// button reads as a block of its palette's colours: the command, move and
// playback screens) and bank 368's captions with the move names they
// show. Header-only.
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/battle_graphics_data.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline std::vector<u8> MenuScreenFile(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.entries = entries;
    return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), false);
}

// A screen of 32 x 32 cells, all showing the same entry.
inline std::vector<u16> MenuFill(u16 entry)
{
    return std::vector<u16>(1024, entry);
}

// Both ends are included, and a later rectangle covers an earlier one. Cell (row 4, column 2) is
// index 4 * 32 + 2 = 130; columns must stay below 32, or the cell falls on the next row.
inline void MenuRect(std::vector<u16> &map, u32 top, u32 bottom, u32 left, u32 right, u16 entry)
{
    for (u32 row = top; row <= bottom; row++) {
        for (u32 column = left; column <= right; column++) {
            map[row * 32 + column] = entry;
        }
    }
}

// Tile n is solid colour 1 + n % 15 (768 tiles; 767 is clear), palettes
// 0-15 of sixteen colours each, palette 14 grey.
inline void WriteMenuBackgrounds(u32 backgrounds = 6)
{
    // Members 28 and 42-49 are assigned before the list is lengthened below, so this list must
    // already reach past 49.
    std::vector<std::vector<u8>> members = BattleBackgroundMembers(backgrounds);
    std::vector<u8> pixels(768 * 64);
    // The loop stops before tile 767, which keeps colour 0 and serves as the clear tile of the
    // screens. No other tile has colour 0: tile 14 gets 15 and tile 15 starts again at 1.
    for (u32 tile = 0; tile < 767; tile++) {
        std::fill(pixels.begin() + tile * 64, pixels.begin() + tile * 64 + 64, static_cast<u8>(1 + tile % 15));
    }
    CharacterDesc chars;
    chars.height = 768;
    chars.width = 1;
    chars.pixelFormat = 3;
    chars.pixels.resize(768 * 32);
    // Two pixels share a byte, the left one in the low half, so a tile's 64 pixels take 32 bytes.
    // Tile 1, all colour 2, becomes bytes of 0x22.
    for (u32 i = 0; i < pixels.size(); i += 2) {
        chars.pixels[i / 2] = static_cast<u8>(pixels[i] | pixels[i + 1] << 4);
    }
    members[28] = EncodeLz77(G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)), false);
    std::vector<u16> background = MenuFill(0);
    std::vector<u16> command = MenuFill(767);
    // An entry holds the tile in its low bits and the palette from bit 12: 1 | 1 << 12 is tile 1
    // in palette 1. Each button has its own pair, so a pixel tells which button it belongs to.
    MenuRect(command, 4, 15, 2, 29, 1 | 1 << 12);
    MenuRect(command, 17, 23, 0, 9, 2 | 2 << 12);
    MenuRect(command, 17, 23, 22, 31, 3 | 3 << 12);
    MenuRect(command, 18, 23, 11, 20, 4 | 4 << 12);
    std::vector<u16> moves = MenuFill(767);
    for (u32 slot = 0; slot < 4; slot++) {
        // Slots run left to right, then down, in palettes 8-11. Slot 3 covers rows 10-17 and
        // columns 16-31 with entry 0xB005.
        MenuRect(moves, slot < 2 ? 2 : 10, slot < 2 ? 9 : 17, slot % 2 == 0 ? 0 : 16, slot % 2 == 0 ? 15 : 31,
            static_cast<u16>(5 | (8 + slot) << 12));
    }
    MenuRect(moves, 18, 23, 1, 30, 6 | 5 << 12);
    std::vector<u16> playback = MenuFill(767);
    MenuRect(playback, 18, 23, 4, 27, 7 | 6 << 12);
    members[46] = MenuScreenFile(playback);
    members[49] = MenuScreenFile(background);
    members[42] = MenuScreenFile(command);
    members[47] = MenuScreenFile(MenuFill(767));
    members[43] = MenuScreenFile(moves);
    for (u32 m : { 44u, 48u, 45u }) {
        members[m] = MenuScreenFile(MenuFill(767));
    }
    // Makes room for member 242 below; a longer list is never cut.
    if (members.size() < 268) {
        members.resize(268, std::vector<u8>(4));
    }
    PaletteDesc palette;
    palette.format = 4;
    for (u32 p = 0; p < 16; p++) {
        for (u32 c = 0; c < 16; c++) {
            const u16 grey = Rgb15(16, 16, 16);
            // Palette 14 is grey even at colour 0. Elsewhere colour 0 is 0 and the rest mix
            // palette and colour number: palette 1, colour 2 is red 17, green 8, blue 29.
            palette.colors.push_back(p == 14 ? grey
                                             : c == 0 ? 0
                                                      : Rgb15(static_cast<u8>(4 + p * 13 % 24), static_cast<u8>(6 + c),
                                                            static_cast<u8>(30 - p)));
        }
    }
    members[242] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    WriteDataFile(Archive_GetPath(7), BuildArchive(members));
}

// Bank 368's captions and the move names. Extra banks (the bag's, item
// names...) come along; the battle messages given replace their empty
// entries of bank 368.
inline std::map<u32, std::vector<u8>> MenuCaptionBanks(const std::map<u32, std::vector<u8>> &moreBanks = {},
    const std::map<u32, std::string> &battleMessages = {})
{
    std::vector<Codes> entries(1267, GameText(""));
    // The caller's messages go in before the fixed captions, so one given for a caption's number,
    // such as 924, is replaced by the caption. A number past 1266 makes at() throw.
    for (const auto &[id, text] : battleMessages) {
        entries.at(id) = GameText(text);
    }
    entries[921] = GameText("What will you do");
    entries[924] = GameText("FIGHT");
    entries[925] = GameText("BAG");
    entries[926] = GameText("PARTY");
    entries[927] = GameText("RUN");
    entries[929] = GameText("BACK");
    entries[937] = GameText("35/40");
    entries[938] = GameText("PP");
    entries[928] = GameText("BACK");
    entries[930] = GameText("CANCEL");
    entries[940] = GameText("SWITCH");
    entries[941] = GameText("KEEP");
    entries[962] = GameText("ALLY");
    entries[963] = GameText("FOE");
    entries[964] = GameText("FOE");
    entries[1214] = GameText("HP was restored.");
    entries[1260] = GameText("END");
    entries[1261] = GameText("The recording");
    entries[1262] = GameText("was stopped.");
    std::vector<Codes> moves(50, GameText(""));
    moves[33] = GameText("TACKLE");
    moves[45] = GameText("GROWL");
    std::map<u32, std::vector<u8>> banks = moreBanks;
    // Bank 368 replaces one passed in moreBanks, while a move-name bank from the caller is kept.
    banks[368] = BuildMessageBank(entries, 0x1234);
    if (banks.count(MESSAGE_BANK_MOVE_NAMES) == 0) {
        banks[MESSAGE_BANK_MOVE_NAMES] = BuildMessageBank(moves, 0x647);
    }
    return banks;
}

// The same banks as the whole message archive.
inline void WriteMenuCaptions(const std::map<u32, std::vector<u8>> &moreBanks = {},
    const std::map<u32, std::string> &battleMessages = {})
{
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), MenuCaptionBanks(moreBanks, battleMessages));
}

} // namespace test
