/*
 * Picks each step of an object that walks along a wall. One flat table, indexed by direction and
 * hand, gives the tiles to test and the turns to take. WallFollow_ChooseMove gets a direction from
 * it, tests the move, tries a turn if it is blocked and sets one movement action. The three step
 * functions each leave the number of the next step in data->step, going round 0, 1, 2.
 */
#include "game/field_effects/kinds/wall_walk.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"

namespace {

// Where each group starts in WALL_FOLLOW_TABLE. A group has two hands for each of four directions:
// direction 2 with hand 1 is index 5, so its outer turn is entry 37, direction 0.
enum TableRow : u32 {
    SIDE_X = 0,
    SIDE_Z = 8,
    REAR_X = 16,
    REAR_Z = 24,
    OUTER_TURN = 32,
    AWAY_TURN = 40,
    TURN_BACK_HAND = 48,
};

constexpr u32 kMaxKind = 2;
constexpr u32 kTurnsBack = 2;
constexpr u32 kFaceAction = 28;
constexpr u32 kWalkAction = 12;

// Directions outside 0-3 and hands above 1 cannot index the table.
u32 Index(s32 direction, u32 hand)
{
    const u32 d = direction >= 0 && direction <= 3 ? static_cast<u32>(direction) : 0;
    return 2 * d + (hand > 1 ? 1 : hand);
}

bool IsBlockedAt(const MapObject *object, s32 x, s32 z)
{
    // Without a query nothing counts as a wall, so the walker finds none and faces in place.
    const MapObjectManager *manager = object->manager;
    if (manager == nullptr || manager->terrainBlockQuery == nullptr) {
        return false;
    }
    s8 heightFlag = 0;
    return manager->terrainBlockQuery(manager->fieldSystem, &object->position, x, z, &heightFlag) != 0;
}

void FaceInPlace(MapObject *object)
{
    MapObject_SetMovementAction(object, MovementAction_ForDirection(object->facingDirection, kFaceAction));
}

// Only a real walk sets the moving status; WallFollow_StepPrepare clears it before the next
// choice.
void Walk(MapObject *object, s32 direction, u32 walkAction)
{
    MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, walkAction));
    MapObject_SetStatus(object, MAP_OBJECT_MOVING);
}

// A damaged save cannot steer the walker outside its rules.
void Sanitize(WallFollowData *data)
{
    if (data->kind > kMaxKind) {
        data->kind = 0;
    }
    // The hand is also added straight to TURN_BACK_HAND, which has just two entries, so it must be
    // limited before use.
    if (data->hand > 1) {
        data->hand = 1;
    }
}

} // namespace

const s32 WALL_FOLLOW_TABLE[WALL_FOLLOW_TABLE_SIZE] = {
    -1, 1, 1, -1, 0, 0, 0, 0, // side tile x
    0, 0, 0, 0, 1, -1, -1, 1, // side tile z
    -1, 1, 1, -1, 1, 1, -1, -1, // rear side tile x
    1, 1, -1, -1, 1, -1, -1, 1, // rear side tile z
    2, 3, 3, 2, 1, 0, 0, 1, // after an outer corner
    3, 2, 2, 3, 0, 1, 1, 0, // away from a wall ahead
    1, 0, // hand after turning back
};

bool MapObject_IsWallBeside(const MapObject *object, s32 direction, u32 hand)
{
    const u32 i = Index(direction, hand);
    return IsBlockedAt(object, object->x + WALL_FOLLOW_TABLE[SIDE_X + i], object->z + WALL_FOLLOW_TABLE[SIDE_Z + i]);
}

bool MapObject_IsWallBehindBeside(const MapObject *object, s32 direction, u32 hand)
{
    const u32 i = Index(direction, hand);
    return IsBlockedAt(object, object->x + WALL_FOLLOW_TABLE[REAR_X + i], object->z + WALL_FOLLOW_TABLE[REAR_Z + i]);
}

s32 WallFollow_NextDirection(const MapObject *object, s32 direction, u32 hand)
{
    if (MapObject_IsWallBeside(object, direction, hand)) {
        return direction;
    }
    // Going direction 0 with hand 0, an open tile at x-1 and a wall at x-1, z+1 mean the corner
    // was just passed: the result is 2, round it.
    if (MapObject_IsWallBehindBeside(object, direction, hand)) {
        return WALL_FOLLOW_TABLE[OUTER_TURN + Index(direction, hand)];
    }
    return -1;
}

u32 WallFollow_TryDirection(const MapObject *object, s32 *direction, u32 hand)
{
    *direction = WallFollow_NextDirection(object, *direction, hand);
    // Callers must test for -1 before the bits, because 0 also means a free move.
    if (*direction == -1) {
        return 0;
    }
    return MapObject_CheckCollisionInDirection(object, *direction);
}

u32 WallFollow_ChooseMove(MapObject *object, WallFollowData *data, u32 walkAction)
{
    Sanitize(data);
    s32 d = object->facingDirection;
    u32 bits = WallFollow_TryDirection(object, &d, data->hand);
    if (d == -1) {
        FaceInPlace(object);
        return 0;
    }
    if (bits == 0) {
        Walk(object, d, walkAction);
        return 1;
    }
    if ((bits & MAP_OBJECT_COLLISION_OUT_OF_RANGE) != 0 && data->kind == kTurnsBack) {
        // Facing the other way, the same wall is at the other hand, so both change together. If
        // this way is blocked too, the new bits and direction go on to the terrain test below.
        d = Direction_GetOpposite(object->facingDirection);
        data->hand = static_cast<u32>(WALL_FOLLOW_TABLE[TURN_BACK_HAND + data->hand]);
        bits = WallFollow_TryDirection(object, &d, data->hand);
        if (d == -1) {
            FaceInPlace(object);
            return 0;
        }
        if (bits == 0) {
            Walk(object, d, walkAction);
            return 1;
        }
    }
    if ((bits & MAP_OBJECT_COLLISION_TERRAIN) != 0) {
        // At an inner corner the walker turns from the wall ahead, which is then beside it:
        // direction 0 with hand 0 becomes 3. Only one such turn is tried.
        d = WALL_FOLLOW_TABLE[AWAY_TURN + Index(d, data->hand)];
        bits = WallFollow_TryDirection(object, &d, data->hand);
        if (d == -1 || bits != 0) {
            FaceInPlace(object);
            return 0;
        }
        Walk(object, d, walkAction);
        return 1;
    }
    FaceInPlace(object);
    return 0;
}

int WallFollow_StepPrepare(MapObject *object, WallFollowData *data)
{
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
    data->step = 1;
    return 1;
}

int WallFollow_StepMove(MapObject *object, WallFollowData *data)
{
    // The result can be ignored, as both outcomes set an action for the wait step.
    WallFollow_ChooseMove(object, data, kWalkAction);
    data->step = 2;
    return 1;
}

int WallFollow_StepWait(MapObject *, WallFollowData *data, bool actionEnded)
{
    if (!actionEnded) {
        return 0;
    }
    data->step = 0;
    return 1;
}
