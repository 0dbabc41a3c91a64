/*
 * Places a prop for each table row whose daily flag is set, and makes the tiles around it block
 * movement and start a script. Set-up fills the work block and adds the props once, for the map's
 * stay. The collision and interaction checks do not use that block; they go through the table and
 * read the flags again on each call. Teardown frees the block and clears the map context's
 * pointer.
 */
#include "game/field_events/gimmicks/daily_objects.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kKind = 10;
constexpr s32 kOne = 4096;
constexpr u32 kFlagTest = 2;
constexpr u16 kUpOnlyIndex = 5;

// Position is in 20.12 world units, while the area is in tiles with both ends included. The index
// picks the flag, the model and the script.
struct DailyObjectRow {
    u16 index;
    u16 hasArea;
    s32 x, y, z;
    s16 xMin, zMin, xMax, zMax;
};

constexpr s32 Units(s32 n)
{
    return n * kOne;
}

// An index may have several rows: 9 has four, which share one flag, one model and one script. Rows
// with hasArea 0 are placed as props but neither block nor start a script.
const DailyObjectRow kRows[DAILY_OBJECT_ROW_COUNT] = {
    { 0, 1, Units(200), 0, Units(112), 11, 5, 13, 8 },
    { 1, 1, Units(240), 0, Units(112), 14, 5, 15, 8 },
    { 2, 1, Units(216), 0, Units(168), 11, 9, 13, 10 },
    { 3, 1, Units(296), 0, Units(128), 18, 6, 20, 9 },
    { 4, 1, Units(328), 0, Units(120), 17, 6, 17, 7 },
    { 5, 1, Units(192), 0, Units(56), 11, 3, 12, 3 },
    { 6, 1, Units(232), 0, Units(56), 13, 3, 15, 3 },
    { 7, 1, Units(272), 0, Units(56), 16, 3, 17, 3 },
    { 8, 1, Units(304), 0, Units(56), 18, 3, 19, 3 },
    { 9, 1, Units(24), 0, Units(56), 1, 3, 1, 3 },
    { 9, 1, Units(328), 0, Units(56), 20, 3, 20, 3 },
    { 9, 1, Units(24), 0, Units(184), 1, 11, 1, 11 },
    { 9, 1, Units(328), 0, Units(184), 20, 11, 20, 11 },
    { 10, 1, Units(32), 0, Units(136), 1, 7, 2, 9 },
    { 11, 0, Units(296), 0, Units(56), 0, 0, 0, 0 },
    { 12, 1, Units(40), 0, Units(56), 2, 3, 2, 3 },
    { 13, 1, Units(104), 0, Units(56), 6, 3, 6, 3 },
    { 14, 1, Units(40), 0, Units(88), 1, 4, 2, 6 },
    { 15, 1, Units(96), 0, Units(160), 4, 9, 7, 10 },
    { 16, 0, Units(184), 0, Units(24), 0, 0, 0, 0 },
    { 17, 0, Units(136), 0, Units(24), 0, 0, 0, 0 },
    { 18, 0, Units(104), 0, Units(168), 0, 0, 0, 0 },
    { 19, 0, Units(120), 0, Units(104), 0, 0, 0, 0 },
};

// One entry for each table row, so a set-up that shows every row still finds a free one.
struct DailyObjectWork {
    FieldSystem *fieldSystem;
    u16 used[DAILY_OBJECT_ROW_COUNT];
};

VarsFlags *VarsOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData) : nullptr;
}

// Without save data nothing is shown, so nothing is placed and no tile blocks.
bool IsShown(FieldSystem *fieldSystem, u32 index)
{
    VarsFlags *vars = VarsOf(fieldSystem);
    return vars != nullptr && SystemFlags_DailyEventFlagOp(vars, kFlagTest, index) != 0;
}

