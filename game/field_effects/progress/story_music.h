#pragma once
// The music some maps play by the state of the story (system flags). No map
// has such a music yet: every answer is 0, "none".
//
// Sources: story_music.cpp.
#include "zul/types.h"

struct VarsFlags;

u32 FieldMusic_GetFlagOverride(VarsFlags *varsFlags, u32 mapId);
