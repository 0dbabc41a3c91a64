/*
 * Keeps a room's stage and the clock that shows it in step. The saved variable holds the stage
 * beyond the map's life, the gimmick data holds the copy that the collision checks read, and the
 * work block holds the time that turns the two hand props. Set-up fills the data and the work from
 * the variable. An advance writes the next stage to variable and data at once, then calls a task
 * that brings the work's time up to it over many frames while the camera follows a hidden map
 * object. Teardown frees the work block.
 */
#include "game/field_events/gimmicks/clock_room.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kKind = 8;
// 1.0 in 20.12 fixed point; the clock's hours and minutes and the hands' positions are all in this
// scale.
constexpr s32 kOne = 4096;
constexpr s32 kHours = 12 * kOne;
constexpr s32 kMinutes = 60 * kOne;
constexpr u32 kInvisible = 8192;
constexpr u32 kSweepSound = 1355;
constexpr u32 kStopSound = 1507;
constexpr u32 kRowSound = 1593;
constexpr u32 kMessage = 12;

struct ClockTime {
    u8 hour, minute;
};
// The time the clock rests at, by stage. The sweep runs forwards only, so going from 7:25 to 6:15
// takes the hands through nearly eleven hours.
constexpr ClockTime kTimes[CLOCK_ROOM_STAGES] = { { 7, 25 }, { 6, 15 }, { 9, 15 }, { 0, 45 }, { 0, 30 } };
// Clockwise angles of the twelve marks, with 65536 to a full turn: mark 3 is 16384, a quarter.
constexpr u16 kHourAngles[12] = { 0, 5465, 10930, 16384, 21860, 27325, 32768, 38255, 43720, 49152, 54650, 60115 };

// The paths of each stage over x 5-17, z 7-19.
constexpr s32 kGridX = 5;
constexpr s32 kGridZ = 7;
constexpr s32 kGridSize = 13;
// Indexed by stage, then z - 7, then x - 5; '#' is blocked and '.' is open. At stage 1 tile (17,
// 7) is row 0, column 12, which is open, while at stage 0 just the row at z 19 has open tiles.
const char *const kGrids[CLOCK_ROOM_STAGES][kGridSize] = {
    { "#############", "#############", "#############", "#############", "#############", "#############",
        "#############", "#############", "#############", "#############", "#############", "#############",
        ".##.......##." },
    { "############.", "#############", "#############", "############.", "############.", "######.#####.",
        "#####........", "######.#####.", "######.#####.", "######.#####.", "######.######", "######.######",
        ".##.......##." },
    { ".###########.", "#############", "#############", ".###########.", ".###########.", ".#####.#####.",
        ".............", ".#####.#####.", ".###########.", ".###########.", "#############", "#############",
        ".##.......##." },
    { ".##.......##.", "######.######", "######.######", ".#####.#####.", ".#####.#####.", ".#####.#####.",
        "........####.", ".#####.#####.", ".###########.", ".###########.", "#############", "#############",
        ".##.......##." },
    { ".##.......##.", "######.######", "######.######", ".#####.#####.", ".#####.#####.", ".#####.#####.",
        ".####...####.", ".#####.#####.", ".#####.#####.", ".#####.#####.", "######.######", "######.######",
        ".##.......##." },
};
// The effect rows at z 19: x 1-4 and 18-21, blocked while their effects stand.
constexpr s32 kRowZ = 19;
// A row stands until the stage that activates its effect: the right one goes at stage 2, the left
// one at stage 3. These tables must agree with the choice of row in step 9 of RunStep.
constexpr bool kLeftRowStands[CLOCK_ROOM_STAGES] = { true, true, true, false, false };
constexpr bool kRightRowStands[CLOCK_ROOM_STAGES] = { true, true, false, false, false };

