#pragma once
// The wild encounter rolls: the rate of the player's tile shaped by the
// lead creature, the flute effect and the held item; the walked-enough
// test, the base chance with its date adjustment and the rate roll; the
// repel; and the slot draw of each table kind. The parts that need a
// running field take their inputs as arguments so that the rolls are
// reproducible from a seed.
//
// Sources: wild_encounter.cpp.
#include "game/field_events/encounters/encounter_tables.h"
#include "zul/types.h"

inline constexpr u32 WILD_ABILITY_EGG = 123;

struct WildEncounterParams {
    u32 trainerId;
    u32 repelActive;
    u32 noScareAway;
    u8 repelLevel;
    u8 leadIsEgg;
    u8 leadAbility;
    u8 form422;
    u8 form423;
    u8 letterFormRow;
};

// What the roll reads of the field.
struct WildEncounterRollInput {
    u32 rate;
    bool fastTile; // tile behaviour 3, or the player is cycling
    bool datePenalty; // the save clock's penalty: no date adjustment
    u32 month; // 1-12
    u32 day;
};

// The lead's egg flag and ability, then the encounter data's forms and
// letter-form row (data may be null). Repel and scare-away start off.
void WildEncounterParams_Fill(WildEncounterParams *params, bool leadIsEgg, u32 leadAbility, const EncounterData *data,
    u32 trainerId);
// The repel of the special-encounter block: active only while steps are
// left and a creature that can battle leads it (level > 0).
void WildEncounterParams_SetRepel(WildEncounterParams *params, u32 repelSteps, u32 repelLeadLevel);

u32 WildEncounter_ApplyAbilityToRate(u32 fishing, u32 rate, const WildEncounterParams *params, u32 weather);
// Mode 1 halves, 2 adds half (no cap; kept in a byte).
u32 WildEncounter_ApplyFluteToRate(u32 rate, u32 mode);
u32 WildEncounter_ApplyHeldItemToRate(u32 rate, u32 heldItem);

// chance + the day's change; unchanged when suppressed, for chance 0 or
// a day without entry; a negative sum gives 1. A month outside 1-12 is a
// failed check and changes nothing.
u32 Encounter_AdjustRateForDay(u32 chance, u32 suppressed, u32 month, u32 day);

// The switch that stops every walking encounter (null: never stopped).
void WildEncounter_SetDisableSwitch(const s32 *disabled);
bool WildEncounter_AreRandomEncountersDisabled();

// The step roll: walked-enough test on *stepCounter, base chance, then the
// rate. Draws with Random_Below in that order.
bool WildEncounter_RollStepWith(u16 *stepCounter, const WildEncounterRollInput *input);
bool WildEncounter_IsRepelled(u32 level, const WildEncounterParams *params);

// Slot index from one Random_Below (100) draw of the kind's table; a rod
// outside 0-2 is a failed check and gives slot 0.
u32 WildEncounter_ChooseSlot(u32 kind, u32 rod);
// The slot for a draw 0-99 without drawing.
u32 WildEncounter_SlotOfDraw(u32 kind, u32 rod, u32 draw);
