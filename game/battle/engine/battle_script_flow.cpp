/*
 * Carries out the battle script's arithmetic, tests, jumps and sub-script calls. A command usually
 * steps over its own code word, reads its operands in script order and then acts; a jump offset is
 * the last operand and counts from the word after it. Results go to script variables, battler
 * values or context fields such as scratchValue, scriptParam and abilityBattler. The operands are
 * read before a battler is looked up, so a selector that names nobody simply lets the script go on
 * with the next command. The display wait and the return also set the yield bit.
 */
#include "game/battle/engine/battle_script_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/owner_checks.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/frame/debug_assert.h"

namespace {

// A write to this battler value is mirrored into knownAbilities by UpdateBattlerValue.
constexpr u32 kAbilityValueId = 26;

using System = BattleSystem;
using Context = BattleContext;

u32 Read(Context *c)
{
    return BattleScript_Read(c);
}

// Script words are unsigned; the cast is what allows backward jumps. The word 0xFFFFFFFE becomes
// -2, which in a BtlCmd_GoTo leads back to the command itself: code at p, offset at p+1, position
// p+2 after reading, p again after the jump.
s32 ReadOffset(Context *c)
{
    return static_cast<s32>(BattleScript_Read(c));
}

// Moves relative to the current position, so call it after the last operand has been read; any
// earlier and the target shifts by the unread words.
void Branch(Context *c, s32 offset)
{
    BattleScript_Skip(c, offset);
}

// The string and array values (nickname, trainer name) are no numbers:
// commands read them as 0 and never write them.
bool IsNumberValue(u32 id)
{
    return id != 45 && id != 46 && id != 49;
}

// No text buffer is passed to the getter, so the string ids have to be filtered out before the
// call.
u32 GetBattlerNumber(Context *c, u32 battler, u32 id)
{
    if (!IsNumberValue(id)) {
        return 0;
    }
    return BattleContext_GetBattlerValue(c, battler, id, nullptr);
}

// The setter gets the address of a single u32, which is why the string ids must not reach it. Such
// a write is dropped without a message.
void SetBattlerNumber(Context *c, u32 battler, u32 id, u32 value)
{
    if (IsNumberValue(id)) {
        BattleContext_SetBattlerValue(c, battler, id, &value);
    }
}

// Commands 52 and 58 after their operands; code 17 is theirs to handle.
void UpdateBattlerValue(System *s, Context *c, u32 code, u32 selector, u32 id, u32 y)
{
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return;
    }
    // Read, change and write back: the operation sees the battler's present value as x and the
    // script's operand as y.
    const u32 x = BattleScript_Operate(code, GetBattlerNumber(c, battler, id), y);
    // Keeps the AI area's copy of the ability in step with the battler's own; without it the two
    // would differ after a script changes an ability. The copy holds 8 bits.
    if (id == kAbilityValueId) {
        c->aiArea.state.knownAbilities[battler] = static_cast<u8>(x);
    }
    SetBattlerNumber(c, battler, id, x);
    // Runs after the new value is stored and for whichever value id was written, not just for
    // items.
    BattleRules_AfterItemUsedUp(s, c, battler);
}

bool HasHp(const Context *c, u32 battler)
{
    return c->battlers[battler].hp > 0;
}

// Commands 197, 204 and 213 ask a hit reaction; its sub-script is left in
// scriptParam for the script to call.
bool Reacts(System *s, Context *c, u32 (*check)(System *, Context *, u32 *))
{
    // When the check reports nothing, scriptParam keeps its earlier value. The callers run this as
    // an argument of BranchUnless, so the check happens while the script position is still on the
    // command's code word.
    u32 sub = 0;
    if (check(s, c, &sub) == 0) {
        return false;
    }
    c->scriptParam = static_cast<s32>(sub);
    return true;
}

