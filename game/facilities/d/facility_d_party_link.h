#pragma once
// The link messages of facility D's party screen: entries 27-30 of the
// complex's table (link ids 49-52), 20 words each. 49 carries a player's
// ranks, 50 a purchase request or the parent's decision, 51 the cursor,
// 52 the leaving. The screen embeds one FacilityDPartyLink, makes it live
// and installs the table with it as context; the stores below write only
// what the phases poll.
//
// Received words are checked here, once: ranks outside 1-3 become 1; a
// request or decision naming a position past both sides' columns, an
// action outside 1-10 or a rental item in neither list is dropped
// (logged). The parent keeps the first purchase decided: a request that
// comes after it is dropped (the partner's chosen column becomes 0).
//
// Sources: facility_d_party_link.cpp.
#include "game/facilities/d/facility_d_party_rules.h"
#include "zul/types.h"

inline constexpr u32 FACILITY_D_PARTY_FIRST_LINK_ENTRY = 27;
inline constexpr u32 FACILITY_D_PARTY_LINK_WORDS = 20;

enum FacilityDPartyLinkKind : u8 {
    FACILITY_D_PARTY_LINK_RANKS = 0,    // id 49
    FACILITY_D_PARTY_LINK_PURCHASE = 1, // id 50
    FACILITY_D_PARTY_LINK_CURSOR = 2,   // id 51
    FACILITY_D_PARTY_LINK_LEAVE = 3,    // id 52
};

struct FacilityDPartyLink {
    u8 receiveCount;
    u8 count;    // columns: 4 when linked
    u8 isParent; // set by the screen from its link id
    u8 partnerPosition;
    u8 partnerChosen;
    u8 partnerLeft;
    u8 partnerRanks[3];
    u8 decided; // FACILITY_D_NO_DECISION, or a column (+ count: the child's)
    u8 action;
    u16 item;
    u8 send[2 * FACILITY_D_PARTY_LINK_WORDS];
};

void FacilityDPartyLink_Init(FacilityDPartyLink *link, u8 count, bool parent);
void FacilityDPartyLink_RegisterEntries();
void FacilityDPartyLink_SetLive(FacilityDPartyLink *link);
bool FacilityDPartyLink_IsLive(const void *state);

// Fill the send block; each returns the link command to send it with.
u32 FacilityDPartyLink_PrepareRanks(FacilityDPartyLink *link, u8 gender, const u8 ranks[3]);
// The parent with nothing decided takes its own purchase first.
u32 FacilityDPartyLink_PreparePurchase(FacilityDPartyLink *link, u8 ownPosition, u16 item, u8 action);
u32 FacilityDPartyLink_PrepareCursor(FacilityDPartyLink *link, u8 position);
u32 FacilityDPartyLink_PrepareLeave(FacilityDPartyLink *link);

// The stores of the four entries (the dispatcher has counted the message
// and kept the player's own copies out).
void FacilityDPartyLink_StoreRanks(FacilityDPartyLink *link, const void *data);
void FacilityDPartyLink_StorePurchase(FacilityDPartyLink *link, const void *data);
void FacilityDPartyLink_StoreCursor(FacilityDPartyLink *link, const void *data);
void FacilityDPartyLink_StoreLeave(FacilityDPartyLink *link, const void *data);

// After a purchase was applied on both screens.
void FacilityDPartyLink_ClearDecision(FacilityDPartyLink *link);
// The partner's copy of a rank after a raise on its side (never past 3).
void FacilityDPartyLink_RaisePartnerRank(FacilityDPartyLink *link, u8 category);
