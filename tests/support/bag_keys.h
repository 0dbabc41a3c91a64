#pragma once
// Keys that drive the running bag to a choice, one frame at a time: the
// pocket by Right, the row by Down or Up, A; in the field's modes the item
// menu's command by Down or Up and A; A through any message, count or
// yes/no on the way (count 1, yes). One choice is made: after it, and for
// item 0 or an item the bag does not list, B closes the bag. Each press is followed by a frame with
// nothing held, so that the next one is new. Header-only: the test programs
// that use it link the bag.
#include "game/menu_screens/bag/bag_app.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "sim/sim_options.h"

#include <vector>

namespace test {

struct BagKeys {
    u16 item = 0;
    s32 command = -1; // a BagCommand in the field's modes
    bool released = true;
    bool chosen = false;

    // The buttons to hold this frame; nothing while no bag takes input.
    std::vector<SimButton> Next()
    {
        BagApp *app = BagApp_GetRunning();
        if (app == nullptr || !released) {
            released = true;
            return {};
        }
        const SimButton button = Choose(app);
        if (button == SIM_BUTTON_COUNT) {
            return {};
        }
        released = false;
        if (button == SIM_BUTTON_A && Finishes(app)) {
            chosen = true;
        }
        return { button };
    }

private:
    static constexpr SimButton kNone = SIM_BUTTON_COUNT;

    // The listed pocket and slot that hold the item; false when none.
    bool Find(const BagApp *app, u32 *entry, u32 *slot) const
    {
        for (u32 i = 0; i < BagApp_CountPockets(app->args); i++) {
            const BagPocketEntry &pocket = app->args->pockets[i];
            const u32 rows = BagApp_CountItemRows(pocket.slots, pocket.pocket);
            for (u32 s = 0; s < rows; s++) {
                if (pocket.slots[s].item == item) {
                    *entry = i;
                    *slot = s;
                    return true;
                }
            }
        }
        return false;
    }

    // An A that makes the choice: on the row outside the field's modes, on
    // the command in them.
    static bool Finishes(const BagApp *app)
    {
        const bool fieldMode = app->args->mode == BAG_SCREEN_MODE_FIELD || app->args->mode == BAG_SCREEN_MODE_MIXER
            || app->args->mode == BAG_SCREEN_MODE_MIXER_VARIANT;
        return fieldMode ? app->state == BAG_APP_STATE_ITEM_MENU
                         : app->state == BAG_APP_STATE_CHOOSE_LIST || app->state == BAG_APP_STATE_SELL_LIST
                || app->state == BAG_APP_STATE_SCRIPT_LIST;
    }

    SimButton Choose(BagApp *app) const
    {
        switch (app->state) {
        case BAG_APP_STATE_LIST:
        case BAG_APP_STATE_CHOOSE_LIST:
        case BAG_APP_STATE_SELL_LIST:
        case BAG_APP_STATE_SCRIPT_LIST: {
            u32 entry = 0;
            u32 slot = 0;
            if (chosen || item == 0 || !Find(app, &entry, &slot)) {
                return SIM_BUTTON_B;
            }
            if (entry != app->args->currentEntry) {
                return SIM_BUTTON_RIGHT;
            }
            if (app->list == nullptr) {
                return kNone;
            }
            u16 index = 0;
            ListMenu_GetCurrentIndex(app->list, &index);
            if (index < slot + 1) {
                return SIM_BUTTON_DOWN;
            }
            return index > slot + 1 ? SIM_BUTTON_UP : SIM_BUTTON_A;
        }
        case BAG_APP_STATE_ITEM_MENU: {
            if (app->menu == nullptr) {
                return kNone;
            }
            u32 position = app->commandCount;
            for (u32 i = 0; i < app->commandCount; i++) {
                if (app->commands[i] == command) {
                    position = i;
                }
            }
            if (chosen || position == app->commandCount) {
                return SIM_BUTTON_B;
            }
            const u8 cursor = ChoiceMenu_GetCursorPos(app->menu);
            if (cursor < position) {
                return SIM_BUTTON_DOWN;
            }
            return cursor > position ? SIM_BUTTON_UP : SIM_BUTTON_A;
        }
        case BAG_APP_STATE_OPENING:
        case BAG_APP_STATE_POCKET_SWITCH:
        case BAG_APP_STATE_CLOSING:
            return kNone;
        default:
            return SIM_BUTTON_A;
        }
    }
};

} // namespace test
