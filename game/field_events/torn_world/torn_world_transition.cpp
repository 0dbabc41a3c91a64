/*
 * Runs a change of layer as a small state machine that a system task steps forward. A start call
 * fills in system->transition; the task then picks the step table by kind (1 for the previous map
 * in the chain, 2 for the next) and calls the entry at work.step until one reports done. Terrain
 * blocks already in memory pass between the field's own loader and nextTerrain, so four blocks at
 * most are loaded per change. A nonzero kind marks a running transition, and nothing moves until
 * the task has been created.
 */
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/torn_world/torn_world_layers.h"

#include "game/field/map/land_data_secondary.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <iterator>

namespace {

constexpr u32 kTransitionTaskPriority = 1;

using Work = TornWorldLayerTransition;
using Step = u32 (*)(TornWorldSystem *system, Work *work);

// Null without a field system; PreviousStep1 then skips the block loading and goes straight to
// step 3.
LandDataLoader *Main(const TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? system->fieldSystem->landDataLoader : nullptr;
}

// Shared by the start check and EnterMap, so both judge a move by the same link. Any kind but 1
// means next, which is why the start refuses values other than 1 and 2 first.
u32 TargetOf(u32 mapId, u32 kind)
{
    const TornWorldMapLink link = TornWorld_GetMapLink(mapId);
    return kind == 1 ? link.previous : link.next;
}

// Both directions call this right after the layer swap. The height is read because the call yields
// all three, then dropped.
void NoteTile(TornWorldSystem *system, Work *work)
{
    s32 x, y, z;
    TornWorld_GetPlayerTile(system, &x, &y, &z);
    work->tileX = static_cast<s16>(x);
    work->tileZ = static_cast<s16>(z);
}

// Without an avatar the loader is left untouched, its tracking flag included.
void FollowPlayer(TornWorldSystem *system, LandDataLoader *loader)
{
    PlayerAvatar *avatar = system->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(system->fieldSystem) : nullptr;
    if (avatar != nullptr) {
        LandDataLoader_TrackPosition(loader, PlayerAvatar_GetPositionRef(avatar));
        loader->trackingEnabled = 1;
    }
}

// The model sweep comes last, so that models used just by the objects released here can count as
// unused.
void ReleaseObjectsOfMap(TornWorldSystem *system, u32 mapId)
{
    TornWorld_FreeSceneryOfMap(system, mapId);
    TornWorld_FreePlatformsOfMap(system, mapId);
    TornWorld_RemoveExtraObjectsOfMap(system, mapId);
    TornWorld_ReleaseUnusedModels(system);
}

// The caller builds the matching object list first. The map is not always the one the player
// stands on: NextStep4 passes the layer after it.
void CreateObjectsOfMap(TornWorldSystem *system, u32 mapId)
{
    TornWorld_CreateSceneryOfMap(system, mapId);
    TornWorld_CreatePlatformsOfMap(system, mapId);
    TornWorld_CreateExtraObjectsOfMap(system, mapId);
}

// The blocks that hold a cell are drawn from now on.
void FinishBlocks(LandDataLoader *loader, const Work *work)
{
    for (LandDataBlock *block : loader->blocks) {
        if (block != nullptr) {
            block->modelLoaded = block->matrixIndex != LAND_DATA_NO_BLOCK ? 1 : 0;
        }
    }
    // A loader with no width or height has no grid to place a tile in.
    if (loader->width != 0 && loader->height != 0) {
        LandDataLoader_SetPlayerTile(loader, work->tileX, work->tileZ);
    }
}

// Part of the last step in either direction, once the new objects exist. The platform is optional,
// as a start may pass null.
void LandPlatform(Work *work)
{
    if (work->platform != nullptr) {
        TornWorld_SetPlatformCarrying(work->platform, 0);
    }
}

// The map entered by the running transition, checked again: the chain or
// the directory may not offer it (the start refuses such a move already).
bool EnterMap(TornWorldSystem *system, Work *work)
{
    // Worked out before the map change below, while the current map is still the one being left.
    const u32 target = TargetOf(TornWorld_GetMapId(system), work->kind);
    if (target == TORN_WORLD_NO_MAP || !TornWorld_HasLayerFile(system, target)) {
        Debug_AssertFailed();
        return false;
    }
    // Kept in the record because later steps need the map after the current id has moved on.
    work->enteredMap = target;
    if (system->fieldSystem != nullptr && system->fieldSystem->location != nullptr) {
        FieldSystem_ChangeMapInPlace(system->fieldSystem, target);
    }
    return true;
}

// One of the four blocks a frame, then on to `doneStep`.
u32 LoadBlockStep(Work *work, LandDataLoader *loader, void (*load)(LandDataLoader *, u32, s32), u16 doneStep)
{
    // Keeps the index into work->blocks within 0 to 3.
    if (work->counter > 3) {
        Debug_AssertFailed();
        work->step = doneStep;
        return TORN_WORLD_STEP_AGAIN;
    }
    load(loader, work->counter, work->blocks[work->counter]);
    ++work->counter;
    // Counters 0, 1 and 2 leave the step as it is; loading block 3 raises the counter to 4 and
    // selects doneStep, which runs on the task's next call.
    if (work->counter > 3) {
        work->step = doneStep;
    }
    return TORN_WORLD_STEP_WAIT;
}

// To the next layer.

u32 NextStep0(TornWorldSystem *system, Work *work)
{
    // The main terrain stays hidden across the wait, until NextStep1 has given it the new layer's
    // blocks.
    TornWorld_SetTerrainVisible(Main(system), 0);
    TornWorld_FreeCurrentObjects(system);
    TornWorld_SaveLayerObjectFlags(system, 0);
    ReleaseObjectsOfMap(system, TornWorld_GetMapId(system));
    work->step = 1;
    return TORN_WORLD_STEP_WAIT;
}

u32 NextStep1(TornWorldSystem *system, Work *work)
{
    if (!EnterMap(system, work)) {
        return TORN_WORLD_STEP_DONE;
    }
    // With a chain A, B, C, moving from A to B makes C the new next layer, so its terrain has to
    // be prepared now.
    const u32 newNext = TornWorld_GetMapLink(work->enteredMap).next;
    TornWorld_SwapToNextLayer(system, newNext);
    NoteTile(system, work);
    TornWorldNextTerrain &terrain = system->nextTerrain;
    LandDataLoader *main = Main(system);
    // The layer being entered was already loaded as the next terrain, so the main loader takes its
    // blocks over instead of reading them again. A non-null main also guarantees the field system
    // used here.
    if (main != nullptr && terrain.loader != nullptr) {
        LandDataLoader_StopForSwap(main);
        LandDataLoader_TakeBlocksFrom(terrain.matrix, system->fieldSystem->areaData, terrain.loader, main,
            work->tileX, work->tileZ);
    }
    terrain.drawn = 0;
    TornWorld_SetTerrainVisible(terrain.loader, 0);
    if (terrain.loader != nullptr) {
        // Its matrix goes; it keeps none until the next one is given.
        LandDataLoader_SetMatrixAndArea(terrain.loader, nullptr, terrain.areaData);
    }
    // Freed after the loader has dropped it, then set to null because NextStep4 tests the pointer
    // before drawing.
    MapMatrix_Free(terrain.matrix);
    terrain.matrix = nullptr;
    TornWorld_SetTerrainVisible(main, 1);
    terrain.mapId = newNext;
    // At the end of the chain there is nothing to load, but step 4 still has to run to release the
    // platform.
    if (newNext == TORN_WORLD_NO_MAP || terrain.loader == nullptr) {
        work->step = 4;
        return TORN_WORLD_STEP_WAIT;
    }
    terrain.matrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD_MAP);
    // Without a matrix no terrain is drawn, yet terrain.mapId is already set, so step 4 still
    // creates that map's objects.
    if (terrain.matrix == nullptr) {
        work->step = 4;
        return TORN_WORLD_STEP_WAIT;
    }
    MapMatrix_Load(newNext, terrain.matrix);
    work->step = 2;
    return TORN_WORLD_STEP_WAIT;
}

