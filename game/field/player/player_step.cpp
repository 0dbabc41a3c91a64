/*
 * Drives the player's map object from the pad, one movement action at a time. PlayerAvatar_Update
 * turns keys into a direction, waits until a new action may start, applies pending requests, lets
 * the tile underfoot force a move, and otherwise hands the direction to walking, surfing or
 * cycling control. These read collision flags, choose an action and start it through
 * PlayerAvatar_StartAction, leaving moveInput, speed and state bits for the next update.
 * PlayerAvatar_UpdateStepPhase derives the step phase from that state. In the alternate world the
 * orientation swaps in other collision tests and action tables.
 */
#include "game/field/player/player_step.h"

#include "game/field/player/player_forms.h"

#include "game/data/records/game_records.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u16 kKeyB = 0x2;
constexpr u16 kKeyRight = 0x10;
constexpr u16 kKeyLeft = 0x20;
constexpr u16 kKeyUp = 0x40;
constexpr u16 kKeyDown = 0x80;
constexpr s32 kNone = -1;
constexpr s32 kTilesPerCell = 32;
constexpr s32 kTile = 0x10000;
// Top speed of the step code. SpeedRow has a row for each speed from 0 to 3; a larger value would
// fall back to the row of speed 0.
constexpr u32 kMaxSpeed = 3;

// Action rows, named by their first action.
enum Row : u32 {
    // A row and a direction make an action through MovementAction_ForDirection. IsBumpAction and
    // PlayerAvatar_IsRunning rely on four consecutive actions in their rows: bumps are 28 to 31
    // and runs 88 to 91.
    kRowStand = 0,
    kRowSlowest = 4,
    kRowSlow = 8,
    kRowWalk = 12,
    kRowFast = 16,
    kRowFaster = 20,
    kRowBump = 28,
    kRowTurn = 40,
    kRowLedge = 56,
    kRowBike0 = 76,
    kRowBike2 = 80,
    kRowRun = 88,
    kRowLongJump = 117,
};

constexpr u32 kRampLeftSlow = 92;
constexpr u32 kRampRightSlow = 93;
constexpr u32 kRampLeftFast = 94;
constexpr u32 kRampRightFast = 95;

// The turned orientations' own actions (up, down, left, right).
constexpr u32 kTurnedWalk[3][4] = { { 105, 106, 107, 108 }, { 109, 110, 111, 112 }, { 113, 114, 115, 116 } };
// As in the walk table, the first index is the orientation less 3 and the second the direction:
// left in orientation 4 runs with action 127.
constexpr u32 kTurnedRun[3][4] = { { 121, 122, 123, 124 }, { 125, 126, 127, 128 }, { 129, 130, 131, 132 } };
// These are the ordinary bump actions 28 to 31 in another order, so IsBumpAction recognises them
// too.
constexpr u32 kTurnedBump[3][4] = { { 30, 31, 29, 28 }, { 31, 30, 28, 29 }, { 29, 28, 31, 30 } };
// The direction a turn faces in orientations 3, 4 and 5.
constexpr s32 kTurnedFacing[3][4] = { { 2, 3, 1, 0 }, { 3, 2, 0, 1 }, { 1, 0, 3, 2 } };
// Offsets (x, half-height y, z) of up, down, left, right by orientation.
struct Offset {
    s32 x, y, z;
};
// The first index is the orientation less 2. Up in orientation 2 is one tile less in z, while up
// in orientation 3 keeps x and z and raises y by one.
constexpr Offset kOrientationOffsets[4][4] = {
    { { 0, 0, -1 }, { 0, 0, 1 }, { -1, 0, 0 }, { 1, 0, 0 } },
    { { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } },
    { { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, -1 }, { 0, 0, 1 } },
    { { 0, 0, 1 }, { 0, 0, -1 }, { -1, 0, 0 }, { 1, 0, 0 } },
};

// Points at a switch owned by the caller and read anew at each collision test, so the value has to
// outlive its use here. Null counts as off.
const s32 *sWalkThroughWalls;
FieldSoundObserver sSoundObserver;

bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

MapObject *ObjectOf(const PlayerAvatar *avatar)
{
    return avatar != nullptr ? avatar->mapObject : nullptr;
}

FieldSystem *FieldOf(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? MapObject_GetFieldSystem(object) : nullptr;
}

u32 BehaviorAt(const MapObject *object, s32 x, s32 z)
{
    // Cut to the low byte, which the comparisons with literals such as 0xD7 further down depend
    // on.
    return MapObject_GetTileBehaviorAt(object, x, z) & 0xFF;
}

u32 CurrentBehavior(const MapObject *object)
{
    return BehaviorAt(object, object->x, object->z);
}

bool IsBumpAction(u32 action)
{
    return action >= kRowBump && action < kRowBump + 4;
}

bool IsBridgeTile(u32 behavior)
{
    return behavior >= 0x71 && behavior <= 0x7D;
}

bool IsOnBridgeLevel(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ON_BRIDGE);
}

// A narrow bridge under a cycling player does not let it leave sideways.
bool IsBridgeEdge(const MapObject *object, s32 direction)
{
    // Looks at the tile under the player, where IsNarrowBridgeBlocked looks at the tile ahead; the
    // cycling steps test both.
    const u32 behavior = CurrentBehavior(object);
    const bool sideways = direction == 2 || direction == 3;
    return (MapObject_IsOnNarrowBridgeNS(object, behavior) && sideways)
        || (MapObject_IsOnNarrowBridgeEW(object, behavior) && !sideways);
}

bool IsInsideMatrix(const FieldSystem *fieldSystem, s32 x, s32 z)
{
    // Without a matrix there are no bounds to test, so the tile counts as inside.
    if (fieldSystem == nullptr || fieldSystem->mapMatrix == nullptr) {
        return true;
    }
    const s32 width = MapMatrix_GetWidth(fieldSystem->mapMatrix) * kTilesPerCell;
    const s32 height = MapMatrix_GetHeight(fieldSystem->mapMatrix) * kTilesPerCell;
    // A matrix 2 cells wide has x from 0 to 63; 64 is already outside.
    return x >= 0 && z >= 0 && x < width && z < height;
}

// The height difference first, then the gimmick, then the tile itself.
bool IsTerrainBlocked(FieldSystem *fieldSystem, const MapObject *object, s32 x, s32 z)
{
    const MapObjectManager *manager = object->manager;
    int blocked = 0;
    s8 heightFlag = 0;
    if (manager != nullptr && manager->terrainBlockQuery != nullptr) {
        blocked = manager->terrainBlockQuery(fieldSystem, &object->position, x, z, &heightFlag);
    }
    // A block with the height flag set is final. Otherwise the gimmick may decide either way, even
    // against the query's own answer, and only when it makes no decision does that answer stand.
    if (blocked != 0 && heightFlag != 0) {
        return true;
    }
    int decided = 0;
    if (MapGimmick_RunHeightHook(fieldSystem, x, z, object->position.y, &decided) != 0) {
        return decided != 0;
    }
    return blocked != 0;
}

bool IsLedge(u32 behavior, s32 direction)
{
    // Callers have already checked that the direction is 0 to 3, since anything else would count
    // as right here and in IsLongJump.
    switch (direction) {
    case 0:
        return TileBehavior_IsJumpUp(behavior);
    case 1:
        return TileBehavior_IsJumpDown(behavior);
    case 2:
        return TileBehavior_IsJumpLeft(behavior);
    default:
        return TileBehavior_IsJumpRight(behavior);
    }
}

