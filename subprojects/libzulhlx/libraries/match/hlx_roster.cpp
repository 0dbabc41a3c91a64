/*
 * Reconciles the game's saved friend entries with the presence buddy list, first in one
 * synchronisation and then through callbacks. HLXi_SetupRoster must come before
 * HLXi_StartRosterSync; HLXi_ProcessRoster, called repeatedly, then runs the paced presence step,
 * the buddy pass and the walk over the entries, which pauses while a profile search is out. Buddy
 * requests and authorisation notices arrive as kit callbacks and change the same entries. The
 * state they share is the caller's control behind sRoster, which is null after shutdown. A kit
 * failure passed to Failed ends a running synchronisation through HLXi_RosterError.
 */
#include "hlx_roster.h"

#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "hlx_friends_match.h"
#include "hlx_login.h"
#include "hlx_storage.h"

#include <cstdint>
#include <cstring>

namespace {

HlxRosterControl *sRoster = nullptr;

// Does no checks: the caller must have a roster with a friend list and an index within
// friendCount.
u8 *Entry(s32 index)
{
    return sRoster->friendList + static_cast<size_t>(index) * HLX_FRIEND_ENTRY_SIZE;
}

// Reads the connection through the caller's pointer each time, so a connection replaced or set to
// null there is seen at once.
GpConnection *Presence()
{
    return sRoster != nullptr && sRoster->presenceRef != nullptr ? *sRoster->presenceRef : nullptr;
}

// Maps a kit result of the roster; true when it failed.
bool Failed(GpResult result)
{
    struct Mapped {
        u32 errorClass;
        s32 code;
    };
    // Indexed by the result itself, so the table needs an entry for each value up to
    // GP_SERVER_ERROR. Larger results count as no failure.
    static const Mapped kMap[] = { { 0, 0 }, { 9, -71001 }, { 9, -71002 }, { 6, -71010 }, { 6, -71020 } };
    if (result <= GP_NO_ERROR || result > GP_SERVER_ERROR) {
        return false;
    }
    // This also puts the roster back to idle and, during a synchronisation, calls the done
    // callback. Callers therefore stop their work when Failed returns true.
    HLXi_RosterError(kMap[result].errorClass, kMap[result].code);
    return true;
}

bool IsBuddy(s32 profile)
{
    return profile > 0 && gpGetBuddyIndex(Presence(), profile) >= 0;
}

// Clears the entry in place and shifts nothing, so the indexes of the other entries stay valid for
// running loops and for the game.
void Remove(s32 removed, s32 kept)
{
    HLX_ClearFriendEntry(Entry(removed));
    sRoster->listChanged = 1;
    if (sRoster->deletedCallback != nullptr) {
        sRoster->deletedCallback(removed, kept, sRoster->deletedParam);
    }
}

void MakeMutual(s32 index, s32 profile)
{
    HLXi_CreateProfileIdEntry(Entry(index), profile);
    HLXi_SetMutualFriend(Entry(index), 1);
}

void RelayMutual(s32 index)
{
    // During a synchronisation the mutual callback is held back, while the status callback still
    // runs.
    if (sRoster->mutualCallback != nullptr && sRoster->state != 1) {
        sRoster->mutualCallback(index, sRoster->mutualParam);
    }
    if (sRoster->statusCallback != nullptr) {
        char location[GP_TEXT_SIZE] = {};
        s32 status = HLX_ReadFriendStatus(Entry(index), location);
        sRoster->statusCallback(index, status, location, sRoster->statusParam);
    }
}

// True when entry k duplicates an earlier one (one of them is removed).
bool RemoveDuplicate(s32 k, s32 profile)
{
    // The earlier entry wins unless only the later one is mutual. If entries 2 and 5 share a
    // profile and only 5 is mutual, entry 2 is cleared and the game is told removed 2, kept 5.
    for (s32 i = 0; i < k; i++) {
        if (HLXi_FriendProfileId(i) != profile) {
            continue;
        }
        if (HLX_IsMutualFriend(Entry(k)) && !HLX_IsMutualFriend(Entry(i))) {
            Remove(i, k);
        } else {
            Remove(k, i);
        }
        return true;
    }
    return false;
}

bool IsLoginId(s32 index)
{
    return HLXi_GetFriendEntryKind(Entry(index)) == HLX_FRIEND_ENTRY_LOGIN_ID;
}

void NickOf(s32 index, char *nick)
{
    HLXi_EntryToUniqueNick(HLXi_GetLoginUserRecord(), Entry(index), nick);
}

// Goes through the service's buddies, not the saved entries: a buddy without an entry is deleted
// there, and one with an entry makes that entry mutual. With three buddies and the one at index 1
// unwanted, count drops to 2 and index 1 then holds the former third.
bool BuddyListPass()
{
    s32 count = 0;
    if (Failed(gpGetNumBuddies(Presence(), &count))) {
        return false;
    }
    for (s32 b = 0; b < count;) {
        GpBuddyStatus buddy {};
        if (Failed(gpGetBuddyStatus(Presence(), b, &buddy))) {
            return false;
        }
        s32 j = HLXi_FriendIndexOfProfile(buddy.profile);
        if (j < 0) {
            // Deleting shifts the list: the same index is looked at again.
            if (Failed(gpDeleteBuddy(Presence(), buddy.profile))) {
                return false;
            }
            count--;
            continue;
        }
        if (!HLX_IsMutualFriend(Entry(j))) {
            MakeMutual(j, buddy.profile);
            sRoster->listChanged = 1;
        }
        b++;
    }
    sRoster->phase = 1;
    return true;
}

void SearchCallback(GpConnection *, void *arg, void *param);

// Resumes at nextIndex, so one call may handle many entries. An entry with a profile id is checked
// for duplicates and gets a buddy request if it is not a buddy yet; an entry that has neither a
// profile id nor a login id is stepped over.
void Walk()
{
    while (sRoster->nextIndex < sRoster->friendCount) {
        const s32 k = sRoster->nextIndex;
        const s32 p = HLXi_FriendProfileId(k);
        if (p != 0) {
            if (!RemoveDuplicate(k, p) && !IsBuddy(p) && Failed(gpSendBuddyRequest(Presence(), p, ""))) {
                return;
            }
        } else if (IsLoginId(k)) {
            char nick[HLX_UNIQUE_NICK_SIZE];
            NickOf(k, nick);
            // The entry index travels in the pointer parameter, and SearchCallback turns it back
            // into a number.
            if (Failed(gpProfileSearch(Presence(), nick, SearchCallback, reinterpret_cast<void *>(static_cast<intptr_t>(k))))) {
                return;
            }
            // Phase 2 stops the walk at this entry: nextIndex is left alone here, and
            // SearchCallback moves it on when the search ends.
            sRoster->phase = 2;
            return;
        }
        sRoster->nextIndex++;
    }
}

bool DuplicatesEarlier(s32 k, s32 profile)
{
    for (s32 i = 0; i < k; i++) {
        if (HLXi_FriendProfileId(i) == profile) {
            return true;
        }
    }
    return false;
}

// Finishes the entry on which Walk paused, by advancing nextIndex and going back to phase 1. The
// results may come in several calls, and the walk stays paused while more are announced.
void SearchCallback(GpConnection *, void *arg, void *param)
{
    auto *search = static_cast<GpSearchArg *>(arg);
    const s32 k = static_cast<s32>(reinterpret_cast<intptr_t>(param));
    // The roster may have been shut down or set up with a shorter list since the search began.
    if (sRoster == nullptr || k < 0 || k >= sRoster->friendCount) {
        return;
    }
    const bool empty = HLXi_GetFriendEntryKind(Entry(k)) == HLX_FRIEND_ENTRY_EMPTY;
    if (search->result == GP_NO_ERROR && search->count > 0 && !empty) {
        if (sRoster->state != 1) {
            return;
        }
        for (u32 m = 0; m < search->count; m++) {
            // Checked over all matches before any request goes out: if an earlier entry already
            // has one of these profiles, this entry is passed over without a request.
            if (DuplicatesEarlier(k, search->matches[m].profile)) {
                sRoster->nextIndex++;
                sRoster->phase = 1;
                search->more = GP_SEARCH_DONE;
                return;
            }
        }
        for (u32 m = 0; m < search->count; m++) {
            const s32 profile = search->matches[m].profile;
            // An existing buddy settles which match is meant, so the entry takes its profile id
            // and the search is stopped. Otherwise each match gets a request, and the entry stays
            // a login id for now.
            if (IsBuddy(profile)) {
                MakeMutual(k, profile);
                RelayMutual(k);
                sRoster->nextIndex++;
                sRoster->phase = 1;
                search->more = GP_SEARCH_DONE;
                sRoster->listChanged = 1;
                return;
            }
            if (Failed(gpSendBuddyRequest(Presence(), profile, ""))) {
                return;
            }
        }
        if (search->more == GP_SEARCH_MORE) {
            return;
        }
    } else {
        // Reached without matches, after a failed search, or when the entry was emptied meanwhile.
        // No match is not an error: the walk just goes on to the next entry.
        if (Failed(search->result) || (sRoster->state != 1 && !empty)) {
            return;
        }
    }
    sRoster->nextIndex++;
    sRoster->phase = 1;
}

// Characters 10-13 of a unique nick: the game code.
bool SameGameCode(const char *nick)
{
    char own[HLX_UNIQUE_NICK_SIZE];
    HLXi_FormatUniqueNick(own, 0, HLX_GetGameCode(HLXi_GetLoginUserRecord()), 0);
    // The comparison reads offsets 9 to 12, so the nick needs at least 13 characters.
    return std::strlen(nick) >= 13 && std::memcmp(nick + 9, own + 9, 4) == 0;
}

// Decides on another player's buddy request once the profile's unique nick is known. A login id
// entry is matched by nick, as it has no profile id yet; other entries are matched by profile id
// and must also share the game code.
void RequestInfoCallback(GpConnection *, void *arg, void *)
{
    const auto *info = static_cast<const GpInfoArg *>(arg);
    if (sRoster == nullptr || sRoster->friendList == nullptr || info->result != GP_NO_ERROR) {
        return;
    }
    u32 accepted = 0;
    for (s32 i = 0; i < sRoster->friendCount; i++) {
        const u32 kind = HLXi_GetFriendEntryKind(Entry(i));
        if (kind == HLX_FRIEND_ENTRY_LOGIN_ID) {
            char nick[HLX_UNIQUE_NICK_SIZE];
            NickOf(i, nick);
            if (std::strcmp(nick, info->uniqueNick) == 0) {
                if (Failed(gpAuthorizeAdd(Presence(), info->profile))) {
                    return;
                }
                // From here on the entry is found by profile id. It is not marked mutual yet; that
                // follows in NoticeInfoCallback or in a later buddy pass.
                HLXi_CreateProfileIdEntry(Entry(i), info->profile);
                sRoster->listChanged = 1;
                accepted++;
            }
        } else if ((kind == HLX_FRIEND_ENTRY_PROFILE || kind == HLX_FRIEND_ENTRY_KEY)
            && HLXi_FriendProfileId(i) == info->profile && SameGameCode(info->uniqueNick)) {
            if (Failed(gpAuthorizeAdd(Presence(), info->profile))) {
                return;
            }
            accepted++;
        }
    }
    // Accepting covers one direction only, so a request of our own goes back. A profile that
    // matched no entry is denied.
    if (accepted != 0) {
        Failed(gpSendBuddyRequest(Presence(), info->profile, ""));
    } else {
        Failed(gpDenyBuddyRequest(Presence(), info->profile));
    }
}

// A friend-key entry followed by a profile id entry of the same profile
// become one profile id entry; the mutual flag carries over.
void MergeDuplicates(s32 profile)
{
    s32 first = -1;
    for (s32 i = 0; i < sRoster->friendCount; i++) {
        if (HLXi_FriendProfileId(i) != profile) {
            continue;
        }
        if (first < 0) {
            first = i;
            continue;
        }
        // Both flags are read before the first entry is written anew, so the result does not
        // depend on what the rewriting leaves of them.
        const u32 mutual = HLX_IsMutualFriend(Entry(first)) | HLX_IsMutualFriend(Entry(i));
        HLXi_CreateProfileIdEntry(Entry(first), profile);
        HLXi_SetMutualFriend(Entry(first), mutual);
        Remove(i, first);
    }
}

// Runs after the other side has authorised us: each entry of that player becomes mutual, then
// duplicates are merged. The game is told only if none of these entries was mutual before, so a
// repeated notice stays quiet.
void NoticeInfoCallback(GpConnection *, void *arg, void *)
{
    const auto *info = static_cast<const GpInfoArg *>(arg);
    if (sRoster == nullptr || sRoster->friendList == nullptr || info->result != GP_NO_ERROR || info->profile <= 0) {
        return;
    }
    bool matched = false;
    bool wasMutual = false;
    for (s32 i = 0; i < sRoster->friendCount; i++) {
        const u32 kind = HLXi_GetFriendEntryKind(Entry(i));
        bool match = false;
        if (kind == HLX_FRIEND_ENTRY_LOGIN_ID) {
            char nick[HLX_UNIQUE_NICK_SIZE];
            NickOf(i, nick);
            match = std::strcmp(nick, info->uniqueNick) == 0;
        } else if (kind == HLX_FRIEND_ENTRY_PROFILE || kind == HLX_FRIEND_ENTRY_KEY) {
            match = HLXi_FriendProfileId(i) == info->profile;
        }
        if (!match) {
            continue;
        }
        matched = true;
        if (HLX_IsMutualFriend(Entry(i))) {
            wasMutual = true;
        } else {
            MakeMutual(i, info->profile);
        }
    }
    if (!matched) {
        return;
    }
    MergeDuplicates(info->profile);
    sRoster->listChanged = 1;
    if (!wasMutual) {
        // The index is looked up again, because the merge may have cleared the entry matched
        // above.
        RelayMutual(HLXi_FriendIndexOfProfile(info->profile));
    }
}

} // namespace

