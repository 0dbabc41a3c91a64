#pragma once
// The game's link layer as the main loop sees it. The link is down unless
// a session runs (comm_session.h); it never reports an error yet.
//
// Sources: comm.cpp, comm_session.cpp.
#include "zul/types.h"

struct SaveData;

// Per-frame update; always 1.
s32 Comm_Update();
bool Comm_IsLinkDown();
// 1 while a link service or the local wireless context runs; never yet.
bool Comm_IsLinkActive();
// Whether the online voice transfer runs; never, without a link.
bool Comm_IsVoiceTransferOn();
// 0-3: the check of the stored online settings; 3 means they were lost.
s32 Comm_CheckOnlineSettings(u32 heapId);
// Whether a link system keeps the field from preparing a save.
bool Comm_IsLinkActiveForSave();
// Connected players, the own one included (0 without a session).
u32 Comm_GetConnectedCount();
// The own link id; 0 without a session.
u32 Comm_GetCurrentNetId();
// Queues a link command for the others; 0 when the link is down.
u32 Comm_SendCommand(u32 command, const void *data, u32 size);
// The save's system data names a first online profile.
u32 Comm_IsOnlineProfileValid(SaveData *save);
