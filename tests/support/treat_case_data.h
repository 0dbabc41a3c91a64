#pragma once
// The treat case's data for tests: its two text banks (463 the screen's
// texts with their template slots, 465 the 29 treat names "TREAT k"),
// archive 83 (the screens' palette, the upper and lower backdrops), archive
// 88 (the treat picture: one 16 x 16 shape, palette k + 3 of kind k in its
// own colour), the sprite lists "data/porucase_*" (header 0 the cursor,
// arrows and five flavour marks; header 1 the tabs, three looks each) and
// treats written into a save's case. Header-only.
#include "fs/fs_file.h"
#include "game/data/goods/treat_case.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "game/treats/treat_case.h"
#include "game/treats/treat_pictures.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/options_screen_data.h"
#include "support/sprite_list_builder.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace test {

inline Codes TreatJoin(const std::vector<Codes> &parts)
{
    Codes joined;
    for (const Codes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

inline std::map<u32, std::vector<u8>> TreatCaseBanks()
{
    std::vector<Codes> texts(23, GameText(""));
    texts[0] = GameText("TREAT CASE");
    texts[1] = GameText("USE");
    texts[2] = GameText("DISCARD");
    texts[3] = GameText("BACK");
    texts[4] = TreatJoin({ GameChars("QUALITY "), Placeholder(0), GameText("") });
    texts[6] = GameText("CLOSE CASE");
    texts[7] = TreatJoin({ GameChars("Throw away the "), Placeholder(0), GameText("?") });
    texts[8] = TreatJoin({ GameChars("The "), Placeholder(0), GameText(" was thrown away.") });
    const char *labels[] = { "SPICY", "DRY", "SWEET", "BITTER", "SOUR", "ALL" };
    for (u32 t = 0; t < 6; ++t) {
        texts[11 + t] = GameText(labels[t]);
        if (t < 5) {
            texts[17 + t] = GameText(std::string(labels[t]) + " TREATS");
        }
    }
    texts[22] = TreatJoin({ Placeholder(0), GameChars(" LV"), Placeholder(1), GameText("") });
    std::vector<Codes> names;
    for (u32 k = 0; k < TREAT_NAME_COUNT; ++k) {
        names.push_back(GameText("TREAT" + std::to_string(k)));
    }
    return { { TREAT_CASE_TEXT_BANK, BuildMessageBank(texts, 0x463) },
        { TREAT_NAME_BANK, BuildMessageBank(names, 0x465) } };
}

inline std::vector<u8> TreatPaletteFile(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

inline std::vector<u8> TreatScreenFile(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The colour of kind k's treat picture.
inline u16 TreatKindColour(u32 kind)
{
    return Rgb15(8 + kind % 4 * 7, 4 + kind / 4 * 3, 31 - kind);
}

// Palette lines 0-11: line 0 the upper backdrop's blues, line 1 the lower
// one's, lines 5-10 the tab labels' (letter 2, shadow 3, field 1).
inline void WriteTreatCaseArchive()
{
    std::vector<std::vector<u8>> members(12, std::vector<u8>(4));
    std::vector<u16> colours(12 * 16, 0);
    colours[1] = Rgb15(4, 8, 16);
    colours[2] = Rgb15(10, 16, 26);
    colours[16 + 1] = Rgb15(6, 14, 10);
    colours[16 + 2] = Rgb15(12, 24, 16);
    for (u32 line = 5; line <= 10; ++line) {
        colours[line * 16 + 1] = Rgb15(26, 22, 8 + line);
        colours[line * 16 + 2] = Rgb15(4, 4, 4);
        colours[line * 16 + 3] = Rgb15(16, 14, 8);
    }
    members[0] = TreatPaletteFile(colours);
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[2] = CharacterFile(3, 1, pixels);
    members[3] = CharacterFile(3, 1, pixels);
    // Upper: a dark field with a lighter band behind the list; lower: a
    // field in the lower palette line.
    std::vector<u16> upper(1024, 1);
    for (u32 row = 3; row < 17; ++row) {
        for (u32 column = 1; column < 25; ++column) {
            upper[row * 32 + column] = 2;
        }
    }
    members[10] = TreatScreenFile(upper);
    std::vector<u16> lower(1024, 0x1000 | 1);
    for (u32 row = 4; row < 24; ++row) {
        for (u32 column = 2; column < 30; ++column) {
            lower[row * 32 + column] = 0x1000 | 2;
        }
    }
    members[11] = TreatScreenFile(lower);
    WriteDataFile(Archive_GetPath(TREAT_CASE_ARCHIVE), BuildArchive(members));
}

// One 16 x 16 round shape in colour 1; palette 3 + k gives it kind k's
// colour.
inline void WriteTreatPictureArchive()
{
    std::vector<std::vector<u8>> members(3 + TREAT_PICTURE_KINDS);
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            const s32 dx = static_cast<s32>(x) - 8;
            const s32 dy = static_cast<s32>(y) - 8;
            SetCharPixel4(pixels.data(), 2, x, y, dx * dx + dy * dy < 49 ? 1 : 0);
        }
    }
    members[0] = ObjCharacterFile(2, 2, pixels);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    CellDesc cell;
    cell.attributes = 4;
    cell.oams = { SquareOam(-8, -8, 1, 0) };
    cells.cells.push_back(cell);
    members[1] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    AnimSequenceDesc still;
    still.frames.push_back(AnimFrameDesc {});
    anims.sequences.push_back(still);
    members[2] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    for (u32 k = 0; k < TREAT_PICTURE_KINDS; ++k) {
        std::vector<u16> colours(16, 0);
        colours[1] = TreatKindColour(k);
        members[3 + k] = TreatPaletteFile(colours);
    }
    WriteDataFile(Archive_GetPath(TREAT_PICTURE_ARCHIVE), BuildArchive(members));
}

// The list's sprites, from archive 89, in a sheet two tiles wide that
// fits the case's 1 KiB of sprite characters: tiles 0-3 the cursor (a
// bar), 4-7 a tab, 8-11 a pressed tab (16 x 16 each), 12 and 13 the arrows,
// 14-18 the five flavour marks (8 x 8 dots, colours 2-6).
inline constexpr u32 kTreatSpriteArchive = 89;
inline constexpr u32 kTreatSpriteTiles = 20;

inline void PutTreatShape16(std::vector<u8> &pixels, u32 firstRow, u8 (*pixel)(u32, u32))
{
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            SetCharPixel4(pixels.data(), 2, x, firstRow * 8 + y, pixel(x, y));
        }
    }
}

