/*
 * Builds the record the town map reads when it opens. TownMapArgs_New allocates and clears the
 * block, and TownMapArgs_Fill then gathers everything from the field system and its save data. The
 * helpers in the unnamed namespace each handle one source and put up with missing save data by
 * leaving zeros or using a fallback. Fill clears the record before any of them run, and the unlock
 * mask and skipped fields depend on that.
 */
#include "game/field_effects/progress/town_map_args.h"

#include "fs/fs_file.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kFlagTest = 2;
constexpr u16 kOtherKind = 4;
constexpr u32 kBlockTiles = 32;

// Tile offset taken off the player's position on one map. On map 573, a player at (25, 12) becomes
// (25 - 21, 12 - 10) = (4, 2).
struct PositionCorrection {
    s32 mapId;
    s32 x;
    s32 z;
};
const PositionCorrection kCorrections[] = {
    { 573, 21, 10 }, { 574, 0, 35 }, { 575, 15, 0 }, { 576, 47, 21 }, { 577, 57, 34 },
    { 579, 57, 34 }, { 580, 56, 38 }, { 581, 74, 32 }, { 582, 0, 0 }, { 583, 70, 30 },
};

// Maps each arrival slot of the record to its saved arrival index. Slots 0-15 match, but 16-19
// read 17, 67, 16 and 68, so the order here must stay in step with what the map screen expects.
const u8 kArrivalOrder[TOWN_MAP_ARRIVALS] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 67, 16, 68 };

VarsFlags *VarsOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData) : nullptr;
}

FieldSaveState *StateOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetFieldSaveState(fieldSystem->saveData) : nullptr;
}

// 2 bits "exists", 2 bits the result, per condition.
u8 Evaluate(FieldSystem *fieldSystem, u8 kind, u8 number)
{
    // An unknown kind gives 0, so "no condition" differs from "condition not met", which gives 1.
    // A met condition gives 1 | 1 << 2 = 5.
    VarsFlags *vars = VarsOf(fieldSystem);
    u32 result = 0;
    if (kind == TOWNMAP_COND_ARRIVAL) {
        result = vars != nullptr ? SystemFlags_ArrivalFlagOp(vars, kFlagTest, number) : 0;
    } else if (kind == TOWNMAP_COND_EVENT_FLAG) {
        result = vars != nullptr && VarsFlags_CheckFlag(vars, number) ? 1 : 0;
    } else {
        return 0;
    }
    return static_cast<u8>(1 | (result != 0 ? 1 : 0) << 2);
}

void FillPosition(FieldSystem *fieldSystem, TownMapArgs *args)
{
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    FieldSaveState *state = StateOf(fieldSystem);
    s32 x = avatar != nullptr ? PlayerAvatar_GetX(avatar) : 0;
    s32 z = avatar != nullptr ? PlayerAvatar_GetZ(avatar) : 0;
    // -1 matches no row of the table, so without save state the position stays uncorrected.
    const s32 mapId = state != nullptr ? FieldSaveState_GetCurrentLocation(state)->mapId : -1;
    for (u32 i = sizeof kCorrections / sizeof kCorrections[0]; i-- > 0;) {
        if (kCorrections[i].mapId == mapId) {
            x -= kCorrections[i].x;
            z -= kCorrections[i].z;
            break;
        }
    }
    // Looks up the map under the corrected tile, 32 tiles to a matrix cell: tile (70, 40) falls in
    // cell (2, 1). The correction has to come first or the wrong cell is read.
    const u32 cellMap = fieldSystem->mapMatrix != nullptr
        ? MapMatrix_GetMapIdAt(fieldSystem->mapMatrix, x / static_cast<s32>(kBlockTiles), z / static_cast<s32>(kBlockTiles))
        : 0;
    if (MapHeader_UsesWorldMatrix(cellMap) || state == nullptr) {
        args->playerX = x;
        args->playerZ = z;
        return;
    }
    // The cell lies outside the world matrix, so the player's own tiles mean nothing on the town
    // map and the saved escape location stands in for them.
    const Location *escape = FieldSaveState_GetEscapeLocation(state);
    args->playerX = escape->x;
    args->playerZ = escape->z;
}