// Starts at the given row so that a caller can go on after a match; one past the last row is
// allowed and gives null.
const DailyObjectRow *MatchingRow(FieldSystem *fieldSystem, s32 x, s32 z, const DailyObjectRow *from)
{
    for (const DailyObjectRow *row = from; row < kRows + DAILY_OBJECT_ROW_COUNT; row++) {
        // The hasArea test is needed because rows without an area hold zeros, which would
        // otherwise match tile (0, 0).
        if (row->hasArea == 1 && IsShown(fieldSystem, row->index) && x >= row->xMin && x <= row->xMax &&
            z >= row->zMin && z <= row->zMax) {
            return row;
        }
    }
    return nullptr;
}

DailyObjectWork *WorkOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->mapContext != nullptr
        ? static_cast<DailyObjectWork *>(fieldSystem->mapContext->gimmickData)
        : nullptr;
}

void PlaceRow(DailyObjectWork *work, const DailyObjectRow &row)
{
    FieldSystem *fieldSystem = work->fieldSystem;
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    for (u16 &used : work->used) {
        if (used != 0) {
            continue;
        }
        // The entry is taken even when there is no prop list, so the count tells how many rows
        // were shown, not how many props were made.
        used = 1;
        if (props != nullptr) {
            const FixedVec3 position = { row.x, row.y, row.z };
            const FixedVec3 rotation = {};
            MapProp_Add(props, fieldSystem->areaData, DAILY_OBJECT_FIRST_MODEL + row.index, &position, &rotation,
                static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
        }
        return;
    }
}

} // namespace

void DailyObjectGimmick_Setup(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return;
    }
    auto *work = static_cast<DailyObjectWork *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(DailyObjectWork)));
    if (work == nullptr) {
        return;
    }
    // PlaceRow takes the first entry that is 0, so the block has to be cleared before any row is
    // placed.
    std::memset(work, 0, sizeof *work);
    work->fieldSystem = fieldSystem;
    fieldSystem->mapContext->gimmickData = work;
    for (u32 index = 0; index < SYSFLAG_DAILY_EVENTS; index++) {
        if (!IsShown(fieldSystem, index)) {
            continue;
        }
        // Goes through the whole table without stopping at the first match, so that index 9 gets
        // all four of its props.
        for (const DailyObjectRow &row : kRows) {
            if (row.index == index) {
                PlaceRow(work, row);
            }
        }
    }
}

void DailyObjectGimmick_Teardown(FieldSystem *fieldSystem)
{
    DailyObjectWork *work = WorkOf(fieldSystem);
    if (work != nullptr) {
        Heap_Free(work);
        fieldSystem->mapContext->gimmickData = nullptr;
    }
}

// The result is returned and also written to blocked, which may be null here.
int DailyObjectGimmick_IsBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32, int *blocked)
{
    const bool hit = MatchingRow(fieldSystem, tileX, tileZ, kRows) != nullptr;
    if (blocked != nullptr) {
        *blocked = hit ? 1 : 0;
    }
    return hit ? 1 : 0;
}

int DailyObjectGimmick_TryInteract(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction)
{
    if (!FieldSystem_HasSpecialState(fieldSystem, kKind)) {
        return 0;
    }
    for (const DailyObjectRow *row = MatchingRow(fieldSystem, tileX, tileZ, kRows); row != nullptr;
         row = MatchingRow(fieldSystem, tileX, tileZ, row + 1)) {
        const u16 script = row->index == kUpOnlyIndex ? DAILY_OBJECT_UP_SCRIPT
                                                      : static_cast<u16>(DAILY_OBJECT_FIRST_SCRIPT + row->index);
        // The row with index 5 answers only when direction is 0. At tile (11, 3) with direction 2
        // it is passed over, the search goes on from the next row, finds no other area there and
        // returns 0.
        if (script == DAILY_OBJECT_UP_SCRIPT && direction != 0) {
            continue;
        }
        ScriptManager_Start(fieldSystem, script, nullptr);
        return 1;
    }
    return 0;
}

u32 DailyObjectGimmick_CountPlaced(FieldSystem *fieldSystem)
{
    DailyObjectWork *work = WorkOf(fieldSystem);
    u32 count = 0;
    for (u32 i = 0; work != nullptr && i < DAILY_OBJECT_ROW_COUNT; i++) {
        // Entries are 0 or 1, so their sum is the number of rows placed; without a work block it
        // is 0.
        count += work->used[i];
    }
    return count;
}
