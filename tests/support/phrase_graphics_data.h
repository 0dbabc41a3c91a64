#pragma once
// Archive 76 for a test: the phrase input's layers and sprites, plain so a
// look at the screen tells the parts apart. Upper screen: a blue band with
// a light border (layer 0) behind the word slots, a green panel page on
// each half of layer 1, two orange buttons with dark red borders on layer
// 3 (labels at tiles 64 and 84), each sentence kind its own window colour
// (kept palettes 1-5), the message and yes/no windows white. Sprites: a
// yellow hollow box (active cursors), a grey one (inactive), white
// triangles (template and list arrows). Lower screen: two light buttons
// on dark blue, grey borders when released, a thick orange border when
// selected (frames 1-2 in between), white page-arrow triangles that turn
// yellow when pressed. Header-only.
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "g2d_resource/resource_file.h"
#include "game/phrase_input/phrase_input_screens.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <vector>

namespace test {

// The window colour (13) of kept palette k: 0 for words, 1-5 the kinds.
inline u16 PhraseWindowColour(u32 k)
{
    constexpr u16 kColours[6] = { Rgb15(26, 28, 31), Rgb15(31, 26, 26), Rgb15(26, 31, 26), Rgb15(31, 31, 22),
        Rgb15(28, 24, 31), Rgb15(22, 30, 31) };
    return kColours[k % 6];
}

inline std::vector<u8> PhraseScreenFile(u16 width, u16 height, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = width;
    screen.height = height;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Tiles of solid colours: tile n colour colours[n].
inline std::vector<u8> PhraseSolidTiles(const std::vector<u8> &colours)
{
    std::vector<u8> pixels(colours.size() * 32);
    for (size_t tile = 0; tile < colours.size(); ++tile) {
        std::fill(pixels.begin() + tile * 32, pixels.begin() + tile * 32 + 32,
            static_cast<u8>(colours[tile] | colours[tile] << 4));
    }
    return CharacterFile(1, static_cast<u16>(colours.size()), pixels);
}

inline void PhraseRect(std::vector<u16> &map, u32 width, u32 left, u32 top, u32 w, u32 h, u16 entry)
{
    for (u32 y = top; y < top + h; ++y) {
        for (u32 x = left; x < left + w; ++x) {
            map[y * width + x] = entry;
        }
    }
}

// A box border of `border` round `inside`.
inline void PhraseBox(std::vector<u16> &map, u32 width, u32 left, u32 top, u32 w, u32 h, u16 border, u16 inside)
{
    PhraseRect(map, width, left, top, w, h, border);
    PhraseRect(map, width, left + 1, top + 1, w - 2, h - 2, inside);
}

// Sprite k's 16 x 16 pixels in 1D order (four tiles from 4k).
inline void PhraseSpritePixel(std::vector<u8> &pixels, u32 k, u32 x, u32 y, u8 colour)
{
    const u32 tile = 4 * k + (y / 8) * 2 + x / 8;
    SetCharPixel4(pixels.data(), 1, x % 8, tile * 8 + y % 8, colour);
}

// Shapes: 0 hollow box, 1 left, 2 right, 3 down, 4 up triangle.
inline void PhraseSpriteShape(std::vector<u8> &pixels, u32 k, u32 shape, u8 colour)
{
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            const s32 dx = static_cast<s32>(x) - 8;
            const s32 dy = static_cast<s32>(y) - 8;
            bool on = false;
            switch (shape) {
            case 0:
                on = x < 2 || y < 2 || x >= 14 || y >= 14;
                break;
            case 1:
                on = x >= 3 && x <= 12 && std::abs(dy) <= static_cast<s32>(x) - 3;
                break;
            case 2:
                on = x >= 3 && x <= 12 && std::abs(dy) <= 12 - static_cast<s32>(x);
                break;
            case 3:
                on = y >= 3 && y <= 12 && std::abs(dx) <= 12 - static_cast<s32>(y);
                break;
            default:
                on = y >= 3 && y <= 12 && std::abs(dx) <= static_cast<s32>(y) - 3;
                break;
            }
            if (on) {
                PhraseSpritePixel(pixels, k, x, y, colour);
            }
        }
    }
}

