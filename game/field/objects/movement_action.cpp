/*
 * Runs the numbered movement actions of map objects: walks, jumps, delays, emotes, status changes
 * and moves along walls. A constant table describes what an action does, and its kind selects up
 * to three step functions, normally a start, a per-frame update and Finish.
 * MapObject_StepMovementAction keeps calling the current step within one frame while it returns
 * nonzero. Steps pass state through the object's actionWork, which the start step clears and
 * fills, and report the end through MAP_OBJECT_ACTION_DONE. Callers either pair
 * MapObject_StartMovementAction with MapObject_EndMovementAction, or set an action and poll
 * MapObject_RunMovementAction until it returns 1.
 */
#include "game/field/objects/movement_action.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr s32 kOne = 0x1000;
// One tile is 16 units of kOne, so a move covers whole tiles only if its distance per frame times
// its frames is a multiple of this.
constexpr s32 kTile = 0x10000;
// Curve positions are 8.8 fixed point, and 3840 is 15 * 256, the last entry of a 16-entry height
// curve.
constexpr u32 kCurvePositionMax = 3840;
// Twenty steps of kRiseStep, so a rise or a descent moves for 20 frames.
constexpr s32 kRiseTop = 320 * kOne;
constexpr s32 kRiseStep = 16 * kOne;
constexpr s32 kSpeedFixDefault = 1;
// Points at the caller's switch instead of copying it, so a change of that value is seen by the
// next walk that starts. It must never be null, since MovementAction_IsSpeedFixOn reads through it
// unchecked.
const s32 *sSpeedFix = &kSpeedFixDefault;

// Heights in units of kOne, so the peak of 12 in the first curve is three quarters of a tile. The
// curves end in zeros, so a jump is back on the ground before its offset is cleared.
const u8 kHeightCurves[3][16] = {
    { 4, 6, 8, 10, 11, 12, 12, 12, 11, 10, 9, 8, 6, 4, 0, 0 },
    { 0, 2, 3, 4, 5, 6, 6, 6, 5, 5, 4, 3, 2, 0, 0, 0 },
    { 2, 4, 6, 8, 9, 10, 10, 10, 9, 8, 6, 5, 3, 2, 0, 0 },
};

// Groups of actions that differ only in direction, with the columns in the order up, down, left,
// right. The rows 92, 93 and 94, 95 repeat their pair, because those jumps exist only to the left
// and right: asked for up, they give the left jump. Actions without a direction, such as the
// delays from 60 on, have no row.
const u8 kDirectionRows[][4] = {
    { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 8, 9, 10, 11 }, { 12, 13, 14, 15 }, { 16, 17, 18, 19 }, { 20, 21, 22, 23 },
    { 24, 25, 26, 27 }, { 28, 29, 30, 31 }, { 32, 33, 34, 35 }, { 36, 37, 38, 39 }, { 40, 41, 42, 43 },
    { 44, 45, 46, 47 }, { 48, 49, 50, 51 }, { 52, 53, 54, 55 }, { 56, 57, 58, 59 }, { 76, 77, 78, 79 },
    { 80, 81, 82, 83 }, { 84, 85, 86, 87 }, { 88, 89, 90, 91 }, { 92, 93, 92, 93 }, { 94, 95, 94, 95 },
    { 96, 97, 98, 99 }, { 105, 106, 107, 108 }, { 109, 110, 111, 112 }, { 117, 118, 119, 120 },
    { 113, 114, 115, 116 }, { 121, 122, 123, 124 }, { 125, 126, 127, 128 }, { 129, 130, 131, 132 },
    { 133, 134, 135, 136 }, { 137, 138, 139, 140 }, { 141, 142, 143, 144 }, { 145, 146, 147, 148 },
    { 149, 150, 151, 152 },
};

// Per-frame distances of the table walks.
const s32 kTableWalkSlow[] = { 2 * kOne, 3 * kOne, 3 * kOne, 2 * kOne, 3 * kOne, 3 * kOne };
// The entries add up to 16 * kOne, exactly one tile. A changed entry must be balanced by another,
// or the object stops beside its tile.
const s32 kTableWalkFast[] = { 5 * kOne, 6 * kOne, 5 * kOne };
// 9472 + 6 * 9344 = 65536, again one tile, spread over 7 frames. The larger first entry takes up
// the remainder of the division.
const s32 kTableWalkLong[] = { 9472, 9344, 9344, 9344, 9344, 9344, 9344 };

// The values index kSteps, so a new kind needs its row of steps at the same place there, before
// KIND_COUNT.
enum ActionKind : u8 {
    KIND_FACE,
    KIND_WALK,
    KIND_WALK_IN_PLACE,
    KIND_JUMP,
    KIND_DELAY,
    KIND_RISE,
    KIND_DESCEND,
    KIND_SET_STATUS,
    KIND_CLEAR_STATUS,
    KIND_EMOTE,
    KIND_TABLE_WALK,
    KIND_ANIMATE_FACE_DOWN,
    KIND_REVEAL,
    KIND_PAUSE,
    KIND_WALL_MOVE,
    KIND_WALL_JUMP,
    KIND_COUNT,
};

