#pragma once
// The link battle screens' graphics and texts, small enough for a test:
// archive 108 (the versus picture: the left team's blue striped panel in
// the lower left on layer 2, the right team's red one in the upper right
// on layer 3, a gold banner on layer 1, the grey loser colours in palette
// line 4, the win (green disc), lose (purple cross) and draw (yellow
// diamond) marks, and the balls' and names' two palettes: balls of colour
// 1 dark (no creature), 2 red (healthy), 3 white (a status condition, also
// the names' letters), 4 navy (fainted, also the names' shadow)); the
// balls themselves are archive 27's 207-209 (menu_sprite_data.h); archive
// 61's member 2 (five short-lived emitters); the team preview's archives
// 19 (icons: a disc per kind), 20 (the party list's background, panels,
// marks and balls) and 39 (status icons); message banks 453 (the preview's
// names and genders), 605 (the save prompt) and 361 (yes and no), beside
// the battle's 368; item data (archive 15) for the bag. Members can be cut short or left out for the hostile
// cases. Header-only.
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/menu_sprite_data.h"
#include "support/message_bank_builder.h"
#include "support/particle_file_builder.h"

#include <map>
#include <set>
#include <vector>

namespace test {

inline constexpr u32 kVersusArchive = 108;
inline constexpr u32 kVersusParticleArchive = 61;
inline constexpr u32 kPartyListArchive = 20;
inline constexpr u32 kIconArchive = 19;
inline constexpr u32 kStatusIconArchive = 39;

inline constexpr u16 kLeftTeamColour = Rgb15(6, 12, 28);
inline constexpr u16 kRightTeamColour = Rgb15(28, 6, 6);
inline constexpr u16 kLoserColour = Rgb15(14, 14, 14);
inline constexpr u16 kBannerColour = Rgb15(31, 24, 4);

// Entry of a 64 x 32 tilemap at tile (x, y), in its two 32 x 32 blocks.
inline u32 WideTilemapIndex(u32 x, u32 y)
{
    return (x / 32) * 1024 + y * 32 + x % 32;
}

inline std::vector<u8> TilemapFile(u32 widthTiles, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(widthTiles * 8);
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Seven 4-bit tiles: 0 empty, 1-3 solid colours 1-3, 4-6 diagonal stripes
// of colours 1/5, 2/6 and 3/7.
inline std::vector<u8> VersusTiles()
{
    std::vector<u8> pixels(7 * 32, 0);
    for (u32 tile = 1; tile < 7; tile++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                const u8 base = static_cast<u8>(tile <= 3 ? tile : tile - 3);
                const bool stripe = tile > 3 && (x + y) % 8 < 3;
                SetCharPixel4(pixels.data(), 7, tile * 8 + x, y, stripe ? static_cast<u8>(base + 4) : base);
            }
        }
    }
    return pixels;
}

