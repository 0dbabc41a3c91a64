/*
 * Advances a map object by one update and answers what a move depends on: terrain height, tile
 * behaviours, collisions and direction arithmetic. MapObject_UpdateMovement first retries a height
 * or tile that is still unknown, then handles placement, runs the active action or the behaviour
 * tick, and last the reactions. Status bits for a step or jump begun or ended carry the news to
 * the reactions and are cleared once handled. Terrain and tiles are reached through the manager's
 * query callbacks, and a missing callback reads as no height, no behaviour or no block. Tile
 * coordinates and the fixed-point position are separate state, which the stepping and moving
 * helpers change independently.
 */
#include "game/field/objects/map_object_step.h"

#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/process/field_system.h"

#include <cstdlib>

namespace {

constexpr s32 kTile = 0x10000;
constexpr s32 kHalfTile = 0x8000;
constexpr u8 kHeightKindNone = 0;
constexpr u8 kHeightKindSecond = 2;
constexpr u32 kMovementTypeFollowPartner = 50;

// These tables are indexed by direction, 0 to 3: z - 1, z + 1, x - 1, x + 1. They have no entry
// for other values, so IsDirection must be asked first.
const s32 kDeltaX[4] = { 0, 0, -1, 1 };
const s32 kDeltaZ[4] = { -1, 1, 0, 0 };
const s32 kOpposite[4] = { 1, 0, 3, 2 };

bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

bool Has(const MapObject *object, u32 bits)
{
    return MapObject_HasStatus(object, bits);
}

bool IgnoresTiles(const MapObject *object)
{
    return (object->flags2 & MAP_OBJECT_FLAGS2_IGNORE_TILES) != 0;
}

// A height through the manager's query: the kind, or none.
u8 QueryHeight(const MapObjectManager *manager, const FixedVec3 *position, s32 *height)
{
    // A missing manager, a missing callback and a failed query all come out as no height, so
    // callers have one failure to test. The height may be used only when the kind is not none.
    if (manager == nullptr || manager->heightQuery == nullptr) {
        return kHeightKindNone;
    }
    u8 kind = kHeightKindNone;
    if (manager->heightQuery(manager->fieldSystem, position, height, &kind) == 0) {
        return kHeightKindNone;
    }
    return kind;
}

const MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? static_cast<const MapObjectManager *>(fieldSystem->mapObjectManager) : nullptr;
}

// Writes only y, and only on success; a refused height leaves the position as it was. Kind 2
// counts as a failure unless the caller accepts it.
int TryHeight(const MapObjectManager *manager, FixedVec3 *position, bool acceptKindTwo)
{
    s32 height = 0;
    const u8 kind = QueryHeight(manager, position, &height);
    if (kind == kHeightKindNone || (kind == kHeightKindSecond && !acceptKindTwo)) {
        return 0;
    }
    position->y = height;
    return 1;
}

bool HasWallOnSide(u32 behavior, s32 direction)
{
    switch (direction) {
    case DIRECTION_UP:
        return TileBehavior_BlocksNorth(behavior);
    case DIRECTION_DOWN:
        return TileBehavior_BlocksSouth(behavior);
    case DIRECTION_LEFT:
        return TileBehavior_BlocksWest(behavior);
    case DIRECTION_RIGHT:
        return TileBehavior_BlocksEast(behavior);
    default:
        return false;
    }
}

// A begun bit found before the action runs was not raised by this update's movement, so it is
// treated as a placement. Both bits are cleared so that RunStartReactions sees only what the
// action or tick raises next.
void RunPlacementBits(MapObject *object)
{
    if (Has(object, MAP_OBJECT_STEP_BEGUN)) {
        MapObject_ReactToPlacement(object);
    }
    MapObject_ClearStatus(object, MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_JUMP_BEGUN);
}

