#pragma once
// Drives a party menu that runs as a caller's child by keys: while the
// menu takes input (the panels, the command lists, a message waiting for
// A or B, the yes/no question) it presses the given keys one frame each (a
// frame released between presses), then B until the menu ends. Call Frame
// before each of the caller's frames; it also advances the menu's fades
// for fixtures whose frame has no wipe step.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "support/input_registers.h"

#include <vector>

namespace test {

class PartyMenuKeys {
public:
    explicit PartyMenuKeys(std::vector<SimButton> keys = {}) : keys_(std::move(keys)) {}

    void SetKeys(std::vector<SimButton> keys)
    {
        keys_ = std::move(keys);
        step_ = 0;
    }

    // The keys from one panel to another in the two-column layout: across
    // first (Right from the left column, Left from the right), then down or
    // up a row at a time.
    static std::vector<SimButton> Path(u8 from, u8 to)
    {
        std::vector<SimButton> keys;
        if ((from & 1) != (to & 1)) {
            keys.push_back((from & 1) == 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT);
        }
        for (int row = from / 2; row != to / 2; row += row < to / 2 ? 1 : -1) {
            keys.push_back(row < to / 2 ? SIM_BUTTON_DOWN : SIM_BUTTON_UP);
        }
        return keys;
    }

    // A selection mode's keys: from the start panel, add each slot (0-5)
    // in order with the command list's first entry, then A on the confirm
    // button (where the last allowed choice leaves the cursor) or B to
    // leave.
    static std::vector<SimButton> Choose(u8 from, const std::vector<u8> &slots, bool confirm)
    {
        std::vector<SimButton> keys;
        for (u8 slot : slots) {
            for (SimButton key : Path(from, slot)) {
                keys.push_back(key);
            }
            keys.push_back(SIM_BUTTON_A);
            keys.push_back(SIM_BUTTON_A);
            from = slot;
        }
        keys.push_back(confirm ? SIM_BUTTON_A : SIM_BUTTON_B);
        return keys;
    }

    bool Done() const { return step_ / 2 >= keys_.size(); }

    static bool IsRunning(const Process *child)
    {
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main && child->data != nullptr;
    }

    static bool TakesKeys(u32 state)
    {
        switch (state) {
        case PARTY_MENU_STATE_INPUT:
        case PARTY_MENU_STATE_COMMANDS:
        case PARTY_MENU_STATE_SUB_MENU:
        case PARTY_MENU_STATE_MESSAGE_TO_INPUT:
        case PARTY_MENU_STATE_ITEM_EFFECT:
        case PARTY_MENU_STATE_YES_NO:
            return true;
        default:
            return false;
        }
    }

    void Frame(const Process *child)
    {
        if (!IsRunning(child)) {
            step_ = 0;
            return;
        }
        ScreenWipe_Update();
        if (!TakesKeys(child->subState)) {
            ReleaseAllInput();
            Input_Update();
            return;
        }
        const size_t press = step_ / 2;
        if (step_ % 2 == 1) {
            ReleaseAllInput();
        } else {
            HoldButtons({ press < keys_.size() ? keys_[press] : SIM_BUTTON_B });
        }
        ++step_;
        Input_Update();
    }

private:
    std::vector<SimButton> keys_;
    size_t step_ = 0;
};

} // namespace test
