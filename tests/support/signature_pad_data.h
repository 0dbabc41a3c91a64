#pragma once
// The signature pad's data for a test: archive 95 (both screens'
// backgrounds, the drawing window's paper and ink, the done button), bank
// 425 (title, questions and the button's label) and archive 84 (the touch
// yes/no panel: button 0 in blues, button 1 in reds, each frame darker).
// The lower screen's background is slate blue with a lighter border round
// the drawing area; the upper screen has sand and brown stripes. The done
// button is a 64 x 32 teal block (pressed: dark teal, 2 pixels lower) with
// the label printed over it. Header-only.
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/system/files/archive.h"
#include "game/system/window/touch_sub_window.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <vector>

namespace test {

inline constexpr u32 kSignatureArchive = SIGNATURE_PAD_ARCHIVE;
inline constexpr u32 kSignatureTextBank = SIGNATURE_PAD_TEXT_BANK;
inline constexpr u16 kSignatureInk = Rgb15(2, 4, 12);
inline constexpr u16 kSignaturePaper = Rgb15(30, 29, 24);

// An OAM entry of the given shape (0 square, 1 wide) and size.
inline std::array<u16, 3> ShapedOam(s16 x, s16 y, u16 shape, u16 size, u16 firstTile)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), firstTile };
}

// 4-bit tiles, tile n solid colour colourOf(n).
template <typename ColourOf>
std::vector<u8> SolidTiles4(u32 count, ColourOf colourOf)
{
    std::vector<u8> pixels;
    for (u32 tile = 0; tile < count; tile++) {
        const u8 c = colourOf(tile);
        pixels.insert(pixels.end(), 32, static_cast<u8>(c | c << 4));
    }
    return CharacterFile(static_cast<u16>(count), 1, pixels);
}

inline std::vector<u8> PadScreen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void WriteSignaturePadArchive()
{
    std::vector<std::vector<u8>> members(10, std::vector<u8>(4));
    std::vector<u16> main(48, 0);
    main[0] = Rgb15(4, 6, 12);
    main[1] = Rgb15(8, 10, 18);  // the slate background
    main[2] = Rgb15(20, 22, 28); // the border round the drawing
    main[16 + 1] = kSignatureInk;
    main[16 + 2] = kSignaturePaper;
    members[0] = PaletteLinesFile(main, 3);
    std::vector<u16> obj(48, 0);
    obj[1] = Rgb15(4, 20, 20);
    obj[3] = Rgb15(2, 10, 12);
    obj[2] = Rgb15(4, 20, 20); // the label's ground is the button's body
    obj[8] = Rgb15(2, 4, 6);
    obj[14] = Rgb15(31, 31, 31);
    members[1] = PaletteLinesFile(obj, 3);
    std::vector<u16> sub(32, 0);
    sub[1] = Rgb15(26, 22, 14);
    sub[2] = Rgb15(16, 10, 6);
    members[2] = PaletteLinesFile(sub, 2);
    members[3] = EncodeLz77(SolidTiles4(3, [](u32 t) { return static_cast<u8>(t); }), false);
    members[4] = SolidTiles4(3, [](u32 t) { return static_cast<u8>(t); });
    std::vector<u16> lower(1024, 1);
    for (u32 row = 8; row <= 17; row++) {
        for (u32 column = 3; column <= 28; column++) {
            lower[row * 32 + column] = 2;
        }
    }
    members[5] = EncodeLz77(PadScreen(lower), false);
    std::vector<u16> upper(1024, 1);
    for (u32 row = 0; row < 24; row += 3) {
        for (u32 column = 0; column < 32; column++) {
            upper[row * 32 + column] = 2;
        }
    }
    members[6] = PadScreen(upper);
    // Tiles 0-15 the label's place, 16-47 the button up, 48-79 pressed.
    std::vector<u8> chars(80 * 32, 0);
    for (u32 tile = 16; tile < 80; tile++) {
        std::fill(chars.begin() + tile * 32, chars.begin() + tile * 32 + 32, static_cast<u8>(tile < 48 ? 0x11 : 0x33));
    }
    members[7] = ObjCharacterFile(1, 80, chars);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (u32 pressed = 0; pressed < 2; pressed++) {
        CellDesc cell;
        cell.attributes = 12;
        const s16 lift = static_cast<s16>(pressed * 2);
        cell.oams = { ShapedOam(-32, static_cast<s16>(-8 + lift), 1, 2, 0),
            ShapedOam(0, static_cast<s16>(-8 + lift), 1, 2, 8),
            ShapedOam(-32, static_cast<s16>(-16 + lift), 1, 3, static_cast<u16>(16 + 32 * pressed)) };
        cells.cells.push_back(cell);
    }
    members[8] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u16 a = 0; a < 2; a++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 8;
        frame.index = a;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[9] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    WriteDataFile(Archive_GetPath(kSignatureArchive), BuildArchive(members));
}

// Bank 425: the title 9, the questions 10 and 11, the button's label 12.
inline std::vector<u8> SignaturePadTextBank()
{
    std::vector<Codes> entries(13, GameText(""));
    entries[9] = GameText("SIGN YOUR CARD");
    entries[10] = GameText("IS IT DONE?");
    entries[11] = GameText("START AGAIN?");
    entries[12] = GameText("OK");
    return BuildMessageBank(entries, 0x425);
}

// Archive 84: button frames of 6 x 4 tiles, a border of tile 5 round tiles
// of 1 + frame.
inline void WriteTouchPanelArchive()
{
    auto frameScreen = [](u32 frame) {
        ScreenDesc screen;
        screen.width = 48;
        screen.height = 32;
        for (u32 y = 0; y < 4; y++) {
            for (u32 x = 0; x < 6; x++) {
                const bool border = x == 0 || y == 0 || x == 5 || y == 3;
                screen.entries.push_back(border ? 5 : static_cast<u16>(1 + frame));
            }
        }
        return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), false);
    };
    std::vector<u8> pixels(32, 0);
    for (u8 tile = 1; tile <= 4; tile++) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(tile * 0x11));
    }
    pixels.insert(pixels.end(), 32, 0x55);
    PaletteDesc palettes;
    palettes.colors = { 0, Rgb15(16, 24, 31), Rgb15(10, 18, 28), Rgb15(6, 12, 24), Rgb15(2, 6, 18), Rgb15(28, 30, 31),
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Rgb15(31, 22, 16), Rgb15(28, 14, 10), Rgb15(24, 8, 6), Rgb15(18, 2, 2),
        Rgb15(31, 30, 28), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    std::vector<std::vector<u8>> members { G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palettes)),
        EncodeLz77(CharacterFile(6, 1, pixels), false) };
    for (u32 f = 0; f < 4; f++) {
        members.push_back(frameScreen(f));
        members.push_back(frameScreen(f));
    }
    WriteDataFile(Archive_GetPath(TOUCH_SUB_WINDOW_ARCHIVE_ID), BuildArchive(members));
}

} // namespace test