// Commands 197, 204 and 213: go on on an effect, else branch.
u32 BranchUnless(Context *c, bool effect)
{
    // The offset is read on both outcomes; otherwise the script would take it for the next command
    // when the effect occurs.
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    if (!effect) {
        Branch(c, offset);
    }
    return 0;
}

// Gives null for a move number outside the table. A negative currentMove turns into a large
// unsigned number and fails the same test, so callers have to handle null.
const MoveData *CurrentMove(const Context *c)
{
    const u32 move = static_cast<u32>(c->currentMove);
    return move < MOVE_COUNT ? &c->aiArea.moveTable[move] : nullptr;
}

} // namespace

// Works on plain numbers without touching the context. Arithmetic wraps at 32 bits, and a code
// without a case asserts and gives x back, so a caller that stores the result leaves the value as
// it was. Code 17 has no case here because its meaning depends on the command.
u32 BattleScript_Operate(u32 code, u32 x, u32 y)
{
    switch (code) {
    case 7: return y;
    case 8: return x + y;
    case 9: return x - y;
    case 10: return x | y;
    // Clears the bits of y in x: x = 14 and y = 6 give 8.
    case 11: return x & ~y;
    case 12: return x * y;
    // The one signed operation besides code 18: -7 / 2 gives -3, rounded toward zero, where
    // unsigned division would give a huge number.
    case 13: {
        const s32 a = static_cast<s32>(x);
        const s32 b = static_cast<s32>(y);
        // A zero divisor, and the one quotient that overflows, keep x.
        if (b == 0 || (a == INT32_MIN && b == -1)) {
            Debug_AssertFailed();
            return x;
        }
        return static_cast<u32>(a / b);
    }
    // C++ leaves shifts by 32 or more undefined, so the count wraps: y = 33 shifts by 1. The right
    // shift below fills with zeros, so it can't stand in for dividing a negative number.
    case 14: return x << (y & 31);
    case 15: return x >> (y & 31);
    case 16:
        // Makes a mask from a bit number and ignores x, except that a bit number above 31 gives x
        // back.
        if (y > 31) {
            Debug_AssertFailed();
            return x;
        }
        return 1u << y;
    // Subtracts with a floor of 0, judged by the sign of the wrapped difference: 5 - 3 gives 2, 3
    // - 5 gives 0.
    case 18: return static_cast<s32>(x - y) < 0 ? 0 : x - y;
    case 19: return x ^ y;
    case 20: return x & y;
    default:
        Debug_AssertFailed();
        return x;
    }
}

// Compares unsigned, so a stored -1 counts as 0xFFFFFFFF and is greater than 0. An unknown code is
// false, so the jump is not taken. Code 4 wants a shared bit and code 6 wants all of b: a = 5, b =
// 6 share bit 2, so code 4 holds and code 6 does not. With b = 0, code 6 always holds.
bool BattleScript_Compare(u32 code, u32 a, u32 b)
{
    switch (code) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a <= b;
    case 4: return (a & b) != 0;
    case 5: return (a & b) == 0;
    case 6: return (a & b) == b;
    default: return false;
    }
}

u32 BtlCmd_WaitDisplay(System *, Context *c)
{
    // The code word is stepped over once the pending commands are done; until then the position
    // stays put and the same command runs again. The yield bit is set either way, so the next
    // command does not follow in the same run.
    if (BattleContext_ArePendingCommandsDone(c) != 0) {
        BattleScript_Skip(c, 1);
    } else {
        BattleContext_CountWaitFrame(c);
    }
    c->scriptYield |= 1;
    return 0;
}

u32 BtlCmd_UpdateVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 var = Read(c);
    const u32 y = Read(c);
    // The operands are already consumed here, so leaving early puts the script at the next command
    // with the variable unchanged.
    if (code == 17) {
        Debug_AssertFailed();
        return 0;
    }
    BattleScript_WriteVar(s, c, var, BattleScript_Operate(code, BattleScript_ReadVar(s, c, var), y));
    return 0;
}

