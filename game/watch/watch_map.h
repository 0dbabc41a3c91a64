#pragma once
// Where map places lie on the watch face, in face pixels: a world block by
// its x (0-29) and z (0-32), four special places, and 29 listed maps. Out of
// range blocks and places are failed checks that give place 0.
//
// Sources: watch_map.cpp.
#include "zul/types.h"

void WatchMap_GetBlockPos(u32 blockX, u32 blockZ, u32 *x, u32 *y);
void WatchMap_GetSpecialPos(u32 index, u32 *x, u32 *y);
// 1 with the place when listed; 0 leaving the outputs untouched.
u32 WatchMap_GetMapPos(u32 mapId, u32 *x, u32 *y);
