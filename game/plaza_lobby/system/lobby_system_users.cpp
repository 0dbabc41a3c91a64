// The lobby system's side of the client's callbacks: the slot mirrors, the
// news store's players, the VIP marks and phrases and the item weights.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_place.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/phrase.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr u8 kHomeTimeFallbackHour = 12;

// The main-channel slot of a user, -1 for one the client does not list.
s32 SlotOf(s32 userId)
{
    // The sign test runs first, so a negative result never reaches the unsigned compare. Callers
    // can use what comes back as an array index and a shift count after one compare with
    // LOBBY_NO_SLOT.
    const s32 slot = LobbyClient_FindUserInRoom(userId);
    return slot >= 0 && static_cast<u32>(slot) < LOBBY_SLOTS ? slot : LOBBY_NO_SLOT;
}

void StoreTime(u8 *out, LobbyTimeOfDay time)
{
    out[0] = static_cast<u8>(LobbyTime_GetHour(time));
    out[1] = static_cast<u8>(LobbyTime_GetMinute(time));
    out[2] = static_cast<u8>(LobbyTime_GetSecond(time));
    out[3] = 0;
}

// The role tells whether a talk exists, since partner 0 is also a real slot. The talk counts and
// the talked-with bits are left alone.
void ResetTalk(LobbyTalk *talk, u8 state)
{
    talk->partner = 0;
    talk->state = state;
    talk->role = 0;
    talk->timerRunning = 0;
    talk->timerFrames = 0;
}

void BuildOwnTrainer(LobbySystem *lobby)
{
    // The name is swapped on a copy, so the own profile keeps the name it has. An approved name
    // without a terminator is not used.
    LobbyProfile copy = lobby->own.profile;
    std::memcpy(copy.name, lobby->own.approvedName, sizeof copy.name);
    // Before the service approved a name the player's own stands in.
    if (LobbyProfile_HasTerminatedName(&copy) == 0) {
        std::memcpy(copy.name, lobby->own.localName, sizeof copy.name);
    }
    TrainerInfo_Init(lobby->ownTrainer);
    LobbyProfile_ToTrainerInfo(&copy, lobby->ownTrainer, lobby->heapId);
}

void OwnEntered(LobbySystem *lobby, s32 userId, s32 slot)
{
    BuildOwnTrainer(lobby);
    // The trainer is rebuilt even when this check fails. A failure skips the news, the times and
    // the sending, but the caller still sets the entered bit and the VIP mark.
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    LobbyProfile &own = lobby->own.profile;
    LobbyNews_SetPlayerIn(lobby->news, static_cast<u32>(slot), LobbyProfile_GetGender(&own),
        LOBBY_NEWS_FLAG_OWN | LOBBY_NEWS_FLAG_SENIOR);
    own.userId = userId;
    s64 entered = 0;
    LobbyClient_GetUserEnterTime(userId, &entered);
    LobbyTimeOfDay entryTime = 0;
    LobbyTime_FromSeconds(&entryTime, entered);
    StoreTime(own.entryTime, entryTime);
    // Noon stands in as the home time when the profile has no country or no valid language.
    LobbyTimeOfDay home = LobbyTime_Make(kHomeTimeFallbackHour, 0, 0);
    if (LobbyProfile_GetCountry(&own) != 0 && LobbyProfile_IsLanguageValid(&own) != 0) {
        home = PlazaPlace_GetLocalTime(LobbyProfile_GetCountry(&own), LobbyProfile_GetRegion(&own), entryTime,
            lobby->heapId);
    }
    StoreTime(own.homeTime, home);
    // The checksum is renewed after the user ID and both times are written and before the profile
    // goes out, so it covers the values that are sent.
    LobbySystem_UpdateOwnChecksum(lobby);
    LobbySystem_SendOwnProfile(lobby);
}

