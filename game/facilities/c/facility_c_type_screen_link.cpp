// Facility C's type screen messages: entries 17-19 of the complex's table
// (link ids 39-41), 44 bytes each. Entry 18 carries a proposed pick, entry
// 19 the answer to it; 17 is never sent. The table counts and checks sizes
// and senders; the cells and levels are checked here, where they enter.
#include "game/facilities/c/facility_c_type_screen.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <algorithm>
#include <cstring>

namespace {

// Entry 17 pairs with kind 4, so kind 5 becomes 17 + (5 - 4) = 18 and kind 6 becomes 19. Keep both
// bases in step with the registration below.
constexpr u32 kFirstEntry = 17;
constexpr u16 kFirstKind = 4;
constexpr auto Word = FacilityLink_GetWord;

FacilityLinkLive<FacilityCTypeScreen> sLive;

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

void OnUnused(void *, u32, const void *, u32)
{
}

// Word 1 is the sender's cell, word 2 its decidedCell and word 3 its level. A cell of 20 or more
// drops the whole message, so nothing on the screen changes.
void OnPick(void *context, u32, const void *data, u32)
{
    FacilityCTypeScreen *s = sLive.Of(context);
    const u16 pick = Word(data, 1);
    const u16 decided = Word(data, 2);
    if (pick >= FACILITY_C_GRID_CELLS) {
        Facility_Log("facility C partner pick %u ignored", pick);
        return;
    }
    s->partnerCell = static_cast<u8>(pick);
    if (Comm_GetCurrentNetId() != 0) {
        // The leader's word stands: its own pick, or the child's + 20.
        if (decided < 2 * FACILITY_C_GRID_CELLS) {
            // Values 0-19 name the leader's cell and 20-39 the child's. The 255 of an undecided
            // leader fails the test, which leaves the child's decidedCell as it was.
            s->decidedCell = static_cast<u8>(decided);
        } else {
            Facility_Log("facility C decided cell %u ignored", decided);
        }
    } else if (s->decidedCell == FACILITY_C_NO_CELL) {
        // The leader has not decided, so the child's pick wins: cell 7 is stored as 27.
        s->decidedCell = static_cast<u8>(pick + FACILITY_C_GRID_CELLS);
    } else {
        // The leader already holds a decision, so the pick just stored is dropped again.
        s->partnerCell = 0;
    }
    if (s->partnerLevel != nullptr) {
        *s->partnerLevel = std::clamp<u16>(Word(data, 3), 1, 100);
    }
}

// Zero counts as no answer and keeps the earlier one; 1 stays 1, and any other value becomes 2.
void OnAnswer(void *context, u32, const void *data, u32)
{
    FacilityCTypeScreen *s = sLive.Of(context);
    const u16 answer = Word(data, 1);
    if (answer != 0) {
        s->partnerAnswer = answer == 1 ? 1 : 2;
    }
}

} // namespace

void FacilityCTypeScreen_SetLive(FacilityCTypeScreen *screen)
{
    sLive.live = screen;
}

void FacilityCTypeScreen_RegisterLinkEntries()
{
    // The sizes 8 and 4 fit the words the handlers read, up to word 3 and word 1. Reading a
    // further word needs a larger size here.
    FacilityLink_SetEntry(kFirstEntry, { Counter, OnUnused, nullptr, 0, 0 });
    FacilityLink_SetEntry(kFirstEntry + 1, { Counter, OnPick, nullptr, 8, 0 });
    FacilityLink_SetEntry(kFirstEntry + 2, { Counter, OnAnswer, nullptr, 4, 0 });
}

// One layout serves each kind, so an answer also carries decidedCell and the level. Word 2 is read
// at the time of the call: the leader must set decidedCell before sending its pick.
u32 FacilityCTypeScreen_SendLinkMessage(FacilityCTypeScreen *s, u16 kind, u16 value)
{
    if (s == nullptr || kind < kFirstKind || kind > kFirstKind + 2) {
        return 0;
    }
    std::memset(s->sendBlock, 0, sizeof s->sendBlock);
    FacilityLink_SetWord(s->sendBlock, 0, kind);
    FacilityLink_SetWord(s->sendBlock, 1, value);
    FacilityLink_SetWord(s->sendBlock, 2, s->decidedCell);
    u32 level = 0;
    if (s->party != nullptr && Party_GetCount(s->party) > 0) {
        level = Creature_GetValue(Party_GetCreature(s->party, 0), CREATURE_VALUE_LEVEL, nullptr);
    }
    FacilityLink_SetWord(s->sendBlock, 3, level);
    const u32 entry = kFirstEntry + (kind - kFirstKind);
    return Comm_SendCommand(FacilityLink_CommandOf(entry), s->sendBlock, FACILITY_C_SEND_SIZE) != 0 ? 1 : 0;
}
