#pragma once
// The day care: two slots of save block 8 that raise deposited creatures a
// step of experience per player step, roll an egg every 256 steps when
// the pair is compatible, and count down the hatch counters of the party's
// eggs once per egg cycle. Also the egg it gives (species, parents, moves
// and inherited values), the gift egg and the hatching of an egg.
//
// Bounds: a deposit while both slots are full and a withdrawal into a full
// party are refused before anything moves; the cycle counter is compared
// with at least the cycle length, so a shorter cycle after a date change
// still counts down. Species and moves from the save beyond the data give
// no compatibility and no moves.
//
// Sources: day_care.cpp, day_care_egg.cpp.
#include "zul/types.h"

struct BoxCreatureRecord;
struct CreatureRecord;
struct DayCare;
struct DayCareSlot;
struct FieldSystem;
struct Party;
struct SaveData;
struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 DAY_CARE_CYCLE_LENGTH = 255;
inline constexpr u32 DAY_CARE_SHORT_CYCLE_LENGTH = 230;
inline constexpr u32 DAY_CARE_MAX_NATURE_DRAWS = 2'401;
inline constexpr u32 SPECIES_ANY_PARTNER = 132;
inline constexpr u32 SPECIES_EGG_NAME = 494;
inline constexpr u32 EGG_BALL = 4;
inline constexpr u32 GAME_RECORD_DEPOSITS = 40;
inline constexpr u32 GAME_RECORD_EGGS_HATCHED = 11;

enum DayCareStatus : u32 {
    DAY_CARE_STATUS_EMPTY = 0,
    DAY_CARE_STATUS_EGG = 1,
    DAY_CARE_STATUS_ONE = 2,
    DAY_CARE_STATUS_TWO = 3,
};

u32 DayCare_CountDeposited(const DayCare *dayCare);
u32 DayCare_GetStatus(const DayCare *dayCare);
u32 DayCare_GetPairCompatibility(const BoxCreatureRecord *first, const BoxCreatureRecord *second);
// Of the two slots; 0 unless both hold a creature.
u32 DayCare_GetCompatibility(const DayCare *dayCare);
// 70 -> 0, 50 -> 1, 20 -> 2, anything else 3.
u32 Compatibility_MessageOf(u32 compatibility);
u32 Compatibility_MessageOfPair(const DayCare *dayCare);
// Script command 446's name for it.
inline u32 DayCare_GetCompatibilityMessage(const DayCare *dayCare)
{
    return Compatibility_MessageOfPair(dayCare);
}

u32 DayCareSlot_GetLevelNow(const DayCareSlot *slot);
u32 DayCareSlot_GetLevelsGained(const DayCareSlot *slot);
u32 DayCareSlot_GetPrice(const DayCareSlot *slot);

// 230 on the twelve short-cycle dates of a clock without a penalty, else 255.
u32 DayCare_GetCycleLengthForDate(u32 month, u32 day, bool penalty);
u32 FieldSystem_GetEggCycleLength(FieldSystem *fieldSystem);
// 1 when a party egg is due to hatch.
u32 DayCare_StepWithCycle(DayCare *dayCare, Party *party, u32 cycleLength);
u32 DayCare_OnStep(DayCare *dayCare, Party *party, FieldSystem *fieldSystem);
// The walking's step check: the day care of the field's save; 1 when an egg is due.
int DayCare_Step(FieldSystem *fieldSystem);

void DayCare_RollEggPersonality(DayCare *dayCare);
// parents[0] the mother's slot, parents[1] the father's; the egg species.
u32 DayCare_GetEggSpeciesAndParents(const DayCare *dayCare, u8 parents[2]);
void DayCare_GiveEgg(DayCare *dayCare, Party *party, const TrainerInfo *trainer);
void DayCare_ClearEgg(DayCare *dayCare);

// 1 deposited, 0 refused (no free slot, no such party creature).
u32 DayCare_Deposit(SaveData *save, u32 partySlot);
// The species given back, 0 for an empty slot or a full party.
u32 DayCare_Withdraw(SaveData *save, u32 slot, StringTemplate *words);
void DayCare_FormatNames(DayCare *dayCare, StringTemplate *words);
u32 DayCare_FormatPrice(DayCare *dayCare, u32 slot, StringTemplate *words);
u32 DayCare_FormatLevelsGained(DayCare *dayCare, u32 slot, StringTemplate *words);

CreatureRecord *Party_FindHatchableEgg(Party *party);
void Egg_Hatch(CreatureRecord *egg, u32 heapId);
// eggLocation 0 keeps field 152; met mode 4 also makes the trainer the owner.
void Egg_InitGift(CreatureRecord *egg, u32 species, u32 eggLocation, const TrainerInfo *trainer, u32 metMode,
    u32 metLocation, u32 heapId);
inline constexpr auto DayCare_InitEgg = Egg_InitGift;
