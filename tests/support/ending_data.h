#pragma once
// The ending's data: archive 127 (painted flight backgrounds in three
// sky colours with diagonal stripes, plain boxes for the processions, the
// picture pages, each one colour with a band, told apart by colour and by
// gender variant, and the text palette: white letters, grey shadow, a navy
// last-screen field) and bank 548 (the credit lines "CREDIT n", the last
// message "THE END"), and the sprites: a diamond in four animations.
// Options shorten the bank or empty or cut chosen members for the damaged
// data cases. Header-only.
#include "game/graphics/sprites/sprite.h"
#include "game/scenes/ending/ending.h"
#include "g2d_resource/g2d_records.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/building_builder.h"
#include "support/display_scene.h"
#include "g2d_resource/resource_file.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/model_file_builder.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kEndingCreditRows = 237;

// Colour 1 of page n of a set (0 or 1) for a gender variant.
inline u16 EndingPageColour(u32 set, u32 variant, u32 page)
{
    const u32 base = set == 0 ? 4 + page * 2 : 12 + page * 4;
    return variant == 0 ? Rgb15(base, 10, 31 - base) : Rgb15(31 - base, base, 12);
}

inline constexpr u16 kEndingSkyColours[3] = { Rgb15(4, 8, 20), Rgb15(20, 8, 4), Rgb15(2, 2, 10) };
inline constexpr u16 kEndingLetterColour = Rgb15(31, 31, 31);
inline constexpr u16 kEndingShadowColour = Rgb15(12, 12, 12);
inline constexpr u16 kEndingFieldColour = Rgb15(2, 4, 12);

inline std::vector<u8> EndingPalette16(u16 colour1, u16 colour2 = 0)
{
    std::vector<u16> colours(16, 0);
    colours[1] = colour1;
    colours[2] = colour2;
    return PaletteFile(colours);
}

