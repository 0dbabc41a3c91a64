/*
 * Gives map objects their own movement: looking about, random walks, fixed facings, spins,
 * back-and-forth walks and four-leg routes, chosen by movement type through one table. A
 * behaviour's init claims and fills the object's movement work area, and its tick moves a small
 * state machine kept there, whose steps set a movement action, run it to its end and then pick the
 * next state. Trainer types 4-6 add a hook with a work area of its own, which counts walked tiles
 * and holds the behaviour while the object looks around. Look-around and one-way spin types also
 * ask for the direction of a nearby player, which takes precedence over their own turning. Table
 * lookups and random picks report a bad id or an empty list and return a value that callers test
 * before use.
 */
#include "game/field/objects/movement_behaviour.h"

#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_behaviour_internal.h"
#include "game/field/player/player_avatar.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

namespace {

// Bounds the state changes WalkHookAction makes in one call, so a chain of states that never waits
// still ends.
constexpr u32 kStateHandOvers = MOVEMENT_BEHAVIOUR_HAND_OVERS;
// Inclusive bounds that MapObject_GetDirectionToPlayer puts on the avatar's last action: at 87 or
// 92 a watcher does not react.
constexpr u32 kRunningFirst = 88;
constexpr u32 kRunningLast = 91;
// Calls that SpinPause counts between two turns.
constexpr u32 kSpinFrames = 24;
// Calls for which WalkHookAction keeps each look once its facing action is done.
constexpr u32 kLookFrames = 8;
constexpr u8 kSenseCounterClockwise = 2;
constexpr u8 kSenseClockwise = 3;
constexpr u32 kTrainerTypeRouteHop = 10;

// Five entries a row, so that a leg index of 0-3 stays inside any row.
constexpr s32 E = DIRECTION_SET_END;
// Rows 0-10 serve the look-around types, 11-13 the random walks and 14-37 the routes, where the
// order of entries is the order of the legs. Type 21 uses row 14 and type 44 row 37, so inserting
// a row before these shifts what the types do.
const s32 kDirectionSets[DIRECTION_SET_COUNT][5] = {
    { 0, 1, 2, 3, E }, { 0, 2, E, E, E }, { 0, 3, E, E, E }, { 1, 2, E, E, E }, { 1, 3, E, E, E },
    { 0, 1, 2, E, E }, { 0, 1, 3, E, E }, { 0, 2, 3, E, E }, { 1, 2, 3, E, E }, { 0, 1, E, E, E },
    { 2, 3, E, E, E }, { 0, 1, 2, 3, E }, { 0, 1, E, E, E }, { 2, 3, E, E, E },
    { 0, 3, 2, 1, E }, { 3, 2, 1, 0, E }, { 1, 0, 3, 2, E }, { 2, 1, 0, 3, E }, { 2, 3, 1, 0, E },
    { 2, 3, 1, 0, E }, { 1, 0, 2, 3, E }, { 3, 1, 0, 2, E }, { 2, 0, 1, 3, E }, { 0, 1, 3, 2, E },
    { 3, 2, 0, 1, E }, { 1, 3, 2, 0, E }, { 3, 0, 1, 2, E }, { 0, 1, 2, 3, E }, { 2, 3, 0, 1, E },
    { 1, 2, 3, 0, E }, { 0, 2, 1, 3, E }, { 1, 3, 0, 2, E }, { 2, 1, 3, 0, E }, { 3, 0, 2, 1, E },
    { 0, 3, 1, 2, E }, { 1, 2, 0, 3, E }, { 2, 0, 3, 1, E }, { 3, 1, 2, 0, E },
    { 0, 1, 2, 3, E },
};

// Waits in frames, drawn with equal weight by position. The terminator shares the direction sets'
// value, so the same picker serves both.
const s32 kWaitFrames[] = { 16, 32, 48, 64, E };

// Up, left, down, right; and up, right, down, left.
const s32 kSpinOrders[2][4] = { { 0, 2, 1, 3 }, { 0, 3, 1, 2 } };

// Rejects -1 as well as values above 3, so it can test the result of a search or a random pick
// before it is used as a direction.
bool IsValidDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

// The types whose ticks ask for the player's direction: the look-around types and the one-way
// spins 18 and 19. The alternating spin 49 is left out, matching SpinFace and SpinPause, which do
// not ask for it.
bool IsWatchingType(u32 movementType)
{
    return movementType == 2 || (movementType >= 6 && movementType <= 13) || movementType == 45
        || movementType == 46 || movementType == 18 || movementType == 19;
}

// Compares x and z but not y, so an object back on its tile at another height still counts as
// home.
bool OnInitialTile(const MapObject *object)
{
    return object->x == object->initialX && object->z == object->initialZ;
}

void Settle(MapObject *object)
{
    object->animationCode = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
}

// The next facing in a spin order; the facing itself when it is not in it.
s32 NextInSpin(u32 order, s32 facing)
{
    const s32 *entries = kSpinOrders[order & 1];
    for (u32 n = 0; n < 4; n++) {
        if (entries[n] == facing) {
            return entries[(n + 1) % 4];
        }
    }
    Debug_AssertFailed();
    return facing;
}

// Sets the action without running it; the caller has to run it in a later state through
// MovementBehaviour_RunAction before the turn takes effect.
void SetFacingAction(MapObject *object, s32 direction)
{
    MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, MOVEMENT_ACTION_FACE_UP));
}

