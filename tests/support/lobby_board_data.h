#pragma once
// The questionnaire boards' art as members 199-207 of archive 186 (a
// palette, tiles with the backdrop and the bar source, three backdrops and
// the cursor's sprite) and their texts: the answers (banks 654-656 and
// 658-660) and the questions (657 and 661), entry 7 of each its own.
// Header-only.
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

namespace lobbyboard {

// Tiles 0-127 of a 256 x 32 picture: tile 1 the backdrop's colour 1, the
// bar source's column x 247, rows 16-31, colour 3.
inline std::vector<u8> BoardTiles()
{
    std::vector<u8> pixels(256 * 32, 0);
    for (u32 y = 0; y < 8; y++) {
        for (u32 x = 8; x < 16; x++) {
            pixels[y * 256 + x] = static_cast<u8>((x + y) % 4 == 0 ? 2 : 1);
        }
    }
    for (u32 y = 16; y < 32; y++) {
        pixels[y * 256 + 247] = static_cast<u8>(y < 18 || y > 29 ? 4 : 3);
    }
    // As 4-bit tiles, two pixels a byte, the even one low.
    std::vector<u8> tiles(256 * 32 / 2, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 256; x++) {
            const u32 tile = (y / 8) * 32 + x / 8;
            const u32 at = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
            tiles[at] = static_cast<u8>(tiles[at] | (pixels[y * 256 + x] << (x % 2 == 0 ? 0 : 4)));
        }
    }
    return CharacterFile(32, 4, tiles);
}

inline std::vector<u8> Backdrop()
{
    ScreenDesc screen;
    for (u32 i = 0; i < 32 * 24; i++) {
        screen.entries.push_back(1);
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

} // namespace lobbyboard

// Members 199-207 of the archive, which grows to hold them.
inline void AddLobbyBoardMembers(std::vector<std::vector<u8>> &members)
{
    if (members.size() < 208) {
        members.resize(208, PaletteFile({ 0 }));
    }
    std::vector<u16> colours(64, 0);
    // Line 0 the backdrop, 1 and 2 the bars, 3 the board's text.
    const u16 lines[4][5] = {
        { 0, Rgb15(6, 10, 18), Rgb15(8, 12, 20), 0, 0 },
        { 0, 0, 0, Rgb15(31, 20, 4), Rgb15(20, 10, 0) },
        { 0, 0, 0, Rgb15(4, 24, 31), Rgb15(0, 12, 20) },
        { 0, Rgb15(31, 31, 31), Rgb15(10, 10, 10), Rgb15(31, 31, 0), Rgb15(12, 12, 0) },
    };
    for (u32 line = 0; line < 4; line++) {
        for (u32 c = 0; c < 5; c++) {
            colours[line * 16 + c] = lines[line][c];
        }
        for (u32 c = 5; c < 16; c++) {
            colours[line * 16 + c] = line == 3 ? Rgb15(31, c * 2, 31 - c * 2) : 0;
        }
    }
    PaletteDesc palette;
    palette.colors = colours;
    members[199] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    members[200] = lobbyboard::BoardTiles();
    members[201] = lobbyboard::Backdrop();
    members[202] = lobbyboard::Backdrop();
    members[203] = lobbyboard::Backdrop();
    // The cursor: a 16 x 16 arrow pointing right.
    std::vector<u8> arrow(4 * 32, 0);
    for (u32 y = 2; y < 14; y++) {
        const u32 reach = y < 8 ? y - 1 : 14 - y;
        for (u32 x = 2; x < 2 + reach * 2 && x < 16; x++) {
            SetCharPixel4(arrow.data(), 2, x, y, x + 1 == 2 + reach * 2 ? 2 : 1);
        }
    }
    members[204] = PaletteLinesFile({ 0, Rgb15(31, 8, 6), Rgb15(12, 2, 2) }, 1);
    members[205] = ObjCharacterFile(2, 2, arrow);
    members[206] = CellBankFile({ SquareOam(-8, -8, 1, 0) }, 8);
    members[207] = StillAnimFile();
}

inline std::map<u32, std::vector<u8>> LobbyBoardBanks()
{
    std::map<u32, std::vector<u8>> banks;
    const char *answers[3][2] = { { "Sun", "Sea" }, { "Rain", "Hills" }, { "Snow", "Woods" } };
    for (u32 n = 0; n < 3; n++) {
        std::vector<Codes> texts(50, GameText(answers[n][0]));
        texts[7] = GameText(answers[n][1]);
        banks[654 + n] = BuildMessageBank(texts, 654 + n);
        banks[658 + n] = BuildMessageBank(texts, 658 + n);
    }
    std::vector<Codes> questions(50, GameText("Which weather is best?"));
    questions[7] = GameText("Where would you rather be?");
    banks[657] = BuildMessageBank(questions, 657);
    banks[661] = BuildMessageBank(questions, 661);
    return banks;
}

} // namespace test
