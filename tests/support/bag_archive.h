#pragma once
// The bag's graphics for a test: archive 13 (both screens' layers, the
// palettes, the strip icons and marks, the bag picture and the cursor,
// arrow and touch sprites), archive 62's count arrows, and the bag's texts
// (bank 7 with the labels and formats, item names and descriptions, pocket
// names). Every picture is plain so a look at the screen tells the parts
// apart: the top screen's background navy, the panels beige; the bag
// picture a blue square for a male player and a red one for a female;
// the list cursor a yellow bar (grey while a menu has the input), the move
// cursor an orange line; the dial a green wheel with eight dark spokes, the
// pocket icons squares of a hue per pocket (white while selected, grey
// pressed) and the centre button violet. Header-only.
#include "game/system/files/archive.h"
#include "game/data/items/bag.h"
#include "game/graphics/sprites/sprite.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace test {

inline constexpr u32 kBagArchive = 13;
inline constexpr u32 kBagCountArrowArchive = 62;
inline constexpr u32 kBagTextBank = 7;

// The pockets' hues, by pocket id (main row 13 and sub row 2, colours 1-8).
inline u16 BagPocketColour(u32 pocket)
{
    static const u16 colours[8] = { Rgb15(31, 10, 10), Rgb15(10, 28, 10), Rgb15(31, 20, 4), Rgb15(8, 16, 31),
        Rgb15(26, 6, 26), Rgb15(28, 28, 8), Rgb15(6, 26, 26), Rgb15(20, 14, 8) };
    return colours[pocket % 8];
}

