/*
 * Chooses the friend a friends match asks next and judges whether hosts are friends, with what is
 * known of a friend fetched through a probe's callbacks. HLXi_FindNextFriend walks the caller's
 * order in a ring and leaves the cursor in the search, so the next call goes on from there; each
 * stop must pass Candidate. What Candidate demands of a friend's status text is what
 * HLXi_BuildFriendsStatus writes, so the two have to change together.
 */
#include "hlx_match_friends.h"

#include "base/hlx_friend.h"
#include "base/hlx_text.h"
#include "hlx_friends_match.h"
#include "hlx_roster.h"
#include "kit/gp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

s32 RosterProfileOf(s32 friendIndex, void *)
{
    const u8 *list = HLX_GetFriendListPointer();
    if (list == nullptr || friendIndex < 0 || friendIndex >= HLX_GetFriendListLength() ||
        HLX_IsValidFriendEntry(list + static_cast<size_t>(friendIndex) * HLX_FRIEND_ENTRY_SIZE) == 0) {
        return 0;
    }
    return HLXi_FriendProfileId(friendIndex);
}

u32 PresenceStatusOf(s32 profileId, s32 *status, char *statusText, void *)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr || c->presence == nullptr) {
        return 0;
    }
    const s32 index = gpGetBuddyIndex(c->presence, profileId);
    GpBuddyStatus buddy {};
    if (index < 0 || gpGetBuddyStatus(c->presence, index, &buddy) != GP_NO_ERROR) {
        return 0;
    }
    *status = buddy.status;
    // The whole buffer is copied, so the terminator is forced; statusText must hold GP_TEXT_SIZE
    // bytes.
    std::memcpy(statusText, buddy.statusText, GP_TEXT_SIZE);
    statusText[GP_TEXT_SIZE - 1] = '\0';
    return 1;
}

const HlxFriendProbe kRosterProbe { RosterProfileOf, PresenceStatusOf, nullptr };

// A field of a status text as a base-10 number; -1 when missing or empty.
long Field(const char *text, const char *key)
{
    char value[GP_TEXT_SIZE];
    if (HLX_FindKeyValue(key, value, sizeof value, text, '/') <= 0) {
        return -1;
    }
    return std::strtol(value, nullptr, 10);
}

bool InGroup(const HlxFriendSearch *s, s32 profileId)
{
    for (u32 i = 0; s->hostIds != nullptr && i < s->hostCount; i++) {
        if (s->hostIds[i] == static_cast<u32>(profileId)) {
            return true;
        }
    }
    return false;
}

s32 Candidate(const HlxFriendSearch *s, u8 position, const HlxFriendProbe *probe)
{
    const s32 index = s->order[position];
    if (index >= s->friendListLength) {
        return 0;
    }
    const s32 profile = probe->profileOf(index, probe->param);
    if (profile == 0 || profile == -1 || InGroup(s, profile)) {
        return 0;
    }
    s32 status = 0;
    char text[GP_TEXT_SIZE] = {};
    if (probe->statusOf(profile, &status, text, probe->param) == 0 || status != HLX_STATUS_MATCHING_FRIENDS) {
        return 0;
    }
    char mdf[GP_TEXT_SIZE];
    if (HLX_FindKeyValue("MDF", mdf, sizeof mdf, text, '/') <= 0) {
        return 0;
    }
    // MDF need only be present; its Y or N is not compared. Size and version must be equal:
    // "/FME/3/MDF/N/VER/3" passes for a targetCount of 3, and a missing field gives -1, which no
    // targetCount equals.
    return Field(text, "VER") == 3 && Field(text, "FME") == s->targetCount ? profile : 0;
}

} // namespace

const HlxFriendProbe *HLXi_DefaultFriendProbe()
{
    return &kRosterProbe;
}

void HLXi_BuildFriendsStatus(char *out, u8 targetCount, u32 distantFriends)
{
    char text[HLX_KEY_VALUE_TEXT_MAX];
    char count[8];
    std::snprintf(count, sizeof count, "%u", targetCount);
    HLX_FormatKeyValue("FME", count, text, '/');
    HLX_AppendKeyValue("MDF", distantFriends != 0 ? "Y" : "N", text, '/');
    HLX_AppendKeyValue("VER", "3", text, '/');
    // Cut to GP_TEXT_SIZE - 1 characters so that text and terminator fit a status buffer.
    const size_t length = strnlen(text, GP_TEXT_SIZE - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

s32 HLXi_FindNextFriend(HlxFriendSearch *s, u32 startHere, const HlxFriendProbe *probe)
{
    if (s == nullptr || s->order == nullptr || s->orderCount <= 0 || probe == nullptr) {
        return 0;
    }
    const s32 count = s->orderCount < 64 ? s->orderCount : 64;
    // A cursor left past the end of a shorter order restarts at 0.
    s32 position = s->cursor < count ? s->cursor : 0;
    for (s32 visited = 0; visited < count; visited++) {
        // With 3 friends and the cursor at 2, startHere visits 2, 0, 1; without it 0, 1, 2, so the
        // friend at the cursor comes last but is still tried.
        if (visited > 0 || startHere == 0) {
            position = (position + 1) % count;
        }
        s->cursor = static_cast<u8>(position);
        if (const s32 profile = Candidate(s, static_cast<u8>(position), probe)) {
            return profile;
        }
    }
    return 0;
}

u32 HLX_IsListedFriend(const HlxFriendSearch *s, s32 profileId, const HlxFriendProbe *probe)
{
    if (s == nullptr || s->order == nullptr || probe == nullptr || profileId <= 0) {
        return 0;
    }
    const s32 count = s->orderCount < 64 ? s->orderCount : 64;
    for (s32 i = 0; i < count; i++) {
        // The index is compared with the list length first, so that the probe is not asked about
        // an entry past the end.
        if (s->order[i] < s->friendListLength && probe->profileOf(s->order[i], probe->param) == profileId) {
            return 1;
        }
    }
    return 0;
}

u32 HLX_AreAllFriends(const HlxFriendSearch *s, const u32 *profileIds, u32 count, u32 distantFriends,
    u32 matchState, const HlxFriendProbe *probe)
{
    if (distantFriends != 0 && matchState == 4) {
        return 1;
    }
    // An empty list passes as all friends: the loop then has nothing to refuse.
    const u32 looked = distantFriends != 0 && matchState == 1 && count > 1 ? 1 : count;
    for (u32 i = 0; i < looked; i++) {
        if (HLX_IsListedFriend(s, static_cast<s32>(profileIds[i]), probe) == 0) {
            return 0;
        }
    }
    return 1;
}
