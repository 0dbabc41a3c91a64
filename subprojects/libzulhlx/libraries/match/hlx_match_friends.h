#pragma once
// The friends match's partner choice: the status text a matching host
// shows ("/FME/<group size - 1>/MDF/<Y or N>/VER/3"), the next friend to ask
// in the caller's order (one whose presence status is 4 with the same group
// size and version, not yet in the group), and whether hosts are listed
// friends. What is known of a friend comes through a probe, by default the
// roster and the presence connection.
//
// Main thread. Sources: hlx_match_friends.cpp.
#include "zul/types.h"

inline constexpr s32 HLX_STATUS_MATCHING_FRIENDS = 4;

struct HlxFriendProbe {
    // Profile id of a friend-list entry; 0 or -1 when it has none.
    s32 (*profileOf)(s32 friendIndex, void *param);
    // 1 with the buddy's presence status and status text (256 bytes), 0
    // when the presence connection cannot tell.
    u32 (*statusOf)(s32 profileId, s32 *status, char *statusText, void *param);
    void *param;
};

// The roster's friend list and the control's presence connection.
const HlxFriendProbe *HLXi_DefaultFriendProbe();

struct HlxFriendSearch {
    const u8 *order; // friend-list indexes in the order to try
    s32 orderCount;
    s32 friendListLength;
    u8 cursor; // position in order; left on the candidate
    u8 targetCount;
    const u32 *hostIds; // profile ids already in the group
    u32 hostCount;
};

// Writes the status text (at most 256 bytes with its terminator).
void HLXi_BuildFriendsStatus(char *out, u8 targetCount, u32 distantFriends);
// The candidate's profile id, starting at the cursor (startHere) or after
// it; 0 when a whole round finds none.
s32 HLXi_FindNextFriend(HlxFriendSearch *search, u32 startHere, const HlxFriendProbe *probe);
// 1 when a friend named by the order has the profile id.
u32 HLX_IsListedFriend(const HlxFriendSearch *search, s32 profileId, const HlxFriendProbe *probe);
// 1 when each profile id is a listed friend; with distant friends allowed,
// 1 in state 4 without looking and only the first looked at in state 1.
u32 HLX_AreAllFriends(const HlxFriendSearch *search, const u32 *profileIds, u32 count, u32 distantFriends,
    u32 matchState, const HlxFriendProbe *probe);
