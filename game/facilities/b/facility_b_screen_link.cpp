// Facility B's screen messages: entries 7-10 of the complex's table (link
// commands 29-32), 60 bytes each. Entry 8 carries the partner's picks,
// entry 10 the swap decision; 7 and 9 are never sent. The table checks
// sizes and senders; the words are checked here, where they enter.
#include "game/facilities/b/facility_b_screen_internal.h"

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

constexpr u32 kEntrySelection = 8;
constexpr u32 kEntryDecision = 10;
// Highest species number accepted from the partner; a larger one ends the reading of that
// message's picks.
constexpr u16 kSpeciesMax = 493;

constexpr auto Word = FacilityLink_GetWord;

FacilityLinkLive<FacilityBScreen> sLive;

// The table's context may be the challenge's: only the live screen is one.
FacilityBScreen *Screen(void *context)
{
    return sLive.Of(context);
}

u8 *Counter(void *context)
{
    FacilityBScreen *screen = Screen(context);
    return screen != nullptr ? &screen->decisionCount : nullptr;
}

// Only entry 10 is counted; the others pass a scratch counter.
u8 *Uncounted(void *context)
{
    // Shared by the entries that are not counted. Nothing here reads its value; a non-null address
    // tells the caller that the context leads to the live screen.
    static u8 scratch;
    return Screen(context) != nullptr ? &scratch : nullptr;
}

void OnUnused(void *, u32, const void *, u32)
{
}

// Reads the layout FacilityBScreen_SendLinkMessage writes: word 0 the count, then that many
// species, then as many genders. With two picks the species are words 1 and 2 and the genders
// words 3 and 4.
void OnSelection(void *context, u32, const void *data, u32)
{
    FacilityBScreen *screen = Screen(context);
    const u16 count = Word(data, 0);
    const u8 limit = FacilityBScreen_GetPickCount(screen->mode);
    if (count > limit) {
        Facility_Log("facility B partner sent %u picks; %u kept", count, limit);
    }
    const u32 p = std::min<u32>(count, limit);
    screen->partnerPickCount = static_cast<u8>(p);
    for (u32 i = 0; i < p; ++i) {
        const u16 species = Word(data, 1 + i);
        if (species > kSpeciesMax) {
            Facility_Log("facility B partner pick %u of species %u dropped", i, species);
            // Picks stored before the bad one stay valid: a bad second species leaves a count of
            // 1, a bad first one leaves 0.
            screen->partnerPickCount = static_cast<u8>(i);
            break;
        }
        screen->partnerSpecies[i] = species;
        // Anything above 2 becomes 2, which prints no gender symbol.
        screen->partnerGenders[i] = std::min<u16>(Word(data, 1 + p + i), 2);
    }
    // Set last, once count and arrays agree, and also when picks were dropped, so the partner's
    // display follows the shortened count too.
    screen->partnerRefresh = 1;
}

void OnForbidden(void *, u32 netId, const void *, u32 size)
{
    Facility_Log("facility B entry 9 of %u bytes from link id %u ignored", size, netId);
}

// Settles one swap for both ends. The end with net id 0 keeps its own swap over the partner's,
// while the other end gives its own up for a received one, so when both chose to swap, both finish
// with the pair from net id 0 in pickList.
void OnDecision(void *context, u32, const void *data, u32)
{
    FacilityBScreen *screen = Screen(context);
    // Only the low byte of each word counts, so 0x0101 reads as 1.
    const u16 decided = Word(data, 1) & 0xFF;
    const u16 own = Word(data, 2) & 0xFF;
    const u16 taken = Word(data, 3) & 0xFF;
    // The position counts run past the creatures, by two on the opponent's side and one on the own
    // side. With 6 and 5 positions both sides hold 4, so picks 0 to 3 pass and 4 is refused.
    // Smaller counts give an empty side instead of wrapping around, and then every swap is
    // refused.
    const u8 opponentSide = screen->opponentPositions >= 2 ? static_cast<u8>(screen->opponentPositions - 2) : 0;
    const u8 ownSide = screen->ownPositions >= 1 ? static_cast<u8>(screen->ownPositions - 1) : 0;
    bool sound = decided <= 1;
    // The picks matter only for a swap; a decision of 0 is accepted whatever they hold.
    if (decided == 1 && (own >= ownSide || taken >= opponentSide)) {
        sound = false;
    }
    if (!sound) {
        // Picks past either side would be swapped blind: no swap.
        Facility_Log("facility B partner decision %u (%u, %u) is past the sides; no swap", decided, own, taken);
        screen->receivedDecision = 0;
        return;
    }
    screen->receivedDecision = decided;
    if (Comm_GetCurrentNetId() == 0) {
        if ((screen->flags & FACILITY_B_FLAG_SWAP) != 0) {
            screen->receivedDecision = 0; // the parent's own swap wins
        } else if (decided == 1) {
            screen->pickList[0] = own;
            screen->pickList[1] = taken;
        }
        return;
    }
    if (decided == 1) {
        // Dropping the own swap keeps this end from acting on its former choice; pickList now
        // holds the partner's pair.
        screen->flags &= static_cast<u8>(~FACILITY_B_FLAG_SWAP);
        screen->pickList[0] = own;
        screen->pickList[1] = taken;
    }
}

