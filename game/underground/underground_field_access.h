#pragma once
// The underground's door to the overworld: what it needs of the field
// (the radar pointer the field system holds, the layers, the event flags,
// the field task and the own figure) as a
// table that port/ registers at start-up. The underground lists no
// overworld module; without a table, or for a null entry, each call
// answers as a field with nothing in it (no radar, no layers, flags clear,
// no task, no figure).
//
// Sources: underground_field_access.cpp.
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct SaveData;
struct TrainerInfo;

struct UndergroundFieldAccess {
    void (*setRadar)(FieldSystem *fieldSystem, void *radar);
    void *(*getRadar)(FieldSystem *fieldSystem);
    SaveData *(*saveData)(FieldSystem *fieldSystem);
    BgConfig *(*bgConfig)(FieldSystem *fieldSystem);
    bool (*checkFlag)(FieldSystem *fieldSystem, u32 flag);
    void (*setFlag)(FieldSystem *fieldSystem, u32 flag);
    bool (*isTaskRunning)(FieldSystem *fieldSystem);
    // The own figure's tile and facing (0 up, 1 down, 2 left, 3 right).
    bool (*avatarTile)(FieldSystem *fieldSystem, s32 *x, s32 *z, s32 *facing);
    // The land's terrain of any tile of the map matrix (streamed or not)
    // and the matrix's size in blocks.
    bool (*isBlocked)(FieldSystem *fieldSystem, s32 x, s32 z);
    bool (*matrixSize)(FieldSystem *fieldSystem, u32 *width, u32 *height);
    bool (*nationalIndex)(FieldSystem *fieldSystem);
    void (*sparkle)(FieldSystem *fieldSystem, s32 x, s32 z);
    // A treasure dug up, for the field's record keeper.
    void (*recordFind)(FieldSystem *fieldSystem, u32 item, u32 count);
    // One more fossil in the script variable that counts them.
    void (*countFossil)(FieldSystem *fieldSystem);
    // The dig screen takes the main screen: the map process ends, and
    // starts again afterwards.
    void (*endMap)(FieldSystem *fieldSystem);
    // The map process exists (it is still ending); it runs and draws.
    bool (*isMapRunning)(FieldSystem *fieldSystem);
    void (*startMap)(FieldSystem *fieldSystem);
    bool (*isMapActive)(FieldSystem *fieldSystem);
    // One more trap of one's own sprung (the script variable that counts
    // them); a visit's collected traps for the news.
    void (*countTrapHit)(FieldSystem *fieldSystem);
    void (*recordTrapCollector)(FieldSystem *fieldSystem, u32 kind, u32 count);
    // A base warp inside the underground's map: the field closes the map,
    // moves the figure to (x, z) facing that way, opens the map again and
    // then calls UndergroundBases_FinishWarp. False when it was not started.
    bool (*startBaseWarp)(FieldSystem *fieldSystem, s32 x, s32 z, s32 facing);
    // A model of the area's list standing at a world position (units of
    // 1/16 tile) on the map: its prop slot, or 255 when none was placed;
    // and a slot removed again while it still holds that model (a map
    // opened since may have given the slot to another).
    u32 (*addProp)(FieldSystem *fieldSystem, u32 model, s32 x, s32 z);
    void (*removeProp)(FieldSystem *fieldSystem, u32 slot, u32 model);
    // The traps on the map: the burst (with its sound) where a player is
    // caught, trap model `model` at a tile (null when none could be made),
    // its removal, and the own figure's height (20.12) while sunk.
    void (*addTrapBurst)(FieldSystem *fieldSystem, s32 x, s32 z);
    void *(*addTrapModel)(FieldSystem *fieldSystem, s32 x, s32 z, u32 scale, u32 model);
    void (*removeTrapModel)(FieldSystem *fieldSystem, void *model);
    void (*setAvatarHeight)(FieldSystem *fieldSystem, s32 height);
    // The way up to the surface (the start menu's leave entry).
    void (*startSurfaceTransfer)(FieldSystem *fieldSystem);
    // One more in a saved script variable (it stops at 0xFFFF).
    void (*addToVar)(FieldSystem *fieldSystem, u32 var);
    // A mark (field effect 5, 6 or 7) over a linked player's figure (its
    // avatar), null when none could be made; and its removal.
    void *(*addMark)(FieldSystem *fieldSystem, void *avatar, u32 kind);
    void (*removeMark)(FieldSystem *fieldSystem, void *mark);
    // A list's scroll arrows (the field's pair at x, the up and down
    // arrows' y), made hidden, null when none; each shown or hidden and
    // both stepped a frame; freed.
    void *(*newScrollArrows)(s16 x, s16 upY, s16 downY);
    void (*showScrollArrows)(void *arrows, u32 up, u32 down);
    void (*freeScrollArrows)(void *arrows);
    // The flags' TV topics: a flag brought home (its owner), the own flag
    // lost (its taker), and a visit's deliveries.
    void (*recordFlagCaptured)(FieldSystem *fieldSystem, const TrainerInfo *owner);
    void (*recordFlagLost)(FieldSystem *fieldSystem, const TrainerInfo *taker);
    void (*recordFlagsDelivered)(FieldSystem *fieldSystem, u32 count);
    // A placed prop's blink phase: 1 hides it for the moment, 0 shows it.
    void (*setPropBlink)(FieldSystem *fieldSystem, u32 slot, u32 phase);
    // A field task that calls step(work) each frame until it returns 1;
    // false when none could be started (the caller runs the step itself).
    bool (*startTask)(FieldSystem *fieldSystem, s32 (*step)(void *work), void *work);
    // The own figure hidden (1) or shown (0), and the camera moved by a
    // world vector (20.12, x and z).
    void (*hideAvatar)(FieldSystem *fieldSystem, u32 hidden);
    void (*moveCamera)(FieldSystem *fieldSystem, s32 dx, s32 dz);
    // The tile (modulo 32) under a point of the upper screen, through the
    // field camera; false without a camera.
    bool (*screenToTile)(FieldSystem *fieldSystem, u32 screenX, u32 screenY, u32 *tileX, u32 *tileZ);
    // The base's PC prop becomes that model where it stands; false when
    // none stands.
    bool (*replaceBasePc)(FieldSystem *fieldSystem, u32 model);
};

