#pragma once
// The graphics a battle's screens read, small enough for a test: archive 7
// with one background picture (a sky in colours below 112, which the
// screens open on the start colour, green ground in colours 112-113, the
// foe's platform upper right and the player's lower left in 144-147), its
// tilemap at member 2 and its 256-colour palettes at 172-189 for every
// background and time of day; archive 27 with the level-up panel's frame
// (members 256, 82, 257 and 258), the gauges (battle_gauge_data.h) and the
// party lineup's (party_lineup_data.h), and the creatures' animation archive
// 147 with one member; the fonts, the window frames (the message box of style 0
// in two colours on a navy band, its arrow and the wait icon, the standard
// frame in a teal line) and the sprite lists' default animation. Beside
// them the level-up panel's icon archive (19) and the text sprites' cells
// (35). Header-only.
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/battle_gauge_data.h"
#include "support/battler_copy_data.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/font_file_builder.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/party_lineup_data.h"
#include "support/text_screen.h"
#include "support/text_sprite_cells.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace test {

inline constexpr u32 kBattleScreenWidth = 256;
inline constexpr u32 kBattleScreenHeight = 192;
inline constexpr u8 kBattleGroundColour = 112;
// In palette 9: 7 takes the platforms' own colours and 8 the standard
// frame's while a window shows one.
inline constexpr u8 kBattleFoePlatformColour = 144;
inline constexpr u8 kBattlePlayerPlatformColour = 146;

// An ellipse's inside (fill) with a rim two pixels wide.
inline void PaintPlatform(std::vector<u8> &picture, s32 cx, s32 cy, s32 rx, s32 ry, u8 fill)
{
    for (s32 y = cy - ry; y <= cy + ry; y++) {
        for (s32 x = cx - rx; x <= cx + rx; x++) {
            const double dx = static_cast<double>(x - cx) / rx;
            const double dy = static_cast<double>(y - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0 && x >= 0 && y >= 0 && x < static_cast<s32>(kBattleScreenWidth)
                && y < static_cast<s32>(kBattleScreenHeight)) {
                picture[y * kBattleScreenWidth + x] = d > 0.8 ? fill + 1 : fill;
            }
        }
    }
}

// The background, one colour index a pixel, rows top to bottom.
inline std::vector<u8> BattleBackgroundPicture()
{
    std::vector<u8> picture(kBattleScreenWidth * kBattleScreenHeight);
    for (u32 y = 0; y < kBattleScreenHeight; y++) {
        for (u32 x = 0; x < kBattleScreenWidth; x++) {
            const u8 sky = static_cast<u8>(1 + y / 8);
            const u8 ground = (y / 6) % 2 == 0 ? kBattleGroundColour : kBattleGroundColour + 1;
            picture[y * kBattleScreenWidth + x] = y < 72 ? sky : ground;
        }
    }
    PaintPlatform(picture, 184, 82, 60, 14, kBattleFoePlatformColour);
    PaintPlatform(picture, 72, 122, 76, 18, kBattlePlayerPlatformColour);
    return picture;
}

// 8-bit tiles of the picture (the same tile kept once) and the 64 x 32
// tilemap that shows them from the top left.
inline void BattleBackgroundTiles(std::vector<u8> *tiles, std::vector<u16> *entries)
{
    const std::vector<u8> picture = BattleBackgroundPicture();
    // Compared a byte at a time: the optimiser's memcmp form of the
    // default order draws a false out-of-bounds warning.
    auto less = [](const std::vector<u8> &a, const std::vector<u8> &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](u8 x, u8 y) { return x < y; });
    };
    std::map<std::vector<u8>, u16, decltype(less)> seen(less);
    tiles->assign(64, 0); // tile 0 stays empty
    seen[std::vector<u8>(64, 0)] = 0;
    entries->assign(64 * 32, 0);
    for (u32 ty = 0; ty < kBattleScreenHeight / 8; ty++) {
        for (u32 tx = 0; tx < kBattleScreenWidth / 8; tx++) {
            std::vector<u8> tile(64);
            for (u32 y = 0; y < 8; y++) {
                for (u32 x = 0; x < 8; x++) {
                    tile[y * 8 + x] = picture[(ty * 8 + y) * kBattleScreenWidth + tx * 8 + x];
                }
            }
            auto [it, added] = seen.emplace(tile, static_cast<u16>(tiles->size() / 64));
            if (added) {
                tiles->insert(tiles->end(), tile.begin(), tile.end());
            }
            (*entries)[ty * 32 + tx] = it->second;
        }
    }
}

