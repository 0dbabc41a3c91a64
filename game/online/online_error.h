#pragma once
// Which entry of the online error bank (695) explains an online library
// error, by its code (made positive) and its handling type. An unknown
// type is a failed check and gives -1.
// Sources: online_error.cpp.
#include "zul/types.h"

inline constexpr u32 ONLINE_ERROR_BANK = 695;

s32 OnlineError_GetMessageIndex(s32 code, s32 type);
