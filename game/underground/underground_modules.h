#pragma once
// The underground's later modules as the visit and the connection cycle
// reach them: the goods state and the sphere-bag cursor (traps are
// trap_manager.h's, digging dig_sites.h's, buried spheres
// buried_spheres.h's, bases underground_bases.h's, flags
// underground_flags.h's, conversations underground_talk.h's). Each has its
// final name and is empty until its own issue fills it.
//
// Sources: underground_modules.cpp.
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "zul/types.h"

struct SaveData;
struct String;

// The goods state and the sphere-bag cursor.
void UndergroundGoodsState_Init(SaveData *save);
void UndergroundGoodsState_Free();
void UndergroundGoodsState_Pause();
void UndergroundGoodsState_Resume();
void UndergroundSphereCursor_New(SaveData *save);
void UndergroundSphereCursor_Free();