u32 NextStep2(TornWorldSystem *system, Work *work)
{
    TornWorldNextTerrain &terrain = system->nextTerrain;
    LandDataLoader *loader = terrain.loader;
    LandDataLoader_Reinit(loader, terrain.matrix, terrain.areaData, LandDataLoader_GetArchive(Main(system)));
    s32 x, y, z;
    TornWorld_GetMapOrigin(system, terrain.mapId, &x, &y, &z);
    LandDataLoader_SetOrigin(loader, x, y, z);
    LandDataLoader_SetNoProps(loader);
    FollowPlayer(system, loader);
    // Fills work->blocks with the four entries that LoadBlockStep reads. Returning AGAIN lets the
    // first of them load in this same task call.
    LandDataLoader_ResetBlocksForTile(loader, work->tileX, work->tileZ, work->blocks);
    work->counter = 0;
    work->step = 3;
    return TORN_WORLD_STEP_AGAIN;
}

u32 NextStep3(TornWorldSystem *system, Work *work)
{
    return LoadBlockStep(work, system->nextTerrain.loader, LandDataLoader_LoadModelHidden, 4);
}

u32 NextStep4(TornWorldSystem *system, Work *work)
{
    TornWorldNextTerrain &terrain = system->nextTerrain;
    if (terrain.mapId != TORN_WORLD_NO_MAP && terrain.loader != nullptr && terrain.matrix != nullptr) {
        terrain.drawn = 1;
        FinishBlocks(terrain.loader, work);
    }
    // Tested apart from the terrain, since objects depend on the map alone.
    if (terrain.mapId != TORN_WORLD_NO_MAP) {
        TornWorld_BuildNextObjectList(system);
        CreateObjectsOfMap(system, terrain.mapId);
    }
    LandPlatform(work);
    return TORN_WORLD_STEP_DONE;
}

