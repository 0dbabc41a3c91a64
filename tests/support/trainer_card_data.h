#pragma once
// Archive 51 (the card, its frame, case, lid and pictures) and bank 616
// (the card's labels and formats) for a test. Every member is small and
// plain so a look at the screen tells the layers apart: the card's frame
// takes the card palette's colour 20 (member m gives it red 4 + 4m), its
// border colour 240, the picture stripes of colours 64-79 (orange to
// yellow), the case tiles the version colours and the lid solid brown.
// The case's sprites (members 14, 16-23, 33, 44, 46): each badge a 32 x 32
// disc of colours 1 (body) and 2 (a cross at its middle), badge n's hue
// from BadgeHue(n), its four looks from bright (row 0) to dull grey-brown
// (row 3); the level-3 shine a small white cross at the disc's corner, the
// level-4 shine a large cyan star over it, the lid button's sparkle a
// yellow ring round the button. Header-only.
#include "game/system/files/archive.h"
#include "g2d_resource/resource_file.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"
#include "support/display_scene.h"
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kCardArchive = 51;
inline constexpr u32 kCardTextBank = 616;

// The colour a card palette member puts at sub colour 20.
inline u16 CardColour(u32 member)
{
    return Rgb15(static_cast<u8>(4 + 4 * member), 20, 12);
}

