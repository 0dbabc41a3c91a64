#pragma once
// The chain's two layer slots (current and next) with their object
// sections, the swaps of a layer transition, the next layer's terrain drawn
// beside the field's by a second loader, and the transition task that moves
// the player one map along the chain, a terrain block a frame.
//
// Refusals instead of broken state: a transition toward a map that is not
// there (no neighbour in the chain, no directory entry, or no layer file in
// archive 181) starts nothing and says so; a slot moved into a slot that
// holds a layer, a slot loaded while it holds a file, and object references
// taken twice are reported and change nothing. Main thread only.
//
// Sources: torn_world_layers.cpp, torn_world_next_terrain.cpp,
// torn_world_transition.cpp.
#include "game/field_events/torn_world/torn_world.h"
#include "zul/types.h"

struct FieldSystem;
struct SysTask;

// Directory lookups; a map without an entry is reported and gives none.
const TornWorldDirectoryEntry *TornWorld_FindMapDirectoryEntry(const TornWorldSystem *system, u32 mapId);
// The layer file's member (the entry's value + 1); 0 for none.
u32 TornWorld_GetLayerFileMember(const TornWorldSystem *system, u32 mapId);
// Origin in tiles; false (all 0) for a map without an entry.
bool TornWorld_GetMapOrigin(const TornWorldSystem *system, u32 mapId, s32 *x, s32 *y, s32 *z);
// Whether the map's layer file is there: a directory entry whose member is in the archive.
bool TornWorld_HasLayerFile(const TornWorldSystem *system, u32 mapId);

// Slots. TORN_WORLD_NO_MAP leaves the slot empty. False when refused (the
// slot holds a file) or when the map's file could not be read.
bool TornWorld_LoadLayerData(TornWorldSystem *system, TornWorldLayer *slot, u32 mapId);
void TornWorldLayerData_Clear(TornWorldLayer *slot);
void TornWorldLayerData_Free(TornWorldLayer *slot);
bool TornWorld_IsLayerSlotEmpty(const TornWorldLayer *slot);
// False (nothing moved) when the destination is not empty.
bool TornWorld_MoveCurrentLayerToNext(TornWorldSystem *system);
bool TornWorld_MoveNextLayerToCurrent(TornWorldSystem *system);

// Object-section references. False when the references are held already
// (refused) or the slot has no sound object section (left null).
bool TornWorld_TakeObjectSection(const TornWorldLayer *slot, TornWorldObjectRefs *refs);
bool TornWorld_TakeCurrentObjectSection(TornWorldSystem *system);
bool TornWorld_TakeNextObjectSection(TornWorldSystem *system);
void TornWorld_ClearObjectRefs(TornWorldObjectRefs *refs);

// Set-up step 4 (after the directory): both slots and their references.
void TornWorld_LoadLayers(TornWorldSystem *system);
// Teardown: planes, references and both slots (the directory stays).
void TornWorld_FreeLayers(TornWorldSystem *system);
void TornWorld_SwapToPreviousLayer(TornWorldSystem *system, u32 newCurrentMap);
void TornWorld_SwapToNextLayer(TornWorldSystem *system, u32 newNextMap);

// The next layer's terrain. Nothing is loaded on a field without terrain
// or when the current map has no next map.
void TornWorld_LoadNextLayerTerrain(TornWorldSystem *system);
void TornWorld_FreeNextLayerTerrain(TornWorldSystem *system);
// The map process's draw and update steps, while the gimmick kind is 9.
void TornWorld_DrawNextLayerTerrain(FieldSystem *fieldSystem);
void TornWorld_UpdateNextLayerTerrain(FieldSystem *fieldSystem);
// The visible word of all four blocks; a null loader is ignored.
void TornWorld_SetTerrainVisible(LandDataLoader *loader, u32 visible);

enum TornWorldTransitionResult : u32 {
    TORN_WORLD_TRANSITION_STARTED = 0,
    TORN_WORLD_TRANSITION_BUSY = 1,     // one runs already
    TORN_WORLD_TRANSITION_BAD_KIND = 2, // not 1 or 2
    TORN_WORLD_TRANSITION_NO_LAYER = 3, // no map that way, or no layer file for it
};
TornWorldTransitionResult TornWorld_TryStartLayerTransition(TornWorldSystem *system, TornWorldPlatform *platform,
    u32 kind);
void TornWorld_CreateLayerTransitionTask(TornWorldSystem *system);
void TornWorld_RemoveLayerTransitionTask(TornWorldSystem *system);
// One frame of the transition (the task's function; data is the system).
void TornWorld_RunLayerTransitionTask(SysTask *task, void *data);