struct OneAxisTile {
    s32 x, z;
    bool vertical; // blocked moving up or down, else left or right
};
// One tile for each stage that can be crossed along one axis only. Stage 0 has none, so it holds
// (-1, -1).
constexpr OneAxisTile kOneAxis[CLOCK_ROOM_STAGES] = { { -1, -1, false }, { 11, 18, true }, { 6, 13, false },
    { 11, 8, true }, { 11, 8, true } };

enum Direction : s32 { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

// A hidden map object that the camera follows. Directions are worked out once for each target, and
// xFirst picks the axis that is walked to its end before the other starts. The object stays null
// if it could not be made.
struct CameraWalker {
    u32 xFirst;
    s32 targetX, targetZ;
    s32 startX, startZ;
    s32 xDirection, zDirection;
    MapObject *object;
};

// State of one advance, owned by the task and freed when it ends. The stage pointer leads into the
// gimmick data, and window, loader and string belong to the caller, so all of them must last until
// the task is done.
struct AdvanceEnv {
    u32 step;
    u32 counter;
    s32 hour, minute;
    FieldSystem *fieldSystem;
    u8 *stage;
    ClockRoomWork *work;
    CameraWalker walker;
    u8 printerId;
    Window *window;
    MessageLoader *loader;
    String *string;
};

u32 ClampStage(u32 stage)
{
    return stage < CLOCK_ROOM_STAGES ? stage : CLOCK_ROOM_STAGES - 1;
}

ClockRoomWork *WorkOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr ? static_cast<ClockRoomWork *>(fieldSystem->mapContext->gimmickData)
                                              : nullptr;
}

u32 StoredStage(FieldSystem *fieldSystem)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    return data != nullptr ? ClampStage(data[0]) : 0;
}

// Copies all four bytes of the stage, so data needs room for four. Readers take data[0] alone,
// which on a little-endian machine is the low byte and enough for 0 to 4.
void WriteStage(u8 *data, u32 stage)
{
    std::memcpy(data, &stage, sizeof stage);
}

// The mask folds negative angles into one turn: at minute 25 the minute hand gets 16384 - 27325 =
// -10941, which is kept as 54595. Without a prop the angle is still stored.
void SetHandAngle(ClockHand *hand, s32 angle)
{
    hand->angle = angle & 0xFFFF;
    if (auto *prop = static_cast<MapProp *>(hand->prop)) {
        prop->rotation = { hand->rotationX, hand->angle, hand->rotationZ };
    }
}

// Both hands turn about the same x and z; the caller gives them different heights so that they do
// not lie in one plane. The hand only borrows the prop's address from the field's prop list.
void AddHand(FieldSystem *fieldSystem, ClockHand *hand, u32 model, s32 y)
{
    const FixedVec3 position = { 184 * kOne, y, 216 * kOne };
    const FixedVec3 rotation = { 0, 0, 0 };
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    hand->model = model;
    hand->slot = MapProp_Add(props, fieldSystem->areaData, model, &position, &rotation,
        static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
    hand->prop = MapProp_GetActiveSlot(props, hand->slot);
}

MapObject *PlayerObject(FieldSystem *fieldSystem)
{
    return PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem));
}

// The land data loader has to follow the same point as the camera, or the map would be loaded
// around the player while the view is elsewhere.
void Follow(FieldSystem *fieldSystem, const FixedVec3 *position)
{
    if (fieldSystem->camera != nullptr) {
        Camera_SetTrackTarget(position, fieldSystem->camera);
    }
    if (fieldSystem->landDataLoader != nullptr) {
        LandDataLoader_TrackPosition(fieldSystem->landDataLoader, position);
    }
}

void Walker_Send(CameraWalker *walker, s32 x, s32 z, u32 xFirst)
{
    walker->targetX = x;
    walker->targetZ = z;
    walker->xFirst = xFirst;
    if (walker->object != nullptr) {
        // An axis already on its target gets a direction too, but Walker_Step does not walk a
        // finished axis.
        walker->xDirection = x < walker->object->x ? kLeft : kRight;
        walker->zDirection = z < walker->object->z ? kUp : kDown;
    }
}

