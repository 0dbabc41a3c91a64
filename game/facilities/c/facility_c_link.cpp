// Facility C's link messages: entries 12-16 of the complex's table (link
// commands 34-38). Kinds 0-3 carry 44 bytes of 16-bit words; kind 7 the
// entered creature's record by reference into the sender's 512-byte
// block. The table counts every receipt and keeps the child-only ones
// (1, 2) from the parent; these store what the partner sent.
#include "game/facilities/c/facility_c.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <algorithm>
#include <cstring>

namespace {

// Kinds 0 to 3 use entry kFirstEntry + kind, so kind 2 goes to entry 14. Kind 7 breaks that
// pattern and has its own constant for entry 16.
constexpr u32 kFirstEntry = 12;
constexpr u32 kCreatureEntry = kFirstEntry + 4;
constexpr u16 kCreatureKind = 7;

// The one challenge that arriving messages are written to. FacilityC_SetLive changes it, and the
// handlers below reach it through Live.
FacilityLinkLive<FacilityCChallenge> sLive;

constexpr auto Word = FacilityLink_GetWord;

void SetWord(FacilityCChallenge *c, u32 i, u32 value)
{
    FacilityLink_SetWord(c->sendBlock, i, value);
}

FacilityCChallenge *Live(void *context)
{
    return sLive.Of(context);
}

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

// Players 0 and 1 each have a receive buffer for the creature's record. Another net id, or a
// context that is not the live challenge, gets null.
u8 *Block(void *context, u32 netId)
{
    FacilityCChallenge *c = Live(context);
    return c != nullptr && netId < 2 ? c->receiveBlocks[netId] : nullptr;
}

// Kind 0 carries no values to keep; the table's count of its receipt is all it leaves behind.
void StoreNothing(void *, u32, const void *, u32)
{
}

// Word i of the message becomes id i, the same order in which kind 1 fills the send block.
void StoreTrainerIds(void *context, u32, const void *data, u32)
{
    FacilityCChallenge *c = Live(context);
    for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
        c->trainerIds[i] = Word(data, i);
    }
}

void StoreSetIds(void *context, u32, const void *data, u32)
{
    FacilityCChallenge *c = Live(context);
    for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
        c->setIds[i] = Word(data, i);
    }
}

void StoreValue(void *context, u32, const void *data, u32)
{
    // Kept as one byte, which loses nothing because the sender masks its value with 0xFF.
    Live(context)->partnerValue = static_cast<u8>(Word(data, 0));
}

void StoreCreature(void *context, u32, const void *data, u32 size)
{
    FacilityC_TakePartnerCreature(Live(context), data, size);
}

} // namespace

void FacilityC_RegisterLinkEntries()
{
    // Sizes are the bytes each message is read by.
    FacilityLink_SetEntry(kFirstEntry, { Counter, StoreNothing, nullptr, 0, 0 });
    // Each id travels as one 16-bit word, hence two bytes per id here and in the next entry.
    FacilityLink_SetEntry(
        kFirstEntry + 1, { Counter, StoreTrainerIds, nullptr, 2 * FACILITY_C_IDS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(kFirstEntry + 2, { Counter, StoreSetIds, nullptr, 2 * FACILITY_C_IDS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(kFirstEntry + 3, { Counter, StoreValue, nullptr, 2, 0 });
    FacilityLink_SetEntry(
        kCreatureEntry, { Counter, StoreCreature, Block, CREATURE_RECORD_SIZE, FACILITY_LINK_BY_REFERENCE });
}

void FacilityC_SetLive(FacilityCChallenge *c)
{
    sLive.live = c;
}

bool FacilityC_IsLive(const void *state)
{
    return sLive.Is(state);
}

// Levels outside 1 to 100 are pulled to the nearer end: 0 is stored as 1 and 250 as 100.
void FacilityC_SetPartnerLevel(FacilityCChallenge *c, u32 level)
{
    if (c != nullptr) {
        c->partnerLevel = static_cast<u16>(std::clamp<u32>(level, 1, 100));
    }
}

// Returns true once the record is in c->partnerCreature. A short or bad record clears that slot,
// so a creature from an earlier exchange does not linger. Without a challenge or a slot nothing is
// written.
bool FacilityC_TakePartnerCreature(FacilityCChallenge *c, const void *record, u32 size)
{
    if (c == nullptr || c->partnerCreature == nullptr) {
        return false;
    }
    if (record == nullptr || size < CREATURE_RECORD_SIZE) {
        Facility_Log("facility C partner creature of %u bytes is short: left empty", size);
        Creature_Clear(c->partnerCreature);
        return false;
    }
    // The record arrives as untyped bytes. The checks run on a properly aligned local copy and
    // leave the received buffer alone.
    CreatureRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    if (Creature_CheckEntry(&copy) == 0 || Creature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr) == 0) {
        Facility_Log("facility C partner creature fails its checksum or has no species: left empty");
        Creature_Clear(c->partnerCreature);
        return false;
    }
    std::memcpy(c->partnerCreature, record, sizeof copy);
    return true;
}

// Returns 1 when the link layer takes the command and 0 when it refuses or the kind is unknown;
// kinds 4 to 6 fall in the second group.
u32 FacilityCChallenge_SendLinkMessage(FacilityCChallenge *c, u16 kind, u16 a)
{
    if (c == nullptr) {
        return 0;
    }
    switch (kind) {
    case 0:
        break;
    case 1:
        for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
            SetWord(c, i, c->trainerIds[i]);
        }
        break;
    case 2:
        for (u32 i = 0; i < FACILITY_C_IDS; ++i) {
            SetWord(c, i, c->setIds[i]);
        }
        break;
    case 3:
        SetWord(c, 0, a & 0xFF);
        break;
    case kCreatureKind: {
        const CreatureRecord *lead = FacilityC_GetEnteredCreature(c, 0);
        // The whole block is cleared first, so the bytes behind the record, or the entire block
        // when there is no entered creature, are zero and not left from an earlier send.
        std::memset(c->sendCreature, 0, sizeof c->sendCreature);
        if (lead != nullptr) {
            std::memcpy(c->sendCreature, lead, CREATURE_RECORD_SIZE);
        }
        // Sent by reference, so the data sits in the challenge's own block and not in a local that
        // ends with this call.
        return Comm_SendCommandByRef(FacilityLink_CommandOf(kCreatureEntry), c->sendCreature, FACILITY_C_LINK_BLOCK)
                != 0
            ? 1
            : 0;
    }
    default:
        return 0;
    }
    // The full block goes out for every kind from 0 to 3. Words this kind did not set keep their
    // earlier contents; the receiver reads just the words its entry stores.
    return Comm_SendCommand(FacilityLink_CommandOf(kFirstEntry + kind), c->sendBlock, FACILITY_C_SEND_SIZE) != 0 ? 1
                                                                                                                  : 0;
}
