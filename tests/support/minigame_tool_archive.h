#pragma once
// The minigame toolkit's picture archive (171) and its text banks,
// synthetic. Sprites: the countdown's set (members 0-3: 32 x 32 squares
// "3", "2", "1", "go" in red, orange, yellow and green, the finish sign in
// blue, a 64 x 8 edge bar), the screens' set (11-14: seat marks 0-3
// as 16 x 16 squares of four colours, rank marks 4-7 as squares of gold,
// silver, bronze and grey) and the balloon counter's (15-18: balloons of
// three colours: red, blue, yellow). Backgrounds: nine palette lines (4), colour rows (5:
// rows 0-2 the kinds' colours, 3-10 the flash rows, bright on 3-6 and dark
// on 7-10), tiles (6: blank, rim, fill, two stripes), the drifting
// chequer (8), the panel frames (9: four 32 x 6 frames, rows 0, 6, 12, 18,
// palettes 1, 3, 2, 0), the banner's tiles and band (7, 10), the counter's
// palette, tiles and box (24-26), the demonstrations' hand and stylus
// (20-23: animations 0-10 the bounce hand, 11 balloon pop's stylus). Bank
// 411's entries read "M<n>" with a slot where the screens fill one; bank
// 651 names the games, 652 items.
// Header-only.
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kMinigameArchive = 171;

inline std::vector<u8> MinigameSolidTiles(u32 count, u8 colour)
{
    return std::vector<u8>(count * 32, static_cast<u8>(colour | colour << 4));
}

// One OAM entry: shape (0 square, 1 wide), size, centred, first tile.
inline CellDesc MinigameCell(u16 shape, u16 size, u16 tile, s16 halfWidth, s16 halfHeight)
{
    CellDesc cell;
    const u16 y = static_cast<u16>(static_cast<u16>(-halfHeight) & 0xFF);
    const u16 x = static_cast<u16>(static_cast<u16>(-halfWidth) & 0x1FF);
    cell.oams.push_back({ static_cast<u16>(shape << 14 | y), static_cast<u16>(size << 14 | x), tile });
    cell.maxX = halfWidth;
    cell.maxY = halfHeight;
    cell.minX = static_cast<s16>(-halfWidth);
    cell.minY = static_cast<s16>(-halfHeight);
    return cell;
}

inline std::vector<u8> MinigameCells(const std::vector<CellDesc> &cells)
{
    CellBankDesc desc;
    desc.cells = cells;
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
}