void OtherEntered(LobbySystem *lobby, s32 userId, s32 slot, const LobbyProfile *profile)
{
    LobbyNews_SetPlayerIn(lobby->news, static_cast<u32>(slot), LobbyProfile_GetGender(profile), 0);
    if (LobbyClient_GetOldestUser() == userId) {
        LobbyNews_SetSeniorPlayer(lobby->news, static_cast<u32>(slot));
    }
    if (LobbyActivityLog_ReplaceUser(&lobby->log, userId, LOBBY_LOG_NO_USER) != 0) {
        LobbySystem_SendOwnProfile(lobby);
    }
}

void MarkVip(LobbySystem *lobby, s32 userId, s32 slot)
{
    const bool vip = LobbyClient_IsVip(userId) != 0;
    // Both mirrors are written for every entering user, VIP or not, so nothing from the slot's
    // previous user remains. The flag must be set before the news call below, which is handed the
    // whole array.
    lobby->vipFlags[slot] = vip ? 1 : 0;
    lobby->hasPhrase[slot] = 0;
    if (!vip) {
        return;
    }
    LobbyNews_PostVipEntered(lobby->news, static_cast<u32>(slot), lobby->vipFlags);
    const u32 seed = LobbyClient_GetVipPhraseSeed(userId);
    // Without a seed or a filled list hasPhrase stays 0 and phrases[slot] keeps its old words, so
    // the flag has to be read before the words.
    if (seed != 0 && lobby->passphrases != nullptr && PassphraseList_GetCount(lobby->passphrases) != 0) {
        LobbySystem_MakeVipPhrase(seed, lobby->passphrases, lobby->phrases[slot]);
        lobby->hasPhrase[slot] = 1;
    }
}

} // namespace

// Picks each word from the sum of two seed bytes, wrapped to the list's length. Seed 0x04030201
// has the bytes 1, 2, 3 and 4 from the lowest up, which gives the sums 5, 3, 5 and 7; with a list
// of 6 words the entries are 5, 3, 5 and 1.
void LobbySystem_MakeVipPhrase(u32 seed, const PassphraseList *list, u16 *words)
{
    const u32 count = PassphraseList_GetCount(list);
    // An empty list gives four zero words, because the remainder below would otherwise divide by
    // zero.
    if (count == 0) {
        std::memset(words, 0, LOBBY_PHRASE_WORDS * sizeof *words);
        return;
    }
    const u32 b0 = seed & 0xFF;
    const u32 b1 = (seed >> 8) & 0xFF;
    const u32 b2 = (seed >> 16) & 0xFF;
    const u32 b3 = seed >> 24;
    const u32 entries[LOBBY_PHRASE_WORDS] = { b0 + b3, b0 + b1, b1 + b2, b3 + b2 };
    for (u32 i = 0; i < LOBBY_PHRASE_WORDS; i++) {
        words[i] = static_cast<u16>(PassphraseList_GetWord(list, entries[i] % count));
    }
}

void LobbySystem_OnUserEntered(s32 userId, const u8 *profileBytes, void *context, u32 own)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const s32 slot = SlotOf(userId);
    // A user the client did not list (a 21st one) leaves no trace.
    if (lobby == nullptr || slot == LOBBY_NO_SLOT || (own == 0 && profileBytes == nullptr)) {
        return;
    }
    if (own != 0) {
        OwnEntered(lobby, userId, slot);
    } else {
        LobbyProfile profile;
        // The bytes are copied into a real profile object, so the buffer needs no alignment but
        // must hold a full profile.
        std::memcpy(&profile, profileBytes, sizeof profile);
        OtherEntered(lobby, userId, slot, &profile);
    }
    lobby->enteredBits |= 1u << slot;
    MarkVip(lobby, userId, slot);
}