// One action: its kind and what its start step is given. For wall moves
// `value` is the speed, `axis` the vector's axis and `sign` its sign; for
// wall jumps `axis` is the motion axis.
struct ActionRow {
    u8 kind;
    s8 direction;
    // Copied to the object's animationCode while the action runs; 0 is the standing code the moves
    // return to.
    u8 animation;
    // Height curve for jumps, icon variant for emotes.
    u8 curve;
    // Meaning depends on the kind: distance per frame for walks and jumps, status bits for the
    // status kinds, icon kind for emotes, and the choice of distance table for table walks.
    s32 value;
    s16 frames;
    // Advance per frame along the height curve, in 1/256 of an entry.
    u16 curveStep;
    // Played when a jump starts; 0 starts it silently. The landing sound does not depend on it.
    u16 sound;
    s8 axis;
    s8 sign;
    // Only wall rows fill this in, since there the way the object faces and the way it moves can
    // differ. Other kinds use `direction` for both.
    s8 movementDirection;
};

// The array is wrapped in a struct so that a constexpr function can build and return it.
struct ActionTable {
    ActionRow rows[MOVEMENT_ACTION_COUNT];
};

constexpr ActionRow Row(u8 kind, s32 direction, s32 value, s32 frames, u32 animation, u32 curve = 0,
    u32 curveStep = 0, u32 sound = 0)
{
    return ActionRow { kind, static_cast<s8>(direction), static_cast<u8>(animation), static_cast<u8>(curve), value,
        static_cast<s16>(frames), static_cast<u16>(curveStep), static_cast<u16>(sound), 0, 0, 0 };
}

constexpr ActionRow Wall(u8 kind, s32 speed, s32 frames, u32 animation, s32 axis, s32 sign, s32 facing,
    s32 movementDirection)
{
    ActionRow row = Row(kind, facing, speed, frames, animation);
    row.axis = static_cast<s8>(axis);
    row.sign = static_cast<s8>(sign);
    row.movementDirection = static_cast<s8>(movementDirection);
    return row;
}

// Fills four consecutive actions, first + 0 to first + 3, for directions 0 to 3. The action
// numbers must therefore follow the order up, down, left, right.
constexpr void Four(ActionTable &table, u32 first, u8 kind, s32 value, s32 frames, u32 animation, u32 curve = 0,
    u32 curveStep = 0, u32 sound = 0)
{
    for (u32 d = 0; d < 4; d++) {
        table.rows[first + d] = Row(kind, static_cast<s32>(d), value, frames, animation, curve, curveStep, sound);
    }
}

// Axis 0 x, 1 y, 2 z; the wall-move rows of 105-116 (and 121-132): axis,
// sign, facing, movement direction.
const s8 kWallMoves[12][4] = {
    { 1, 1, 2, 0 }, { 1, -1, 3, 1 }, { 2, 1, 1, 2 }, { 2, -1, 0, 3 }, { 1, 1, 3, 0 }, { 1, -1, 2, 1 },
    { 2, -1, 0, 2 }, { 2, 1, 1, 2 }, { 2, 1, 1, 0 }, { 2, -1, 0, 1 }, { 0, -1, 3, 2 }, { 0, 1, 2, 3 },
};
// 145-148 and 149-152.
const s8 kWallWalks[4][4] = { { 2, 1, 1, 0 }, { 2, -1, 0, 1 }, { 0, -1, 3, 2 }, { 0, 1, 2, 3 } };
// 133-144: motion axis, sign, facing, movement direction.
const s8 kWallJumps[12][4] = {
    { 1, 1, 2, 0 }, { 1, -1, 3, 1 }, { 2, 1, 1, 2 }, { 2, -1, 0, 3 }, { 1, 1, 3, 0 }, { 1, -1, 2, 1 },
    { 2, -1, 0, 2 }, { 2, 1, 1, 2 }, { 2, 1, 1, 0 }, { 2, -1, 0, 1 }, { 0, -1, 3, 2 }, { 0, 1, 2, 3 },
};

