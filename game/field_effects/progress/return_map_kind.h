#pragma once
// The kind of the map a special location names, for the scripts that send
// the player back there: 0-5 from a fixed list of maps, 1 for any other.
//
// Sources: return_map_kind.cpp.
#include "zul/types.h"

u16 FieldSystem_GetReturnMapKind(s32 mapId);