// Stores the pointers as given, so the control, the connection pointer and the friend list must
// outlive the roster's use. Callbacks set earlier in this control are wiped.
void HLXi_SetupRoster(HlxRosterControl *roster, GpConnection **presenceRef, const u16 *screenNameRef, u8 *friendList,
    s32 friendCount)
{
    std::memset(roster, 0, sizeof *roster);
    roster->presenceRef = presenceRef;
    roster->screenNameRef = screenNameRef;
    // A list without entries is no list: there is nothing to wait for.
    roster->friendCount = friendList == nullptr || friendCount < 0 ? 0 : friendCount > 255 ? 255 : friendCount;
    // friendCount is at most 255, a value that the u8 nextIndex can still reach; with 256 entries
    // the walk would never end.
    roster->friendList = roster->friendCount == 0 ? nullptr : friendList;
    sRoster = roster;
}

void HLXi_StartRosterSync(HlxRosterDoneFn done, void *doneParam, HlxFriendStatusFn status, void *statusParam,
    HlxFriendDeletedFn deleted, void *deletedParam)
{
    if (sRoster == nullptr) {
        return;
    }
    sRoster->syncDoneCallback = done;
    sRoster->syncDoneParam = doneParam;
    sRoster->statusCallback = status;
    sRoster->statusParam = statusParam;
    sRoster->deletedCallback = deleted;
    sRoster->deletedParam = deletedParam;
    sRoster->listChanged = 0;
    sRoster->phase = 0;
    sRoster->doneSteps = 0;
    sRoster->nextIndex = 0;
    sRoster->state = 1;
    // Completion needs two steps. One is counted here, the other when the walk ends or, without a
    // friend list, just below. The done callback thus comes from a later HLXi_ProcessRoster, not
    // from this call.
    sRoster->doneSteps += 1;
    if (sRoster->friendList == nullptr) {
        sRoster->doneSteps += 1;
    }
}

