#pragma once
// The game's link layer as the main loop sees it. No link can be started
// yet: there is no state machine and no wireless context, so the link is
// always down and never reports an error.
#include "zul/types.h"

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
