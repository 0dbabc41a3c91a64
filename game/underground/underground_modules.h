#pragma once
// The underground's later modules as the visit and the connection cycle
// reach them: conversations, the goods state and the sphere-bag
// cursor (traps are trap_manager.h's, digging dig_sites.h's, buried
// spheres buried_spheres.h's, bases underground_bases.h's, flags underground_flags.h's). Each has its
// final name and is empty until its own issue fills it: it answers "not
// taken": no flag anywhere, every exchange acknowledged at once so that a
// group still forms.
//
// Sources: underground_modules.cpp.
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "zul/types.h"

struct SaveData;
struct String;

// Conversations, the goods state and the sphere-bag cursor.
void UndergroundTalks_Init();
void UndergroundTalks_Free();
void UndergroundGoodsState_Init(SaveData *save);
void UndergroundGoodsState_Free();
void UndergroundGoodsState_Pause();
void UndergroundGoodsState_Resume();
void UndergroundSphereCursor_New(SaveData *save);
void UndergroundSphereCursor_Free();

// Command 30 (the host's talk answer, from link id 0, 3 bytes): ids above
// 7 drop it; a talk the own player starts counts its partner once; until
// conversations exist the addressed players are free again at once.
void UndergroundTalks_HandleTalkAnswer(u32 netId, u32 size, const void *data, void *context);
