#pragma once
// Field music, the field clock, the journal and the preloaded terrain as
// the map changes call them, until their own modules come: each has its
// final name and arguments and does the least. The music fade and restart
// read the header's day music; the clock and the journal do nothing; the
// preloaded terrain holds nothing, so the streamed source answers.
//
// Sources: map_change_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

// A fade-out over 40 frames unless the music is held or already the map's.
void FieldMusic_FadeOutForMap(FieldSystem *fieldSystem, s32 mapId);
// Unless held: the map's music as the field music, played in scene 4.
void FieldMusic_PlayForMap(FieldSystem *fieldSystem, s32 mapId);
void FieldSystem_UpdateClock(FieldSystem *fieldSystem);
// The page for today, or null when the journal is not enabled.
void *Journal_GetTodayPage(FieldSystem *fieldSystem);
// Whether the newest page is more than a day from today.
bool Journal_IsStale(FieldSystem *fieldSystem);
void Journal_AddEntry(void *page, u32 kind, s32 mapId);
void TerrainAttributes_LoadAll(FieldSystem *fieldSystem, u32 blockCount);
void TerrainAttributes_FreeAll(FieldSystem *fieldSystem);