// Look around: types 2, 6-13, 45, 46.
struct LookWork {
    // While nonzero, the random turning is suspended and the timer stands still; turning towards
    // the player goes on.
    u16 hold;
    s16 timer;
    s32 setId;
};
static_assert(sizeof(LookWork) <= MAP_OBJECT_WORK_SIZE);

// Leaves hold untouched, so it relies on the work area being handed out cleared. Other inits here
// do the same with their state and counters.
void LookInit(MapObject *object, u32 setId)
{
    auto *work = static_cast<LookWork *>(MapObject_RequestMovementWork(object, sizeof(LookWork)));
    work->timer = static_cast<s16>(MovementBehaviour_RandomWait());
    work->setId = static_cast<s32>(setId);
    Settle(object);
}

// Maps types 6-13 to sets 1-8, 45 to 9 and 46 to 10. Type 9, for example, gives set 4, down and
// right.
u32 LookSetOfType(u32 movementType)
{
    if (movementType == 2) {
        return 0;
    }
    if (movementType >= 6 && movementType <= 13) {
        return movementType - 5;
    }
    return movementType == 45 ? 9 : 10;
}

void LookAroundInit(MapObject *object)
{
    LookInit(object, LookSetOfType(object->movementType));
}

void LookAroundTick(MapObject *object)
{
    auto *work = reinterpret_cast<LookWork *>(object->movementWork);
    const u32 setId = static_cast<u32>(work->setId);
    // A noticed player is faced on each tick and the timer is not counted down meanwhile, so the
    // random turning later resumes with the frames it had left.
    const s32 toPlayer = MapObject_GetLookDirectionToPlayer(object, setId, DIRECTION_SET_END);
    if (toPlayer != -1) {
        MapObject_SetDirection(object, toPlayer);
    } else if (work->hold == 0) {
        work->timer--;
        if (work->timer <= 0) {
            work->timer = static_cast<s16>(MovementBehaviour_RandomWait());
            const s32 direction = DirectionSet_PickRandom(setId);
            // The pick returns the terminator for a bad set, which must not reach
            // MapObject_SetDirection.
            if (IsValidDirection(direction)) {
                MapObject_SetDirection(object, direction);
            }
        }
    }
    MapObject_UpdatePreviousTile(object);
}

// Random walk: types 3, 4, 5, 67.
struct RandomWalkWork {
    u16 state;
    u16 wait;
    // 2 lets the walk ignore every collision except leaving the range; RandomWalkChoose reads it.
    s32 mode;
    s32 walkAction;
    s32 setId;
};
// The struct fills the work area exactly, so another field needs a larger area or a narrower
// existing field.
static_assert(sizeof(RandomWalkWork) == MAP_OBJECT_WORK_SIZE);

RandomWalkWork *RandomWalkOf(MapObject *object)
{
    return reinterpret_cast<RandomWalkWork *>(object->movementWork);
}

// Type 3 walks in all four directions, type 4 up and down, types 5 and 67 left and right; 67 also
// gets the mode that passes through obstacles.
void RandomWalkInit(MapObject *object)
{
    auto *work = static_cast<RandomWalkWork *>(MapObject_RequestMovementWork(object, sizeof(RandomWalkWork)));
    const u32 type = object->movementType;
    work->setId = type == 3 ? 11 : type == 4 ? 12 : 13;
    work->walkAction = MOVEMENT_ACTION_WALK_NORMAL_UP;
    work->mode = type == 67 ? 2 : 0;
    Settle(object);
}

// First state of each round. It drops the flags of the last step before playing the current
// facing, which may have been changed by a walk that was refused.
int RandomWalkFace(MapObject *object)
{
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
    SetFacingAction(object, object->facingDirection);
    RandomWalkOf(object)->state = 1;
    return 0;
}

int RandomWalkFaceWait(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return 0;
    }
    RandomWalkOf(object)->wait = static_cast<u16>(MovementBehaviour_RandomWait());
    RandomWalkOf(object)->state = 2;
    return 1;
}

// Counts down before testing, so a wait of 16 passes on the sixteenth call. The wait must not
// start at 0, where the unsigned count would wrap to 65535; the drawn values run from 16 to 64.
int RandomWalkPause(MapObject *object)
{
    RandomWalkWork *work = RandomWalkOf(object);
    work->wait--;
    if (work->wait != 0) {
        return 0;
    }
    work->state = 3;
    return 1;
}