// To the previous layer.

u32 PreviousStep0(TornWorldSystem *system, Work *work)
{
    TornWorldNextTerrain &terrain = system->nextTerrain;
    terrain.drawn = 0;
    if (terrain.loaded) {
        TornWorld_SetTerrainVisible(terrain.loader, 0);
    }
    // Moving from B back to A in a chain A, B, C drops the objects of C, because B is about to
    // become the next layer.
    const u32 next = TornWorld_GetMapLink(TornWorld_GetMapId(system)).next;
    TornWorld_FreeNextObjects(system);
    TornWorld_SaveLayerObjectFlags(system, 0);
    if (next != TORN_WORLD_NO_MAP) {
        ReleaseObjectsOfMap(system, next);
    }
    work->step = 1;
    return TORN_WORLD_STEP_WAIT;
}

u32 PreviousStep1(TornWorldSystem *system, Work *work)
{
    // Saved before EnterMap changes the map; it becomes terrain.mapId below.
    const u32 left = TornWorld_GetMapId(system);
    if (!EnterMap(system, work)) {
        return TORN_WORLD_STEP_DONE;
    }
    TornWorld_SwapToPreviousLayer(system, work->enteredMap);
    NoteTile(system, work);
    FieldSystem *fieldSystem = system->fieldSystem;
    LandDataLoader *main = Main(system);
    // Without a loader or matrix to refill, go on to step 3, which makes the objects and releases
    // the platform.
    if (main == nullptr || fieldSystem->mapMatrix == nullptr) {
        work->step = 3;
        return TORN_WORLD_STEP_WAIT;
    }
    // The layer left becomes the next terrain: the field's blocks move over unread.
    TornWorldNextTerrain &terrain = system->nextTerrain;
    if (terrain.matrix == nullptr) {
        terrain.matrix = MapMatrix_NewFromHeap(HEAP_ID_FIELD_MAP);
    }
    terrain.areaData = fieldSystem->areaData;
    // No next loader may exist yet, for instance after starting on the last layer; one made here
    // is reused by later moves.
    if (terrain.loader == nullptr && terrain.matrix != nullptr) {
        terrain.loader = LandDataLoader_NewSecondary(terrain.matrix, terrain.areaData, LandDataLoader_GetArchive(main));
        if (terrain.loader != nullptr) {
            LandDataLoader_AllocBareBlocks(terrain.loader);
        }
    }
    if (terrain.loader != nullptr && terrain.matrix != nullptr) {
        LandDataLoader_ClearProps(terrain.loader);
        LandDataLoader_ClearProps(main);
        LandDataLoader_SetMatrixAndArea(terrain.loader, terrain.matrix, terrain.areaData);
        LandDataLoader_CopyBlocksFrom(terrain.loader, main);
        terrain.mapId = left;
        terrain.loaded = 1;
        terrain.drawn = 1;
        TornWorld_SetTerrainVisible(terrain.loader, 1);
    }
    TornWorld_SetTerrainVisible(main, 0);

    // Has to follow the copy above, because Reinit sets the main loader up for the entered map.
    MapMatrix_Load(work->enteredMap, fieldSystem->mapMatrix);
    LandDataLoader_Reinit(main, fieldSystem->mapMatrix, fieldSystem->areaData, LandDataLoader_GetArchive(main));
    s32 x = 0, y = 0, z = 0;
    TornWorld_ReadMapOrigin(work->enteredMap, &x, &y, &z);
    LandDataLoader_SetOrigin(main, x, y, z);
    LandDataLoader_SetNoProps(main);
    s32 tileX = work->tileX, tileZ = work->tileZ;
    // The field's location wins over the noted tile. It is written back so that FinishBlocks uses
    // the same tile the blocks were chosen for.
    if (fieldSystem->location != nullptr) {
        tileX = fieldSystem->location->x;
        tileZ = fieldSystem->location->z;
    }
    work->tileX = static_cast<s16>(tileX);
    work->tileZ = static_cast<s16>(tileZ);
    LandDataLoader_ResetBlocksForTile(main, tileX, tileZ, work->blocks);
    work->counter = 0;
    work->step = 2;
    return TORN_WORLD_STEP_WAIT;
}

