#pragma once
// The access point's link quality as the online service client reports it.
// It stands in for the network stack and online service client (subsystem
// 27), which replaces it: no online link is made yet, so the answer is
// always 0, not connected.
//
// Sources: online_link_level.cpp.
#include "zul/types.h"

// 0-3; 0 when not connected.
u32 HLX_GetLinkLevel();
