#pragma once
// The online library's start-up: the check of the stored connection
// settings and, when the console holds no user id, a new identity.
//   0 settings sound, user id present     1 settings sound, a new user id
//   2 settings damaged, a new user id     3 settings damaged
// The work area (HLX_INIT_WORK_SIZE bytes from the caller's heap) starts on
// a 32-byte boundary once the caller rounds it up.
//
// Main thread, once per use of the online features before any other
// operation of the library. Sources: hlx_init.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_INIT_WORK_SIZE = 1'824;

enum : s32 {
    HLX_INIT_SOUND = 0,
    HLX_INIT_NEW_USER_ID = 1,
    HLX_INIT_DAMAGED_NEW_USER_ID = 2,
    HLX_INIT_DAMAGED = 3,
};

s32 HLX_Init(void *work);
// The check's result of the last start-up (0 before any).
s32 HLX_GetLastSettingsCheck();
