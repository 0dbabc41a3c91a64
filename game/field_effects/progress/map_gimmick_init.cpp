/*
 * Resets the saved gimmick state to the start values of one kind, with a function per kind number.
 * They reach the save through StateOf, get the kind's data block from MapGimmickState_InitKind and
 * fill it as raw bytes where the kind needs values. LiftGimmick_GetEntryFlag reads back what
 * MapGimmick_InitLift wrote, so their offsets must agree.
 */
#include "game/field_effects/progress/map_gimmick_init.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/misc_data.h"

#include <cstring>

namespace {

// MapGimmick_InitKind3 joins these bit numbers into one word, 0xAD0DC0.
constexpr u32 kLiftPlatformBits[] = { 6, 7, 8, 10, 11, 16, 18, 19, 21, 23 };
struct TurningStart {
    u32 position;
    s32 z; // entering on this row starts at position 0
};
// Indexed by variant. Variant 1 entered at z 21 starts at position 0, and at any other z at
// position 1.
constexpr TurningStart kTurningStarts[] = { { 2, 14 }, { 1, 21 }, { 0, 25 } };
constexpr u16 kPropLiftStart = 2;

// Per lift map: its row, the entry row z (position 0 there), whether the
// entry flag follows that row (else it is always set) and the fast flag.
struct LiftStart {
    s32 mapId;
    s32 z;
    bool entryByRow;
    u32 fast;
};
// The index of a row is written into the saved data, so reordering the rows would change what an
// existing save means.
constexpr LiftStart kLiftStarts[] = {
    { 291, 26, false, 0 },
    { 293, 48, false, 0 },
    { 294, 15, false, 0 },
    { 176, 15, true, 1 },
    { 178, 15, true, 1 },
    { 180, 15, true, 1 },
    { 182, 15, true, 1 },
    { 184, 23, true, 1 },
    { 185, 18, true, 1 },
};

void *StateOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetMapGimmickState(fieldSystem->saveData)
        : nullptr;
}

// Null without a save, so the functions that write data test the result first.
u8 *Init(FieldSystem *fieldSystem, u32 kind)
{
    void *state = StateOf(fieldSystem);
    return state != nullptr ? static_cast<u8 *>(MapGimmickState_InitKind(state, kind)) : nullptr;
}

// Counts in words, not bytes: word 1 is bytes 4 to 7. The copy avoids a u32 access through a byte
// pointer that may not be aligned.
void PutWord(u8 *data, u32 word, u32 value)
{
    std::memcpy(data + 4 * word, &value, sizeof value);
}

} // namespace

void MapGimmick_InitKind1(FieldSystem *fieldSystem)
{
    if (u8 *data = Init(fieldSystem, 1)) {
        data[0] = 1;
    }
}

void MapGimmick_InitKind2(FieldSystem *fieldSystem)
{
    // The result is dropped: kinds 2, 4, 8, 9 and 10 keep the block just as
    // MapGimmickState_InitKind leaves it.
    Init(fieldSystem, 2);
}

void MapGimmick_InitKind3(FieldSystem *fieldSystem)
{
    if (u8 *data = Init(fieldSystem, 3)) {
        u32 bits = 0;
        for (u32 bit : kLiftPlatformBits) {
            bits |= 1u << bit;
        }
        PutWord(data, 0, bits);
    }
}

void MapGimmick_InitKind4(FieldSystem *fieldSystem)
{
    Init(fieldSystem, 4);
}

bool MapGimmick_InitKind5(FieldSystem *fieldSystem, u32 variant)
{
    // Refused before Init runs, so a bad variant leaves the saved state untouched.
    if (variant >= sizeof kTurningStarts / sizeof kTurningStarts[0]) {
        Debug_AssertFailed();
        return false;
    }
    u8 *data = Init(fieldSystem, 5);
    if (data == nullptr) {
        return false;
    }
    const TurningStart &start = kTurningStarts[variant];
    const Location *location = fieldSystem->location;
    PutWord(data, 0, location != nullptr && location->z == start.z ? 0 : start.position);
    PutWord(data, 1, variant);
    return true;
}

void MapGimmick_InitKind6(FieldSystem *fieldSystem)
{
    void *state = StateOf(fieldSystem);
    // A state already of kind 6 is kept, so its data survives a second call; the other kinds start
    // over each time.
    if (state == nullptr || MapGimmickState_GetKind(state) == 6) {
        return;
    }
    auto *data = static_cast<u8 *>(MapGimmickState_InitKind(state, 6));
    std::memcpy(data, &kPropLiftStart, sizeof kPropLiftStart);
}

void MapGimmick_InitKind8(FieldSystem *fieldSystem)
{
    Init(fieldSystem, 8);
}

// Layout of the data: u16 position at byte 0, u16 table row at byte 2, u32 entry flag at byte 4,
// u32 fast flag at byte 8.
void MapGimmick_InitLift(FieldSystem *fieldSystem)
{
    u8 *data = Init(fieldSystem, 7);
    if (data == nullptr) {
        return;
    }
    const Location *location = fieldSystem->location;
    // row is a u16 because its two bytes are copied straight into the data.
    for (u16 row = 0; row < sizeof kLiftStarts / sizeof kLiftStarts[0]; row++) {
        const LiftStart &start = kLiftStarts[row];
        if (location == nullptr || location->mapId != start.mapId) {
            continue;
        }
        const bool atEntry = location->z == start.z;
        const u16 position = atEntry ? 0 : 1;
        std::memcpy(data, &position, sizeof position);
        std::memcpy(data + 2, &row, sizeof row);
        // Map 176 entered at z 15 gets flag 1 and at z 20 flag 0, while map 291 gets 1 on either
        // row.
        PutWord(data, 1, !start.entryByRow || atEntry ? 1 : 0);
        PutWord(data, 2, start.fast);
        return;
    }
    // Reached without a location or on a map outside the table. Only the entry flag is then set.
    Debug_AssertFailed();
    PutWord(data, 1, 1);
}

bool LiftGimmick_GetEntryFlag(FieldSystem *fieldSystem)
{
    void *state = StateOf(fieldSystem);
    // The block has the lift layout only while the kind is 7, so the kind is tested before byte 4
    // is read.
    if (state == nullptr || MapGimmickState_GetKind(state) != 7) {
        return false;
    }
    u32 flag = 0;
    std::memcpy(&flag, static_cast<const u8 *>(MapGimmickState_GetData(state, 7)) + 4, sizeof flag);
    return flag != 0;
}

void MapGimmick_InitKind9(FieldSystem *fieldSystem)
{
    Init(fieldSystem, 9);
}

void MapGimmick_InitKind10(FieldSystem *fieldSystem)
{
    Init(fieldSystem, 10);
}