// Draws a direction, turns to it and starts a walk if the way is free. The turn comes before the
// collision check, so a blocked object still faces its new direction and then waits a new random
// time.
int RandomWalkChoose(MapObject *object)
{
    RandomWalkWork *work = RandomWalkOf(object);
    const s32 direction = DirectionSet_PickRandom(static_cast<u32>(work->setId));
    if (!IsValidDirection(direction)) {
        work->state = 0;
        return 0;
    }
    MapObject_SetDirectionAndMovement(object, direction);
    const u32 collision = MapObject_CheckCollisionInDirection(object, direction);
    // Mode 2 is stopped by the range bit alone; the other mode is stopped by any collision.
    if (collision != 0 && (work->mode != 2 || (collision & MAP_OBJECT_COLLISION_OUT_OF_RANGE) != 0)) {
        work->state = 0;
        return 0;
    }
    MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, static_cast<u32>(work->walkAction)));
    MapObject_SetStatus(object, MAP_OBJECT_MOVING);
    work->state = 4;
    return 1;
}

// Keeps MOVING set until the walk action reports its end, then starts the next round. It returns 0
// in both cases, so the facing state is not handed over to from here.
int RandomWalkStep(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) != 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
        RandomWalkOf(object)->state = 0;
    }
    return 0;
}

// Indexed by the state value, so the order must match the numbers the steps store: face 0, face
// wait 1, pause 2, choose 3, walk 4.
const BehaviourStep kRandomWalkSteps[] = { RandomWalkFace, RandomWalkFaceWait, RandomWalkPause, RandomWalkChoose,
    RandomWalkStep };

void RandomWalkTick(MapObject *object)
{
    MovementBehaviour_RunStates(object, &RandomWalkOf(object)->state, kRandomWalkSteps, 5);
}

// Face a fixed direction: types 14-17.
struct FixedWork {
    u32 direction;
    // Set once the direction has been applied. Later turns of the object are then left alone
    // rather than undone on the next tick.
    u32 applied;
};

// The type gives the direction directly: 14 up, 15 down, 16 left, 17 right. The turn itself is
// left to the first tick.
void FixedInit(MapObject *object)
{
    auto *work = static_cast<FixedWork *>(MapObject_RequestMovementWork(object, sizeof(FixedWork)));
    work->direction = object->movementType - 14;
    Settle(object);
    MapObject_UpdatePreviousTile(object);
}

void FixedTick(MapObject *object)
{
    auto *work = reinterpret_cast<FixedWork *>(object->movementWork);
    if (work->applied == 0 && IsValidDirection(static_cast<s32>(work->direction))) {
        MapObject_SetDirection(object, static_cast<s32>(work->direction));
        work->applied = 1;
    }
}

// Spin (18, 19) and alternating spin (49).
struct SpinWork {
    // Holds one of the two sense constants, not an index into kSpinOrders; SpinTurn translates it.
    u8 sense;
    u8 count;
    u8 state;
};

SpinWork *SpinOf(MapObject *object)
{
    return reinterpret_cast<SpinWork *>(object->movementWork);
}

bool IsAlternatingSpin(const MapObject *object)
{
    return object->movementType == 49;
}

// Type 18 turns counter-clockwise; 19 and 49 begin clockwise.
void SpinInit(MapObject *object)
{
    auto *work = static_cast<SpinWork *>(MapObject_RequestMovementWork(object, sizeof(SpinWork)));
    work->sense = object->movementType == 18 ? kSenseCounterClockwise : kSenseClockwise;
    Settle(object);
    MapObject_UpdatePreviousTile(object);
}

// Plays the facing for this round: the player's direction for a one-way spin that notices one,
// otherwise the present facing, which SpinTurn has already moved on.
int SpinFace(MapObject *object)
{
    s32 direction = -1;
    if (!IsAlternatingSpin(object)) {
        direction = MapObject_GetLookDirectionToPlayer(object, DIRECTION_SET_ALL_AROUND, DIRECTION_SET_END);
    }
    if (direction == -1) {
        direction = object->facingDirection;
    }
    SetFacingAction(object, direction);
    SpinOf(object)->state = 1;
    return 1;
}

int SpinFaceWait(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return 0;
    }
    SpinOf(object)->count = 0;
    SpinOf(object)->state = 2;
    return 1;
}

// Holds the facing for 24 calls. A one-way spin that notices the player goes back to SpinFace, so
// the count never gets to the turn while the player stays noticed.
int SpinPause(MapObject *object)
{
    SpinWork *work = SpinOf(object);
    // The count test lets the first call after a facing pass without looking for the player. That
    // call counts 1 and returns 0, so a noticed player cannot send the states round without a
    // pause.
    if (!IsAlternatingSpin(object) && work->count != 0
        && MapObject_GetLookDirectionToPlayer(object, DIRECTION_SET_ALL_AROUND, DIRECTION_SET_END) != -1) {
        work->state = 0;
        return 1;
    }
    work->count++;
    if (work->count < kSpinFrames) {
        return 0;
    }
    work->state = 3;
    return 1;
}

// Moves one place along the spin order. Type 49 reverses after a full circle: from an initial
// facing of up it goes right, down, left, up, and then left, down, right, up.
int SpinTurn(MapObject *object)
{
    SpinWork *work = SpinOf(object);
    const u32 order = work->sense == kSenseCounterClockwise ? 0 : 1;
    MapObject_SetDirection(object, NextInSpin(order, object->facingDirection));
    if (IsAlternatingSpin(object) && object->facingDirection == object->initialDirection) {
        work->sense = work->sense == kSenseCounterClockwise ? kSenseClockwise : kSenseCounterClockwise;
    }
    work->state = 0;
    return 1;
}

