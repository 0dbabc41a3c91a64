#include "game/plaza_lobby/subapps/lobby_app_calls.h"

#include "game/online/online_error.h"

#include <cstring>

namespace {

// The own profile's place until the lobby record holds it.
alignas(8) u8 sOwnProfile[152];

s32 MessageClass(s32 code, s32 type)
{
    return OnlineError_GetMessageIndex(code < 0 ? -code : code, type);
}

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
    return 0;
}

void LobbyAppCalls_PublishOwnPlace(LobbySystem *) {}

u32 LobbyAppCalls_IsPlacePublished(LobbySystem *)
{
    return 1;
}

u32 LobbyAppCalls_GetErrorMessageEntry(s32 code, s32 type)
{
    const s32 c = MessageClass(code, type);
    if (c == 11 || code == 25) {
        return 14;
    }
    if (code == 26) {
        return 13;
    }
    return c < 0 ? 11 : static_cast<u32>(c);
}

u32 LobbyAppCalls_IsErrorFatal(s32 code, s32 type)
{
    s32 c = MessageClass(code, type);
    if (code == 25) {
        c = 11;
    } else if (code == 26) {
        c = 12;
    }
    return c == 1 || (c >= 4 && c <= 11) ? 0 : 1;
}