constexpr ActionTable BuildActions()
{
    // Starts zeroed, so a row left out below would act as KIND_FACE in direction 0 and not as an
    // invalid action.
    ActionTable t {};
    Four(t, 0, KIND_FACE, 0, 0, 0);
    // In these walks value * frames is always 0x10000, one tile: 2048 * 32 here, 0x8000 * 2 for
    // the fastest.
    Four(t, 4, KIND_WALK, 2048, 32, 1);
    Four(t, 8, KIND_WALK, 4096, 16, 2);
    Four(t, 12, KIND_WALK, 8192, 8, 3);
    Four(t, 16, KIND_WALK, 0x4000, 4, 4);
    Four(t, 20, KIND_WALK, 0x8000, 2, 5);
    Four(t, 24, KIND_WALK_IN_PLACE, 0, 32, 1);
    Four(t, 28, KIND_WALK_IN_PLACE, 0, 16, 2);
    Four(t, 32, KIND_WALK_IN_PLACE, 0, 8, 3);
    Four(t, 36, KIND_WALK_IN_PLACE, 0, 4, 4);
    Four(t, 40, KIND_WALK_IN_PLACE, 0, 2, 5);
    // Distance 0 makes a jump on the spot. A curve step of 256 moves one height entry per frame
    // over 16 frames; the 8-frame jumps use 512 and take every second entry.
    Four(t, 44, KIND_JUMP, 0, 16, 2, 0, 256, MOVEMENT_SOUND_JUMP);
    Four(t, 48, KIND_JUMP, 0, 8, 3, 0, 512, MOVEMENT_SOUND_JUMP);
    Four(t, 52, KIND_JUMP, 8192, 8, 3, 0, 512, MOVEMENT_SOUND_JUMP);
    // 8192 * 16 is two tiles, so UpdateJump has to step the object's tile once more on the way.
    Four(t, 56, KIND_JUMP, 8192, 16, 3, 0, 256, MOVEMENT_SOUND_JUMP);
    const s16 delays[] = { 1, 2, 4, 8, 15, 16, 32 };
    for (u32 n = 0; n < 7; n++) {
        t.rows[60 + n] = Row(KIND_DELAY, 0, 0, delays[n], 0);
    }
    t.rows[67] = Row(KIND_RISE, 0, 0, 0, 0);
    t.rows[68] = Row(KIND_DESCEND, 0, 0, 0, 0);
    t.rows[69] = Row(KIND_SET_STATUS, 0, MAP_OBJECT_HIDDEN, 0, 0);
    t.rows[70] = Row(KIND_CLEAR_STATUS, 0, MAP_OBJECT_HIDDEN, 0, 0);
    t.rows[71] = Row(KIND_SET_STATUS, 0, MAP_OBJECT_DIRECTION_LOCKED, 0, 0);
    t.rows[72] = Row(KIND_CLEAR_STATUS, 0, MAP_OBJECT_DIRECTION_LOCKED, 0, 0);
    t.rows[73] = Row(KIND_SET_STATUS, 0, MAP_OBJECT_ANIMATION_PAUSED, 0, 0);
    t.rows[74] = Row(KIND_CLEAR_STATUS, 0, MAP_OBJECT_ANIMATION_PAUSED, 0, 0);
    t.rows[75] = Row(KIND_EMOTE, 0, 0, 0, 0, 0); // value: icon kind, curve: variant
    Four(t, 76, KIND_TABLE_WALK, 0, 6, 6);
    Four(t, 80, KIND_TABLE_WALK, 1, 3, 7);
    // A whole tile in a single frame, with the standing animation code.
    Four(t, 84, KIND_WALK, 0x10000, 1, 0);
    Four(t, 88, KIND_WALK, 0x4000, 4, 9);
    t.rows[92] = Row(KIND_JUMP, 2, 4096, 16, 9, 0, 240, MOVEMENT_SOUND_JUMP);
    t.rows[93] = Row(KIND_JUMP, 3, 4096, 16, 9, 0, 240, MOVEMENT_SOUND_JUMP);
    // 0x4000 * 12 is three tiles, and 320 * 12 = 3840 brings the curve exactly to its last entry.
    t.rows[94] = Row(KIND_JUMP, 2, 0x4000, 12, 10, 0, 320, MOVEMENT_SOUND_JUMP);
    t.rows[95] = Row(KIND_JUMP, 3, 0x4000, 12, 10, 0, 320, MOVEMENT_SOUND_JUMP);
    Four(t, 96, KIND_TABLE_WALK, 2, 7, 8);
    t.rows[100] = Row(KIND_ANIMATE_FACE_DOWN, 1, 0, 0, 9);
    t.rows[101] = Row(KIND_REVEAL, 0, 0, 0, 0);
    t.rows[102] = Row(KIND_PAUSE, 0, 0, 21, 0);
    t.rows[103] = Row(KIND_EMOTE, 0, 1, 0, 0, 0);
    t.rows[104] = Row(KIND_PAUSE, 0, 0, 21, 1);
    for (u32 n = 0; n < 12; n++) {
        const s8 *m = kWallMoves[n];
        // The slow and the fast set share one geometry, and both cover one tile: 8 frames of 8192
        // or 4 frames of 0x4000.
        t.rows[105 + n] = Wall(KIND_WALL_MOVE, 8192, 8, 3, m[0], m[1], m[2], m[3]);
        t.rows[121 + n] = Wall(KIND_WALL_MOVE, 0x4000, 4, 9, m[0], m[1], m[2], m[3]);
        const s8 *j = kWallJumps[n];
        t.rows[133 + n] = Wall(KIND_WALL_JUMP, 8192, 8, 3, j[0], j[1], j[2], j[3]);
    }
    // Three tiles in 24 frames, with 160 * 24 = 3840 for the curve. The sound is 0, so only the
    // landing is heard.
    Four(t, 117, KIND_JUMP, 8192, 24, 3, 0, 160, 0);
    for (u32 n = 0; n < 4; n++) {
        const s8 *w = kWallWalks[n];
        t.rows[145 + n] = Wall(KIND_WALL_MOVE, 0x4000, 4, 4, w[0], w[1], w[2], w[3]);
        t.rows[149 + n] = Wall(KIND_WALL_MOVE, 0x8000, 2, 5, w[0], w[1], w[2], w[3]);
    }
    t.rows[153] = Row(KIND_EMOTE, 0, 0, 0, 0, 1);
    return t;
}