// Expects a zeroed walker: on an early return the object stays null, and each later walk then
// counts as finished at once, so the clock still moves without the camera trip.
void Walker_Create(FieldSystem *fieldSystem, CameraWalker *walker, s32 x, s32 z)
{
    const MapObject *player = PlayerObject(fieldSystem);
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (player == nullptr || manager == nullptr) {
        return;
    }
    walker->startX = player->x;
    walker->startZ = player->z;
    walker->object = MapObjectManager_AddObject(manager, player->x, player->z, kUp, kInvisible, 0,
        static_cast<u32>(fieldSystem->location->mapId));
    if (walker->object == nullptr) {
        return;
    }
    MapObject_SetStatus(walker->object, MAP_OBJECT_HIDDEN | MAP_OBJECT_PASS_THROUGH);
    const s32 dx = x > player->x ? x - player->x : player->x - x;
    const s32 dz = z > player->z ? z - player->z : player->z - z;
    // The shorter axis is walked first. From (9, 19) to (11, 13) the distances are 2 and 6, so the
    // walker goes along x to 11 and then up to 13.
    Walker_Send(walker, x, z, dx < dz ? 1 : 0);
    Follow(fieldSystem, &walker->object->position);
}

// True once the walker stands on its target (a walker never made is there).
bool Walker_Step(CameraWalker *walker)
{
    MapObject *object = walker->object;
    if (object == nullptr) {
        return true;
    }
    // The position is compared only between tile steps, when the object can take a new action.
    if (!MapObject_CanStartMovementAction(object)) {
        return false;
    }
    const bool xDone = object->x == walker->targetX;
    const bool zDone = object->z == walker->targetZ;
    if (xDone && zDone) {
        return true;
    }
    // With xFirst set, x is walked until done and then z; otherwise z comes first and x waits for
    // zDone.
    const bool walkX = walker->xFirst != 0 ? !xDone : zDone;
    MapObject_StartMovementAction(object,
        MovementAction_ForDirection(walkX ? walker->xDirection : walker->zDirection, MOVEMENT_ACTION_WALK_NORMAL_UP));
    return false;
}

void Walker_Delete(FieldSystem *fieldSystem, CameraWalker *walker)
{
    // Camera and loader were given the address of the walker's position, so they are turned to the
    // player's before the object is deleted.
    if (PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
        Follow(fieldSystem, PlayerAvatar_GetPositionRef(avatar));
    }
    if (walker->object != nullptr) {
        MapObject_Delete(walker->object);
        walker->object = nullptr;
    }
}

// Swapping the axis order makes the way back run over the same tiles: out along x and then z, home
// along z and then x.
void SendWalkerBack(CameraWalker *walker, s32 x, s32 z)
{
    Walker_Send(walker, x, z, walker->xFirst == 0 ? 1 : 0);
}

// Counts one frame for each call and is true on the last. The counter is shared by all waiting
// steps, so it is cleared here for the next one.
bool CountTo(AdvanceEnv *env, u32 frames)
{
    if (++env->counter < frames) {
        return false;
    }
    env->counter = 0;
    return true;
}

// False means that nothing was drawn and no window was added, so the caller must not wait for the
// printer or remove the window.
bool PrintMessage(AdvanceEnv *env)
{
    FieldSystem *fieldSystem = env->fieldSystem;
    if (env->window == nullptr || env->loader == nullptr || env->string == nullptr || fieldSystem->bgConfig == nullptr
        || fieldSystem->saveData == nullptr) {
        return false;
    }
    const Options *options = SaveData_GetOptions(fieldSystem->saveData);
    MessageLoader_GetString(env->loader, kMessage, env->string);
    FieldMessage_AddWindow(fieldSystem->bgConfig, env->window, 3);
    WindowFrame_ClearMessageBox(env->window, 0);
    FieldMessage_DrawFrame(env->window, options);
    env->printerId = FieldMessage_PrintText(env->window, env->string, options, 1);
    return true;
}

