#pragma once
// The player at the link-room reception, for tests that link real
// consoles: A on the first parent the child's list shows, yes to every
// player who asks the parent. Call once a frame before the frame reads its
// input; it holds A for one frame and lets go for the next. What the
// player answered on is kept in the record given: the parent in row 1 of
// the child's list, the asker the parent was asked about and the text.
// Header-only.
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/link_reception.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "support/input_registers.h"

namespace test {

struct ReceptionSeen {
    bool chose = false;
    TrainerInfo parent {};
    bool asked = false;
    TrainerInfo asker {};
    s32 askText = -1;
};

inline void AnswerReception(ReceptionSeen *seen = nullptr)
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
    const bool ask = reception->state == LinkReceptionState::JoinChoice;
    if (seen != nullptr && choose) {
        seen->chose = CommWireless_GetParentTrainerInfo(CommWireless_GetFoundParentSlot(0), &seen->parent) != 0;
    }
    if (seen != nullptr && ask && CommInfo_GetPlayerProfile(reception->arrivedId) != nullptr) {
        seen->asked = true;
        seen->asker = *CommInfo_GetPlayerProfile(reception->arrivedId);
        seen->askText = reception->lastMessage;
    }
    if (choose || ask) {
        HoldButtons({ SIM_BUTTON_A });
        held = true;
    }
}

// As AnswerReception, and the parent of a service for more than two starts
// once `players` are in: A on its list, yes to the start question.
inline void AnswerReceptionAndStart(u32 players, ReceptionSeen *seen = nullptr)
{
    static bool held = false;
    if (held) {
        ReleaseAllInput();
        held = false;
        return;
    }
    const LinkReception *reception = LinkReception_Get();
    const bool start = reception != nullptr && reception->parent != 0
        && ((reception->state == LinkReceptionState::ParentList && CommInfo_CountAcceptedPlayers() >= players
                && CommInfo_GetFirstArrived() >= COMM_LINK_IDS && reception->refresh == 0)
            || reception->state == LinkReceptionState::StartChoice);
    if (start) {
        HoldButtons({ SIM_BUTTON_A });
        held = true;
        return;
    }
    AnswerReception(seen);
}

} // namespace test