const BehaviourStep kSpinSteps[] = { SpinFace, SpinFaceWait, SpinPause, SpinTurn };

void SpinTick(MapObject *object)
{
    MovementBehaviour_RunStates(object, &SpinOf(object)->state, kSpinSteps, 4);
}

// Spin walkers: trainer types 7 and 8 turn on every step of a path.
struct SpinWalkState {
    // The facing from before the turn; the restore does not put it back, so the spin carries on
    // from tile to tile.
    u8 facingBefore;
    u8 order;
    // Remembers a lock set by someone else, so that finishing a step does not release it.
    u8 wasLocked;
};

void SpinWalkInit(const MapObject *object, SpinWalkState *spin)
{
    spin->order = object->trainerType == 7 ? 0 : 1;
}

// Turns first and locks afterwards, since the walk action would otherwise turn the object to face
// the way it walks. RunPathStep undoes the lock when the step ends.
void SpinWalkTurn(MapObject *object, SpinWalkState *spin)
{
    spin->facingBefore = static_cast<u8>(object->facingDirection);
    spin->wasLocked = MapObject_HasStatus(object, MAP_OBJECT_DIRECTION_LOCKED) ? 1 : 0;
    MapObject_SetDirection(object, NextInSpin(spin->order, object->facingDirection));
    MapObject_SetStatus(object, MAP_OBJECT_DIRECTION_LOCKED);
}

void SpinWalkRestore(MapObject *object, const SpinWalkState *spin)
{
    if (spin->wasLocked == 0) {
        MapObject_ClearStatus(object, MAP_OBJECT_DIRECTION_LOCKED);
    }
}

// Spin walkers get the movement direction alone; their facing belongs to the spin.
void SetPathDirection(MapObject *object, s32 direction)
{
    MapObject_SetMovementDirection(object, direction);
    if (!MapObject_IsSpinWalker(object)) {
        MapObject_SetDirection(object, direction);
    }
}

// Walks one tile, or in place when anything but the range blocks it.
void StartPathStep(MapObject *object, s32 direction, u32 collision, SpinWalkState *spin)
{
    // Callers have already tried to turn away from the range, so a collision still present here,
    // the range bit included, gives a step in place. The object then tries again on its next
    // round.
    const u32 action = collision != 0 ? MOVEMENT_ACTION_WALK_IN_PLACE_NORMAL_UP : MOVEMENT_ACTION_WALK_NORMAL_UP;
    MapObject_SetMovementAction(object, MovementAction_ForDirection(direction, action));
    if (MapObject_IsSpinWalker(object)) {
        SpinWalkTurn(object, spin);
    }
    // Set after the action is chosen and kept until RunPathStep sees its end; the trainer walk
    // hook waits for this flag to clear.
    MapObject_SetStatus(object, MAP_OBJECT_MOVING);
}

// True when the path step finished (Moving cleared, the spin undone).
bool RunPathStep(MapObject *object, const SpinWalkState *spin)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return false;
    }
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
    if (MapObject_IsSpinWalker(object)) {
        SpinWalkRestore(object, spin);
    }
    return true;
}

// Back and forth: type 20.
struct BackAndForthWork {
    s16 state;
    // Nonzero on the way back to the initial tile, 0 on the way out.
    s16 reversed;
    SpinWalkState spin;
};

BackAndForthWork *BackAndForthOf(MapObject *object)
{
    return reinterpret_cast<BackAndForthWork *>(object->movementWork);
}

void BackAndForthInit(MapObject *object)
{
    auto *work = static_cast<BackAndForthWork *>(MapObject_RequestMovementWork(object, sizeof(BackAndForthWork)));
    if (MapObject_IsSpinWalker(object)) {
        SpinWalkInit(object, &work->spin);
    }
}

// Rebuilds the direction from the initial one before every step, so a movement direction changed
// in between does not divert the walk.
int BackAndForthStart(MapObject *object)
{
    BackAndForthWork *work = BackAndForthOf(object);
    const s32 direction = work->reversed != 0 ? Direction_GetOpposite(object->initialDirection) : object->initialDirection;
    SetPathDirection(object, direction);
    work->state = 1;
    return 1;
}

// Picks the direction of one tile. An object starting to the right walks until the next tile is
// out of range, turns to the left, and on reaching its initial tile turns right again. An obstacle
// inside the range does not reverse it.
int BackAndForthChoose(MapObject *object)
{
    BackAndForthWork *work = BackAndForthOf(object);
    if (work->reversed != 0 && OnInitialTile(object)) {
        // BackAndForthStart has just set the reversed direction, so its opposite is the initial
        // direction again.
        SetPathDirection(object, Direction_GetOpposite(object->movementDirection));
        work->reversed = 0;
    }
    s32 direction = object->movementDirection;
    u32 collision = MapObject_CheckCollisionInDirection(object, direction);
    if ((collision & MAP_OBJECT_COLLISION_OUT_OF_RANGE) != 0) {
        work->reversed = 1;
        direction = Direction_GetOpposite(direction);
        // The collision has to be taken anew for the opposite tile, or the range bit of the first
        // check would force a step in place.
        collision = MapObject_CheckCollisionInDirection(object, direction);
    }
    StartPathStep(object, direction, collision, &work->spin);
    work->state = 2;
    return 1;
}

