#include "support/battle_demo_data.h"

#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"

#include <vector>

namespace test {

namespace {

enum Selector : u32 {
    kAttacker = 1,
    kDefender = 2,
    kFainting = 5,
};
enum Group : u32 {
    kEveryone = 0,
    kNear = 3,
    kFar = 4,
};
constexpr u32 kVarBattleType = 0;
constexpr u32 kTrainerBattleBit = 1;
constexpr u32 kMaskClear = 5;
constexpr u32 kVarDamage = 14;
constexpr u32 kVarHpChange = 32;
constexpr u32 kSet = 7;
constexpr u32 kKindNone = 0;
constexpr u32 kKindCreature = 2;

// A trainer battle brings both trainers in, and both throw; a wild
// battle brings the player's trainer in beside the wild creature, which
// slides in on its own platform, and only the player throws.
BattleScriptBuilder Opening()
{
    BattleScriptBuilder b;
    b.Op(kBtlStartBattleDisplay)
        .Op(kBtlIfVar, { kMaskClear, kVarBattleType, kTrainerBattleBit, "wild" })
        .Op(kBtlShowTrainers, { kEveryone })
        .Op(kBtlWaitDisplay)
        .Op(kBtlTrainerThrowBalls, { kEveryone, kDemoThrowMotion })
        .Op(kBtlSendOutCreature, { kFar })
        .Op(kBtlGoTo, { "near" })
        .Label("wild")
        .Op(kBtlShowEncounterCreatures, { kFar })
        .Op(kBtlShowTrainers, { kNear })
        .Op(kBtlWaitDisplay)
        .Op(kBtlTrainerThrowBalls, { kNear, kDemoThrowMotion })
        .Label("near")
        .Op(kBtlSendOutCreature, { kNear })
        .Op(kBtlShowHealthGaugesStaggered, { kEveryone })
        .Op(kBtlPrintMessage, { kDemoOpeningMessage, kKindNone })
        .Op(kBtlWaitDisplay)
        .Return();
    return b;
}

// The hit on `target`, from the damage already in hpChange: the gauge is
// told the HP before the change and the change, so it drains to the HP
// the change leaves.
void Hit(BattleScriptBuilder &b, u32 target)
{
    b.Op(kBtlFlickerBattler, { target })
        .Op(kBtlUpdateHealthGauge, { target })
        .Op(kBtlApplyHpChange, { target })
        .Op(kBtlCheckFaint, { target })
        .Op(kBtlWaitDisplay);
}

// The move computes its hit; the controller's sub-script 2 lands it. The
// recoil move lands both hits itself and leaves the controller no damage.
BattleScriptBuilder Move(bool recoil)
{
    BattleScriptBuilder b;
    b.Op(kBtlPrintAttackMessage)
        .Op(kBtlCalcCriticalHit)
        .Op(kBtlCalcDamage)
        .Op(kBtlPlayMoveAnimation, { 0 })
        .Op(kBtlWaitDisplay);
    if (recoil) {
        b.Op(kBtlUpdateVarFromVar, { kSet, kVarHpChange, kVarDamage });
        Hit(b, kDefender);
        Hit(b, kAttacker);
        b.UpdateVar(kSet, kVarDamage, 0);
    }
    return b.Return();
}

BattleScriptBuilder LandHit()
{
    BattleScriptBuilder b;
    Hit(b, kDefender);
    return b.Return();
}

BattleScriptBuilder Faint()
{
    BattleScriptBuilder b;
    b.Op(kBtlFaintCreature)
        .Op(kBtlHideHealthGauges, { kFainting })
        .Op(kBtlPrintMessage, { kDemoFaintMessage, kKindCreature, kFainting })
        .Op(kBtlWaitDisplay)
        .Op(kBtlCalcExpShares, { "none" })
        .Op(kBtlStartExpTask)
        .Op(kBtlWaitExpTask)
        .Label("none")
        .Return();
    return b;
}

BattleScriptBuilder End(u32 message)
{
    BattleScriptBuilder b;
    b.Op(kBtlPrintMessage, { message, kKindNone })
        .Op(kBtlWaitDisplay)
        .Op(kBtlFadeOutBattle)
        .Op(kBtlWaitDisplay)
        .Return();
    return b;
}

} // namespace

void AddBattleDemoFighter(BattleSetup *setup, u32 side, const DemoFighter &f)
{
    CreatureRecord creature = MakeCreature({ .species = f.species });
    const u32 pp = 10;
    const u32 values[][2] = {
        { CREATURE_VALUE_HP, f.hp }, { CREATURE_VALUE_MAX_HP, f.hp }, { CREATURE_VALUE_LEVEL, f.level },
        { CREATURE_VALUE_ATTACK, f.attack }, { CREATURE_VALUE_ATTACK + 1, f.defense },
        { CREATURE_VALUE_MOVE_1, f.move }, { CREATURE_VALUE_PP_1, pp }, { CREATURE_VALUE_ATTACK + 2, f.speed },
        { CREATURE_VALUE_ABILITY, f.ability }, { CREATURE_VALUE_HELD_ITEM, f.item },
        // No progress into the level on a cubed growth curve.
        { CREATURE_VALUE_EXPERIENCE, f.level * f.level * f.level },
    };
    for (const auto &[id, value] : values) {
        Creature_SetValue(&creature, id, &value);
    }
    BattleSetup_AddCreatureToParty(setup, &creature, side);
}

void GiveBattleDemoBadges(BattleSetup *setup)
{
    for (u32 badge = 0; badge < 8; badge++) {
        TrainerInfo_SetBadge(setup->trainerInfos[0], badge);
    }
}

BattleSetup *NewBattleDemoSetup(const DemoFighter &player, const DemoFighter &trainer, u32 trainerClass)
{
    BattleSetup *setup = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER);
    setup->randomSeed = 0x1234'5678;
    setup->trainers[1].data.trainerClass = static_cast<u8>(trainerClass);
    GiveBattleDemoBadges(setup);
    AddBattleDemoFighter(setup, 0, player);
    AddBattleDemoFighter(setup, 1, trainer);
    return setup;
}

std::map<u32, Bytes> BattleDemoSubScripts()
{
    return {
        { 0, Opening().Build() },
        { 2, LandHit().Build() },
        { 4, End(kDemoWonMessage).Build() },
        { 5, End(kDemoLostMessage).Build() },
        { 6, Faint().Build() },
        { 83, Faint().Build() },
        // A fainted battler's replacement: the switch commands come with
        // the switching issue; nothing is sent in.
        { 276, BattleScriptBuilder().Return().Build() },
    };
}

Bytes BattleDemoMoveScript(bool recoil)
{
    return Move(recoil).Build();
}

std::map<u32, Bytes> BattleDemoMoveScripts()
{
    return { { kDemoMove, BattleDemoMoveScript(false) }, { kDemoRecoilMove, BattleDemoMoveScript(true) } };
}

void WriteBattleDemoScripts()
{
    WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(BattleDemoSubScripts()));
    WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, BattleDemoMoveScripts());
    WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
}

void WriteBattleDemoMoves(u8 power)
{
    std::vector<Bytes> moves(470, MoveRecord({ .pp = 10 }));
    moves[0] = MoveRecord({});
    for (u32 move : { kDemoMove, kDemoRecoilMove }) {
        moves[move] = MoveRecord({ .moveClass = 0, .power = power, .type = 0, .accuracy = 100, .pp = 10 });
    }
    WriteGameArchive(9, moves);
}

void WriteBattleDemoData()
{
    WriteBattleDemoScripts();
    WriteBattleDemoMoves();
}

} // namespace test
