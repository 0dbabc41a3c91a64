/*
 * Moves the player to another map through a task that closes the old map, rebuilds the field at
 * the destination and opens the new one. Plain and spin warps start that task directly; a pushed
 * door first runs a door sequence in its own task, which then changes into the warp task. Each
 * task owns a heap copy of the destination and frees it. The starters reach the field input
 * through the table that FieldWarp_Register hands over.
 */
#include "game/field_events/field_warp.h"

#include "game/field/field_input.h"
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_header.h"
#include "game/field/map_matrix.h"
#include "game/field/player_avatar.h"
#include "game/field_events/door_sequence.h"
#include "game/field_events/field_flow.h"
#include "game/field_events/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kTilesPerCell = 32;

bool IsKnownMap(s32 mapId)
{
    // The sign is tested first, as the cast would turn a negative id into a large number.
    return mapId >= 0 && static_cast<u32>(mapId) < MAP_HEADER_COUNT;
}

// The tile of an arrival stays on the new matrix whatever the events said.
void ClampIntoMatrix(FieldSystem *fieldSystem)
{
    Location *current = fieldSystem->location;
    const s32 width = MapMatrix_GetWidth(fieldSystem->mapMatrix) * kTilesPerCell;
    const s32 height = MapMatrix_GetHeight(fieldSystem->mapMatrix) * kTilesPerCell;
    // An empty matrix has no last tile to clamp to, so the arrival goes to (0, 0).
    if (width <= 0 || height <= 0) {
        current->x = current->z = 0;
        return;
    }
    // A matrix 2 cells wide has 64 tiles across, so x = 70 becomes 63 and x = -3 becomes 0.
    current->x = current->x < 0 ? 0 : (current->x >= width ? width - 1 : current->x);
    current->z = current->z < 0 ? 0 : (current->z >= height ? height - 1 : current->z);
}

s32 WarpTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *destination = static_cast<Location *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_FadeOutAndCloseMap(task);
        break;
    case 1:
        // The old player and objects go before the location and matrix change under them. The
        // clamp needs the new matrix's size, and has to come before the player is created so that
        // the player starts on the corrected tile.
        FieldSystem_FreePlayerAndObjects(fieldSystem);
        FieldSystem_EnterLocation(fieldSystem, destination);
        FieldSystem_LoadMatrixAndTerrain(fieldSystem);
        ClampIntoMatrix(fieldSystem);
        FieldFlow_CreatePlayerAndObjects(fieldSystem);
        break;
    case 2:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        // The task was given this block when it started, and frees it once the map is open.
        Heap_Free(destination);
        return 1;
    }
    ++*state;
    return 0;
}

// A door warp first walks the player in through the door.
struct DoorWarpEnv {
    Location destination;
    DoorSequence *sequence;
};

s32 DoorWarpTask(FieldTask *task)
{
    auto *env = static_cast<DoorWarpEnv *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    if (env->sequence != nullptr) {
        // A result of 0 means the sequence is still running, so the task waits for its next call.
        // Once it ends, the sequence is freed and the same call goes on to the warp.
        if (DoorSequence_EnterStep(fieldSystem, env->sequence) == 0) {
            return 0;
        }
        DoorSequence_Free(env->sequence);
        env->sequence = nullptr;
    }
    // WarpTask expects a plain Location that it can free, not this larger record, so the
    // destination moves to a block of its own before the record is freed.
    auto *destination = static_cast<Location *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(Location)));
    if (destination == nullptr) {
        Debug_AssertFailed();
        Heap_Free(env);
        return 1;
    }
    *destination = env->destination;
    Heap_Free(env);
    FieldTask_Change(task, WarpTask, destination);
    return 0;
}

void StartWarp(FieldSystem *fieldSystem, const Location *destination)
{
    // A warp is refused while another field task is running or when the map id is outside the
    // header table.
    if (fieldSystem->task != nullptr || !IsKnownMap(destination->mapId)) {
        Debug_AssertFailed();
        return;
    }
    // The task outlives this call and the caller's location may be a local, as in
    // FieldSystem_StartSpinWarp, so the task gets its own copy.
    auto *env = static_cast<Location *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(Location)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = *destination;
    // The copy passes to the task only if it starts; otherwise it is freed here.
    if (FieldTask_Start(fieldSystem, WarpTask, env) == nullptr) {
        Heap_Free(env);
    }
}

const FieldWarpStarters kStarters = { FieldSystem_StartPlainWarp, FieldSystem_StartDoorWarp,
    FieldSystem_StartSpinWarp };

} // namespace

void FieldSystem_StartWarpTask(FieldSystem *fieldSystem, const Location *destination)
{
    StartWarp(fieldSystem, destination);
}

void FieldSystem_StartPlainWarp(FieldSystem *fieldSystem, const Location *destination)
{
    StartWarp(fieldSystem, destination);
}

void FieldSystem_StartDoorWarp(FieldSystem *fieldSystem, const Location *destination, u32 kind)
{
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // Everything but a pushed door with an avatar present becomes a plain warp. A running task or
    // unknown map also goes that way, so that StartWarp makes the failed check in one place.
    if (kind != FIELD_DOOR_WARP_PUSHED || fieldSystem->task != nullptr || !IsKnownMap(destination->mapId)
        || avatar == nullptr) {
        StartWarp(fieldSystem, destination);
        return;
    }
    auto *env = static_cast<DoorWarpEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD_TASK, sizeof(DoorWarpEnv)));
    DoorSequence *sequence = DoorSequence_New();
    // Either allocation may fail alone, so whatever was obtained is released and no warp starts.
    if (env == nullptr || sequence == nullptr) {
        Debug_AssertFailed();
        DoorSequence_Free(sequence);
        if (env != nullptr) {
            Heap_Free(env);
        }
        return;
    }
    // The sequence works on the tile the player stands on when the warp is started.
    DoorSequence_SetTile(PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar), sequence);
    *env = { *destination, sequence };
    if (FieldTask_Start(fieldSystem, DoorWarpTask, env) == nullptr) {
        DoorSequence_Free(sequence);
        Heap_Free(env);
    }
}

void FieldSystem_StartSpinWarp(FieldSystem *fieldSystem, const Location *destination)
{
    Location turned = *destination;
    if (const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
        // The player's present facing replaces the destination's direction, in a local copy since
        // the argument is const.
        turned.direction = PlayerAvatar_GetDirection(avatar);
    }
    StartWarp(fieldSystem, &turned);
}

void FieldWarp_Register()
{
    FieldInput_SetWarpStarters(&kStarters);
}
