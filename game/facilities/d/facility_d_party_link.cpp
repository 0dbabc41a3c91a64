/*
 * Packs and unpacks the messages two linked party screens exchange, with the parent as arbiter of
 * which purchase counts. Each Prepare function fills the one send block, overwriting the message
 * before it, and returns the command to send it with. Incoming data comes through the table
 * entries, which look up the live link and pass it to the matching store. A purchase goes from the
 * child's request to the parent's decision and back, and stands until ClearDecision.
 */
#include "game/facilities/d/facility_d_party_link.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"

#include <cstring>

namespace {

constexpr u16 kRanksTag = 10;
constexpr u16 kPurchaseTag = 11;
constexpr u16 kCursorTag = 12;
// Must stay non-zero: StoreLeave has no other word to go by and takes a zero word 0 as not having
// left.
constexpr u16 kLeaveTag = 1;

FacilityLinkLive<FacilityDPartyLink> sLive;

constexpr auto Word = FacilityLink_GetWord;
constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

u32 Prepare(FacilityDPartyLink *link, u32 kind, u16 tag)
{
    // Clearing first keeps words of an earlier, longer message, such as a purchase's item, from
    // going out with this one.
    std::memset(link->send, 0, sizeof link->send);
    FacilityLink_SetWord(link->send, 0, tag);
    return FacilityLink_CommandOf(FACILITY_D_PARTY_FIRST_LINK_ENTRY + kind);
}

template <void (*Store)(FacilityDPartyLink *, const void *)> void StoreLive(void *context, u32, const void *data, u32)
{
    if (FacilityDPartyLink *link = sLive.Of(context); link != nullptr) {
        Store(link, data);
    }
}

} // namespace

void FacilityDPartyLink_Init(FacilityDPartyLink *link, u8 count, bool parent)
{
    std::memset(link, 0, sizeof *link);
    link->count = count;
    link->isParent = parent ? 1 : 0;
    // A cleared field would mean that column 0 was decided, so "nothing yet" needs its own marker.
    link->decided = FACILITY_D_NO_DECISION;
    for (u8 &r : link->partnerRanks) {
        r = 1;
    }
}

void FacilityDPartyLink_RegisterEntries()
{
    constexpr u16 kSize = 2 * FACILITY_D_PARTY_LINK_WORDS;
    // The order has to match FacilityDPartyLinkKind, since Prepare adds the kind to the same first
    // entry: a cursor message, kind 2, goes out as entry 29 and has to land in StoreCursor.
    const FacilityLinkEntry entries[] = {
        { Counter, StoreLive<FacilityDPartyLink_StoreRanks>, nullptr, kSize, 0 },
        { Counter, StoreLive<FacilityDPartyLink_StorePurchase>, nullptr, kSize, 0 },
        { Counter, StoreLive<FacilityDPartyLink_StoreCursor>, nullptr, kSize, 0 },
        { Counter, StoreLive<FacilityDPartyLink_StoreLeave>, nullptr, kSize, 0 },
    };
    for (u32 i = 0; i < 4; ++i) {
        FacilityLink_SetEntry(FACILITY_D_PARTY_FIRST_LINK_ENTRY + i, entries[i]);
    }
}

void FacilityDPartyLink_SetLive(FacilityDPartyLink *link)
{
    sLive.live = link;
}

bool FacilityDPartyLink_IsLive(const void *state)
{
    return sLive.Is(state);
}

u32 FacilityDPartyLink_PrepareRanks(FacilityDPartyLink *link, u8 gender, const u8 ranks[3])
{
    const u32 command = Prepare(link, FACILITY_D_PARTY_LINK_RANKS, kRanksTag);
    FacilityLink_SetWord(link->send, 1, gender);
    for (u32 k = 0; k < 3; ++k) {
        FacilityLink_SetWord(link->send, 2 + k, ranks[k]);
    }
    return command;
}

// Builds a request on the child and a decision on the parent. With a decision standing, the parent
// repeats it and ignores the item and action passed in, so both screens apply the same purchase.
u32 FacilityDPartyLink_PreparePurchase(FacilityDPartyLink *link, u8 ownPosition, u16 item, u8 action)
{
    const u32 command = Prepare(link, FACILITY_D_PARTY_LINK_PURCHASE, kPurchaseTag);
    if (link->isParent != 0 && link->decided == FACILITY_D_NO_DECISION) {
        link->decided = ownPosition;
        link->item = item;
        link->action = action;
    }
    FacilityLink_SetWord(link->send, 1, ownPosition);
    // On the child this may still be undecided; the parent's store doesn't read it and derives the
    // column from word 1.
    FacilityLink_SetWord(link->send, 2, link->decided);
    // The decided purchase's item and action go out: on the parent they
    // may be the child's, already taken.
    const bool parent = link->isParent != 0;
    FacilityLink_SetWord(link->send, 4, parent ? link->item : item);
    FacilityLink_SetWord(link->send, 5, parent ? link->action : action);
    return command;
}

