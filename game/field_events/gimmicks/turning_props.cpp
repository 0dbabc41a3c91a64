/*
 * Runs a map gimmick whose props turn in quarter steps and block different tiles in each of four
 * states. The gimmick data holds the state in word 0 and the variant in word 1; set-up reads both,
 * builds a TurningWork, hangs it on the map context and places the props. A turn request writes
 * the new state to the work and the data at once, then starts a task that rotates the props over
 * many calls. Collision reads only the work's state, so it needs set-up to have run and follows
 * the new state while props are still moving.
 */
#include "game/field_events/gimmicks/turning_props.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kKind = 5;
constexpr s32 kTile = 16 * 4096;
constexpr s32 kHalfTile = 8 * 4096;
constexpr u32 kQuarter = 0x4000;
// Has to divide kQuarter evenly, or a turn would end past its quarter. Here 0x4000 / 1024 gives 16
// steps.
constexpr u32 kTurnStep = 1024;

constexpr TurningPropEntry kVariant0[] = { { 459, 3, 0, 8, 0x1 }, { 460, 8, 0, 8, 0x6 }, { 459, 13, 0, 8, 0x0 } };
constexpr TurningPropEntry kVariant1[] = { { 459, 6, 0, 8, 0x1 }, { 458, 11, 0, 8, 0x7 }, { 463, 15, 3, 8, 0xD },
    { 463, 2, 3, 13, 0x9 }, { 458, 6, 0, 13, 0x6 }, { 461, 11, 0, 13, 0x2 } };
constexpr TurningPropEntry kVariant2[] = { { 461, 6, 6, 8, 0x1 }, { 460, 11, 6, 8, 0x4 }, { 462, 16, 6, 8, 0x0 },
    { 463, 2, 3, 13, 0xC }, { 460, 6, 6, 13, 0x5 }, { 461, 11, 6, 13, 0x3 }, { 462, 16, 6, 13, 0x7 },
    { 463, 20, 3, 13, 0x9 }, { 464, 2, 3, 18, 0x8 }, { 459, 6, 0, 18, 0x5 }, { 462, 11, 0, 18, 0x3 },
    { 461, 16, 0, 18, 0x4 }, { 464, 20, 3, 18, 0xD } };

struct Layout {
    const TurningPropEntry *entries;
    u32 count;
};
constexpr Layout kLayouts[TURNING_PROPS_VARIANTS] = { { kVariant0, 3 }, { kVariant1, 6 }, { kVariant2, 13 } };

// In tiles, with the far edges excluded: { 3, 6, 1, 2 } covers tiles (3, 6) and (3, 7).
struct Rect {
    u8 x, z, width, depth;
};
// Rects 0 to 3 surround tile (3, 8), where the first prop of kVariant0 stands. State 0 blocks 1
// and 2 of them, state 1 blocks 0 and 1. The state tables refer to rects by position, so inserting
// or reordering one shifts the indices.
constexpr Rect kRects0[] = { { 1, 8, 2, 1 }, { 3, 6, 1, 2 }, { 4, 8, 2, 1 }, { 3, 9, 1, 2 }, { 6, 8, 2, 1 },
    { 8, 6, 1, 2 }, { 9, 8, 2, 1 }, { 8, 9, 1, 2 }, { 11, 8, 2, 1 }, { 13, 6, 1, 2 }, { 14, 8, 2, 1 },
    { 13, 9, 1, 2 } };
constexpr Rect kRects1[] = { { 4, 8, 2, 1 }, { 6, 6, 1, 2 }, { 7, 8, 2, 1 }, { 6, 9, 1, 2 }, { 9, 8, 2, 1 },
    { 11, 6, 1, 2 }, { 12, 8, 2, 1 }, { 11, 9, 1, 2 }, { 15, 6, 1, 5 }, { 2, 11, 1, 5 }, { 4, 13, 2, 1 },
    { 6, 11, 1, 2 }, { 7, 13, 2, 1 }, { 6, 14, 1, 2 }, { 9, 13, 2, 1 }, { 11, 11, 1, 2 }, { 12, 13, 2, 1 },
    { 11, 14, 1, 2 } };