bool IsLongJump(u32 behavior, s32 direction)
{
    switch (direction) {
    case 0:
        return TileBehavior_IsLongJumpUp(behavior);
    case 1:
        return TileBehavior_IsLongJumpDown(behavior);
    case 2:
        return TileBehavior_IsLongJumpLeft(behavior);
    default:
        return TileBehavior_IsLongJumpRight(behavior);
    }
}

// The warp mats and doors a step into a wall leaves without a bump sound.
bool IsSilentBlock(u32 current, u32 target, s32 direction)
{
    static constexpr bool (*kMats[4])(u32) = { TileBehavior_Is64, TileBehavior_Is65, TileBehavior_Is63, TileBehavior_Is62 };
    // The mat under the player has to match the direction of the step, while the last test looks
    // at the tile ahead.
    return (direction >= 0 && direction < 4 && kMats[direction](current)) || TileBehavior_Is69(target);
}

bool BlocksCycling(const MapObject *object, u32 behavior)
{
    return MapObject_IsWaterTile(object, behavior) || MapObject_IsDeepGroundTile(object, behavior)
        || behavior == 3 || (behavior >= 0xA4 && behavior <= 0xA7);
}

bool IsNarrowBridgeBlocked(const MapObject *object, u32 form, u32 behavior, s32 direction)
{
    // Below bridge level these tiles stop nobody. On it, a player without a bicycle is kept off
    // all of 0x76 to 0x7D, while a cyclist may enter 0x76 to 0x79 only up or down and 0x7A to 0x7D
    // only left or right.
    if (!IsOnBridgeLevel(object)) {
        return false;
    }
    if (form != PLAYER_FORM_CYCLING) {
        return behavior >= 0x76 && behavior <= 0x7D;
    }
    const bool sideways = direction == 2 || direction == 3;
    return (behavior >= 0x76 && behavior <= 0x79 && sideways) || (behavior >= 0x7A && behavior <= 0x7D && !sideways);
}

// In the alternate world the current plane's grid answers for the tile the
// orientation's offset leads to, on floors, walls and ceilings alike. On the
// floor a tile another floor plane holds is tested on that plane, then the
// player's own plane is taken again.
u32 AltWorldTileFlags(FieldSystem *fieldSystem, const MapObject *object, s32 x, s32 y, s32 z)
{
    u32 flags = TornWorld_IsTileBlocked(fieldSystem, x, y, z) ? u32{PLAYER_COLLISION_BLOCKED} : 0u;
    // y arrives in halved units, and the object search wants the object's own scale: tile height 3
    // is object height 6.
    if (MapObject_IsObjectInTheWay(object, x, y * 2, z)) {
        flags |= PLAYER_COLLISION_OBJECT;
    }
    u8 behavior = 0xFF;
    // The water test runs only for a tile that has an attribute; a tile without one adds no flag
    // here.
    if (TornWorld_GetTileAttribute(fieldSystem, x, y, z, &behavior) && MapObject_IsWaterTile(object, behavior)) {
        flags |= PLAYER_COLLISION_WATER;
    }
    return flags;
}

u32 AltWorldCollisionFlags(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    FieldSystem *fieldSystem = object != nullptr ? MapObject_GetFieldSystem(object) : nullptr;
    const u32 orientation = avatar != nullptr ? PlayerAvatar_GetOrientation(avatar) : 0;
    // kOrientationOffsets covers orientations 2 to 5 and directions 0 to 3. Anything outside those
    // ranges, or a field without alternate-world data, gives 0, which callers read as a free tile.
    if (fieldSystem == nullptr || TornWorld_Get(fieldSystem) == nullptr || orientation < 2 || orientation > 5
        || direction < 0 || direction > 3) {
        return 0;
    }
    const Offset &offset = kOrientationOffsets[orientation - 2][direction];
    const s32 x = object->x + offset.x;
    const s32 y = object->y / 2 + offset.y;
    const s32 z = object->z + offset.z;
    u32 flags = AltWorldTileFlags(fieldSystem, object, x, y, z);
    if (orientation == 2 && (flags & 0x7F) != 0 && !TornWorld_HasAttributeAt(fieldSystem, x, y, z)
        && TornWorld_HasPlaneAt(fieldSystem, x, y, z)) {
        TornWorld_SwitchPlaneAt(fieldSystem, x, y, z);
        flags = AltWorldTileFlags(fieldSystem, object, x, y, z);
        // Has to follow the second test, or later lookups around the player would be answered by
        // the other plane.
        TornWorld_SwitchPlaneAt(fieldSystem, object->x, object->y / 2, object->z);
    }
    if (orientation == 2) {
        u8 behavior = 0xFF;
        TornWorld_GetTileAttribute(fieldSystem, x, y, z, &behavior);
        if (IsLongJump(behavior, direction)) {
            flags |= PLAYER_COLLISION_LONG_JUMP;
        }
    }
    return flags;
}

s32 Horizontal(u16 held)
{
    // Left wins when both keys are held, as up does in Vertical.
    return (held & kKeyLeft) ? 2 : ((held & kKeyRight) ? 3 : kNone);
}

s32 Vertical(u16 held)
{
    return (held & kKeyUp) ? 0 : ((held & kKeyDown) ? 1 : kNone);
}

void AddStepRecord(PlayerAvatar *avatar)
{
    const FieldSystem *fieldSystem = FieldOf(avatar);
    if (fieldSystem != nullptr && fieldSystem->saveData != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), GAME_RECORD_STEPS);
    }
}

void Start(PlayerAvatar *avatar, s32 direction, u32 row, u32 actionClass)
{
    PlayerAvatar_StartAction(avatar, MovementAction_ForDirection(direction, row), actionClass);
}

// Counts the step and leaves the mark that AfterStep looks for in the same update.
// PlayerAvatar_Update clears the mark when the next action may start.
void Stepped(PlayerAvatar *avatar)
{
    AddStepRecord(avatar);
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_STEPPED_THIS_FRAME);
}

void Bump(PlayerAvatar *avatar, s32 direction, u32 flags)
{
    // A silent block still plays the bump action; only the sound is left out.
    if ((flags & PLAYER_COLLISION_SILENT) == 0) {
        FieldSound_PlayEffect(SOUND_BUMP);
    }
    MapObject_SetMovementDirection(ObjectOf(avatar), direction);
    Start(avatar, direction, kRowBump, PLAYER_CLASS_STAND);
}

u32 SpeedRow(u32 speed)
{
    // The rows do not rise with the speed in number: speeds 0, 1, 2 and 3 give 76, 16, 80 and 20.
    switch (speed) {
    case 1:
        return kRowFast;
    case 2:
        return kRowBike2;
    case 3:
        return kRowFaster;
    default:
        return kRowBike0;
    }
}

// A first press away from the current direction turns the player on the spot, and once the two
// agree the next update steps. While moveInput is already STEP, a change of direction steps at
// once. A standing player who faces down and presses left gets TURN first, then STEP if the key
// stays down.
u32 WalkMoveInput(const PlayerAvatar *avatar, s32 direction)
{
    if (direction == kNone) {
        return PLAYER_MOVE_NONE;
    }
    const MapObject *object = ObjectOf(avatar);
    const bool turned = PlayerAvatar_GetOrientation(avatar) >= 3;
    // From orientation 3 on the facing is a remapped value from kTurnedFacing, so the pressed
    // direction can only be compared with the movement direction.
    const s32 reference = turned ? object->movementDirection : object->facingDirection;
    if (direction == reference || avatar->moveInput == PLAYER_MOVE_STEP) {
        return PLAYER_MOVE_STEP;
    }
    return PLAYER_MOVE_TURN;
}