// Needs a roster, as sRoster is not checked. A call that comes too early reports no error without
// running the kit.
u32 HLXi_ProcessPresence()
{
    if (HLXi_NowMs() - sRoster->lastProcessTick < HLX_ROSTER_PACE_MS) {
        return GP_NO_ERROR;
    }
    sRoster->processCount++;
    sRoster->lastProcessTick = HLXi_NowMs();
    return gpProcess(Presence());
}

void HLXi_ProcessRoster()
{
    if (sRoster == nullptr || HLXi_IsError() != 0) {
        return;
    }
    // Storage serves the player's own data too: it runs with or without a friend list.
    HLXi_StepStorage();
    // Checked again, since the storage step may have ended the roster.
    if (sRoster == nullptr) {
        return;
    }
    if (sRoster->friendList == nullptr) {
        if (Presence() != nullptr) {
            HLXi_HandlePresenceResult(static_cast<GpResult>(HLXi_ProcessPresence()));
        }
    } else {
        if (Presence() != nullptr) {
            if (HLXi_HandlePresenceResult(static_cast<GpResult>(HLXi_ProcessPresence())) != 0 || sRoster == nullptr) {
                return;
            }
            if (sRoster->state == 0) {
                return;
            }
            // The eighth paced step is the first to pass. Counted from HLXi_RestartRosterTimer,
            // that is at least 8 times 300, or 2400 ms.
            if (sRoster->phase != 3 && sRoster->processCount > HLX_ROSTER_SETTLE_STEPS) {
                if (sRoster->phase == 0 && !BuddyListPass()) {
                    return;
                }
                if (sRoster->phase == 1) {
                    Walk();
                }
                // A walk paused in phase 2 does not count as finished, even on the last entry.
                if (sRoster->state == 1 && sRoster->phase == 1 && sRoster->nextIndex >= sRoster->friendCount) {
                    sRoster->phase = 3;
                    sRoster->doneSteps += 1;
                }
            }
        }
    }
    if (sRoster->state == 1 && sRoster->doneSteps >= 2) {
        // Set before the callback, so that a synchronisation started from inside it is not
        // overwritten.
        sRoster->doneSteps = 0;
        sRoster->state = 2;
        if (sRoster->syncDoneCallback != nullptr) {
            sRoster->syncDoneCallback(0, sRoster->listChanged, sRoster->syncDoneParam);
        }
    }
}

