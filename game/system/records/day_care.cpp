/*
 * Manages the day-care save block in place. The getters for slots, creatures and extra records
 * return pointers into that block, so writing through them changes the saved data directly.
 * Whether an egg waits is not stored separately but follows from its personality.
 */
#include "game/system/records/day_care.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kFieldLanguage = 12;

// Zeroes the whole name, then puts the end character first. The offset counts bytes and the length
// 16-bit characters: the first name fills bytes 56 to 71, the second 72 to 93. The end character
// is copied bytewise because the extra record is a plain byte array.
void EmptyName(u8 *extra, u32 offset, u32 length)
{
    std::memset(extra + offset, 0, length * sizeof(u16));
    const u16 end = CHAR_END;
    std::memcpy(extra + offset, &end, sizeof end);
}

} // namespace

u32 DayCare_GetSize()
{
    return sizeof(DayCare);
}

void DayCare_Init(void *block)
{
    DayCare *dayCare = static_cast<DayCare *>(block);
    std::memset(dayCare, 0, sizeof *dayCare);
    for (DayCareSlot &slot : dayCare->slots) {
        // Runs after the zeroing, so whatever the clear writes into the creature record stays.
        BoxCreature_Clear(&slot.creature);
    }
    dayCare->eggPersonality = 0;
    dayCare->stepCounter = 0;
}

DayCare *SaveData_GetDayCare(SaveData *save)
{
    return static_cast<DayCare *>(SaveData_GetBlock(save, SAVE_BLOCK_DAY_CARE));
}

DayCareSlot *DayCare_GetSlot(DayCare *dayCare, u32 slot)
{
    if (slot >= DAY_CARE_SLOT_COUNT) {
        Debug_AssertFailed();
        // Keeps the index inside the array after a failed check.
        slot = DAY_CARE_SLOT_COUNT - 1;
    }
    return &dayCare->slots[slot];
}

BoxCreatureRecord *DayCareSlot_GetCreature(DayCareSlot *slot)
{
    return &slot->creature;
}

u8 *DayCareSlot_GetExtra(DayCareSlot *slot)
{
    return slot->extra;
}

u32 DayCareSlot_GetSteps(const DayCareSlot *slot)
{
    return slot->steps;
}

void DayCareSlot_SetSteps(DayCareSlot *slot, u32 steps)
{
    slot->steps = steps;
}

void DayCareSlot_AddSteps(DayCareSlot *slot, u32 steps)
{
    slot->steps += steps;
}

void DayCareSlot_Copy(const DayCareSlot *source, DayCareSlot *destination)
{
    std::memcpy(destination, source, sizeof(DayCareSlot));
}

// Resets the creature, the steps and the two names; the other bytes of the extra record keep their
// old values.
void DayCareSlot_Init(DayCareSlot *slot)
{
    BoxCreature_Clear(&slot->creature);
    slot->steps = 0;
    EmptyName(slot->extra, DAY_CARE_EXTRA_NAME_OFFSET, DAY_CARE_EXTRA_NAME_LENGTH);
    EmptyName(slot->extra, DAY_CARE_EXTRA_SECOND_NAME_OFFSET, DAY_CARE_EXTRA_SECOND_NAME_LENGTH);
}

u32 DayCare_HasEgg(const DayCare *dayCare)
{
    return dayCare->eggPersonality != 0 ? 1 : 0;
}

u32 DayCare_GetEggPersonality(const DayCare *dayCare)
{
    return dayCare->eggPersonality;
}

void DayCare_SetEggPersonality(DayCare *dayCare, u32 personality)
{
    // Setting 0 removes the egg, since DayCare_HasEgg tests this same value.
    dayCare->eggPersonality = personality;
}

u8 DayCare_GetStepCounter(const DayCare *dayCare)
{
    return dayCare->stepCounter;
}

void DayCare_SetStepCounter(DayCare *dayCare, u8 counter)
{
    dayCare->stepCounter = counter;
}

u32 DayCare_HaveDifferentLanguages(const DayCare *dayCare)
{
    // Both slots are read without checking that they hold a creature, so callers should know that
    // both are filled.
    u32 first = BoxCreature_GetValue(&dayCare->slots[0].creature, kFieldLanguage, nullptr);
    u32 second = BoxCreature_GetValue(&dayCare->slots[1].creature, kFieldLanguage, nullptr);
    return first != second ? 1 : 0;
}