// An active action shuts out the behaviour tick. Without one, the tick runs only if the object is
// not paused, its height and tile allow it and it is not held.
void RunActionOrBehaviour(MapObject *object)
{
    if (Has(object, MAP_OBJECT_ACTION_ACTIVE)) {
        MapObject_StepMovementAction(object);
    } else if (!Has(object, MAP_OBJECT_MOVEMENT_PAUSED) && MapObject_CanRunBehaviour(object)
        && !MapObject_IsBehaviourHeld(object)) {
        object->movement.tick(object);
    }
}

void RunStartReactions(MapObject *object)
{
    // The jump is tested first, so when both bits are set only the jump reaction runs and the step
    // bit is dropped with it.
    if (Has(object, MAP_OBJECT_JUMP_BEGUN)) {
        MapObject_ReactToJumpStart(object);
    } else if (Has(object, MAP_OBJECT_STEP_BEGUN)) {
        MapObject_ReactToStepStart(object);
    }
    MapObject_ClearStatus(object, MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_JUMP_BEGUN);
}

// Runs after the start reactions, so a step that begins and ends within one update gets both, in
// that order.
void RunEndReactions(MapObject *object)
{
    if (Has(object, MAP_OBJECT_JUMP_ENDED)) {
        MapObject_ReactToLanding(object);
    } else if (Has(object, MAP_OBJECT_STEP_ENDED)) {
        MapObject_ReactToStepEnd(object);
    }
    MapObject_ClearStatus(object, MAP_OBJECT_STEP_ENDED | MAP_OBJECT_JUMP_ENDED);
}

} // namespace

void MapObject_UpdateMovement(MapObject *object)
{
    if ((object->manager->flags & MAP_OBJECT_MANAGER_NO_MOVEMENT) != 0) {
        return;
    }
    if (Has(object, MAP_OBJECT_HEIGHT_UNKNOWN)) {
        MapObject_SnapToTerrainHeight(object);
    }
    if (Has(object, MAP_OBJECT_TILE_UNKNOWN) && MapObject_UpdateTileBehaviors(object) != 0) {
        // A tile that has just become known raises the begun bit, so RunPlacementBits gives the
        // object the placement reactions it could not get before.
        MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    }
    RunPlacementBits(object);
    RunActionOrBehaviour(object);
    // The action or tick may have deleted the object.
    if (!Has(object, MAP_OBJECT_ACTIVE)) {
        return;
    }
    RunStartReactions(object);
    RunEndReactions(object);
}

bool MapObject_CanRunBehaviour(const MapObject *object)
{
    // An object already moving carries on whatever is unknown, so a step is not stopped halfway.
    if (Has(object, MAP_OBJECT_MOVING)) {
        return true;
    }
    const bool tileUnknown = Has(object, MAP_OBJECT_TILE_UNKNOWN);
    const bool heightUnknown = Has(object, MAP_OBJECT_HEIGHT_UNKNOWN);
    if ((!tileUnknown && !heightUnknown) || object->movementType == kMovementTypeFollowPartner) {
        return true;
    }
    // Each unknown has its own excuse: MAP_OBJECT_NO_TERRAIN_HEIGHT for the height, the
    // ignore-tiles flag for the tile. With both unknown, both excuses are needed.
    if (heightUnknown && !Has(object, MAP_OBJECT_NO_TERRAIN_HEIGHT)) {
        return false;
    }
    return !(tileUnknown && !IgnoresTiles(object));
}

// Returns 0 both for an object that takes no terrain height and for a failed lookup;
// MAP_OBJECT_HEIGHT_UNKNOWN is clear in the first case and set in the second, which makes
// MapObject_UpdateMovement try again.
int MapObject_SnapToTerrainHeight(MapObject *object)
{
    if (Has(object, MAP_OBJECT_NO_TERRAIN_HEIGHT)) {
        MapObject_ClearStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN);
        return 0;
    }
    FixedVec3 position = object->position;
    if (TryHeight(object->manager, &position, Has(object, MAP_OBJECT_HEIGHT_LAYER_TWO)) == 0) {
        MapObject_SetStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN);
        return 0;
    }
    object->position.y = position.y;
    // The old tile height has to be saved before y is replaced.
    object->previousY = object->y;
    object->y = MapObject_TileYOfHeight(position.y);
    MapObject_ClearStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN);
    return 1;
}

