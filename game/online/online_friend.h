#pragma once
// The online state's current friend: the index 0-31 into the friend list
// of the player being played against, or -1 when no online state exists.
// The online layer is not built yet: nothing sets a friend but the link
// modes that will, and tests.
//
// Sources: online_friend.cpp.
#include "zul/types.h"

inline constexpr u32 ONLINE_NO_FRIEND = 0xFFFFFFFF;

u32 Online_GetCurrentFriend();
void Online_SetCurrentFriend(u32 friendIndex);
