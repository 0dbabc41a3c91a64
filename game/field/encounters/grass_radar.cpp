/*
 * Runs the grass radar: using it places up to four grass patches around the player, and stepping
 * into them builds a chain of encounters. The use task checks the charge, places the patches,
 * decides which ones continue the chain, shows their effects and waits for those to finish. Later
 * steps look up the entered patch, raise the chain and update the saved records. Once no patch is
 * left in view, the radar is reset and the map's music returns. Ground queries go through a
 * replaceable function table.
 */
#include "game/field/encounters/grass_radar.h"

#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kRingCount = 4;
constexpr s32 kTileFixed = 0x10000;
constexpr s32 kFixedOne = 0x1000;
constexpr s32 kBlockTiles = 32;
// Percent chances by patch index. Index 0 is the outermost ring, so after a win a patch there
// continues the chain with 88 in 100, and one next to the player with 28 in 100.
constexpr u32 kContinueOnWin[kRingCount] = { 88, 68, 48, 28 };
constexpr u32 kContinueOnCatch[kRingCount] = { 98, 78, 58, 38 };
constexpr u16 kSpecialVarSteps = 0x8000;

// A successful use goes from start through music and waiting to the end. A use without charge goes
// straight from start to end, and one without patches passes through USE_NO_PATCH.
enum UseState : u32 {
    USE_START = 0,
    USE_MUSIC = 1,
    USE_WAIT_EFFECTS = 2,
    USE_NO_PATCH = 3,
    USE_END = 4,
};

u32 FieldBehavior(FieldSystem *fieldSystem, s32 x, s32 z)
{
    // Without land data there is no tile to ask, and 0xFF is returned instead.
    if (fieldSystem->landDataLoader == nullptr) {
        return 0xFF;
    }
    return TileAttribute_GetBehavior(LandDataLoader_GetTileAttribute(fieldSystem->landDataLoader, x, z));
}

// The probe is a copy, so the caller's position keeps its own height. On failure the output height
// is left unset.
int FieldHeight(FieldSystem *fieldSystem, const FixedVec3 *position, s32 *height)
{
    FixedVec3 probe = *position;
    if (Terrain_TryGetHeight(fieldSystem, &probe) == 0) {
        return 0;
    }
    *height = probe.y;
    return 1;
}

s32 FieldPlayerHeight(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    return avatar != nullptr ? PlayerAvatar_GetPositionRef(avatar)->y : 0;
}

// Finds the map through blocks of 32 tiles, so x 40 lies in block 1. The map id is written only on
// success.
bool FieldMapAt(FieldSystem *fieldSystem, s32 x, s32 z, u32 *mapId)
{
    const MapMatrix *matrix = fieldSystem->mapMatrix;
    // Negative tiles must be refused before the division: -1 / 32 is 0 and would pass for the
    // first block.
    if (matrix == nullptr || x < 0 || z < 0 || x / kBlockTiles >= MapMatrix_GetWidth(matrix)
        || z / kBlockTiles >= MapMatrix_GetHeight(matrix)) {
        return false;
    }
    *mapId = MapMatrix_GetMapIdAt(matrix, x / kBlockTiles, z / kBlockTiles);
    return true;
}

u32 FieldCurrentMap(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

bool FieldVisible(FieldSystem *, const FixedVec3 *position)
{
    Render3DBox box;
    Render3D_SplitBoxScale(kFixedOne, kFixedOne / 2, kFixedOne, &box);
    return Render3D_IsBoxVisible(position, &box) != 0;
}

constexpr GrassRadarGround kFieldGround = { FieldBehavior, FieldHeight, FieldPlayerHeight, FieldMapAt,
    FieldCurrentMap, FieldVisible };
// Only the pointer is kept, so a table given to GrassRadar_SetGround must live as long as it is in
// use.
const GrassRadarGround *sGround = &kFieldGround;

SpecialEncounters *Block(FieldSystem *fieldSystem)
{
    return SaveData_GetSpecialEncounters(FieldSystem_GetSaveData(fieldSystem));
}

// Gives 9, 7, 5 and 3 tiles for rings 0 to 3, from the outside in.
u32 RingSide(u32 ring)
{
    return 9 - 2 * ring;
}

void ReturnToMapMusic(FieldSystem *fieldSystem)
{
    const u32 mapId = sGround->currentMap(fieldSystem);
    FieldMusic_Change(fieldSystem, FieldMusic_GetForMap(fieldSystem, mapId), 1);
}

// Effect pointers count as valid only while the field still has the same effect manager as when
// they were made.
bool EffectsAlive(const GrassRadar *radar)
{
    return radar->effectField != nullptr && radar->effectManager != nullptr
        && FieldSystem_GetFieldEffects(radar->effectField) == radar->effectManager;
}

// If the manager has changed, the pointers are dropped without a removal, because the objects
// belonged to the old manager.
void RemoveEffects(GrassRadar *radar)
{
    const bool alive = EffectsAlive(radar);
    for (GrassRadarPatch &patch : radar->patches) {
        if (patch.effect != nullptr && alive) {
            ObjectPool_RemoveObject(patch.effect);
        }
        patch.effect = nullptr;
    }
}

bool BagHoldsRadar(FieldSystem *fieldSystem)
{
    Bag *bag = SaveData_GetBag(FieldSystem_GetSaveData(fieldSystem));
    if (bag == nullptr) {
        return false;
    }
    return BagPocket_GetItemQuantity(Bag_GetPocket(bag, BAG_POCKET_KEY_ITEMS), BagPocket_GetSize(BAG_POCKET_KEY_ITEMS),
               ITEM_GRASS_RADAR)
        != 0;
}

// At the limit the count stays put, but the record is still offered the chain.
void RaiseChain(FieldSystem *fieldSystem, GrassRadar *radar)
{
    if (radar->chainCount < GRASS_RADAR_CHAIN_LIMIT) {
        radar->chainCount++;
    }
    GrassRadar_RecordChain(fieldSystem, radar);
}

} // namespace