int MapObject_UpdateTileBehaviors(MapObject *object)
{
    // An object that ignores tiles ends up marked as tile unknown and returns 0;
    // MapObject_CanRunBehaviour lets it run all the same.
    if (IgnoresTiles(object)) {
        object->previousTileBehavior = TILE_BEHAVIOR_NONE;
        object->tileBehavior = TILE_BEHAVIOR_NONE;
    } else {
        object->previousTileBehavior
            = static_cast<u16>(MapObject_GetTileBehaviorAt(object, object->previousX, object->previousZ) & 0xFF);
        object->tileBehavior = static_cast<u16>(MapObject_GetTileBehaviorAt(object, object->x, object->z) & 0xFF);
    }
    // Only the current tile decides the result; a previous tile without a behaviour does not count
    // as a failure.
    if (TileBehavior_IsNone(object->tileBehavior)) {
        MapObject_SetStatus(object, MAP_OBJECT_TILE_UNKNOWN);
        return 0;
    }
    MapObject_ClearStatus(object, MAP_OBJECT_TILE_UNKNOWN);
    return 1;
}

// The tests do not stop at the first hit, so the result may combine several bits. The height bit
// comes only together with the terrain bit. The position is handed to the terrain query alone; the
// other tests work on tile coordinates.
u32 MapObject_CheckCollision(const MapObject *object, const FixedVec3 *position, s32 x, s32 y, s32 z, s32 direction)
{
    u32 result = MAP_OBJECT_COLLISION_NONE;
    if (MapObject_IsOutOfRange(object, x, z)) {
        result |= MAP_OBJECT_COLLISION_OUT_OF_RANGE;
    }
    const MapObjectManager *manager = object->manager;
    s8 heightFlag = 0;
    if (manager != nullptr && manager->terrainBlockQuery != nullptr
        && manager->terrainBlockQuery(manager->fieldSystem, position, x, z, &heightFlag) != 0) {
        result |= MAP_OBJECT_COLLISION_TERRAIN;
        if (heightFlag != 0) {
            result |= MAP_OBJECT_COLLISION_HEIGHT;
        }
    }
    if (MapObject_IsTileEdgeBlocked(object, x, z, direction)) {
        result |= MAP_OBJECT_COLLISION_TERRAIN;
    }
    if (MapObject_IsObjectInTheWay(object, x, y, z)) {
        result |= MAP_OBJECT_COLLISION_OBJECT;
    }
    return result;
}

u32 MapObject_CheckCollisionAt(const MapObject *object, s32 x, s32 y, s32 z, s32 direction)
{
    return MapObject_CheckCollision(object, &object->position, x, y, z, direction);
}

// A direction outside 0 to 3 gives no offset, so the object's own tile is tested, and the edge
// test then reports terrain unless the object ignores tiles.
u32 MapObject_CheckCollisionInDirection(const MapObject *object, s32 direction)
{
    return MapObject_CheckCollisionAt(object, object->x + Direction_GetDeltaX(direction), object->y,
        object->z + Direction_GetDeltaZ(direction), direction);
}

bool MapObject_IsOutOfRange(const MapObject *object, s32 x, s32 z)
{
    // A range of -1 means no limit on that axis, and the bounds are inclusive: a start of 10 with
    // range 2 allows 8 to 12, and 13 is out. Range 0 holds the object to its starting line.
    if (object->rangeX != -1 && (x < object->initialX - object->rangeX || x > object->initialX + object->rangeX)) {
        return true;
    }
    return object->rangeZ != -1 && (z < object->initialZ - object->rangeZ || z > object->initialZ + object->rangeZ);
}