inline std::vector<u8> BagPaletteFile(std::vector<u16> colours)
{
    PaletteDesc palette;
    palette.format = 4;
    colours.resize(256, 0);
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// 16-colour BG tiles, tile n solid colourOf(n).
inline std::vector<u8> BagTiles4(u32 count, const std::function<u8(u32)> &colourOf)
{
    CharacterDesc chars;
    chars.height = static_cast<u16>(count);
    chars.width = 1;
    chars.pixelFormat = 3;
    chars.pixels.resize(count * 32);
    for (u32 tile = 0; tile < count; tile++) {
        const u8 c = colourOf(tile);
        std::fill(chars.pixels.begin() + tile * 32, chars.pixels.begin() + tile * 32 + 32, static_cast<u8>(c | c << 4));
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> BagScreenFile(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// A bitmap of w x h pixels (4 bits, tiled) from a pixel function.
inline std::vector<u8> BagBitmapFile(u32 w, u32 h, const std::function<u8(u32, u32)> &pixel)
{
    CharacterDesc chars;
    chars.width = static_cast<u16>(w / 8);
    chars.height = static_cast<u16>(h / 8);
    chars.pixelFormat = 3;
    chars.pixels.assign(w * h / 2, 0);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            SetCharPixel4(chars.pixels.data(), w / 8, x, y, pixel(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

// An OAM entry of any shape (0 square, 1 wide, 2 tall) and size.
inline std::array<u16, 3> BagOam(s16 x, s16 y, u16 shape, u16 size, u16 firstTile)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), firstTile };
}

// Sprite characters for pieces of wide x high pixels laid out one after
// another (each piece's tiles row by row), from a pixel function over the
// whole picture of count pieces side by side.
inline std::vector<u8> BagSpriteTiles(u32 count, u32 wide, u32 high, const std::function<u8(u32, u32)> &pixel)
{
    const u32 tilesWide = wide / 8;
    const u32 tilesHigh = high / 8;
    std::vector<u8> bytes(count * tilesWide * tilesHigh * 32, 0);
    for (u32 piece = 0; piece < count; piece++) {
        for (u32 y = 0; y < high; y++) {
            for (u32 x = 0; x < wide; x++) {
                const u32 tile = piece * tilesWide * tilesHigh + (y / 8) * tilesWide + x / 8;
                const u8 value = pixel(piece * wide + x, y);
                u8 &pair = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                pair = x % 2 == 0 ? static_cast<u8>((pair & 0xF0) | value)
                                  : static_cast<u8>((pair & 0x0F) | value << 4);
            }
        }
    }
    return ObjCharacterFile(static_cast<u16>(tilesWide), static_cast<u16>(count * tilesHigh), bytes);
}

// A cell bank whose cells each list the OAM entries given (radius the
// bounding circle in 4-pixel units, which decides the screen it shows on),
// and sequences showing cell i (or frames 0, 1, 2 of one cell when frames
// is 3).
inline std::vector<std::vector<u8>> BagCellsAndAnims(const std::vector<std::vector<std::array<u16, 3>>> &cells,
    u16 radius, u32 sequences, u16 frames = 1)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (const auto &oams : cells) {
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = oams;
        bank.cells.push_back(cell);
    }
    AnimBankDesc anims;
    for (u32 i = 0; i < sequences; i++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 f = 0; f < frames; f++) {
            AnimFrameDesc frame;
            frame.duration = 1;
            frame.index = static_cast<u16>(i < cells.size() ? i : 0);
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

inline void WriteBagArchive()
{
    std::vector<std::vector<u8>> members(39, std::vector<u8>(4));
    // Top screen: tile n of layers 1 and 3 solid colour 1 + n % 15.
    members[11] = BagTiles4(128, [](u32 t) { return static_cast<u8>(t == 0 ? 0 : 1 + t % 15); });
    members[13] = BagScreenFile(std::vector<u16>(1024, 1)); // navy
    std::vector<u16> panel(1024, 0);
    for (u32 row = 18; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            panel[row * 32 + column] = static_cast<u16>(4 | 1 << 12);
        }
    }
    for (u32 row = 0; row < 11; row++) {
        for (u32 column = 0; column < 13; column++) {
            panel[row * 32 + column] = static_cast<u16>(6 | 1 << 12);
        }
    }
    const u16 frame[5][5] = { { 0x1077, 0x1078, 0x1078, 0x1079, 0x1026 }, { 0x1010, 0x1011, 0x1011, 0x1012, 0x1013 },
        { 0x1014, 0x1001, 0x1001, 0x1001, 0x1034 }, { 0x1014, 0x1001, 0x1001, 0x1001, 0x1034 },
        { 0x1030, 0x1031, 0x1031, 0x1032, 0x1033 } };
    for (u32 row = 0; row < 5; row++) {
        for (u32 column = 0; column < 5; column++) {
            panel[(18 + row) * 32 + column] = frame[row][column];
        }
    }
    members[14] = BagScreenFile(panel);
    std::vector<u16> main(256, 0);
    main[2] = Rgb15(4, 6, 14); // row 0: the background
    for (u32 c = 1; c < 16; c++) {
        main[16 + c] = Rgb15(static_cast<u8>(16 + c), static_cast<u8>(14 + c), static_cast<u8>(8 + c / 2)); // panels
    }
    main[48 + 1] = Rgb15(4, 4, 4);    // row 3: letters
    main[48 + 2] = Rgb15(18, 18, 18); // shadows
    main[48 + 8] = Rgb15(28, 4, 4);   // a moving row's letters
    main[48 + 9] = Rgb15(31, 18, 18);
    main[48 + 14] = Rgb15(10, 10, 10);
    main[48 + 15] = Rgb15(2, 2, 6);
    members[12] = BagPaletteFile(main);
    std::vector<u16> strip(16, 0);
    for (u32 p = 0; p < 8; p++) {
        strip[1 + p] = BagPocketColour(p);
    }
    strip[15] = Rgb15(31, 31, 31);
    members[22] = BagPaletteFile(strip);
    // Strip icons: pocket p at x 32p a 10 x 10 square; selected at +16 with
    // a white border.
    members[21] = BagBitmapFile(256, 16, [](u32 x, u32 y) {
        const u32 p = x / 32;
        const u32 local = x % 32;
        if (y >= 10 || (local % 16) >= 10) {
            return u8 { 0 };
        }
        const bool selected = local >= 16;
        const bool edge = local % 16 == 0 || local % 16 == 9 || y == 0 || y == 9;
        return static_cast<u8>(selected && edge ? 15 : 1 + p);
    });
    // The registered mark (x 0-39) a red bar, the HM mark (40-63) blue.
    members[38] = BagBitmapFile(64, 16, [](u32 x, u32 y) {
        if (y < 3 || y > 12) {
            return u8 { 0 };
        }
        return static_cast<u8>(x < 40 ? 1 : 4);
    });
    // Touch screen: the ground (layer 5), the dial (layer 7, 256 colours).
    members[15] = BagTiles4(2, [](u32 t) { return static_cast<u8>(t); });
    // The ground leaves the dial's disc open for the wheel below it.
    std::vector<u16> ground(1024, 1);
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            const s32 dx = static_cast<s32>(column * 8 + 4) - 128;
            const s32 dy = static_cast<s32>(row * 8 + 4) - 80;
            if (dx * dx + dy * dy < 76 * 76) {
                ground[row * 32 + column] = 0;
            }
        }
    }
    members[17] = BagScreenFile(ground);
    std::vector<u16> sub(256, 0);
    sub[0] = Rgb15(1, 3, 2); // the backdrop under the wheel
    sub[1] = Rgb15(2, 8, 4);
    sub[17] = Rgb15(6, 22, 10);  // the wheel
    sub[18] = Rgb15(2, 10, 4);   // its spokes
    for (u32 p = 0; p < 8; p++) {
        sub[32 + 1 + p] = BagPocketColour(p);
    }
    sub[32 + 14] = Rgb15(14, 14, 14);
    sub[32 + 15] = Rgb15(31, 31, 31);
    sub[48 + 1] = Rgb15(18, 8, 28);
    sub[48 + 2] = Rgb15(10, 4, 18);
    sub[48 + 3] = Rgb15(26, 18, 31);
    members[16] = BagPaletteFile(sub);
    members[18] = BagPaletteFile(std::vector<u16>(sub.begin() + 32, sub.begin() + 64));
    // Layer 4: icon tiles from 30, the centre button's from 630.
    members[19] = BagTiles4(800, [](u32 t) {
        if (t < 30) {
            return u8 { 0 };
        }
        const u32 local = t - 30;
        if (local >= 600) {
            return static_cast<u8>(1 + ((local - 600) % 30) / 6 % 3);
        }
        const u32 pocket = (local / 150) * 2 + (local % 30) / 15;
        const u32 variant = (local % 15) / 5;
        return static_cast<u8>(variant == 0 ? 1 + pocket : variant == 1 ? 15 : 14);
    });
    {
        CharacterDesc chars;
        chars.height = 3;
        chars.width = 1;
        chars.pixelFormat = 4;
        chars.pixels.assign(3 * 64, 0);
        std::fill(chars.pixels.begin() + 64, chars.pixels.begin() + 128, u8 { 17 });
        std::fill(chars.pixels.begin() + 128, chars.pixels.end(), u8 { 18 });
        members[32] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    }
    std::vector<u8> wheel(1024, 0);
    for (u32 row = 0; row < 32; row++) {
        for (u32 column = 0; column < 32; column++) {
            const double dx = column * 8.0 + 4 - 128;
            const double dy = row * 8.0 + 4 - 80;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 28 || r > 70) {
                continue;
            }
            const double turn = std::atan2(dy, dx) / (2 * 3.14159265358979) * 16 + 16;
            wheel[row * 32 + column] = static_cast<u8>(static_cast<int>(turn) % 2 == 0 ? 2 : 1);
        }
    }
    std::vector<u16> packed(512);
    for (u32 i = 0; i < 512; i++) {
        packed[i] = static_cast<u16>(wheel[2 * i] | wheel[2 * i + 1] << 8);
    }
    members[33] = BagScreenFile(packed);
    // The bag picture: a 32 x 32 square, 16 sequences (pockets and shakes).
    const auto square = BagSpriteTiles(1, 32, 32, [](u32 x, u32 y) {
        return static_cast<u8>(x < 2 || x > 29 || y < 2 || y > 29 ? 2 : 1);
    });
    members[2] = square;
    members[6] = square;
    members[3] = PaletteLinesFile({ 0, Rgb15(8, 14, 31), Rgb15(2, 4, 14) }, 1);
    members[7] = PaletteLinesFile({ 0, Rgb15(31, 8, 10), Rgb15(14, 2, 4) }, 1);
    auto picture = BagCellsAndAnims({ { BagOam(-16, -16, 0, 2, 0) } }, 6, 16);
    members[1] = picture[0];
    members[0] = picture[1];
    // Cursors and arrows share member 20: palette 1 yellow, 2 grey.
    members[20] = PaletteLinesFile({ 0, Rgb15(31, 28, 4), Rgb15(31, 16, 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       Rgb15(20, 20, 20), Rgb15(12, 12, 12) },
        2);
    // The pocket cursor: a 16 x 16 ring.
    members[25] = BagSpriteTiles(1, 16, 16, [](u32 x, u32 y) {
        return static_cast<u8>(x < 2 || x > 13 || y < 2 || y > 13 ? 1 : 0);
    });
    auto pocketCursor = BagCellsAndAnims({ { BagOam(-8, -8, 0, 1, 0) } }, 3, 1);
    members[24] = pocketCursor[0];
    members[23] = pocketCursor[1];
    // The list cursor: a 128 x 16 frame in four 32 x 16 pieces.
    members[28] = BagSpriteTiles(4, 32, 16, [](u32 x, u32 y) {
        return static_cast<u8>(y < 2 || y > 13 || x < 2 || x > 125 ? 1 : 0);
    });
    std::vector<std::array<u16, 3>> bar;
    for (u16 k = 0; k < 4; k++) {
        bar.push_back(BagOam(static_cast<s16>(-64 + 32 * k), -8, 1, 2, static_cast<u16>(8 * k)));
    }
    auto listCursor = BagCellsAndAnims({ bar }, 17, 1);
    members[27] = listCursor[0];
    members[26] = listCursor[1];
    // The move cursor: a 128 x 4 line, pieces of 32 x 8.
    members[31] = BagSpriteTiles(4, 32, 8, [](u32, u32 y) { return static_cast<u8>(y >= 2 && y < 6 ? 2 : 0); });
    std::vector<std::array<u16, 3>> line;
    for (u16 k = 0; k < 4; k++) {
        line.push_back(BagOam(static_cast<s16>(-64 + 32 * k), -4, 1, 1, static_cast<u16>(4 * k)));
    }
    auto moveCursor = BagCellsAndAnims({ line }, 17, 1);
    members[30] = moveCursor[0];
    members[29] = moveCursor[1];
    // The pocket arrows: sequence 0 points right, 1 left (8 x 16 each).
    members[10] = BagSpriteTiles(2, 8, 16, [](u32 x, u32 y) {
        const u32 local = x % 8;
        const u32 reach = y < 8 ? y : 15 - y;
        const bool right = x < 8;
        return static_cast<u8>((right ? local : 7 - local) <= reach ? 1 : 0);
    });
    auto arrows = BagCellsAndAnims({ { BagOam(-4, -8, 2, 0, 0) }, { BagOam(-4, -8, 2, 0, 2) } }, 3, 2);
    members[9] = arrows[0];
    members[8] = arrows[1];
    // The touch effect: a white 16 x 16 ring of three frames.
    members[36] = BagSpriteTiles(1, 16, 16, [](u32 x, u32 y) {
        const int dx = 2 * static_cast<int>(x) - 15;
        const int dy = 2 * static_cast<int>(y) - 15;
        const int r = dx * dx + dy * dy;
        return static_cast<u8>(r > 120 && r < 225 ? 1 : 0);
    });
    members[37] = PaletteLinesFile({ 0, Rgb15(31, 31, 31) }, 1);
    auto touch = BagCellsAndAnims({ { BagOam(-8, -8, 0, 1, 0) } }, 3, 1, 3);
    members[35] = touch[0];
    members[34] = touch[1];
    WriteDataFile(Archive_GetPath(kBagArchive), BuildArchive(members));

    // Archive 62's count arrows: sequence 0 up, 1 down (16 x 8 each).
    std::vector<std::vector<u8>> arrowMembers(11, std::vector<u8>(4));
    arrowMembers[4] = BagSpriteTiles(2, 16, 8, [](u32 x, u32 y) {
        const u32 local = x % 16;
        const u32 row = x < 16 ? y : 7 - y;
        return static_cast<u8>(local + row >= 7 && local <= 8 + row ? 1 : 0);
    });
    arrowMembers[10] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            Rgb15(20, 20, 20) },
        2);
    auto countArrows = BagCellsAndAnims({ { BagOam(-8, -4, 1, 0, 0) }, { BagOam(-8, -4, 1, 0, 2) } }, 3, 2);
    arrowMembers[5] = countArrows[0];
    arrowMembers[6] = countArrows[1];
    WriteDataFile(Archive_GetPath(kBagCountArrowArchive), BuildArchive(arrowMembers));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
}