// Null puts the field's own functions back.
void GrassRadar_SetGround(const GrassRadarGround *ground)
{
    sGround = ground != nullptr ? ground : &kFieldGround;
}

GrassRadar *GrassRadar_New(u32 heapId)
{
    auto *radar = static_cast<GrassRadar *>(Heap_AllocFromHead(heapId, sizeof(GrassRadar)));
    if (radar != nullptr) {
        // Must come before the reset, which reads the effect pointers of all patches.
        std::memset(radar, 0, sizeof *radar);
        GrassRadar_Reset(radar);
    }
    return radar;
}

void GrassRadar_Free(GrassRadar *radar)
{
    if (radar != nullptr) {
        RemoveEffects(radar);
        Heap_Free(radar);
    }
}

// Ends the chain and forgets the patches. The saved records and the charge are not touched.
void GrassRadar_Reset(GrassRadar *radar)
{
    // A field made without its radar (tests, link rooms) has none to reset.
    if (radar == nullptr) {
        return;
    }
    // Has to run before the patches are zeroed, or the pointers to live effects would be lost.
    RemoveEffects(radar);
    radar->chainKind = 0;
    radar->chainCount = 0;
    radar->chainSpecies = 0;
    radar->chainExtra = 0;
    radar->active = 0;
    std::memset(radar->patches, 0, sizeof radar->patches);
    radar->recordSlot = 0;
    // Marks the next entered patch as the start of a new chain.
    radar->firstPatch = 1;
    radar->patchEntered = 0;
}

GrassRadar *FieldSystem_GetGrassRadar(FieldSystem *fieldSystem)
{
    return static_cast<GrassRadar *>(fieldSystem->grassRadar);
}

// The border of a square has 4 * (side - 1) tiles: 32, 24, 16 and 8 for the four rings. An unknown
// ring has 0, so GrassRadar_GetRingTile refuses any index for it.
u32 GrassRadar_GetRingTileCount(u32 ring)
{
    return ring < kRingCount ? 4 * (RingSide(ring) - 1) : 0;
}

// Numbers the border tiles of a ring inside a 9 by 9 square whose centre is (4, 4): first the top
// row, then the bottom row, then the two sides. Nothing is written when the index is refused.
bool GrassRadar_GetRingTile(u32 ring, u32 index, s32 *dx, s32 *dz)
{
    if (index >= GrassRadar_GetRingTileCount(ring)) {
        Debug_AssertFailed();
        return false;
    }
    const s32 s = static_cast<s32>(RingSide(ring));
    const s32 j = static_cast<s32>(ring);
    const s32 i = static_cast<s32>(index);
    switch (i / s) {
    case 0:
        *dx = i % s + j;
        *dz = j;
        return true;
    case 1:
        *dx = i % s + j;
        *dz = s + j - 1;
        return true;
    default: {
        // The sides skip the corners, which the rows already cover, and alternate left and right.
        // In ring 3, with side 3, index 7 gives g = 1, so dz = 4 and dx = 5: the tile just right
        // of the centre.
        const s32 g = i - 2 * s;
        *dz = g / 2 + j + 1;
        *dx = (g % 2 == 0) ? j : s + j - 1;
        return true;
    }
    }
}

