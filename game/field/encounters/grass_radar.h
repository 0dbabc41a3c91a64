#pragma once
// The grass radar (key item 431): used in grass with a full charge, it
// shakes up to four patches on the rings around the player, one per ring.
// A patch stepped into starts an encounter; after a won or caught battle
// the patches are placed and rolled again, and those that continue the
// chain raise its count (at most 999), which makes rare creatures likelier.
// Fifty steps with the item in the bag recharge it. The field system owns
// one radar state for its life; the charge and the three best chains live
// in save block 25. Ring tiles outside the map matrix are skipped.
//
// Sources: grass_radar.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldEffectManager;
struct PoolObject;
struct FieldSystem;
struct FieldTask;
struct GrassRadarRecord;

inline constexpr u32 ITEM_GRASS_RADAR = 431;
inline constexpr u32 GRASS_RADAR_PATCH_COUNT = 4;
inline constexpr u32 GRASS_RADAR_CHAIN_LIMIT = 999;
inline constexpr u32 GRASS_RADAR_MUSIC = 1150;
inline constexpr u16 SCRIPT_GRASS_RADAR_CHARGING = 8970;
inline constexpr u16 SCRIPT_GRASS_RADAR_NO_PATCH = 8971;
inline constexpr u32 TILE_BEHAVIOR_GRASS = 2;

enum GrassRadarOutcome : u32 {
    GRASS_RADAR_OUTCOME_WON = 1,
    GRASS_RADAR_OUTCOME_CAUGHT = 4,
};

struct GrassRadarPatch {
    s32 x;
    s32 z;
    u32 kind; // 0 or 1
    u32 found;
    u32 continues;
    u32 rare;
    PoolObject *effect;
    FixedVec3 position;
};

struct GrassRadar {
    u32 chainKind;
    u32 chainCount;
    u32 chainSpecies;
    u32 chainExtra;
    u32 active;
    u32 firstPatch;
    u32 patchEntered;
    GrassRadarPatch patches[GRASS_RADAR_PATCH_COUNT];
    u8 recordSlot;
    // Where the patches' rustles live: they are removed only while that
    // map's effects still exist.
    FieldSystem *effectField;
    FieldEffectManager *effectManager;
};

// What the radar asks of the map; tests give their own.
struct GrassRadarGround {
    u32 (*behavior)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);
    // 1 with the ground height at a fixed-point position, else 0.
    int (*height)(FieldSystem *fieldSystem, const FixedVec3 *position, s32 *height);
    s32 (*playerHeight)(FieldSystem *fieldSystem);
    // False for a tile outside the matrix.
    bool (*mapAt)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u32 *mapId);
    u32 (*currentMap)(FieldSystem *fieldSystem);
    bool (*visible)(FieldSystem *fieldSystem, const FixedVec3 *position);
};
// Null restores the field's own.
void GrassRadar_SetGround(const GrassRadarGround *ground);

GrassRadar *GrassRadar_New(u32 heapId);
void GrassRadar_Free(GrassRadar *radar);
void GrassRadar_Reset(GrassRadar *radar);
GrassRadar *FieldSystem_GetGrassRadar(FieldSystem *fieldSystem);

// The square ring j (0-3, side 9 - 2j) tile i as an offset (0-8) from the
// corner 4 tiles up-left of the player; false for i beyond the ring.
bool GrassRadar_GetRingTile(u32 ring, u32 index, s32 *dx, s32 *dz);
u32 GrassRadar_GetRingTileCount(u32 ring);

u32 GrassRadar_GetCharge(FieldSystem *fieldSystem);
void GrassRadar_ChargeStep(FieldSystem *fieldSystem);
// The use task (row 11 of the item field uses); its env a 4-byte state block
// from HEAP_ID_FIELD_TASK's tail.
FieldTask *GrassRadar_StartUse(FieldSystem *fieldSystem);
s32 GrassRadar_UseTask(FieldTask *task);

u32 GrassRadar_PlacePatches(FieldSystem *fieldSystem, s32 playerX, s32 playerZ, GrassRadar *radar);
void GrassRadar_ChooseChainPatches(FieldSystem *fieldSystem, u32 outcome, GrassRadar *radar);
u32 GrassRadar_RollRare(u32 chainCount);
void GrassRadar_AddPatchEffects(FieldSystem *fieldSystem, GrassRadar *radar);
bool GrassRadar_ArePatchEffectsDone(GrassRadar *radar);
u32 GrassRadar_OnStepIntoGrass(s32 tileX, s32 tileZ, FieldSystem *fieldSystem, GrassRadar *radar, u32 *kind,
    u32 *chained, u32 *rare);
void GrassRadar_Update(FieldSystem *fieldSystem);
void GrassRadar_AddChain(FieldSystem *fieldSystem);

u32 GrassRadar_PickRecordSlot(const GrassRadarRecord *records);
void GrassRadar_RecordChain(FieldSystem *fieldSystem, GrassRadar *radar);

void GrassRadar_SetChainSpecies(GrassRadar *radar, u32 species, u32 extra);
u32 GrassRadar_GetChainSpecies(const GrassRadar *radar, u32 *extra);
u32 GrassRadar_GetChainCount(const GrassRadar *radar);
u32 GrassRadar_IsActive(const GrassRadar *radar);
u32 GrassRadar_WasPatchEntered(const GrassRadar *radar);
