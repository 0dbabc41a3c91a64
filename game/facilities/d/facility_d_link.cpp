// Facility D's link messages: entries 20-26 of the complex's table (link
// commands 42-48). Kinds 0-5 carry 40 bytes of 16-bit words, kind 6 the
// sender's own creatures by reference. The table counts every receipt
// and keeps the child-only ones (1 and 3) from the parent; these store
// what the partner sent.
#include "game/facilities/d/facility_d.h"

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

// Sends and receives what two linked consoles must agree on during a challenge: streaks and
// points, trainers, opponents, single values, the shared decision and the players' own creatures.
// FacilityD_SendLinkData packs one kind into a buffer of the challenge, and the handler registered
// for that kind unpacks the same words on the other side, so the two layouts must change together.
// Handlers reach the challenge through sLive, which FacilityD_SetLive must set before messages
// come in. The decision rules settle one answer when both players choose: the parent, net id 0,
// decides, and the child's choices carry a mark of 6.
constexpr u32 kKinds = 7;
// A choice of 4 leaves the decision to the partner. Given by the child it is stored as 4 + 6 = 10,
// which is kParentOpen: the parent may still choose.
constexpr u8 kGiveWay = 4;
constexpr u8 kParentOpen = 10;
constexpr u8 kChildMark = 6;

FacilityLinkLive<FacilityDChallenge> sLive;

constexpr auto Word = FacilityLink_GetWord;

void SetWord(FacilityDChallenge *d, u32 i, u32 value)
{
    FacilityLink_SetWord(d->sendBuffer, i, value);
}

FacilityDChallenge *Live(void *context)
{
    return sLive.Of(context);
}

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

// Reads words 1, 2 and 11, as kind 0 fills them. The points are capped on arrival, so a larger
// word cannot push the partner's balance past the limit.
void StoreCounts(void *context, u32, const void *data, u32)
{
    FacilityDChallenge *d = Live(context);
    d->partnerStreak = Word(data, 1);
    d->partnerRounds = Word(data, 2);
    d->partnerPoints = std::min<u16>(Word(data, 11), FACILITY_D_COUNT_MAX);
}

void StoreTrainerIds(void *context, u32, const void *data, u32)
{
    FacilityDChallenge *d = Live(context);
    for (u32 i = 0; i < FACILITY_D_TRAINER_IDS; ++i) {
        d->trainerIds[i] = Word(data, i);
    }
}

void StoreDecision(void *context, u32, const void *data, u32)
{
    FacilityD_SettleDecision(Live(context), Comm_GetCurrentNetId(), Word(data, 0), Word(data, 1));
}

void StoreOpponents(void *context, u32, const void *data, u32)
{
    FacilityDChallenge *d = Live(context);
    for (u32 i = 0; i < FACILITY_D_SIDE; ++i) {
        d->sets[i] = Word(data, i);
        d->ivs[i] = static_cast<u8>(Word(data, 4 + i));
        // A 32-bit personality travels as two words, the low half at 8 + i and the high half at 12
        // + i: 0x12345678 arrives as 0x5678 and 0x1234.
        d->personalities[i] = Word(data, 8 + i) | static_cast<u32>(Word(data, 12 + i)) << 16;
    }
}

void StoreValueA(void *context, u32, const void *data, u32)
{
    Live(context)->partnerA = static_cast<u8>(Word(data, 0));
}

void StoreValueB(void *context, u32, const void *data, u32)
{
    Live(context)->partnerB = static_cast<u8>(Word(data, 0));
}

void StoreCreatures(void *context, u32, const void *data, u32 size)
{
    FacilityD_AppendPartnerCreatures(Live(context), Comm_GetCurrentNetId(), data, size);
}

// Gives each of the two senders a receive buffer of its own, so their parties cannot overwrite
// each other; a higher net id or a missing challenge gets null.
u8 *PartyBuffer(void *context, u32 netId)
{
    FacilityDChallenge *d = Live(context);
    return d != nullptr && netId < 2 ? d->partyReceive[netId] : nullptr;
}