u32 GrassRadar_GetCharge(FieldSystem *fieldSystem)
{
    return SpecialEncounters_GetRadarCharge(Block(fieldSystem));
}

// Steps count only while the radar is in the key items pocket, and the charge stops at full.
void GrassRadar_ChargeStep(FieldSystem *fieldSystem)
{
    SpecialEncounters *block = Block(fieldSystem);
    if (block == nullptr || !BagHoldsRadar(fieldSystem)) {
        return;
    }
    const u32 charge = SpecialEncounters_GetRadarCharge(block);
    if (charge < GRASS_RADAR_FULL_CHARGE) {
        SpecialEncounters_SetRadarCharge(block, charge + 1);
    }
}

// Each ring gets one random tile and no second try, so a ring whose tile is unsuitable has no
// patch this time. A running chain survives as long as at least one patch is found.
u32 GrassRadar_PlacePatches(FieldSystem *fieldSystem, s32 playerX, s32 playerZ, GrassRadar *radar)
{
    const s32 playerHeight = sGround->playerHeight(fieldSystem);
    const u32 currentMap = sGround->currentMap(fieldSystem);
    bool any = false;
    for (u32 ring = 0; ring < kRingCount; ring++) {
        GrassRadarPatch &patch = radar->patches[ring];
        patch.found = 0;
        s32 dx = 0;
        s32 dz = 0;
        const u16 index = Random_Below(static_cast<u16>(GrassRadar_GetRingTileCount(ring)));
        if (!GrassRadar_GetRingTile(ring, index, &dx, &dz)) {
            continue;
        }
        // Taking off 4 moves the centre of the 9 by 9 square onto the player's tile.
        patch.x = playerX + dx - 4;
        patch.z = playerZ + dz - 4;
        u32 mapId = 0;
        // The map lookup comes first because it fills mapId and rejects tiles outside the matrix
        // before their behavior is asked. Grass on a neighbouring map does not count.
        if (!sGround->mapAt(fieldSystem, patch.x, patch.z, &mapId) || mapId != currentMap
            || sGround->behavior(fieldSystem, patch.x, patch.z) != TILE_BEHAVIOR_GRASS) {
            continue;
        }
        // Half a tile is added to reach the middle: tile 10 gives 10 * 65536 + 32768 = 688128.
        FixedVec3 centre = { patch.x * kTileFixed + kTileFixed / 2, 0, patch.z * kTileFixed + kTileFixed / 2 };
        s32 height = 0;
        // The ground must be exactly level with the player, so grass on a ledge above or below is
        // skipped.
        if (sGround->height(fieldSystem, &centre, &height) == 0 || height != playerHeight) {
            continue;
        }
        centre.y = height;
        patch.position = centre;
        patch.found = 1;
        any = true;
    }
    if (any) {
        radar->active = 1;
    } else {
        // Finding no patch at all also ends the current chain. The reset clears active, so the
        // function returns 0.
        GrassRadar_Reset(radar);
        ReturnToMapMusic(fieldSystem);
    }
    return radar->active;
}

// The chance improves with the chain: 1 in 8000 at a count of 1, and 1 in 200 from 40 on. The
// floor of 200 keeps the range from reaching zero or below in longer chains.
u32 GrassRadar_RollRare(u32 chainCount)
{
    if (chainCount == 0) {
        return 0;
    }
    const s32 c = 8200 - 200 * static_cast<s32>(chainCount);
    return Random_Below(static_cast<u16>(c < 200 ? 200 : c)) == 0 ? 1 : 0;
}

// A patch that continues the chain takes over its kind and may be rare. One that does not gets a
// random kind and is never rare. Outcomes other than a catch use the win chances.
void GrassRadar_ChooseChainPatches(FieldSystem *, u32 outcome, GrassRadar *radar)
{
    const u32 *thresholds = outcome == GRASS_RADAR_OUTCOME_CAUGHT ? kContinueOnCatch : kContinueOnWin;
    for (u32 i = 0; i < GRASS_RADAR_PATCH_COUNT; i++) {
        GrassRadarPatch &patch = radar->patches[i];
        if (patch.found == 0) {
            continue;
        }
        patch.continues = Random_Below(100) < thresholds[i] ? 1 : 0;
        if (patch.continues != 0) {
            patch.kind = radar->chainKind;
            patch.rare = GrassRadar_RollRare(radar->chainCount);
        } else {
            patch.kind = Random_Below(100) >= 50 ? 1 : 0;
            patch.rare = 0;
        }
    }
}

