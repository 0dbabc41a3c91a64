/*
 * Answers the screens' questions about the lobby by passing them to the lobby record, a player's
 * profile, the service client or the error lookup, doing the null tests and signed-to-unsigned
 * casts on the way. Nothing is stored between calls. The calls that fill a byte buffer clear it
 * first, so that without a lobby the screen reads zeros and not old data. The client calls leave
 * their lobby parameter unused and go straight to the client.
 */
#include "game/plaza_lobby/subapps/lobby_app_calls.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"

#include <cstring>

u32 LobbyAppCalls_GetPlazaLayout(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_GetPlazaLayout(lobby) : 0;
}

u32 LobbyAppCalls_GetPlazaVariant(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_GetPlazaVariant(lobby) : 0;
}

u32 LobbyAppCalls_IsClosed(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_IsClosed(lobby) : 0;
}

void *LobbyAppCalls_BuildPlaceList(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_BuildPlaceList(lobby) : nullptr;
}

void *LobbyAppCalls_GetNews(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_GetNews(lobby) : nullptr;
}

void *LobbyAppCalls_GetTimeOfDay(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_GetTimeOfDay(lobby) : nullptr;
}

// Gives a copy of the word where LobbyAppCalls_GetTimeOfDay gives the pointer, so the result does
// not follow later changes to the lobby's time.
u32 LobbyAppCalls_GetTimeOfDayWord(LobbySystem *lobby)
{
    const LobbyTimeOfDay *time = lobby != nullptr ? LobbySystem_GetTimeOfDay(lobby) : nullptr;
    return time != nullptr ? *time : 0;
}

// 0 stands both for item 0 and for a missing lobby or profile; a caller cannot tell them apart.
s32 LobbyAppCalls_GetOwnItem(LobbySystem *lobby)
{
    const LobbyProfile *own = lobby != nullptr ? LobbySystem_GetOwnProfile(lobby) : nullptr;
    return own != nullptr ? static_cast<s32>(LobbyProfile_GetItem(own)) : 0;
}

void LobbyAppCalls_SetItem(LobbySystem *lobby, s32 item)
{
    // A minigame's item outside 0-26 is not stored.
    if (lobby != nullptr && item >= 0) {
        // Negative items must be stopped before this cast, which would turn -1 into 4294967295.
        LobbySystem_SetItem(lobby, static_cast<u32>(item));
    }
}

void LobbyAppCalls_SetSubAppResult(LobbySystem *lobby, s32 result)
{
    if (lobby != nullptr) {
        LobbySystem_SetSubAppResult(lobby, static_cast<u32>(result));
    }
}

void LobbyAppCalls_GetMinigameMembers(LobbySystem *lobby, u8 *members)
{
    if (members == nullptr) {
        return;
    }
    std::memset(members, 0, 4);
    if (lobby != nullptr) {
        LobbySystem_GetMinigameMembers(lobby, members);
    }
}

void LobbyAppCalls_GetVipFlags(LobbySystem *lobby, u8 *flags)
{
    if (flags == nullptr) {
        return;
    }
    // The buffer needs room for LOBBY_SLOTS bytes. The minigame block offers LOBBY_VIP_SLOTS, so
    // the first must not grow past the second.
    std::memset(flags, 0, LOBBY_SLOTS);
    if (lobby != nullptr) {
        LobbySystem_GetVipFlags(lobby, flags);
    }
}

// The slot is not range-checked here. On 0 the trainer record is left as it was.
u32 LobbyAppCalls_FillTrainerInfo(LobbySystem *lobby, u32 slot, TrainerInfo *trainer, u32 heapId)
{
    const LobbyProfile *profile = lobby != nullptr ? LobbySystem_GetProfile(lobby, slot) : nullptr;
    if (profile == nullptr || trainer == nullptr) {
        return 0;
    }
    LobbyProfile_ToTrainerInfo(profile, trainer, heapId);
    return 1;
}

void *LobbyAppCalls_GetOwnProfile(LobbySystem *lobby)
{
    return lobby != nullptr ? const_cast<LobbyProfile *>(LobbySystem_GetOwnProfile(lobby)) : nullptr;
}

void LobbyAppCalls_PublishPresence(LobbySystem *lobby)
{
    if (lobby != nullptr) {
        LobbySystem_PublishPresence(lobby);
    }
}

void LobbyAppCalls_FreePresence(LobbySystem *lobby)
{
    if (lobby != nullptr) {
        LobbySystem_FreePresence(lobby);
    }
}

u32 LobbyAppCalls_IsDataCorrupted(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_IsDataCorrupted(lobby) : 0;
}

s32 LobbyAppCalls_GetClientErrorNumber(LobbySystem *)
{
    return LobbyClient_GetErrorKind(LobbyClient_GetError());
}

void LobbyAppCalls_PublishOwnPlace(LobbySystem *)
{
    LobbyClient_PublishOwnPlace();
}

u32 LobbyAppCalls_IsPlacePublished(LobbySystem *)
{
    // Without a client nothing is pending.
    return LobbyClient_Exists() == 0 || LobbyClient_IsPlacePublished() != 0 ? 1 : 0;
}

u32 LobbyAppCalls_GetErrorMessageEntry(s32 code, s32 type)
{
    const s32 entry = LobbyError_GetMessageEntry(code, type);
    // A negative entry becomes 11, so the unsigned result never wraps: -1 gives 11, while 4 stays
    // 4.
    return entry >= 0 ? static_cast<u32>(entry) : 11;
}

u32 LobbyAppCalls_IsErrorFatal(s32 code, s32 type)
{
    return LobbyError_IsFatal(code, type);
}