// At speed 0 or 1 the bicycle stands, turns or steps much as a walker does. From speed 2 on, a
// released key or another direction gives COAST, which takes off one speed per step, so a change
// of direction has to wait until the speed is 1.
u32 Gear1MoveInput(const PlayerAvatar *avatar, s32 direction)
{
    const MapObject *object = ObjectOf(avatar);
    if (direction == kNone) {
        return avatar->speed <= 1 ? PLAYER_MOVE_NONE : PLAYER_MOVE_COAST;
    }
    if (direction == object->facingDirection) {
        return PLAYER_MOVE_STEP;
    }
    // At speed the bicycle does not turn: it rolls on and slows.
    if (avatar->speed >= 2) {
        return PLAYER_MOVE_COAST;
    }
    return avatar->moveInput == PLAYER_MOVE_STEP ? PLAYER_MOVE_STEP : PLAYER_MOVE_TURN;
}

void StandStill(PlayerAvatar *avatar)
{
    MapObject *object = ObjectOf(avatar);
    Start(avatar, object->facingDirection, kRowStand, PLAYER_CLASS_STAND);
    avatar->moveInput = PLAYER_MOVE_NONE;
}

void TurnStep(PlayerAvatar *avatar, s32 direction)
{
    const u32 orientation = PlayerAvatar_GetOrientation(avatar);
    // In orientation 3 a press of up (0) faces 2 while the movement direction has to be 0. That is
    // why the movement direction is written after the action has started.
    const s32 facing = orientation >= 3 ? kTurnedFacing[orientation - 3][direction] : direction;
    Start(avatar, facing, kRowTurn, PLAYER_CLASS_STAND);
    MapObject_SetMovementDirection(ObjectOf(avatar), direction);
    avatar->moveInput = PLAYER_MOVE_TURN;
}

// Needs orientation 3 to 5, because the action tables are indexed by the orientation less 3;
// WalkOrSurfStep sends nothing lower. Surfing goes on over a free tile or one whose single flag is
// water, while walking needs a tile with no flag at all.
void TurnedStep(PlayerAvatar *avatar, s32 direction, u16 heldKeys)
{
    const u32 turned = PlayerAvatar_GetOrientation(avatar) - 3;
    const u32 flags = AltWorldCollisionFlags(avatar, direction);
    MapObject *object = ObjectOf(avatar);
    avatar->moveInput = PLAYER_MOVE_STEP;
    if (avatar->form == PLAYER_FORM_SURFING) {
        if (flags == 0 || flags == PLAYER_COLLISION_WATER) {
            PlayerAvatar_StartAction(avatar, kTurnedWalk[turned][direction], PLAYER_CLASS_WALK);
            Stepped(avatar);
            return;
        }
    } else if (flags == 0) {
        const bool run = PlayerSaveState_HasRunningShoes(avatar->saveState) && (heldKeys & kKeyB);
        PlayerAvatar_StartAction(avatar, run ? kTurnedRun[turned][direction] : kTurnedWalk[turned][direction],
            run ? PLAYER_CLASS_RUN : PLAYER_CLASS_WALK);
        AddStepRecord(avatar);
        return;
    }
    FieldSound_PlayEffect(SOUND_BUMP);
    PlayerAvatar_StartAction(avatar, kTurnedBump[turned][direction], PLAYER_CLASS_STAND);
    // The action came from a remapped table, so the pressed direction is stored separately;
    // WalkMoveInput compares the next press with it.
    MapObject_SetMovementDirection(object, direction);
}

void WalkOrSurfStep(PlayerAvatar *avatar, s32 direction, u16 heldKeys)
{
    MapObject *object = ObjectOf(avatar);
    const u32 orientation = PlayerAvatar_GetOrientation(avatar);
    if (orientation >= 3) {
        TurnedStep(avatar, direction, heldKeys);
        return;
    }
    // Orientation 2 is the floor of the alternate world, where the planes answer instead of the
    // map's tiles.
    const u32 flags = orientation == 2 ? AltWorldCollisionFlags(avatar, direction)
                                       : PlayerAvatar_GetCollisionFlags(avatar, object, direction);
    avatar->moveInput = PLAYER_MOVE_STEP;
    if (avatar->form == PLAYER_FORM_SURFING) {
        // The whole word is compared, so water that also holds an object or a block still ends in
        // a bump.
        if (flags != 0 && flags != PLAYER_COLLISION_WATER) {
            Bump(avatar, direction, flags);
            return;
        }
        Start(avatar, direction, kRowFast, PLAYER_CLASS_RUN);
        Stepped(avatar);
        return;
    }
    // Ledge and long jump have to be tested before the bump below, which takes any flag that is
    // left. A ledge tile that is also BLOCKED is therefore still jumped.
    if (orientation != 2 && (flags & PLAYER_COLLISION_LEDGE)) {
        Start(avatar, direction, kRowLedge, PLAYER_CLASS_JUMP);
        return;
    }
    if (flags & PLAYER_COLLISION_LONG_JUMP) {
        Start(avatar, direction, kRowLongJump, PLAYER_CLASS_FAST_JUMP);
        if (orientation == 2) {
            Stepped(avatar);
        }
        return;
    }
    if (flags != 0) {
        Bump(avatar, direction, flags);
        return;
    }
    const bool run = PlayerSaveState_HasRunningShoes(avatar->saveState) && (heldKeys & kKeyB);
    u32 row = run ? kRowRun : kRowWalk;
    u32 actionClass = run ? PLAYER_CLASS_RUN : PLAYER_CLASS_WALK;
    if (orientation != 2) {
        // Deep ground slows walking and running alike.
        const u32 current = CurrentBehavior(object);
        // These rows replace the running row as well: running on A2 drops from row 88 to 8, and on
        // A1 to 12.
        if (TileBehavior_IsA3(current)) {
            row = kRowSlowest;
        } else if (TileBehavior_IsA2(current)) {
            row = kRowSlow;
        } else if (TileBehavior_IsA1(current)) {
            row = kRowWalk;
        }
    }
    Start(avatar, direction, row, actionClass);
    Stepped(avatar);
}

void WalkOrSurf(PlayerAvatar *avatar, s32 direction, u16 heldKeys)
{
    switch (WalkMoveInput(avatar, direction)) {
    case PLAYER_MOVE_NONE:
        StandStill(avatar);
        break;
    case PLAYER_MOVE_TURN:
        TurnStep(avatar, direction);
        break;
    // WalkMoveInput never returns COAST, so what is left here is a step.
    default:
        WalkOrSurfStep(avatar, direction, heldKeys);
        break;
    }
}

void CycleStand(PlayerAvatar *avatar)
{
    MapObject *object = ObjectOf(avatar);
    Start(avatar, object->movementDirection, kRowStand, PLAYER_CLASS_STAND);
    PlayerAvatar_ResetSpeed(avatar);
    // With both axes forgotten, the next press of two keys counts as fresh in
    // PlayerAvatar_DirectionFromKeys, and the vertical key wins.
    avatar->heldHorizontal = avatar->heldVertical = kNone;
    avatar->moveInput = PLAYER_MOVE_NONE;
}