int BackAndForthWait(MapObject *object)
{
    BackAndForthWork *work = BackAndForthOf(object);
    if (RunPathStep(object, &work->spin)) {
        work->state = 0;
    }
    return 0;
}

const BehaviourStep kBackAndForthSteps[] = { BackAndForthStart, BackAndForthChoose, BackAndForthWait };

void BackAndForthTick(MapObject *object)
{
    MovementBehaviour_RunStates(object, &BackAndForthOf(object)->state, kBackAndForthSteps, 3);
}

// Routes: types 21-44 (37-44 hop when a trainer of type 10 sees the player).
struct RouteWork {
    u8 state;
    u8 leg;
    // The leg that may be cut short on the start line; RouteInit sets it to 2 for all routes.
    u8 startLineLeg;
    // Coordinate compared for the start line: 0 for x, 1 for z.
    u8 axis;
    u8 routeId;
    u8 zero;
    u8 unused[2];
    SpinWalkState spin;
};
static_assert(sizeof(RouteWork) <= MAP_OBJECT_WORK_SIZE);

enum RouteState : u8 { ROUTE_WATCH, ROUTE_HOP, ROUTE_STEP, ROUTE_WAIT, ROUTE_STATE_COUNT };

// Indexed by movement type minus 21, in step with direction sets 14-37.
constexpr u8 kRouteAxes[24] = { 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0 };

RouteWork *RouteOf(MapObject *object)
{
    return reinterpret_cast<RouteWork *>(object->movementWork);
}

// Meaningful for route types alone, since it tests just the lower end of 37-44.
bool HopsWhenSeeing(const MapObject *object)
{
    return object->movementType >= 37;
}

u8 RouteFirstState(const MapObject *object)
{
    return HopsWhenSeeing(object) ? ROUTE_WATCH : ROUTE_STEP;
}

void RouteInit(MapObject *object)
{
    auto *work = static_cast<RouteWork *>(MapObject_RequestMovementWork(object, sizeof(RouteWork)));
    const u32 index = object->movementType - 21;
    work->state = RouteFirstState(object);
    work->startLineLeg = 2;
    work->axis = kRouteAxes[index];
    work->routeId = static_cast<u8>(14 + index);
    if (MapObject_IsSpinWalker(object)) {
        SpinWalkInit(object, &work->spin);
    }
}

// Runs before each tile for types 37-44. A trainer of type 10 that has the player in its line of
// sight, up to data[0], hops in its facing direction before it walks on; the others go straight to
// the step.
int RouteWatch(MapObject *object)
{
    RouteWork *work = RouteOf(object);
    PlayerAvatar *player = MovementBehaviour_GetPlayer(object);
    if (object->trainerType == kTrainerTypeRouteHop && player != nullptr
        && MapObject_CheckSightInDirection(object, player, object->facingDirection, object->data[0]) != -1) {
        MapObject_SetMovementAction(object, MovementAction_ForDirection(object->facingDirection, MOVEMENT_ACTION_HOP_UP));
        MapObject_SetStatus(object, MAP_OBJECT_MOVING);
        work->state = ROUTE_HOP;
        return 1;
    }
    work->state = ROUTE_STEP;
    return 1;
}

int RouteHop(MapObject *object)
{
    if (MovementBehaviour_RunAction(object) == 0) {
        return 0;
    }
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING);
    RouteOf(object)->state = ROUTE_STEP;
    return 1;
}

// Legs wrap within the route's four.
void AdvanceLeg(RouteWork *work)
{
    work->leg = static_cast<u8>((work->leg + 1) & 3);
}

// Walks one tile of the route. Type 21 uses up, right, left, down: it goes up to the range, right
// to the range, left until x is the initial x again, then down to its initial tile, where the legs
// start over.
int RouteStep(MapObject *object)
{
    RouteWork *work = RouteOf(object);
    const s32 *route = DirectionSet_Get(work->routeId);
    if (route == nullptr) {
        return 0;
    }
    work->leg &= 3;
    const bool onStartLine = work->axis == 0 ? object->x == object->initialX : object->z == object->initialZ;
    // Must run before the direction is read, as the third leg ends on the start line and not at
    // the range. The test below then also catches an object that is already home.
    if (work->leg == work->startLineLeg && onStartLine) {
        AdvanceLeg(work);
    }
    if (work->leg == 3 && OnInitialTile(object)) {
        work->leg = 0;
    }
    s32 direction = 0;
    u32 collision = 0;
    // Two tries: a leg that leaves the range gives way to the next one. The second is taken
    // whatever the collision, so an object hemmed in by the range steps in place and the loop
    // cannot circle through the legs.
    for (u32 attempt = 0; attempt < 2; attempt++) {
        direction = route[work->leg];
        if (!IsValidDirection(direction)) {
            return 0;
        }
        SetPathDirection(object, direction);
        collision = MapObject_CheckCollisionInDirection(object, direction);
        if ((collision & MAP_OBJECT_COLLISION_OUT_OF_RANGE) == 0 || attempt == 1) {
            break;
        }
        AdvanceLeg(work);
    }
    StartPathStep(object, direction, collision, &work->spin);
    work->state = ROUTE_WAIT;
    return 1;
}