// 256 colours: colour 1 the page, colour 2 its band.
inline std::vector<u8> EndingPagePalette(u16 colour)
{
    PaletteDesc palette;
    palette.colors.assign(256, 0);
    palette.colors[1] = colour;
    palette.colors[2] = static_cast<u16>(colour ^ 0x7FFF);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Two 256-colour tiles: 0 colour 1, 1 colour 2.
inline std::vector<u8> EndingPageTiles()
{
    CharacterDesc chars;
    chars.width = 2;
    chars.height = 1;
    chars.pixelFormat = 4;
    chars.pixels.assign(128, 1);
    std::fill(chars.pixels.begin() + 64, chars.pixels.end(), 2);
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

// 32 x 32 entries: tile 0 with a band of tile 1 across rows 10-13.
inline std::vector<u8> EndingPageTilemap()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries.assign(32 * 32, 0);
    for (u32 y = 10; y < 14; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries[y * 32 + x] = 1;
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The flights' 4-bit backgrounds: tile 1 colour 1, tile 2 colour 2.
inline std::vector<u8> EndingBackgroundTiles()
{
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    return CharacterFile(3, 1, pixels);
}

// 64 x 64 tiles: sky with a diagonal stripe every eight tiles.
inline std::vector<u8> EndingBackgroundTilemap()
{
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 512;
    screen.entries.assign(64 * 64, 1);
    for (u32 y = 0; y < 64; ++y) {
        for (u32 x = 0; x < 64; ++x) {
            if ((x + y) % 8 == 0) {
                screen.entries[y * 64 + x] = 2;
            }
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The ending's sprites (members 0-2 and 15): four animations of one 16 x 16
// picture (a filled diamond of colour 1) centred on the sprite, and ten
// palettes: 1 pale blue, 2 orange, 3 yellow, the others grey.
inline std::vector<u8> EndingSpriteChars()
{
    std::vector<u8> tiles(4 * 32, 0);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            const int dx = static_cast<int>(x) * 2 - 15;
            const int dy = static_cast<int>(y) * 2 - 15;
            if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > 16) {
                continue;
            }
            const u32 tile = (y / 8) * 2 + x / 8;
            u8 &byte = tiles[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            byte = static_cast<u8>(byte | (x % 2 == 0 ? 0x01 : 0x10));
        }
    }
    CharacterDesc chars;
    chars.width = 4;
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_128K;
    chars.pixels = tiles;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> EndingSpriteCells()
{
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_128K;
    CellDesc cell;
    cell.attributes = 8;
    // Square, size 1 (16 x 16), at (-8, -8), tile 0.
    cell.oams.push_back({ static_cast<u16>(0xF8), static_cast<u16>(0x1F8 | 1 << 14), 0 });
    cells.cells.push_back(cell);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

inline std::vector<u8> EndingSpriteAnims()
{
    AnimBankDesc anims;
    for (u32 n = 0; n < 4; ++n) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline std::vector<u8> EndingSpritePalettes()
{
    PaletteDesc palette;
    palette.colors.assign(16 * 10, 0);
    for (u32 line = 0; line < 10; ++line) {
        palette.colors[line * 16 + 1] = Rgb15(20, 20, 20);
    }
    palette.colors[16 + 1] = Rgb15(20, 26, 31);
    palette.colors[32 + 1] = Rgb15(31, 18, 4);
    palette.colors[48 + 1] = Rgb15(31, 31, 8);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// The player's figure, members 27-31 (set 0) and 32-36 (set 1): 128 tiles
// of colour 1 (set 0) or 2 (set 1) with one 64 x 64 cell on tiles 0-63
// (set 0) or 64-127 (set 1); the overlay's two images of colours 3 and 4
// (set 0) or 5 and 6 (set 1). Set 0 has three animations and one cell, set
// 1 four and two, so a read-out tells the sets apart; 0 and 1 end.
inline constexpr u16 kEndingFigureColours[2] = { Rgb15(30, 6, 6), Rgb15(6, 28, 8) };

inline u8 EndingFigurePixel(u32 set)
{
    return set == 0 ? 0x11 : 0x22;
}

inline u8 EndingOverlayPixel(u32 set, u32 image)
{
    return static_cast<u8>((3 + set * 2 + image) * 0x11);
}

inline std::vector<u8> EndingFigureChars(u32 set, u32 tiles = 128)
{
    CharacterDesc chars;
    chars.width = 16;
    chars.height = static_cast<u16>(tiles / 16);
    chars.mapping = G2D_MAPPING_1D_128K;
    chars.pixels.assign(tiles * 32, EndingFigurePixel(set));
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> EndingOverlayChars(u32 set)
{
    CharacterDesc chars;
    chars.width = 8;
    chars.height = 1;
    chars.pixels.assign(128, EndingOverlayPixel(set, 0));
    chars.pixels.resize(256, EndingOverlayPixel(set, 1));
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline std::vector<u8> EndingFigureCells(u32 set)
{
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_128K;
    CellDesc cell;
    cell.attributes = 8;
    // Square, size 3 (64 x 64), at (-32, -32); tile numbers in units of 4 tiles.
    cell.oams.push_back({ static_cast<u16>(0xE0), static_cast<u16>(0x1E0 | 3 << 14), static_cast<u16>(set * 16) });
    cells.cells.push_back(cell);
    if (set == 1) {
        cells.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

inline std::vector<u8> EndingFigureAnims(u32 set)
{
    AnimBankDesc anims;
    for (u32 n = 0; n < 3 + set; ++n) {
        AnimSequenceDesc sequence;
        sequence.playMode = n < 2 ? ANIM_PLAY_FORWARD : ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = n == 1 ? 24 : 4;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline std::vector<u8> EndingFigurePalette(u32 set)
{
    PaletteDesc palette;
    palette.colors.assign(16, 0);
    palette.colors[1 + set] = kEndingFigureColours[set];
    palette.colors[3] = Rgb15(31, 31, 31);
    palette.colors[4] = Rgb15(0, 0, 0);
    palette.colors[5] = Rgb15(31, 31, 0);
    palette.colors[6] = Rgb15(0, 0, 31);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// A model of one node and no materials or shapes.
inline std::vector<u8> MaterialFreeModelFile()
{
    ModelSpec model;
    model.name = "block";
    model.nodes = { { "block" } };
    return BuildModelFile({ model }, nullptr).bytes;
}

struct EndingDataOptions {
    u32 bankEntries = kEndingCreditRows;
    std::set<u32> emptyMembers;
    std::set<u32> cutMembers;   // the first 12 bytes only
    bool modelsWithoutMaterials = false;
    u32 figureTiles = 128;  // of both figure sets' characters
};

inline std::vector<std::vector<u8>> EndingMembers(const EndingDataOptions &options = {})
{
    std::vector<std::vector<u8>> m(ENDING_MEMBER_COUNT);
    m[0] = EndingSpriteChars();
    m[1] = EndingSpriteCells();
    m[2] = EndingSpriteAnims();
    m[15] = EndingSpritePalettes();
    for (u32 set = 0; set < 2; ++set) {
        const u32 first = 27 + set * 5;
        m[first] = EndingOverlayChars(set);
        m[first + 1] = EndingFigureChars(set, options.figureTiles);
        m[first + 2] = EndingFigureCells(set);
        m[first + 3] = EndingFigureAnims(set);
        m[first + 4] = EndingFigurePalette(set);
    }
    for (u32 k = 0; k < 3; ++k) {
        m[3 + k] = EndingBackgroundTilemap();
        m[6 + k] = EndingBackgroundTilemap();
        m[9 + k] = EndingBackgroundTiles();
        m[12 + k] = EndingBackgroundTiles();
        m[18 + k] = EndingPalette16(kEndingSkyColours[k], Rgb15(24, 24, 28));
        m[21 + k] = EndingPalette16(kEndingSkyColours[k], Rgb15(28, 20, 24));
    }
    {
        std::vector<u16> rows(16 * 8, 0);
        for (u32 r = 0; r < 8; ++r) {
            rows[r * 16 + 1] = Rgb15(2 + 3 * r, 2 + 3 * r, 10 + 2 * r);
        }
        PaletteDesc sweep;
        sweep.colors = rows;
        m[16] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(sweep));
        m[17] = m[16];
    }
    m[37] = EndingPageTilemap();
    m[86] = EndingPageTilemap();
    for (u32 page = 0; page < 10; ++page) {
        for (u32 v = 0; v < 2; ++v) {
            m[(v == 0 ? 38 : 58) + page] = EndingPageTiles();
            m[(v == 0 ? 48 : 68) + page] = EndingPagePalette(EndingPageColour(0, v, page));
        }
    }
    for (u32 page = 0; page < 4; ++page) {
        for (u32 v = 0; v < 2; ++v) {
            m[(v == 0 ? 87 : 95) + page] = EndingPageTiles();
            m[(v == 0 ? 91 : 99) + page] = EndingPagePalette(EndingPageColour(1, v, page));
        }
    }
    for (u32 model = 78; model <= 84; ++model) {
        m[model] = options.modelsWithoutMaterials ? MaterialFreeModelFile() : PlainBlockModelFile();
    }
    {
        std::vector<u16> text(16, 0);
        text[1] = kEndingLetterColour;
        text[2] = kEndingShadowColour;
        text[15] = kEndingFieldColour;
        m[85] = PaletteFile(text);
    }
    for (u32 member : options.emptyMembers) {
        if (member < m.size()) {
            m[member].clear();
        }
    }
    for (u32 member : options.cutMembers) {
        if (member < m.size() && m[member].size() > 12) {
            m[member].resize(12);
        }
    }
    return m;
}

inline std::string EndingCreditText(u32 row)
{
    return row == ENDING_LAST_MESSAGE ? "THE END" : "CREDIT " + std::to_string(row);
}

inline void AddEndingBank(std::map<u32, std::vector<u8>> &banks, u32 entries = kEndingCreditRows)
{
    std::vector<Codes> texts;
    for (u32 row = 0; row < entries; ++row) {
        texts.push_back(GameText(EndingCreditText(row)));
    }
    banks[ENDING_BANK] = BuildMessageBank(texts, 0x0548);
}

// With the sprite system's default animation file.
inline void WriteEndingArchive(const EndingDataOptions &options = {})
{
    WriteDataFile(Archive_GetPath(ENDING_ARCHIVE), BuildArchive(EndingMembers(options)));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, EndingSpriteAnims());
}

// The archive and a message archive of bank 548 alone.
inline void WriteEndingData(const EndingDataOptions &options = {})
{
    WriteEndingArchive(options);
    std::map<u32, std::vector<u8>> banks;
    AddEndingBank(banks, options.bankEntries);
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

} // namespace test