u32 PreviousStep2(TornWorldSystem *system, Work *work)
{
    return LoadBlockStep(work, Main(system), LandDataLoader_ReloadBlock, 3);
}

u32 PreviousStep3(TornWorldSystem *system, Work *work)
{
    if (LandDataLoader *main = Main(system)) {
        FinishBlocks(main, work);
        FollowPlayer(system, main);
    }
    TornWorld_BuildCurrentObjectList(system, 1);
    CreateObjectsOfMap(system, work->enteredMap);
    LandPlatform(work);
    return TORN_WORLD_STEP_DONE;
}

// Steps name their successor by index into these tables, so inserting or reordering entries means
// changing those numbers too.
constexpr Step kToPrevious[] = { PreviousStep0, PreviousStep1, PreviousStep2, PreviousStep3 };
constexpr Step kToNext[] = { NextStep0, NextStep1, NextStep2, NextStep3, NextStep4 };

} // namespace

TornWorldTransitionResult TornWorld_TryStartLayerTransition(TornWorldSystem *system, TornWorldPlatform *platform,
    u32 kind)
{
    Work &work = system->transition;
    if (work.kind != 0) {
        Debug_AssertFailed();
        return TORN_WORLD_TRANSITION_BUSY;
    }
    if (kind != 1 && kind != 2) {
        Debug_AssertFailed();
        return TORN_WORLD_TRANSITION_BAD_KIND;
    }
    const u32 target = TargetOf(TornWorld_GetMapId(system), kind);
    // A missing neighbour is an ordinary answer, so it is reported without an assertion.
    if (target == TORN_WORLD_NO_MAP || !TornWorld_HasLayerFile(system, target)) {
        return TORN_WORLD_TRANSITION_NO_LAYER;
    }
    // Clears step, counter and blocks from the last run; kind is set afterwards because it makes
    // the task start working.
    work = {};
    work.kind = kind;
    work.platform = platform;
    return TORN_WORLD_TRANSITION_STARTED;
}

// Drops the result, so a refused start shows only through TornWorld_IsLayerTransitionRunning.
void TornWorld_StartLayerTransition(TornWorldSystem *system, TornWorldPlatform *platform, u32 kind)
{
    TornWorld_TryStartLayerTransition(system, platform, kind);
}

u32 TornWorld_IsLayerTransitionRunning(const TornWorldSystem *system)
{
    return system->transition.kind != 0 ? 1 : 0;
}

void TornWorld_RunLayerTransitionTask(SysTask *, void *data)
{
    auto *system = static_cast<TornWorldSystem *>(data);
    Work &work = system->transition;
    // AGAIN loops into the next step at once, WAIT leaves until the next call, and DONE clears
    // kind, which ends the loop.
    while (work.kind != 0) {
        const Step *steps = work.kind == 1 ? kToPrevious : kToNext;
        const u32 count = static_cast<u32>(work.kind == 1 ? std::size(kToPrevious) : std::size(kToNext));
        if (work.step >= count) {
            Debug_AssertFailed();
            work.kind = 0;
            return;
        }
        const u32 result = steps[work.step](system, &work);
        if (result == TORN_WORLD_STEP_DONE) {
            work.kind = 0;
        } else if (result != TORN_WORLD_STEP_AGAIN) {
            return;
        }
    }
}

void TornWorld_CreateLayerTransitionTask(TornWorldSystem *system)
{
    system->transition = {};
    if (system->transitionTask != nullptr) {
        Debug_AssertFailed();
        return;
    }
    system->transitionTask = SysTask_Create(TornWorld_RunLayerTransitionTask, system, kTransitionTaskPriority);
}

// A transition still under way is abandoned: its remaining steps do not run.
void TornWorld_RemoveLayerTransitionTask(TornWorldSystem *system)
{
    if (system->transitionTask == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SysTask_Remove(system->transitionTask);
    system->transitionTask = nullptr;
    system->transition = {};
}
