#pragma once
// The data server's shared settings: the scramble's key table and the
// default host name. The client and tools/online-service's data server
// both build this file, so the two always agree. Nothing prints them.
//
// Any thread. Sources: src/gds_settings.cpp.
#include "zul/types.h"

inline constexpr u32 GDS_KEY_TABLE_SIZE = 256;

extern const u8 GDS_KeyTable[GDS_KEY_TABLE_SIZE];
extern const char GDS_DefaultHost[];