void HLXi_RosterError(u32 errorClass, s32 code)
{
    if (sRoster == nullptr) {
        return;
    }
    // Class 0 sets no error and calls nothing: it just returns the roster to idle.
    if (errorClass != 0) {
        HLXi_SetError(errorClass, code);
        if (sRoster->state == 1 && sRoster->syncDoneCallback != nullptr) {
            sRoster->syncDoneCallback(errorClass, sRoster->listChanged, sRoster->syncDoneParam);
        }
    }
    sRoster->state = 0;
    sRoster->phase = 0;
    sRoster->doneSteps = 0;
}

void HLXi_RestartRosterTimer()
{
    if (sRoster != nullptr) {
        sRoster->processCount = 0;
        sRoster->lastProcessTick = HLXi_NowMs();
    }
}

HlxRosterControl *HLXi_GetRoster()
{
    return sRoster;
}

// Only forgets the control and frees nothing. Kit callbacks that arrive later see null and return.
void HLXi_ShutdownRoster()
{
    sRoster = nullptr;
}

// The answer needs the sender's unique nick, so it is fetched first and RequestInfoCallback
// decides. Without a friend list the request is left unanswered.
void HLXi_RosterBuddyRequest(GpConnection *, void *arg, void *)
{
    const auto *request = static_cast<const GpRequestArg *>(arg);
    if (sRoster == nullptr || sRoster->friendList == nullptr) {
        return;
    }
    Failed(gpGetInfo(Presence(), request->profile, RequestInfoCallback, nullptr));
}