// Returns to the first state after each tile, so types 37-44 look for the player again before the
// next one.
int RouteWait(MapObject *object)
{
    RouteWork *work = RouteOf(object);
    if (RunPathStep(object, &work->spin)) {
        work->state = RouteFirstState(object);
    }
    return 0;
}

const BehaviourStep kRouteSteps[] = { RouteWatch, RouteHop, RouteStep, RouteWait };

void RouteTick(MapObject *object)
{
    RouteWork *work = RouteOf(object);
    // Brings a state that does not belong to this type back to the first one, such as the watch
    // state on a type below 37, before the value indexes the step table.
    if (work->state >= ROUTE_STATE_COUNT || (!HopsWhenSeeing(object) && work->state < ROUTE_STEP)) {
        work->state = RouteFirstState(object);
    }
    MovementBehaviour_RunStates(object, &work->state, kRouteSteps, ROUTE_STATE_COUNT);
}

void DoNothing(MapObject *)
{
}

constexpr MovementBehaviour kNone = { DoNothing, DoNothing, DoNothing, DoNothing };
constexpr MovementBehaviour kLookAround = { LookAroundInit, LookAroundTick, DoNothing, DoNothing };
constexpr MovementBehaviour kRandomWalk = { RandomWalkInit, RandomWalkTick, DoNothing, DoNothing };
constexpr MovementBehaviour kFixed = { FixedInit, FixedTick, DoNothing, DoNothing };
constexpr MovementBehaviour kSpin = { SpinInit, SpinTick, DoNothing, DoNothing };
constexpr MovementBehaviour kBackAndForth = { BackAndForthInit, BackAndForthTick, DoNothing, DoNothing };
constexpr MovementBehaviour kRoute = { RouteInit, RouteTick, DoNothing, DoNothing };

// Indexed by movement type, with one entry for each. Types that share a behaviour are told apart
// by its init or its steps, which read the type again.
const MovementBehaviour *const kBehaviours[MAP_OBJECT_MOVEMENT_TYPE_COUNT] = {
    &kNone, &kNone, &kLookAround, &kRandomWalk, &kRandomWalk, &kRandomWalk, // 0-5
    &kLookAround, &kLookAround, &kLookAround, &kLookAround, &kLookAround, &kLookAround, &kLookAround, &kLookAround,
    &kFixed, &kFixed, &kFixed, &kFixed, &kSpin, &kSpin, &kBackAndForth, // 14-20
    &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, // 21-28
    &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, // 29-36
    &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, &kRoute, // 37-44
    &kLookAround, &kLookAround, &kBerryPatchBehaviour, &kFollowPlayerBehaviour, &kSpin, // 45-49
    &kFollowPartnerBehaviour, &kHiddenBehaviour, &kHiddenBehaviour, &kHiddenBehaviour, &kHiddenBehaviour, // 50-54
    &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, // 55-58
    &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, &kCopyPlayerBehaviour, // 59-62
    &kWallWalkerBehaviour, &kWallWalkerBehaviour, &kWallWalkerBehaviour, &kWallWalkerBehaviour, // 63-66
    &kRandomWalk, // 67
};

// Trainer walk hooks: look sideways (4) or spin (5, 6) after some steps.
struct WalkHookWork {
    // 0 waits for a step to begin, 1 for it to end, 2 for MOVING to clear, 3 holds the behaviour
    // during the looks.
    u8 hookState;
    u8 lookState;
    u8 steps;
    u8 limit;
    u8 savedFacing;
    // For trainer type 4 the row of sideways directions, renewed at each look; for 5 and 6 the
    // spin order, fixed at init.
    u8 axisOrOrder;
    u8 lookIndex;
    u8 looksDone;
    u8 framesWaited;
};
static_assert(sizeof(WalkHookWork) <= MAP_OBJECT_WORK_SIZE);

// Lives in the second work area, so the behaviour's own state survives being held and resumes
// where it stopped.
WalkHookWork *WalkHookOf(MapObject *object)
{
    return reinterpret_cast<WalkHookWork *>(object->subMovementWork);
}

// Of the twelve trainer types only 4-6 have a hook; a type above 11 has
// none rather than a row past the table.
bool HasWalkHook(const MapObject *object)
{
    return object->trainerType >= 4 && object->trainerType <= 6;
}

// data[1] is the number of steps between two rounds of looks, cut to 8 bits. With 0 the first
// finished step already triggers them, as with 1.
void WalkHookInit(MapObject *object)
{
    auto *work = static_cast<WalkHookWork *>(MapObject_RequestSubMovementWork(object, sizeof(WalkHookWork)));
    work->limit = static_cast<u8>(object->data[1]);
    if (object->trainerType != 4) {
        work->axisOrOrder = object->trainerType == 5 ? 0 : 1;
    }
}