// The script variables the conversations count in.
inline constexpr u32 UNDERGROUND_VAR_TALKS_A = 0x403E;
inline constexpr u32 UNDERGROUND_VAR_TALKS_B = 0x4049;
inline constexpr u32 UNDERGROUND_VAR_GIFTS_GIVEN = 0x4054;

// Null: none.
void Underground_RegisterFieldAccess(const UndergroundFieldAccess *access);

void UndergroundField_SetRadar(FieldSystem *fieldSystem, void *radar);
void *UndergroundField_GetRadar(FieldSystem *fieldSystem);
SaveData *UndergroundField_GetSaveData(FieldSystem *fieldSystem);
BgConfig *UndergroundField_GetBgConfig(FieldSystem *fieldSystem);
bool UndergroundField_CheckFlag(FieldSystem *fieldSystem, u32 flag);
void UndergroundField_SetFlag(FieldSystem *fieldSystem, u32 flag);
bool UndergroundField_IsTaskRunning(FieldSystem *fieldSystem);
bool UndergroundField_GetAvatarTile(FieldSystem *fieldSystem, s32 *x, s32 *z, s32 *facing);
bool UndergroundField_IsBlocked(FieldSystem *fieldSystem, s32 x, s32 z);
// 0 x 0 without a map.
void UndergroundField_GetMatrixSize(FieldSystem *fieldSystem, u32 *width, u32 *height);
bool UndergroundField_IsNationalIndexOn(FieldSystem *fieldSystem);
void UndergroundField_AddSparkle(FieldSystem *fieldSystem, s32 x, s32 z);
void UndergroundField_RecordFind(FieldSystem *fieldSystem, u32 item, u32 count);
void UndergroundField_CountFossil(FieldSystem *fieldSystem);
void UndergroundField_EndMap(FieldSystem *fieldSystem);
// Without a field the map counts as stopped at once and running again.
bool UndergroundField_IsMapRunning(FieldSystem *fieldSystem);
void UndergroundField_StartMap(FieldSystem *fieldSystem);
bool UndergroundField_IsMapActive(FieldSystem *fieldSystem);
void UndergroundField_CountTrapHit(FieldSystem *fieldSystem);
void UndergroundField_RecordTrapCollector(FieldSystem *fieldSystem, u32 kind, u32 count);
// False without a field to warp in.
bool UndergroundField_StartBaseWarp(FieldSystem *fieldSystem, s32 x, s32 z, s32 facing);
// 255 without a map.
u32 UndergroundField_AddProp(FieldSystem *fieldSystem, u32 model, s32 x, s32 z);
void UndergroundField_RemoveProp(FieldSystem *fieldSystem, u32 slot, u32 model);
// Without the entry: no burst and its sound 1545 alone.
void UndergroundField_AddTrapBurst(FieldSystem *fieldSystem, s32 x, s32 z);
void *UndergroundField_AddTrapModel(FieldSystem *fieldSystem, s32 x, s32 z, u32 scale, u32 model);
// Null: nothing.
void UndergroundField_RemoveTrapModel(FieldSystem *fieldSystem, void *model);
void UndergroundField_SetAvatarHeight(FieldSystem *fieldSystem, s32 height);
void UndergroundField_StartSurfaceTransfer(FieldSystem *fieldSystem);
void UndergroundField_AddToVar(FieldSystem *fieldSystem, u32 var);
// Null without the entry.
void *UndergroundField_AddMark(FieldSystem *fieldSystem, void *avatar, u32 kind);
void UndergroundField_RemoveMark(FieldSystem *fieldSystem, void *mark);
// Null without the entry; the others do nothing for null arrows.
void *UndergroundField_NewScrollArrows(s16 x, s16 upY, s16 downY);
void UndergroundField_ShowScrollArrows(void *arrows, u32 up, u32 down);
void UndergroundField_FreeScrollArrows(void *arrows);
void UndergroundField_RecordFlagCaptured(FieldSystem *fieldSystem, const TrainerInfo *owner);
void UndergroundField_RecordFlagLost(FieldSystem *fieldSystem, const TrainerInfo *taker);
void UndergroundField_RecordFlagsDelivered(FieldSystem *fieldSystem, u32 count);
void UndergroundField_SetPropBlink(FieldSystem *fieldSystem, u32 slot, u32 phase);
bool UndergroundField_StartTask(FieldSystem *fieldSystem, s32 (*step)(void *work), void *work);
void UndergroundField_HideAvatar(FieldSystem *fieldSystem, u32 hidden);
void UndergroundField_MoveCamera(FieldSystem *fieldSystem, s32 dx, s32 dz);
bool UndergroundField_ScreenToTile(FieldSystem *fieldSystem, u32 screenX, u32 screenY, u32 *tileX, u32 *tileZ);
// False without the entry.
bool UndergroundField_ReplaceBasePc(FieldSystem *fieldSystem, u32 model);