inline std::vector<u16> BattleBackgroundColours()
{
    std::vector<u16> colours(256, 0);
    for (u32 n = 1; n < 112; n++) {
        colours[n] = Rgb15(8 + n / 2, 14 + n / 3, 31);
    }
    colours[kBattleGroundColour] = Rgb15(9, 21, 7);
    colours[kBattleGroundColour + 1] = Rgb15(7, 17, 5);
    colours[kBattleFoePlatformColour] = Rgb15(25, 20, 11);
    colours[kBattleFoePlatformColour + 1] = Rgb15(15, 10, 5);
    colours[kBattlePlayerPlatformColour] = Rgb15(27, 22, 13);
    colours[kBattlePlayerPlatformColour + 1] = Rgb15(17, 11, 6);
    return colours;
}

// Archive 7's members; backgrounds 0-5 share the picture (and the
// link battles' 6 with backgrounds = 7).
inline std::vector<std::vector<u8>> BattleBackgroundMembers(u32 backgrounds = 6)
{
    std::vector<u8> tiles;
    std::vector<u16> entries;
    BattleBackgroundTiles(&tiles, &entries);
    std::vector<std::vector<u8>> members(172 + 18, std::vector<u8>(4));
    CharacterDesc chars;
    chars.height = static_cast<u16>(tiles.size() / 64);
    chars.width = 1;
    chars.pixelFormat = 4;
    chars.pixels = tiles;
    for (u32 background = 0; background < backgrounds && background < 7; background++) {
        members[3 + background] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    }
    ScreenDesc screen;
    screen.width = 512;
    screen.height = 256;
    screen.entries = entries;
    members[2] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    PaletteDesc palette;
    palette.format = 4;
    palette.colors = BattleBackgroundColours();
    for (u32 n = 172; n < 172 + 18; n++) {
        members[n] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    }
    return members;
}

inline void WriteBattleFrameArchive()
{
    std::vector<std::vector<u8>> frames(26, std::vector<u8>(4));
    frames[WindowFrame_GetMessageBoxTilesMember(0)] = CharacterFile(18, 1, FrameSheetPixels(6, 3));
    frames[22] = CharacterFile(2, 6, std::vector<u8>(12 * 32));
    // The wait icon's eight 16 x 16 frames: a dotted navy square.
    std::vector<u8> dial(32 * 32);
    for (u32 i = 0; i < dial.size(); i++) {
        dial[i] = (i / 4) % 2 == 0 ? 0x01 : 0x10;
    }
    frames[23] = CharacterFile(2, 16, dial);
    std::vector<u16> frameColours(16, 0);
    frameColours[1] = Rgb15(3, 8, 20);
    frameColours[2] = Rgb15(30, 30, 28);
    frameColours[15] = Rgb15(4, 6, 14); // the band the box stands in
    frames[WindowFrame_GetMessageBoxPaletteMember(0)] = PaletteFile(frameColours);
    frames[0] = CharacterFile(9, 1, FrameSheetPixels(3, 3));
    frames[WindowFrame_GetStandardPaletteMember()] = PaletteFile({ 0, Rgb15(4, 16, 18), Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), BuildArchive(frames));
}

// One OAM entry of a cell: square shape, size 0-3 (8-64 pixels), at (x, y)
// from the sprite, its first tile in the main screen's 64 KiB mapping.
inline std::array<u16, 3> SquareOam(s16 x, s16 y, u16 size, u16 firstTile)
{
    return { static_cast<u16>(y & 0xFF), static_cast<u16>((x & 0x1FF) | size << 14), static_cast<u16>(firstTile) };
}

// One cell of these OAM entries whose bounding circle (radius in 4-pixel
// units) decides whether it is on screen.
inline std::vector<u8> CellBankFile(const std::vector<std::array<u16, 3>> &oams, u16 radius)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    CellDesc cell;
    cell.attributes = radius;
    cell.oams = oams;
    bank.cells.push_back(cell);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// A palette file of several 16-colour lines.