// Built at compile time, so a row index beyond MOVEMENT_ACTION_COUNT in BuildActions breaks the
// build instead of writing past the table.
constexpr ActionTable kActions = BuildActions();

struct WalkWork {
    u16 animation;
    s16 framesLeft;
    s32 direction;
    s32 distance;
};

struct WalkInPlaceWork {
    u16 animation;
    u16 framesLeft;
};

struct JumpWork {
    s32 distance;
    // Distance covered since the tile was last stepped, used to notice a tile border in jumps
    // longer than one tile.
    s32 sinceTile;
    u16 curveStep;
    u16 curvePosition;
    s8 direction;
    // Signed 8 bits, so a jump may last at most 127 frames; the longest in the table has 24.
    s8 framesLeft;
    u8 animation;
    u8 curve;
};

struct TableWalkWork {
    s32 direction;
    u32 animation;
    u32 frameCount;
    u32 frameIndex;
};

struct CounterWork {
    s32 counter;
};

struct EmoteWork {
    u32 iconKind;
    PoolObject *effect;
};

struct WallMoveWork {
    s32 framesLeft;
    FixedVec3 vector;
};

struct WallJumpWork {
    u8 framesLeft;
    u8 jumpAxis;
    u8 motionAxis;
    // 1 turns the jump height negative along jumpAxis; other values leave it positive.
    u8 jumpSign;
    s32 distance;
    s32 sinceTile;
    u16 curvePosition;
    u16 curveStep;
};

// The work structs are overlaid on the object's fixed buffer, so a larger one would overwrite the
// fields behind it. The structs not named here are smaller than JumpWork.
static_assert(sizeof(JumpWork) <= MAP_OBJECT_WORK_SIZE && sizeof(EmoteWork) <= MAP_OBJECT_WORK_SIZE
    && sizeof(WallMoveWork) <= MAP_OBJECT_WORK_SIZE && sizeof(WallJumpWork) <= MAP_OBJECT_WORK_SIZE
    && sizeof(TableWalkWork) <= MAP_OBJECT_WORK_SIZE);

// Nothing records which struct the buffer holds: an update step must ask for the same type its
// start step passed to NewWork.
template <typename Work>
Work *WorkOf(MapObject *object)
{
    return reinterpret_cast<Work *>(object->actionWork);
}

template <typename Work>
Work *NewWork(MapObject *object)
{
    // Clears the whole buffer, so counters such as sinceTile, curvePosition and frameIndex start
    // at 0 without being set, and nothing of the previous action remains.
    std::memset(object->actionWork, 0, MAP_OBJECT_WORK_SIZE);
    return WorkOf<Work>(object);
}

const ActionRow &RowOf(const MapObject *object)
{
    // Not range checked. The entry points refuse numbers from MOVEMENT_ACTION_COUNT up before a
    // step can get here.
    return kActions.rows[object->movementAction];
}

s32 *AxisOf(FixedVec3 *vector, u32 axis)
{
    // Anything other than 0 or 1 selects z.
    return axis == 0 ? &vector->x : axis == 1 ? &vector->y : &vector->z;
}

// Moves on to the next step and has it run in this same frame, so a walk already covers its first
// distance in the frame it starts.
int Next(MapObject *object)
{
    object->movementActionStep++;
    return 1;
}

// Moves on to the next step but leaves it for the next frame.
int EndFrame(MapObject *object)
{
    object->movementActionStep++;
    return 0;
}

// The arrival of a move: drawn in this frame, standing.
void Arrive(MapObject *object)
{
    // The done bit is set here already, and the Finish step that follows in the same frame sets it
    // once more and stops the loop.
    MapObject_SetStatus(object, MAP_OBJECT_STEP_ENDED | MAP_OBJECT_ACTION_DONE);
    MapObject_UpdatePreviousTile(object);
    MapObject_TickDraw(object);
    // Cleared only after the draw tick, which therefore still finds the move's animation code in
    // the object.
    object->animationCode = 0;
}

// A request the tables have no entry for: the object stands, the action ends.
int Refuse(MapObject *object)
{
    Debug_AssertFailed();
    object->animationCode = 0;
    // Reporting the action as done keeps a caller that waits for it from waiting forever.
    MapObject_SetStatus(object, MAP_OBJECT_ACTION_DONE);
    object->movementAction = MOVEMENT_ACTION_NONE;
    object->movementActionStep = 0;
    return 0;
}

// Does not advance the step, so an action that is still being stepped lands here every frame and
// stays done.
int Finish(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_ACTION_DONE);
    return 0;
}

int Face(MapObject *object)
{
    MapObject_SetDirection(object, RowOf(object).direction);
    object->animationCode = 0;
    MapObject_UpdatePreviousTile(object);
    return Next(object);
}

int StartWalk(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    s32 frames = row.frames;
    s32 distance = row.value;
    if (MovementAction_IsSpeedFixOn()) {
        // Twice the frames at half the distance leave the length unchanged: 16 frames of 4096
        // become 32 frames of 2048. The choice is stored in the work, so switching the fix during
        // a walk affects only the next one.
        frames *= 2;
        distance >>= 1;
    }
    auto *work = NewWork<WalkWork>(object);
    work->animation = row.animation;
    work->framesLeft = static_cast<s16>(frames);
    work->direction = row.direction;
    work->distance = distance;
    // The tile changes at the start of the walk, while the position catches up over the following
    // frames.
    MapObject_StepTile(object, row.direction);
    MapObject_SetDirectionAndMovement(object, row.direction);
    object->animationCode = row.animation;
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    return Next(object);
}