constexpr Rect kRects2[] = { { 4, 8, 2, 1 }, { 6, 6, 1, 2 }, { 7, 8, 2, 1 }, { 6, 9, 1, 2 }, { 9, 8, 2, 1 },
    { 11, 6, 1, 2 }, { 12, 8, 2, 1 }, { 11, 9, 1, 2 }, { 14, 8, 2, 1 }, { 16, 6, 1, 2 }, { 17, 8, 2, 1 },
    { 16, 9, 1, 2 }, { 2, 11, 1, 5 }, { 4, 13, 2, 1 }, { 6, 11, 1, 2 }, { 7, 13, 2, 1 }, { 6, 14, 1, 2 },
    { 9, 13, 2, 1 }, { 11, 11, 1, 2 }, { 12, 13, 2, 1 }, { 11, 14, 1, 2 }, { 14, 13, 2, 1 }, { 16, 11, 1, 2 },
    { 17, 13, 2, 1 }, { 16, 14, 1, 2 }, { 20, 11, 1, 5 }, { 2, 16, 1, 5 }, { 4, 18, 2, 1 }, { 6, 16, 1, 2 },
    { 7, 18, 2, 1 }, { 6, 19, 1, 2 }, { 9, 18, 2, 1 }, { 11, 16, 1, 2 }, { 12, 18, 2, 1 }, { 11, 19, 1, 2 },
    { 14, 18, 2, 1 }, { 16, 16, 1, 2 }, { 17, 18, 2, 1 }, { 16, 19, 1, 2 }, { 20, 16, 1, 5 } };

constexpr u8 kStates0[TURNING_PROPS_STATES][6] = { { 1, 2, 4, 5, 10, 11 }, { 0, 1, 5, 6, 9, 10 },
    { 0, 3, 6, 7, 8, 9 }, { 2, 3, 4, 7, 8, 11 } };
// Rows with fewer than 11 rects are filled up by repeating an index they already hold. Leaving the
// filler out of the last row would make it zero and wrongly block rect 0 in that state.
constexpr u8 kStates1[TURNING_PROPS_STATES][11] = { { 1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 15 },
    { 0, 1, 4, 5, 6, 11, 12, 13, 14, 0, 0 }, { 0, 3, 5, 6, 7, 8, 9, 10, 12, 13, 17 },
    { 2, 3, 4, 6, 7, 10, 11, 13, 16, 2, 2 } };
constexpr u8 kStates2[TURNING_PROPS_STATES][14] = { { 2, 6, 7, 11, 14, 15, 17, 21, 25, 28, 29, 31, 38, 39 },
    { 1, 4, 7, 10, 12, 15, 16, 20, 22, 26, 29, 30, 34, 35 }, { 0, 4, 5, 9, 13, 16, 19, 23, 25, 27, 30, 33, 36, 39 },
    { 3, 5, 6, 8, 12, 13, 14, 18, 24, 26, 27, 28, 32, 37 } };

// The count is also the row stride through the flattened state table, so it must equal that
// table's second dimension.
struct Blocking {
    const Rect *rects;
    const u8 *indices; // TURNING_PROPS_STATES rows of count
    u32 count;
};
const Blocking kBlocking[TURNING_PROPS_VARIANTS] = { { kRects0, &kStates0[0][0], 6 }, { kRects1, &kStates1[0][0], 11 },
    { kRects2, &kStates2[0][0], 14 } };

// Lives on the field map heap from set-up to teardown. Slot i belongs to layout entry i, so the
// array must hold the largest layout, 13 props.
struct TurningWork {
    u8 slots[TURNING_PROPS_MAX_PROPS];
    u8 variant;
    u8 count;
    u8 state;
    u16 direction;
    u16 progress;
    u16 size;
};

