#pragma once
// The trade exchange's data tree for its drawn screens: archive 104 (the
// main picture: a checkered backdrop on layer 2 and a frame around each
// menu row on layer 1; the lower screen's 256-colour stripes), bank 671
// whose entries read "<word><entry>" (the title, the menu's items and its
// message, "M<n>" elsewhere), the species names, the demo font and the
// window frames, and the country and region names the place texts use.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/online_connect_data.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kTradePictureArchive = 104;
inline constexpr u32 kTradeMessageBank = 671;
inline constexpr u32 kTradeCountryBank = COUNTRY_NAMES_BANK;

inline std::vector<u8> TradePalette(const std::vector<u16> &colours, u32 format)
{
    PaletteDesc palette;
    palette.format = format;
    palette.colors = colours;
    palette.colors.resize(format == 4 ? 256 : 16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Tile n solid colour n (n < 4), 16 or 256 colours.
inline std::vector<u8> TradeTiles(bool colors256)
{
    CharacterDesc chars;
    chars.height = 4;
    chars.width = 1;
    chars.pixelFormat = colors256 ? 4 : 3;
    const u32 bytes = colors256 ? 64 : 32;
    chars.pixels.resize(4 * bytes);
    for (u32 tile = 1; tile < 4; tile++) {
        const u8 c = static_cast<u8>(tile);
        std::fill(chars.pixels.begin() + tile * bytes, chars.pixels.begin() + (tile + 1) * bytes,
            colors256 ? c : static_cast<u8>(c | c << 4));
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> TradeScreen(u16 (*entry)(u32 row, u32 column))
{
    ScreenDesc screen;
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            screen.entries.push_back(entry(row, column));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// One sprite set: a 32 x 32 picture (or 16 x 16 for the cursor) in the
// 32 KiB mapping, one cell, and sequences all showing it; the listed ones
// play once over three frames of four, the rest loop.
inline void AddTradeSpriteSet(std::vector<std::vector<u8>> &members, const u32 (&at)[4], u32 size,
    const std::function<u8(u32, u32)> &pixel, const std::vector<u16> &colours, u32 sequences,
    const std::vector<u32> &once)
{
    CharacterDesc chars;
    chars.pixels = CharTiles4(size, size, pixel);
    chars.width = static_cast<u16>(chars.pixels.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    members[at[0]] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    members[at[1]] = PaletteLinesFile(colours, 9);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    CellDesc cell;
    const s16 half = static_cast<s16>(size / 2);
    const u16 oamSize = size == 32 ? 2 : 1;
    cell.attributes = static_cast<u16>(half);
    cell.oams = { { static_cast<u16>(-half & 0xFF), static_cast<u16>((-half & 0x1FF) | oamSize << 14), 0 } };
    cells.cells.push_back(cell);
    members[at[2]] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u32 i = 0; i < sequences; i++) {
        AnimSequenceDesc sequence;
        const bool single = std::find(once.begin(), once.end(), i) != once.end();
        sequence.playMode = single ? ANIM_PLAY_FORWARD : ANIM_PLAY_FORWARD_LOOP;
        for (u32 f = 0; f < (single ? 3u : 1u); f++) {
            AnimFrameDesc frame;
            frame.duration = 4;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    members[at[3]] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// One OAM entry: shape 0 square, 1 wide, 2 tall; size 0-3.
inline std::array<u16, 3> TradeOam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// The main screen's set. Its characters: tile 0 blank (what unused sprite
// entries show), the cursor, a white arrow pointing right (tiles 1-4), the
// item mark, a gold square rimmed blue (5), the mail mark, a white envelope
// (6), the capsule mark, a red dot (7), the box title's left arrow (8-11);
// from byte 384 the 30 icon places of 512
// bytes and at byte 0x4A00 the picture's 10 x 10 tiles, both blank until a
// screen writes them. Sequences: 37 the picture, 6-35 the icons, 38 and 39
// the arrows, 40-42 the marks, every other the cursor.
inline void AddTradeMenuSprites(std::vector<std::vector<u8>> &members)
{
    const auto arrow = [](u32 x, u32 y) -> u8 {
        return x >= 3 && x < 13 && (y < 8 ? 7 - y : y - 8) * 10 < (13 - x) * 8 ? 1 : 0;
    };
    std::vector<u8> tiles(32, 0);
    const auto add = [&tiles](const std::vector<u8> &more) { tiles.insert(tiles.end(), more.begin(), more.end()); };
    add(CharTiles4(16, 16, arrow));
    add(CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return x < 7 && y < 7 ? (x == 0 || y == 0 || x == 6 || y == 6 ? 4 : 2) : 0; }));
    add(CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return x < 8 && y >= 1 && y < 7 ? (y == 1 || x == y ? 4 : 1) : 0; }));
    add(CharTiles4(8, 8, [](u32 x, u32 y) -> u8 { return (x - 4) * (x - 4) + (y - 4) * (y - 4) < 10 ? 3 : 0; }));
    add(CharTiles4(16, 16, [&arrow](u32 x, u32 y) { return arrow(15 - x, y); }));
    constexpr u16 kIconName = 384 / 32;
    constexpr u16 kPictureName = 0x4A00 / 32;
    tiles.resize(0x4A00 + 3200, 0);
    CharacterDesc chars;
    chars.pixels = tiles;
    chars.width = static_cast<u16>(chars.pixels.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    members[18] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    members[9] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(30, 24, 4), Rgb15(28, 4, 4), Rgb15(6, 10, 28) }, 9);
    // Cells 0-4 the cursor, marks and left arrow; 5-34 the icons; 35 the
    // picture in its five pieces (the 64 x 64 block, the right 16 x 32
    // pair, the lower 32 x 16 pair and the corner).
    std::vector<std::vector<std::array<u16, 3>>> shapes { { SquareOam(-8, -8, 1, 1) }, { SquareOam(-4, -4, 0, 5) },
        { SquareOam(-4, -4, 0, 6) }, { SquareOam(-4, -4, 0, 7) }, { SquareOam(-8, -8, 1, 8) } };
    for (u16 slot = 0; slot < 30; slot++) {
        shapes.push_back({ SquareOam(-16, -16, 2, static_cast<u16>(kIconName + 16 * slot)) });
    }
    shapes.push_back({ TradeOam(-40, -40, 0, 3, kPictureName), TradeOam(24, -40, 2, 2, kPictureName + 64),
        TradeOam(24, -8, 2, 2, kPictureName + 72), TradeOam(-40, 24, 1, 2, kPictureName + 80),
        TradeOam(-8, 24, 1, 2, kPictureName + 88), TradeOam(24, 24, 0, 1, kPictureName + 96) });
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (const auto &oams : shapes) {
        CellDesc cell;
        cell.attributes = 16;
        cell.oams = oams;
        cells.cells.push_back(cell);
    }
    members[19] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u16 i = 0; i < 43; i++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = i == 40 ? 1 : i == 41 ? 2 : i == 42 ? 3 : i == 39 ? 4 : i == 37 ? 35 : 0;
        if (i >= 6 && i < 36) {
            frame.index = static_cast<u16>(5 + i - 6);
        }
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[20] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// The deposit screens' pictures: the box screen's (palette 2, a light
// panel with a gold rim behind the grid on layer 1, the checks on layer 2)
// and the wanted creature's (palette 1, two panels on the left).
inline void AddTradeDepositPictures(std::vector<std::vector<u8>> &members)
{
    members[2] = TradePalette({ 0, Rgb15(4, 8, 14), Rgb15(10, 18, 22), Rgb15(28, 20, 6), 0, 0, Rgb15(26, 26, 26) }, 3);
    members[1] = TradePalette({ 0, Rgb15(12, 4, 14), Rgb15(18, 10, 22), Rgb15(28, 20, 6) }, 3);
    members[11] = TradeTiles(false);
    members[12] = TradeTiles(false);
    members[24] = TradeScreen([](u32 row, u32 column) -> u16 {
        if (row < 5 || row > 20 || column > 21) {
            return 0;
        }
        return row == 5 || row == 20 || column == 0 || column == 21 ? 3 : 2;
    });
    members[23] = TradeScreen([](u32 row, u32 column) -> u16 {
        const bool first = row >= 3 && row <= 10;
        const bool second = row >= 12 && row <= 19;
        if ((!first && !second) || column > 13) {
            return 0;
        }
        return row == 3 || row == 10 || row == 12 || row == 19 || column == 0 || column == 13 ? 3 : 2;
    });
}

// The creature icons (archive 19) for the given species: each a 32 x 32
// disc in a colour of its own (line 0 of the three palettes).
inline void WriteTradeIconArchive(const std::vector<u32> &species)
{
    std::vector<std::vector<u8>> members(520, PaletteFile({ 0 }));
    std::vector<u16> colours(48, 0);
    const u16 hues[] = { Rgb15(30, 12, 4), Rgb15(30, 28, 4), Rgb15(8, 26, 8), Rgb15(20, 8, 30), Rgb15(4, 20, 30) };
    for (u32 i = 0; i < 5; i++) {
        colours[1 + i] = hues[i];
    }
    colours[15] = Rgb15(2, 2, 2);
    members[0] = PaletteLinesFile(colours, 3);
    for (size_t i = 0; i < species.size(); i++) {
        const u8 colour = static_cast<u8>(1 + i % 5);
        CharacterDesc chars;
        chars.pixels = CharTiles4(32, 32, [colour](u32 x, u32 y) -> u8 {
            const s32 d = (static_cast<s32>(x) - 16) * (static_cast<s32>(x) - 16)
                + (static_cast<s32>(y) - 16) * (static_cast<s32>(y) - 16);
            return d < 90 ? colour : (d < 130 ? 15 : 0);
        });
        chars.width = 4;
        chars.height = 4;
        chars.mapping = G2D_MAPPING_1D_32K;
        members[7 + species[i]] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    }
    WriteDataFile(Archive_GetPath(19), BuildArchive(members));
}

inline void WriteTradePictureArchive()
{
    std::vector<std::vector<u8>> members(40, PaletteFile({ 0 }));
    // Members 8 and 9 are the sprite palettes below.
    members[0] = TradePalette({ 0, Rgb15(6, 10, 20), Rgb15(8, 14, 24), Rgb15(28, 20, 6) }, 3);
    members[4] = TradePalette({ 0, Rgb15(4, 8, 18), Rgb15(6, 12, 22), Rgb15(28, 20, 6) }, 3);
    members[5] = TradePalette({ 0, Rgb15(4, 16, 8), Rgb15(2, 8, 16), Rgb15(20, 20, 24) }, 4);
    members[14] = TradeTiles(false);
    members[15] = TradeTiles(true);
    // Layer 2: checks of two blues.
    members[29] = TradeScreen([](u32 row, u32 column) { return static_cast<u16>(1 + (row / 2 + column / 2) % 2); });
    // Layer 1: a gold frame a tile wide around each menu row (rows 6, 11, 16).
    members[30] = TradeScreen([](u32 row, u32 column) {
        const bool framed = row >= 5 && row <= 18 && row % 5 != 4 && column >= 8 && column <= 24;
        return static_cast<u16>(framed ? 3 : 0);
    });
    // The lower screen: diagonal stripes of green and blue.
    members[31] = TradeScreen([](u32 row, u32 column) { return static_cast<u16>(1 + (row + column) / 3 % 2); });
    AddTradeMenuSprites(members);
    AddTradeDepositPictures(members);
    // The trainers: a red body with a yellow head; landing (1, 8) and
    // crouching (6, 13) play once.
    AddTradeSpriteSet(members, { 32, 8, 33, 34 }, 32,
        [](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 8;
            if (dx * dx + dy * dy < 36) {
                return 2;
            }
            return y >= 14 && y < 30 && x >= 10 && x < 22 ? 1 : 0;
        },
        { 0, Rgb15(28, 4, 4), Rgb15(30, 26, 6) }, 42, { 1, 6, 8, 13 });
    WriteDataFile(Archive_GetPath(kTradePictureArchive), BuildArchive(members));
}

// The message banks the exchange reads, for a tree that writes its own
// message archive.
inline std::map<u32, std::vector<u8>> TradeMessageBanks()
{
    const std::map<u32, std::string> words { { 4, "Choose" }, { 7, "Leave" }, { 24, "Connecting" },
        { 39, "Exchange" }, { 40, "View" }, { 41, "Search" }, { 42, "Quit" }, { 90, "Deposit" }, { 142, "Saving" } };
    // The gender signs are one letter each.
    const std::map<u32, std::string> signs { { 119, "m" }, { 120, "f" } };
    std::vector<Codes> entries;
    for (u32 i = 0; i < 200; i++) {
        const auto word = words.find(i);
        const auto sign = signs.find(i);
        entries.push_back(sign != signs.end()
                ? GameText(sign->second)
                : GameText((word != words.end() ? word->second : std::string("M")) + std::to_string(i)));
    }
    // The search result's place texts name the partner's country (slot 8)
    // and region (slot 9).
    const auto place = [](const std::string &before, u16 slot) {
        Codes codes = GameChars(before);
        const Codes name = Placeholder(slot);
        const Codes end = GameText("");
        codes.insert(codes.end(), name.begin(), name.end());
        codes.insert(codes.end(), end.begin(), end.end());
        return codes;
    };
    entries[79] = place("From ", 8);
    entries[80] = place("In ", 9);
    std::vector<Codes> countries;
    std::vector<Codes> regions;
    for (u32 i = 0; i < 240; i++) {
        countries.push_back(GameText("Land" + std::to_string(i)));
        regions.push_back(GameText("Town" + std::to_string(i)));
    }
    std::vector<Codes> names;
    for (u32 i = 0; i < 500; i++) {
        names.push_back(GameText("Sp" + std::to_string(i)));
    }
    // The yes/no question's two answers.
    std::vector<Codes> answers(43, GameText(""));
    answers[YES_NO_MESSAGE_YES] = GameText("Yes");
    answers[YES_NO_MESSAGE_NO] = GameText("No");
    return { { kTradeMessageBank, BuildMessageBank(entries, 0x2671) },
        { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(names, 0x4321) },
        { YES_NO_MESSAGE_BANK, BuildMessageBank(answers, 0x3610) },
        { kTradeCountryBank, BuildMessageBank(countries, 0x0694) },
        { CountryTable_GetRegionBankByCountry(CountryTable_GetCountryId(1)), BuildMessageBank(regions, 0x0676) } };
}

inline void WriteTradeMessages()
{
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), TradeMessageBanks());
}

// Everything the exchange draws with but its messages, and no trade
// evolutions (the hand-off looks them up).
inline void WriteTradeExchangeGraphics()
{
    AnimBankDesc defaults;
    AnimSequenceDesc still;
    still.frames.push_back(AnimFrameDesc {});
    defaults.sequences.push_back(still);
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(defaults)));
    WriteWindowFrameArchive();
    WriteTradePictureArchive();
    WriteGameArchive(34, std::vector<Bytes>(496, EvolutionMember({})));
}

inline void WriteTradeExchangeData()
{
    // The sprite list's default animation file.
    AnimBankDesc defaults;
    AnimSequenceDesc still;
    still.frames.push_back(AnimFrameDesc {});
    defaults.sequences.push_back(still);
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(defaults)));
    WriteDemoFontArchive();
    WriteWindowFrameArchive();
    WriteTradePictureArchive();
    WriteOnlineConnectArchive(); // the entry's backdrop
    WriteTradeMessages();
    // The hand-off looks up trade evolutions: none unless a test writes its own.
    WriteGameArchive(34, std::vector<Bytes>(496, EvolutionMember({})));
}

} // namespace test