inline std::vector<u8> CardPaletteFile(const std::vector<u16> &colours)
{
    PaletteDesc palette;
    palette.format = 4;
    palette.colors = colours;
    palette.colors.resize(256, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// 256-colour tiles: tile n solid colour colourOf(n); tile 0 clear.
template <typename ColourOf>
std::vector<u8> CardTiles8(u32 count, ColourOf colourOf)
{
    CharacterDesc chars;
    chars.height = static_cast<u16>(count);
    chars.width = 1;
    chars.pixelFormat = 4;
    chars.pixels.resize(count * 64);
    for (u32 tile = 1; tile < count; tile++) {
        std::fill(chars.pixels.begin() + tile * 64, chars.pixels.begin() + tile * 64 + 64, colourOf(tile));
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

// 16-colour tiles: tile n solid colour colourOf(n).
template <typename ColourOf>
std::vector<u8> CardTiles4(u32 count, ColourOf colourOf)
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

inline std::vector<u8> CardScreen16(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// An affine layer's map: one byte an entry, 32 x 32.
inline std::vector<u8> CardScreen8(const std::vector<u8> &entries)
{
    std::vector<u16> packed(entries.size() / 2);
    for (size_t i = 0; i < packed.size(); i++) {
        packed[i] = static_cast<u16>(entries[2 * i] | entries[2 * i + 1] << 8);
    }
    return CardScreen16(packed);
}

inline void CardRect8(std::vector<u8> &map, u32 top, u32 bottom, u32 left, u32 right, u8 tile)
{
    for (u32 row = top; row <= bottom; row++) {
        for (u32 column = left; column <= right; column++) {
            map[row * 32 + column] = tile;
        }
    }
}

// The frame's map: a border of tile 2 round tile 1; the back's lower half
// tile 3.
inline std::vector<u8> CardFrameMap(bool back)
{
    std::vector<u8> map(1024, 0);
    CardRect8(map, 1, 22, 1, 30, 2);
    CardRect8(map, 2, 21, 2, 29, 1);
    if (back) {
        CardRect8(map, 13, 21, 2, 29, 3);
    }
    return map;
}

// The picture: 6 x 9 tiles at columns 20-25, rows 6-14, numbered from 1.
inline std::vector<u16> CardPictureMap()
{
    std::vector<u16> map(1024, 0);
    for (u32 row = 0; row < 9; row++) {
        for (u32 column = 0; column < 6; column++) {
            map[(6 + row) * 32 + 20 + column] = static_cast<u16>(1 + row * 6 + column);
        }
    }
    return map;
}

// Badge n's body colour at its brightest.
inline u16 BadgeHue(u32 badge)
{
    constexpr u8 kHues[8][3] = { { 31, 8, 8 }, { 31, 20, 4 }, { 28, 28, 4 }, { 8, 28, 8 }, { 4, 26, 28 },
        { 8, 12, 31 }, { 22, 8, 30 }, { 31, 12, 24 } };
    const u8 *h = kHues[badge % 8];
    return Rgb15(h[0], h[1], h[2]);
}

// The colour of row `row` (0 brightest) for a body of `hue`: each row a
// quarter nearer the dull grey-brown (12, 10, 8).
inline u16 BadgeRowColour(u16 hue, u32 row)
{
    const u32 r = hue & 31, g = hue >> 5 & 31, b = hue >> 10 & 31;
    auto mix = [row](u32 c, u32 dull) { return static_cast<u8>((c * (4 - row) + dull * row) / 4); };
    return Rgb15(mix(r, 12), mix(g, 10), mix(b, 8));
}

// Pixel (x, y) of a 32 x 32 sprite whose 16 tiles start at `first`.
inline void SetSprite32Pixel(std::vector<u8> &pixels, u32 first, u32 x, u32 y, u8 colour)
{
    const u32 tile = first + y / 8 * 4 + x / 8;
    SetCharPixel4(pixels.data(), 1, x % 8, tile * 8 + y % 8, colour);
}

inline void AddBadgeCaseSpriteMembers(std::vector<std::vector<u8>> &members)
{
    // Tiles: badges 0-127, the level-3 shine 128, level-4 144, sparkle 160.
    std::vector<u8> pixels(176 * 32, 0);
    for (u32 badge = 0; badge < 8; badge++) {
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                const s32 dx = 2 * static_cast<s32>(x) - 31, dy = 2 * static_cast<s32>(y) - 31;
                if (dx * dx + dy * dy > 28 * 28) {
                    continue;
                }
                const bool cross = (x >= 14 && x <= 17 && y >= 8 && y <= 23) || (y >= 14 && y <= 17 && x >= 8 && x <= 23);
                SetSprite32Pixel(pixels, badge * 16, x, y, cross ? 2 : 1);
            }
        }
    }
    for (u32 i = 0; i < 7; i++) {
        SetSprite32Pixel(pixels, 128, 25 + i, 3, 3);
        SetSprite32Pixel(pixels, 128, 28, i, 3);
    }
    for (u32 i = 0; i < 32; i++) {
        SetSprite32Pixel(pixels, 144, i, 15, 4);
        SetSprite32Pixel(pixels, 144, 15, i, 4);
        SetSprite32Pixel(pixels, 144, i, i, 5);
        SetSprite32Pixel(pixels, 144, 31 - i, i, 5);
    }
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const s32 dx = 2 * static_cast<s32>(x) - 31, dy = 2 * static_cast<s32>(y) - 31;
            const s32 d = dx * dx + dy * dy;
            if (d >= 26 * 26 && d <= 31 * 31) {
                SetSprite32Pixel(pixels, 160, x, y, 3);
            }
        }
    }
    members[33] = ObjCharacterFile(1, 176, pixels);
    // Cells 0-7 the badges, 8 and 9 the shines, 10 the sparkle; the badges
    // and shines drawn 4 pixels into their touch areas.
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (u32 c = 0; c < 11; c++) {
        CellDesc cell;
        cell.attributes = 12;
        const u16 first = static_cast<u16>(c < 8 ? c * 16 : 128 + (c - 8) * 16);
        cell.oams = { c < 10 ? SquareOam(4, 4, 2, first) : SquareOam(16, 16, 2, first) };
        cells.cells.push_back(cell);
    }
    members[44] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u32 a = 0; a < 11; a++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = static_cast<u16>(a);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[46] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    // Palette 0 the shines' and sparkle's; 1-8 stand-by colours the looks
    // replace.
    std::vector<u16> shared(9 * 16, 0);
    shared[3] = Rgb15(31, 31, 31);
    shared[4] = Rgb15(8, 30, 31);
    shared[5] = Rgb15(31, 31, 20);
    members[14] = PaletteLinesFile(shared, 9);
    for (u32 badge = 0; badge < 8; badge++) {
        std::vector<u16> rows(64, 0);
        for (u32 row = 0; row < 4; row++) {
            rows[row * 16 + 1] = BadgeRowColour(BadgeHue(badge), row);
            rows[row * 16 + 2] = BadgeRowColour(Rgb15(31, 31, 28), row);
        }
        members[16 + badge] = PaletteLinesFile(rows, 4);
    }
}

inline void WriteTrainerCardArchive()
{
    std::vector<std::vector<u8>> members(66, std::vector<u8>(4));
    std::vector<u16> sub(256, 0);
    sub[0] = Rgb15(2, 4, 10);
    sub[1] = Rgb15(2, 2, 4);
    sub[2] = Rgb15(16, 16, 18);
    sub[5] = Rgb15(6, 10, 24);
    // The own picture's colours (no palette of its own for this version).
    for (u32 c = 64; c < 96; c++) {
        sub[c] = Rgb15(static_cast<u8>(31 - (c - 64) / 2), static_cast<u8>(12 + (c - 64) / 3), 6);
    }
    // Member 0 is both the sub screen's colours and the card of 0 stars.
    for (u32 m = 0; m <= 6; m++) {
        std::vector<u16> card = m == 0 ? sub : std::vector<u16>(256, 0);
        for (u32 c = 16; c < 64; c++) {
            card[c] = CardColour(m);
        }
        card[30] = Rgb15(static_cast<u8>(4 + 4 * m), 14, 20);
        for (u32 c = 240; c < 256; c++) {
            card[c] = Rgb15(28, 28, static_cast<u8>(10 + 3 * m));
        }
        members[m] = CardPaletteFile(card);
    }
    for (u32 m = 7; m <= 12; m++) {
        std::vector<u16> version(16, Rgb15(static_cast<u8>(m), static_cast<u8>(2 * m), 8));
        version[0] = Rgb15(2, 4, 10);
        version[1] = Rgb15(2, 2, 4);
        version[2] = Rgb15(16, 16, 18);
        version[3] = Rgb15(static_cast<u8>(2 * m), 8, 4);
        members[m] = CardPaletteFile(version);
    }
    std::vector<u16> main(256, 0);
    for (u32 c = 0; c < 16; c++) {
        main[c] = Rgb15(static_cast<u8>(6 + c), static_cast<u8>(12 + c / 2), static_cast<u8>(8 + c / 3));
    }
    main[40] = Rgb15(18, 10, 4);
    members[13] = CardPaletteFile(main);
    std::vector<u16> picture(256, 0);
    for (u32 row = 0; row < 16; row++) {
        for (u32 c = 0; c < 16; c++) {
            picture[row * 16 + c] = Rgb15(static_cast<u8>(10 + row), static_cast<u8>(4 + c), 20);
        }
    }
    members[26] = CardPaletteFile(picture);
    members[48] = CardPaletteFile(picture);
    members[27] = CardTiles8(4, [](u32 t) { return static_cast<u8>(t == 1 ? 20 : t == 2 ? 240 : 30); });
    members[28] = CardTiles4(2, [](u32) { return static_cast<u8>(5); });
    members[29] = CardTiles4(256, [](u32 t) { return static_cast<u8>(t == 2 ? 6 : t < 128 ? 3 : 7 + t % 8); });
    members[30] = CardTiles8(2, [](u32) { return static_cast<u8>(40); });
    for (u32 m : { 31u, 32u }) {
        members[m] = CardTiles8(55, [](u32 t) { return static_cast<u8>(64 + t % 16); });
    }
    for (u32 m = 50; m <= 65; m++) {
        members[m] = CardTiles8(55, [](u32 t) { return static_cast<u8>(64 + t % 16); });
    }
    members[35] = CardScreen8(CardFrameMap(false));
    members[36] = CardScreen8(CardFrameMap(true));
    members[37] = CardScreen16(std::vector<u16>(1024, 1));
    // The badge rows in colour 6, which a badge tap must hit, but for a
    // hole at tile (3, 5) in badge 0's area.
    std::vector<u16> caseMap(1024, 1);
    for (u32 row : { 5u, 6u, 7u, 8u, 9u, 12u, 13u, 14u, 15u, 16u }) {
        for (u32 column = 0; column < 32; column++) {
            caseMap[row * 32 + column] = 2;
        }
    }
    caseMap[5 * 32 + 3] = 1;
    members[38] = CardScreen16(caseMap);
    std::vector<u8> lid(1024, 0);
    CardRect8(lid, 0, 17, 0, 31, 1);
    members[39] = CardScreen8(lid);
    for (u32 m : { 40u, 41u, 42u, 43u, 49u }) {
        members[m] = CardScreen16(CardPictureMap());
    }
    AddBadgeCaseSpriteMembers(members);
    WriteDataFile(Archive_GetPath(kCardArchive), BuildArchive(members));
}

inline Codes CardFormat(std::initializer_list<Codes> parts)
{
    Codes codes;
    for (const Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

// Bank 616: labels 0-10, the colon 11, the placeholder 12 and the formats.
inline std::vector<u8> TrainerCardTextBank()
{
    std::vector<Codes> entries(23, GameText(""));
    const char *labels[] = { "IDNo", "NAME", "MONEY", "INDEX", "SCORE", "TIME", "STARTED", "HALL OF FAME", "BATTLES",
        "TRADES", "WINS" };
    for (u32 i = 0; i < 11; i++) {
        entries[i] = GameText(labels[i]);
    }
    entries[11] = GameText("x");
    entries[12] = GameText("00");
    entries[14] = CardFormat({ Placeholder(0), GameChars("P") });
    entries[15] = CardFormat({ Placeholder(0), GameChars(" "), Placeholder(1) });
    entries[16] = CardFormat({ Placeholder(0), GameChars("  "), Placeholder(1) });
    entries[17] = CardFormat({ Placeholder(0), GameChars(" "), Placeholder(1), GameChars(" "), Placeholder(2) });
    entries[18] = GameText("B");
    entries[19] = GameText("C");
    entries[20] = GameText("None");
    entries[21] = CardFormat({ Placeholder(0) });
    entries[22] = CardFormat({ Placeholder(0) });
    return BuildMessageBank(entries, 0x616);
}

} // namespace test
