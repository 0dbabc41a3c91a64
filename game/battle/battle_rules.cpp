/*
 * Answers questions about a stored creature by reading its values and comparing them with the
 * player's record, the held item's parameters or the field's weather. The variable move type is
 * chosen by move id, and 0 is the answer that leaves the move's own type in place.
 */
#include "game/battle/battle_rules.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/damage_calc.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

namespace {

// Ids of the moves whose type depends on the creature, its item or the weather.
constexpr u32 kJudgment = 449;
constexpr u32 kNaturalGift = 363;
constexpr u32 kHiddenPower = 237;
constexpr u32 kWeatherBall = 311;

// Abilities under which no weather acts.
constexpr u16 kCloudNine = 13;
constexpr u16 kAirLock = 76;

constexpr u32 kNameCompareCount = 7;
// Room in 16-bit units for the owner name that Creature_GetValue writes out.
constexpr u32 kOwnerNameChars = 8;

bool WeatherSuppressed(const BattleSystem *system, const BattleContext *context)
{
    // Without a system, or with a count at or above the maximum, all battler records are looked
    // at.
    const u32 count = system != nullptr && system->battlerCount < BATTLE_MAX_BATTLERS ? system->battlerCount
                                                                                       : BATTLE_MAX_BATTLERS;
    for (u32 n = 0; n < count; n++) {
        const BattlerRecord &battler = context->battlers[n];
        // A fainted battler's ability no longer holds the weather back.
        if (battler.hp != 0 && (battler.ability == kCloudNine || battler.ability == kAirLock)) {
            return true;
        }
    }
    return false;
}

u32 WeatherBallType(const BattleSystem *system, const BattleContext *context)
{
    return WeatherSuppressed(system, context) ? 0 : BattleRules_GetWeatherBallType(context->fieldConditions);
}

// The lowest bits of the six individual values.
u32 HiddenPowerType(const CreatureRecord *creature)
{
    u32 bits = 0;
    for (u32 n = 0; n < 6; n++) {
        // The six values have consecutive ids from CREATURE_VALUE_IV_HP, and value n gives bit n.
        // Values 31, 30, 31, 31, 30, 31 give 1 + 4 + 8 + 32 = 45.
        bits |= (Creature_GetValue(creature, CREATURE_VALUE_IV_HP + n, nullptr) & 1) << n;
    }
    return BattleRules_GetHiddenPowerType(bits);
}

} // namespace

bool Creature_IsPlayerFirstOwner(const BattleSystem *system, const CreatureRecord *creature)
{
    // Trainer info 0 is taken as the player's; without it nobody can match, so the answer is
    // false.
    const TrainerInfo *player = BattleSystem_GetTrainerInfo(system, 0);
    if (player == nullptr) {
        return false;
    }
    u16 name[kOwnerNameChars];
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, name);
    // All three must agree; the name is compared only after id and gender match.
    return TrainerInfo_GetId(player) == Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr)
        && TrainerInfo_GetGender(player) == Creature_GetValue(creature, CREATURE_VALUE_OWNER_GENDER, nullptr)
        && CharArray_CompareN(TrainerInfo_GetNameChars(player), name, kNameCompareCount) == 0;
}

u32 Creature_GetVariableMoveType(const BattleSystem *system, const BattleContext *context, const CreatureRecord *creature,
    u32 move)
{
    switch (move) {
    case kJudgment:
    case kNaturalGift: {
        // Both moves go by the held item: 363 uses the item's own move type parameter, while 449
        // turns the item's hold effect into a type.
        const u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
        if (move == kNaturalGift) {
            return static_cast<u32>(BattleContext_GetItemParam(context, item, ITEM_PARAM_MOVE_TYPE));
        }
        return Item_GetTypeForHoldEffect(
            static_cast<u32>(BattleContext_GetItemParam(context, item, ITEM_PARAM_HOLD_EFFECT)));
    }
    case kHiddenPower:
        return HiddenPowerType(creature);
    case kWeatherBall:
        // The context must be present here, since its battlers are searched for a weather-stopping
        // ability before fieldConditions is used.
        return WeatherBallType(system, context);
    default:
        return 0;
    }
}
