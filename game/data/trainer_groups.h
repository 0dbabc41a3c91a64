#pragma once
// The trainer groups (save block 17): six 44-byte records. Slot 0 is the
// group the player founded, slot 1 the one the player belongs to, slots 2-5
// groups heard of through record mixing.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 TRAINER_GROUP_COUNT = 6;
inline constexpr u32 TRAINER_GROUP_NAME_LENGTH = 8;

struct TrainerGroup {
    u16 groupName[TRAINER_GROUP_NAME_LENGTH];
    u16 founderName[TRAINER_GROUP_NAME_LENGTH];
    u8 founderGender;
    u8 state; // 2 once created
    u8 reserved[2];
    u32 id;
    u32 dailyRandom;
};
static_assert(sizeof(TrainerGroup) == 44);
static_assert(offsetof(TrainerGroup, founderName) == 16);
static_assert(offsetof(TrainerGroup, founderGender) == 32);
static_assert(offsetof(TrainerGroup, id) == 36);

struct TrainerGroups {
    TrainerGroup groups[TRAINER_GROUP_COUNT];
};
static_assert(sizeof(TrainerGroups) == 264);

TrainerGroups *SaveData_GetTrainerGroups(SaveData *save);
// One of the slot's two 8-code names (which 0 the group's, any other the
// founder's), or null for a slot above 5 (failed check).
const u16 *TrainerGroups_GetNameChars(const TrainerGroups *groups, u32 slot, u32 which);
