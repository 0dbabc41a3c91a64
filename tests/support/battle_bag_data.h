#pragma once
// Items and texts for the battle bag in a live battle: item records in
// archive 15 for a potion (17, battle pocket 0), a cure (18, pocket 1),
// a ball (4, pocket 2), two battle items (55 and 57, pocket 3) and a
// battle item of use kind 3 (58), 37 battle items from 100 up kept in the
// items pocket, bank 2's bag texts, bank 392's item
// names (item 1 named too, for trees whose sure ball it is) and bank 391's
// descriptions beside the command menu's captions.
#include "game/data/items/item_data.h"
#include "support/game_data_builder.h"
#include "support/menu_screen_archive.h"
#include "support/message_bank_builder.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kBagSureBall = 1, kBagPotion = 17, kBagCure = 18, kBagBall = 4, kBagGuard = 55, kBagBoost = 57,
                     kBagKind3 = 58, kBagManyFirst = 100;

inline void WriteBattleBagItems()
{
    constexpr u32 kMedicine = 1, kBalls = 2, kBattleItems = 6;
    std::vector<Bytes> items(ITEM_COUNT, ItemRecord({}));
    items[kBagPotion] = ItemRecord({ { ITEM_PARAM_POCKET, kMedicine }, { ITEM_PARAM_BATTLE_POCKET, 1 << 2 },
        { 38, 1 }, { ITEM_PARAM_HP_AMOUNT, 20 } });
    items[kBagCure] = ItemRecord({ { ITEM_PARAM_POCKET, kMedicine }, { ITEM_PARAM_BATTLE_POCKET, 1 << 3 },
        { 15, 1 }, { 16, 1 } });
    items[kBagBall] = ItemRecord({ { ITEM_PARAM_POCKET, kBalls }, { ITEM_PARAM_BATTLE_POCKET, 1 << 0 } });
    items[kBagGuard] = ItemRecord({ { ITEM_PARAM_POCKET, kBattleItems }, { ITEM_PARAM_BATTLE_POCKET, 1 << 1 },
        { 28, 1 } });
    items[kBagBoost] = ItemRecord({ { ITEM_PARAM_POCKET, kBattleItems }, { ITEM_PARAM_BATTLE_POCKET, 1 << 1 },
        { 27, 1 } });
    items[kBagKind3] = ItemRecord({ { ITEM_PARAM_POCKET, kBattleItems }, { ITEM_PARAM_BATTLE_POCKET, 1 << 1 },
        { ITEM_PARAM_BATTLE_USE, 3 } });
    // 37 battle items kept in the items pocket, for the pocket's limit.
    for (u32 item = kBagManyFirst; item < kBagManyFirst + 37; item++) {
        items[item] = ItemRecord({ { ITEM_PARAM_POCKET, 0 }, { ITEM_PARAM_BATTLE_POCKET, 1 << 1 }, { 29, 1 } });
    }
    WriteGameArchive(15, items);
}

// Bank 2's bag texts, bank 392's item names and bank 391's descriptions.
inline std::map<u32, std::vector<u8>> BattleBagBanks()
{
    std::vector<Codes> bag(50, GameText(""));
    const char *texts[] = { "RESTORE", "HP/PP", "RESTORE", "STATUS", "", "", "BATTLE ITEMS", "BALLS",
        "LAST USED" };
    for (u32 i = 0; i < 9; i++) {
        bag[i] = GameText(texts[i]);
    }
    // A slot's name or number and the text's end.
    Codes slot = Placeholder(0);
    const Codes end = GameText("");
    slot.insert(slot.end(), end.begin(), end.end());
    for (u32 n = 0; n < 6; n++) {
        bag[9 + 2 * n] = slot;
        bag[10 + 2 * n] = slot;
    }
    bag[22] = GameText("HP/PP");
    bag[24] = GameText("STATUS");
    bag[26] = GameText("BALLS");
    bag[27] = GameText("BATTLE ITEMS");
    bag[28] = GameText("/");
    // The page count and the page number.
    bag[29] = slot;
    bag[30] = slot;
    bag[31] = GameText("USE");
    bag[34] = GameText("It won't have any effect.");
    bag[36] = GameText("It's blocked.");
    for (u32 i : { 44u, 45u, 46u, 47u, 48u }) {
        bag[i] = GameText("Not now.");
    }
    std::vector<Codes> names(ITEM_COUNT, GameText("ITEM"));
    names[kBagPotion] = GameText("POTION");
    names[kBagBall] = GameText("BALL");
    names[kBagSureBall] = GameText("SURE BALL");
    std::vector<Codes> descriptions(ITEM_COUNT, GameText("An item."));
    return { { 2, BuildMessageBank(bag, 0x22) }, { 392, BuildMessageBank(names, 0x392) },
        { 391, BuildMessageBank(descriptions, 0x391) } };
}

