#pragma once
// The online services' shared settings, in one source file that the game's
// clients and tools/online-service both build, so the two always agree:
// the data server's scramble key table and default host name, and the game
// code and password the content download presents, and the signed web
// requests' salt, keystream constants and check mask (the game may replace
// them through [Online] settings). Nothing prints them.
//
// Any thread. Sources: hlx_service_settings.cpp.
#include "zul/types.h"

inline constexpr u32 GDS_KEY_TABLE_SIZE = 256;

extern const u8 GDS_KeyTable[GDS_KEY_TABLE_SIZE];
extern const char GDS_DefaultHost[];
extern const char HLX_DownloadGameCode[];
extern const char HLX_DownloadPassword[];

// Exactly HLX_WEB_SALT_LENGTH characters.
inline constexpr u32 HLX_WEB_SALT_LENGTH = 20;
extern const char HLX_WebSalt[];
extern const u32 HLX_WebKeystreamMultiplier;
extern const u32 HLX_WebKeystreamAddend;
extern const u32 HLX_WebCheckMask;
