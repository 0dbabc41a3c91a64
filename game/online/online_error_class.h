#pragma once
// The message class of an online error: which of the error screens'
// texts tells the player about a code of the online library (given made
// positive) and its handling type. Classes 0-15; -1 for a type outside
// 0-7 that no row takes, which the screens show as their general error.
//
// Pure; any thread. Sources: online_error_class.cpp.
#include "zul/types.h"

inline constexpr s32 ONLINE_ERROR_CLASS_UNKNOWN = -1;

s32 OnlineMatch_ClassifyError(s32 code, s32 handlingType);