// Copies bytes, so the data needs no alignment; word 1 is bytes 4 to 7.
u32 ReadWord(const u8 *data, u32 word)
{
    u32 value = 0;
    std::memcpy(&value, data + 4 * word, sizeof value);
    return value;
}

void WriteWord(u8 *data, u32 word, u32 value)
{
    std::memcpy(data + 4 * word, &value, sizeof value);
}

// Gives null without a map context, before set-up and after teardown, which callers take as
// nothing to do.
TurningWork *WorkOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr ? static_cast<TurningWork *>(fieldSystem->mapContext->gimmickData)
                                              : nullptr;
}

// Props with flag 0x8 turn about x, the others about y. Returning a reference lets callers read
// and write the chosen axis alike.
s32 &AxisAngle(FixedVec3 *rotation, u8 flags)
{
    return (flags & 0x8) != 0 ? rotation->x : rotation->y;
}

// The env word is 0 while turning and 1 once done. The last step still returns 0; the next call
// frees the env and ends the task. It also ends there if the work has gone.
s32 TurningProps_TurnTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    u32 *state = static_cast<u32 *>(FieldTask_GetEnv(task));
    TurningWork *work = WorkOf(fieldSystem);
    if (*state == 0 && work != nullptr) {
        work->progress = static_cast<u16>(work->progress + kTurnStep);
        const Layout &layout = kLayouts[work->variant];
        for (u32 i = 0; i < work->count; ++i) {
            MapProp *prop = MapProp_GetActiveSlot(static_cast<MapProp *>(fieldSystem->mapProps), work->slots[i]);
            if (prop == nullptr) {
                continue;
            }
            const bool against = (layout.entries[i].flags & 0x4) != 0;
            const bool back = work->direction == 1;
            s32 &angle = AxisAngle(&prop->rotation, layout.entries[i].flags);
            // Flag 0x4 reverses a prop and direction 1 reverses the whole turn, so both together
            // cancel out. The cast wraps the angle to 16 bits: 0 less 1024 becomes 0xFC00.
            angle = static_cast<u16>(angle + (against != back ? -static_cast<s32>(kTurnStep) : kTurnStep));
        }
        if (work->progress >= work->size) {
            *state = 1;
        }
        return 0;
    }
    Heap_Free(FieldTask_GetEnv(task));
    return 1;
}

} // namespace

u32 TurningProps_GetPropCount(u32 variant)
{
    if (variant >= TURNING_PROPS_VARIANTS) {
        Debug_AssertFailed();
        return 0;
    }
    return kLayouts[variant].count;
}

// Unlike the count query, a bad variant or index gives null without an assert.
const TurningPropEntry *TurningProps_GetEntry(u32 variant, u32 index)
{
    if (variant >= TURNING_PROPS_VARIANTS || index >= kLayouts[variant].count) {
        return nullptr;
    }
    return &kLayouts[variant].entries[index];
}

// Writes one axis only, so the caller must clear the others first. The low two flag bits are the
// quarters at state 0. Flags 0x6 in state 1 give 2 - 1 quarters, 0x4000; flags 0x1 in state 3 give
// four quarters, which wrap to 0. The turn task must end on these same angles, or props would jump
// at the next set-up.
void TurningProps_GetPropAngle(const TurningPropEntry *entry, u32 state, FixedVec3 *rotation)
{
    if (state >= TURNING_PROPS_STATES) {
        Debug_AssertFailed();
    }
    u32 angle = (entry->flags & 3) * kQuarter;
    if ((entry->flags & 0x4) == 0) {
        angle += state * kQuarter;
    } else {
        angle -= (state & 3) * kQuarter;
    }
    AxisAngle(rotation, entry->flags) = static_cast<u16>(angle);
}