// Old effects are removed before the field and manager are replaced, because their removal is
// judged by the old pair.
void GrassRadar_AddPatchEffects(FieldSystem *fieldSystem, GrassRadar *radar)
{
    RemoveEffects(radar);
    radar->effectField = fieldSystem;
    radar->effectManager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    for (GrassRadarPatch &patch : radar->patches) {
        if (patch.found == 0) {
            continue;
        }
        // Rare outranks kind: a rare patch shows variant 2 whatever its kind is.
        const s32 variant = patch.rare != 0 ? 2 : patch.kind == 1 ? 1 : 0;
        patch.effect = FieldEffect_AddGrassAtTile(fieldSystem, patch.x, patch.z, variant);
    }
}

// Meant to be called repeatedly: every call removes the effects that have finished and reports
// true once none is left. Patches without an effect hold nothing up.
bool GrassRadar_ArePatchEffectsDone(GrassRadar *radar)
{
    bool left = false;
    for (GrassRadarPatch &patch : radar->patches) {
        if (patch.effect == nullptr) {
            continue;
        }
        if (!EffectsAlive(radar)) {
            patch.effect = nullptr;
        } else if (FieldEffect_IsGrassAtTileDone(patch.effect)) {
            ObjectPool_RemoveObject(patch.effect);
            patch.effect = nullptr;
        } else {
            left = true;
        }
    }
    return !left;
}

// Returns 1 when the tile is a patch. Outside a patch, kind is left unset while chained and rare
// are 0.
u32 GrassRadar_OnStepIntoGrass(s32 tileX, s32 tileZ, FieldSystem *fieldSystem, GrassRadar *radar, u32 *kind,
    u32 *chained, u32 *rare)
{
    *chained = 0;
    *rare = 0;
    GrassRadarPatch *patch = nullptr;
    for (GrassRadarPatch &candidate : radar->patches) {
        if (candidate.found != 0 && candidate.x == tileX && candidate.z == tileZ) {
            patch = &candidate;
            break;
        }
    }
    if (patch == nullptr) {
        return 0;
    }
    radar->patchEntered = 1;
    const u32 k = patch->kind;
    *kind = k;
    // The first patch only sets the kind to follow and picks the record slot. Its continues flag
    // is ignored, so the count is not raised here.
    if (radar->firstPatch != 0) {
        radar->firstPatch = 0;
        radar->recordSlot = static_cast<u8>(GrassRadar_PickRecordSlot(Block(fieldSystem)->radarRecords));
        radar->chainKind = k;
        return 1;
    }
    if (patch->continues != 0) {
        *chained = 1;
        RaiseChain(fieldSystem, radar);
        *rare = patch->rare;
        return 1;
    }
    // A patch that breaks the chain gives its kind to what follows. The count is not cleared here;
    // the caller learns of the break from chained being 0.
    radar->chainKind = k;
    return 1;
}

// Drops patches that have gone out of view. Losing the last one ends the chain.
void GrassRadar_Update(FieldSystem *fieldSystem)
{
    GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    // Patches are left alone while a field task runs, which includes the radar's own use task.
    if (radar == nullptr || radar->active == 0 || FieldSystem_HasTask(fieldSystem)) {
        return;
    }
    bool any = false;
    for (GrassRadarPatch &patch : radar->patches) {
        if (patch.found != 0 && !sGround->visible(fieldSystem, &patch.position)) {
            patch.found = 0;
        }
        any = any || patch.found != 0;
    }
    if (!any) {
        GrassRadar_Reset(radar);
        ReturnToMapMusic(fieldSystem);
    }
}

void GrassRadar_AddChain(FieldSystem *fieldSystem)
{
    GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    if (radar != nullptr) {
        RaiseChain(fieldSystem, radar);
    }
}

// An empty record is taken first. Otherwise the lowest count gives way, with ties going to the
// later slot: counts 9, 5, 5 give slot 2.
u32 GrassRadar_PickRecordSlot(const GrassRadarRecord *records)
{
    for (u32 i = 0; i < GRASS_RADAR_RECORD_COUNT; i++) {
        if (records[i].species == 0) {
            return i;
        }
    }
    u32 slot = records[1].count <= records[0].count ? 1 : 0;
    if (records[2].count <= records[slot].count) {
        slot = 2;
    }
    return slot;
}

