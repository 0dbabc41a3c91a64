/*
 * Moves a lift prop, the player and height area 0 between the two heights of a table row chosen by
 * the saved data. The set-up places prop and area at the saved position. A ride saves the other
 * position first and then calls a child task, which turns off the player's terrain following,
 * raises or lowers player and prop together, and moves the height area on arrival. Both entry
 * points read the saved state through the same range check.
 */
#include "game/field_events/gimmicks/lift_gimmick.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kKind = 7;
constexpr s32 kOne = 4096;
constexpr s32 kPropX = 312 * kOne;
constexpr s32 kPropZ = 712 * kOne;
constexpr s32 kStep = kOne;
constexpr s32 kFastUpStep = 2 * kOne;
constexpr s32 kAreaWidth = 3;
constexpr s32 kAreaDepth = 2;

// Copy of the saved bytes: position at offset 0, row at 2, entry at 4 and fast at 8, 12 bytes in
// all.
struct LiftState {
    u16 position;
    u16 row;
    u32 entry;
    u32 fast;
};

struct LiftRide {
    u32 state;
    s32 target;
    u32 newProp;
    u32 fast;
    s32 up;
};

// Null when kind 7 is not stored or its row or position is out of range.
u8 *ReadLift(FieldSystem *fieldSystem, LiftState *state)
{
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr) {
        return nullptr;
    }
    // Copied bytewise, because the data is a plain byte pointer that promises no alignment for
    // wider types.
    std::memcpy(&state->position, data, 2);
    std::memcpy(&state->row, data + 2, 2);
    std::memcpy(&state->entry, data + 4, 4);
    std::memcpy(&state->fast, data + 8, 4);
    // Row indexes LIFT_ROWS and position indexes its two heights, so callers rely on this check to
    // stay in bounds.
    if (state->row >= LIFT_ROW_COUNT || state->position > 1) {
        return nullptr;
    }
    return data;
}

// Rows that add their own prop accept only model 258; the others take 258 or 502. Null is reported
// but still returned, so callers must cope with it.
MapProp *FindLiftProp(FieldSystem *fieldSystem, bool newProp)
{
    MapProp *prop = nullptr;
    if (newProp) {
        prop = fieldSystem->mapProps != nullptr
            ? MapProp_FindByModelId(static_cast<MapProp *>(fieldSystem->mapProps), LIFT_PROP_MODEL)
            : nullptr;
    } else {
        const u32 models[] = { LIFT_PROP_MODEL, LIFT_PROP_MODEL_OLD };
        if (!FieldSystem_FindPropByModels(fieldSystem, models, 2, &prop, nullptr)) {
            prop = nullptr;
        }
    }
    if (prop == nullptr) {
        Debug_AssertFailed();
    }
    return prop;
}

void SetPropHeight(MapProp *prop, s32 y)
{
    if (prop != nullptr) {
        FixedVec3 position = *MapProp_GetPosition(prop);
        position.y = y;
        MapProp_SetPosition(prop, &position);
    }
}

HeightAreas *AreasOf(FieldSystem *fieldSystem)
{
    return static_cast<HeightAreas *>(fieldSystem->heightAreas);
}

// State 0 starts the ride, 1 moves, 2 settles the arrival and the last one frees the ride. The
// prop is looked up again on each moving run.
s32 LiftGimmick_RideTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *ride = static_cast<LiftRide *>(FieldTask_GetEnv(task));
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    const u32 sound = ride->fast != 0 ? LIFT_SOUND_RIDE_FAST : LIFT_SOUND_RIDE;
    switch (ride->state) {
    case 0:
        // State 1 sets the player's height itself, so following the terrain must be off until the
        // arrival.
        if (avatar != nullptr) {
            PlayerAvatar_SetFollowTerrainHeight(avatar, 0);
        }
        FieldSound_PlayEffect(sound);
        ride->state = 1;
        return 0;
    case 1: {
        MapProp *prop = FindLiftProp(fieldSystem, ride->newProp != 0);
        // Without a prop the height starts at the target, so the step below passes it, is set back
        // to it, and the ride ends in this run.
        s32 y = prop != nullptr ? MapProp_GetPosition(prop)->y : ride->target;
        // Fast counts only upwards. From 16 to 144 units takes 128 runs at the normal step and 64
        // at the fast one; the way down always uses the normal step.
        if (ride->up != 0) {
            y += ride->fast != 0 ? kFastUpStep : kStep;
        } else {
            y -= kStep;
        }
        if (ride->up != 0 ? y >= ride->target : y <= ride->target) {
            y = ride->target;
            Sound_StopEffect(sound, 0);
            ride->state = 2;
        }
        if (avatar != nullptr) {
            PlayerAvatar_SetHeight(avatar, y);
        }
        SetPropHeight(prop, y);
        return 0;
    }
    case 2:
        // The height area must be at the new height before the player follows the terrain again,
        // or the player would be given the old floor.
        if (AreasOf(fieldSystem) != nullptr) {
            HeightAreas_SetHeight(0, ride->target, AreasOf(fieldSystem));
        }
        if (avatar != nullptr) {
            PlayerAvatar_SetFollowTerrainHeight(avatar, 1);
        }
        FieldSound_PlayEffect(LIFT_SOUND_ARRIVE);
        ride->state = 3;
        return 0;
    default:
        Heap_Free(ride);
        return 1;
    }
}

} // namespace