void LobbySystem_OnUserLeft(s32 userId, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    // The slot is found through the user ID, so the client must still list the leaver when this
    // runs; otherwise nothing is cleared.
    const s32 slot = SlotOf(userId);
    // The own user's leaving is ignored. Both IDs are compared because the profile gets its user
    // ID only once the own entry has passed its check.
    if (lobby == nullptr || slot == LOBBY_NO_SLOT || userId == lobby->own.profile.userId
        || userId == LobbyClient_GetOwnUserId()) {
        return;
    }
    LobbyTalk &talk = lobby->talk;
    if (talk.role != 0 && talk.partner == slot) {
        ResetTalk(&talk, LOBBY_TALK_ENDED);
    }
    // A nonzero result hands the senior mark on. The leaver is passed to the search because the
    // client still lists them, and an empty room ends as LOBBY_NO_SLOT.
    if (LobbyNews_SetPlayerOut(lobby->news, static_cast<u32>(slot)) != 0) {
        const s32 next = SlotOf(LobbyClient_GetOldestOtherUser(userId));
        if (next != LOBBY_NO_SLOT) {
            LobbyNews_SetSeniorPlayer(lobby->news, static_cast<u32>(next));
        }
    }
    lobby->vipFlags[slot] = 0;
    talk.talkCounts[slot] = 0;
    talk.talkedWith &= ~(1u << slot);
    if (LobbyActivityLog_ReplaceUser(&lobby->log, userId, LOBBY_LOG_NO_USER) != 0) {
        LobbySystem_SendOwnProfile(lobby);
    }
    lobby->hasPhrase[slot] = 0;
    // This handler leaves enteredBits as they are, so a user can have both bits set.
    lobby->leftBits |= 1u << slot;
}

void LobbySystem_OnProfileChanged(s32 userId, const u8 *profileBytes, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const s32 slot = SlotOf(userId);
    if (lobby == nullptr || slot == LOBBY_NO_SLOT || profileBytes == nullptr) {
        return;
    }
    LobbyProfile profile;
    std::memcpy(&profile, profileBytes, sizeof profile);
    lobby->profileChangedBits |= 1u << slot;
    const u32 status = LobbyProfile_GetStatus(&profile);
    // A status in the busy range sets the count of talks with this slot back to zero.
    if (status >= LOBBY_STATUS_BUSY_FIRST && status <= LOBBY_STATUS_BUSY_LAST) {
        lobby->talk.talkCounts[slot] = 0;
    }
    if (LobbyProfile_HasItem(&profile) != 0) {
        LobbySystem_CountItem(lobby, static_cast<u32>(slot), profile.item);
    }
}

void LobbySystem_OnScheduledEvent(u32 eventKind, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    if (lobby == nullptr) {
        return;
    }
    // The clock is refreshed before the event runs, because the actions stamp the lock time and
    // the news with these two values.
    LobbyClient_GetServerTime(&lobby->serverTime);
    LobbyTime_FromSeconds(&lobby->timeOfDay, lobby->serverTime);
    LobbyTimetable_OnEvent(lobby, eventKind);
}

void LobbySystem_OnProfileApproved(const u8 *profileBytes, u32 size, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    if (lobby == nullptr || profileBytes == nullptr || LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    LobbyProfile &own = lobby->own.profile;
    // Only what arrived is taken: a short copy keeps the rest of the own profile.
    const u32 taken = size < LOBBY_PROFILE_SIZE ? size : LOBBY_PROFILE_SIZE;
    std::memcpy(&own, profileBytes, taken);
    // The approved name is taken only when the whole name field arrived. A copy that stops inside
    // the name falls back to the local name.
    if (taken >= offsetof(LobbyProfile, name) + sizeof own.name) {
        std::memcpy(lobby->own.approvedName, own.name, sizeof own.name);
    } else {
        std::memcpy(lobby->own.approvedName, lobby->own.localName, sizeof own.name);
    }
    // The profile itself goes back to the local name in either case, which also overwrites a
    // partly copied one. The approved name lives on in its own field, where BuildOwnTrainer reads
    // it.
    std::memcpy(own.name, lobby->own.localName, sizeof own.name);
    LobbySystem_UpdateOwnChecksum(lobby);
}
