#pragma once
// The underground's later modules as the visit and the connection cycle
// reach them: conversations (the records and the list selection are
// menus/'s; traps are trap_manager.h's, digging dig_sites.h's, buried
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

// Conversations.
void UndergroundTalks_Init();
void UndergroundTalks_Free();

// Command 30 (the host's talk answer, from link id 0, 3 bytes): ids above
// 7 drop it; a talk the own player starts counts its partner once; until
// conversations exist the addressed players are free again at once.
void UndergroundTalks_HandleTalkAnswer(u32 netId, u32 size, const void *data, void *context);