// Sequences of (cell, duration) frames; one frame loops.
inline std::vector<u8> MinigameAnims(const std::vector<std::vector<std::array<u16, 2>>> &sequences)
{
    AnimBankDesc anims;
    for (const auto &frames : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = frames.size() == 1 ? 2 : 1;
        for (const auto &f : frames) {
            AnimFrameDesc frame;
            frame.index = f[0];
            frame.duration = f[1];
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline std::vector<u8> MinigamePaletteLines(const std::vector<std::array<u16, 3>> &lines)
{
    PaletteDesc desc;
    for (const auto &line : lines) {
        for (u32 i = 0; i < 16; i++) {
            desc.colors.push_back(i == 0 ? 0 : line[i < 6 ? 0 : i < 11 ? 1 : 2]);
        }
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

inline std::vector<u8> MinigameScreen(u32 widthTiles, u32 heightTiles, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(widthTiles * 8);
    screen.height = static_cast<u16>(heightTiles * 8);
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline std::vector<std::vector<u8>> MinigameToolMembers()
{
    std::vector<std::vector<u8>> m(27, std::vector<u8>(4));
    // The countdown: cells 0-4 32 x 32 (16 tiles each), cell 5 the bar.
    std::vector<u8> chars;
    for (u8 c : { 1, 2, 3, 4, 5 }) {
        const std::vector<u8> tiles = MinigameSolidTiles(16, c);
        chars.insert(chars.end(), tiles.begin(), tiles.end());
    }
    const std::vector<u8> bar = MinigameSolidTiles(4, 6);
    chars.insert(chars.end(), bar.begin(), bar.end());
    m[2] = ObjCharacterFile(84, 1, chars);
    // The bar: two 32 x 8 halves side by side, 64 pixels wide.
    CellDesc barCell = MinigameCell(1, 1, 80, 32, 4);
    barCell.oams.push_back({ barCell.oams[0][0], static_cast<u16>(1 << 14), 80 });
    m[1] = MinigameCells({ MinigameCell(0, 2, 0, 16, 16), MinigameCell(0, 2, 16, 16, 16), MinigameCell(0, 2, 32, 16, 16),
        MinigameCell(0, 2, 48, 16, 16), MinigameCell(0, 2, 64, 16, 16), barCell });
    // 16 frames of 16 ticks: "3" to frame 8, "2" 9-10, "1" 11-12, "go" 13-15.
    std::vector<std::array<u16, 2>> count;
    for (u16 f = 0; f < 16; f++) {
        count.push_back({ static_cast<u16>(f < 9 ? 0 : f < 11 ? 1 : f < 13 ? 2 : 3), 16 });
    }
    m[0] = MinigameAnims({ count, { { 4, 4 } }, { { 0, 4 } }, { { 0, 4 } }, { { 0, 4 } }, { { 5, 4 } } });
    m[3] = MinigamePaletteLines({ { Rgb15(31, 6, 6), Rgb15(31, 16, 4), Rgb15(31, 29, 6) },
        { Rgb15(8, 28, 8), Rgb15(8, 14, 31), Rgb15(31, 31, 31) }, { Rgb15(31, 31, 31), Rgb15(31, 31, 31),
        Rgb15(31, 31, 31) } });
    // The screens' backgrounds: line n has its own hue.
    std::vector<std::array<u16, 3>> lines;
    for (u32 n = 0; n < 9; n++) {
        lines.push_back({ Rgb15(6 + 2 * n, 10, 20 - 2 * n), Rgb15(28, 28, 30), Rgb15(10, 12 + n, 18) });
    }
    m[4] = MinigamePaletteLines(lines);
    std::vector<std::array<u16, 3>> rows = { { Rgb15(31, 12, 20), Rgb15(31, 31, 31), Rgb15(20, 4, 12) },
        { Rgb15(8, 20, 31), Rgb15(31, 31, 31), Rgb15(4, 8, 20) }, { Rgb15(10, 28, 10), Rgb15(31, 31, 31),
        Rgb15(4, 16, 4) } };
    for (u32 n = 0; n < 8; n++) {
        const u16 bright = n < 4 ? Rgb15(31, 31, 12) : Rgb15(12, 10, 4);
        rows.push_back({ bright, Rgb15(28, 28, 30), bright });
    }
    m[5] = MinigamePaletteLines(rows);
    // Tiles: 0 blank, 1 rim (colour 11), 2 fill (colour 1), 3 and 4 the
    // chequer's two colours (6 and 12).
    std::vector<u8> bgTiles = MinigameSolidTiles(1, 0);
    for (u8 c : { 11, 1, 6, 12 }) {
        const std::vector<u8> tile = MinigameSolidTiles(1, c);
        bgTiles.insert(bgTiles.end(), tile.begin(), tile.end());
    }
    m[6] = CharacterFile(5, 1, bgTiles);
    std::vector<u16> chequer;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            chequer.push_back(static_cast<u16>(((x / 2 + y / 2) % 2 == 0 ? 3 : 4) | 4u << 12));
        }
    }
    m[8] = MinigameScreen(32, 32, chequer);
    // Frames: source rows 0, 6, 12, 18 in palettes 1, 3, 2, 0.
    const u16 framePalette[] = { 1, 3, 2, 0 };
    std::vector<u16> frames;
    for (u32 y = 0; y < 24; y++) {
        for (u32 x = 0; x < 32; x++) {
            const u32 row = y % 6;
            const bool rim = x == 3 || x == 31 || row == 0 || row == 5;
            const u16 tile = x < 3 ? 0 : rim ? 1 : 2;
            frames.push_back(static_cast<u16>(tile | framePalette[y / 6] << 12));
        }
    }
    m[9] = MinigameScreen(32, 24, frames);
    // The banner: a band of tile 1 (colour 1 of the kind's row) on rows
    // 10-21 with a rim of tile 2 (colour 11).
    std::vector<u8> bannerTiles = MinigameSolidTiles(1, 0);
    for (u8 c : { 1, 11 }) {
        const std::vector<u8> tile = MinigameSolidTiles(1, c);
        bannerTiles.insert(bannerTiles.end(), tile.begin(), tile.end());
    }
    m[7] = CharacterFile(3, 1, bannerTiles);
    std::vector<u16> band;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const bool inside = y >= 10 && y <= 21 && x >= 4 && x <= 27;
            const bool edge = y == 10 || y == 21 || x == 4 || x == 27;
            band.push_back(static_cast<u16>((inside ? (edge ? 2 : 1) : 0) | 5u << 12));
        }
    }
    m[10] = MinigameScreen(32, 32, band);
    // The screens' set: cells 0-7 16 x 16 squares of tiles 4n.
    std::vector<u8> marks;
    for (u8 c = 1; c <= 8; c++) {
        const std::vector<u8> tiles = MinigameSolidTiles(4, c);
        marks.insert(marks.end(), tiles.begin(), tiles.end());
    }
    m[12] = ObjCharacterFile(32, 1, marks);
    std::vector<CellDesc> markCells;
    std::vector<std::vector<std::array<u16, 2>>> markAnims;
    for (u16 n = 0; n < 8; n++) {
        markCells.push_back(MinigameCell(0, 1, static_cast<u16>(4 * n), 8, 8));
        markAnims.push_back({ { n, 4 } });
    }
    m[13] = MinigameCells(markCells);
    m[14] = MinigameAnims(markAnims);
    PaletteDesc markColours;
    const u16 seats[] = { Rgb15(31, 8, 8), Rgb15(8, 12, 31), Rgb15(8, 28, 8), Rgb15(31, 24, 4) };
    for (u32 line = 0; line < 5; line++) {
        const u16 colours[] = { 0, seats[(0 + line) % 4], seats[(1 + line) % 4], seats[(2 + line) % 4],
            seats[(3 + line) % 4], Rgb15(31, 26, 4), Rgb15(24, 24, 26), Rgb15(22, 12, 4), Rgb15(12, 12, 12) };
        for (u32 i = 0; i < 16; i++) {
            markColours.colors.push_back(i < 9 ? colours[i] : 0);
        }
    }
    m[11] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(markColours));
    // The counter's balloons: three 16 x 16 squares.
    std::vector<u8> balloons;
    for (u8 c : { 1, 6, 11 }) {
        const std::vector<u8> tiles = MinigameSolidTiles(4, c);
        balloons.insert(balloons.end(), tiles.begin(), tiles.end());
    }
    m[16] = ObjCharacterFile(12, 1, balloons);
    m[17] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8), MinigameCell(0, 1, 4, 8, 8), MinigameCell(0, 1, 8, 8, 8) });
    m[18] = MinigameAnims({ { { 0, 4 } }, { { 1, 4 } }, { { 2, 4 } } });
    m[15] = MinigamePaletteLines({ { Rgb15(31, 6, 10), Rgb15(6, 20, 31), Rgb15(31, 28, 6) } });
    // The counter's box: palette 14's colours, tiles after 139.
    m[24] = MinigamePaletteLines({ { Rgb15(31, 31, 28), Rgb15(20, 16, 8), Rgb15(31, 31, 28) } });
    std::vector<u8> boxTiles = MinigameSolidTiles(1, 0);
    for (u8 c : { 6, 1 }) {
        const std::vector<u8> tile = MinigameSolidTiles(1, c);
        boxTiles.insert(boxTiles.end(), tile.begin(), tile.end());
    }
    m[25] = CharacterFile(3, 1, boxTiles);
    std::vector<u16> box;
    for (u32 y = 0; y < 20; y++) {
        for (u32 x = 0; x < 32; x++) {
            const bool inside = y >= 2 && y <= 17 && x >= 7 && x <= 24;
            const bool edge = y == 2 || y == 17 || x == 7 || x == 24;
            box.push_back(static_cast<u16>(inside ? (edge ? 1 : 2) : 0));
        }
    }
    m[26] = MinigameScreen(32, 20, box);
    // The demonstrations' set (20-23): the hand, a 16 x 16 peach square
    // (tiles 0-3, colour 1), for animations 0-10; balloon pop's stylus, an
    // 8 x 32 grey bar with a white tip (tiles 4-7, colours 6 and 11), for
    // animation 11. Eight palette lines alike, for the hand's palette offset.
    std::vector<u8> handChars = MinigameSolidTiles(4, 1);
    for (u32 tile = 0; tile < 4; tile++) {
        const std::vector<u8> t = MinigameSolidTiles(1, tile == 3 ? 11 : 6);
        handChars.insert(handChars.end(), t.begin(), t.end());
    }
    m[21] = ObjCharacterFile(8, 1, handChars);
    m[22] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8), MinigameCell(2, 1, 4, 4, 16) });
    std::vector<std::vector<std::array<u16, 2>>> handAnims(11, { { 0, 4 } });
    handAnims.push_back({ { 1, 4 } });
    m[23] = MinigameAnims(handAnims);
    m[20] = MinigamePaletteLines(std::vector<std::array<u16, 3>>(8, { Rgb15(31, 22, 16), Rgb15(8, 8, 10),
        Rgb15(31, 31, 31) }));
    return m;
}