inline std::vector<u8> VersusPalette()
{
    std::vector<u16> colours(256, 0);
    colours[1] = kLeftTeamColour;
    colours[5] = Rgb15(12, 20, 31);
    colours[16 + 3] = kBannerColour;
    colours[16 + 7] = Rgb15(24, 16, 2);
    colours[48 + 2] = kRightTeamColour;
    colours[48 + 6] = Rgb15(31, 14, 12);
    colours[64 + 1] = kLoserColour;
    colours[64 + 5] = Rgb15(20, 20, 20);
    colours[64 + 2] = kLoserColour;
    colours[64 + 6] = Rgb15(20, 20, 20);
    PaletteDesc palette;
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// The marks: three 32 x 32 objects, cell i on tiles 16 i, sequence i
// showing cell i.
inline std::vector<std::vector<u8>> ResultMarkMembers()
{
    std::vector<u8> pixels(3 * 16 * 32, 0);
    for (u32 mark = 0; mark < 3; mark++) {
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                const s32 dx = static_cast<s32>(x) - 16;
                const s32 dy = static_cast<s32>(y) - 16;
                const bool on = mark == 0 ? dx * dx + dy * dy < 196
                    : mark == 1          ? (std::abs(dx - dy) < 5 || std::abs(dx + dy) < 5) && std::abs(dx) < 14
                                         : std::abs(dx) + std::abs(dy) < 15;
                if (on) {
                    SetCharPixel4(pixels.data(), 4, x, mark * 32 + y, static_cast<u8>(mark + 1));
                }
            }
        }
    }
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    for (u16 mark = 0; mark < 3; mark++) {
        CellDesc cell;
        cell.attributes = 8;
        cell.oams = { SquareOam(-16, -16, 2, static_cast<u16>(mark * 16)) };
        bank.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = mark;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return { ObjCharacterFile(4, 12, pixels), G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

inline std::vector<std::vector<u8>> VersusMembers()
{
    std::vector<std::vector<u8>> members(9, std::vector<u8>(4));
    members[0] = CharacterFile(7, 1, VersusTiles());
    members[1] = VersusPalette();
    // Layer 2: the left team's panel, widening to the bottom.
    std::vector<u16> left(64 * 32, 0);
    for (u32 y = 12; y < 24; y++) {
        for (u32 x = 0; x < 14 + (y - 12); x++) {
            left[WideTilemapIndex(x, y)] = 4;
        }
    }
    members[2] = TilemapFile(64, left);
    // Layer 3: the right team's, widening to the top.
    std::vector<u16> right(64 * 32, 0);
    for (u32 y = 0; y < 12; y++) {
        for (u32 x = 6 + y; x < 32; x++) {
            right[WideTilemapIndex(x, y)] = static_cast<u16>(5 | 3 << 12);
        }
    }
    members[3] = TilemapFile(64, right);
    // Layer 1: the banner, rows 9-14 (shown 24 pixels higher).
    std::vector<u16> banner(32 * 32, 0);
    for (u32 y = 9; y < 15; y++) {
        for (u32 x = 0; x < 32; x++) {
            banner[y * 32 + x] = static_cast<u16>((y == 9 || y == 14 ? 3 : 6) | 1 << 12);
        }
    }
    members[4] = TilemapFile(32, banner);
    const std::vector<std::vector<u8>> marks = ResultMarkMembers();
    members[5] = marks[0];
    members[6] = marks[1];
    members[7] = marks[2];
    members[8] = PaletteLinesFile({ 0, Rgb15(8, 8, 8), Rgb15(31, 4, 4), Rgb15(31, 31, 31), Rgb15(4, 6, 16), 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, Rgb15(6, 28, 6), Rgb15(20, 6, 26), Rgb15(31, 28, 6) },
        2);
    return members;
}

// Archive 108; the listed members are left 4 bytes long, or left out
// (the archive ends before them) when `cut` is below 9.
inline void WriteVersusArchive(const std::set<u32> &shortMembers = {}, u32 cut = 9)
{
    std::vector<std::vector<u8>> members = VersusMembers();
    for (u32 m : shortMembers) {
        members[m] = std::vector<u8>(4);
    }
    members.resize(cut);
    WriteDataFile(Archive_GetPath(kVersusArchive), BuildArchive(members));
}

// Archive 61 with member 2: five white-disc emitters of 10 frames whose
// particles live 8.
inline void WriteVersusParticleArchive(bool shortMember = false)
{
    std::vector<ParticleDefinitionSpec> definitions;
    for (u32 i = 0; i < 5; i++) {
        ParticleDefinitionSpec spec = BasicParticleDefinition();
        spec.base.flags |= PARTICLE_DEF_ONE_SHOT;
        spec.base.duration = 10;
        spec.base.lifetime = 8;
        spec.base.offset[0] = (static_cast<s32>(i) - 2) * 4096;
        definitions.push_back(spec);
    }
    const ParticleFileImage file = BuildParticleFile(definitions, { DiscTexture(1, 1, Rgb15(31, 31, 31)) });
    std::vector<std::vector<u8>> members(3, std::vector<u8>(4));
    members[2] = shortMember ? std::vector<u8>(file.bytes.begin(), file.bytes.begin() + 20) : file.bytes;
    WriteDataFile(Archive_GetPath(kVersusParticleArchive), BuildArchive(members));
}

// The balls in archive 27's 207-209 beside whatever a test wrote there.
inline void WriteVersusBallArchive()
{
    std::vector<std::vector<u8>> members { std::vector<u8>(32, 1) };
    AddMenuCursorMembers(members);
    WriteDataFile(Archive_GetPath(27), BuildArchive(members));
}

// Bank 605: the save prompt's ten messages; 361: yes and no.
inline std::map<u32, std::vector<u8>> LinkScreenBanks()
{
    std::vector<Codes> prompt(10, GameText(""));
    prompt[0] = GameText("Press A to save the battle video");
    prompt[1] = GameText("Save the battle video");
    prompt[2] = GameText("Replace the video you keep");
    prompt[5] = GameText("Saving the video");
    prompt[6] = GameText("The video was saved");
    prompt[7] = GameText("The video could not be saved");
    prompt[8] = GameText("Saving do not turn the power off");
    prompt[9] = GameText("Waiting for the other player");
    std::vector<Codes> yesNo(43, GameText(""));
    yesNo[41] = GameText("YES");
    yesNo[42] = GameText("NO");
    std::vector<Codes> preview(29, GameText(""));
    for (u32 i = 8; i < 14; i++) {
        Codes name = Placeholder(0);
        name.push_back(0xFFFF);
        preview[i] = name;
    }
    preview[27] = GameText("M");
    preview[28] = GameText("F");
    std::vector<Codes> battle(924, GameText(""));
    battle[923] = GameText("Waiting");
    return { { 605, BuildMessageBank(prompt, 0x0605) }, { 361, BuildMessageBank(yesNo, 0x0361) },
        { 453, BuildMessageBank(preview, 0x0453) }, { 368, BuildMessageBank(battle, 0x0368) } };
}

// The team preview's archives. Archive 20: the background's tiles (15, a
// teal tile), tilemap (17) and palette (16: line 3 own colours in 48-63,
// partner colours in 64-79, the bar colours 57-58, 73-74, 89-90), the
// three panels (22: a frame of tile 1 for the first slot, of tile 2 for a
// filled one, of tile 3 for an empty one), the held-item marks (18-21) and
// the balls (0-2, 8). Archive 19: a disc icon for every kind up to 30
// (palette 0, cells 4, animations 3, six sequences). Archive 39: the
// status icons (62-65, seven sequences).
inline void WritePreviewArchives()
{
    std::vector<std::vector<u8>> list(23, std::vector<u8>(4));
    std::vector<u8> tiles(4 * 32, 0);
    for (u32 tile = 1; tile < 4; tile++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                SetCharPixel4(tiles.data(), 4, tile * 8 + x, y, static_cast<u8>(x == 0 || y == 0 ? 2 : tile));
            }
        }
    }
    list[15] = CharacterFile(4, 1, tiles);
    list[17] = TilemapFile(32, std::vector<u16>(32 * 32, 1));
    std::vector<u16> colours(256, 0);
    colours[1] = Rgb15(4, 14, 14);
    colours[2] = Rgb15(2, 8, 8);
    for (u32 line = 3; line < 6; line++) {
        colours[line * 16 + 1] = line == 3 ? Rgb15(8, 20, 31) : line == 4 ? Rgb15(31, 16, 8) : Rgb15(31, 31, 31);
        colours[line * 16 + 2] = Rgb15(31, 31, 31);
        colours[line * 16 + 3] = Rgb15(10, 10, 10);
    }
    colours[57] = Rgb15(4, 28, 4);
    colours[58] = Rgb15(2, 18, 2);
    colours[73] = Rgb15(30, 26, 2);
    colours[74] = Rgb15(20, 16, 0);
    colours[89] = Rgb15(30, 4, 2);
    colours[90] = Rgb15(20, 2, 0);
    PaletteDesc palette;
    palette.colors = colours;
    list[16] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    std::vector<u16> panels(32 * 18, 0);
    for (u32 panel = 0; panel < 3; panel++) {
        for (u32 y = 0; y < 6; y++) {
            for (u32 x = 0; x < 16; x++) {
                const bool edge = x == 0 || y == 0 || x == 15 || y == 5;
                panels[(panel * 6 + y) * 32 + x] = static_cast<u16>(edge ? panel + 1 : 0);
            }
        }
    }
    ScreenDesc panelScreen;
    panelScreen.width = 256;
    panelScreen.height = 144;
    panelScreen.entries = panels;
    list[22] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(panelScreen));
    std::vector<u8> marks(4 * 32, 0);
    for (u32 i = 0; i < marks.size(); i++) {
        marks[i] = 0x11;
    }
    list[20] = ObjCharacterFile(1, 4, marks);
    list[21] = PaletteLinesFile({ 0, Rgb15(31, 31, 0) }, 1);
    const std::vector<std::vector<u8>> markBanks = OneCellPerAnimation(3, 0, 1);
    list[19] = markBanks[0];
    list[18] = markBanks[1];
    list[2] = EncodeLz77(ObjCharacterFile(1, 4, BallTiles()), false);
    list[8] = PaletteLinesFile({ 0, Rgb15(31, 4, 4), Rgb15(31, 31, 31), Rgb15(8, 8, 8), Rgb15(4, 6, 16) }, 2);
    const std::vector<std::vector<u8>> ballBanks = OneCellPerAnimation(4, 0, 1);
    list[1] = ballBanks[0];
    list[0] = ballBanks[1];
    WriteDataFile(Archive_GetPath(kPartyListArchive), BuildArchive(list));

    std::vector<std::vector<u8>> icons(7 + 31, std::vector<u8>(4));
    for (u32 kind = 0; kind <= 30; kind++) {
        std::vector<u8> pixels(16 * 32, 0);
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                const s32 dx = static_cast<s32>(x) - 16, dy = static_cast<s32>(y) - 16;
                const s32 d = dx * dx + dy * dy;
                SetCharPixel4(pixels.data(), 4, x, y, d < 64 ? 2 : d < 100 ? 1 : 0);
            }
        }
        icons[7 + kind] = ObjCharacterFile(4, 4, pixels);
    }
    icons[0] = PaletteLinesFile({ 0, Rgb15(12, 8, 0), Rgb15(31, 25, 4) }, 3);
    CellBankDesc iconCells;
    iconCells.mapping = G2D_MAPPING_1D_32K;
    CellDesc iconCell;
    iconCell.attributes = 8;
    iconCell.oams = { SquareOam(-16, -16, 2, 0) };
    iconCells.cells.push_back(iconCell);
    icons[4] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(iconCells));
    AnimBankDesc iconAnims;
    for (u32 i = 0; i < 6; i++) {
        iconAnims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    }
    icons[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(iconAnims));
    WriteDataFile(Archive_GetPath(kIconArchive), BuildArchive(icons));

    std::vector<std::vector<u8>> status(66, std::vector<u8>(4));
    std::vector<u8> statusPixels(8 * 32, 0);
    for (u32 i = 0; i < statusPixels.size(); i++) {
        statusPixels[i] = static_cast<u8>(0x11 * (1 + (i / 32) % 3));
    }
    status[64] = ObjCharacterFile(1, 8, statusPixels);
    status[65] = PaletteLinesFile({ 0, Rgb15(28, 4, 28), Rgb15(4, 28, 28), Rgb15(28, 28, 4) }, 1);
    const std::vector<std::vector<u8>> statusBanks = OneCellPerAnimation(7, 0, 1);
    status[63] = statusBanks[0];
    status[62] = statusBanks[1];
    WriteDataFile(Archive_GetPath(kStatusIconArchive), BuildArchive(status));
}

// Everything the link screens read, with the fonts, frames, text sprite
// cells and the sprite lists' default animation.
inline void WriteLinkScreenData()
{
    WriteDemoFontArchive();
    WriteBattleFrameArchive();
    WriteTextSpriteCellArchive();
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
    WriteVersusBallArchive();
    WriteVersusArchive();
    WriteVersusParticleArchive();
    WritePreviewArchives();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), LinkScreenBanks());
    // Item data, for the bag to find the video item's pocket.
    WriteGameArchive(15, std::vector<Bytes>(600, ItemRecord({})));
}

} // namespace test
