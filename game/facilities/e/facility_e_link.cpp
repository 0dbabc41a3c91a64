// Facility E's link messages: entries 43-48 of the complex's table. Kinds
// 0-4 are 40 bytes of 16-bit words; kind 5 carries the sender's own
// entered creatures, 236 bytes each, by reference. The table counts every
// receipt and keeps the child-only ones (1, 2) from the parent.
#include "game/facilities/e/facility_e.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kKinds = 6;
constexpr u32 kPartyKind = 5;

// The challenge that incoming messages may write to. The callbacks reach it through Live.
FacilityLinkLive<FacilityEChallenge> sLive;

constexpr auto Word = FacilityLink_GetWord;

void SetWord(FacilityEChallenge *e, u32 i, u32 value)
{
    FacilityLink_SetWord(e->sendBlock, i, value);
}

FacilityEChallenge *Live(void *context)
{
    return sLive.Of(context);
}

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

// Word 0 is unused in this kind; the sender leaves it 0 and puts the streak in word 1 and the
// rounds in word 2.
void StoreStreak(void *context, u32, const void *data, u32)
{
    FacilityEChallenge *e = Live(context);
    e->partnerStreak = Word(data, 1);
    e->partnerRounds = Word(data, 2);
}

void StoreTrainerIds(void *context, u32, const void *data, u32)
{
    FacilityEChallenge *e = Live(context);
    for (u32 i = 0; i < FACILITY_E_TRAINER_IDS; ++i) {
        e->trainerIds[i] = Word(data, i);
    }
}

// The block is four groups of four words: sets, IVs, then the low and high halves of the
// personalities. Low 0x5678 and high 0x1234 join to 0x12345678. The layout must match case 2 of
// FacilityE_SendLinkMessage.
void StoreOpponents(void *context, u32, const void *data, u32)
{
    FacilityEChallenge *e = Live(context);
    for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
        e->opponentSets[i] = Word(data, i);
        e->opponentIvs[i] = static_cast<u8>(Word(data, 4 + i));
        e->opponentPersonalities[i] = Word(data, 8 + i) | static_cast<u32>(Word(data, 12 + i)) << 16;
    }
}

// Only the low byte is kept, so an argument of 300 would arrive as 44.
void StorePartnerValue(void *context, u32, const void *data, u32)
{
    Live(context)->partnerValue = static_cast<u8>(Word(data, 0));
}

// For kind 4 the receipt itself is the message, and its word is not read.
void CountOnly(void *, u32, const void *, u32)
{
}

// Appends the partner's creatures to the player's own party. The number is limited by the mode and
// by the whole records received, so a cut-off record at the end is ignored.
void StorePartnerParty(void *context, u32, const void *data, u32 size)
{
    FacilityEChallenge *e = Live(context);
    const u32 n = std::min<u32>(FacilityE_GetPartySize(e->mode, false), size / CREATURE_RECORD_SIZE);
    u32 added = 0;
    for (u32 i = 0; i < n; ++i) {
        if (Party_GetCount(e->party) >= FACILITY_E_SIDE) {
            Facility_Log("facility E side full: partner creature dropped");
            break;
        }
        CreatureRecord c;
        std::memcpy(&c, static_cast<const u8 *>(data) + i * CREATURE_RECORD_SIZE, sizeof c);
        // A creature that fails its checksum is left out and the rest still join. The side then
        // stays short, and the swap below does not take place.
        if (Creature_GetValue(&c, CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
            Facility_Log("facility E partner creature %u fails its checksum: dropped", i);
            continue;
        }
        added += Party_AddCreature(e->party, &c) != 0 ? 1 : 0;
    }
    // The parent's creatures come first on both machines.
    if (added != 0 && Comm_GetCurrentNetId() != 0 && Party_GetCount(e->party) == FACILITY_E_SIDE) {
        Party_SwapCreatures(e->party, 0, 2);
        Party_SwapCreatures(e->party, 1, 3);
    }
}

// Gives each of the two senders a separate buffer, so their blocks cannot overwrite one another.
// Without a live challenge, or for a higher net id, there is none.
u8 *PartyBuffer(void *context, u32 netId)
{
    FacilityEChallenge *e = Live(context);
    return e != nullptr && netId < 2 ? e->receiveParty[netId] : nullptr;
}

} // namespace