// Cells of one 16 x 16 object each, centred; names in the engine's units.
inline std::vector<u8> PhraseCells(u32 count, u32 mapping, u16 unitsPerSprite)
{
    CellBankDesc cells;
    cells.mapping = mapping;
    for (u32 c = 0; c < count; ++c) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams = { { static_cast<u16>(-8 & 0xFF), static_cast<u16>((-8 & 0x1FF) | 1 << 14),
            static_cast<u16>(c * unitsPerSprite) } };
        cells.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

inline std::vector<u8> PhraseAnims(const std::vector<u16> &cellOfSequence)
{
    AnimBankDesc anims;
    for (u16 cell : cellOfSequence) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = cell;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

inline std::vector<u8> PhraseSpriteChars(const std::vector<std::pair<u32, u8>> &shapes, u32 mapping)
{
    std::vector<u8> pixels(shapes.size() * 4 * 32);
    for (u32 k = 0; k < shapes.size(); ++k) {
        PhraseSpriteShape(pixels, k, shapes[k].first, shapes[k].second);
    }
    CharacterDesc chars;
    chars.width = 1;
    chars.height = static_cast<u16>(shapes.size() * 4);
    chars.mapping = mapping;
    chars.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

inline void AddPhraseUpperMembers(std::vector<std::vector<u8>> &members)
{
    std::vector<u16> colours(14 * 16, 0);
    for (u32 k = 0; k < 6; ++k) {
        u16 *p = &colours[k * 16];
        p[0] = Rgb15(2, 4, 10);
        p[1] = Rgb15(6, 10, 20);
        p[2] = Rgb15(20, 24, 30);
        p[3] = Rgb15(4, 4, 6);
        p[4] = Rgb15(16, 16, 18);
        p[5] = Rgb15(20, 2, 2);
        p[6] = Rgb15(28, 16, 16);
        p[13] = PhraseWindowColour(k);
        p[14] = Rgb15(31, 31, 31);
    }
    u16 *text = &colours[11 * 16];
    text[1] = Rgb15(4, 4, 6);
    text[2] = Rgb15(16, 16, 18);
    text[3] = Rgb15(18, 18, 18);
    text[4] = Rgb15(24, 24, 24);
    text[5] = Rgb15(10, 20, 12);
    text[6] = Rgb15(4, 12, 6);
    text[9] = Rgb15(31, 31, 30);
    text[15] = Rgb15(28, 30, 26);
    u16 *list = &colours[12 * 16];
    list[1] = Rgb15(31, 31, 31);
    list[2] = Rgb15(8, 8, 12);
    u16 *bar = &colours[13 * 16];
    bar[1] = Rgb15(4, 4, 6);
    bar[2] = Rgb15(16, 16, 18);
    bar[3] = Rgb15(20, 8, 4);
    bar[14] = Rgb15(31, 26, 16);
    PaletteDesc palette;
    palette.colors = colours;
    members[6] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));

    // Layer 0: the band behind the slots, rows 0-5.
    std::vector<u16> top(32 * 32, 0);
    PhraseBox(top, 32, 0, 0, 32, 6, 2, 1);
    members[0] = PhraseScreenFile(256, 256, top);
    members[1] = PhraseSolidTiles({ 0, 1, 2 });
    // Layer 1: a panel on each page, palette 11.
    std::vector<u16> panel(64 * 32, 0);
    const u16 p11 = 11 << 12;
    PhraseBox(panel, 64, 0, 7, 32, 17, static_cast<u16>(p11 | 2), static_cast<u16>(p11 | 1));
    PhraseBox(panel, 64, 32, 7, 32, 17, static_cast<u16>(p11 | 2), static_cast<u16>(p11 | 1));
    members[2] = PhraseScreenFile(512, 256, panel);
    members[3] = PhraseSolidTiles({ 0, 5, 6 });
    // Layer 3: the done and quit buttons round their label tiles.
    std::vector<u16> bar3(32 * 32, 0);
    const u16 p13 = 13 << 12;
    for (u32 n = 0; n < 2; ++n) {
        const u32 left = n == 0 ? 2 : 18;
        PhraseBox(bar3, 32, left, 5, 12, 4, static_cast<u16>(p13 | 2), static_cast<u16>(p13 | 1));
        for (u32 r = 0; r < 2; ++r) {
            for (u32 c = 0; c < 10; ++c) {
                bar3[(6 + r) * 32 + left + 1 + c] = static_cast<u16>(p13 | (64 + 20 * n + r * 10 + c));
            }
        }
    }
    members[4] = PhraseScreenFile(256, 256, bar3);
    members[5] = PhraseSolidTiles({ 0, 14, 3 });

    const std::vector<std::pair<u32, u8>> shapes = { { 0, 1 }, { 0, 2 }, { 1, 3 }, { 2, 3 }, { 3, 3 }, { 4, 3 } };
    members[9] = PhraseSpriteChars(shapes, G2D_MAPPING_1D_64K);
    members[10] = PaletteFile({ 0, Rgb15(31, 28, 4), Rgb15(16, 16, 16), Rgb15(31, 31, 31) });
    members[7] = PhraseCells(6, G2D_MAPPING_1D_64K, 2);
    // Sequences 0-16: active and inactive looks, the list arrows 10 and 11,
    // the template arrows 12 (right) and 13 (left).
    members[8] = PhraseAnims({ 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 3, 2, 0, 1, 0 });
}

inline void AddPhraseLowerMembers(std::vector<std::vector<u8>> &members)
{
    std::vector<u16> sub(32, 0);
    sub[0] = Rgb15(2, 4, 10);
    sub[1] = Rgb15(2, 2, 4);
    sub[2] = Rgb15(14, 14, 16);
    sub[3] = Rgb15(28, 28, 24);
    sub[4] = Rgb15(12, 12, 16);
    sub[5] = Rgb15(31, 20, 0);
    sub[6] = Rgb15(4, 8, 16);
    PaletteDesc palette;
    palette.colors = sub;
    members[21] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    // Member 20: both buttons' four frames in an 11-tile-wide bitmap, then
    // a row of background tiles (tile 616 on).
    constexpr u32 kWide = 11;
    constexpr u32 kRows = 57;
    std::vector<u8> pixels(kWide * kRows * 32, 0);
    for (u32 button = 0; button < 2; ++button) {
        for (u32 frame = 0; frame < 4; ++frame) {
            const u32 border = frame == 0 ? 1 : frame + 1;
            for (u32 y = 0; y < 56; ++y) {
                for (u32 x = 0; x < 88; ++x) {
                    const bool edge = x < border || y < border || x >= 88 - border || y >= 56 - border;
                    const u8 colour = edge ? (frame == 0 ? 4 : 5) : 3;
                    SetCharPixel4(pixels.data(), kWide, x, (28 * button + 7 * frame) * 8 + y, colour);
                }
            }
        }
    }
    for (u32 y = 56 * 8; y < kRows * 8; ++y) {
        for (u32 x = 0; x < 88; ++x) {
            SetCharPixel4(pixels.data(), kWide, x, y, 6);
        }
    }
    members[20] = CharacterFile(kWide, kRows, pixels);
    for (u32 image = 0; image < 8; ++image) {
        std::vector<u16> entries(77);
        const u32 button = image / 4;
        const u32 frame = image % 4;
        for (u32 r = 0; r < 7; ++r) {
            for (u32 c = 0; c < 11; ++c) {
                entries[r * 11 + c] = static_cast<u16>((28 * button + 7 * frame + r) * 11 + c);
            }
        }
        members[12 + image] = PhraseScreenFile(88, 56, entries);
    }
    members[11] = PhraseScreenFile(256, 256, std::vector<u16>(32 * 32, 616));
    const std::vector<std::pair<u32, u8>> arrows = { { 4, 1 }, { 4, 2 }, { 3, 1 }, { 3, 2 } };
    members[24] = PhraseSpriteChars(arrows, G2D_MAPPING_1D_32K);
    members[25] = PaletteFile({ 0, Rgb15(31, 31, 31), Rgb15(31, 26, 2) });
    members[22] = PhraseCells(4, G2D_MAPPING_1D_32K, 4);
    members[23] = PhraseAnims({ 0, 1, 2, 3 });
}

// The whole archive; `lower` false leaves the lower screen's members empty.
inline void WritePhraseGraphics(bool lower = true)
{
    std::vector<std::vector<u8>> members(26, std::vector<u8>(4));
    AddPhraseUpperMembers(members);
    if (lower) {
        AddPhraseLowerMembers(members);
    }
    WriteDataFile(Archive_GetPath(PHRASE_GRAPHICS_ARCHIVE), BuildArchive(members));
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, PhraseAnims({ 0 }));
    }
}

} // namespace test