// One step; true to run the next one in the same frame.
bool RunStep(AdvanceEnv *env, u32 stage)
{
    FieldSystem *fieldSystem = env->fieldSystem;
    ClockRoomWork *work = env->work;
    // The steps run from 0 to 4, then to 5 and 6 at stages 1 and 4, or through 7 to 13 and then 5
    // and 6 at stages 2 and 3. Step 6 has no case here; the task ends on it.
    switch (env->step) {
    case 0:
        Walker_Create(fieldSystem, &env->walker, 11, 13);
        env->step = 1;
        return true;
    case 1:
        if (Walker_Step(&env->walker)) {
            env->step = 2;
        }
        return false;
    case 2:
        if (!CountTo(env, 8)) {
            return false;
        }
        FieldSound_PlayEffect(kSweepSound);
        env->step = 3;
        return true;
    case 3: {
        const bool last = stage == CLOCK_ROOM_STAGES - 1;
        // The last sweep, 0:45 to 0:30, starts inside its target hour. Holding the hour at 11
        // while the minute is past the target makes the wrap from 11:59 to 0:01 land in hour 0, so
        // the minute hand goes round once. Without this the clock would run on through 1:00 and
        // almost twelve hours more.
        if (last && work->hour == env->hour && env->minute < work->minute) {
            work->hour = 11 * kOne;
        }
        const int there = ClockRoom_StepClock(work, env->hour, env->minute);
        // Undoes the borrowed 11 before the hands are drawn, so the hour hand stays on mark 0
        // while the minute hand turns.
        if (last) {
            work->hour = env->hour;
        }
        // The hour hand moves with the minutes until the target hour is reached, then rests on its
        // mark, just as set-up draws it with hourFollows at 0. In the sweep to 6:15 it stops
        // following at 6:01.
        if (last) {
            work->hourFollows = 0;
        } else if (work->hour != env->hour) {
            work->hourFollows = 1;
        } else if (work->minute <= env->minute) {
            work->hourFollows = 0;
        }
        ClockRoom_UpdateHands(work);
        if (there != 0) {
            Sound_StopEffect(kSweepSound, 0);
            FieldSound_PlayEffect(kStopSound);
            env->step = 4;
        }
        return false;
    }
    case 4:
        if (!CountTo(env, 8)) {
            return false;
        }
        // These are the stages at which a row of effects goes, so the walker first comes down from
        // the clock to the row's z.
        if (stage == 2 || stage == 3) {
            Walker_Send(&env->walker, 11, 19, 0);
            env->step = 7;
        } else {
            SendWalkerBack(&env->walker, env->walker.startX, env->walker.startZ);
            env->step = 5;
        }
        return false;
    case 5:
        if (Walker_Step(&env->walker)) {
            env->step = 6;
        }
        return false;
    case 7:
        if (Walker_Step(&env->walker)) {
            Walker_Send(&env->walker, stage == 2 ? 20 : 2, 19, 1);
            env->step = 8;
            return true;
        }
        return false;
    case 8:
        if (Walker_Step(&env->walker)) {
            env->step = 9;
        }
        return false;
    case 9:
        if (!CountTo(env, 4)) {
            return false;
        }
        ClockRowEffect_Activate(fieldSystem, stage == 2 ? CLOCK_ROW_RIGHT : CLOCK_ROW_LEFT);
        FieldSound_PlayEffect(kRowSound);
        env->step = 10;
        return false;
    case 10:
        if (!CountTo(env, 60)) {
            return false;
        }
        Sound_StopEffect(kRowSound, 0);
        // Without a message the walk home starts at once, skipping the steps that wait for the
        // printer and close the window.
        env->step = PrintMessage(env) ? 11 : 13;
        return false;
    case 11:
        if (FieldMessage_IsPrinterDone(env->printerId) != 0) {
            env->step = 12;
        }
        return false;
    case 12:
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
            return false;
        }
        WindowFrame_ClearMessageBox(env->window, 0);
        Window_Remove(env->window);
        env->step = 13;
        return true;
    case 13: {
        const MapObject *player = PlayerObject(fieldSystem);
        // The last walk was x first, so this one is z first. The player's present tile is used,
        // with the start tile as the fallback.
        SendWalkerBack(&env->walker, player != nullptr ? player->x : env->walker.startX,
            player != nullptr ? player->z : env->walker.startZ);
        env->counter = 0;
        env->step = 5;
        return false;
    }
    default:
        return false;
    }
}

