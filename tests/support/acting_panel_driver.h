#pragma once
// A player on the acting round's choice panel: each frame it touches, or
// presses a key for, its first selectable move and then the judge it was
// given. A touch or key lasts one frame and is released the next, so every
// press arrives new; one the panel does not take yet is simply given again.
#include "game/contests/acting_round.h"
#include "sim/sim_options.h"
#include "support/input_registers.h"

#include <vector>

namespace test {

class ActingPanelPlayer {
public:
    explicit ActingPanelPlayer(u32 judge = 0, bool keys = false) : judge_(judge), keys_(keys) {}

    void SetJudge(u32 judge) { judge_ = judge; }
    void UseKeys(bool keys) { keys_ = keys; }

    // The keys to hold in this frame (touches are set here directly).
    std::vector<SimButton> Next(const ContestPanel *panel)
    {
        if (pressed_) {
            pressed_ = false;
            if (touched_) {
                touched_ = false;
                SetTouch(0, 0, 0);
            }
            return {};
        }
        if (panel == nullptr || panel->pressTask != nullptr || panel->flashTask != nullptr) {
            return {};
        }
        u32 column = 0;
        u32 row = 0;
        if (panel->screen == PANEL_SCREEN_MOVES) {
            u32 m = 0;
            while (m < 4 && (panel->moves[m] == 0 || m == panel->blocked)) {
                ++m;
            }
            if (m == 4) {
                return {};
            }
            column = m % 2;
            row = m / 2;
        } else if (panel->screen == PANEL_SCREEN_JUDGES) {
            column = judge_ % 3;
        } else {
            return {};
        }
        pressed_ = true;
        if (!keys_) {
            const bool moves = panel->screen == PANEL_SCREEN_MOVES;
            const u16 x = static_cast<u16>(moves ? (column == 0 ? 60 : 190) : 40 + 88 * column);
            const u16 y = static_cast<u16>(moves ? (row == 0 ? 50 : 150) : 60);
            SetTouch(x, y, 1);
            touched_ = true;
            return {};
        }
        if (panel->keyMode == 0) {
            if (panel->keysFlag != 0) {
                pressed_ = false; // the cursor comes back without a key
                return {};
            }
            return { SIM_BUTTON_A }; // the first key only shows the cursor
        }
        if (panel->cursorRow > row) {
            return { SIM_BUTTON_UP };
        }
        if (panel->cursorRow < row) {
            return { SIM_BUTTON_DOWN };
        }
        if (panel->cursorColumn > column) {
            return { SIM_BUTTON_LEFT };
        }
        if (panel->cursorColumn < column) {
            return { SIM_BUTTON_RIGHT };
        }
        return { SIM_BUTTON_A };
    }

private:
    u32 judge_;
    bool keys_;
    bool pressed_ = false;
    bool touched_ = false;
};

} // namespace test