void SetWord(FacilityBScreen *screen, u32 i, u32 value)
{
    screen->sendBuffer[i] = static_cast<u16>(value);
}

} // namespace

void FacilityBScreen_SetLive(FacilityBScreen *screen)
{
    sLive.live = screen;
}

void FacilityBScreen_RegisterLinkEntries()
{
    FacilityLink_SetEntry(7, { Uncounted, OnUnused, nullptr, 2, 0 });
    // 10 bytes: the count, two species and two genders, as OnSelection reads them for two picks.
    FacilityLink_SetEntry(kEntrySelection, { Uncounted, OnSelection, nullptr, 2 + 8 * FACILITY_B_PARTNER_PICKS / 2, 0 });
    FacilityLink_SetEntry(9, { Uncounted, OnForbidden, nullptr, 0, 0 });
    // 8 bytes reach through word 3, the last one OnDecision reads.
    FacilityLink_SetEntry(kEntryDecision, { Counter, OnDecision, nullptr, 8, 0 });
}

u32 FacilityBScreen_SendLinkMessage(FacilityBScreen *screen, u32 entry)
{
    if (screen == nullptr || !Facility_IsLinkMode(screen->mode)) {
        return 0;
    }
    // Clears what an earlier message left, since the whole buffer is sent and each entry fills
    // only its first few words.
    std::memset(screen->sendBuffer, 0, sizeof screen->sendBuffer);
    if (entry == kEntrySelection) {
        const u32 p = std::min<u32>(screen->picks, FACILITY_B_PARTNER_PICKS);
        SetWord(screen, 0, p);
        for (u32 i = 0; i < p; ++i) {
            const u32 slot = screen->pickList[i];
            // A pick past the party goes out as species 0 with gender 2, so the message keeps its
            // layout.
            const CreatureRecord *c
                = slot < Party_GetCount(screen->playerParty) ? Party_GetCreature(screen->playerParty, slot) : nullptr;
            SetWord(screen, 1 + i, c != nullptr ? Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr) : 0);
            SetWord(screen, 1 + p + i, c != nullptr ? Creature_GetValue(c, CREATURE_VALUE_GENDER, nullptr) : 2);
        }
    } else if (entry == kEntryDecision) {
        // OnDecision does not read this word; its own reading starts at word 1.
        SetWord(screen, 0, kEntryDecision);
        SetWord(screen, 1, (screen->flags & FACILITY_B_FLAG_SWAP) != 0 ? 1 : 0);
        SetWord(screen, 2, screen->pickList[0]);
        SetWord(screen, 3, screen->pickList[1]);
    } else {
        return 0;
    }
    u8 bytes[FACILITY_B_SEND_SIZE];
    // Splits each word low byte first, so the byte order sent does not depend on the machine: 493
    // (0x01ED) goes out as ED, 01.
    for (u32 i = 0; i < FACILITY_B_SEND_WORDS; ++i) {
        bytes[2 * i] = static_cast<u8>(screen->sendBuffer[i]);
        bytes[2 * i + 1] = static_cast<u8>(screen->sendBuffer[i] >> 8);
    }
    return Comm_SendCommand(FacilityLink_CommandOf(entry), bytes, FACILITY_B_SEND_SIZE) != 0 ? 1 : 0;
}