u32 TurningProps_Setup(FieldSystem *fieldSystem)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr || fieldSystem->mapContext == nullptr) {
        return 0;
    }
    const u32 state = ReadWord(data, 0);
    const u32 variant = ReadWord(data, 1);
    if (variant >= TURNING_PROPS_VARIANTS || state >= TURNING_PROPS_STATES) {
        Debug_AssertFailed();
        return 0;
    }
    auto *work = static_cast<TurningWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(TurningWork)));
    if (work == nullptr) {
        return 0;
    }
    *work = {};
    work->variant = static_cast<u8>(variant);
    work->state = static_cast<u8>(state);
    work->count = static_cast<u8>(kLayouts[variant].count);
    fieldSystem->mapContext->gimmickData = work;
    for (u32 i = 0; i < work->count; ++i) {
        const TurningPropEntry &entry = kLayouts[variant].entries[i];
        const s32 lift = (entry.flags & 0x8) != 0 ? kHalfTile : 0;
        // The half tile centres the prop: x 3 becomes 3.5 tiles. Only props turning about x are
        // also raised by half a tile.
        const FixedVec3 position = { entry.x * kTile + kHalfTile, entry.height * kTile + lift,
            entry.z * kTile + kHalfTile };
        FixedVec3 rotation = { 0, 0, 0 };
        TurningProps_GetPropAngle(&entry, state, &rotation);
        work->slots[i] = static_cast<u8>(MapProp_Add(static_cast<MapProp *>(fieldSystem->mapProps),
            fieldSystem->areaData, entry.model, &position, &rotation,
            static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations)));
    }
    return work->count;
}

void TurningProps_Teardown(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->gimmickData != nullptr) {
        Heap_Free(fieldSystem->mapContext->gimmickData);
        // Cleared so that later collision checks and a second teardown find no work.
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

// Writes the blocked flag only on a hit; on a miss it returns 0 and leaves the caller's value
// alone.
int TurningProps_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32, int *blocked)
{
    const TurningWork *work = WorkOf(fieldSystem);
    if (work == nullptr) {
        return 0;
    }
    const Blocking &blocking = kBlocking[work->variant];
    // In state 2 of variant 0 the row starts at 2 * 6 = 12 and begins with rect 0, so tile (2, 8)
    // is blocked.
    const u8 *indices = blocking.indices + work->state * blocking.count;
    for (u32 i = 0; i < blocking.count; ++i) {
        const Rect &rect = blocking.rects[indices[i]];
        if (tileX >= rect.x && tileX < rect.x + rect.width && tileZ >= rect.z && tileZ < rect.z + rect.depth) {
            *blocked = 1;
            return 1;
        }
    }
    return 0;
}

// Direction 0 steps the state forward, 1 back and 2 by half a turn. The env is allocated before
// any state changes, so a failed allocation leaves the puzzle as it was.
bool TurningProps_Turn(FieldSystem *fieldSystem, u8 direction)
{
    TurningWork *work = WorkOf(fieldSystem);
    u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (direction > 2) {
        Debug_AssertFailed();
        return false;
    }
    if (work == nullptr || data == nullptr || fieldSystem->task == nullptr) {
        return false;
    }
    u32 *env = static_cast<u32 *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(u32)));
    if (env == nullptr) {
        return false;
    }
    *env = 0;
    const u32 state = work->state;
    work->direction = direction;
    work->progress = 0;
    work->size = direction == 2 ? 2 * kQuarter : kQuarter;
    // Adding 3 modulo 4 steps back one without going below zero: state 0 becomes 3.
    const u32 next = direction == 0 ? (state + 1) % 4 : direction == 1 ? (state + 3) % 4 : (state + 2) % 4;
    work->state = static_cast<u8>(next);
    // Keeps the gimmick data in step with the work, so the next set-up places the props as they
    // were left.
    WriteWord(data, 0, next);
    FieldSound_PlayEffect(TURNING_PROPS_SOUND);
    // Once the call succeeds the env belongs to the task, which frees it; on null it is still
    // owned here.
    if (FieldTask_Call(fieldSystem->task, TurningProps_TurnTask, env) == nullptr) {
        Heap_Free(env);
        return false;
    }
    return true;
}