int UpdateWalk(MapObject *object)
{
    auto *work = WorkOf<WalkWork>(object);
    MapObject_MoveInDirection(object, work->direction, work->distance);
    MapObject_SnapToTerrainHeight(object);
    if (--work->framesLeft > 0) {
        return 0;
    }
    Arrive(object);
    return Next(object);
}

int StartWalkInPlace(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    auto *work = NewWork<WalkInPlaceWork>(object);
    // The first update runs in the start frame and uses up one count. The extra one keeps the
    // animation code for the full number of frames, and the action ends in the frame after.
    work->framesLeft = static_cast<u16>(row.frames + 1);
    work->animation = row.animation;
    MapObject_SetDirection(object, row.direction);
    object->animationCode = row.animation;
    MapObject_UpdatePreviousTile(object);
    return Next(object);
}

int UpdateWalkInPlace(MapObject *object)
{
    auto *work = WorkOf<WalkInPlaceWork>(object);
    if (--work->framesLeft > 0) {
        return 0;
    }
    MapObject_SetStatus(object, MAP_OBJECT_ACTION_DONE);
    object->animationCode = 0;
    return Next(object);
}

int StartJump(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    auto *work = NewWork<JumpWork>(object);
    work->distance = row.value;
    work->curveStep = row.curveStep;
    work->direction = row.direction;
    work->framesLeft = static_cast<s8>(row.frames);
    work->animation = row.animation;
    work->curve = row.curve;
    if (row.value != 0) {
        // Only a jump that travels takes a new tile; one on the spot updates the previous tile
        // without leaving its own.
        MapObject_StepTile(object, row.direction);
    } else {
        MapObject_UpdatePreviousTile(object);
    }
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_JUMP_BEGUN);
    MapObject_SetDirectionAndMovement(object, row.direction);
    object->animationCode = row.animation;
    Next(object);
    if (row.sound != 0) {
        Sound_PlayEffect(row.sound);
    }
    return 1;
}

int UpdateJump(MapObject *object)
{
    auto *work = WorkOf<JumpWork>(object);
    if (work->distance != 0) {
        MapObject_MoveInDirection(object, work->direction, work->distance);
        MapObject_SnapToTerrainHeight(object);
        // Tested before this frame's distance is added, so a new tile begins with the first frame
        // beyond the old one. At 8192 per frame the sum reaches 0x10000 after frame 8 and the tile
        // steps in frame 9; a one-tile jump has ended by then.
        if (work->sinceTile > 0xFFFF) {
            work->sinceTile = 0;
            MapObject_StepTile(object, work->direction);
            MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
        }
        work->sinceTile += std::abs(work->distance);
    }
    work->curvePosition = static_cast<u16>(work->curvePosition + work->curveStep);
    // 16 frames of 256 reach 4096, which would be entry 16; the clamp holds the position at entry
    // 15.
    if (work->curvePosition > kCurvePositionMax) {
        work->curvePosition = kCurvePositionMax;
    }
    object->movementOffset = { 0, MovementAction_GetJumpHeight(work->curve, work->curvePosition >> 8), 0 };
    if (--work->framesLeft > 0) {
        return 0;
    }
    // Cleared before Arrive, whose draw tick should see the object on the ground.
    object->movementOffset = {};
    MapObject_SetStatus(object, MAP_OBJECT_JUMP_ENDED);
    Arrive(object);
    Next(object);
    Sound_PlayEffect(MOVEMENT_SOUND_LANDING);
    return 1;
}

int StartDelay(MapObject *object)
{
    NewWork<CounterWork>(object)->counter = RowOf(object).frames;
    return Next(object);
}

int UpdateDelay(MapObject *object)
{
    auto *work = WorkOf<CounterWork>(object);
    // The start step falls through to here, so a delay of n holds for n frames and is done in
    // frame n + 1.
    if (work->counter > 0) {
        work->counter--;
        return 0;
    }
    return Next(object);
}

int StartRise(MapObject *object)
{
    // A descent begins at the top whatever offset the object has now, so it fits an object that a
    // rise has left there.
    NewWork<CounterWork>(object)->counter = RowOf(object).kind == KIND_RISE ? 0 : kRiseTop;
    object->animationCode = 0;
    return Next(object);
}

int UpdateRise(MapObject *object)
{
    auto *work = WorkOf<CounterWork>(object);
    const bool rising = RowOf(object).kind == KIND_RISE;
    work->counter += rising ? kRiseStep : -kRiseStep;
    if (work->counter < 0) {
        work->counter = 0;
    }
    // The offset stays when the action ends: a risen object remains at kRiseTop until something
    // else changes it.
    object->movementOffset.y = work->counter;
    if (rising ? work->counter < kRiseTop : work->counter > 0) {
        return 0;
    }
    return Next(object);
}