// A sent record is closed and its sum holds.
bool IsSoundRecord(const u8 *bytes)
{
    // Decoding changes the record, so the check works on a copy and the received bytes stay
    // encoded for Party_AddCreature.
    CreatureRecord copy;
    std::memcpy(&copy, bytes, sizeof copy);
    // The record has to arrive encoded and unmarked, because the verdict comes from the flag as it
    // stands after the decode below.
    if ((copy.box.flags & (CREATURE_FLAG_PARTY_DECODED | CREATURE_FLAG_BLOCKS_DECODED | CREATURE_FLAG_BAD_CHECKSUM))
        != 0) {
        return false;
    }
    BoxCreature_Decode(&copy.box);
    return (copy.box.flags & CREATURE_FLAG_BAD_CHECKSUM) == 0;
}

} // namespace

// Entry e + k serves kind k of FacilityD_SendLinkData. The sizes cover the words the handlers
// read: 24 bytes reach word 11, 4 bytes hold the choice and the decision, and 32 bytes hold
// sixteen words for the opponents.
void FacilityD_RegisterLinkEntries()
{
    const u32 e = FACILITY_D_FIRST_LINK_ENTRY;
    FacilityLink_SetEntry(e + 0, { Counter, StoreCounts, nullptr, 24, 0 });
    FacilityLink_SetEntry(e + 1, { Counter, StoreTrainerIds, nullptr, 2 * FACILITY_D_TRAINER_IDS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(e + 2, { Counter, StoreDecision, nullptr, 4, 0 });
    FacilityLink_SetEntry(e + 3, { Counter, StoreOpponents, nullptr, 32, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(e + 4, { Counter, StoreValueA, nullptr, 2, 0 });
    FacilityLink_SetEntry(e + 5, { Counter, StoreValueB, nullptr, 2, 0 });
    FacilityLink_SetEntry(e + 6, { Counter, StoreCreatures, PartyBuffer, FACILITY_D_CREATURE_SIZE, FACILITY_LINK_BY_REFERENCE });
}

void FacilityD_SetLive(FacilityDChallenge *d)
{
    sLive.live = d;
}

// Compares the pointer with the live challenge, so a kept pointer can be tested before it is used.
bool FacilityD_IsLive(const void *state)
{
    return sLive.Is(state);
}

// Adds the partner's creatures behind the own ones and then puts the side in the order both
// consoles share. A message shorter than the party gives as many creatures as it holds whole
// records.
void FacilityD_AppendPartnerCreatures(FacilityDChallenge *d, u32 ownNetId, const void *data, u32 size)
{
    if (d == nullptr || data == nullptr) {
        return;
    }
    const u32 n = std::min<u32>(FacilityD_GetPartySize(d->mode, false), size / FACILITY_D_CREATURE_SIZE);
    const auto *bytes = static_cast<const u8 *>(data);
    for (u32 i = 0; i < n; ++i) {
        // The side holds four: a repeated message stops here.
        if (Party_GetCount(d->party) >= FACILITY_D_SIDE) {
            Facility_Log("facility D party message past the side's four: dropped");
            // Leaving here also skips the swap below, which a repeated message would otherwise
            // undo.
            return;
        }
        const u8 *record = bytes + i * FACILITY_D_CREATURE_SIZE;
        if (!IsSoundRecord(record)) {
            Facility_Log("facility D partner creature %u fails its checksum: dropped", i);
            continue;
        }
        Party_AddCreature(d->party, reinterpret_cast<const CreatureRecord *>(record));
    }
    // On the child the own creatures stand in slots 0 and 1 and the parent's in 2 and 3. Swapping
    // the pairs puts the parent's first, as they are on the parent. A dropped record leaves fewer
    // than four and no swap.
    if (ownNetId != 0 && Party_GetCount(d->party) == FACILITY_D_SIDE) {
        Party_SwapSlots(d->party, 0, 2);
        Party_SwapSlots(d->party, 1, 3);
    }
}

// Brings the decision up to date with the own choice just before it is sent. The parent takes its
// own choice when nothing is decided or the child gave way; the child decides only after the
// parent gave way. If parent gives 4 and child picks 2, the decision becomes 8. Running it again
// changes nothing.
void FacilityD_PrepareDecision(FacilityDChallenge *d, u32 ownNetId)
{
    if (ownNetId != 0) {
        if (d->decision == kGiveWay && d->ownChoice != kGiveWay) {
            d->decision = static_cast<u8>(d->ownChoice + kChildMark);
        }
    } else if (d->decision == 0 || (d->decision == kParentOpen && d->ownChoice != kGiveWay)) {
        d->decision = d->ownChoice;
    }
}

void FacilityD_SettleDecision(FacilityDChallenge *d, u32 ownNetId, u16 partnerChoice, u16 partnerDecision)
{
    if (d == nullptr) {
        return;
    }
    d->partnerChoice = static_cast<u8>(partnerChoice);
    if (ownNetId == 0) {
        if (d->decision == 0) {
            // The child chose first: a choice of 2 is stored as 8. A choice of 4 becomes 10 and
            // leaves the parent's menu open, because the parent still has to decide.
            d->decision = static_cast<u8>(d->partnerChoice + kChildMark);
            if (d->partnerChoice != kGiveWay) {
                FacilityDChallenge_CloseMenu(d);
            }
        } else if (d->decision == kGiveWay && d->partnerChoice != kGiveWay) {
            // The parent gave way earlier, so the child's choice now counts for both and replaces
            // the parent's own.
            d->ownChoice = static_cast<u8>(d->partnerChoice + kChildMark);
            d->decision = d->ownChoice;
        }
        return;
    }
    d->decision = static_cast<u8>(partnerDecision);
    if (d->decision != kGiveWay) {
        FacilityDChallenge_CloseMenu(d);
    }
    // Both messages can cross: the child had already chosen when the parent's giving way arrived,
    // so the child's choice stands, marked as its own.
    if (d->partnerChoice == kGiveWay && d->ownChoice != 0 && d->ownChoice != kGiveWay) {
        d->decision = static_cast<u8>(d->ownChoice + kChildMark);
    }
}

u32 FacilityD_SendLinkData(FacilityDChallenge *d, u16 kind, u16 argument)
{
    if (d == nullptr || kind >= kKinds) {
        return 0;
    }
    // Words that a kind does not fill go out as 0, not as leftovers of the last message.
    std::memset(d->sendBuffer, 0, sizeof d->sendBuffer);
    switch (kind) {
    case 0:
        SetWord(d, 1, d->streak);
        SetWord(d, 2, d->rounds);
        SetWord(d, 11, FacilityD_GetPoints(d->owner.save, d->mode));
        break;
    case 1:
        for (u32 i = 0; i < FACILITY_D_TRAINER_IDS; ++i) {
            SetWord(d, i, d->trainerIds[i]);
        }
        break;
    case 2:
        FacilityD_PrepareDecision(d, Comm_GetCurrentNetId());
        SetWord(d, 0, d->ownChoice);
        SetWord(d, 1, d->decision);
        break;
    case 3:
        for (u32 i = 0; i < FACILITY_D_SIDE; ++i) {
            SetWord(d, i, d->sets[i]);
            SetWord(d, 4 + i, d->ivs[i]);
            SetWord(d, 8 + i, d->personalities[i] & 0xFFFF);
            SetWord(d, 12 + i, d->personalities[i] >> 16);
        }
        break;
    case 4:
    case 5:
        SetWord(d, 0, argument);
        break;
    default: {
        // Kind 6 is the only one left here. Its buffer belongs to the challenge and not to the
        // stack, so it outlives this call, and slots without a creature are sent as zeros.
        std::memset(d->partySend, 0, sizeof d->partySend);
        const u32 n = std::min<u32>(FacilityD_GetPartySize(d->mode, false), Party_GetCount(d->party));
        for (u32 i = 0; i < n; ++i) {
            std::memcpy(d->partySend + i * FACILITY_D_CREATURE_SIZE, Party_GetCreature(d->party, i),
                FACILITY_D_CREATURE_SIZE);
        }
        return Comm_SendCommandByRef(FacilityLink_CommandOf(FACILITY_D_FIRST_LINK_ENTRY + kind), d->partySend,
                   FACILITY_D_PARTY_MESSAGE_SIZE)
                != 0
            ? 1
            : 0;
    }
    }
    return Comm_SendCommand(FacilityLink_CommandOf(FACILITY_D_FIRST_LINK_ENTRY + kind), d->sendBuffer,
               FACILITY_D_SEND_SIZE)
            != 0
        ? 1
        : 0;
}
