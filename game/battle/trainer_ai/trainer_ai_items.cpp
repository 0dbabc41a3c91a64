// The scan of the trainer's items: the first that the battler's state
// calls for is used.
#include "game/battle/trainer_ai/trainer_ai_switch.h"

#include "game/battle/battle_system.h"
#include "game/battle/trainer_ai/trainer_ai_party.h"

namespace {

constexpr u32 kFullRestoreItem = 23;
constexpr u32 kNoItemBattle = 0x4B;
constexpr u32 kNoItemKind = 4;
constexpr u32 kNoItemEffect = 0x4000000;
constexpr u32 kGuardCondition = 0x40;

enum ItemParam : u32 {
    PARAM_GUARD = 22,
    PARAM_HEALS_HP = 38,
    PARAM_HP_AMOUNT = 54,
};

// The cures by parameter: the condition they need and the detail bit.
struct Cure {
    u32 param;
    bool volatileWord;
    u32 condition;
    u8 detail;
};
constexpr Cure kCures[] = {
    { 15, false, 0x7, 1u << 5 },
    { 16, false, 0x88, 1u << 4 },
    { 17, false, 0x10, 1u << 3 },
    { 18, false, 0x20, 1u << 2 },
    { 19, false, 0x40, 1u << 1 },
    { 20, true, 0x7, 1u << 0 },
};

struct StatItem {
    u32 param;
    u8 detail;
};
constexpr StatItem kStatItems[] = { { 27, 1 }, { 28, 2 }, { 29, 4 }, { 30, 5 }, { 31, 3 }, { 32, 6 } };

struct Decision {
    bool use;
    u8 kind;
    u8 detail;
};

bool Has(const BattleContext *c, u32 item, u32 param)
{
    return BattleContext_GetItemParam(c, item, param) != 0;
}

// What the item would do for the battler now; the first kind the item
// is of decides, and a kind whose condition is not met is not used.
Decision Decide(const BattleContext *c, u32 battler, u32 item, u8 detail)
{
    const BattlerRecord &r = c->battlers[battler];
    const u32 hp = r.hp > 0 ? static_cast<u32>(r.hp) : 0;
    const u32 maxHp = r.maxHp;
    if (item == kFullRestoreItem) {
        return { hp < maxHp / 4 && hp > 0, TRAINER_AI_ITEM_FULL_RESTORE, 0 };
    }
    if (Has(c, item, PARAM_HEALS_HP)) {
        const u32 amount = static_cast<u32>(BattleContext_GetItemParam(c, item, PARAM_HP_AMOUNT)) & 0xFF;
        const bool use = amount != 0 && hp > 0 && (hp < maxHp / 4 || amount < maxHp - hp);
        return { use, TRAINER_AI_ITEM_HP, detail };
    }
    for (const Cure &cure : kCures) {
        if (Has(c, item, cure.param)) {
            const u32 word = cure.volatileWord ? r.volatileStatus : r.status;
            return { (word & cure.condition) != 0, TRAINER_AI_ITEM_CURE, cure.detail };
        }
    }
    // The rest only on the turn the battler came in.
    if (static_cast<s64>(r.entryTurn) < static_cast<s64>(c->turnCount)) {
        return { false, 0, detail };
    }
    for (const StatItem &stat : kStatItems) {
        if (Has(c, item, stat.param)) {
            return { true, TRAINER_AI_ITEM_STAT, stat.detail };
        }
    }
    if (Has(c, item, PARAM_GUARD)) {
        return { (c->sideConditions[1] & kGuardCondition) == 0, TRAINER_AI_ITEM_GUARD, detail };
    }
    return { false, 0, detail };
}

} // namespace

bool TrainerAI_ShouldUseItem(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    // The item lists are the side-1 trainers' (rows by battler >> 1): a
    // computer-controlled battler of the player's side would take from
    // the row of the foe beside it.
    if (context == nullptr || battler >= BATTLE_MAX_BATTLERS || BattleSystem_GetBattlerSide(system, battler) != 1) {
        return false;
    }
    TrainerAIState &state = context->aiArea.state;
    const u32 trainer = battler >> 1;
    state.itemDetail[trainer] = 0;
    if ((BattleSystem_GetBattleType(system) & kNoItemBattle) == kNoItemBattle
        && BattleSystem_GetBattlerKind(system, battler) == kNoItemKind) {
        return false;
    }
    if ((context->battlers[battler].battlerEffectFlags & kNoItemEffect) != 0) {
        return false;
    }
    s32 alive = 0;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, battler); slot++) {
        if (TrainerAI_CanFight(BattleSystem_GetPartyCreature(system, battler, slot))) {
            alive++;
        }
    }
    for (u32 j = 0; j < 4; j++) {
        // Later slots only once few enough creatures are left.
        if (j > 0 && alive > static_cast<s32>(state.itemCount[trainer]) - static_cast<s32>(j) + 1) {
            continue;
        }
        const u32 item = state.trainerItems[trainer][j];
        if (item == 0) {
            continue;
        }
        const Decision decision = Decide(context, battler, item, state.itemDetail[trainer]);
        if (decision.use) {
            state.itemUsed[trainer] = static_cast<u16>(item);
            state.itemKind[trainer] = decision.kind;
            state.itemDetail[trainer] = decision.detail;
            state.trainerItems[trainer][j] = 0;
            return true;
        }
    }
    return false;
}
