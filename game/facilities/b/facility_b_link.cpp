// Facility B's link messages: entries 0-6 of the complex's table (link
// commands 22-28), 60 bytes each, 16-bit words. The table counts every
// receipt and keeps the child-only ones (1-3) from the parent; these store
// what the partner sent.
#include "game/facilities/b/facility_b.h"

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

// Bounds the kinds FacilityB_SendLinkData accepts, 0 to 6. Each has an entry of the same number in
// FacilityB_RegisterLinkEntries, so the two grow together.
constexpr u32 kKinds = 7;
constexpr u32 kIvField = CREATURE_VALUE_IV_HP + 1;

FacilityLinkLive<FacilityBChallenge> sLive;

constexpr auto Word = FacilityLink_GetWord;

// The index counts 16-bit words, not bytes, so a 32-bit personality has to be split by the caller.
// The buffer is not cleared between sends: words a kind leaves alone keep what an earlier message
// put there, and the matching store function must not read them.
void SetWord(FacilityBChallenge *b, u32 i, u32 value)
{
    FacilityLink_SetWord(b->sendBuffer, i, value);
}

FacilityBChallenge *Live(void *context)
{
    return sLive.Of(context);
}

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

// Reading starts at word 1 because the sender leaves word 0 unset. That is why three counts need
// an entry of four words, 8 bytes.
void StoreCounts(void *context, u32, const void *data, u32)
{
    FacilityBChallenge *b = Live(context);
    b->partnerSwaps = Word(data, 1);
    b->partnerStreak = Word(data, 2);
    b->partnerRounds = Word(data, 3);
}

void StoreTrainerIds(void *context, u32, const void *data, u32)
{
    FacilityBChallenge *b = Live(context);
    for (u32 i = 0; i < FACILITY_B_TRAINER_IDS; ++i) {
        b->trainerIds[i] = Word(data, i);
    }
}

// A block is four runs of N words: sets, ivs, low halves of the personalities, then their high
// halves. With N = 4 the first personality is words 8 and 12, and 0x5678 with 0x1234 gives
// 0x12345678. The cast before the shift keeps it unsigned.
template <u32 N> void ReadBlock(const void *data, u16 *sets, u8 *ivs, u32 *personalities)
{
    for (u32 i = 0; i < N; ++i) {
        sets[i] = Word(data, i);
        ivs[i] = static_cast<u8>(Word(data, N + i));
        personalities[i] = Word(data, 2 * N + i) | static_cast<u32>(Word(data, 3 * N + i)) << 16;
    }
}

// The sender fills this message from its partner block, and it lands here in the receiver's own
// rentals: what one room holds as its partner's is the other room's own.
void StoreRentals(void *context, u32, const void *data, u32)
{
    FacilityBChallenge *b = Live(context);
    ReadBlock<FACILITY_B_RENTALS>(data, b->rentals.sets, b->rentals.ivs, b->rentals.personalities);
}

void StoreNextOpponent(void *context, u32, const void *data, u32)
{
    FacilityBChallenge *b = Live(context);
    ReadBlock<FACILITY_B_SIDE>(data, b->next.sets, b->next.ivs, b->next.personalities);
}

void StoreValueA(void *context, u32, const void *data, u32)
{
    Live(context)->partnerA = static_cast<u8>(Word(data, 0));
}

void StoreValueB(void *context, u32, const void *data, u32)
{
    Live(context)->partnerB = static_cast<u8>(Word(data, 0));
}

// The party size is both the count and the distance between runs, so both rooms must work with the
// same number. For two creatures, words 0-1 are sets, 2-3 ivs, 4-5 low halves and 6-7 high halves.
void StorePartnerParty(void *context, u32, const void *data, u32 size)
{
    FacilityBChallenge *b = Live(context);
    const u32 n = FacilityB_GetPartySize(b->mode);
    // Each creature takes four words, 8 bytes. The test comes before the first store, so a short
    // message leaves the partner's block as it was.
    if (n == 0 || size < 8 * n) {
        Facility_Log("facility B party message of %u bytes is short", size);
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        b->partner.sets[i] = Word(data, i);
        b->partner.ivs[i] = static_cast<u8>(Word(data, n + i));
        b->partner.personalities[i] = Word(data, 2 * n + i) | static_cast<u32>(Word(data, 3 * n + i)) << 16;
    }
}

} // namespace

