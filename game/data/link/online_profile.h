#pragma once
// The 100-byte online profile record the web services register for the
// player (little-endian): game version 12 and language 2 at bytes 0-1, the
// own country and region, the 32-bit trainer id at 4, the name's 16-bit
// characters up to and including the terminator at 8 (16 bytes), the rest
// zero; a web client writes the console's address into bytes 28-33 when it
// sends the record. A save without trainer or globe data leaves those
// fields zero.
// Sources: online_profile.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 ONLINE_PROFILE_SIZE = 100;

void OnlineProfile_Build(SaveData *save, u8 (*out)[ONLINE_PROFILE_SIZE]);