inline void WriteMinigameToolArchive(const std::vector<std::vector<u8>> &members = MinigameToolMembers())
{
    WriteDataFile(Archive_GetPath(kMinigameArchive), BuildArchive(members));
}

// Entries 0-23 "M<n>"; slot 0 in 3, 7, 10-14, 16-18, 21-23, slots 0 and 1
// in 2 and 20.
inline std::map<u32, std::vector<u8>> MinigameToolBanks()
{
    std::vector<Codes> entries;
    for (u32 n = 0; n < 24; n++) {
        Codes text = GameChars("M" + std::to_string(n));
        const bool one = n == 3 || n == 7 || (n >= 10 && n <= 14) || (n >= 16 && n <= 18) || n >= 21;
        const u32 slots = n == 2 || n == 20 ? 2 : one ? 1 : 0;
        for (u32 s = 0; s < slots; s++) {
            const Codes space = GameChars(" ");
            text.insert(text.end(), space.begin(), space.end());
            const Codes slot = Placeholder(static_cast<u16>(s));
            text.insert(text.end(), slot.begin(), slot.end());
        }
        const Codes end = GameText("");
        text.insert(text.end(), end.begin(), end.end());
        entries.push_back(text);
    }
    std::vector<Codes> items;
    for (u32 n = 0; n < 30; n++) {
        items.push_back(GameText("ITEM" + std::to_string(n)));
    }
    return { { 411, BuildMessageBank(entries, 0x411) },
        { 651, BuildMessageBank({ GameText("TOSS"), GameText("BOUNCE"), GameText("BALLOONS") }, 0x651) },
        { 652, BuildMessageBank(items, 0x652) } };
}

} // namespace test
