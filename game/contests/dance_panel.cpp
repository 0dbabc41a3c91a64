// The dance round's lower screen: the panel's two layouts (the contest's
// names between turns, four big buttons during a turn), its press
// animation and dimming, and the turn's input built on it.
#include "game/contests/dance_round.h"

#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"

#include <algorithm>

namespace {

struct Layout {
    u8 charSet;
    u8 paletteSet;
    u8 tilemaps[4]; // 255 none
    u8 buttons;     // touch rectangles and key directions
    u8 labels;      // bits of the labels shown
};

// Row 0 has buttons 0, which makes DancePanel_Poll answer -1, so presses count only under row 1. A
// tilemap of 255 leaves that layer out of the loads.
constexpr Layout kLayouts[2] = {
    { 0, 0, { 0, 255, 1, 255 }, 0, 0x03 },
    { 1, 1, { 2, 255, 3, 255 }, 1, 0x3C },
};

// {top, bottom, left, right}: up, down, left, right.
constexpr TouchShape kButtons[5] = {
    { .rect = { 0, 80, 88, 168 } },
    { .rect = { 96, 176, 88, 168 } },
    { .rect = { 40, 120, 8, 88 } },
    { .rect = { 40, 120, 168, 248 } },
    { .rect = { TOUCH_SHAPE_END, 0, 0, 0 } },
};

// Stage looks change on these frames of a press; the animation ends after the last hold.
constexpr u8 kPressFrames = 12;

void Dim(DancePanel *panel, u32 fraction)
{
    panel->dim = static_cast<u8>(fraction);
}

} // namespace

void DancePanel_Init(DancePanel *panel)
{
    *panel = {};
    // 255 stands for no layout yet and, below, for no press running. DancePanel_Show takes any
    // layout above 1 as its first call, so the panel has to pass through here before it is shown.
    panel->layout = 255;
    panel->pressButton = 255;
}

void DancePanel_Show(DancePanel *panel, u32 layout, u32 force)
{
    if (layout > 1) {
        return;
    }
    const Layout &row = kLayouts[layout];
    const bool first = panel->layout > 1;
    // Forcing the first load also keeps the comparisons below from indexing kLayouts with 255,
    // because force is tested before them.
    if (first) {
        force = 1;
    }
    panel->charLoads++;
    if (force != 0 || kLayouts[panel->layout].paletteSet != row.paletteSet) {
        panel->paletteLoads++;
    }
    for (u32 l = 0; l < 4; l++) {
        if (row.tilemaps[l] == 255) {
            continue;
        }
        if (force != 0 || kLayouts[panel->layout].tilemaps[l] != row.tilemaps[l]) {
            panel->tilemapLoads++;
        }
    }
    panel->layout = static_cast<u8>(layout);
    panel->labelsShown = row.labels;
}

s32 DancePanel_TouchButton(u32 x, u32 y)
{
    return Touch_FindRectAt(kButtons, x, y);
}

s32 DancePanel_KeyButton(u32 keys)
{
    // The order of these tests settles keys that arrive together: A with B gives button 3, not 1.
    if ((keys & (INPUT_KEY_A | INPUT_KEY_RIGHT)) != 0) {
        return 3;
    }
    if ((keys & (INPUT_KEY_B | INPUT_KEY_DOWN)) != 0) {
        return 1;
    }
    if ((keys & (INPUT_KEY_X | INPUT_KEY_UP)) != 0) {
        return 0;
    }
    if ((keys & (INPUT_KEY_Y | INPUT_KEY_LEFT)) != 0) {
        return 2;
    }
    return -1;
}

s32 DancePanel_Poll(DancePanel *panel)
{
    if (panel->layout > 1 || kLayouts[panel->layout].buttons == 0) {
        return -1;
    }
    s32 button = -1;
    u32 x = 0;
    u32 y = 0;
    // Touch comes first; the keys are read only when no rectangle was hit.
    if (Touch_IsPressed() != 0 && Touch_GetPressedPosition(&x, &y) != 0) {
        button = DancePanel_TouchButton(x, y);
    }
    if (button < 0) {
        button = DancePanel_KeyButton(Input_NewKeys());
    }
    // A press taken while another still animates is returned to the caller but does not restart
    // the animation.
    if (button >= 0 && button <= 3 && panel->pressButton == 255) {
        panel->pressButton = static_cast<u8>(button);
        panel->pressFrame = 0;
        panel->labelOffset[button] = 16;
    }
    return button;
}

bool DancePanel_IsIdle(const DancePanel *panel)
{
    return panel->pressButton == 255;
}

void DancePanel_Animate(DancePanel *panel)
{
    if (panel->pressButton == 255) {
        return;
    }
    const u32 b = panel->pressButton & 3;
    panel->pressFrame++;
    // The label starts at 16 in DancePanel_Poll, drops to 12 on frame 4 and to 0 on frame 8. Frame
    // 12 frees pressButton, which DanceInput_Poll waits for.
    if (panel->pressFrame == 4) {
        panel->labelOffset[b] = static_cast<s8>(panel->labelOffset[b] - 4);
    } else if (panel->pressFrame == 8) {
        panel->labelOffset[b] = static_cast<s8>(panel->labelOffset[b] - 12);
    } else if (panel->pressFrame >= kPressFrames) {
        panel->pressButton = 255;
    }
}

// State 0 is shut, 1 waits for a press, 2 holds until the press animation ends. The result is 1
// when no press is under way or when close is 1. Opening from state 0 uses up a call, which
// returns 0 without reading a button.
u32 DanceInput_Poll(ContestDanceRoundWork *round, DanceInput *input, s32 *button, u32 lock, u32 close)
{
    DancePanel *panel = &round->panel;
    *button = -1;
    u32 idle = 0;
    // The cooldown counts clock frames, a beat being P / 10,000 of them.
    if (lock == 0 && input->cooldown > 0) {
        // Capped at what is left, so the u8 stops at 0 instead of wrapping when several clock
        // frames passed at once.
        const u32 steps = std::min<u32>(input->cooldown, round->turnClockSteps);
        input->cooldown = static_cast<u8>(input->cooldown - steps);
        if (steps != 0 && input->cooldown == 0) {
            Dim(panel, 0);
        }
    }
    switch (input->state) {
    case 0:
        if (lock == 0 && close == 0) {
            input->cooldown = 0;
            Dim(panel, 0);
            input->state = 1;
        } else {
            idle = 1;
        }
        break;
    case 1:
        if (lock == 1 || input->cooldown > 0) {
            idle = 1;
            break;
        }
        *button = DancePanel_Poll(panel);
        if (*button >= 0) {
            const u32 frames = round->state.beat / 10000;
            // A press blocks the next one for a beat less two frames: a beat of 300,000 is 30
            // frames and gives 28, while a beat of two frames or fewer gives 0.
            input->cooldown = static_cast<u8>(frames > 2 ? frames - 2 : 0);
            input->state = 2;
        } else {
            idle = 1;
        }
        break;
    default:
        if (DancePanel_IsIdle(panel)) {
            // The animation is over but the cooldown is not, so the panel stays dim until the
            // countdown above reaches 0.
            if (input->cooldown > 0) {
                Dim(panel, 6);
            }
            input->state = 1;
        }
        break;
    }
    // Closing overrides whatever state was reached above. The next opening starts from state 0,
    // which also drops any cooldown left over.
    if (close == 1) {
        idle = 1;
        if (panel->layout == 1) {
            Dim(panel, 6);
        }
        input->state = 0;
    }
    return idle;
}
