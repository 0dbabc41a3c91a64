#pragma once
// The trainer groups (save block 17): six 44-byte records. Slot 0 is the
// group the player founded, slot 1 the one the player belongs to, slots 2-5
// groups heard of through record mixing. A slot is in use unless the first
// character of either name is 0xFFFF, as every name is in a new game. A slot
// above 5 is a failed check: reads give 0 or null, writes change nothing.
// Each day the daily random of every slot advances one step of the linear
// congruential generator (x 1,103,515,245 + 12,345); a new seed starts it.
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct String;

inline constexpr u32 TRAINER_GROUP_COUNT = 6;
inline constexpr u32 TRAINER_GROUP_NAME_LENGTH = 8;

struct TrainerGroup {
    u16 groupName[TRAINER_GROUP_NAME_LENGTH];
    u16 founderName[TRAINER_GROUP_NAME_LENGTH];
    u8 founderGender;
    u8 state; // 2 once created
    u8 reserved[2];
    u32 id; // the seed the group was founded with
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

inline constexpr u32 TRAINER_GROUP_OWN = 0;
inline constexpr u32 TRAINER_GROUP_JOINED = 1;

TrainerGroups *SaveData_GetTrainerGroups(SaveData *save);
u32 TrainerGroups_IsSlotInUse(const TrainerGroups *groups, u32 slot);
// One of the slot's two 8-code names (which 0 the group's, any other the
// founder's), or null for a slot above 5 (failed check).
const u16 *TrainerGroups_GetNameChars(const TrainerGroups *groups, u32 slot, u32 which);
// Bytes 32 and 33 of the slot: the founder's gender and the state byte.
u32 TrainerGroups_GetFlagA(const TrainerGroups *groups, u32 slot);
u32 TrainerGroups_GetFlagB(const TrainerGroups *groups, u32 slot);
// Up to 8 characters of the string; a shorter name is ended with 0xFFFF.
void TrainerGroups_SetName(TrainerGroups *groups, u32 slot, u32 which, const String *name);
// 1 when the group name of a slot in use equals the 0xFFFF-ended text.
u32 TrainerGroups_HasName(const TrainerGroups *groups, const u16 *chars);
void TrainerGroups_SetSeed(TrainerGroups *groups, u32 slot, u32 seed);
// The daily random of the group the player belongs to (slot 1).
u32 TrainerGroups_GetCurrentRandom(const TrainerGroups *groups);
void TrainerGroups_AdvanceDays(TrainerGroups *groups, u32 days);