int ChangeStatus(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    if (row.kind == KIND_SET_STATUS) {
        MapObject_SetStatus(object, static_cast<u32>(row.value));
    } else {
        MapObject_ClearStatus(object, static_cast<u32>(row.value));
    }
    return Next(object);
}

int StartEmote(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    auto *work = NewWork<EmoteWork>(object);
    work->iconKind = static_cast<u32>(row.value);
    // The action keeps the effect pointer, and WaitEmote removes the effect once it is done. An
    // action replaced before that no longer removes it, as the next NewWork wipes the pointer.
    work->effect = FieldEffect_AddEmote(object, work->iconKind, 1, row.curve);
    return EndFrame(object);
}

int WaitEmote(MapObject *object)
{
    auto *work = WorkOf<EmoteWork>(object);
    if (!FieldEffect_IsEmoteDone(work->effect)) {
        return 0;
    }
    if (work->effect != nullptr) {
        ObjectPool_RemoveObject(work->effect);
    }
    work->effect = nullptr;
    return Next(object);
}

int StartTableWalk(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    auto *work = NewWork<TableWalkWork>(object);
    work->direction = row.direction;
    work->animation = row.animation;
    work->frameCount = static_cast<u32>(row.frames);
    // As in StartWalk, the tile is taken at once. The speed fix is not consulted here, so the
    // length stays at the row's frames.
    MapObject_StepTile(object, row.direction);
    MapObject_SetDirectionAndMovement(object, row.direction);
    object->animationCode = row.animation;
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    return Next(object);
}

int UpdateTableWalk(MapObject *object)
{
    auto *work = WorkOf<TableWalkWork>(object);
    const s32 which = RowOf(object).value;
    const s32 *table = which == 0 ? kTableWalkSlow : which == 1 ? kTableWalkFast : kTableWalkLong;
    // frameIndex is unchecked, so the row's frame count must not exceed the table's length: 6, 3
    // and 7 entries.
    MapObject_MoveInDirection(object, work->direction, table[work->frameIndex]);
    MapObject_SnapToTerrainHeight(object);
    if (++work->frameIndex < work->frameCount) {
        return 0;
    }
    Arrive(object);
    return Next(object);
}

int StartAnimateFaceDown(MapObject *object)
{
    NewWork<CounterWork>(object);
    object->animationCode = RowOf(object).animation;
    return EndFrame(object);
}

int UpdateAnimateFaceDown(MapObject *object)
{
    auto *work = WorkOf<CounterWork>(object);
    // The animation runs through seven updates; the eighth turns the object down and stands it,
    // and the action finishes one frame later.
    if (++work->counter <= 7) {
        return 0;
    }
    MapObject_SetDirection(object, DIRECTION_DOWN);
    object->animationCode = 0;
    return EndFrame(object);
}

// The hidden-in-the-ground types keep their cover effect in bytes 8-15 of
// the movement work and their revealed flag in byte 2.
constexpr u32 kHiddenRevealedByte = 2;
// This layout is shared with the movement code of those types through raw bytes, so a change on
// one side must be made on both.
constexpr u32 kHiddenCoverOffset = 8;

int StartReveal(MapObject *object)
{
    PoolObject *cover = nullptr;
    // Copied bytewise, because the pointer lies in a plain byte buffer that gives no alignment or
    // type guarantee.
    std::memcpy(&cover, object->movementWork + kHiddenCoverOffset, sizeof cover);
    if (cover != nullptr) {
        if (FieldEffectManager_FromMapObject(object) != nullptr) {
            FieldEffectManager_RemoveObject(cover);
        }
        cover = nullptr;
        // The stored pointer is cleared even when no manager was there to remove the effect, so it
        // cannot be used again later.
        std::memcpy(object->movementWork + kHiddenCoverOffset, &cover, sizeof cover);
    }
    object->movementOffset = {};
    FieldEffect_AddActionAnim(object);
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_JUMP_BEGUN);
    MapObject_ClearStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
    NewWork<CounterWork>(object);
    return EndFrame(object);
}

int UpdateReveal(MapObject *object)
{
    auto *work = WorkOf<CounterWork>(object);
    if (work->counter < 8) {
        // Every second entry of curve 0 over eight frames: heights 4, 8, 11, 12, 11, 9, 6 and 0.
        object->movementOffset.y = MovementAction_GetJumpHeight(0, static_cast<u32>(work->counter) * 2);
        work->counter++;
        return 0;
    }
    object->movementOffset = {};
    MapObject_SetStatus(object, MAP_OBJECT_JUMP_ENDED | MAP_OBJECT_STEP_ENDED | MAP_OBJECT_ACTION_DONE);
    // Set only once the hop is over, in the same call that reports the action done.
    object->movementWork[kHiddenRevealedByte] = 1;
    return Next(object);
}

int StartPause(MapObject *object)
{
    NewWork<CounterWork>(object);
    object->animationCode = RowOf(object).animation;
    return EndFrame(object);
}

int UpdatePause(MapObject *object)
{
    auto *work = WorkOf<CounterWork>(object);
    // Counting starts in the frame after the start, so 21 frames end with the 21st update.
    if (++work->counter < RowOf(object).frames) {
        return 0;
    }
    return Next(object);
}