void FillTrail(FieldSystem *fieldSystem, TownMapArgs *args)
{
    FieldSaveState *state = StateOf(fieldSystem);
    if (state == nullptr) {
        return;
    }
    const TownMapTrail *ring = FieldSaveState_GetTownMapTrail(state);
    // With five entries, adding 4 steps back one from nextIndex, and the loop walks on backwards:
    // nextIndex 2 visits slots 1, 0, 4, 3, 2.
    u32 slot = (ring->nextIndex + 4) % TOWN_MAP_TRAIL_ENTRIES;
    for (TownMapTrailStop &stop : args->trail) {
        const TownMapTrailEntry &entry = ring->entries[slot];
        stop.blockX = entry.blockX;
        stop.blockZ = entry.blockZ;
        stop.kind = entry.marker < kOtherKind ? entry.marker : kOtherKind;
        stop.valid = entry.used;
        // Adds the ring size less one instead of subtracting 1, because slot is unsigned and would
        // wrap at 0.
        slot = (slot + TOWN_MAP_TRAIL_ENTRIES - 1) % TOWN_MAP_TRAIL_ENTRIES;
    }
}

} // namespace

void TownMapArgs_ClearBuffer(void *buffer, u32 size)
{
    if (buffer != nullptr) {
        std::memset(buffer, 0, size);
    }
}

bool TownMapArgs_ReadConditionFile(FieldSystem *fieldSystem, TownMapArgs *args, const char *path)
{
    FsFile file;
    FS_InitFile(&file);
    if (FS_OpenFile(&file, path) != 1) {
        Debug_AssertFailed();
        return false;
    }
    u8 countBytes[4] = {};
    s32 count = 0;
    if (FS_ReadFile(&file, countBytes, 4) == 4) {
        // A count that cannot be read in full stays 0, and the function still returns true with no
        // conditions.
        std::memcpy(&count, countBytes, 4);
    }
    // The count is one byte in the record and the record has room for 200.
    if (count < 0) {
        count = 0;
    }
    if (count > static_cast<s32>(TOWN_MAP_CONDITION_ROOM)) {
        count = TOWN_MAP_CONDITION_ROOM;
    }
    s32 read = 0;
    for (; read < count; read++) {
        u8 record[4] = {};
        if (FS_ReadFile(&file, record, 4) != 4) {
            break;
        }
        // Two conditions share one byte, the first in the low four bits. First met and second
        // unmet gives 5 | 1 << 4 = 0x15.
        args->conditions[read] = static_cast<u8>(Evaluate(fieldSystem, record[0], record[1]) |
            Evaluate(fieldSystem, record[2], record[3]) << 4);
    }
    // Entries from this index on are not written here and keep what args held, which is 0 when
    // called from Fill.
    args->conditionCount = static_cast<u8>(read);
    FS_CloseFile(&file);
    return true;
}

void TownMapArgs_Fill(FieldSystem *fieldSystem, TownMapArgs *args, u32 mode)
{
    if (args == nullptr) {
        return;
    }
    TownMapArgs_ClearBuffer(args, sizeof *args);
    // The helpers below read through fieldSystem unchecked, so this return must stay ahead of
    // them.
    if (fieldSystem == nullptr) {
        args->mode = static_cast<u8>(mode);
        return;
    }
    FillPosition(fieldSystem, args);
    if (fieldSystem->saveData != nullptr) {
        args->gender = TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData));
    }
    FillTrail(fieldSystem, args);
    if (VarsFlags *vars = VarsOf(fieldSystem)) {
        for (u32 i = 0; i < 4; i++) {
            // Bit i stands for unlock i; unlocks 0 and 2 give mask 5.
            args->unlockMask |= static_cast<u16>(SystemVars_IsUnlockSet(vars, i) ? 1u << i : 0);
        }
        for (u32 i = 0; i < TOWN_MAP_ARRIVALS; i++) {
            args->arrivals[i] = static_cast<u8>(SystemFlags_ArrivalFlagOp(vars, kFlagTest, kArrivalOrder[i]) != 0);
        }
    }
    TownMapArgs_ReadConditionFile(fieldSystem, args, TOWN_MAP_CONDITION_FILE);
    args->mode = static_cast<u8>(mode);
}

TownMapArgs *TownMapArgs_New(FieldSystem *fieldSystem, u32 heapId, u32 mode)
{
    auto *args = static_cast<TownMapArgs *>(Heap_AllocFromHead(heapId, TOWN_MAP_ARGS_SIZE));
    if (args != nullptr) {
        // Fill clears only sizeof *args, so this covers the whole allocation. The caller owns the
        // returned block.
        TownMapArgs_ClearBuffer(args, TOWN_MAP_ARGS_SIZE);
        TownMapArgs_Fill(fieldSystem, args, mode);
    }
    return args;
}
