#pragma once
// The pen for facility E's board, chosen each frame from the board's state
// the way a player would use it: once the cursor runs and stands on the
// wanted panel (any panel: -1), a touch in the middle of the stop button.
// The pen goes up between touches so each is new. Header-only.
#include "game/facilities/e/facility_e_board.h"
#include "game/system/memory/process.h"
#include "game/system/input/input.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

namespace test {

// The touch panel answering and calibrated, as the game's start makes it.
inline void FacilityEBoardPenReady()
{
    StartPxiChannel();
    Input_Init();
}

inline bool FacilityEBoardIsRunning(const FacilityEBoard *b)
{
    return b != nullptr && b->phase == FACILITY_E_BOARD_RUN && b->step == 5;
}

// Sets the pen for the board's next frame; true when it touches.
inline bool FacilityEBoardTouch(Process *process, int wanted = -1)
{
    const FacilityEBoard *b = FacilityEBoard_Of(process);
    static bool down = false;
    // The board's frame steps the cursor before it reads the pen.
    const bool stands = b != nullptr && FacilityEBoardIsRunning(b)
        && (wanted < 0
            || (b->stepCounter + 1 >= FacilityEBoard_GetStepInterval(*b->boardSpeed)
                    ? (b->cursor + 1) % FACILITY_E_PANELS
                    : b->cursor)
                == static_cast<u32>(wanted));
    down = stands && !down;
    SetTouch(128, 96, down ? 1 : 0);
    return down;
}

} // namespace test