void HLXi_RosterBuddyStatus(GpConnection *, void *arg, void *)
{
    const auto *changed = static_cast<const GpStatusArg *>(arg);
    if (sRoster == nullptr || sRoster->statusCallback == nullptr) {
        return;
    }
    const s32 index = HLXi_FriendIndexOfProfile(changed->profile);
    GpBuddyStatus status {};
    // Two indexes are in play: the entry's, for the game, and the buddy's, for the kit. A failed
    // read is dropped here without Failed, so it does not put the roster into error.
    if (index < 0 || gpGetBuddyStatus(Presence(), changed->index, &status) != GP_NO_ERROR) {
        return;
    }
    sRoster->statusCallback(index, status.status, status.locationText, sRoster->statusParam);
}

u32 HLXi_RosterTakeMessage(const GpMessageArg *message)
{
    if (std::strcmp(message->text, HLX_AUTHORIZED_TEXT) != 0) {
        return 0;
    }
    if (sRoster != nullptr && sRoster->friendList != nullptr) {
        Failed(gpGetInfo(Presence(), message->profile, NoticeInfoCallback, nullptr));
    }
    // The message counts as taken even when there is no friend list to update.
    return 1;
}

// HLXi_StartRosterSync replaces this callback with its own argument, so one set earlier is lost
// then.
void HLX_SetStatusChangeCallback(HlxFriendStatusFn callback, void *param)
{
    if (sRoster != nullptr) {
        sRoster->statusCallback = callback;
        sRoster->statusParam = param;
    }
}

void HLX_SetMutualFriendCallback(HlxMutualFriendFn callback, void *param)
{
    if (sRoster != nullptr) {
        sRoster->mutualCallback = callback;
        sRoster->mutualParam = param;
    }
}

u8 *HLX_GetFriendListPointer()
{
    return sRoster != nullptr ? sRoster->friendList : nullptr;
}

s32 HLX_GetFriendListLength()
{
    return sRoster != nullptr ? sRoster->friendCount : 0;
}

s32 HLXi_FriendProfileId(s32 index)
{
    if (sRoster == nullptr || sRoster->friendList == nullptr || index < 0 || index >= sRoster->friendCount) {
        return 0;
    }
    const s32 p = HLX_GetProfileIdOfEntry(HLXi_GetLoginUserRecord(), Entry(index));
    // Folds -1 into 0, so callers have a single value for an entry without a profile id.
    return p == -1 ? 0 : p;
}

s32 HLXi_FriendIndexOfProfile(s32 profileId)
{
    // Entries without a profile id report 0, so a search for 0 would wrongly find the first of
    // them.
    if (profileId == 0 || sRoster == nullptr) {
        return -1;
    }
    for (s32 i = 0; i < sRoster->friendCount; i++) {
        if (HLXi_FriendProfileId(i) == profileId) {
            return i;
        }
    }
    return -1;
}