inline Codes BagFormat(std::initializer_list<Codes> parts)
{
    Codes codes;
    for (const Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

// Bank 7 with its labels and formats, and the item, description and pocket
// banks: names from the map (others "ITEM"), every description "An item.".
inline std::map<u32, std::vector<u8>> BagTextBanks(const std::map<u32, const char *> &names = {})
{
    std::vector<Codes> texts(113, GameText(""));
    const std::pair<u32, const char *> labels[] = { { 0, "USE" }, { 1, "TOSS" }, { 2, "REGISTER" }, { 3, "GIVE" },
        { 4, "CHECK TAG" }, { 5, "CONFIRM" }, { 6, "WALK" }, { 8, "CANCEL" }, { 16, "READ" }, { 18, "DESELECT" },
        { 95, "PLANT" }, { 96, "USE" }, { 24, "---" }, { 38, "x" }, { 41, "CLOSE BAG" }, { 86, "TYPE" },
        { 87, "POWER" }, { 88, "ACCURACY" }, { 89, "CATEGORY" }, { 94, "Close the bag." }, { 98, "MOVE" } };
    for (const auto &[entry, text] : labels) {
        texts[entry] = GameText(text);
    }
    texts[37] = BagFormat({ Placeholder(0) });
    texts[42] = BagFormat({ Placeholder(0), GameChars(" is selected.") });
    texts[45] = BagFormat({ GameChars("Move "), Placeholder(0), GameChars(" where?") });
    texts[52] = BagFormat({ GameChars("Toss how many "), Placeholder(0), GameChars("?") });
    texts[53] = BagFormat({ GameChars("Threw away "), Placeholder(1), GameChars(" "), Placeholder(0), GameChars(".") });
    texts[54] = BagFormat({ GameChars("Throw away "), Placeholder(1), GameChars(" "), Placeholder(0), GameChars("?") });
    texts[84] = BagFormat({ GameChars("x"), Placeholder(0) });
    texts[90] = BagFormat({ GameChars("PP "), Placeholder(0) });
    texts[91] = BagFormat({ Placeholder(0) });
    std::vector<Codes> items(ITEM_COUNT, GameText("ITEM"));
    for (const auto &[item, name] : names) {
        if (item < ITEM_COUNT) {
            items[item] = GameText(name);
        }
    }
    std::vector<Codes> pockets;
    for (const char *name : { "ITEMS", "MEDICINE", "BALLS", "MACHINES", "BERRIES", "MAIL", "BATTLE", "KEY ITEMS" }) {
        pockets.push_back(GameText(name));
    }
    return { { kBagTextBank, BuildMessageBank(texts, 0x7) }, { 392, BuildMessageBank(items, 0x392) },
        { 394, BuildMessageBank(items, 0x394) },
        { 391, BuildMessageBank(std::vector<Codes>(ITEM_COUNT, GameText("An item.")), 0x391) },
        { 395, BuildMessageBank(pockets, 0x395) } };
}

} // namespace test
