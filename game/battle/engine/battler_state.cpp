/*
 * Answers yes-or-no questions about one battler from its record, ability, held item effect and the
 * field conditions. One table of ability cures serves two callers: Battler_CheckAbilityStatusCure
 * compares it with the conditions the battler has, BattleRules_AbilityPreventsStatus with status
 * bits passed in. The trap test builds on the grounded test and on a count of living foes with a
 * given ability. Battler_CheckAbilityStatusCure is the one that writes to the context; the others
 * read it.
 */
#include "game/battle/engine/battler_state.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/turn_controller.h"

namespace {

constexpr u32 kStatusSleep = 0x7;
// Covers bit 3, bit 7 and bits 8-11, so 0x8 and 0x80 both match.
constexpr u32 kStatusPoison = 0xF88;
constexpr u32 kStatusBurn = 1u << 4;
constexpr u32 kStatusFreeze = 1u << 5;
constexpr u32 kStatusParalysis = 1u << 6;
constexpr u32 kVolatileConfusion = 0x7;
constexpr u32 kVolatileInfatuation = 0xFu << 16;
constexpr u32 kAbilityItemLossSpeed = 84;
constexpr u32 kAbilityFloating = 26;
constexpr u32 kAbilityTrapsAll = 23;
constexpr u32 kAbilityTrapsType8 = 42;
constexpr u32 kAbilityTrapsGrounded = 71;
constexpr u32 kHoldEffectGrounding = 106;
constexpr u32 kHoldEffectNeverTrapped = 123;
constexpr u32 kTypeAirborne = 2;
constexpr u32 kTypeTrappable = 8;
constexpr u32 kFieldGrounded = 0x7u << 12;
constexpr u32 kValueLevitation = 79;
constexpr u32 kValueHadItem = 82;
constexpr u32 kSubScriptAbilityCure = 221;

struct Cure {
    u32 ability;
    bool onVolatile;
    u32 mask;
    u32 kind;
};

// The onVolatile flag picks the word a mask is tested against. It matters because masks overlap:
// 0x7 is sleep in status but confusion in volatileStatus.
const Cure kCures[] = {
    { 7, false, kStatusParalysis, ABILITY_CURE_PARALYSIS },
    { 12, true, kVolatileInfatuation, ABILITY_CURE_INFATUATION },
    { 15, false, kStatusSleep, ABILITY_CURE_SLEEP },
    { 72, false, kStatusSleep, ABILITY_CURE_SLEEP },
    { 17, false, kStatusPoison, ABILITY_CURE_POISON },
    { 20, true, kVolatileConfusion, ABILITY_CURE_CONFUSION },
    { 40, false, kStatusFreeze, ABILITY_CURE_FREEZE },
    { 41, false, kStatusBurn, ABILITY_CURE_BURN },
};

bool HasType(const BattlerRecord &r, u32 type)
{
    return r.type1 == type || r.type2 == type;
}

} // namespace

bool Battler_CheckAbilityStatusCure(BattleSystem *system, BattleContext *context, u32 battler, bool reportOnly)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    BattlerRecord &r = context->battlers[battler];
    const u32 ability = Battler_GetAbility(context, battler);
    // This ability has no row in the table. It notes that an item is held, with reportOnly too,
    // and reports no cure.
    if (ability == kAbilityItemLossSpeed) {
        if (r.heldItem != 0) {
            const u32 set = 1;
            BattleContext_SetBattlerValue(context, battler, kValueHadItem, &set);
        }
        return false;
    }
    for (const Cure &cure : kCures) {
        const u32 word = cure.onVolatile ? r.volatileStatus : r.status;
        // Ability 20 with volatileStatus 0x3 gives 0x3 & 0x7 = 3, so its row applies with the
        // confusion kind.
        if (cure.ability != ability || (word & cure.mask) == 0) {
            continue;
        }
        // Set in report mode too, so a caller that asks without running the sub-script still gets
        // the message values.
        context->msgBattler = static_cast<s32>(battler);
        context->msgAbility = static_cast<s32>(ability);
        context->msgNumber = static_cast<s32>(cure.kind);
        if (!reportOnly) {
            BattleController_RunSubScriptThen(system, context, kSubScriptAbilityCure, context->controllerStep);
        }
        return true;
    }
    return false;
}