// Entry order is message kind order, because the sender adds the kind to the first entry. Sizes
// are in bytes: 6 covers words 0-2, and 32 covers the sixteen words of the opponents.
void FacilityE_RegisterLinkEntries()
{
    constexpr u32 first = FACILITY_E_LINK_FIRST_ENTRY;
    FacilityLink_SetEntry(first + 0, { Counter, StoreStreak, nullptr, 6, 0 });
    FacilityLink_SetEntry(first + 1, { Counter, StoreTrainerIds, nullptr, 2 * FACILITY_E_TRAINER_IDS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(first + 2, { Counter, StoreOpponents, nullptr, 32, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(first + 3, { Counter, StorePartnerValue, nullptr, 2, 0 });
    FacilityLink_SetEntry(first + 4, { Counter, CountOnly, nullptr, 2, 0 });
    FacilityLink_SetEntry(first + 5, { Counter, StorePartnerParty, PartyBuffer, CREATURE_RECORD_SIZE, FACILITY_LINK_BY_REFERENCE });
}

// Set before messages are expected. The challenge commands also use the matching test,
// FacilityE_IsLive, to recognise their own state.
void FacilityE_SetLive(FacilityEChallenge *e)
{
    sLive.live = e;
}

bool FacilityE_IsLive(const void *state)
{
    return sLive.Is(state);
}

// Returns 1 if the message was accepted for sending and 0 otherwise, including for an unknown
// kind.
u32 FacilityE_SendLinkMessage(FacilityEChallenge *e, u16 kind, u16 argument)
{
    if (e == nullptr || kind >= kKinds) {
        return 0;
    }
    const u32 command = FacilityLink_CommandOf(FACILITY_E_LINK_FIRST_ENTRY + kind);
    if (kind == kPartyKind) {
        // The creatures are copied into the challenge and not into a local array, since the block
        // is sent by reference. Send before the partner's party is stored: after the swap the
        // child's first entries are the parent's creatures.
        std::memset(e->sendParty, 0, sizeof e->sendParty);
        const u32 n = std::min<u32>(FacilityE_GetPartySize(e->mode, false), Party_GetCount(e->party));
        for (u32 i = 0; i < n; ++i) {
            std::memcpy(e->sendParty + i * CREATURE_RECORD_SIZE, Party_GetCreature(e->party, i), CREATURE_RECORD_SIZE);
        }
        return Comm_SendCommandByRef(command, e->sendParty, n * CREATURE_RECORD_SIZE) != 0 ? 1 : 0;
    }
    // Cleared for each message, so words this kind does not use go out as 0 and not as leftovers
    // of the last one.
    std::memset(e->sendBlock, 0, sizeof e->sendBlock);
    switch (kind) {
    case 0:
        SetWord(e, 1, e->streak);
        SetWord(e, 2, e->rounds);
        break;
    case 1:
        for (u32 i = 0; i < FACILITY_E_TRAINER_IDS; ++i) {
            SetWord(e, i, e->trainerIds[i]);
        }
        break;
    case 2:
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            SetWord(e, i, e->opponentSets[i]);
            SetWord(e, 4 + i, e->opponentIvs[i]);
            SetWord(e, 8 + i, e->opponentPersonalities[i] & 0xFFFF);
            SetWord(e, 12 + i, e->opponentPersonalities[i] >> 16);
        }
        break;
    default:
        // Kinds 3 and 4 carry the caller's argument in word 0.
        SetWord(e, 0, argument);
        break;
    }
    return Comm_SendCommand(command, e->sendBlock, FACILITY_E_SEND_SIZE) != 0 ? 1 : 0;
}
