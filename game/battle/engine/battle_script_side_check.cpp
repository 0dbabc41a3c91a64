/*
 * Lets a script branch on, or wipe, one counter of a battler's side. The kind operand picks a
 * table row, which locates the field in sideCounters and its partner bit in sideConditions.
 */
#include "game/battle/engine/battle_script_side_check.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/system/frame/debug_assert.h"

namespace {

// Rows must match the positions battle_script_side.cpp writes, and their order is the kind number
// scripts pass.
struct SideCounter {
    u32 shift;
    u32 width;
    u32 conditionBit;
};
// By kind: screen A, screen B, stat guard, status guard turns; spikes and
// toxic layers.
constexpr SideCounter kCounters[] = {
    { 2, 3, 0 },
    { 7, 3, 1 },
    { 12, 3, 6 },
    { 17, 3, 3 },
    { 32, 2, 2 },
    { 34, 2, 10 },
};

enum CheckMode : u32 {
    BRANCH_WHEN_ZERO = 0,
    BRANCH_WHEN_SET = 1,
    CLEAR = 2,
};

} // namespace

// All four operands are read before any check, so an early return still leaves the script at the
// next command.
u32 BtlCmd_CheckSideCondition(BattleSystem *system, BattleContext *context)
{
    BattleScript_Skip(context, 1);
    const u32 selector = BattleScript_Read(context);
    const u32 mode = BattleScript_Read(context);
    const u32 kind = BattleScript_Read(context);
    const s32 offset = static_cast<s32>(BattleScript_Read(context));
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(system, context, selector, &battler)) {
        return 0;
    }
    if (kind >= sizeof kCounters / sizeof kCounters[0]) {
        Debug_AssertFailed();
        return 0;
    }
    const SideCounter &counter = kCounters[kind];
    const u32 side = BattleSystem_GetBattlerSide(system, battler) & 1;
    u64 &word = context->sideCounters[side];
    // Kind 5 has width 2 and shift 34, giving 3 << 34, which needs 64-bit arithmetic.
    const u64 mask = ((u64 { 1 } << counter.width) - 1) << counter.shift;
    const bool set = (word & mask) != 0;
    switch (mode) {
    case BRANCH_WHEN_ZERO:
        if (!set) {
            BattleScript_Skip(context, offset);
        }
        break;
    case BRANCH_WHEN_SET:
        if (set) {
            BattleScript_Skip(context, offset);
        }
        break;
    case CLEAR:
        // Counter and condition bit are cleared together so they stay in step; the offset goes
        // unused.
        word &= ~mask;
        context->sideConditions[side] &= ~(1u << counter.conditionBit);
        break;
    default:
        break;
    }
    return 0;
}
