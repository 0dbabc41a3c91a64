#pragma once
// Word locks: the handheld's spin locks on a shared word, for the card and
// the cartridge slot. Every caller's lock id is 0, so a lock never makes
// anyone wait and does not serialise its users.
#include "zul/types.h"

struct OsLockWord {
    u32 lockFlag;
    u16 ownerId;
    u16 extension;
};

// Called with the id and the word when a lock is taken or released.
using OsLockControl = void (*)(u16 id, OsLockWord *word);

inline constexpr s32 OS_UNLOCK_NOT_OWNER = -2;

void OS_InitLock();
s32 OS_GetLockID();
void OS_ReleaseLockID(u16 id);

// The old lock flag: 0 means acquired.
u32 OS_TryLockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut = false);
s32 OS_LockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut = false);
// 0, or OS_UNLOCK_NOT_OWNER with nothing changed.
s32 OS_UnlockByWord(u16 id, OsLockWord *word, OsLockControl control, bool keepFastInterruptsOut = false);
u16 OS_GetLockWordOwner(const OsLockWord *word);

s32 OS_LockCard(u16 id);
s32 OS_UnlockCard(u16 id);
u32 OS_TryLockCard(u16 id);
s32 OS_LockCartridge(u16 id);
s32 OS_UnlockCartridge(u16 id);
u32 OS_TryLockCartridge(u16 id);
OsLockWord *OS_GetCardLockWord();
OsLockWord *OS_GetCartridgeLockWord();
