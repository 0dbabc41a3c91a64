/*
 * Works out how likely an encounter is, whether one happens and which table slot it comes from.
 * The ability, flute and held item functions each take a rate and return the changed one; the
 * result goes into WildEncounter_RollStepWith as input->rate. WildEncounterParams carries the
 * lead's traits and the repel between the calls. Apart from the switch pointer and the random
 * generator, the functions work on their arguments alone.
 */
#include "game/field_events/encounters/wild_encounter.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

#include <algorithm>

namespace {

// Only the pointer is kept and it is read again at each check, so the value behind it must stay
// alive while it is set.
const s32 *sDisabled = nullptr;

// The shares of each table add up to 100, matching the draw from Random_Below (100).
constexpr u8 kLandShares[ENCOUNTER_LAND_SLOTS] = { 20, 20, 10, 10, 10, 10, 5, 5, 4, 4, 1, 1 };
constexpr u8 kWaterShares[ENCOUNTER_WATER_SLOTS] = { 60, 30, 5, 4, 1 };
constexpr u8 kGoodRodShares[ENCOUNTER_WATER_SLOTS] = { 40, 40, 15, 4, 1 };

struct DayChange {
    u8 day;
    s8 change;
};

// Per month, terminated by day 0.
constexpr DayChange kDateChanges[12][7] = {
    { { 1, -10 }, { 11, 5 }, { 12, 10 }, { 29, 5 } },
    { { 3, 5 }, { 11, 5 }, { 14, 0 }, { 27, 10 } },
    { { 3, 5 }, { 18, 5 }, { 21, -10 } },
    { { 1, 5 }, { 25, 5 }, { 26, -5 }, { 29, 5 } },
    { { 1, 0 }, { 3, 5 }, { 4, 0 }, { 5, 5 } },
    { { 21, 5 } },
    { { 7, 10 }, { 18, 5 }, { 24, 5 } },
    { { 13, -5 }, { 14, -5 }, { 15, 5 }, { 16, -5 } },
    { { 7, 5 }, { 12, 5 }, { 15, 5 }, { 20, 5 }, { 23, -10 }, { 28, 5 } },
    { { 5, 5 }, { 15, 5 }, { 30, 5 } },
    { { 3, -5 }, { 12, 5 }, { 21, 5 }, { 23, 0 } },
    { { 14, 5 }, { 23, 5 }, { 31, -5 } },
};

} // namespace

void WildEncounterParams_Fill(WildEncounterParams *params, bool leadIsEgg, u32 leadAbility, const EncounterData *data,
    u32 trainerId)
{
    *params = {};
    // The clearing above also drops any repel, so WildEncounterParams_SetRepel has to come after
    // this call.
    params->leadIsEgg = leadIsEgg ? 1 : 0;
    params->leadAbility = static_cast<u8>(leadIsEgg ? WILD_ABILITY_EGG : leadAbility);
    if (data != nullptr) {
        params->form422 = data->form422 != 0;
        params->form423 = data->form423 != 0;
        params->letterFormRow = static_cast<u8>(EncounterData_GetLetterFormRow(data));
    }
    params->trainerId = trainerId;
}

void WildEncounterParams_SetRepel(WildEncounterParams *params, u32 repelSteps, u32 repelLeadLevel)
{
    // With nobody able to battle there is no level to compare with.
    if (repelSteps == 0 || repelLeadLevel == 0) {
        params->repelActive = 0;
        params->repelLevel = 0;
        return;
    }
    params->repelActive = 1;
    // Capped before the cast, because a level of 256 would become 0 in the byte.
    params->repelLevel = static_cast<u8>(std::min<u32>(repelLeadLevel, 0xFF));
}

u32 WildEncounter_ApplyAbilityToRate(u32 fishing, u32 rate, const WildEncounterParams *params, u32 weather)
{
    // An egg returns the rate as it came, without the cap at the end.
    if (params->leadIsEgg) {
        return rate;
    }
    if (fishing == 0) {
        switch (params->leadAbility) {
        case 71:
        case 99:
        case 35:
            rate *= 2;
            break;
        case 8:
            if (weather == 10) {
                rate /= 2;
            }
            break;
        case 81:
            if (weather == 5 || weather == 6 || weather == 7) {
                rate /= 2;
            }
            break;
        case 73:
        case 95:
        case 1:
            rate /= 2;
            break;
        default:
            break;
        }
    }
    // A rate of 60 doubled to 120 is cut to 100. Halving rounds down, so 1 becomes 0. Fishing gets
    // this cap alone.
    return std::min<u32>(rate, 100);
}

