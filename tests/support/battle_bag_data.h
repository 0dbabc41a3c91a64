#pragma once
// Items and texts for the battle bag in a live battle: item records in
// archive 15 for a potion (17, battle pocket 0), a cure (18, pocket 1),
// a ball (4, pocket 2), two battle items (55 and 57, pocket 3) and a
// battle item of use kind 3 (58), 37 battle items from 100 up kept in the
// items pocket, bank 2's bag texts, bank 392's item
// names and bank 391's descriptions beside the command menu's captions.
#include "game/data/items/item_data.h"
#include "support/game_data_builder.h"
#include "support/menu_screen_archive.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kBagPotion = 17, kBagCure = 18, kBagBall = 4, kBagGuard = 55, kBagBoost = 57,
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

inline void WriteBattleBagTexts()
{
    std::vector<Codes> bag(50, GameText(""));
    const char *texts[] = { "RESTORE", "HP/PP", "RESTORE", "STATUS", "", "", "BATTLE ITEMS", "BALLS",
        "LAST USED" };
    for (u32 i = 0; i < 9; i++) {
        bag[i] = GameText(texts[i]);
    }
    for (u32 n = 0; n < 6; n++) {
        bag[9 + 2 * n] = Placeholder(0);
        bag[10 + 2 * n] = Placeholder(0);
    }
    bag[31] = GameText("USE");
    bag[34] = GameText("It won't have any effect.");
    bag[36] = GameText("It's blocked.");
    for (u32 i : { 44u, 45u, 46u, 47u, 48u }) {
        bag[i] = GameText("Not now.");
    }
    std::vector<Codes> names(ITEM_COUNT, GameText("ITEM"));
    names[kBagPotion] = GameText("POTION");
    names[kBagBall] = GameText("BALL");
    std::vector<Codes> descriptions(ITEM_COUNT, GameText("An item."));
    WriteMenuCaptions({ { 2, BuildMessageBank(bag, 0x22) }, { 392, BuildMessageBank(names, 0x392) },
        { 391, BuildMessageBank(descriptions, 0x391) } });
}

} // namespace test