inline void WriteBattleBagTexts()
{
    WriteMenuCaptions(BattleBagBanks());
}

// The item icon archive (16): member 0 two animations, member 1 two cells
// of one 16 x 16 piece, then for each listed item its characters (a ring
// of colour 1 around a centre of colour 2) and palette (the two colours
// given) at the item table's icon columns; every other member 4 bytes.
inline void WriteItemIconArchive(const std::map<u32, std::pair<u16, u16>> &items)
{
    std::vector<std::vector<u8>> members(ItemTable_GetValue(ITEM_CLOSE_ICON, ITEM_TABLE_ICON_PALETTE_MEMBER) + 1,
        std::vector<u8>(4));
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    for (u16 i = 0; i < 2; i++) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams = { SquareOam(-8, -8, 1, 0) };
        bank.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = i;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[ItemIcon_GetAnimMemberIndex()] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    members[ItemIcon_GetCellMemberIndex()] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 y = 1; y < 15; y++) {
        for (u32 x = 1; x < 15; x++) {
            const bool ring = x < 4 || x > 11 || y < 4 || y > 11;
            u8 &byte = pixels[(y / 8 * 2 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
            byte = static_cast<u8>(byte | (ring ? 1 : 2) << ((x % 2) * 4));
        }
    }
    for (const auto &[item, colours] : items) {
        PaletteDesc palette;
        palette.format = 4;
        palette.colors.assign(16, 0);
        palette.colors[1] = colours.first;
        palette.colors[2] = colours.second;
        members[ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER)] = ObjCharacterFile(2, 2, pixels);
        members[ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER)] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    }
    WriteDataFile(Archive_GetPath(ITEM_ICON_ARCHIVE), BuildArchive(members));
}

// Archive 77: 63 solid tiles after a clear one (tile n colour 1 + n % 15), the three
// pages' tilemap (a plain ground), the button pictures in bands that
// change every five rows (so each state and button shows apart) with the
// pocket icons beside them, and twelve palettes of distinct hues.
inline void WriteBattleBagGraphics()
{
    CharacterDesc chars;
    chars.height = 64;
    chars.width = 1;
    chars.pixelFormat = 3;
    chars.pixels.resize(64 * 32);
    // Tile 0 stays clear: the layers above share the character area and
    // show it where they draw nothing.
    for (u32 tile = 1; tile < 64; tile++) {
        const u8 colour = static_cast<u8>(1 + tile % 15);
        std::fill(chars.pixels.begin() + tile * 32, chars.pixels.begin() + tile * 32 + 32,
            static_cast<u8>(colour | colour << 4));
    }
    std::vector<u16> ground(64 * 64, static_cast<u16>(1 | 4 << 12));
    std::vector<u16> pictures(32 * 64);
    for (u32 row = 0; row < 64; row++) {
        for (u32 column = 0; column < 32; column++) {
            const bool edge = column % 16 == 0 || row % 5 == 0;
            pictures[row * 32 + column] = static_cast<u16>(edge ? 15 : 2 + (row / 5 + column / 8) % 12);
        }
    }
    for (u32 p = 0; p < 4; p++) {
        for (u32 state = 0; state < 3; state++) {
            for (u32 r = 0; r < 4; r++) {
                for (u32 c = 0; c < 4; c++) {
                    pictures[(47 + 4 * p + r) * 32 + 20 + 4 * state + c] = static_cast<u16>((20 + p * 3 + state) | 6 << 12);
                }
            }
        }
    }
    auto screen = [](const std::vector<u16> &entries) {
        ScreenDesc desc;
        desc.entries = entries;
        return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc)), false);
    };
    PaletteDesc palette;
    palette.format = 4;
    constexpr u8 kHues[12][3] = { { 31, 8, 8 }, { 8, 28, 8 }, { 8, 12, 31 }, { 30, 28, 6 }, { 12, 12, 20 },
        { 16, 16, 16 }, { 31, 18, 4 }, { 20, 8, 28 }, { 31, 14, 22 }, { 6, 28, 28 }, { 20, 31, 6 }, { 18, 12, 6 } };
    for (u32 p = 0; p < 12; p++) {
        for (u32 c = 0; c < 16; c++) {
            // Darker with the colour number, so the bands of a picture show.
            const auto shade = [&](u8 v) { return static_cast<u8>(v * (20 - c) / 20); };
            palette.colors.push_back(c == 0 ? 0 : Rgb15(shade(kHues[p][0]), shade(kHues[p][1]), shade(kHues[p][2])));
        }
    }
    WriteDataFile(Archive_GetPath(77), BuildArchive({ screen(ground), screen(pictures),
        EncodeLz77(G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)), false),
        G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette)) }));
}