u32 FacilityDPartyLink_PrepareCursor(FacilityDPartyLink *link, u8 position)
{
    const u32 command = Prepare(link, FACILITY_D_PARTY_LINK_CURSOR, kCursorTag);
    FacilityLink_SetWord(link->send, 1, position);
    return command;
}

u32 FacilityDPartyLink_PrepareLeave(FacilityDPartyLink *link)
{
    return Prepare(link, FACILITY_D_PARTY_LINK_LEAVE, kLeaveTag);
}

void FacilityDPartyLink_StoreRanks(FacilityDPartyLink *link, const void *data)
{
    for (u32 k = 0; k < 3; ++k) {
        const u16 rank = Word(data, 2 + k);
        if (rank < 1 || rank > 3) {
            Facility_Log("facility D party screen: partner rank %u of kind %u taken as 1", rank, k);
        }
        link->partnerRanks[k] = FacilityDParty_ClampRank(rank);
    }
}

void FacilityDPartyLink_StorePurchase(FacilityDPartyLink *link, const void *data)
{
    const u16 position = Word(data, 1);
    const u16 item = Word(data, 4);
    const u16 action = Word(data, 5);
    if (link->isParent != 0) {
        if (link->decided != FACILITY_D_NO_DECISION) {
            // The first purchase decided stands; whatever this one asks is unused.
            link->partnerChosen = 0;
            return;
        }
        // The child's columns follow the parent's: with count 4, its position 2 becomes decided 6.
        // The sum is checked against 0xFF before the casts, which could otherwise cut a bad value
        // down to a valid one.
        const u32 decided = position + link->count;
        if (position >= link->count || action > 0xFF || decided > 0xFF
            || !FacilityDParty_IsPurchaseSound(static_cast<u8>(decided), static_cast<u8>(action), item, link->count)) {
            Facility_Log("facility D party screen: request at %u for action %u item %u dropped", position, action, item);
            return;
        }
        link->partnerChosen = static_cast<u8>(position);
        link->decided = static_cast<u8>(decided);
        link->item = item;
        link->action = static_cast<u8>(action);
        return;
    }
    const u16 decided = Word(data, 2);
    if (decided > 0xFF || action > 0xFF
        || !FacilityDParty_IsPurchaseSound(static_cast<u8>(decided), static_cast<u8>(action), item, link->count)) {
        Facility_Log("facility D party screen: decision at %u for action %u item %u dropped", decided, action, item);
        return;
    }
    // Only marks the partner's column, so a bad position falls back to 0 without losing the
    // decision.
    link->partnerChosen = position < link->count ? static_cast<u8>(position) : 0;
    link->decided = static_cast<u8>(decided);
    link->item = item;
    link->action = static_cast<u8>(action);
}

void FacilityDPartyLink_StoreCursor(FacilityDPartyLink *link, const void *data)
{
    const u16 position = Word(data, 1);
    // The exit button (count) is a place too.
    if (position > link->count) {
        Facility_Log("facility D party screen: partner cursor at %u dropped", position);
        return;
    }
    link->partnerPosition = static_cast<u8>(position);
}

void FacilityDPartyLink_StoreLeave(FacilityDPartyLink *link, const void *data)
{
    link->partnerLeft = Word(data, 0) != 0 ? 1 : 0;
}

void FacilityDPartyLink_ClearDecision(FacilityDPartyLink *link)
{
    // Until this runs the parent turns down new requests and PreparePurchase keeps sending the old
    // decision. Item and action stay behind but count only beside a decision.
    link->decided = FACILITY_D_NO_DECISION;
    link->receiveCount = 0;
}

void FacilityDPartyLink_RaisePartnerRank(FacilityDPartyLink *link, u8 category)
{
    // The bound also turns away 0xFF, which GetRaiseCategory gives for actions that raise nothing.
    if (category < 3 && link->partnerRanks[category] < 3) {
        ++link->partnerRanks[category];
    }
}