// The tile moves one step along the axis: x and z by a tile, y by two half tiles.
void StepAlongAxis(MapObject *object, u32 axis, s32 sign)
{
    // Only the tile numbers change here; the position is moved separately by the update steps.
    if (axis == 0) {
        object->x += sign;
    } else if (axis == 1) {
        object->y += 2 * sign;
    } else {
        object->z += sign;
    }
}

int StartWallMove(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    auto *work = NewWork<WallMoveWork>(object);
    work->framesLeft = row.frames;
    *AxisOf(&work->vector, static_cast<u32>(row.axis)) = row.sign * row.value;
    MapObject_SetDirection(object, row.direction);
    MapObject_SetMovementDirection(object, row.movementDirection);
    object->animationCode = row.animation;
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    // Called before the tile changes, so that it still sees the tile being left.
    MapObject_UpdatePreviousTile(object);
    StepAlongAxis(object, static_cast<u32>(row.axis), row.sign);
    return Next(object);
}

int UpdateWallMove(MapObject *object)
{
    auto *work = WorkOf<WallMoveWork>(object);
    // Unlike a walk, this does not snap to the terrain height, which would undo a move along y.
    // Action 105 adds 8192 to y in each of 8 frames, one tile, matching the two half tiles its
    // tile moved.
    MapObject_AddToPosition(object, &work->vector);
    if (--work->framesLeft > 0) {
        return 0;
    }
    Arrive(object);
    return Next(object);
}

int StartWallJump(MapObject *object)
{
    const ActionRow &row = RowOf(object);
    return MovementAction_StartWallJump(object, static_cast<u32>(row.axis), row.sign, row.direction,
        row.movementDirection);
}

int UpdateWallJump(MapObject *object)
{
    auto *work = WorkOf<WallJumpWork>(object);
    *AxisOf(&object->position, work->motionAxis) += work->distance;
    work->sinceTile += std::abs(work->distance);
    work->curvePosition = static_cast<u16>(work->curvePosition + work->curveStep);
    if (work->curvePosition > kCurvePositionMax) {
        work->curvePosition = kCurvePositionMax;
    }
    const s32 height = MovementAction_GetJumpHeight(1, work->curvePosition >> 8);
    *AxisOf(&object->movementOffset, work->jumpAxis) = work->jumpSign == 1 ? -height : height;
    work->framesLeft--;
    // The sum reaches 0x10000 in frame 8, when framesLeft is already 0. That second test keeps the
    // jump from taking another tile just as it lands.
    if (work->sinceTile > 0xFFFF && work->framesLeft > 0) {
        work->sinceTile -= kTile;
        MapObject_UpdatePreviousTile(object);
        StepAlongAxis(object, work->motionAxis, work->distance < 0 ? -1 : 1);
    }
    if (work->framesLeft > 0) {
        return 0;
    }
    object->movementOffset = {};
    MapObject_SetStatus(object, MAP_OBJECT_JUMP_ENDED);
    Arrive(object);
    Next(object);
    Sound_PlayEffect(MOVEMENT_SOUND_LANDING);
    return 1;
}

using ActionStep = int (*)(MapObject *object);

// Indexed by ActionKind, so the rows must keep the order of the enum. Both status kinds share one
// function, as do rise and descent, and tell themselves apart by the row's kind.
const ActionStep kSteps[KIND_COUNT][3] = {
    { Face, Finish, nullptr },
    { StartWalk, UpdateWalk, Finish },
    { StartWalkInPlace, UpdateWalkInPlace, Finish },
    { StartJump, UpdateJump, Finish },
    { StartDelay, UpdateDelay, Finish },
    { StartRise, UpdateRise, Finish },
    { StartRise, UpdateRise, Finish },
    { ChangeStatus, Finish, nullptr },
    { ChangeStatus, Finish, nullptr },
    { StartEmote, WaitEmote, Finish },
    { StartTableWalk, UpdateTableWalk, Finish },
    { StartAnimateFaceDown, UpdateAnimateFaceDown, Finish },
    { StartReveal, UpdateReveal, Finish },
    { StartPause, UpdatePause, Finish },
    { StartWallMove, UpdateWallMove, Finish },
    { StartWallJump, UpdateWallJump, Finish },
};

// Past its list an action stays finished.
ActionStep StepOf(u32 action, u32 step)
{
    const ActionStep *steps = kSteps[kActions.rows[action].kind];
    return step < 3 && steps[step] != nullptr ? steps[step] : Finish;
}

} // namespace

int MovementAction_StartWallJump(MapObject *object, u32 motionAxis, s32 sign, s32 facing, s32 movementDirection)
{
    // AxisOf and StepAlongAxis would treat a larger axis as z, so it is refused first.
    if (motionAxis > 2) {
        return Refuse(object);
    }
    auto *work = NewWork<WallJumpWork>(object);
    // Eight frames of 8192 make one tile, and 8 * 512 runs the whole height curve. These values
    // are fixed here and not read from the action's row; UpdateWallJump reads only this work.
    work->framesLeft = 8;
    work->motionAxis = static_cast<u8>(motionAxis);
    work->jumpAxis = 1;
    work->jumpSign = 0;
    work->distance = sign < 0 ? -8192 : 8192;
    work->curveStep = 4096 / 8;
    MapObject_SetDirection(object, facing);
    MapObject_SetMovementDirection(object, movementDirection);
    object->animationCode = 3;
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    MapObject_UpdatePreviousTile(object);
    StepAlongAxis(object, motionAxis, sign < 0 ? -1 : 1);
    return Next(object);
}

