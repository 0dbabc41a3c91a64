/*
 * Decides whether a battler is held in battle and whether an attempt to flee succeeds.
 * BattleRules_CheckEscapeBlocked goes from exemptions through trapping abilities to binding
 * conditions and can fill in a message with the cause. BattleRules_TryEscape does not repeat those
 * checks, so a caller that wants trapping respected has to ask the first function before it. Both
 * let the same hold effect, ability and battle types through, but only the attempt changes the
 * battler's move state and the attempt counter.
 */
#include "game/battle/engine/ability_rules.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/held_items.h"

namespace {

constexpr u32 kHoldEffectSureEscape = 63;
constexpr u32 kHoldEffectGrounding = 106;
constexpr u32 kAbilitySureEscape = 50;
constexpr u32 kAbilityTrapsAll = 23;
constexpr u32 kAbilityTrapsGrounded = 71;
constexpr u32 kAbilityTrapsType8 = 42;
constexpr u32 kAbilityFloating = 26;
constexpr u32 kTypeAirborne = 2;
constexpr u32 kTypeTrappable = 8;
// Bits 2, 5, 7 and 9; any one of them in the battle type is enough.
constexpr u32 kFreeBattleTypes = 0x2A4;
constexpr u32 kFieldGrounded = 0x7u << 12;
constexpr u32 kVolatileBound = (0x7u << 13) | (1u << 26);
constexpr u32 kEffectRooted = 1u << 10;
constexpr u32 kValueLevitation = 79;
constexpr u32 kMessageTrappedByAbility = 39;
constexpr u32 kMessageCannotEscape = 794;
constexpr u32 kRecordFailedEscapes = 98;

bool HasType(const BattlerRecord &r, u32 type)
{
    return r.type1 == type || r.type2 == type;
}

// The lowest living foe with the ability (any other battler when
// anySide), or the battler count.
u32 FindHolder(BattleSystem *system, BattleContext *context, u32 battler, u32 ability, bool anySide)
{
    // A result equal to the battler count means no holder, so callers compare with the count
    // before using it as an index. With anySide an ally can be the holder too.
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        const bool eligible = anySide ? i != battler : BattleSystem_GetBattlerSide(system, i) != side;
        if (eligible && context->battlers[i].hp > 0 && Battler_GetAbility(context, i) == ability) {
            return i;
        }
    }
    return BattleSystem_GetBattlerCount(system);
}

void TrappedBy(BattleContext *context, BattleMessage *message, u32 holder, u32 ability)
{
    // A caller that only wants the yes or no answer passes a null message.
    if (message == nullptr) {
        return;
    }
    *message = {};
    message->kind = 11;
    message->id = kMessageTrappedByAbility;
    message->args[0] = BattleRules_GetMessageBattler(context, holder);
    message->args[1] = static_cast<s32>(ability);
}

void RecordReason(BattleContext *context, u32 battler, u32 reason)
{
    u16 &flags = context->moveStates[battler].flags;
    // The reason sits in bits 7-8, so 2 is stored as 0x100, and it must stay within 0-3 to keep
    // clear of bit 9. The old value is cleared first.
    flags = static_cast<u16>((flags & ~(0x3u << 7)) | (reason << 7));
}

} // namespace

u32 BattleRules_CheckEscapeBlocked(BattleSystem *system, BattleContext *context, u32 battler, BattleMessage *message)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const BattlerRecord &r = context->battlers[battler];
    const u32 ability = Battler_GetAbility(context, battler);
    const u32 effect = Battler_GetHeldItemEffect(context, battler);
    const bool freeType = (system->battleType & kFreeBattleTypes) != 0;
    // Exemptions come first and beat every cause below, including binding conditions. An index out
    // of range also answers 0.
    if (effect == kHoldEffectSureEscape || freeType || ability == kAbilitySureEscape) {
        return 0;
    }
    u32 holder = FindHolder(system, context, battler, kAbilityTrapsAll, true);
    // A battler that has this ability itself is not held by it, so two holders facing each other
    // can both leave.
    if (holder < BattleSystem_GetBattlerCount(system) && ability != kAbilityTrapsAll) {
        TrappedBy(context, message, holder, kAbilityTrapsAll);
        return 1;
    }
    holder = FindHolder(system, context, battler, kAbilityTrapsGrounded, false);
    if (holder < BattleSystem_GetBattlerCount(system)) {
        const bool grounded = (context->fieldConditions & kFieldGrounded) != 0 || effect == kHoldEffectGrounding;
        const bool airborne = ability == kAbilityFloating
            || BattleContext_GetBattlerValue(context, battler, kValueLevitation, nullptr) != 0
            || HasType(r, kTypeAirborne);
        // Grounding overrides all three ways of being airborne: a type 2 battler is normally free
        // of this ability, but is held while the field bits are set or its item has the grounding
        // effect.
        if (grounded || !airborne) {
            TrappedBy(context, message, holder, kAbilityTrapsGrounded);
            return 1;
        }
    }
    holder = FindHolder(system, context, battler, kAbilityTrapsType8, false);
    if (holder < BattleSystem_GetBattlerCount(system) && HasType(r, kTypeTrappable)) {
        TrappedBy(context, message, holder, kAbilityTrapsType8);
        return 1;
    }
    // Conditions on the battler itself come last, so when an ability also holds it, the message
    // names the ability.
    if ((r.volatileStatus & kVolatileBound) != 0 || (r.battlerEffectFlags & kEffectRooted) != 0) {
        if (message != nullptr) {
            *message = {};
            message->id = kMessageCannotEscape;
        }
        return 1;
    }
    return 0;
}

bool BattleRules_TryEscape(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const bool freeType = (system->battleType & kFreeBattleTypes) != 0;
    // Tested before the battle type, so the item is recorded as reason 1 even where escape is free
    // anyway. The ability is recorded only in the other battle types, and the item wins if both
    // are present.
    if (Battler_GetHeldItemEffect(context, battler) == kHoldEffectSureEscape) {
        RecordReason(context, battler, 1);
        return true;
    }
    if (!freeType && Battler_GetAbility(context, battler) == kAbilitySureEscape) {
        RecordReason(context, battler, 2);
        return true;
    }
    if (freeType) {
        return true;
    }
    // These are the stored speeds, without stat stages. The division below is reached only when f
    // is greater than s, so f cannot be 0 there.
    const u32 s = context->battlers[battler].speed;
    const u32 f = context->battlers[battler ^ 1].speed;
    bool escaped = s >= f;
    if (!escaped) {
        // With speed 50 against 100 and one earlier attempt, the threshold is 64 + 30 = 94, so
        // draws of 0 to 93 out of 256 escape.
        const u32 threshold = (s * 128 / f + context->escapeAttempts * 30u) & 0xFF;
        escaped = (BattleSystem_Random(system) & 0xFF) < threshold;
    }
    if (!escaped) {
        BattleChannel_SendCountRecord(system, battler, 0, kRecordFailedEscapes);
    }
    // Raised after the roll, so the bonus of 30 counts earlier attempts only. Escapes by item,
    // ability or battle type return before this and do not count.
    context->escapeAttempts++;
    return escaped;
}