// Columns: both heights, area x and z, one-way, own prop. Row 1 stands at 16 or 144 units, has its
// area at 18, 44, rides both ways and adds its prop itself. The saved row number is the index, so
// the order must not change.
const LiftRow LIFT_ROWS[LIFT_ROW_COUNT] = {
    { { 16 * kOne, 144 * kOne }, 10, 23, 0, 0 },
    { { 16 * kOne, 144 * kOne }, 18, 44, 0, 1 },
    { { 16 * kOne, 144 * kOne }, 8, 11, 0, 0 },
    { { 0, 160 * kOne }, 3, 11, 1, 0 },
    { { 0, 80 * kOne }, 3, 11, 1, 0 },
    { { 0, 80 * kOne }, 3, 11, 1, 0 },
    { { 0, 80 * kOne }, 3, 11, 1, 0 },
    { { 0, 80 * kOne }, 3, 19, 1, 0 },
    { { 0, 240 * kOne }, 7, 8, 1, 0 },
};

void LiftGimmick_Setup(FieldSystem *fieldSystem)
{
    LiftState state {};
    if (fieldSystem == nullptr || ReadLift(fieldSystem, &state) == nullptr) {
        return;
    }
    const LiftRow &row = LIFT_ROWS[state.row];
    const s32 height = row.heights[state.position];
    if (row.newProp != 0 && fieldSystem->mapProps != nullptr) {
        const FixedVec3 position = { kPropX, height, kPropZ };
        const FixedVec3 rotation = {};
        MapProp_Add(static_cast<MapProp *>(fieldSystem->mapProps), fieldSystem->areaData, LIFT_PROP_MODEL, &position,
            &rotation, static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
    }
    // For rows without their own prop, this moves one that is expected to be on the map already.
    SetPropHeight(FindLiftProp(fieldSystem, row.newProp != 0), height);
    if (AreasOf(fieldSystem) != nullptr) {
        HeightAreas_Set(0, row.areaX, row.areaZ, kAreaWidth, kAreaDepth, height, AreasOf(fieldSystem));
    }
}

bool LiftGimmick_Ride(FieldSystem *fieldSystem, FieldTask *task)
{
    LiftState state {};
    u8 *data = fieldSystem != nullptr ? ReadLift(fieldSystem, &state) : nullptr;
    if (data == nullptr || task == nullptr) {
        return false;
    }
    const LiftRow &row = LIFT_ROWS[state.row];
    // Refused before anything is saved, so the lift stays at its upper position.
    if (row.oneWay != 0 && state.position == 1) {
        return false;
    }
    auto *ride = static_cast<LiftRide *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(LiftRide)));
    if (ride == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    ride->state = 0;
    ride->newProp = static_cast<u32>(row.newProp);
    ride->fast = state.fast;
    // Also serves as the index of the new position: from position 0, up is 1 and the target is
    // heights[1]; from position 1, up is 0 and the target is heights[0].
    ride->up = state.position == 0 ? 1 : 0;
    ride->target = row.heights[ride->up];
    const u16 position = ride->up != 0 ? 1 : 0;
    // Only the two position bytes are written; row, entry and fast keep their saved values.
    std::memcpy(data, &position, sizeof position);
    // On success the task owns the ride and frees it in its last state.
    if (FieldTask_Call(task, LiftGimmick_RideTask, ride) == nullptr) {
        Heap_Free(ride);
        return false;
    }
    return true;
}