void CycleBump(PlayerAvatar *avatar, s32 direction, u32 flags)
{
    Bump(avatar, direction, flags);
    PlayerAvatar_ResetSpeed(avatar);
}

void CycleTurn(PlayerAvatar *avatar, s32 direction)
{
    PlayerAvatar_ResetSpeed(avatar);
    avatar->moveInput = PLAYER_MOVE_TURN;
    // At the edge of a narrow bridge the turn is dropped after the speed is already gone: no
    // action starts, so the bicycle keeps its direction and stays on the bridge.
    if (IsBridgeEdge(ObjectOf(avatar), direction)) {
        return;
    }
    Start(avatar, direction, kRowTurn, PLAYER_CLASS_STAND);
    MapObject_SetMovementDirection(ObjectOf(avatar), direction);
}

// Takes one step in the direction already under way, whatever the keys say. The speed drops first
// and then picks the row: with the key released at speed 3, gear 1 rolls one step on row 80 and
// one on row 16, then stands at speed 1.
void CycleCoast(PlayerAvatar *avatar)
{
    MapObject *object = ObjectOf(avatar);
    const s32 direction = object->movementDirection;
    avatar->moveInput = PLAYER_MOVE_STEP;
    if (avatar->speed > 0) {
        avatar->speed--;
    }
    if (avatar->speed == 0) {
        PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_COASTING);
    }
    if (!IsDirection(direction)) {
        StandStill(avatar);
        return;
    }
    const u32 flags = PlayerAvatar_GetCollisionFlags(avatar, object, direction);
    if (flags & PLAYER_COLLISION_LEDGE) {
        Start(avatar, direction, kRowLedge, PLAYER_CLASS_JUMP);
    } else if (flags & PLAYER_COLLISION_LONG_JUMP) {
        Start(avatar, direction, kRowLongJump, PLAYER_CLASS_FAST_JUMP);
    } else if (flags & PLAYER_COLLISION_NARROW_BRIDGE) {
        // Stops without a bump. The bridge flag has to be tested before the general case, because
        // it is set together with BLOCKED.
        Start(avatar, direction, kRowStand, PLAYER_CLASS_STAND);
        PlayerAvatar_ResetSpeed(avatar);
    } else if (flags != 0) {
        CycleBump(avatar, direction, flags);
    } else {
        Start(avatar, direction, SpeedRow(avatar->speed), PLAYER_CLASS_RUN);
    }
}

// Gear 0 has a single riding speed: a plain step uses row 80 and sets speed 2, with no build-up.
// It also rides onto a ramp at any speed, where gear 1 needs a run-up.
void Gear0Step(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    const u32 flags = PlayerAvatar_GetCollisionFlags(avatar, object, direction);
    avatar->moveInput = PLAYER_MOVE_STEP;
    if (flags & PLAYER_COLLISION_LEDGE) {
        Start(avatar, direction, kRowLedge, PLAYER_CLASS_JUMP);
    } else if (flags & PLAYER_COLLISION_LONG_JUMP) {
        Start(avatar, direction, kRowLongJump, PLAYER_CLASS_FAST_JUMP);
    } else if (flags & PLAYER_COLLISION_RAMP) {
        Start(avatar, direction, kRowBike2, PLAYER_CLASS_RUN);
        PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE);
    } else if ((flags & PLAYER_COLLISION_NARROW_BRIDGE) || IsBridgeEdge(object, direction)) {
        CycleStand(avatar);
        return;
    } else if (flags == 0) {
        Start(avatar, direction, kRowBike2, PLAYER_CLASS_RUN);
        PlayerAvatar_SetSpeed(avatar, 2);
    } else {
        CycleBump(avatar, direction, flags);
        return;
    }
    Stepped(avatar);
}

// Starts the step at the speed the bicycle has and raises it afterwards. A ride from rest
// therefore uses rows 76, 16 and 80, then 20 for as long as the way stays free.
void Gear1Step(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    const u32 flags = PlayerAvatar_GetCollisionFlags(avatar, object, direction);
    avatar->moveInput = PLAYER_MOVE_STEP;
    if (flags & PLAYER_COLLISION_LEDGE) {
        Start(avatar, direction, kRowLedge, PLAYER_CLASS_JUMP);
    } else if (flags & PLAYER_COLLISION_LONG_JUMP) {
        Start(avatar, direction, kRowLongJump, PLAYER_CLASS_FAST_JUMP);
    } else if (flags & PLAYER_COLLISION_RAMP) {
        // The ramp takes speed 3; at 2 or less the bicycle bumps against it and loses its speed.
        if (avatar->speed <= 2) {
            CycleBump(avatar, direction, flags);
            return;
        }
        Start(avatar, direction, SpeedRow(avatar->speed), PLAYER_CLASS_RUN);
        PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE | PLAYER_STATE_STEPPED_THIS_FRAME);
        return;
    } else if ((flags & PLAYER_COLLISION_NARROW_BRIDGE) || IsBridgeEdge(object, direction)) {
        CycleStand(avatar);
        return;
    } else if (flags == 0) {
        Start(avatar, direction, SpeedRow(avatar->speed), PLAYER_CLASS_RUN);
    } else {
        CycleBump(avatar, direction, flags);
        return;
    }
    // From speed 2 on the bicycle is marked as coasting. Gear 1 goes by the speed itself, but
    // Cycle reads this bit in gear 0, so a bicycle shifted down while rolling does not stop dead.
    if (PlayerAvatar_AddSpeed(avatar, 1, kMaxSpeed) > 1) {
        PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_COASTING);
    }
    Stepped(avatar);
}

void Cycle(PlayerAvatar *avatar, s32 direction)
{
    const bool gear1 = PlayerAvatar_GetBikeGear(avatar) == 1;
    u32 input = 0;
    if (gear1) {
        input = Gear1MoveInput(avatar, direction);
    } else if (direction == kNone) {
        // Lasts until CycleCoast has brought the speed down to 0 or a direction is pressed, which
        // clears the bit below.
        input = PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_COASTING) ? PLAYER_MOVE_COAST : PLAYER_MOVE_NONE;
    } else {
        PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_COASTING);
        input = WalkMoveInput(avatar, direction);
    }
    switch (input) {
    case PLAYER_MOVE_NONE:
        StandStill(avatar);
        PlayerAvatar_ResetSpeed(avatar);
        break;
    case PLAYER_MOVE_TURN:
        CycleTurn(avatar, direction);
        break;
    case PLAYER_MOVE_COAST:
        CycleCoast(avatar);
        break;
    default:
        if (gear1) {
            Gear1Step(avatar, direction);
        } else {
            Gear0Step(avatar, direction);
        }
        break;
    }
}

// Returns 0 when the keys are in charge. The bridge roll comes before the suppression test, so
// FORCED_MOVE_SUPPRESSED does not stop it, but a pressed direction does. The remaining kinds
// depend on the tile under the player alone.
u32 ForcedMoveKind(const PlayerAvatar *avatar, s32 direction)
{
    const MapObject *object = ObjectOf(avatar);
    const u32 behavior = CurrentBehavior(object);
    if (direction == kNone && avatar->form == PLAYER_FORM_CYCLING
        && PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_ROLL_DOWN_SLOPES) && IsOnBridgeLevel(object)
        && IsBridgeTile(behavior)) {
        return 5;
    }
    if (PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED)) {
        return 0;
    }
    if (TileBehavior_IsSlidingGround(behavior)) {
        return 1;
    }
    if (TileBehavior_IsSteepSlope(behavior)) {
        return 2;
    }
    if (TileBehavior_IsRampRight(behavior)) {
        return 3;
    }
    if (TileBehavior_IsRampLeft(behavior)) {
        return 4;
    }
    return 0;
}

