#pragma once
// Facility F's party and summary screens driven by keys in a linked room:
// each step waits for its screen, then acts. Header-only.
#include "game/facilities/engine/facility_script.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/process.h"
#include "sim/sim_options.h"

#include <vector>

namespace test {

// The party screen's or the summary screen's process while the room runs it.
inline Process *FacilityFRoomChild(const ProcessTemplate &which)
{
    FacilitySystem *room = FacilityApp_GetRunning();
    Process *child = room != nullptr ? room->child : nullptr;
    return child != nullptr && child->steps.main == which.main ? child : nullptr;
}

// Keys for the screens: each step waits for its screen, then acts.
struct FacilityFScreenKeys {
    enum Kind { MENU_READY, SUMMARY_OPEN, CURSOR, KEY, B_UNTIL_CLOSED };
    struct Step {
        Kind kind;
        u32 value = 0;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int pause = 0;

    bool Done() const { return next >= steps.size(); }

    void Watch(std::vector<SimButton> &held)
    {
        if (pause > 0) {
            if (--pause == 2) {
                held.clear();
            }
            return;
        }
        if (Done()) {
            return;
        }
        const Step &step = steps[next];
        Process *menu = FacilityFRoomChild(PartyMenu_ProcessTemplate);
        switch (step.kind) {
        case MENU_READY:
            if (menu != nullptr && Process_GetData(menu) != nullptr && menu->subState == PARTY_MENU_STATE_INPUT) {
                ++next;
            }
            return;
        case SUMMARY_OPEN:
            if (FacilityFRoomChild(SummaryScreen_ProcessTemplate) != nullptr) {
                pause = 30;
                ++next;
            }
            return;
        case CURSOR:
            if (menu != nullptr && Process_GetData(menu) != nullptr) {
                PartyMenu_SetCursor(static_cast<PartyMenu *>(Process_GetData(menu)), static_cast<u8>(step.value));
            }
            ++next;
            return;
        case KEY:
            held = { static_cast<SimButton>(step.value) };
            pause = 3;
            ++next;
            return;
        case B_UNTIL_CLOSED:
            if (FacilityFRoomChild(SummaryScreen_ProcessTemplate) == nullptr) {
                ++next;
                return;
            }
            held = { SIM_BUTTON_B };
            pause = 12;
            return;
        }
    }
};

// Asks for creature 1's summary, leaves it, then picks creature 1 and
// creature 0 (in that order) and confirms.
inline FacilityFScreenKeys FacilityFChoosingKeys()
{
    using K = FacilityFScreenKeys;
    return { { { K::MENU_READY }, { K::CURSOR, 1 }, { K::KEY, SIM_BUTTON_A }, { K::KEY, SIM_BUTTON_DOWN },
        { K::KEY, SIM_BUTTON_A }, { K::SUMMARY_OPEN }, { K::B_UNTIL_CLOSED }, { K::MENU_READY }, { K::CURSOR, 1 },
        { K::KEY, SIM_BUTTON_A }, { K::KEY, SIM_BUTTON_A }, { K::CURSOR, 0 }, { K::KEY, SIM_BUTTON_A },
        { K::KEY, SIM_BUTTON_A }, { K::KEY, SIM_BUTTON_A } } };
}

} // namespace test