u32 BtlCmd_UpdateBattlerValue(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 selector = Read(c);
    const u32 id = Read(c);
    const u32 y = Read(c);
    // Code 17 has no meaning here: the value is written back unchanged.
    UpdateBattlerValue(s, c, code == 17 ? 0 : code, selector, id, y);
    return 0;
}

u32 BtlCmd_SetBattlerFlags(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 mask = Read(c);
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        // Adds bits to the mask and leaves those already there.
        c->volatileClearMask[battler] |= mask;
    }
    return 0;
}

u32 BtlCmd_JumpIfAbility(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 mode = Read(c);
    const u32 ability = Read(c);
    const s32 offset = ReadOffset(c);
    // Over every battler only mode 0 (someone has it) can branch.
    if (selector == 0) {
        // Selector 0 is handled before the lookup and means all battlers, in battler number order.
        // The search ends at the first one with the ability, whatever the mode.
        const u32 count = BattleSystem_GetBattlerCount(s);
        for (u32 i = 0; i < count && i < BATTLE_MAX_BATTLERS; i++) {
            if (Battler_GetAbility(c, i) == ability) {
                if (mode == 0) {
                    c->abilityBattler = static_cast<s32>(i);
                    Branch(c, offset);
                }
                break;
            }
        }
        return 0;
    }
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    const bool same = Battler_GetAbility(c, battler) == ability;
    // Mode 0 jumps when the battler has the ability, any other mode when it does not.
    // abilityBattler changes only when the jump is taken, so in the second case it names a battler
    // without the ability.
    if (mode == 0 ? same : !same) {
        c->abilityBattler = static_cast<s32>(battler);
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_SetRandomScratch(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 range = Read(c);
    const u32 base = Read(c);
    // A range of all ones has no modulus: the base alone.
    const u32 spread = range + 1 == 0 ? 0 : BattleSystem_Random(s) % (range + 1);
    // Both ends are included: range 15 and base 85 take a remainder of 0 to 15 and give 85 to 100.
    // Range 0 gives the base.
    c->scratchValue = base + spread;
    return 0;
}

u32 BtlCmd_UpdateVarFromVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 a = Read(c);
    const u32 b = Read(c);
    // Code 17 copies in the opposite direction to the other codes, from a to b. With a = 5 and b =
    // 3, code 9 leaves a = 2, while code 17 leaves b = 5.
    if (code == 17) {
        BattleScript_WriteVar(s, c, b, BattleScript_ReadVar(s, c, a));
        return 0;
    }
    const u32 x = BattleScript_ReadVar(s, c, a);
    BattleScript_WriteVar(s, c, a, BattleScript_Operate(code, x, BattleScript_ReadVar(s, c, b)));
    return 0;
}

u32 BtlCmd_UpdateBattlerValueFromVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 selector = Read(c);
    const u32 id = Read(c);
    const u32 var = Read(c);
    // Code 17 turns the command into a read: the battler's value goes to the variable, and the
    // battler is neither written nor passed to the follow-up in UpdateBattlerValue.
    if (code == 17) {
        u32 battler;
        if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
            BattleScript_WriteVar(s, c, var, GetBattlerNumber(c, battler, id));
        }
        return 0;
    }
    UpdateBattlerValue(s, c, code, selector, id, BattleScript_ReadVar(s, c, var));
    return 0;
}

u32 BtlCmd_GoTo(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    Branch(c, ReadOffset(c));
    return 0;
}

u32 BtlCmd_CallSubscript(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 member = Read(c);
    // Asked after the operand is read, so a script that has ended by then does not start a
    // sub-script from that word.
    if (!BattleScript_HasEnded(c)) {
        BattleScript_Call(c, BATTLE_SCRIPT_SUB_ARCHIVE, member);
    }
    return 0;
}

u32 BtlCmd_CallSubscriptFromVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 member = BattleScript_ReadVar(s, c, Read(c));
    if (!BattleScript_HasEnded(c)) {
        BattleScript_Call(c, BATTLE_SCRIPT_SUB_ARCHIVE, member);
    }
    return 0;
}