bool StandsOnPreviousTile(const MapObject *object)
{
    return object->x == object->previousX && object->y == object->previousY && object->z == object->previousZ;
}

// Counts steps by comparing the tile with the previous one: they differ once a step begins and
// agree again when it is over. With a limit of 3, the third agreement moves the hook on to state
// 2.
bool WalkHookTest(MapObject *object)
{
    WalkHookWork *work = WalkHookOf(object);
    switch (work->hookState) {
    case 0:
        if (!StandsOnPreviousTile(object)) {
            work->hookState = 1;
        }
        return false;
    case 1:
        if (StandsOnPreviousTile(object)) {
            work->steps++;
            work->hookState = work->steps < work->limit ? 0 : 2;
        }
        return false;
    case 2:
        // Held from the frame the last step ends, before another begins.
        if (MapObject_HasStatus(object, MAP_OBJECT_MOVING)) {
            return false;
        }
        work->steps = 0;
        work->lookState = 0;
        work->hookState = 3;
        return true;
    case 3:
        // Stays held until WalkHookAction finishes the looks and resets hookState.
        return true;
    default:
        work->hookState = 0;
        return false;
    }
}

// Type 4 alternates between the two sides of its facing: up or down gives left, right, left,
// right. Types 5 and 6 step from the saved facing once more than the looks done, so type 5 facing
// up looks left, down, right and up.
s32 LookDirection(const MapObject *object, const WalkHookWork *work)
{
    if (object->trainerType == 4) {
        static const s32 kSideways[2][2] = { { 2, 3 }, { 0, 1 } };
        return kSideways[work->axisOrOrder & 1][work->lookIndex & 1];
    }
    s32 direction = work->savedFacing;
    for (u32 n = 0; n <= work->looksDone; n++) {
        direction = NextInSpin(work->axisOrOrder, direction);
    }
    return direction;
}

// Starts the step count again for the next round; limit and axisOrOrder are kept, as types 5 and 6
// get them at init alone.
void ResetWalkHook(MapObject *object)
{
    WalkHookWork *work = WalkHookOf(object);
    work->hookState = 0;
    work->lookState = 0;
    work->looksDone = 0;
    work->lookIndex = 0;
    work->framesWaited = 0;
}

// Plays four looks, each a facing action followed by a hold, and returns true while the behaviour
// must wait. False comes once, after the last look, and lets the behaviour go on in that same
// call.
bool WalkHookAction(MapObject *object)
{
    WalkHookWork *work = WalkHookOf(object);
    for (u32 handOver = 0; handOver < kStateHandOvers; handOver++) {
        switch (work->lookState) {
        case 0:
            work->savedFacing = static_cast<u8>(object->facingDirection);
            if (object->trainerType == 4) {
                work->axisOrOrder = object->facingDirection == 0 || object->facingDirection == 1 ? 0 : 1;
            }
            work->lookIndex = 0;
            work->looksDone = 0;
            work->framesWaited = 0;
            work->lookState = 1;
            break;
        case 1:
            SetFacingAction(object, LookDirection(object, work));
            work->lookState = 2;
            break;
        case 2:
            if (MovementBehaviour_RunAction(object) == 0) {
                return true;
            }
            work->lookState = 3;
            break;
        case 3:
            work->framesWaited++;
            // Seven calls return here and the eighth goes on to the next look.
            if (work->framesWaited < kLookFrames) {
                return true;
            }
            work->framesWaited = 0;
            work->looksDone++;
            // After the fourth look looksDone is 4 and the round ends; until then the index flips
            // for type 4 and looksDone moves types 5 and 6 along.
            if (work->looksDone <= 3) {
                work->lookIndex ^= 1;
                work->lookState = 1;
                return true;
            }
            // Type 4 ends its looks facing sideways, so the facing from before them is put back
            // before the behaviour resumes.
            MapObject_SetDirection(object, work->savedFacing);
            ResetWalkHook(object);
            return false;
        default:
            work->lookState = 0;
            break;
        }
    }
    return true;
}

} // namespace

// With no action set it reports done at once, so a state waiting on an action that was taken away
// goes on instead of waiting forever.
int MovementBehaviour_RunAction(MapObject *object)
{
    if (object->movementAction == MOVEMENT_ACTION_NONE) {
        MapObject_ClearStatus(object, MAP_OBJECT_ACTION_DONE);
        return 1;
    }
    return MapObject_RunMovementAction(object);
}

// A result other than null has a map object, so callers may use avatar->mapObject without another
// test.
PlayerAvatar *MovementBehaviour_GetPlayer(const MapObject *object)
{
    if (object->manager == nullptr || object->manager->fieldSystem == nullptr) {
        return nullptr;
    }
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(object->manager->fieldSystem);
    return avatar != nullptr && avatar->mapObject != nullptr ? avatar : nullptr;
}

