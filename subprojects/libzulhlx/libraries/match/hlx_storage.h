#pragma once
// The persistent storage front: logs in to the kit's storage service with
// the presence login's token, saves and loads the player's public (kind 3)
// and private (kind 1) data and loads a friend's public data. Results reach
// the game through the roster's storage callbacks; every request in flight
// is counted there, and a count out of range is a fatal error. A stop asked
// for from inside a completion runs after the storage step.
//
// Main thread; completions arrive inside HLXi_StepStorage.
// Sources: hlx_storage.cpp.
#include "hlx_roster.h"
#include "zul/types.h"

inline constexpr s32 HLX_STORAGE_PRIVATE = 1;
inline constexpr s32 HLX_STORAGE_PUBLIC = 3;

u32 HLX_BeginStorageLogin(HlxStorageLoginFn callback, void *param);
u32 HLX_SetStorageCallbacks(HlxStorageSaveFn save, HlxStorageLoadFn load);
u32 HLX_BeginPublicSave(const char *text, void *param);
u32 HLX_BeginPrivateSave(const char *text, void *param);
u32 HLX_BeginOwnPublicLoad(const char *keys, void *param);
u32 HLX_BeginOwnPrivateLoad(const char *keys, void *param);
u32 HLX_BeginFriendPublicLoad(const char *keys, s32 friendIndex, void *param);
void HLXi_StopStorage();
// One kit step while storage runs or requests are pending (the roster step).
void HLXi_StepStorage();
// 0 not logged in, 1 logging in, 2 logged in.
u32 HLXi_GetStorageState();