// Clears up after a run of forced tiles. Without FORCED_MOVE it returns early, so ordinary riding
// does not lose its speed here. KEEP_SPEED spares the speed once and is then cleared with the
// rest.
void EndForcedMove(PlayerAvatar *avatar)
{
    if (!PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_FORCED_MOVE)) {
        return;
    }
    MapObject_ClearStatus(ObjectOf(avatar), MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED);
    if (!PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_KEEP_SPEED)) {
        PlayerAvatar_ResetSpeed(avatar);
    }
    PlayerAvatar_ClearStateBits(avatar,
        PLAYER_STATE_FORCED_MOVE | PLAYER_STATE_KEEP_SPEED | PLAYER_STATE_SLIDING_BACK);
}

// Signed: above 0 when the tile in the direction lies higher.
s32 SlopeTowards(const MapObject *object, s32 direction)
{
    const MapObjectManager *manager = object->manager;
    // A missing query, or one that finds no height, counts as level ground.
    if (manager == nullptr || manager->heightQuery == nullptr) {
        return 0;
    }
    FixedVec3 target = object->position;
    // Aims at the centre of the tile: tile 5 gives 5 * 0x10000 + 0x8000 = 0x58000.
    target.x = (object->x + Direction_GetDeltaX(direction)) * kTile + kTile / 2;
    target.z = (object->z + Direction_GetDeltaZ(direction)) * kTile + kTile / 2;
    s32 height = 0;
    u8 kind = 0;
    if (manager->heightQuery(manager->fieldSystem, &target, &height, &kind) == 0) {
        return 0;
    }
    return height > object->position.y ? 1 : (height < object->position.y ? -1 : 0);
}

// Forced moves treat any flag as a wall, ledges, ramps and water included.
bool IsBlockedTowards(PlayerAvatar *avatar, s32 direction)
{
    return PlayerAvatar_GetCollisionFlags(avatar, ObjectOf(avatar), direction) != 0;
}

void LockForSlide(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED);
}

// Sends the player one tile back at the slow row, or returns false with nothing changed when that
// tile is blocked.
bool SlideBack(PlayerAvatar *avatar, s32 direction)
{
    const s32 back = Direction_GetOpposite(direction);
    if (IsBlockedTowards(avatar, back)) {
        return false;
    }
    LockForSlide(ObjectOf(avatar));
    Start(avatar, back, kRowSlow, PLAYER_CLASS_JUMP);
    // Suppression ends the slide. On the next update ForcedMoveKind finds nothing to force,
    // EndForcedMove lifts the locks, and the keys rule until an ordinary step clears the bit in
    // AfterStep. Without it, sliding ground behind the player would take hold again.
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED | PLAYER_STATE_FORCED_MOVE);
    avatar->heldHorizontal = avatar->heldVertical = kNone;
    avatar->moveInput = PLAYER_MOVE_STEP;
    return true;
}

// Speed acts as momentum on sliding ground: one less per tile uphill, one more per tile downhill
// up to 3, unchanged on the level. A climb entered at speed 2 gives one tile at speed 1 and one at
// speed 0, and then the player slides back.
bool ForcedSlide(PlayerAvatar *avatar)
{
    MapObject *object = ObjectOf(avatar);
    const s32 direction = object->movementDirection;
    if (!IsDirection(direction)) {
        return false;
    }
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE);
    const s32 slope = SlopeTowards(object, direction);
    if (IsBlockedTowards(avatar, direction)) {
        EndForcedMove(avatar);
        // On level or falling ground the slide just stops, and returning false lets the keys act
        // in the same update. On rising ground the player goes back instead. The slope was
        // measured before, so EndForcedMove does not affect this choice.
        if (slope <= 0) {
            PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
            avatar->moveInput = PLAYER_MOVE_NONE;
            return false;
        }
        return SlideBack(avatar, direction);
    }
    if (slope > 0) {
        if (avatar->speed == 0) {
            return SlideBack(avatar, direction);
        }
        avatar->speed--;
    } else if (slope < 0 && avatar->speed < kMaxSpeed) {
        avatar->speed++;
    }
    LockForSlide(object);
    // Tests the speed after this tile's change: a slide downhill from rest starts at speed 1 and
    // row 80.
    if (avatar->speed == 1) {
        Start(avatar, direction, kRowBike2, PLAYER_CLASS_RUN);
    } else if (avatar->speed >= 2) {
        Start(avatar, direction, kRowFaster, PLAYER_CLASS_DOWNHILL);
    } else {
        Start(avatar, direction, kRowFast, PLAYER_CLASS_RUN);
    }
    avatar->moveInput = PLAYER_MOVE_STEP;
    return true;
}

void AfterSlopeSlide(PlayerAvatar *avatar)
{
    // SLIDING_BACK makes the next steep tile go on at the slow row instead of the fast downhill
    // one. EndForcedMove clears it once the forced tiles end.
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE | PLAYER_STATE_SLIDING_BACK);
    avatar->moveInput = PLAYER_MOVE_STEP;
    avatar->heldHorizontal = avatar->heldVertical = kNone;
}

bool ForcedSteepSlope(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    FieldSound_PlayEffect(SOUND_STEEP_SLOPE);
    // Only movement down (1) or up (0) is forced; a player crossing the slope sideways gets false
    // and stays under key control.
    switch (object->movementDirection) {
    case 1:
        if (!PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_SLIDING_BACK)) {
            Start(avatar, 1, kRowFaster, PLAYER_CLASS_DOWNHILL);
            avatar->moveInput = PLAYER_MOVE_STEP;
            if (PlayerAvatar_GetBikeGear(avatar) == 1) {
                PlayerAvatar_SetSpeed(avatar, kMaxSpeed);
            }
            avatar->heldHorizontal = avatar->heldVertical = kNone;
            return true;
        }
        LockForSlide(object);
        Start(avatar, 1, kRowSlow, PLAYER_CLASS_JUMP);
        AfterSlopeSlide(avatar);
        return true;
    case 0:
        // Climbing takes a bicycle at speed 3 with up still held. A plain step in gear 0 sets
        // speed 2, which is not enough, so such a rider slides down below.
        if (avatar->form == PLAYER_FORM_CYCLING && avatar->speed > 2 && direction == 0) {
            Start(avatar, 0, kRowFaster, PLAYER_CLASS_DOWNHILL);
            avatar->moveInput = PLAYER_MOVE_STEP;
            return true;
        }
        if (IsBlockedTowards(avatar, 1)) {
            return false;
        }
        LockForSlide(object);
        Start(avatar, 1, kRowSlow, PLAYER_CLASS_JUMP);
        PlayerAvatar_ResetSpeed(avatar);
        AfterSlopeSlide(avatar);
        return true;
    default:
        return false;
    }
}

bool ForcedRamp(PlayerAvatar *avatar, bool right)
{
    if (PlayerAvatar_GetBikeGear(avatar) == 1) {
        FieldSound_PlayEffect(SOUND_RAMP);
        PlayerAvatar_StartAction(avatar, right ? kRampRightFast : kRampLeftFast, PLAYER_CLASS_FAST_JUMP);
    } else {
        PlayerAvatar_StartAction(avatar, right ? kRampRightSlow : kRampLeftSlow, PLAYER_CLASS_JUMP);
    }
    // KEEP_SPEED carries the bicycle's speed past the ramp; the EndForcedMove that follows would
    // otherwise set it to 0.
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE | PLAYER_STATE_KEEP_SPEED);
    avatar->moveInput = PLAYER_MOVE_STEP;
    return true;
}

