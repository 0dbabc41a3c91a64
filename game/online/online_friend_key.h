#pragma once
// The own friend key as the online service client makes it from the
// friend roster's user data. It stands in for the online service client
// (subsystem 27), which replaces it: the key is the user data's first
// 12 bytes, so keys compare bytewise.
//
// Sources: online_friend_key.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_FRIEND_KEY_SIZE = 12;

void HLX_MakeOwnFriendKey(const void *userData, u8 *key);
