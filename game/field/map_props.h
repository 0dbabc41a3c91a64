#pragma once
// Map props placed on a land-data block: 48-byte records read with the
// block. Only their bytes are kept until the props module reads them.
//
// Sources: land_data.cpp.
#include "zul/types.h"

inline constexpr u32 MAP_PROP_SIZE = 48;
inline constexpr u32 MAP_PROPS_PER_BLOCK = 32;

struct MapProp {
    u8 bytes[MAP_PROP_SIZE];
};
static_assert(sizeof(MapProp) == MAP_PROP_SIZE);
