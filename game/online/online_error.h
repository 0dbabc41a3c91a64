#pragma once
// The online service client's last-error register: an error class, a code
// and the handling type the class implies (0 nothing; 1, 2 carry on; 3-6
// end the online connection; 7 online play cannot go on). A fatal error
// (class 9) stays. It stands in for the online service client (subsystem
// 27), which replaces it; no online work runs yet, so only its callers set
// errors.
//
// Main thread only. Sources: online_error.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_ERROR_FATAL = 9;

// The class (0 none); the code and handling type when asked for.
u32 HLX_GetLastError(s32 *code, u32 *handlingType);
u32 HLX_GetLastErrorClass(s32 *code);
// The class; clears the register unless the error is fatal.
u32 HLX_ClearError();
u32 HLXi_IsError();
// Stores both unless a fatal error is held.
void HLXi_SetError(u32 errorClass, s32 code);
u32 HLX_GetHandlingType(u32 errorClass);
// Empties the register, a fatal error too (tests).
void HLXi_ResetForTests();
