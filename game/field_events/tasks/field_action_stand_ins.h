#pragma once
// Stands in for overworld events still to come; the overworld
// (game/field_events) replaces it.
//
// What the player's field actions and the items' field uses ask of the
// overworld events that come later: the field music, the alternate world's
// share in drawing and steps (its boulder holes are
// torn_world_extra_objects.h's), the underground-entry sequence (the
// escape is spin_warp.h's, the lure lure_effect.h's). The system flags the item
// checks read are system_flags.h's. Each has its final name and arguments and does the
// least: the sequences end at once (freeing their environment). The music calls are kept so
// that their callers can be checked. The deep-ground tile's encounter is
// wild_encounter_check.h's.
//
// Sources: field_action_stand_ins.cpp.
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;
struct FieldTask;
struct MapObject;
struct VarsFlags;
struct Actor3D;

inline constexpr u32 FLAG_GAME_CLEARED = 2404;
inline constexpr u32 FLAG_IN_CATCHING_ZONE = 2407;

u32 AltWorld_GetObjectOrientation(FieldSystem *fieldSystem, MapObject *object);
void AltWorld_ReleaseDrawing(void *user, Actor3D *copy);
// The old picture kept on screen while new graphics load is rolled as the
// object was, and loses its roll when it goes.
void AltWorld_RegisterDrawing(FieldSystem *fieldSystem, Actor3D *copy, u32 orientation);

// The waterfall ride's climb effect and the wall climb's trail effect: a
// map-task handle that End takes back (null when the map has no task list;
// null ignored). The count is of both effects live.
void *WallClimb_StartModels(FieldSystem *fieldSystem);
void WallClimb_EndModels(void *models);
void *WaterfallRide_StartModels(FieldSystem *fieldSystem);
void WaterfallRide_EndModels(void *models);
u32 FieldActionModels_CountLive();

// Sequences run as field tasks; each frees its environment and ends.
// An 88-byte record from heap 11.
void *FieldSystem_NewUndergroundTarget(FieldSystem *fieldSystem);
s32 UndergroundEntry_Run(FieldTask *task);