// Rolls down (direction 1) at top speed, and stands still with the speed gone where the way is
// blocked. Both cases return true, so key control does not run after it.
bool ForcedRollDown(PlayerAvatar *avatar)
{
    if (IsBlockedTowards(avatar, 1)) {
        Start(avatar, 1, kRowStand, PLAYER_CLASS_STAND);
        PlayerAvatar_ResetSpeed(avatar);
        avatar->moveInput = PLAYER_MOVE_NONE;
        PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_COASTING);
        return true;
    }
    Start(avatar, 1, kRowFaster, PLAYER_CLASS_DOWNHILL);
    avatar->moveInput = PLAYER_MOVE_STEP;
    PlayerAvatar_SetSpeed(avatar, kMaxSpeed);
    return true;
}

bool TryForcedMove(PlayerAvatar *avatar, s32 direction)
{
    switch (ForcedMoveKind(avatar, direction)) {
    case 1:
        return ForcedSlide(avatar);
    case 2:
        return ForcedSteepSlope(avatar, direction);
    case 3:
        return ForcedRamp(avatar, true);
    case 4:
        return ForcedRamp(avatar, false);
    case 5:
        return ForcedRollDown(avatar);
    default:
        // Reached when the tile forces nothing, which is what ends a run of forced tiles. Until
        // then the locks set by a slide carry over from one tile to the next.
        EndForcedMove(avatar);
        return false;
    }
}

void AfterStep(PlayerAvatar *avatar)
{
    if (!PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_STEPPED_THIS_FRAME) || avatar->moveInput != PLAYER_MOVE_STEP) {
        return;
    }
    // Suppression lasts until a real step: standing, turning and bumping return above and leave it
    // in place.
    PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
    if (PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_SINK_SUSPENDED)) {
        PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_SINK_SUSPENDED);
        // The status goes together with the state bit, so the player sinks into deep ground again
        // from the first real step on.
        MapObject_ClearStatus(ObjectOf(avatar), MAP_OBJECT_NO_SINK_OFFSET);
    }
}

void PlayStepSounds(PlayerAvatar *avatar)
{
    if (avatar->moveInput != PLAYER_MOVE_STEP) {
        return;
    }
    const MapObject *object = ObjectOf(avatar);
    const u32 here = CurrentBehavior(object);
    const s32 direction = MovementAction_GetDirection(object->movementAction);
    const u32 next = IsDirection(direction) ? PlayerAvatar_GetBehaviorInDirection(avatar, direction) : here;
    if (MapObject_IsDeepGroundTile(object, here) || TileBehavior_IsA9(here)) {
        FieldSound_PlayEffect(SOUND_STEP_DEEP);
    } else if (TileBehavior_Is16Or1D(here)) {
        FieldSound_PlayEffect(SOUND_STEP_PUDDLE);
    } else if (TileBehavior_Is17(here)) {
        FieldSound_PlayEffect(SOUND_STEP_17);
    } else if (here == 0xA4) {
        FieldSound_PlayEffect(SOUND_STEP_A4);
    }
    // Grass is heard on the step into it as well as the step out, so both tiles count. A bump goes
    // nowhere and adds no rustle.
    if (!IsBumpAction(avatar->lastAction) && (here == 3 || next == 3)) {
        FieldSound_PlayEffect(SOUND_STEP_LONG_GRASS);
    }
}

} // namespace

void PlayerAvatar_SetWalkThroughWallsSwitch(const s32 *walkThroughWalls)
{
    sWalkThroughWalls = walkThroughWalls;
}

void FieldSound_SetObserver(FieldSoundObserver observer)
{
    sSoundObserver = observer;
}

void FieldSound_PlayEffect(u32 effect)
{
    // The observer hears each effect before it is played; null means nobody listens.
    if (sSoundObserver != nullptr) {
        sSoundObserver(effect);
    }
    Sound_PlayEffect(effect);
}

s32 PlayerAvatar_DirectionFromKeys(PlayerAvatar *avatar, u16, u16 heldKeys)
{
    const s32 horizontal = Horizontal(heldKeys);
    const s32 vertical = Vertical(heldKeys);
    // With keys on one axis or none there is nothing to choose: the result is that direction, or
    // -1 when nothing is held.
    if (horizontal == kNone || vertical == kNone) {
        return horizontal == kNone ? vertical : horizontal;
    }
    const MapObject *object = ObjectOf(avatar);
    if (object == nullptr || !IsDirection(object->movementDirection)) {
        return vertical;
    }
    // The held values date from the last update that got past PlayerAvatar_CanAct. The same pair
    // still down keeps the player going as before. Holding right and adding up finds heldVertical
    // at -1, so up wins; holding up and adding right finds heldVertical at 0, so right wins.
    if (horizontal == avatar->heldHorizontal && vertical == avatar->heldVertical) {
        return object->movementDirection;
    }
    // The axis pressed last wins.
    return vertical == avatar->heldVertical ? horizontal : vertical;
}

u32 PlayerAvatar_GetMoveInputFor(const PlayerAvatar *avatar, s32 direction)
{
    // Changes nothing and applies the walking rule even to a bicycle. A missing object or a
    // direction outside 0 to 3 gives NONE.
    return ObjectOf(avatar) != nullptr && IsDirection(direction) ? WalkMoveInput(avatar, direction) : PLAYER_MOVE_NONE;
}

bool PlayerAvatar_CanAct(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return false;
    }
    if (MapObject_CanStartMovementAction(object)) {
        return true;
    }
    // A bump may be cut short, but only towards a free tile. A player pushing against a wall gets
    // away at once by pressing an open direction, while pushing on waits for the bump to finish.
    if (!IsDirection(direction) || !IsBumpAction(object->movementAction)) {
        return false;
    }
    const u32 flags = PlayerAvatar_GetCollisionFlags(avatar, object, direction);
    return flags == 0 || (avatar->form == PLAYER_FORM_SURFING && flags == PLAYER_COLLISION_WATER);
}

