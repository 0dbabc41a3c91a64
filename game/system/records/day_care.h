#pragma once
// Save block 8: the two day-care slots (a boxed creature, an extra record
// and a step count each), the egg waiting to be collected and the egg-cycle
// step counter.
#include "game/data/creature/box_creature.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 DAY_CARE_SLOT_COUNT = 2;
inline constexpr u32 DAY_CARE_EXTRA_SIZE = 96;
// Two names in the extra record that a new slot leaves empty.
inline constexpr u32 DAY_CARE_EXTRA_NAME_OFFSET = 56;
inline constexpr u32 DAY_CARE_EXTRA_NAME_LENGTH = 8;
inline constexpr u32 DAY_CARE_EXTRA_SECOND_NAME_OFFSET = 72;
inline constexpr u32 DAY_CARE_EXTRA_SECOND_NAME_LENGTH = 11;

struct DayCareSlot {
    BoxCreatureRecord creature;
    u8 extra[DAY_CARE_EXTRA_SIZE];
    u32 steps;
};
static_assert(sizeof(DayCareSlot) == 236);
static_assert(offsetof(DayCareSlot, extra) == 136);
static_assert(offsetof(DayCareSlot, steps) == 232);

struct DayCare {
    DayCareSlot slots[DAY_CARE_SLOT_COUNT];
    u32 eggPersonality; // 0: no egg
    u8 stepCounter;
    u8 reserved[3];
};
static_assert(sizeof(DayCare) == 480);
static_assert(offsetof(DayCare, eggPersonality) == 472);
static_assert(offsetof(DayCare, stepCounter) == 476);

u32 DayCare_GetSize();
void DayCare_Init(void *block);
DayCare *SaveData_GetDayCare(SaveData *save);

// Slot 0 or 1; another slot is a failed check and gives slot 1.
DayCareSlot *DayCare_GetSlot(DayCare *dayCare, u32 slot);
BoxCreatureRecord *DayCareSlot_GetCreature(DayCareSlot *slot);
u8 *DayCareSlot_GetExtra(DayCareSlot *slot);
u32 DayCareSlot_GetSteps(const DayCareSlot *slot);
void DayCareSlot_SetSteps(DayCareSlot *slot, u32 steps);
void DayCareSlot_AddSteps(DayCareSlot *slot, u32 steps);
void DayCareSlot_Copy(const DayCareSlot *source, DayCareSlot *destination);
void DayCareSlot_Init(DayCareSlot *slot);

u32 DayCare_HasEgg(const DayCare *dayCare);
u32 DayCare_GetEggPersonality(const DayCare *dayCare);
void DayCare_SetEggPersonality(DayCare *dayCare, u32 personality);
u8 DayCare_GetStepCounter(const DayCare *dayCare);
void DayCare_SetStepCounter(DayCare *dayCare, u8 counter);
u32 DayCare_HaveDifferentLanguages(const DayCare *dayCare);