// Runs steps within a frame for as long as RunStep returns true. It returns 0 to be called again
// and 1 when finished, after the walker and the env are gone.
s32 ClockRoom_AdvanceTask(FieldTask *task)
{
    auto *env = static_cast<AdvanceEnv *>(FieldTask_GetEnv(task));
    const u32 stage = ClampStage(env->stage[0]);
    // RunStep uses the work block unchecked, so without one the task goes straight to its end.
    if (env->work == nullptr) {
        env->step = 6;
    }
    while (env->step != 6 && RunStep(env, stage)) {
    }
    if (env->step != 6) {
        return 0;
    }
    Walker_Delete(env->fieldSystem, &env->walker);
    Heap_Free(env);
    return 1;
}

} // namespace

void ClockRoom_SetStageVar(FieldSystem *fieldSystem, u32 stage)
{
    if (fieldSystem->saveData != nullptr) {
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), CLOCK_ROOM_STAGE_VAR) =
            static_cast<u16>(stage);
    }
}

// Returns the variable as stored, even above 4; callers clamp it before indexing a table.
u32 ClockRoom_GetStageVar(FieldSystem *fieldSystem)
{
    if (fieldSystem->saveData == nullptr) {
        return 0;
    }
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), CLOCK_ROOM_STAGE_VAR);
}

void ClockRoom_UpdateHands(ClockRoomWork *work)
{
    const s32 minutes = work->minute / kOne;
    const s32 hours = work->hour / kOne;
    // 1093 units a minute is slightly too much (15 * 1093 = 16395), so the quarters take their
    // exact angle from the table: minute 15 gives 16384.
    const s32 minuteAngle = minutes % 15 == 0 ? kHourAngles[(minutes / 5) % 12] : minutes * 1093;
    SetHandAngle(&work->minuteHand, 0x4000 - minuteAngle);
    s32 hourAngle = kHourAngles[hours % 12];
    if (work->hourFollows == 1) {
        // 91 units a minute adds 5369 at minute 59, just short of the 5465 to the next mark.
        hourAngle += minutes * 91;
    }
    SetHandAngle(&work->hourHand, 0x8000 - hourAngle);
}

int ClockRoom_StepClock(ClockRoomWork *work, s32 hour, s32 minute)
{
    if (work->hour == hour && work->minute == minute) {
        return 1;
    }
    const s32 before = work->minute;
    work->minute += 2 * kOne;
    const bool wrapped = work->minute >= kMinutes;
    if (wrapped) {
        work->minute -= kMinutes;
        work->hour += kOne;
        if (work->hour >= kHours) {
            work->hour -= kHours;
        }
    }
    // Tells whether this step went over the target minute, also across the wrap. Steps of two can
    // miss it: going from 29 to 31 passes 30, and the clock is then put back to 30 exactly.
    const bool passed = wrapped ? minute > before || minute <= work->minute
                                : minute > before && minute <= work->minute;
    if (work->hour == hour && passed) {
        work->minute = minute;
    }
    return work->hour == hour && work->minute == minute ? 1 : 0;
}

