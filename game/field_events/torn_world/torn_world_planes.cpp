/*
 * Keeps one plane of the loaded layer current, answers kind and attribute lookups against it, and
 * runs the turn that carries the player onto another plane. Selections go through MakeCurrent,
 * which saves the index and swaps the attribute grid, so lookups read the grid belonging to the
 * current plane. A turn starts when a trigger matches position and direction: the trigger is
 * copied into system->scratch, and a field task steps it there frame by frame. Once the movement
 * ends, the task selects the new plane before it sets the avatar's orientation.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstdlib>
#include <cstring>

namespace {

// One entry per 4096 of arc progress. The offset climbs to 49152 by the middle and is back at 0
// for the last two entries, so clearing it on the final frame causes no jump.
constexpr s32 kArcTable[16] = { 16384, 24576, 32768, 40960, 45056, 49152, 49152, 49152, 45056, 40960, 36864, 32768,
    24576, 16384, 0, 0 };
// Indexed by avatar plane, not by plane kind: kind 1 becomes avatar plane 3 and rolls 90, while
// kind 3 becomes 5 and rolls 180.
constexpr s16 kAvatarPlaneRoll[6] = { 0, 0, 0, 90, 270, 180 };
constexpr u32 kLandingSound = 1607;
// The landing effect's offset by the plane kind landed on: 0, 2, 1, 3, then 0.
constexpr s32 kLandingOffsetChoice[4] = { 0, 2, 1, 3 };

enum Direction : s32 { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
// Pressed direction to facing, for plane kinds 1-3.
constexpr s32 kPlaneFacing[3][4] = {
    { kLeft, kRight, kUp, kDown },
    { kRight, kLeft, kUp, kDown },
    { kDown, kUp, kRight, kLeft },
};

// An index equal to planeCount is how the selectors say that no plane is current, so null is an
// ordinary answer that callers must handle.
const TornWorldPlane *CurrentPlane(const TornWorldSystem *system)
{
    if (system->currentPlane < 0 || system->currentPlane >= system->layer.planeCount) {
        return nullptr;
    }
    return &system->layer.planes[system->currentPlane];
}

bool PassesFilter(u32 kind, u32 filter)
{
    return filter == TORN_WORLD_ANY_KIND || kind == filter;
}

void FreeGrid(TornWorldSystem *system)
{
    if (system->grid != nullptr) {
        Heap_Free(system->grid);
    }
    system->grid = nullptr;
    system->gridSize = 0;
}

// Cells the plane's box needs: one column more than its extent, one row
// more than its depth.
u64 CellsNeeded(const TornWorldPlane &plane)
{
    // Kinds 1 and 2 run their columns along y, the others along x, matching the column formulas in
    // TornWorld_GetAttributeAt.
    const s32 extent = plane.kind == 1 || plane.kind == 2 ? plane.box.height : plane.box.width;
    // A box with a negative size, or rows too short for it, asks for the largest possible count,
    // which no grid can meet, so the loader asserts. With width 9, depth 4 and a row length of 10
    // the need is 10 * 5 = 50 cells.
    if (extent < 0 || plane.box.depth < 0 || plane.rowLength < static_cast<u32>(extent) + 1) {
        return ~0ull;
    }
    return static_cast<u64>(plane.rowLength) * (static_cast<u64>(plane.box.depth) + 1);
}

void LoadAttributeGrid(TornWorldSystem *system, const TornWorldPlane &plane)
{
    // The old grid goes first, so a failed load leaves a null grid of size 0 rather than the cells
    // of another plane.
    FreeGrid(system);
    ArchiveHandle *archive = system->archives[1];
    if (archive == nullptr || plane.gridMember >= Archive_GetMemberCount(archive)) {
        Debug_AssertFailed();
        return;
    }
    const u32 size = Archive_GetMemberSize(archive, plane.gridMember);
    system->grid = static_cast<u16 *>(Archive_LoadMember(archive, plane.gridMember, HEAP_ID_FIELD_MAP));
    system->gridSize = system->grid != nullptr ? size : 0;
    // gridSize is in bytes and a cell takes two, hence the halving.
    if (CellsNeeded(plane) > system->gridSize / 2) {
        Debug_AssertFailed(); // reads past the grid answer no attribute
    }
}

void MakeCurrent(TornWorldSystem *system, s32 index)
{
    // The index has to be stored before CurrentPlane is asked, because that decides whether a grid
    // is loaded or merely freed.
    system->currentPlane = index;
    // Saved values stop at 15. A negative index turns into a huge unsigned number and is saved as
    // 15 too.
    TornWorld_SavePlaneIndex(system, static_cast<u32>(index) > 15 ? 15 : static_cast<u32>(index));
    if (const TornWorldPlane *plane = CurrentPlane(system)) {
        LoadAttributeGrid(system, *plane);
    } else {
        FreeGrid(system);
    }
}

MapObject *PlayerObject(const TornWorldSystem *system)
{
    PlayerAvatar *avatar = system->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(system->fieldSystem) : nullptr;
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

s32 Sign(s32 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Returns 0 while the turn is in progress and 1 when it is over or there is no player object. Its
// progress lives in system->scratch, so nothing else may write there until the task has finished.
s32 RunGravityTurnTask(FieldTask *task)
{
    auto *system = static_cast<TornWorldSystem *>(FieldTask_GetEnv(task));
    auto *work = reinterpret_cast<TornWorldTurnWork *>(system->scratch);
    MapObject *player = PlayerObject(system);
    if (player == nullptr) {
        return 1;
    }
    switch (work->step) {
    case 0:
        work->step = 1;
        return 0;
    case 1: {
        if (!MapObject_CanStartMovementAction(player)) {
            return 0;
        }
        // The trigger's direction is mapped with the kind of the plane being left, so this must
        // happen before the new plane is selected.
        const s32 facing = TornWorld_MapDirectionOnPlane(TornWorld_GetPlaneKind(system), work->trigger.direction);
        MapObject_StartMovementAction(player, MovementAction_ForDirection(facing, 0));
        MapObject_SetDirection(player, facing);
        TornWorld_StartRotation(system, player, work->trigger.roll, work->trigger.duration);
        // Control runs on into the next step, so the first frame of movement falls in the same
        // call that starts the rotation.
        work->step = 2;
        [[fallthrough]];
    }
    case 2:
        if (TornWorld_StepGravityTurn(work, player) != 0) {
            // From here on lookups answer for the new plane. The orientation below comes from the
            // trigger's newKind, not from the plane just selected.
            TornWorld_SelectPlane(system, work->trigger.newPlane);
            PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(system->fieldSystem);
            const u32 newKind = static_cast<u32>(work->trigger.newKind);
            PlayerAvatar_SetOrientation(avatar, TornWorld_PlaneKindToAvatarPlane(newKind));
            PlayerAvatar_ResetStepState(avatar);
            MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
            FieldEffect_AddLandingAt(player, newKind < 4 ? kLandingOffsetChoice[newKind] : 0);
            FieldSound_PlayEffect(kLandingSound);
            work->step = 3;
        }
        return 0;
    default:
        // The closing action waits until the player can accept one, and the task stays alive
        // meanwhile.
        if (!MapObject_CanStartMovementAction(player)) {
            return 0;
        }
        MapObject_StartMovementAction(player, MovementAction_ForDirection(work->trigger.finalDirection, 0));
        return 1;
    }
}

} // namespace

// Kinds 0 to 3 become avatar planes 2 to 5; a larger value gives 1, the ordinary orientation for
// which TornWorld_SetupAvatar restores terrain height.
u32 TornWorld_PlaneKindToAvatarPlane(u32 kind)
{
    return kind <= 3 ? kind + 2 : 1;
}

void TornWorld_SelectPlaneAt(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 kindFilter)
{
    // Deselecting first means a search without a match ends with no plane and no grid. Where boxes
    // overlap, the lowest index that passes the filter wins.
    MakeCurrent(system, system->layer.planeCount);
    for (s32 i = 0; i < system->layer.planeCount; ++i) {
        const TornWorldPlane &plane = system->layer.planes[i];
        if (TornWorld_IsInBox(x, y, z, &plane.box) && PassesFilter(plane.kind, kindFilter)) {
            MakeCurrent(system, i);
            return;
        }
    }
}

void TornWorld_SelectPlane(TornWorldSystem *system, s32 index)
{
    MakeCurrent(system, index >= 0 && index < system->layer.planeCount ? index : system->layer.planeCount);
}

void TornWorld_ClearPlane(TornWorldSystem *system)
{
    MakeCurrent(system, system->layer.planeCount);
}

void TornWorld_FreePlanes(TornWorldSystem *system)
{
    FreeGrid(system);
    // The saved index is left alone here, unlike in MakeCurrent.
    system->currentPlane = 0;
}

// Makes the same search as TornWorld_SelectPlaneAt but leaves the current plane, its grid and the
// saved index untouched.
u32 TornWorld_TestPlaneAt(const TornWorldSystem *system, s32 x, s32 y, s32 z, u32 kindFilter)
{
    for (s32 i = 0; i < system->layer.planeCount; ++i) {
        const TornWorldPlane &plane = system->layer.planes[i];
        if (TornWorld_IsInBox(x, y, z, &plane.box) && PassesFilter(plane.kind, kindFilter)) {
            return 1;
        }
    }
    return 0;
}

u32 TornWorld_GetPlaneKind(const TornWorldSystem *system)
{
    const TornWorldPlane *plane = CurrentPlane(system);
    return plane != nullptr ? plane->kind : TORN_WORLD_ANY_KIND;
}

u32 TornWorld_GetPlaneKindAt(const TornWorldSystem *system, s32 x, s32 y, s32 z)
{
    const TornWorldPlane *plane = CurrentPlane(system);
    if (plane == nullptr) {
        return TORN_WORLD_ANY_KIND;
    }
    // A point outside the current box answers 0, the same value as a plane of kind 0; only the
    // lack of a current plane gives TORN_WORLD_ANY_KIND.
    return TornWorld_IsInBox(x, y, z, &plane->box) ? plane->kind : 0;
}

s32 TornWorld_GetAttributeAt(const TornWorldSystem *system, s32 x, s32 y, s32 z)
{
    const TornWorldPlane *plane = CurrentPlane(system);
    if (plane == nullptr) {
        return TORN_WORLD_NO_ATTRIBUTE;
    }
    const TornWorldBox &box = plane->box;
    if (!TornWorld_IsInBox(x, y, z, &box)) {
        return TORN_WORLD_OUTSIDE_PLANE;
    }
    // Rows follow z for each kind. Columns follow the axis the plane spans, and kinds 1 and 3
    // count down from the far edge: with box.y 10 and height 4, kind 1 puts y 14 in column 0 and y
    // 12 in column 2.
    const s64 row = z - box.z;
    s64 column = 0;
    switch (plane->kind) {
    case 0: column = x - box.x; break;
    case 1: column = (box.y + box.height) - y; break;
    case 2: column = y - box.y; break;
    case 3: column = (box.x + box.width) - x; break;
    default: Debug_AssertFailed(); break;
    }
    const s64 cell = column + row * plane->rowLength;
    // A grid smaller than its box: the cells it lacks hold no attribute.
    if (system->grid == nullptr || column >= plane->rowLength || cell < 0
        || static_cast<u64>(cell) >= system->gridSize / 2) {
        return TORN_WORLD_OUTSIDE_PLANE;
    }
    u16 value;
    std::memcpy(&value, reinterpret_cast<const u8 *>(system->grid) + cell * 2, 2);
    return value;
}

const TornWorldTurnTrigger *TornWorld_FindTurnTrigger(const TornWorldSystem *system, s32 x, s32 y, s32 z,
    u32 direction)
{
    // The first trigger in layer order wins when several boxes overlap for one direction.
    for (s32 i = 0; i < system->layer.turnTriggerCount; ++i) {
        const TornWorldTurnTrigger &trigger = system->layer.turnTriggers[i];
        if (trigger.direction == direction && TornWorld_IsInBox(x, y, z, &trigger.box)) {
            return &trigger;
        }
    }
    return nullptr;
}

void TornWorld_InitTurnWork(TornWorldTurnWork *work, const TornWorldTurnTrigger *trigger)
{
    std::memset(work, 0, sizeof(*work));
    work->trigger = *trigger;
    // At least one frame, so the divisions below never divide by zero. The corrected value is also
    // written back to the copy, from which the rotation takes its length.
    const s32 frames = trigger->duration < 1 ? 1 : trigger->duration;
    work->trigger.duration = static_cast<s16>(frames);
    work->framesLeft = frames;
    const s32 moves[3] = { trigger->moveX, trigger->moveY, trigger->moveZ };
    for (int n = 0; n < 3; ++n) {
        // One unit of movement is 65536, split evenly and rounded toward zero: 1 over 3 frames
        // gives 21845 a frame, 65535 in total.
        work->steps[n] = moves[n] * 65536 / frames;
        work->absSteps[n] = std::abs(work->steps[n]);
    }
    work->arcStep = 0x10000 / frames;
}

u32 TornWorld_TryStartGravityTurn(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction)
{
    const TornWorldTurnTrigger *trigger = TornWorld_FindTurnTrigger(system, x, y, z, direction);
    if (trigger == nullptr || system->fieldSystem == nullptr) {
        return 0;
    }
    // The trigger is copied by value, so the task does not depend on the layer's trigger list
    // afterwards.
    TornWorld_InitTurnWork(reinterpret_cast<TornWorldTurnWork *>(system->scratch), trigger);
    FieldTask_Start(system->fieldSystem, RunGravityTurnTask, system);
    return 1;
}

s32 TornWorld_GetArcHeight(s32 accumulator)
{
    // With 8 frames arcStep is 8192, so the first frame reads entry 2, which is 32768. Clamping
    // keeps a stray accumulator inside the table.
    s32 index = accumulator / 4096;
    index = index < 0 ? 0 : (index > 15 ? 15 : index);
    return kArcTable[index];
}

// Advances the movement by one frame and returns 1 on the last. The work must come from
// TornWorld_InitTurnWork, and the object's tile coordinates are kept in step with its position.
u32 TornWorld_StepGravityTurn(TornWorldTurnWork *work, MapObject *object)
{
    object->position.x += work->steps[0];
    object->position.y += work->steps[1];
    object->position.z += work->steps[2];
    // The y tile changes every 32768 and the others every 65536, so a y move of 1 counts as two y
    // tiles.
    const s32 thresholds[3] = { 0xFFFF, 0x7FFF, 0xFFFF };
    const s32 moves[3] = { work->trigger.moveX, work->trigger.moveY, work->trigger.moveZ };
    s32 *tiles[3] = { &object->x, &object->y, &object->z };
    for (int n = 0; n < 3; ++n) {
        work->crossing[n] += work->absSteps[n];
        if (work->crossing[n] > thresholds[n]) {
            // Keeping the remainder stops rounding from building up across crossings. At most one
            // tile per axis is counted in a frame; the last frame adds what is left.
            work->crossing[n] -= thresholds[n] + 1;
            *tiles[n] += Sign(moves[n]);
            work->crossed[n] += 1;
        }
    }
    s32 *arcComponents[3] = { &object->spriteOffset.x, &object->spriteOffset.y, &object->spriteOffset.z };
    // An axis above 2 falls back to x.
    s32 *arc = arcComponents[work->trigger.arcAxis <= 2 ? work->trigger.arcAxis : 0];
    work->framesLeft -= 1;
    if (work->framesLeft > 0) {
        work->arc += work->arcStep;
        const s32 height = TornWorld_GetArcHeight(work->arc);
        *arc = work->trigger.arcNegated == 1 ? -height : height;
        return 0;
    }
    *arc = 0;
    // Steps rounded toward zero may fall short of the last crossing: the
    // tile still ends where the movement goes.
    for (int n = 0; n < 3; ++n) {
        // For a move of 1 over 3 frames the sum 65535 never exceeds the threshold, so crossed is 0
        // and the whole tile is added here.
        const s32 whole = std::abs(moves[n]) * (n == 1 ? 2 : 1);
        *tiles[n] += Sign(moves[n]) * (whole - work->crossed[n]);
        work->crossed[n] = whole;
    }
    object->previousX = object->x;
    object->previousY = object->y;
    object->previousZ = object->z;
    object->facingDirection = work->trigger.finalDirection;
    return 1;
}

s32 TornWorld_MapDirectionOnPlane(u32 kind, s32 direction)
{
    // Kind 0 and unknown kinds or directions pass through unchanged. On kind 1, up (0) becomes
    // left (2).
    if (kind < 1 || kind > 3 || direction < 0 || direction > 3) {
        return direction;
    }
    return kPlaneFacing[kind - 1][direction];
}

void TornWorld_SetupAvatar(TornWorldSystem *system)
{
    MapObject *player = PlayerObject(system);
    if (player == nullptr) {
        return;
    }
    // Works from the current plane, so a plane must be selected before this call for the avatar to
    // be turned to match it.
    const u32 plane = TornWorld_PlaneKindToAvatarPlane(TornWorld_GetPlaneKind(system));
    if (plane != 1) {
        MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    } else {
        MapObject_ClearStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    }
    PlayerAvatar_SetOrientation(FieldSystem_GetPlayerAvatar(system->fieldSystem), plane);
    TornWorld_AddRotation(system, player, kAvatarPlaneRoll[plane]);
}

void TornWorld_ReleaseAvatar(TornWorldSystem *system)
{
    PlayerAvatar *avatar = system->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(system->fieldSystem) : nullptr;
    if (avatar != nullptr) {
        PlayerAvatar_SetOrientation(avatar, 0);
        PlayerAvatar_ResetStepState(avatar);
    }
}
