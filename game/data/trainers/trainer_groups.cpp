/*
 * Manages the six trainer-group records in the save: their names, founder details and a random
 * number that changes by the day. A slot counts as used when both of its names have a first
 * character, so initialisation must write end codes into them. TrainerGroups_SetSeed starts a
 * group's number, TrainerGroups_AdvanceDays moves all six on by the days passed, and
 * TrainerGroups_GetCurrentRandom reads the joined group's.
 */
#include "game/data/trainers/trainer_groups.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockTrainerGroups = 17;
constexpr u16 kNameEnd = 0xFFFF;

// Raises the failed check itself, so callers only choose what to return.
bool IsSlot(const TrainerGroups *groups, u32 slot)
{
    if (groups == nullptr || slot >= TRAINER_GROUP_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// One day turns x into x * multiplier + increment, with u32 wrap-around as part of the result.
constexpr u32 kDailyMultiplier = 1'103'515'245u;
constexpr u32 kDailyIncrement = 12'345u;

// The generator's step taken n times in one affine map, so that a clock
// moved years ahead costs no more than a day.
void AdvanceMap(u32 days, u32 *multiplier, u32 *increment)
{
    // Starts as the map that changes nothing, so zero days leave a value as it was.
    u32 a = 1;
    u32 c = 0;
    u32 stepA = kDailyMultiplier;
    u32 stepC = kDailyIncrement;
    // Each pass handles one bit of the day count while the step map doubles its reach, so at most
    // 32 passes are needed. Five days, binary 101, combine the one-day and the four-day maps.
    while (days != 0) {
        if ((days & 1) != 0) {
            a = stepA * a;
            c = stepA * c + stepC;
        }
        // Applying the step twice gives A * (A * x + C) + C, so the new increment needs the old
        // multiplier and must be worked out before that is squared.
        stepC = stepA * stepC + stepC;
        stepA = stepA * stepA;
        days >>= 1;
    }
    *multiplier = a;
    *increment = c;
}

void ClearName(u16 *name)
{
    // Fills all eight codes, so a shorter name written later is ended by what remains.
    for (u32 i = 0; i < TRAINER_GROUP_NAME_LENGTH; i++) {
        name[i] = kNameEnd;
    }
}

} // namespace

u32 TrainerGroups_GetSize()
{
    return sizeof(TrainerGroups);
}

void TrainerGroups_Init(void *block)
{
    auto *groups = static_cast<TrainerGroups *>(block);
    std::memset(groups, 0, sizeof *groups);
    // Must follow the zeroing: a first code of 0 is not the end code, and such a slot would read
    // as in use.
    for (TrainerGroup &group : groups->groups) {
        ClearName(group.groupName);
        ClearName(group.founderName);
    }
}

TrainerGroups *SaveData_GetTrainerGroups(SaveData *save)
{
    return static_cast<TrainerGroups *>(SaveData_GetBlock(save, kSaveBlockTrainerGroups));
}

u32 TrainerGroups_IsSlotInUse(const TrainerGroups *groups, u32 slot)
{
    if (!IsSlot(groups, slot)) {
        return 0;
    }
    const TrainerGroup &group = groups->groups[slot];
    return group.groupName[0] != kNameEnd && group.founderName[0] != kNameEnd ? 1 : 0;
}

const u16 *TrainerGroups_GetNameChars(const TrainerGroups *groups, u32 slot, u32 which)
{
    if (!IsSlot(groups, slot)) {
        return nullptr;
    }
    const TrainerGroup &group = groups->groups[slot];
    return which == 0 ? group.groupName : group.founderName;
}

u32 TrainerGroups_GetFlagA(const TrainerGroups *groups, u32 slot)
{
    // Returns the founderGender byte; a bad slot gives 0, which can't be told from a stored 0.
    return IsSlot(groups, slot) ? groups->groups[slot].founderGender : 0;
}

u32 TrainerGroups_GetFlagB(const TrainerGroups *groups, u32 slot)
{
    return IsSlot(groups, slot) ? groups->groups[slot].state : 0;
}

void TrainerGroups_SetName(TrainerGroups *groups, u32 slot, u32 which, const String *name)
{
    if (!IsSlot(groups, slot)) {
        return;
    }
    TrainerGroup &group = groups->groups[slot];
    u16 *chars = which == 0 ? group.groupName : group.founderName;
    // Clearing first keeps the tail of a longer old name from showing behind a shorter new one; a
    // null name simply leaves the name empty.
    ClearName(chars);
    if (name == nullptr) {
        return;
    }
    u32 length = String_GetLength(name);
    const u16 *source = String_GetChars(name);
    // Longer names are cut to eight codes. A name of exactly eight is stored without an end code,
    // so readers must stop at the length.
    for (u32 i = 0; i < length && i < TRAINER_GROUP_NAME_LENGTH; i++) {
        chars[i] = source[i];
    }
}

u32 TrainerGroups_HasName(const TrainerGroups *groups, const u16 *chars)
{
    if (groups == nullptr || chars == nullptr) {
        return 0;
    }
    for (u32 slot = 0; slot < TRAINER_GROUP_COUNT; slot++) {
        if (!TrainerGroups_IsSlotInUse(groups, slot)) {
            continue;
        }
        const u16 *name = groups->groups[slot].groupName;
        u32 i = 0;
        while (i < TRAINER_GROUP_NAME_LENGTH && name[i] == chars[i] && name[i] != kNameEnd) {
            i++;
        }
        // Equal to the end of the shorter, or over all eight characters.
        if (i == TRAINER_GROUP_NAME_LENGTH ? chars[i] == kNameEnd : name[i] == chars[i]) {
            return 1;
        }
    }
    return 0;
}

void TrainerGroups_SetSeed(TrainerGroups *groups, u32 slot, u32 seed)
{
    if (!IsSlot(groups, slot)) {
        return;
    }
    // Both start equal, but only dailyRandom moves with the days; id keeps the seed.
    groups->groups[slot].id = seed;
    groups->groups[slot].dailyRandom = seed;
}

u32 TrainerGroups_GetCurrentRandom(const TrainerGroups *groups)
{
    return IsSlot(groups, TRAINER_GROUP_JOINED) ? groups->groups[TRAINER_GROUP_JOINED].dailyRandom : 0;
}

void TrainerGroups_AdvanceDays(TrainerGroups *groups, u32 days)
{
    if (groups == nullptr) {
        return;
    }
    u32 multiplier;
    u32 increment;
    // Worked out once and applied to each slot, used or not, so groups with equal values stay
    // equal. A value of 1 becomes 1,103,527,590 after one day.
    AdvanceMap(days, &multiplier, &increment);
    for (TrainerGroup &group : groups->groups) {
        group.dailyRandom = group.dailyRandom * multiplier + increment;
    }
}