bool BattleRules_AbilityPreventsStatus(const BattleContext *, u32 ability, u32 statusBits)
{
    for (const Cure &cure : kCures) {
        // Volatile rows are left out because statusBits uses the layout of status; otherwise
        // ability 20, whose mask is 0x7, would seem to keep sleep away.
        if (!cure.onVolatile && cure.ability == ability && (statusBits & cure.mask) != 0) {
            return true;
        }
    }
    return false;
}

bool Battler_IsGrounded(const BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return true;
    }
    // Tested first because a grounding item or field overrides the ability, the levitation value
    // and the airborne type below.
    if (Battler_GetHeldItemEffect(context, battler) == kHoldEffectGrounding
        || (context->fieldConditions & kFieldGrounded) != 0) {
        return true;
    }
    const BattlerRecord &r = context->battlers[battler];
    return Battler_GetAbility(context, battler) != kAbilityFloating
        && BattleContext_GetBattlerValue(context, battler, kValueLevitation, nullptr) == 0
        && !HasType(r, kTypeAirborne);
}

u32 BattleRules_CountFoesWithAbility(BattleSystem *system, BattleContext *context, u32 battler, u32 ability)
{
    return BattleRules_CountAbility(system, context, ABILITY_COUNT_OTHER_SIDE_LIVING, battler, ability);
}

bool Battler_IsTrapped(BattleSystem *system, BattleContext *context, u32 battler)
{
    // This held effect wins over every trap below, including those already set in the battler's
    // own flags.
    if (battler >= BATTLE_MAX_BATTLERS || Battler_GetHeldItemEffect(context, battler) == kHoldEffectNeverTrapped) {
        return false;
    }
    const BattlerRecord &r = context->battlers[battler];
    if ((r.volatileStatus & ((0x7u << 13) | (1u << 26))) != 0 || (r.battlerEffectFlags & (1u << 10)) != 0) {
        return true;
    }
    // A battler with this ability is itself exempt from it, so two facing each other do not trap
    // one another.
    if (Battler_GetAbility(context, battler) != kAbilityTrapsAll
        && BattleRules_CountFoesWithAbility(system, context, battler, kAbilityTrapsAll) != 0) {
        return true;
    }
    if (HasType(r, kTypeTrappable)
        && BattleRules_CountFoesWithAbility(system, context, battler, kAbilityTrapsType8) != 0) {
        return true;
    }
    // The last trap works on grounded battlers alone; an airborne type escapes it unless an item
    // or the field grounds it.
    return Battler_IsGrounded(context, battler)
        && BattleRules_CountFoesWithAbility(system, context, battler, kAbilityTrapsGrounded) != 0;
}

bool Battler_CanChooseAction(const BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return true;
    }
    // Bits 4-6, 10-12 and 22: a nonzero value in one of these fields means the battler has no free
    // choice.
    const u32 bound = (0x7u << 4) | (0x7u << 10) | (1u << 22);
    return (context->battlers[battler].volatileStatus & bound) == 0;
}

bool Battler_CanShowStatusVisual(const BattleContext *context, u32 battler, u32 visual)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const BattlerRecord &r = context->battlers[battler];
    const u32 hidden = (1u << 6) | (1u << 7) | (1u << 18) | (1u << 29);
    if ((r.volatileStatus & (1u << 24)) == 0 && (r.battlerEffectFlags & hidden) == 0) {
        return true;
    }
    // Reached while the battler is hidden. Visuals 15-22, 25 and 26 are still shown; others, such
    // as 23 and 24, are not.
    switch (visual) {
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 26:
        return true;
    default:
        return false;
    }
}
