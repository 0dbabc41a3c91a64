#pragma once
// The field's questions to the ground: a tile's attribute and behaviour,
// the ground height at a point (terrain plates and height areas combined),
// and whether a step onto a tile is blocked. Two sets of operations: the
// streamed ones read the land-data loader's window, the preloaded ones a
// copy of the attributes of every block of the matrix, kept for the whole
// location mode, on flat ground.
//
// The preloaded copy (heap 11, head) is 226 slot bytes, one per matrix cell
// (z x width + x), then the 32 x 32 attributes of up to 16 distinct blocks.
// Every distinct block of the matrix is loaded, whatever count the caller
// gives. A cell past the 226th, a 17th distinct block, a cell without land
// data, a member too short to hold the attributes and a tile off the matrix
// read as not read (one report per load for the bad data).
//
// Sources: terrain_ops.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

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

inline constexpr u32 TERRAIN_PRELOADED_CELLS = 226;
inline constexpr u32 TERRAIN_PRELOADED_BLOCKS = 16;
inline constexpr u32 TERRAIN_PRELOADED_BLOCK_SIZE = 2048;
inline constexpr u32 TERRAIN_PRELOADED_SIZE = TERRAIN_PRELOADED_CELLS + TERRAIN_PRELOADED_BLOCKS * TERRAIN_PRELOADED_BLOCK_SIZE;
static_assert(TERRAIN_PRELOADED_SIZE == 32994);
// A cell's slot byte when the cell has no readable block.
inline constexpr u8 TERRAIN_PRELOADED_NO_SLOT = 0xFF;

struct TerrainOps {
    // 1 with the attribute word, or 0 (255 written) when the tile cannot be read.
    int (*getAttribute)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
    s32 (*getHeight)(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);
};

enum TerrainOpsKind : u32 {
    TERRAIN_OPS_STREAMED = 0,
    TERRAIN_OPS_PRELOADED = 1,
};

// Another kind is reported and selects the streamed operations.
void TerrainAttributes_SelectOps(const TerrainOps **out, u32 kind);

// Fills the field system's preloaded copy unless one exists already.
void TerrainAttributes_LoadAll(FieldSystem *fieldSystem, u32 blockCount);
void TerrainAttributes_FreeAll(FieldSystem *fieldSystem);

int TerrainOps_GetAttributeStreamed(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
s32 TerrainOps_GetHeightStreamed(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);
int TerrainOps_GetAttributePreloaded(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute);
// Flat ground (0); kind 1 while the loader holds the tile, else 0.
s32 TerrainOps_GetHeightPreloaded(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);

// The ground height at a fixed-point point through the map's operations
// (the streamed ones until the map has chosen).
s32 TerrainAttributes_GetHeight(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind);
inline constexpr auto TerrainOps_GetHeight = TerrainAttributes_GetHeight;

// True when the attribute reads and has bit 15 set.
bool TerrainAttributes_IsBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);
// The behaviour byte of a tile, or 0xFFFFFFFF when it cannot be read.
u32 TerrainAttributes_GetBehavior(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);

// 1 when the ground at the tile's centre is 20.0 or more above the object,
// -1 when as far below, else 0.
s32 FieldSystem_GetStepHeightDelta(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, u8 *kind);
// A height delta, then the collision bit, then behaviour 0x59 on a height
// area's ground; the delta goes to *delta.
bool FieldSystem_IsObjectMoveBlocked(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, s8 *delta);
// The same, with the map gimmick's collision hook asked after the delta.
bool FieldSystem_IsPlayerMoveBlocked(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, s8 *delta);

// The object test from a position (the map objects' terrain query).
int FieldSystem_IsTerrainBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, s8 *heightFlag);
// The same with the flag as a byte (255 lower).
int TerrainAttributes_IsStepBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, u8 *heightFlag);
