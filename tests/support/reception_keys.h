#pragma once
// The player at the link-room reception, for tests that link real
// consoles: A on the first parent the child's list shows, yes to every
// player who asks the parent. Call once a frame before the frame reads its
// input; it holds A for one frame and lets go for the next.
// Header-only.
#include "game/link/comm_wireless.h"
#include "game/link/room/link_reception.h"
#include "game/system/input/input.h"
#include "support/input_registers.h"

namespace test {

inline void AnswerReception()
{
    static bool held = false;
    if (held) {
        ReleaseAllInput();
        held = false;
        return;
    }
    const LinkReception *reception = LinkReception_Get();
    if (reception == nullptr) {
        return;
    }
    const bool choose = reception->state == LinkReceptionState::ChildList && CommWireless_CountFoundParents() > 0
        && CommWireless_HasNewParents() == 0;
    if (choose || reception->state == LinkReceptionState::JoinChoice) {
        HoldButtons({ SIM_BUTTON_A });
        held = true;
    }
}

} // namespace test
