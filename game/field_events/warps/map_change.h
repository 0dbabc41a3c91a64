#pragma once
// Map changes: the closed-map change every warp uses (free the player, the
// objects and the terrain, take the location, load matrix and terrain, do
// the bookkeeping, make the player and the objects again), and the warp
// flows around it, which differ in the fades, the music, the arrival
// effect and what the special location remembers: door-style warps, the
// music-only warp, flights, spin warps, the spinning warp tile, the link
// room both ways and the underground both ways. Environments come from the
// tail of heap 11 and are freed by the flow's last state. A change while a
// map process runs is reported and starts nothing; so is a failed
// allocation. Main thread only.
//
// Sources: map_change.cpp, underground_transfer.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct Location;
struct UndergroundFieldAccess;

inline constexpr u32 MAP_CHANGE_ENV_HEAP = 11;
inline constexpr u32 WARP_DOOR_SOUND = 1539;
inline constexpr u32 SPIN_KIND_FLY_BOOKKEEPING = 2;
inline constexpr s32 UNDERGROUND_MAP = 2;

// Children of the running task.
void FieldTask_ChangeMap(FieldTask *task, const Location *location);
void FieldTask_ChangeMapTo(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
// Only the player, the objects, the location and level script 2: the
// matrix and the terrain stay.
void FieldTask_ChangeMapKeepMatrix(FieldTask *task, const Location *location);
void FieldTask_Warp(FieldTask *task, const Location *location);
void FieldTask_WarpToSpecialLocation(FieldTask *task);
void FieldTask_WarpToSpecialRoom(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
void FieldTask_WarpWithoutFade(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
void FieldTask_EnterLinkRoom(FieldTask *task);
// In place of the running task.
void FieldTask_ChangeToFlyWarp(FieldTask *task, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
void FieldTask_ChangeToSpinWarp(FieldTask *task, const Location *location, u32 spinKind);
// New top tasks.
void FieldSystem_StartFlyWarp(FieldSystem *fieldSystem, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction);
// The name the debug map jump knows the flight by.
inline constexpr auto FieldSystem_StartWarpTask = FieldSystem_StartFlyWarp;
void FieldSystem_StartSpinningWarp(FieldSystem *fieldSystem, s32 mapId, s32 warpId);
void FieldSystem_LeaveLinkRoom(FieldSystem *fieldSystem);
// The union room's context and visitors display, made at the room's entry
// (kept when one exists) and ended at its exit.
void FieldSystem_OpenUnionRoom(FieldSystem *fieldSystem);
void FieldSystem_CloseUnionRoom(FieldSystem *fieldSystem);
// Enters the underground from location mode 0 (after asking), leaves it
// from mode 1; any other mode, or a player block outside the underground's
// reach, is reported and starts nothing.
void FieldSystem_StartUndergroundTransfer(FieldSystem *fieldSystem);
// The item's way down: the entering flow's record for where the player
// stands (the special location becomes that place), and its task, which
// asks and goes down. Null, reported, outside location mode 0 or on a block
// without a way down; the task then unpauses the objects and ends.
void *FieldSystem_NewUndergroundTarget(FieldSystem *fieldSystem);
s32 UndergroundEntry_Run(FieldTask *task);
// The underground's tile below a player's tile: false for a block with x
// 0 or z below 6.
bool Underground_GetEntryTile(s32 playerX, s32 playerZ, s32 *x, s32 *z);
// The overworld's side of the underground's door
// (game/underground/underground_field_access.h): the radar pointer, the
// layers, the flags, the field task and the own figure. port/ registers
// it.
extern const UndergroundFieldAccess UndergroundTransfer_FieldAccess;

// The link reception's wait never gives up on this side.
s32 LinkReception_IsAbortRequested();
