#pragma once
// The walking field's storage box with everything its children read: the
// bag (archive 13, bank 7 and the item banks), the summary screen (archive
// 39, its banks and the move archive), the naming keyboard (archive 31,
// banks 422 and 368), the item icons (archive 16) and an item archive in
// which item 137 is mail, kPlate a plate and every other item sits in the
// items pocket. The bag's, the summary's and the keyboard's keys are given
// a frame at a time by the helpers here.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/text/string.h"
#include "storage_box_walk_fixture.h"
#include "support/bag_archive.h"
#include "support/bag_keys.h"
#include "support/battle_bag_data.h"
#include "support/naming_screen_data.h"
#include "support/pxi_channel.h"
#include "support/summary_screen_data.h"

#include <algorithm>

namespace test {

inline constexpr u16 kMailItem = 137;
inline constexpr u16 kPlate = 298;
inline constexpr u16 kFormKey = 112;
// The plate's hold effect and the type it gives.
inline constexpr s32 kPlateHoldEffect = 126;
inline constexpr u32 kPlateType = 10;

class StorageBoxChildFixture : public StorageBoxWalkFixture {
protected:
    void WriteExtraData() override
    {
        WriteSummaryGraphics();
        WriteSummaryKindData();
        StorageBoxWalkFixture::WriteExtraData();
        WriteSummarySprites(false);
        WriteBagArchive();
        WriteNamingScreenGraphics();
        WriteItemIconArchive({ { 0, { Rgb15(20, 20, 20), Rgb15(8, 8, 8) } }, { 1, { Rgb15(20, 20, 20), Rgb15(8, 8, 8) } },
            { 50, { Rgb15(31, 0, 24), Rgb15(12, 0, 8) } }, { kFormKey, { Rgb15(0, 31, 8), Rgb15(0, 10, 2) } },
            { kPlate, { Rgb15(31, 24, 0), Rgb15(10, 8, 0) } } });
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<Bytes> items(members, ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } }));
        items[ItemTable_GetValue(kMailItem, ITEM_TABLE_DATA_MEMBER)]
            = ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_MAIL } });
        items[ItemTable_GetValue(kPlate, ITEM_TABLE_DATA_MEMBER)]
            = ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS }, { ITEM_PARAM_HOLD_EFFECT, kPlateHoldEffect } });
        WriteGameArchive(kSceneItemArchive, items);
    }

    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = StorageBoxBanks();
        for (auto &[bank, data] : SummaryBanks()) {
            if (bank != 412) {
                banks[bank] = data;
            }
        }
        for (auto &[bank, data] : BagTextBanks({ { 0, "NONE" }, { 50, "HERB" }, { kFormKey, "ORB" },
                 { kPlate, "PLATE" } })) {
            banks[bank] = data;
        }
        for (auto &[bank, data] : NamingScreenMessageBanks()) {
            banks[bank] = data;
        }
        return banks;
    }

    Bag *GetBag() { return SaveData_GetBag(save_); }
    u32 InBag(u16 item) { return Bag_GetItemQuantity(GetBag(), item, HEAP_ID_APPLICATION); }

    u32 BoxValue(u32 box, u32 slot, u32 field)
    {
        return BoxStorage_GetSlotValue(boxes_, static_cast<s32>(box), slot, field, nullptr);
    }

    // A on the cursor in the item mode; true with the menu taking keys.
    bool OpenItemMenu()
    {
        Key(SIM_BUTTON_A);
        for (int i = 0; i < 20 && (Box()->subHandler != StorageBox_SubItemMenu || Box()->subStep != 2); i++) {
            Frame();
        }
        return Box()->subHandler == StorageBox_SubItemMenu && Box()->subStep == 2;
    }

    // The menu now shown: its commands in order.
    std::vector<u32> MenuItems()
    {
        const BoxMenu &menu = Box()->menu;
        return std::vector<u32>(menu.items, menu.items + menu.count);
    }

    // Down to the command and A; false when the menu lacks it.
    bool PickInMenu(u32 command)
    {
        const std::vector<u32> items = MenuItems();
        const auto at = std::find(items.begin(), items.end(), command);
        if (at == items.end()) {
            return false;
        }
        const u32 index = static_cast<u32>(at - items.begin());
        const u32 count = static_cast<u32>(items.size());
        for (u32 i = Box()->menu.cursor; i % count != index; i++) {
            Key(SIM_BUTTON_DOWN);
        }
        Key(SIM_BUTTON_A);
        return true;
    }

    bool ItemCommand(u32 command) { return OpenItemMenu() && PickInMenu(command); }

    Process *Child() { return Box() != nullptr ? Box()->child : nullptr; }

    // Frames with the bag's keys until the box's child ended; onChosen runs
    // once when the choice has been made.
    template <typename OnChosen>
    bool RunBag(u16 item, OnChosen onChosen, int limit = 600)
    {
        BagKeys keys;
        keys.item = item;
        bool told = false;
        for (int i = 0; i < limit; i++) {
            if (keys.chosen && !told) {
                onChosen();
                told = true;
            }
            if (Box() != nullptr && Box()->subHandler == StorageBox_SubGiveFromBag && Box()->child == nullptr
                && Box()->display != nullptr && Box()->subStep >= 3) {
                return true;
            }
            Frame(keys.Next());
        }
        return false;
    }

    bool RunBag(u16 item)
    {
        return RunBag(item, [] {});
    }

    // Frames until the box's display is back after a child.
    bool WaitBack(int limit = 600)
    {
        for (int i = 0; i < limit; i++) {
            if (Box() != nullptr && Box()->child == nullptr && Box()->display != nullptr
                && BoxDisplay_AreAllTasksDone(Box()->display) != 0 && Box()->subHandler == nullptr) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Frames while the child runs, pressing the given key every other frame.
    bool PressInChild(SimButton button, int limit = 600)
    {
        for (int i = 0; i < limit; i++) {
            if (Box() != nullptr && Box()->child == nullptr && Box()->display != nullptr) {
                return true;
            }
            Frame(i % 2 == 0 && Child() != nullptr ? std::vector<SimButton> { button } : std::vector<SimButton> {});
        }
        return false;
    }
};

} // namespace test
