#pragma once
// Smallest form of the internet connection's state as the online control
// reads it: the connection layer sets the status (4 when up); the step and
// its link-lost check do nothing yet.
//
// Main thread. Sources: hlx_internet.cpp.
#include "zul/types.h"

inline constexpr s32 HLX_INTERNET_CONNECTED = 4;

s32 HLX_GetInternetConnectStatus();
void HLXi_SetInternetConnectStatus(s32 status);
void HLX_ProcessInternetConnect();
