#pragma once
// What the sub-application manager and the entry and exit screens use of
// the lobby system record and the lobby service client, in one place:
// each call forwards to its owner. Without a lobby record (null) each
// gives its empty value: no layout, never closed, no profile.
//
// Main thread. Sources: lobby_app_calls.cpp.
#include "zul/types.h"

struct LobbySystem;
struct TrainerInfo;

u32 LobbyAppCalls_GetPlazaLayout(LobbySystem *lobby);
u32 LobbyAppCalls_GetPlazaVariant(LobbySystem *lobby);
u32 LobbyAppCalls_IsClosed(LobbySystem *lobby);
void *LobbyAppCalls_BuildPlaceList(LobbySystem *lobby);
void *LobbyAppCalls_GetNews(LobbySystem *lobby);
void *LobbyAppCalls_GetTimeOfDay(LobbySystem *lobby);
// The time of day as its packed word (hours, minutes, seconds, low first).
u32 LobbyAppCalls_GetTimeOfDayWord(LobbySystem *lobby);
s32 LobbyAppCalls_GetOwnItem(LobbySystem *lobby);
void LobbyAppCalls_SetItem(LobbySystem *lobby, s32 item);
void LobbyAppCalls_SetSubAppResult(LobbySystem *lobby, s32 result);
void LobbyAppCalls_GetMinigameMembers(LobbySystem *lobby, u8 *members);
void LobbyAppCalls_GetVipFlags(LobbySystem *lobby, u8 *flags);
// 1 and the trainer filled when the slot holds a profile.
u32 LobbyAppCalls_FillTrainerInfo(LobbySystem *lobby, u32 slot, TrainerInfo *trainer, u32 heapId);
void *LobbyAppCalls_GetOwnProfile(LobbySystem *lobby);
void LobbyAppCalls_PublishPresence(LobbySystem *lobby);
void LobbyAppCalls_FreePresence(LobbySystem *lobby);
u32 LobbyAppCalls_IsDataCorrupted(LobbySystem *lobby);
// The lobby client's error as the number shown (its error kind).
s32 LobbyAppCalls_GetClientErrorNumber(LobbySystem *lobby);
void LobbyAppCalls_PublishOwnPlace(LobbySystem *lobby);
u32 LobbyAppCalls_IsPlacePublished(LobbySystem *lobby);
// Bank 695's entry for an online error, and whether no retry is offered.
u32 LobbyAppCalls_GetErrorMessageEntry(s32 code, s32 type);
u32 LobbyAppCalls_IsErrorFatal(s32 code, s32 type);