const MovementBehaviour *MovementBehaviour_Get(u32 movementType)
{
    if (movementType >= MAP_OBJECT_MOVEMENT_TYPE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return kBehaviours[movementType];
}

// Calls init through object->movement, which must therefore already hold the behaviour of the
// object's type. The hook is set up independently, from the trainer type.
void MapObject_InitBehaviour(MapObject *object)
{
    object->movement.init(object);
    if (HasWalkHook(object)) {
        WalkHookInit(object);
    }
}

// Looks the behaviour up by type rather than using object->movement; a type outside the table is
// reported and nothing is restored.
void MapObject_RestoreBehaviour(MapObject *object)
{
    if (const MovementBehaviour *behaviour = MovementBehaviour_Get(object->movementType)) {
        behaviour->restore(object);
    }
}

bool MapObject_IsBehaviourHeld(MapObject *object)
{
    if (!HasWalkHook(object)) {
        return false;
    }
    // The order matters: the looks advance only in calls where the hook test holds the object.
    return WalkHookTest(object) && WalkHookAction(object);
}

// Answers -1 unless trainer type, movement type, the player's last action, height and distance all
// fit. It tests a square around the object, not a line of sight.
s32 MapObject_GetDirectionToPlayer(const MapObject *object)
{
    if (object->trainerType != 1 && object->trainerType != 2) {
        return -1;
    }
    const PlayerAvatar *avatar = MovementBehaviour_GetPlayer(object);
    if (avatar == nullptr || avatar->lastAction < kRunningFirst || avatar->lastAction > kRunningLast
        || !IsWatchingType(object->movementType)) {
        return -1;
    }
    const MapObject *player = avatar->mapObject;
    // Heights are compared as tiles, so small differences within one tile of height do not hide
    // the player.
    if (MapObject_TileYOfHeight(player->position.y) != MapObject_TileYOfHeight(object->position.y)) {
        return -1;
    }
    const s32 range = object->data[0];
    // The edges count as inside: with data[0] 5 and the object at x 10, the player is noticed from
    // x 5 to 15.
    if (player->x < object->x - range || player->x > object->x + range || player->z < object->z - range
        || player->z > object->z + range) {
        return -1;
    }
    return Direction_FromTo(object->x, object->z, player->x, player->z);
}

// Fits the player's direction to those the object may face. If it is not in the set, the two axes
// are tried: with the set up and down, the object at 10, 10 and the player at 14, 8, right is
// refused and up is returned.
s32 MapObject_GetLookDirectionToPlayer(const MapObject *object, u32 setId, s32 terminator)
{
    const s32 *set = DirectionSet_Get(setId);
    if (set == nullptr) {
        return -1;
    }
    const u32 count = List_CountUntil(set, terminator);
    // A set with a single direction leaves nothing to turn to.
    if (count == 1) {
        return -1;
    }
    const s32 direction = MapObject_GetDirectionToPlayer(object);
    if (direction == -1) {
        return -1;
    }
    auto contains = [&](s32 wanted) {
        for (u32 n = 0; n < count; n++) {
            if (set[n] == wanted) {
                return true;
            }
        }
        return false;
    };
    if (contains(direction)) {
        return direction;
    }
    // No null test is needed: a direction other than -1 above means the player and its map object
    // were found.
    const MapObject *player = MovementBehaviour_GetPlayer(object)->mapObject;
    const s32 h = player->x < object->x ? 2 : player->x > object->x ? 3 : -1;
    const s32 v = player->z < object->z ? 0 : player->z > object->z ? 1 : -1;
    if (h == -1) {
        return v != -1 && contains(v) ? v : -1;
    }
    if (v == -1) {
        return contains(h) ? h : -1;
    }
    // With both axes open, the order of the set decides, not which distance is larger.
    for (u32 n = 0; n < count; n++) {
        if (set[n] == h || set[n] == v) {
            return set[n];
        }
    }
    return -1;
}

bool MapObject_IsSpinWalker(const MapObject *object)
{
    return object->trainerType == 7 || object->trainerType == 8;
}

const s32 *DirectionSet_Get(u32 id)
{
    if (id >= DIRECTION_SET_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return kDirectionSets[id];
}

// Reads at most four entries, so a full row of four counts as 4 without its terminator being
// reached.
u32 List_CountUntil(const s32 *list, s32 terminator)
{
    u32 count = 0;
    while (count < 4 && list[count] != terminator) {
        count++;
    }
    return count;
}

// Each entry is equally likely to be chosen by position. An empty list gives the terminator, which
// also keeps the remainder from dividing by zero.
s32 Random_PickFromList(const s32 *list, s32 terminator)
{
    const u32 count = List_CountUntil(list, terminator);
    if (count == 0) {
        Debug_AssertFailed();
        return terminator;
    }
    return list[Random_Next() % count];
}

// Callers have to test the result with IsValidDirection, since a bad id gives the terminator
// instead of a direction.
s32 DirectionSet_PickRandom(u32 id)
{
    const s32 *set = DirectionSet_Get(id);
    return set != nullptr ? Random_PickFromList(set, DIRECTION_SET_END) : DIRECTION_SET_END;
}

s32 MovementBehaviour_RandomWait()
{
    return Random_PickFromList(kWaitFrames, DIRECTION_SET_END);
}