bool MapObject_IsObjectInTheWay(const MapObject *object, s32 x, s32 y, s32 z)
{
    const MapObjectManager *manager = object->manager;
    if (manager == nullptr) {
        return false;
    }
    for (u32 n = 0; n < manager->maxObjects; n++) {
        const MapObject *other = &manager->objects[n];
        if (other == object || !Has(other, MAP_OBJECT_ACTIVE) || Has(other, MAP_OBJECT_PASS_THROUGH)) {
            continue;
        }
        // A moving object takes up both the tile it enters and the one it leaves, so nobody can
        // step into it from behind before its previous tile is updated.
        const bool onTile = (other->x == x && other->z == z) || (other->previousX == x && other->previousZ == z);
        // Heights one apart still collide: 4 blocks 5 but not 6, so objects can pass over and
        // under each other on separate levels.
        if (onTile && std::abs(other->y - y) <= 1) {
            return true;
        }
    }
    return false;
}

bool MapObject_IsTileEdgeBlocked(const MapObject *object, s32 x, s32 z, s32 direction)
{
    if (IgnoresTiles(object)) {
        return false;
    }
    const u32 target = MapObject_GetTileBehaviorAt(object, x, z);
    // A tile without a behaviour, such as one the query cannot answer for, blocks the way, and so
    // does an invalid direction. This check must come before kOpposite is indexed.
    if (TileBehavior_IsNone(target) || !IsDirection(direction)) {
        return true;
    }
    // The edge is closed from either side: going up, a north wall on the object's tile or a south
    // wall on the target is enough. The object's own side comes from the stored behaviour, which
    // must therefore be current.
    return HasWallOnSide(object->tileBehavior, direction) || HasWallOnSide(target, kOpposite[direction]);
}

u32 MapObject_GetTileBehaviorAt(const MapObject *object, s32 x, s32 z)
{
    const MapObjectManager *manager = object->manager;
    if (manager == nullptr || manager->behaviorQuery == nullptr) {
        return TileBehavior_None();
    }
    return manager->behaviorQuery(manager->fieldSystem, x, z);
}

u32 MapObject_GetTileBehaviorInDirection(const MapObject *object, s32 direction)
{
    // An invalid direction gives no behaviour rather than that of the object's own tile.
    if (!IsDirection(direction)) {
        return TileBehavior_None();
    }
    return MapObject_GetTileBehaviorAt(object, object->x + kDeltaX[direction], object->z + kDeltaZ[direction]);
}

// Moves only the tile coordinates; position is moved separately. The old tile must be saved before
// x and z change. An invalid direction leaves the object in place with its previous tile equal to
// the current one.
void MapObject_StepTile(MapObject *object, s32 direction)
{
    MapObject_UpdatePreviousTile(object);
    object->x += Direction_GetDeltaX(direction);
    object->z += Direction_GetDeltaZ(direction);
}

// Called without a step after it, this makes the previous tile the current one, so the object no
// longer blocks the tile it came from.
void MapObject_UpdatePreviousTile(MapObject *object)
{
    object->previousX = object->x;
    object->previousY = object->y;
    object->previousZ = object->z;
}

// Moves only the fixed-point position, by 0x10000 for a whole tile, and leaves x and z unchanged.
void MapObject_MoveInDirection(MapObject *object, s32 direction, s32 distance)
{
    Position_MoveInDirection(direction, &object->position, distance);
}

void MapObject_AddToPosition(MapObject *object, const FixedVec3 *vector)
{
    object->position.x += vector->x;
    object->position.y += vector->y;
    object->position.z += vector->z;
}

void Position_MoveInDirection(s32 direction, FixedVec3 *vector, s32 distance)
{
    switch (direction) {
    case DIRECTION_UP:
        vector->z -= distance;
        break;
    case DIRECTION_DOWN:
        vector->z += distance;
        break;
    case DIRECTION_LEFT:
        vector->x -= distance;
        break;
    case DIRECTION_RIGHT:
        vector->x += distance;
        break;
    default:
        break;
    }
}