void ClockRoom_Setup(FieldSystem *fieldSystem)
{
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr || fieldSystem->mapContext == nullptr) {
        return;
    }
    auto *work = static_cast<ClockRoomWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(ClockRoomWork)));
    if (work == nullptr) {
        return;
    }
    *work = {};
    work->fieldSystem = fieldSystem;
    fieldSystem->mapContext->gimmickData = work;
    AddHand(fieldSystem, &work->minuteHand, CLOCK_ROOM_MINUTE_HAND, 13 * kOne);
    AddHand(fieldSystem, &work->hourHand, CLOCK_ROOM_HOUR_HAND, 12 * kOne);
    const u32 stage = ClampStage(ClockRoom_GetStageVar(fieldSystem));
    // Brings the data in line with the saved variable, which is what counts when the map is
    // entered.
    WriteStage(data, stage);
    work->hour = kTimes[stage].hour * kOne;
    work->minute = kTimes[stage].minute * kOne;
    ClockRoom_UpdateHands(work);
    // While the right row stands the left one does too, so this case places both; stages 3 and 4
    // place nothing.
    if (kRightRowStands[stage]) {
        ClockRowEffect_Place(fieldSystem, CLOCK_ROW_BOTH);
    } else if (kLeftRowStands[stage]) {
        ClockRowEffect_Place(fieldSystem, CLOCK_ROW_LEFT);
    }
}

void ClockRoom_Teardown(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->gimmickData != nullptr) {
        Heap_Free(fieldSystem->mapContext->gimmickData);
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

// Writes through blocked without a check, so it must not be null. The rows lie outside the grid's
// x range and are tested apart: at stage 2 tile (3, 19) is blocked and (19, 19) is not.
int ClockRoom_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32, int *blocked)
{
    const u32 stage = StoredStage(fieldSystem);
    int value = 0;
    if (tileZ >= kGridZ && tileZ < kGridZ + kGridSize && tileX >= kGridX && tileX < kGridX + kGridSize) {
        value = kGrids[stage][tileZ - kGridZ][tileX - kGridX] == '#' ? 1 : 0;
    }
    if (value == 0 && tileZ == kRowZ) {
        value = (tileX >= 1 && tileX <= 4 && kLeftRowStands[stage]) || (tileX >= 18 && tileX <= 21
            && kRightRowStands[stage]) ? 1 : 0;
    }
    *blocked = value;
    return value;
}

// Blocks one axis only: at stage 1 tile (11, 18) refuses up and down but lets left and right pass.
int ClockRoom_IsMoveBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction)
{
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind)) {
        return 0;
    }
    const OneAxisTile &tile = kOneAxis[StoredStage(fieldSystem)];
    if (tileX != tile.x || tileZ != tile.z) {
        return 0;
    }
    const bool vertical = direction == kUp || direction == kDown;
    return vertical == tile.vertical ? 1 : 0;
}

s32 ClockRoom_Advance(FieldSystem *fieldSystem, Window *window, MessageLoader *loader, String *string)
{
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    const u32 stage = ClampStage(ClockRoom_GetStageVar(fieldSystem));
    if (data == nullptr || stage >= CLOCK_ROOM_STAGES - 1 || fieldSystem->task == nullptr) {
        return 0;
    }
    auto *env = static_cast<AdvanceEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(AdvanceEnv)));
    if (env == nullptr) {
        return 0;
    }
    *env = {};
    const u32 next = stage + 1;
    // From here the collision checks already use the new stage's tiles, while the clock is still
    // sweeping. The returns above leave the stage as it was.
    WriteStage(data, next);
    ClockRoom_SetStageVar(fieldSystem, next);
    env->fieldSystem = fieldSystem;
    env->stage = data;
    env->work = WorkOf(fieldSystem);
    env->hour = kTimes[next].hour * kOne;
    env->minute = kTimes[next].minute * kOne;
    env->window = window;
    env->loader = loader;
    env->string = string;
    // Once called, the task owns env and frees it; if the call fails it is freed here.
    if (FieldTask_Call(fieldSystem->task, ClockRoom_AdvanceTask, env) == nullptr) {
        Heap_Free(env);
        return 0;
    }
    return 1;
}