u32 WildEncounter_ApplyFluteToRate(u32 rate, u32 mode)
{
    if (mode == 1) {
        return rate / 2;
    }
    if (mode == 2) {
        // 100 becomes 150, which still fits the byte; 25 becomes 37.
        return (rate + rate / 2) & 0xFF;
    }
    return rate;
}

u32 WildEncounter_ApplyHeldItemToRate(u32 rate, u32 heldItem)
{
    // Multiplying first loses less to rounding: 20 gives 40 / 3 = 13, not 12.
    return heldItem == 224 || heldItem == 320 ? rate * 2 / 3 : rate;
}

u32 Encounter_AdjustRateForDay(u32 chance, u32 suppressed, u32 month, u32 day)
{
    if (suppressed != 0 || chance == 0) {
        return chance;
    }
    if (month < 1 || month > 12) {
        Debug_AssertFailed();
        return chance;
    }
    // No month has more than six entries, so the zero-filled end of its row stops the loop.
    for (const DayChange &entry : kDateChanges[month - 1]) {
        if (entry.day == 0) {
            break;
        }
        if (entry.day == day) {
            const s32 sum = static_cast<s32>(chance) + entry.change;
            // On day 1 of month 1 a chance of 40 becomes 30. A sum of exactly 0 stays 0.
            return sum < 0 ? 1 : static_cast<u32>(sum);
        }
    }
    return chance;
}

void WildEncounter_SetDisableSwitch(const s32 *disabled)
{
    sDisabled = disabled;
}

bool WildEncounter_AreRandomEncountersDisabled()
{
    return sDisabled != nullptr && *sDisabled != 0;
}

bool WildEncounter_RollStepWith(u16 *stepCounter, const WildEncounterRollInput *input)
{
    if (WildEncounter_AreRandomEncountersDisabled()) {
        return false;
    }
    // The higher the rate, the fewer steps are needed: rate 30 gives 8 - 3 = 5, and from 80 on it
    // is 0.
    const u32 threshold = 8 - std::min<u32>(input->rate / 10, 8);
    if (*stepCounter < threshold) {
        if (*stepCounter < 0xFFFF) {
            (*stepCounter)++;
        }
        // Below the threshold only the draws 0-4 go on; the step has been counted by then.
        if (Random_Below(100) > 4) {
            return false;
        }
    }
    u32 chance = input->fastTile ? 70 : 40;
    chance = std::min<u32>(Encounter_AdjustRateForDay(chance, input->datePenalty, input->month, input->day), 100);
    if (Random_Below(100) >= chance) {
        return false;
    }
    // Both draws must pass: chance 40 with rate 30 lets about 12 in 100 through.
    return Random_Below(100) < input->rate;
}

bool WildEncounter_IsRepelled(u32 level, const WildEncounterParams *params)
{
    // A repel level of 20 keeps level 19 away but not level 20.
    return params->repelActive != 0 && level < params->repelLevel;
}

u32 WildEncounter_SlotOfDraw(u32 kind, u32 rod, u32 draw)
{
    const u8 *shares = kLandShares;
    u32 count = ENCOUNTER_LAND_SLOTS;
    if (kind != ENCOUNTER_KIND_LAND) {
        count = ENCOUNTER_WATER_SLOTS;
        if (kind == ENCOUNTER_KIND_WATER || rod == 0) {
            shares = kWaterShares;
        } else if (rod == 1 || rod == 2) {
            shares = kGoodRodShares;
        } else {
            Debug_AssertFailed();
            return 0;
        }
    }
    u32 upTo = 0;
    for (u32 i = 0; i < count; i++) {
        upTo += shares[i];
        // Land draw 45 is not below the sums 20 and 40 but is below 50, so it gives slot 2.
        if (draw < upTo) {
            return i;
        }
    }
    // Reached only by a draw of 100 or more.
    return count - 1;
}

u32 WildEncounter_ChooseSlot(u32 kind, u32 rod)
{
    return WildEncounter_SlotOfDraw(kind, rod, Random_Below(100));
}
