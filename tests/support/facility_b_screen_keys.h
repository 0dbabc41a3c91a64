#pragma once
// Keys for facility B's screen, chosen each frame from the screen's state
// the way a player would press them: rent the planned balls one by one
// (cursor right, A, down to "rent", A) and say yes; on the swap page give
// the planned own creature and take the planned opponent one, or leave by
// B and yes. Keys alternate with empty frames so each press is new. A
// hold keeps the keys up while it says so, so a test can look at a page
// that two linked consoles reach on their own timing.
#include "game/facilities/b/facility_b_screen_internal.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "support/input_registers.h"

#include <functional>
#include <vector>

namespace test {

struct FacilityBScreenPlan {
    std::vector<u8> rentals { 0, 1, 2 };
    s32 own = -1; // -1: leave without a swap
    s32 taken = 0;
    bool browse = false; // on the own side: move the cursor now and then, never decide
    std::function<bool(const FacilityBScreen *)> hold; // true: press nothing this frame
};

inline FacilityBScreen *FacilityBScreenOf(Process *process)
{
    if (process == nullptr || process->steps.main != FacilityBScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityBScreen *>(Process_GetData(process));
}

// The button to hold this frame; SIM_BUTTON_COUNT for none.
inline SimButton FacilityBScreenKey(const FacilityBScreen *s, const FacilityBScreenPlan &plan, u32 frame)
{
    if (s == nullptr || frame % 2 != 0 || (plan.hold && plan.hold(s))) {
        return SIM_BUTTON_COUNT;
    }
    const auto toward = [](u8 at, s32 want) { return at == want ? SIM_BUTTON_A : SIM_BUTTON_RIGHT; };
    switch (s->state) {
    case FACILITY_B_STATE_RENTAL:
        if (s->step == 1 && s->picks < plan.rentals.size()) {
            return toward(s->cursor.position, plan.rentals[s->picks]);
        }
        if (s->step == 2 && s->menuOpen) {
            return s->menuCursor.position == 1 ? SIM_BUTTON_A : SIM_BUTTON_DOWN;
        }
        break;
    case FACILITY_B_STATE_CONFIRM:
    case FACILITY_B_STATE_QUIT_OWN:
    case FACILITY_B_STATE_QUIT_OPPONENT:
        if (s->menuOpen) {
            return s->menuCursor.position == 0 ? SIM_BUTTON_A : SIM_BUTTON_UP;
        }
        break;
    case FACILITY_B_STATE_OWN_SIDE:
        if (s->step == 1 && plan.browse) {
            return frame % 16 == 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_COUNT;
        }
        if (s->step == 1) {
            return plan.own < 0 ? SIM_BUTTON_B : toward(s->cursor.position, plan.own);
        }
        if (s->step == 2 && s->menuOpen) {
            return s->menuCursor.position == 1 ? SIM_BUTTON_A : SIM_BUTTON_DOWN;
        }
        break;
    case FACILITY_B_STATE_OPPONENT_SIDE:
        if (s->step == 1) {
            return toward(s->cursor.position, plan.taken);
        }
        if (s->step == 2 && s->menuOpen) {
            return s->menuCursor.position == 0 ? SIM_BUTTON_A : SIM_BUTTON_UP;
        }
        break;
    default:
        break;
    }
    return SIM_BUTTON_COUNT;
}

} // namespace test