void GrassRadar_RecordChain(FieldSystem *fieldSystem, GrassRadar *radar)
{
    GrassRadarRecord *records = Block(fieldSystem)->radarRecords;
    const u32 slot = radar->recordSlot < GRASS_RADAR_RECORD_COUNT ? radar->recordSlot : GRASS_RADAR_RECORD_COUNT - 1;
    // The save is written only when the chain beats the count already in its own slot.
    if (radar->chainCount <= records[slot].count) {
        return;
    }
    records[slot] = { static_cast<u16>(radar->chainSpecies), static_cast<u16>(radar->chainCount) };
    GrassRadarRecords_Sort(records);
    if (records[slot].count > radar->chainCount) {
        return;
    }
    // Sorting may have moved the entry, so its slot is looked up again by count. Without this the
    // next raise could overwrite another chain's record.
    for (s32 i = GRASS_RADAR_RECORD_COUNT - 1; i >= 0; i--) {
        if (records[i].count == radar->chainCount) {
            radar->recordSlot = static_cast<u8>(i);
            return;
        }
    }
    Debug_AssertFailed();
}

void GrassRadar_SetChainSpecies(GrassRadar *radar, u32 species, u32 extra)
{
    // Species 0 marks an empty record in GrassRadar_PickRecordSlot, so it cannot be a chain's
    // species.
    if (species == 0) {
        Debug_AssertFailed();
        return;
    }
    radar->chainSpecies = species;
    radar->chainExtra = extra & 0xFF;
}

u32 GrassRadar_GetChainSpecies(const GrassRadar *radar, u32 *extra)
{
    if (extra != nullptr) {
        *extra = radar->chainExtra;
    }
    return radar->chainSpecies;
}

u32 GrassRadar_GetChainCount(const GrassRadar *radar)
{
    return radar->chainCount;
}

u32 GrassRadar_IsActive(const GrassRadar *radar)
{
    return radar->active;
}

u32 GrassRadar_WasPatchEntered(const GrassRadar *radar)
{
    return radar->patchEntered;
}

// The state word belongs to the task, which frees it in its last state. If the task does not
// start, it is freed here and null is returned.
FieldTask *GrassRadar_StartUse(FieldSystem *fieldSystem)
{
    auto *state = static_cast<u32 *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(u32)));
    if (state == nullptr) {
        return nullptr;
    }
    *state = USE_START;
    FieldTask *task = FieldTask_Start(fieldSystem, GrassRadar_UseTask, state);
    if (task == nullptr) {
        Heap_Free(state);
    }
    return task;
}

// Handles one state per call and returns 0 until the last, which returns 1. Each path ends in the
// default case, where the map objects paused at the start are released.
s32 GrassRadar_UseTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *state = static_cast<u32 *>(FieldTask_GetEnv(task));
    auto *objects = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    switch (*state) {
    case USE_START: {
        MapObjectManager_PauseAll(objects);
        SpecialEncounters *block = Block(fieldSystem);
        const u32 charge = SpecialEncounters_GetRadarCharge(block);
        if (charge < GRASS_RADAR_FULL_CHARGE || radar == nullptr) {
            ScriptManager_StartChild(task, SCRIPT_GRASS_RADAR_CHARGING, nullptr, nullptr);
            // Leaves the number of steps still missing in the variable.
            if (u16 *steps = FieldSystem_GetVarPointer(fieldSystem, kSpecialVarSteps)) {
                *steps = static_cast<u16>(GRASS_RADAR_FULL_CHARGE - charge);
            }
            *state = USE_END;
            return 0;
        }
        // The charge is spent before patches are looked for, so a use that finds none costs it
        // too.
        SpecialEncounters_SetRadarCharge(block, 0);
        PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
        const s32 x = avatar != nullptr ? PlayerAvatar_GetX(avatar) : 0;
        const s32 z = avatar != nullptr ? PlayerAvatar_GetZ(avatar) : 0;
        if (GrassRadar_PlacePatches(fieldSystem, x, z, radar) != 0) {
            // Using the radar again in a running chain continues at the win chances, with rare
            // rolls based on the count so far.
            GrassRadar_ChooseChainPatches(fieldSystem, GRASS_RADAR_OUTCOME_WON, radar);
            GrassRadar_AddPatchEffects(fieldSystem, radar);
            *state = USE_MUSIC;
        } else {
            *state = USE_NO_PATCH;
        }
        return 0;
    }
    case USE_MUSIC:
        Sound_PlayBgm(GRASS_RADAR_MUSIC);
        *state = USE_WAIT_EFFECTS;
        return 0;
    case USE_WAIT_EFFECTS:
        if (GrassRadar_ArePatchEffectsDone(radar)) {
            *state = USE_END;
        }
        return 0;
    case USE_NO_PATCH:
        ScriptManager_StartChild(task, SCRIPT_GRASS_RADAR_NO_PATCH, nullptr, nullptr);
        *state = USE_END;
        return 0;
    default:
        // The state memory must not be read after this, which is why the switch ends here.
        Heap_Free(state);
        MapObjectManager_UnpauseAll(objects);
        return 1;
    }
}