// The battle party list's archive 72: every page's two tilemaps (a flat
// ground and blocks of the six panels), the tiles in member 22 and
// sixteen palettes of distinct hues in member 23.
inline void WriteBattlePartyListGraphics()
{
    CharacterDesc chars;
    chars.height = 16;
    chars.width = 1;
    chars.pixelFormat = 3;
    chars.pixels.resize(16 * 32);
    for (u32 tile = 1; tile < 16; tile++) {
        const u8 colour = static_cast<u8>(tile);
        std::fill(chars.pixels.begin() + tile * 32, chars.pixels.begin() + tile * 32 + 32,
            static_cast<u8>(colour | colour << 4));
    }
    std::vector<u16> ground(32 * 32, static_cast<u16>(3 | 5 << 12));
    std::vector<u16> panels(32 * 32);
    for (u32 row = 0; row < 24; row++) {
        for (u32 column = 0; column < 32; column++) {
            // Six panels of 16 by 6 tiles, each with its own palette.
            const u32 panel = row / 6 * 2 + column / 16;
            const bool edge = column % 16 == 0 || column % 16 == 15 || row % 6 == 0 || row % 6 == 5;
            if (panel < 6) {
                panels[row * 32 + column] = static_cast<u16>((edge ? 2 : 6) | (panel % 4) << 12);
            }
        }
    }
    auto screen = [](const std::vector<u16> &entries) {
        ScreenDesc desc;
        desc.entries = entries;
        return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc)), false);
    };
    PaletteDesc palette;
    palette.format = 4;
    constexpr u8 kHues[6][3] = { { 31, 8, 8 }, { 8, 28, 8 }, { 8, 12, 31 }, { 30, 28, 6 }, { 12, 20, 24 },
        { 20, 20, 22 } };
    for (u32 p = 0; p < 16; p++) {
        for (u32 c = 0; c < 16; c++) {
            const auto shade = [&](u8 v) { return static_cast<u8>(v * (24 - c) / 24); };
            const u8 *hue = kHues[p % 6];
            palette.colors.push_back(c == 0 ? 0 : Rgb15(shade(hue[0]), shade(hue[1]), shade(hue[2])));
        }
    }
    std::vector<Bytes> members;
    for (u32 m = 0; m < 20; m++) {
        members.push_back(screen(m % 2 == 0 ? ground : panels));
    }
    members.push_back(screen(ground));
    members.push_back(screen(ground));
    members.push_back(EncodeLz77(G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars)), false));
    members.push_back(G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette)));
    WriteDataFile(Archive_GetPath(72), BuildArchive(members));
}

} // namespace test
