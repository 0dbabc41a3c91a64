#include "game/plaza_lobby/subapps/lobby_app_calls.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"

#include <cstring>

namespace {

// The own profile's place until the lobby record holds it.
alignas(8) u8 sOwnProfile[152];

} // namespace

u32 LobbyAppCalls_GetPlazaLayout(LobbySystem *)
{
    return 0;
}

u32 LobbyAppCalls_GetPlazaVariant(LobbySystem *)
{
    return 0;
}

u32 LobbyAppCalls_IsClosed(LobbySystem *)
{
    return 0;
}

void *LobbyAppCalls_BuildPlaceList(LobbySystem *)
{
    return nullptr;
}

void *LobbyAppCalls_GetNews(LobbySystem *)
{
    return nullptr;
}

void *LobbyAppCalls_GetTimeOfDay(LobbySystem *)
{
    return nullptr;
}

u32 LobbyAppCalls_GetTimeOfDayWord(LobbySystem *)
{
    return 0;
}

s32 LobbyAppCalls_GetOwnItem(LobbySystem *)
{
    return 0;
}

void LobbyAppCalls_SetItem(LobbySystem *, s32) {}

void LobbyAppCalls_SetSubAppResult(LobbySystem *, s32) {}

void LobbyAppCalls_GetMinigameMembers(LobbySystem *, u8 *members)
{
    if (members != nullptr) {
        std::memset(members, 0, 4);
    }
}

void LobbyAppCalls_GetVipFlags(LobbySystem *, u8 *flags)
{
    if (flags != nullptr) {
        std::memset(flags, 0, 20);
    }
}

u32 LobbyAppCalls_FillTrainerInfo(LobbySystem *, u32, TrainerInfo *, u32)
{
    return 0;
}

void *LobbyAppCalls_GetOwnProfile(LobbySystem *)
{
    return sOwnProfile;
}

void LobbyAppCalls_PublishPresence(LobbySystem *) {}

void LobbyAppCalls_FreePresence(LobbySystem *) {}

u32 LobbyAppCalls_IsDataCorrupted(LobbySystem *)
{
    return 0;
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
    return entry >= 0 ? static_cast<u32>(entry) : 11;
}

u32 LobbyAppCalls_IsErrorFatal(s32 code, s32 type)
{
    return LobbyError_IsFatal(code, type);
}