// A valid direction from the caller wins; with -1 the keys decide, and any other value counts as
// no direction.
void PlayerAvatar_Update(PlayerAvatar *avatar, void *, s32 direction, u16 newKeys, u16 heldKeys, u32 runningLook)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return;
    }
    if (direction == kNone) {
        direction = PlayerAvatar_DirectionFromKeys(avatar, newKeys, heldKeys);
    }
    if (!IsDirection(direction)) {
        direction = kNone;
    }
    // Comes before the PlayerAvatar_CanAct test, so a press in the middle of a step still changes
    // gear. On a ramp tile the gear stays as it is, because ForcedRamp picks its jump by it.
    if (avatar->form == PLAYER_FORM_CYCLING && (newKeys & kKeyB)) {
        const u32 here = CurrentBehavior(object);
        if (!TileBehavior_IsRampRight(here) && !TileBehavior_IsRampLeft(here)) {
            const u32 gear = PlayerAvatar_GetBikeGear(avatar);
            PlayerAvatar_SetBikeGear(avatar, gear == 0 ? 1 : 0);
            FieldSound_PlayEffect(gear == 1 ? SOUND_GEAR_HIGH : SOUND_GEAR_LOW);
        }
    }
    if (!PlayerAvatar_CanAct(avatar, direction)) {
        return;
    }
    // Stored only past the test above, so keys pressed during a step still count as new when the
    // next one begins.
    avatar->heldHorizontal = Horizontal(heldKeys);
    avatar->heldVertical = Vertical(heldKeys);
    PlayerAvatar_ClearStateBits(avatar, PLAYER_STATE_STEPPED_THIS_FRAME);
    // Runs between steps and before the forced move, so a new form or a suppress request already
    // holds for this step.
    PlayerAvatar_ApplyStateRequests(avatar);
    // A forced move is the whole update: key control, AfterStep and the step sounds are passed
    // over, so it does not clear the suppression bit.
    if (TryForcedMove(avatar, direction)) {
        PlayerAvatar_UseWalkingGraphics(avatar);
        return;
    }
    if (avatar->form == PLAYER_FORM_WALKING) {
        const u32 input = WalkMoveInput(avatar, direction);
        if (input == PLAYER_MOVE_STEP || input == PLAYER_MOVE_TURN) {
            PlayerAvatar_UseWalkingGraphics(avatar);
        } else if (runningLook == 1) {
            PlayerAvatar_UseRunningGraphics(avatar);
        }
    }
    switch (avatar->form) {
    case PLAYER_FORM_WALKING:
    case PLAYER_FORM_SURFING:
        WalkOrSurf(avatar, direction, heldKeys);
        break;
    case PLAYER_FORM_CYCLING:
        Cycle(avatar, direction);
        break;
    default:
        Debug_AssertFailed();
        return;
    }
    AfterStep(avatar);
    PlayStepSounds(avatar);
}

// Advances the phase from its own previous value, so it is meant for one call per frame. An
// ordinary step reads BEGAN on the first call, STEPPING until its action is done, ENDED once, then
// IDLE. A turn goes straight to STEPPING and a bump stays IDLE.
void PlayerAvatar_UpdateStepPhase(PlayerAvatar *avatar)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return;
    }
    const u32 previous = avatar->stepPhase;
    const u32 input = avatar->moveInput;
    avatar->stepPhase = PLAYER_STEP_IDLE;
    const u32 kind = ForcedMoveKind(avatar, kNone);
    // On a forcing tile the phase reads STEPPING throughout, whatever the action is doing. The
    // bridge roll, kind 5, goes through the ordinary tests below.
    if (kind >= 1 && kind <= 4) {
        avatar->stepPhase = PLAYER_STEP_STEPPING;
        return;
    }
    if (!MapObject_CanStartMovementAction(object)) {
        if (input == PLAYER_MOVE_STEP && !IsBumpAction(object->movementAction)) {
            avatar->stepPhase = (previous == PLAYER_STEP_BEGAN || previous == PLAYER_STEP_STEPPING)
                ? PLAYER_STEP_STEPPING
                : PLAYER_STEP_BEGAN;
        } else if (input == PLAYER_MOVE_TURN) {
            avatar->stepPhase = PLAYER_STEP_STEPPING;
        }
        return;
    }
    if (MapObject_IsMovementActionDone(object) && (input == PLAYER_MOVE_STEP || input == PLAYER_MOVE_TURN)
        && previous != PLAYER_STEP_IDLE) {
        avatar->stepPhase = previous == PLAYER_STEP_ENDED ? PLAYER_STEP_IDLE : PLAYER_STEP_ENDED;
    }
}

bool PlayerAvatar_IsBetweenSteps(const PlayerAvatar *avatar)
{
    // Standing and turning count as between steps even while their action still runs.
    if (avatar->moveInput == PLAYER_MOVE_NONE || avatar->moveInput == PLAYER_MOVE_TURN) {
        return true;
    }
    if (avatar->moveInput != PLAYER_MOVE_STEP) {
        return false;
    }
    return avatar->stepPhase == PLAYER_STEP_IDLE || avatar->stepPhase == PLAYER_STEP_ENDED
        || PlayerAvatar_IsFree(avatar);
}

void PlayerAvatar_ClearMoveState(PlayerAvatar *avatar)
{
    avatar->moveInput = PLAYER_MOVE_NONE;
    avatar->stepPhase = PLAYER_STEP_IDLE;
    PlayerAvatar_ResetSpeed(avatar);
}

// Drops the action under way and stands in the new direction. Input and phase are cleared, so the
// turn is not taken for a step. A direction outside 0 to 3 changes nothing.
void PlayerAvatar_TurnInPlace(PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr || !IsDirection(direction)) {
        return;
    }
    avatar->moveInput = PLAYER_MOVE_NONE;
    avatar->stepPhase = PLAYER_STEP_IDLE;
    MapObject_SetDirection(object, direction);
    object->animationCode = 0;
    MapObject_UpdatePreviousTile(object);
    MapObject_ResetMovementAction(object);
    Start(avatar, direction, kRowStand, PLAYER_CLASS_STAND);
}

// Builds a word in which 0 means a free tile and flags add up instead of excluding each other.
// Callers test the special ones first and treat whatever is left as a wall; a walker is kept off
// water simply because WATER is not 0.
u32 PlayerAvatar_GetCollisionFlags(PlayerAvatar *avatar, MapObject *object, s32 direction)
{
    if (object == nullptr || !IsDirection(direction)) {
        return 0;
    }
    FieldSystem *fieldSystem = MapObject_GetFieldSystem(object);
    const s32 x = object->x + Direction_GetDeltaX(direction);
    const s32 z = object->z + Direction_GetDeltaZ(direction);
    // Whatever the cheats allow, no step leaves the matrix: every cell
    // lookup past it would read outside.
    if (!IsInsideMatrix(fieldSystem, x, z)) {
        return PLAYER_COLLISION_BLOCKED;
    }
    // With the switch on, the tile reads as plain and free: ledges, ramps and water are not
    // reported either.
    if (sWalkThroughWalls != nullptr && *sWalkThroughWalls != 0) {
        return 0;
    }
    if (PlayerAvatar_IsOrientationTurned(avatar)) {
        return AltWorldCollisionFlags(avatar, direction);
    }
    const u32 target = BehaviorAt(object, x, z);
    const u32 current = CurrentBehavior(object);
    const bool cycling = avatar->form == PLAYER_FORM_CYCLING;
    u32 flags = 0;
    if (IsTerrainBlocked(fieldSystem, object, x, z) || MapObject_IsTileEdgeBlocked(object, x, z, direction)
        || (cycling && BlocksCycling(object, target))) {
        flags |= PLAYER_COLLISION_BLOCKED;
    }
    if (MapObject_IsObjectInTheWay(object, x, object->y, z)) {
        flags |= PLAYER_COLLISION_OBJECT;
    }
    if (IsLedge(target, direction) || FieldSystem_IsSpecialMapBlocked(fieldSystem, x, z, 0, direction)) {
        flags |= PLAYER_COLLISION_LEDGE;
    }
    // SILENT goes only with a block found so far, by terrain, tile edge or bicycle. The block of a
    // narrow bridge is added later and does not earn it.
    if ((flags & PLAYER_COLLISION_BLOCKED) && IsSilentBlock(current, target, direction)) {
        flags |= PLAYER_COLLISION_SILENT;
    }
    // A ramp counts only in its own direction: 0xD7 when moving right, 0xD8 when moving left.
    if ((target == 0xD7 && direction == 3) || (target == 0xD8 && direction == 2)) {
        flags |= PLAYER_COLLISION_RAMP;
    }
    if (MapObject_IsWaterTile(object, target)) {
        flags |= PLAYER_COLLISION_WATER;
    }
    if (IsNarrowBridgeBlocked(object, avatar->form, target, direction)) {
        flags |= PLAYER_COLLISION_NARROW_BRIDGE | PLAYER_COLLISION_BLOCKED;
    }
    if (IsLongJump(target, direction)) {
        flags |= PLAYER_COLLISION_LONG_JUMP;
    }
    return flags;
}

