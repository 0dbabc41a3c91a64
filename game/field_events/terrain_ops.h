#pragma once
// The field's questions to the ground: a tile's attribute and behaviour,
// the ground height at a point (terrain plates and height areas combined),
// and whether a step onto a tile is blocked. Two sets of operations: the
// streamed ones read the land-data loader's window, the preloaded ones a
// copy of the attributes kept for the whole location mode, on flat ground.
//
// Sources: terrain_ops.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;

// Where a height came from.
enum TerrainHeightKind : u8 {
    TERRAIN_HEIGHT_NONE = 0,
    TERRAIN_HEIGHT_PLATES = 1,
    TERRAIN_HEIGHT_AREA = 2, // the "second kind"
};

// Steps onto a tile this much higher or lower are blocked (20.0).
inline constexpr s32 TERRAIN_STEP_HEIGHT_LIMIT = 81920;
inline constexpr u32 TILE_BEHAVIOR_BLOCKED_ON_AREA = 0x59;
inline constexpr u32 TERRAIN_BEHAVIOR_NOT_LOADED = 0xFFFFFFFF;

struct TerrainOps {
    // 1 with the attribute word, or 0 (255 written) when the tile's block is not held.
    int (*getAttribute)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
    s32 (*getHeight)(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);
};

enum TerrainOpsKind : u32 {
    TERRAIN_OPS_STREAMED = 0,
    TERRAIN_OPS_PRELOADED = 1,
};

// Another kind is reported and selects the streamed operations.
void TerrainAttributes_SelectOps(const TerrainOps **out, u32 kind);

int TerrainOps_GetAttributeStreamed(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
s32 TerrainOps_GetHeightStreamed(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);
int TerrainOps_GetAttributePreloaded(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
s32 TerrainOps_GetHeightPreloaded(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);

// The ground height at a fixed-point point through the map's operations
// (the streamed ones until the map has chosen).
s32 TerrainOps_GetHeight(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);

// The behaviour byte of a tile, or 0xFFFFFFFF when its data is not loaded.
u32 TerrainAttributes_GetBehavior(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);
// 1 when a step from the position onto the tile is blocked: a height
// difference of 20.0 or more (flag 1 higher, -1 lower, else 0), the
// collision bit, or a height area's height on a tile of behaviour 0x59.
int FieldSystem_IsTerrainBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, s8 *heightFlag);
// The same with the flag as a byte (255 lower); map props refuse nothing yet.
int TerrainAttributes_IsStepBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, u8 *heightFlag);
