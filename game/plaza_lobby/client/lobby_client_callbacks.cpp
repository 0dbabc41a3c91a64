// The library's 17 callbacks: each checks what a peer or the service sent
// before it touches the mirror.
#include "game/plaza_lobby/client/lobby_client_internal.h"
#include "game/plaza_lobby/client/lobby_recruits.h"

#include "game/data/world/globe_place.h"
#include "game/system/frame/debug_assert.h"
#include "lobby/lobby.h"

#include <cstring>

namespace {

LobbyClientWork *Work()
{
    return gLobbyClient;
}

// The index in list 0 also selects the entry in users and profiles. A negative result covers both
// a missing record and an absent user, so a caller that gets 0 or more may use the record without
// a null check of its own.
s32 SlotOf(s32 userId)
{
    return gLobbyClient != nullptr ? LobbyClientList_Find(&gLobbyClient->lists[0], userId) : -1;
}

u8 *ProfileAt(u32 slot)
{
    return gLobbyClient->profiles + slot * gLobbyClient->profileSize;
}

// A shorter profile is zero-filled, a longer one cut.
void StoreProfile(u32 slot, const u8 *profile, u32 size)
{
    LobbyClientWork *w = gLobbyClient;
    u8 *to = ProfileAt(slot);
    // A null profile gives take 0 whatever its size, so the whole slot is zeroed. With a
    // profileSize of 200, a 150-byte profile is copied and the last 50 bytes are cleared.
    const u32 take = profile != nullptr ? (size < w->profileSize ? size : w->profileSize) : 0;
    if (take != 0) {
        std::memmove(to, profile, take);
    }
    std::memset(to + take, 0, w->profileSize - take);
}

void StoreRecord(u32 slot, const ZVQ_LobbySystemInfo *info)
{
    LobbyUserRecord &record = gLobbyClient->users[slot];
    record.entryTime = info->entryTime;
    record.channel = static_cast<u32>(info->channelKind);
}

void OnChannelEntered(int success, int channel)
{
    LobbyClientWork *w = Work();
    if (w == nullptr) {
        return;
    }
    if (channel == ZVQ_LOBBY_CHANNEL_MAIN) {
        // The size is passed by address, so it must hold the buffer's capacity before the call. On
        // failure it becomes 0, so no stale length stays beside the buffer.
        w->scheduleSize = LOBBY_SCHEDULE_SIZE;
        if (ZVQ_LobbyGetSchedule(w->schedule, &w->scheduleSize) != ZVQ_LOBBY_OK) {
            Debug_AssertFailed();
            w->scheduleSize = 0;
        }
        ZVQ_LobbyRequestChannelData(-1, ZVQ_LOBBY_CHANNEL_MAIN, LOBBY_WORLD_PLACE_KEY, nullptr);
        return;
    }
    // Channels 1-4 stand for sub-rooms 0-3, so channel 3 is accepted only while subRoom is 2. With
    // subRoom at LOBBY_SUBROOM_NONE (4) no channel matches, and an entry nobody waits for is left
    // again.
    if (channel < 1 || channel > static_cast<int>(LOBBY_SUBROOMS) || channel - 1 != w->subRoom) {
        Debug_AssertFailed();
        ZVQ_LobbyLeaveSubChannel();
        return;
    }
    // OnSystemInfo leaves list 1 alone until the entry state is ENTERED, so the list is rebuilt at
    // this point and kept up change by change afterwards.
    if (success == 1) {
        w->subRoomEntry = LOBBY_SUBROOM_ENTERED;
        LobbyClient_RebuildSubRoomList();
    } else {
        w->subRoomEntry = LOBBY_SUBROOM_REFUSED;
    }
}

void OnUserEntered(int userId, const ZVQ_LobbySystemInfo *info, const u8 *profile, u32 size)
{
    LobbyClientWork *w = Work();
    if (w == nullptr || info == nullptr || userId == -1) {
        return;
    }
    const u32 own = userId == ZVQ_LobbyGetUserId() ? 1 : 0;
    if (own != 0) {
        LobbyClient_ReadServerTime();
    }
    // A 21st user (or one listed already) is not added again.
    if (SlotOf(userId) >= 0 || LobbyClientList_Add(&w->lists[0], userId) == 0) {
        return;
    }
    const u32 slot = static_cast<u32>(SlotOf(userId));
    // Profile and record are stored before the callback, which gets a pointer into the mirror and
    // can already look the user up.
    StoreProfile(slot, profile, size);
    StoreRecord(slot, info);
    if (w->callbacks.userEntered != nullptr) {
        w->callbacks.userEntered(userId, ProfileAt(slot), w->context, own);
    }
}

void OnUserLeft(int userId)
{
    LobbyClientWork *w = Work();
    const s32 slot = SlotOf(userId);
    if (slot < 0) {
        return;
    }
    // Recruits of a player who left end with him.
    LobbyClient_EndRecruitsOf(userId);
    // The callback runs while the user still has his slot, profile and record, so the lobby system
    // can still read them.
    if (w->callbacks.userLeft != nullptr) {
        w->callbacks.userLeft(userId, w->context);
    }
    // The callback may have deleted the record. Only the pointers are compared here; w must not be
    // dereferenced once they differ.
    if (gLobbyClient != w) {
        return;
    }
    w->users[slot] = {};
    std::memset(ProfileAt(static_cast<u32>(slot)), 0, w->profileSize);
    LobbyClientList_Remove(&w->lists[0], userId);
    LobbyClientList_Remove(&w->lists[1], userId);
}

void OnText(int, int, int, const char *)
{
}

void OnBinary(int userId, int channel, int kind, const u8 *bytes, u32 size)
{
    LobbyClientWork *w = Work();
    // The sender must be in the main channel's list even for a sub-channel message. This test also
    // proves that w is not null.
    if (SlotOf(userId) < 0 || kind < 0) {
        return;
    }
    const LobbyMessageKinds *kinds = nullptr;
    // A message marked with no channel is handled like one from the main channel. A sub-channel
    // message counts only for the own one: with subRoom 1, only channel 2 passes.
    if (channel == ZVQ_LOBBY_CHANNEL_MAIN || channel == ZVQ_LOBBY_CHANNEL_NONE) {
        kinds = &w->roomKinds;
    } else if (channel >= 1 && channel <= static_cast<int>(LOBBY_SUBROOMS) && w->subRoom != LOBBY_SUBROOM_NONE
        && channel - 1 == w->subRoom) {
        kinds = &w->subRoomKinds;
    } else {
        return;
    }
    if (kinds->table == nullptr || static_cast<u32>(kind) >= kinds->count) {
        return;
    }
    const LobbyMessageKind &entry = kinds->table[kind];
    // The handler reads its kind's full size: a shorter message is dropped.
    if (entry.handler == nullptr || size < entry.size || (bytes == nullptr && entry.size != 0)) {
        return;
    }
    // The handler is told the kind's size, not the received one: a 40-byte message of a 32-byte
    // kind arrives as 32 bytes.
    entry.handler(userId, bytes, entry.size, kinds->context);
}

void OnChannelData(int, int, int, int, const char *key, const u8 *bytes, u32 size, void *)
{
    LobbyClientWork *w = Work();
    if (w == nullptr || key == nullptr || std::strcmp(key, LOBBY_WORLD_PLACE_KEY) != 0) {
        return;
    }
    // Only the list's exact size is taken; the echo still ends the publish.
    w->placePublishPending = 0;
    if (bytes == nullptr || size != LOBBY_WORLD_PLACE_BYTES) {
        return;
    }
    // Each entry takes four bytes, with the country's low byte first: 0x2C, 0x01 gives country
    // 300.
    for (u32 i = 0; i < LOBBY_WORLD_PLACES; i++) {
        LobbyWorldPlace place;
        place.country = static_cast<u16>(bytes[4 * i] | bytes[4 * i + 1] << 8);
        place.region = bytes[4 * i + 2];
        place.used = bytes[4 * i + 3];
        // One bad entry is emptied by itself and the rest of the list is kept. The country's range
        // is tested before LobbyClient_IsPlaceValid is called.
        if (place.used != 0 && (place.country == 0 || place.country > GLOBE_COUNTRY_MAX
                || LobbyClient_IsPlaceValid(place.country, place.region) == 0)) {
            place = {};
        }
        w->worldPlaces[i] = place;
    }
}

void OnSystemInfo(int userId, const ZVQ_LobbySystemInfo *info)
{
    LobbyClientWork *w = Work();
    const s32 slot = SlotOf(userId);
    if (slot < 0 || info == nullptr) {
        return;
    }
    if (w->subRoom != LOBBY_SUBROOM_NONE && w->subRoomEntry == LOBBY_SUBROOM_ENTERED) {
        const u32 entered = static_cast<u32>(w->subRoom) + 1;
        // The old channel must be read before StoreRecord overwrites it, because list 1 follows
        // the change between the two. With subRoom 2 the own channel is 3: going from no channel
        // to 3 adds the user, going from 3 to any other removes him.
        const u32 was = w->users[slot].channel;
        const u32 now = static_cast<u32>(info->channelKind);
        if (was == ZVQ_LOBBY_CHANNEL_NONE && now == entered) {
            LobbyClientList_Add(&w->lists[1], userId);
        } else if (was == entered && now != entered) {
            LobbyClientList_Remove(&w->lists[1], userId);
        }
    }
    StoreRecord(static_cast<u32>(slot), info);
}

void OnProfileChanged(int userId, const u8 *profile, u32 size)
{
    LobbyClientWork *w = Work();
    const s32 slot = SlotOf(userId);
    if (slot < 0) {
        return;
    }
    StoreProfile(static_cast<u32>(slot), profile, size);
    if (w->callbacks.profileChanged != nullptr) {
        w->callbacks.profileChanged(userId, ProfileAt(static_cast<u32>(slot)), w->context);
    }
}

void OnRecruit(int userId, const u8 *record)
{
    LobbyClient_ReceiveRecruit(userId, record);
}

void OnRecruitEnded(int userId, const u8 *record)
{
    LobbyClient_ReceiveRecruitEnd(userId, record);
}

void OnScheduleEvent(int eventId)
{
    LobbyClientWork *w = Work();
    // Negative ids are dropped before the cast, which would turn -1 into 4294967295.
    if (w != nullptr && w->callbacks.scheduledEvent != nullptr && eventId >= 0) {
        w->callbacks.scheduledEvent(static_cast<u32>(eventId), w->context);
    }
}

void OnProfileChecked(int status, const u8 *profile, u32 size)
{
    LobbyClientWork *w = Work();
    if (w == nullptr) {
        return;
    }
    // A refusal only sets the error flag. An approved profile goes to the lobby system straight
    // from the library's buffer; the mirror is not changed here.
    if (status != 0) {
        w->profileCheckError = 1;
        return;
    }
    if (w->callbacks.profileApproved != nullptr) {
        w->callbacks.profileApproved(profile, size, w->context);
    }
}

// The schedule bytes are not read here, since the mirror's copy is fetched in OnChannelEntered.
// The return value depends on the status alone, even without a work record.
int OnScheduleReceived(int status, const u8 *)
{
    LobbyClientWork *w = Work();
    if (status != 0) {
        if (w != nullptr) {
            w->webDataError = 1;
        }
        return 0;
    }
    return 1;
}

void OnVipList(int status, const u8 *records, u32 count)
{
    LobbyClientWork *w = Work();
    if (w == nullptr) {
        return;
    }
    if (status != 0) {
        w->webDataError = 1;
        return;
    }
    if (count >= LOBBY_VIP_CAPACITY) {
        Debug_AssertFailed();
        count = LOBBY_VIP_CAPACITY;
    }
    // A successful answer without records empties the list, while a failed one returned earlier
    // and left the previous list in place.
    if (records == nullptr) {
        count = 0;
    }
    for (u32 i = 0; i < count; i++) {
        const u8 *r = records + 8 * i;
        // Both values are stored low byte first, so four 0xFF bytes give user id -1. The top byte
        // is cast to u32 before the shift because a value of 128 or more would not fit a signed
        // int.
        w->vips.entries[i].userId = static_cast<s32>(r[0] | r[1] << 8 | r[2] << 16 | static_cast<u32>(r[3]) << 24);
        w->vips.entries[i].phraseSeed = r[4] | r[5] << 8 | r[6] << 16 | static_cast<u32>(r[7]) << 24;
    }
    w->vips.count = count;
}

void OnQuestionnaire(int status, const u8 *record)
{
    LobbyClientWork *w = Work();
    if (w == nullptr) {
        return;
    }
    if (status != 0 || record == nullptr) {
        w->webDataError = 1;
        return;
    }
    // The callback receives no size, so the record must hold at least LOBBY_QUESTIONNAIRE_SIZE
    // bytes.
    std::memcpy(w->questionnaire, record, LOBBY_QUESTIONNAIRE_SIZE);
}

void OnQuestionnaireSent(int)
{
    LobbyClientWork *w = Work();
    if (w == nullptr) {
        return;
    }
    // An answer that arrives in another state fails the check but still ends as SENT.
    if (w->answerState != LOBBY_ANSWER_SENDING) {
        Debug_AssertFailed();
    }
    w->answerState = LOBBY_ANSWER_SENT;
}

void OnFlood(int number)
{
    LobbyClientWork *w = Work();
    if (w != nullptr && number != 0) {
        w->floodNotice = 1;
    }
}

// The functions are matched to the library's members by position. Several share a signature, such
// as OnRecruit and OnRecruitEnded, so swapping them would compile without an error.
const ZVQ_LobbyCallbacks kCallbacks {
    OnChannelEntered,
    OnUserEntered,
    OnUserLeft,
    OnText,
    OnBinary,
    OnChannelData,
    OnSystemInfo,
    OnProfileChanged,
    OnRecruit,
    OnRecruitEnded,
    OnScheduleEvent,
    OnProfileChecked,
    OnScheduleReceived,
    OnVipList,
    OnQuestionnaire,
    OnQuestionnaireSent,
    OnFlood,
};

} // namespace

const ZVQ_LobbyCallbacks *LobbyClient_GetLibraryCallbacks()
{
    return &kCallbacks;
}
