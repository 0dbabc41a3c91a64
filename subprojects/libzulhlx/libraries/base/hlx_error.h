#pragma once
// The online library's last-error register: an error class and a negative
// code -(base + detail), and the handling type the class implies (0
// nothing; 1, 2 clear and carry on; 3-6 end the online connection and
// clear; 7 online play cannot go on). A fatal error (class 9) can be
// neither overwritten nor cleared.
//
// One library-global register; plain 32-bit stores, no lock.
// Sources: hlx_error.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_ERROR_NONE = 0;
inline constexpr u32 HLX_ERROR_FATAL = 9;

// Code bases: where an error happened.
inline constexpr s32 HLX_ERROR_BASE_AUTH = 20000;
inline constexpr s32 HLX_ERROR_BASE_AP_CONNECT = 50000;
inline constexpr s32 HLX_ERROR_BASE_LINK_LOST = 54000;
inline constexpr s32 HLX_ERROR_BASE_LOGIN = 60000;
// Code details: the kind of failure.
inline constexpr s32 HLX_ERROR_DETAIL_MEMORY = 1;
inline constexpr s32 HLX_ERROR_DETAIL_PARAMETER = 2;
inline constexpr s32 HLX_ERROR_DETAIL_NETWORK = 10;
inline constexpr s32 HLX_ERROR_DETAIL_SERVER = 20;
inline constexpr s32 HLX_ERROR_DETAIL_TIMEOUT = 70;

// The class (0 none); the code when asked for.
u32 HLX_GetLastErrorClass(s32 *code);
// As above, with the handling type when asked for.
u32 HLX_GetLastError(s32 *code, u32 *handlingType);
// The class; clears class and code unless the class is fatal.
u32 HLX_ClearError();
u32 HLXi_IsError();
// Stores both unless a fatal error is held.
void HLXi_SetError(u32 errorClass, s32 code);
u32 HLX_GetHandlingType(u32 errorClass);
// Empties the register, a fatal error too (tests).
void HLXi_ResetErrorForTests();