inline void PutTreatShape8(std::vector<u8> &pixels, u32 tile, u8 (*pixel)(u32, u32, u32), u32 n)
{
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            SetCharPixel4(pixels.data(), 2, tile % 2 * 8 + x, tile / 2 * 8 + y, pixel(x, y, n));
        }
    }
}

inline void WriteTreatCaseSprites()
{
    constexpr u32 kShapes = 10;
    std::vector<std::vector<u8>> members(4);
    std::vector<u8> pixels(kTreatSpriteTiles * 32, 0);
    PutTreatShape16(pixels, 0, [](u32, u32 y) -> u8 { return y >= 6 && y < 10 ? 1 : 0; });
    PutTreatShape16(pixels, 2, [](u32 x, u32 y) -> u8 { return x > 0 && x < 15 && y > 1 && y < 14 ? 2 : 0; });
    PutTreatShape16(pixels, 4, [](u32 x, u32 y) -> u8 { return x > 0 && x < 15 && y > 3 && y < 14 ? 3 : 0; });
    const auto arrow = [](u32 x, u32 y, u32 down) -> u8 {
        const u32 row = down != 0 ? 7 - y : y;
        return row >= 2 && row < 6 && x + row >= 5 && x <= row + 2 ? 1 : 0;
    };
    PutTreatShape8(pixels, 12, arrow, 0);
    PutTreatShape8(pixels, 13, arrow, 1);
    for (u32 n = 0; n < 5; ++n) {
        PutTreatShape8(pixels, 14 + n,
            [](u32 x, u32 y, u32 mark) -> u8 {
                const s32 dx = static_cast<s32>(x) - 4;
                const s32 dy = static_cast<s32>(y) - 4;
                return dx * dx + dy * dy < 9 ? static_cast<u8>(2 + mark) : 0;
            },
            n);
    }
    members[0] = ObjCharacterFile(2, kTreatSpriteTiles / 2, pixels);
    // Line 0 the cursor and arrows (white), line 1 the marks (2-6 one hue
    // each), lines 2-7 the tabs, line 9 the dimmed cursor.
    std::vector<u16> colours(16 * 10, 0);
    colours[1] = Rgb15(31, 31, 31);
    const u16 marks[5] = { Rgb15(31, 6, 4), Rgb15(6, 12, 31), Rgb15(31, 14, 26), Rgb15(8, 26, 8), Rgb15(31, 28, 4) };
    for (u32 n = 0; n < 5; ++n) {
        colours[16 + 2 + n] = marks[n];
    }
    for (u32 line = 2; line < 8; ++line) {
        colours[line * 16 + 2] = Rgb15(6 + 4 * line, 10, 20);
        colours[line * 16 + 3] = Rgb15(31, 24, 6);
    }
    colours[9 * 16 + 1] = Rgb15(14, 14, 14);
    members[1] = TreatPaletteFile(colours);
    // Cells 0 cursor, 1 and 2 arrows, 3-7 marks, 8 tab, 9 pressed tab.
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    const std::array<u16, 3> oams[kShapes] = { SquareOam(-8, -8, 1, 0), SquareOam(-4, -4, 0, 12),
        SquareOam(-4, -4, 0, 13), SquareOam(-4, -4, 0, 14), SquareOam(-4, -4, 0, 15), SquareOam(-4, -4, 0, 16),
        SquareOam(-4, -4, 0, 17), SquareOam(-4, -4, 0, 18), SquareOam(-8, -8, 1, 4), SquareOam(-8, -8, 1, 8) };
    for (const auto &oam : oams) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams = { oam };
        cells.cells.push_back(cell);
    }
    members[2] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    // Sequences 0 cursor, 1 and 2 arrows, 3-7 marks (header 0); for the
    // tabs (header 1) sequence 3t normal, 3t + 1 released, 3t + 2 pressed.
    AnimBankDesc anims;
    const auto add = [&](std::vector<u16> frames) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 c : frames) {
            AnimFrameDesc frame;
            frame.duration = 8;
            frame.index = c;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    };
    for (u16 shape = 0; shape < 8; ++shape) {
        add({ shape });
    }
    members[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    AnimBankDesc tabAnims;
    anims = {};
    for (u32 t = 0; t < TREAT_CASE_TABS; ++t) {
        add({ 8 });
        add({ 8 });
        add({ 9, 8 });
    }
    tabAnims = anims;
    members.push_back(G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(tabAnims)));
    WriteDataFile(Archive_GetPath(kTreatSpriteArchive), BuildArchive(members));
    const s32 a = static_cast<s32>(kTreatSpriteArchive);
    WriteDataFile("data/porucase_chr.resdat", ResourceListFile(0, { { a, 0, 0, 0, 3, 0 } }));
    WriteDataFile("data/porucase_pal.resdat", ResourceListFile(1, { { a, 1, 0, 0, 3, 10 } }));
    WriteDataFile("data/porucase_cell.resdat", ResourceListFile(2, { { a, 2, 0, 0, 0, 0 } }));
    WriteDataFile("data/porucase_canm.resdat", ResourceListFile(3, { { a, 3, 0, 0, 0, 0 }, { a, 4, 0, 1, 0, 0 } }));
    WriteDataFile("data/porucase_celact.cldat",
        HeaderListFile({ { 0, 0, 0, 0, -1, -1, 0, 0 }, { 0, 0, 0, 1, -1, -1, 0, 0 } }));
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

// Everything but the texts, for fixtures that write their own banks.
inline void WriteTreatCaseGraphics()
{
    WriteTreatCaseArchive();
    WriteTreatPictureArchive();
    WriteTreatCaseSprites();
}

inline void WriteTreatCaseData(std::map<u32, std::vector<u8>> banks = {})
{
    for (auto &[bank, bytes] : TreatCaseBanks()) {
        banks[bank] = bytes;
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    WriteTreatCaseGraphics();
    WriteOptionsFrameArchive();
}

// A treat of the kind with the five strengths and the quality byte.
inline Treat MakeTreat(u8 kind, std::array<u8, 5> flavours, u8 quality)
{
    Treat treat {};
    treat.kind = kind;
    for (u32 n = 0; n < 5; ++n) {
        treat.flavours[n] = flavours[n];
    }
    treat.quality = quality;
    return treat;
}

inline void WriteTreats(TreatCase *treatCase, const std::vector<Treat> &treats)
{
    TreatCase_Init(treatCase);
    for (u32 i = 0; i < treats.size() && i < TREAT_CASE_SLOTS; ++i) {
        treatCase->treats[i] = treats[i];
    }
}

} // namespace test