u32 BtlCmd_CompareVars(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 a = Read(c);
    const u32 b = Read(c);
    const s32 offset = ReadOffset(c);
    if (BattleScript_Compare(code, BattleScript_ReadVar(s, c, a), BattleScript_ReadVar(s, c, b))) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_CompareBattlerValue(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = Read(c);
    const u32 selector = Read(c);
    const u32 id = Read(c);
    const u32 var = Read(c);
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    // The battler's value is the left side: code 2 jumps when it is greater than the variable.
    if (BattleScript_Compare(code, GetBattlerNumber(c, battler, id), BattleScript_ReadVar(s, c, var))) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_GetOrderedBattler(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 var = Read(c);
    // An index past the order yields BATTLE_NO_BATTLER instead of reading beyond the array.
    const u32 index = c->turnOrderIndex;
    BattleScript_WriteVar(s, c, var, index < BATTLE_MAX_BATTLERS ? c->speedOrder[index] : BATTLE_NO_BATTLER);
    return 0;
}

u32 BtlCmd_JumpIfBattlerIndexBelowCount(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 var = Read(c);
    const s32 offset = ReadOffset(c);
    if (BattleScript_ReadVar(s, c, var) < BattleSystem_GetBattlerCount(s)) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfTurnFlag(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 bit = Read(c);
    const u32 value = Read(c);
    const s32 offset = ReadOffset(c);
    u32 battler;
    // Flags 0 to 6 can be tested; a higher bit number is treated like a missing battler and never
    // jumps.
    if (bit > 6 || !BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    // The value is compared as it stands, so anything but 0 or 1 never matches.
    if (((c->moveStates[battler].flags >> bit) & 1) == value) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_SetTurnFlag(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 bit = Read(c);
    const u32 value = Read(c);
    u32 battler;
    if (bit > 6 || !BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    u16 &flags = c->moveStates[battler].flags;
    // Clears the bit first so that a 0 can be written too, then puts in the lowest bit of value.
    // Flags 5 with bit 1 and value 1 become 7; a value of 2 counts as 0.
    flags = static_cast<u16>((flags & ~(1u << bit)) | ((value & 1) << bit));
    return 0;
}

u32 BtlCmd_JumpIfActiveAbility(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 mode = Read(c);
    const u32 ability = Read(c);
    const s32 offset = ReadOffset(c);
    const u32 attacker = static_cast<u32>(c->attacker);
    auto qualifies = [&](u32 battler) {
        // The ability has to apply against the current attacker and its owner must have HP left.
        // Other modes negate the whole test, so a battler without HP qualifies there.
        const bool active = BattleRules_DefenderAbilityApplies(c, attacker, battler, ability) && HasHp(c, battler);
        return mode == 0 ? active : !active;
    };
    if (selector == 0) {
        const u32 count = BattleSystem_GetBattlerCount(s);
        for (u32 i = 0; i < count && i < BATTLE_MAX_BATTLERS; i++) {
            // Goes through the battlers in speed order, so the first in that order is the one
            // reported. Unlike BtlCmd_JumpIfAbility, both modes can jump over all battlers.
            // Entries that are no battler number are passed over before they index an array.
            const u32 battler = c->speedOrder[i];
            if (battler < BATTLE_MAX_BATTLERS && qualifies(battler)) {
                c->abilityBattler = static_cast<s32>(battler);
                Branch(c, offset);
                break;
            }
        }
        return 0;
    }
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler) && qualifies(battler)) {
        c->abilityBattler = static_cast<s32>(battler);
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfSameSide(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selectorA = Read(c);
    const u32 selectorB = Read(c);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selectorA, &a)
        || !BattleRules_ResolveBattlerChecked(s, c, selectorB, &b)) {
        return 0;
    }
    // Two selectors that resolve to the same battler also jump.
    if (BattleSystem_GetBattlerSide(s, a) == BattleSystem_GetBattlerSide(s, b)) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfAlreadyActed(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const s32 offset = ReadOffset(c);
    u32 battler;
    // BATTLE_ACTION_NONE as the step marks a finished action. BtlCmd_FaintCreature sets the same
    // step, so a fainted battler counts as having acted.
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)
        && c->actions[battler].handlerStep == static_cast<s32>(BATTLE_ACTION_NONE)) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfHoldEffect(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // The mode comes before the selector here, the reverse of the ability commands.
    const u32 mode = Read(c);
    const u32 selector = Read(c);
    const u32 effect = Read(c);
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    const bool same = Battler_GetHeldItemEffect(c, battler) == effect;
    if (mode == 0 ? same : !same) {
        Branch(c, offset);
    }
    return 0;
}

namespace {

// Shared body of the two item commands. It steps over the code word itself, so they must not do
// so. The variable keeps its value when the selector names no battler.
u32 GetItemParamInto(System *s, Context *c, u32 param)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 var = Read(c);
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        const u32 item = Battler_GetHeldItem(c, battler);
        BattleScript_WriteVar(s, c, var, static_cast<u32>(BattleContext_GetItemParam(c, item, param)));
    }
    return 0;
}

} // namespace

u32 BtlCmd_GetHoldEffect(System *s, Context *c)
{
    return GetItemParamInto(s, c, ITEM_PARAM_HOLD_EFFECT);
}

u32 BtlCmd_GetHoldEffectParam(System *s, Context *c)
{
    return GetItemParamInto(s, c, ITEM_PARAM_HOLD_EFFECT_POWER);
}

u32 BtlCmd_GetMoveField(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 field = Read(c);
    const MoveData *move = CurrentMove(c);
    // Without a valid move the result is 0, which a script can't tell from a field that really is
    // 0.
    c->scratchValue = move != nullptr ? MoveData_GetRecordField(move, field) : 0;
    return 0;
}

u32 BtlCmd_JumpIfNoContactAbilityEffect(System *s, Context *c)
{
    return BranchUnless(c, Reacts(s, c, BattleRules_CheckDefenderAbilityOnHit));
}

u32 BtlCmd_JumpIfNoDefenderItemEffect(System *s, Context *c)
{
    return BranchUnless(c, Reacts(s, c, BattleRules_CheckDefenderItemOnHit));
}

u32 BtlCmd_JumpIfNoAttackerItemEffect(System *s, Context *c)
{
    return BranchUnless(c, Reacts(s, c, BattleRules_CheckAttackerItemAfterHit));
}

u32 BtlCmd_JumpIfSubstituteOrHidden(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const s32 offset = ReadOffset(c);
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    // The two states live in different records, the battler's status and its hit record; either
    // one is enough to jump.
    const bool substitute = (c->battlers[battler].volatileStatus & (1u << 24)) != 0;
    const bool hidden = (c->hitRecords[battler].outcomeFlags & (1u << 3)) != 0;
    if (substitute || hidden) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfMoveType(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 type = Read(c);
    const s32 offset = ReadOffset(c);
    const MoveData *move = CurrentMove(c);
    // The null test keeps an invalid move from matching type 0.
    if (move != nullptr && MoveData_GetRecordField(move, MOVE_VALUE_TYPE) == type) {
        Branch(c, offset);
    }
    return 0;
}

u32 BtlCmd_GetSpeciesValue(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 kind = Read(c);
    const u32 var = Read(c);
    const u32 field = Read(c);
    // The middle operand is a variable whose content is passed on; kind and field are used as
    // written in the script.
    c->scratchValue = Species_GetFormValue(kind, BattleScript_ReadVar(s, c, var), field);
    return 0;
}

u32 BtlCmd_Return(System *, Context *c)
{
    c->scriptYield |= 1;
    // Passes on the result of BattleScript_Return, where the other commands here return 0.
    return BattleScript_Return(c);
}