void Position_SetTileCenterXZ(s32 x, s32 z, FixedVec3 *vector)
{
    // Tile 3 gives 0x30000 + 0x8000 = 0x38000. The vector's y is left alone.
    vector->x = x * kTile + kHalfTile;
    vector->z = z * kTile + kHalfTile;
}

s32 Direction_GetDeltaX(s32 direction)
{
    return IsDirection(direction) ? kDeltaX[direction] : 0;
}

s32 Direction_GetDeltaZ(s32 direction)
{
    return IsDirection(direction) ? kDeltaZ[direction] : 0;
}

s32 Direction_GetOpposite(s32 direction)
{
    // An invalid direction comes back unchanged, unlike the delta functions, which give 0.
    return IsDirection(direction) ? kOpposite[direction] : direction;
}

// A difference in x wins over one in z: from (5, 5) to (4, 9) is left. Two equal tiles give down.
s32 Direction_FromTo(s32 x1, s32 z1, s32 x2, s32 z2)
{
    if (x2 < x1) {
        return DIRECTION_LEFT;
    }
    if (x2 > x1) {
        return DIRECTION_RIGHT;
    }
    return z2 >= z1 ? DIRECTION_DOWN : DIRECTION_UP;
}

// Accepts a height of kind 2, which the variant below leaves to its caller. A null field system or
// a failed query returns 0 with the position unchanged.
int Terrain_TryGetHeight(FieldSystem *fieldSystem, FixedVec3 *position)
{
    return TryHeight(ManagerOf(fieldSystem), position, true);
}

int Terrain_TryGetHeightForObject(FieldSystem *fieldSystem, FixedVec3 *position, bool acceptKindTwo)
{
    return TryHeight(ManagerOf(fieldSystem), position, acceptKindTwo);
}

// A bridge over water is water only for an object that passes beneath it, which the bit kept by
// the placement and start reactions tells.
bool MapObject_IsWaterTile(const MapObject *object, u32 behavior)
{
    if (TileBehavior_IsBridgeOverWater(behavior)) {
        return !Has(object, MAP_OBJECT_ON_BRIDGE);
    }
    return TileBehavior_IsWater(behavior);
}

bool MapObject_IsSandTrackTile(const MapObject *object, u32 behavior)
{
    if (TileBehavior_IsBridgeOver21(behavior)) {
        return !Has(object, MAP_OBJECT_ON_BRIDGE);
    }
    return TileBehavior_Is21(behavior);
}

bool MapObject_IsDeepGroundTile(const MapObject *object, u32 behavior)
{
    if (TileBehavior_Is75(behavior)) {
        return !Has(object, MAP_OBJECT_ON_BRIDGE);
    }
    return TileBehavior_IsA1A2A3A8(behavior);
}

// Narrower than MapObject_IsDeepGroundTile: A1, A2 and A3 are left out, as the track reaction
// gives them a mark of their own.
bool MapObject_IsDeepGroundTrackTile(const MapObject *object, u32 behavior)
{
    if (TileBehavior_Is75(behavior)) {
        return !Has(object, MAP_OBJECT_ON_BRIDGE);
    }
    return TileBehavior_IsA8(behavior);
}

// The bit describes the object and the behaviour may come from another tile, so both are needed.
bool MapObject_IsOnBridgeTile(const MapObject *object, u32 behavior)
{
    return Has(object, MAP_OBJECT_ON_BRIDGE) && TileBehavior_IsBridge(behavior);
}

bool MapObject_IsOnNarrowBridgeNS(const MapObject *object, u32 behavior)
{
    return Has(object, MAP_OBJECT_ON_BRIDGE) && TileBehavior_IsNarrowBridgeNS(behavior);
}

bool MapObject_IsOnNarrowBridgeEW(const MapObject *object, u32 behavior)
{
    return Has(object, MAP_OBJECT_ON_BRIDGE) && TileBehavior_IsNarrowBridgeEW(behavior);
}