inline std::vector<u8> PaletteLinesFile(std::vector<u16> colours, u32 lines)
{
    PaletteDesc palette;
    colours.resize(16 * lines, 0);
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

inline std::vector<u8> StillAnimFile()
{
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// The level-up panel's members of archive 27: a 128 x 56 plum frame with a
// pale inside (eight 32 x 32 objects, characters 256, cells 257, animations
// 258) and its two palettes (82).
inline void AddLevelUpPanelMembers(std::vector<std::vector<u8>> &members)
{
    members.resize(259, std::vector<u8>(4));
    constexpr u32 kWidth = 128;
    constexpr u32 kHeight = 56;
    // Eight 32 x 32 objects, four a row, one after the other as 1D
    // mapping keeps them.
    std::vector<u8> pixels(8 * 16 * 32);
    for (u32 y = 0; y < kHeight; y++) {
        for (u32 x = 0; x < kWidth; x++) {
            const bool edge = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
            const u32 object = x / 32 + 4 * (y / 32);
            SetCharPixel4(pixels.data(), 4, x % 32, object * 32 + y % 32, edge ? 1 : 2);
        }
    }
    members[256] = ObjCharacterFile(4, 32, pixels);
    members[82] = PaletteLinesFile({ 0, Rgb15(14, 4, 14), Rgb15(29, 27, 30) }, 2);
    std::vector<std::array<u16, 3>> oams;
    for (u16 object = 0; object < 8; object++) {
        oams.push_back(SquareOam(static_cast<s16>(object % 4 * 32), static_cast<s16>(object / 4 * 32), 2,
            static_cast<u16>(object * 16)));
    }
    members[257] = CellBankFile(oams, 36);
    members[258] = StillAnimFile();
}

// The icon archive (19) for creatures of one kind: its 32 x 32 icon, a
// gold disc, in palette 0 of three; the first layout's cells and
// animations, and the battle menu's (members 4 and 3).
inline void WriteCreatureIconArchive(u32 kind)
{
    std::vector<std::vector<u8>> members(std::max(8u + kind, 5u), std::vector<u8>(4));
    std::vector<u8> pixels(16 * 32);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 16;
            const s32 d = dx * dx + dy * dy;
            SetCharPixel4(pixels.data(), 4, x, y, d < 100 ? 2 : d < 144 ? 1 : 0);
        }
    }
    members[7 + kind] = ObjCharacterFile(4, 4, pixels);
    members[0] = PaletteLinesFile({ 0, Rgb15(12, 8, 0), Rgb15(31, 25, 4) }, 3);
    members[1] = StillAnimFile();
    members[2] = CellBankFile({ SquareOam(0, 0, 2, 0) }, 12);
    members[3] = StillAnimFile();
    // The menu shows its icons through a transfer area of one icon.
    CellBankDesc transferred;
    transferred.mapping = G2D_MAPPING_1D_64K;
    transferred.transfer = true;
    transferred.transferAreaSize = 512;
    CellDesc cell;
    cell.attributes = 12;
    cell.oams = { SquareOam(-16, -16, 2, 0) };
    cell.transferSize = 512;
    transferred.cells.push_back(cell);
    members[4] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(transferred));
    WriteDataFile(Archive_GetPath(19), BuildArchive(members));
}

// Archive 35, the text sprites' cells.
inline void WriteTextSpriteCellArchive()
{
    WriteDataFile(Archive_GetPath(35), BuildArchive(TextSpriteShapeCellBanks()));
}

// The battle's own archives 7, 27 and 147, for a tree that has the rest.
inline void WriteBattleGraphicsArchives(void (*moreObjects)(std::vector<std::vector<u8>> &members) = nullptr)
{
    WriteDataFile(Archive_GetPath(7), BuildArchive(BattleBackgroundMembers()));
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    AddLevelUpPanelMembers(objects);
    AddPartyLineupMembers(objects);
    AddGaugeMembers(objects);
    AddBattlerCopyMembers(objects);
    if (moreObjects != nullptr) {
        moreObjects(objects);
    }
    WriteDataFile(Archive_GetPath(27), BuildArchive(objects));
    WriteDataFile(Archive_GetPath(147), BuildArchive({ std::vector<u8>(32, 2) }));
}

// Everything the screens read, into the working directory.
inline void WriteBattleScreenData()
{
    WriteBattleGraphicsArchives();
    WriteDemoFontArchive();
    WriteBattleFrameArchive();
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
}

} // namespace test
