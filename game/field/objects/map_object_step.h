#pragma once
// The movement half of a map object's frame: terrain height, tile
// behaviours, the tile reactions (shadows, reflections, tracks, grass and
// ground effects, sink offsets, the bridge level), then the object's
// movement action or behaviour tick. Also the collision test every step
// relies on, and the small tile and direction helpers of the movement code.
//
// The ground is asked through the manager's terrain queries (height, tile
// behaviour, terrain blocking); without them no height is found, every
// tile reads 0xFF (no data) and the terrain blocks nothing.
//
// Bounds: a direction above 3 moves nothing and counts as no neighbour.
//
// Sources: map_object_step.cpp, map_object_reactions.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

enum MapObjectCollision : u32 {
    MAP_OBJECT_COLLISION_NONE = 0,
    MAP_OBJECT_COLLISION_OUT_OF_RANGE = 0x1,
    MAP_OBJECT_COLLISION_TERRAIN = 0x2, // terrain or a tile edge
    MAP_OBJECT_COLLISION_OBJECT = 0x4,
    MAP_OBJECT_COLLISION_HEIGHT = 0x8, // always with 0x2
};

// flags2: the object ignores tile behaviours.
inline constexpr u32 MAP_OBJECT_FLAGS2_IGNORE_TILES = 0x4;

enum Direction : s32 {
    DIRECTION_UP = 0,
    DIRECTION_DOWN = 1,
    DIRECTION_LEFT = 2,
    DIRECTION_RIGHT = 3,
};

void MapObject_UpdateMovement(MapObject *object);
bool MapObject_CanRunBehaviour(const MapObject *object);
// Whether the object's trainer walk hook holds its behaviour this frame.
bool MapObject_IsBehaviourHeld(MapObject *object);
int MapObject_SnapToTerrainHeight(MapObject *object);
// 0 while the current behaviour is 0xFF (TileUnknown set), else 1.
int MapObject_UpdateTileBehaviors(MapObject *object);

// Collision bits of a step from the position onto the tile (0: free).
u32 MapObject_CheckCollision(const MapObject *object, const FixedVec3 *position, s32 x, s32 y, s32 z, s32 direction);
u32 MapObject_CheckCollisionAt(const MapObject *object, s32 x, s32 y, s32 z, s32 direction);
u32 MapObject_CheckCollisionInDirection(const MapObject *object, s32 direction);
bool MapObject_IsOutOfRange(const MapObject *object, s32 x, s32 z);
bool MapObject_IsObjectInTheWay(const MapObject *object, s32 x, s32 y, s32 z);
bool MapObject_IsTileEdgeBlocked(const MapObject *object, s32 x, s32 z, s32 direction);
u32 MapObject_GetTileBehaviorAt(const MapObject *object, s32 x, s32 z);
u32 MapObject_GetTileBehaviorInDirection(const MapObject *object, s32 direction);

void MapObject_StepTile(MapObject *object, s32 direction);
void MapObject_UpdatePreviousTile(MapObject *object);
void MapObject_MoveInDirection(MapObject *object, s32 direction, s32 distance);
void MapObject_AddToPosition(MapObject *object, const FixedVec3 *vector);
void Position_MoveInDirection(s32 direction, FixedVec3 *vector, s32 distance);
void Position_SetTileCenterXZ(s32 x, s32 z, FixedVec3 *vector);

s32 Direction_GetDeltaX(s32 direction);
s32 Direction_GetDeltaZ(s32 direction);
s32 Direction_GetOpposite(s32 direction);
s32 Direction_FromTo(s32 x1, s32 z1, s32 x2, s32 z2);

// 1 with the vector's y set to the ground height there, else 0 (no terrain,
// or a height area's height that is not accepted).
int Terrain_TryGetHeight(FieldSystem *fieldSystem, FixedVec3 *position);
int Terrain_TryGetHeightForObject(FieldSystem *fieldSystem, FixedVec3 *position, bool acceptKindTwo);

// Tile behaviours as this object meets them: below the bridge level a
// bridge tile is what lies under it.
bool MapObject_IsWaterTile(const MapObject *object, u32 behavior);
bool MapObject_IsSandTrackTile(const MapObject *object, u32 behavior);
bool MapObject_IsDeepGroundTile(const MapObject *object, u32 behavior);
bool MapObject_IsDeepGroundTrackTile(const MapObject *object, u32 behavior);
bool MapObject_IsOnBridgeTile(const MapObject *object, u32 behavior);
bool MapObject_IsOnNarrowBridgeNS(const MapObject *object, u32 behavior);
bool MapObject_IsOnNarrowBridgeEW(const MapObject *object, u32 behavior);

// The reaction sets (map_object_reactions.cpp), run by the movement step.
void MapObject_ReactToPlacement(MapObject *object);
void MapObject_ReactToStepStart(MapObject *object);
void MapObject_ReactToJumpStart(MapObject *object);
void MapObject_ReactToStepEnd(MapObject *object);
void MapObject_ReactToLanding(MapObject *object);