void FacilityB_RegisterLinkEntries()
{
    // Sizes are the words each message is read by.
    FacilityLink_SetEntry(0, { Counter, StoreCounts, nullptr, 8, 0 });
    FacilityLink_SetEntry(1, { Counter, StoreTrainerIds, nullptr, 2 * FACILITY_B_TRAINER_IDS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(2, { Counter, StoreRentals, nullptr, 8 * FACILITY_B_RENTALS, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(3, { Counter, StoreNextOpponent, nullptr, 8 * FACILITY_B_SIDE, FACILITY_LINK_CHILD_ONLY });
    FacilityLink_SetEntry(4, { Counter, StoreValueA, nullptr, 2, 0 });
    FacilityLink_SetEntry(5, { Counter, StoreValueB, nullptr, 2, 0 });
    // 16 bytes hold two creatures of four words each.
    FacilityLink_SetEntry(6, { Counter, StorePartnerParty, nullptr, 16, 0 });
}

void FacilityB_SetLive(FacilityBChallenge *b)
{
    sLive.live = b;
}

// The screen's exit asks this before it points the command table back at the challenge.
bool FacilityB_IsLive(const void *state)
{
    return sLive.Is(state);
}

// Returns 1 once the command is taken, and 0 for a null challenge, an unknown kind or a refused
// send, so a caller can try again later. The same FACILITY_B_SEND_SIZE bytes go out whatever the
// kind fills.
u32 FacilityB_SendLinkData(FacilityBChallenge *b, u16 kind, u16 argument)
{
    if (b == nullptr || kind >= kKinds) {
        return 0;
    }
    switch (kind) {
    case 0:
        SetWord(b, 1, b->swapCount);
        SetWord(b, 2, b->streak);
        SetWord(b, 3, b->roundCount);
        break;
    case 1:
        for (u32 i = 0; i < FACILITY_B_TRAINER_IDS; ++i) {
            SetWord(b, i, b->trainerIds[i]);
        }
        break;
    case 2:
        for (u32 i = 0; i < FACILITY_B_RENTALS; ++i) {
            SetWord(b, i, b->partner.sets[i]);
            // The offsets 6, 12 and 18 are N, 2N and 3N of ReadBlock, so they hold only while
            // FACILITY_B_RENTALS is 6. Kind 3 has the same tie between 4, 8, 12 and
            // FACILITY_B_SIDE.
            SetWord(b, 6 + i, b->partner.ivs[i]);
            SetWord(b, 12 + i, b->partner.personalities[i] & 0xFFFF);
            SetWord(b, 18 + i, b->partner.personalities[i] >> 16);
        }
        break;
    case 3:
        for (u32 i = 0; i < FACILITY_B_SIDE; ++i) {
            SetWord(b, i, b->next.sets[i]);
            SetWord(b, 4 + i, b->next.ivs[i]);
            SetWord(b, 8 + i, b->next.personalities[i] & 0xFFFF);
            SetWord(b, 12 + i, b->next.personalities[i] >> 16);
        }
        break;
    case 4:
    case 5:
        // The receiver keeps one byte, so the argument is cut to that here: 0x1FF goes out as
        // 0xFF.
        SetWord(b, 0, argument & 0xFF);
        break;
    default: {
        // Only kind 6 gets here, as the range test above has dropped the rest. Taking the smaller
        // number keeps the loop from asking for creatures the party does not have.
        const u32 n = std::min<u32>(FacilityB_GetPartySize(b->mode), Party_GetCount(b->playerParty));
        for (u32 i = 0; i < n; ++i) {
            const CreatureRecord *c = Party_GetCreature(b->playerParty, i);
            const u32 personality = Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr);
            SetWord(b, i, b->partySets[i]);
            SetWord(b, n + i, Creature_GetValue(c, kIvField, nullptr));
            SetWord(b, 2 * n + i, personality & 0xFFFF);
            SetWord(b, 3 * n + i, personality >> 16);
        }
        break;
    }
    }
    return Comm_SendCommand(FacilityLink_CommandOf(kind), b->sendBuffer, FACILITY_B_SEND_SIZE) != 0 ? 1 : 0;
}