// Works out the action for the keys without starting it, yet it has effects: moveInput is
// overwritten, and a bump that is not silent plays its sound. Collision flags, surface and the
// permission to run come from the caller instead of being looked up.
u32 PlayerAvatar_PredictAction(PlayerAvatar *avatar, u16 newKeys, u16 heldKeys, u32 surfaceKind, u32 runFlag,
    u32 collisionFlags)
{
    const MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return 0;
    }
    const s32 direction = PlayerAvatar_DirectionFromKeys(avatar, newKeys, heldKeys);
    u32 input = 0;
    if (avatar->form == PLAYER_FORM_CYCLING) {
        input = Gear1MoveInput(avatar, direction);
        // Coasting has no row of its own here and becomes a step. When no key is held the
        // direction is still -1, and the stand action below answers before a row is chosen.
        if (input == PLAYER_MOVE_COAST) {
            input = PLAYER_MOVE_STEP;
        }
    } else {
        input = WalkMoveInput(avatar, direction);
    }
    avatar->moveInput = input;
    if (input == PLAYER_MOVE_NONE || !IsDirection(direction)) {
        return MovementAction_ForDirection(object->facingDirection, kRowStand);
    }
    if (input == PLAYER_MOVE_TURN) {
        return MovementAction_ForDirection(direction, kRowTurn);
    }
    u32 row = 0;
    if (collisionFlags & PLAYER_COLLISION_LEDGE) {
        row = kRowLedge;
    } else if (collisionFlags & PLAYER_COLLISION_LONG_JUMP) {
        row = kRowLongJump;
    } else if (collisionFlags != 0) {
        if ((collisionFlags & PLAYER_COLLISION_SILENT) == 0) {
            FieldSound_PlayEffect(SOUND_BUMP);
        }
        row = kRowBump;
    } else {
        static constexpr u32 kSurfaceRows[6] = { kRowSlowest, kRowSlow, kRowWalk, kRowBike0, kRowFast, kRowFaster };
        // A surface kind of 6 or more falls back to the slowest row instead of reading past the
        // table.
        row = surfaceKind < 6 ? kSurfaceRows[surfaceKind] : kRowSlowest;
        if (runFlag == 1 && (heldKeys & kKeyB)) {
            row = kRowRun;
        }
    }
    return MovementAction_ForDirection(direction, row);
}

bool PlayerAvatar_IsFree(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    // A bump counts as free, in line with PlayerAvatar_CanAct, which lets a bump be cut short.
    return object != nullptr && (MapObject_CanStartMovementAction(object) || IsBumpAction(object->movementAction));
}

bool PlayerAvatar_IsRunning(const PlayerAvatar *avatar)
{
    // Goes by the last action started, 88 to 91, and not by the graphics in use.
    return avatar->lastAction >= kRowRun && avatar->lastAction < kRowRun + 4;
}

// The step code starts its actions through here, so lastAction and lastActionClass stay in line
// with what the object was told. Without an object neither changes.
void PlayerAvatar_StartAction(PlayerAvatar *avatar, u32 action, u32 actionClass)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return;
    }
    avatar->lastAction = action;
    avatar->lastActionClass = actionClass;
    MapObject_StartMovementAction(object, action);
}

void PlayerAvatar_StartActionWithClass(PlayerAvatar *avatar, u32 action, u32 actionClass)
{
    PlayerAvatar_StartAction(avatar, action, actionClass);
}

s32 PlayerAvatar_GetStepDirection(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return 0;
    }
    // In a turned orientation the facing is remapped for display, so the movement direction is the
    // one that matches the keys and the offset table.
    return PlayerAvatar_IsOrientationUpright(avatar) ? object->facingDirection : object->movementDirection;
}

u32 PlayerAvatar_GetMoveInput(const PlayerAvatar *avatar)
{
    return avatar->moveInput;
}

u32 PlayerAvatar_GetStepPhase(const PlayerAvatar *avatar)
{
    return avatar->stepPhase;
}

void PlayerAvatar_GetTileInDirection(const PlayerAvatar *avatar, s32 direction, s32 *x, s32 *z)
{
    const MapObject *object = ObjectOf(avatar);
    *x = object != nullptr ? object->x : 0;
    *z = object != nullptr ? object->z : 0;
    // Any other direction, -1 included, leaves the player's own tile. Without an object the base
    // is 0, 0.
    if (IsDirection(direction)) {
        *x += Direction_GetDeltaX(direction);
        *z += Direction_GetDeltaZ(direction);
    }
}

void PlayerAvatar_GetFacingTile(const PlayerAvatar *avatar, s32 *x, s32 *z)
{
    const MapObject *object = ObjectOf(avatar);
    PlayerAvatar_GetTileInDirection(avatar, object != nullptr ? object->facingDirection : kNone, x, z);
}

u32 PlayerAvatar_GetBehaviorInDirection(const PlayerAvatar *avatar, s32 direction)
{
    const MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        // Masked like a behavior read from a tile, so callers can compare both in the same way.
        return TileBehavior_None() & 0xFF;
    }
    s32 x = 0;
    s32 z = 0;
    PlayerAvatar_GetTileInDirection(avatar, direction, &x, &z);
    return BehaviorAt(object, x, z);
}

u32 PlayerAvatar_GetBehaviorAhead(const PlayerAvatar *avatar, s32 direction)
{
    // The alternate world keeps no tiles yet: its tiles read as no data.
    if (PlayerAvatar_IsOrientationTurned(avatar)) {
        return TileBehavior_None() & 0xFF;
    }
    return PlayerAvatar_GetBehaviorInDirection(avatar, direction);
}

u32 PlayerAvatar_GetCurrentBehavior(const PlayerAvatar *avatar)
{
    if (PlayerAvatar_IsOrientationTurned(avatar)) {
        return TileBehavior_None() & 0xFF;
    }
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? CurrentBehavior(object) : TileBehavior_None() & 0xFF;
}

void PlayerAvatar_GetFacingTile3D(const PlayerAvatar *avatar, s32 *x, s32 *y, s32 *z)
{
    const MapObject *object = ObjectOf(avatar);
    *x = *y = *z = 0;
    // The outputs are already 0 at this point, so the caller gets defined values without an
    // object.
    if (object == nullptr) {
        return;
    }
    const u32 orientation = PlayerAvatar_GetOrientation(avatar);
    const s32 direction = PlayerAvatar_GetStepDirection(avatar);
    *x = object->x;
    *y = object->y / 2;
    *z = object->z;
    // Without a valid direction the result stays the player's own place, with the height halved.
    if (!IsDirection(direction)) {
        return;
    }
    // Orientations 0 to 2 share the floor row; from 3 on the index is the orientation less 2. In
    // orientation 5, up from (4, 3, 7) leads to (4, 3, 8).
    const Offset &offset = kOrientationOffsets[orientation >= 3 ? orientation - 2 : 0][direction];
    *x += offset.x;
    *y += offset.y;
    *z += offset.z;
}