// Finds the group that contains the action and returns its member for the direction: action 8 with
// direction 3 gives 11. A bad direction or an action without a group asserts and returns the
// action unchanged.
u32 MovementAction_ForDirection(s32 direction, u32 action)
{
    if (direction < 0 || direction > 3) {
        Debug_AssertFailed();
        return action;
    }
    for (const u8 *row : kDirectionRows) {
        for (u32 d = 0; d < 4; d++) {
            if (row[d] == action) {
                return row[direction];
            }
        }
    }
    Debug_AssertFailed();
    return action;
}

// Returns the column within the group, or -1 for an action without one. For wall moves this is not
// the facing: action 105 gives 0 although it faces direction 2.
s32 MovementAction_GetDirection(u32 action)
{
    for (const u8 *row : kDirectionRows) {
        for (s32 d = 0; d < 4; d++) {
            if (row[d] == action) {
                return d;
            }
        }
    }
    return -1;
}

s32 MovementAction_GetJumpHeight(u32 curve, u32 entry)
{
    // Out-of-range input counts as standing on the ground.
    if (curve > 2 || entry > 15) {
        return 0;
    }
    return kHeightCurves[curve][entry] * kOne;
}

// The pointer is kept, so the value must outlive its use here; null returns to the built-in
// default, which is on.
void MovementAction_SetSpeedFixSwitch(const s32 *speedFix)
{
    sSpeedFix = speedFix != nullptr ? speedFix : &kSpeedFixDefault;
}

bool MovementAction_IsSpeedFixOn()
{
    // Both the port's 60 fps setting and the switch must be nonzero.
    return *GamePort_Get()->fps60 != 0 && *sSpeedFix != 0;
}

// An object whose last action is done but not yet ended also counts as free, so a new action may
// follow directly.
bool MapObject_CanStartMovementAction(const MapObject *object)
{
    if (!MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) || MapObject_HasStatus(object, MAP_OBJECT_MOVING)) {
        return false;
    }
    return !MapObject_HasStatus(object, MAP_OBJECT_ACTION_ACTIVE)
        || MapObject_HasStatus(object, MAP_OBJECT_ACTION_DONE);
}

void MapObject_StartMovementAction(MapObject *object, u32 action)
{
    // Set before the range check, so that a refused action still looks started and done, and
    // MapObject_EndMovementAction can end it normally.
    MapObject_SetStatus(object, MAP_OBJECT_ACTION_ACTIVE);
    if (action >= MOVEMENT_ACTION_COUNT) {
        Refuse(object);
        return;
    }
    object->movementAction = action;
    object->movementActionStep = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_ACTION_DONE);
}

bool MapObject_IsMovementActionDone(const MapObject *object)
{
    return !MapObject_HasStatus(object, MAP_OBJECT_ACTION_ACTIVE) || MapObject_HasStatus(object, MAP_OBJECT_ACTION_DONE);
}

// Returns 1 and releases the object only when the action is done, or when none was active; until
// then it changes nothing and can be polled.
int MapObject_EndMovementAction(MapObject *object)
{
    if (!MapObject_IsMovementActionDone(object)) {
        return 0;
    }
    MapObject_ClearStatus(object, MAP_OBJECT_ACTION_ACTIVE | MAP_OBJECT_ACTION_DONE);
    return 1;
}

// Unlike MapObject_StartMovementAction, this leaves MAP_OBJECT_ACTION_ACTIVE alone; it goes with
// MapObject_RunMovementAction. A refused number leaves the done bit set, so the next run returns 1
// at once.
void MapObject_SetMovementAction(MapObject *object, u32 action)
{
    if (action >= MOVEMENT_ACTION_COUNT) {
        Refuse(object);
        return;
    }
    object->movementAction = action;
    object->movementActionStep = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_ACTION_DONE);
}

void MapObject_StepMovementAction(MapObject *object)
{
    if (object->movementAction == MOVEMENT_ACTION_NONE) {
        return;
    }
    if (object->movementAction >= MOVEMENT_ACTION_COUNT) {
        Refuse(object);
        return;
    }
    // The number is checked again before every step, because StepOf indexes the table with it and
    // a step may have replaced it.
    while (object->movementAction < MOVEMENT_ACTION_COUNT
        && StepOf(object->movementAction, object->movementActionStep)(object) != 0) {
    }
}

int MapObject_RunMovementAction(MapObject *object)
{
    MapObject_StepMovementAction(object);
    if (!MapObject_HasStatus(object, MAP_OBJECT_ACTION_DONE)) {
        return 0;
    }
    // Clears the done bit and the action together, so the end is reported once and further calls
    // return 0 until a new action is set.
    MapObject_ClearStatus(object, MAP_OBJECT_ACTION_DONE);
    object->movementAction = MOVEMENT_ACTION_NONE;
    object->movementActionStep = 0;
    return 1;
}
