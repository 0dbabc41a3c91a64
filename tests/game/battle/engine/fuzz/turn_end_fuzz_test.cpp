// Seeded random contexts (conditions, counters, statuses, abilities, kinds,
// items, orders naming battlers past the count) through the end-of-turn
// steps, the entry checks, the added effects and the hit reactions, every
// started sub-script taken as finished at once: no fault, every index kept
// inside its table, and each end-of-turn step reaches the next step.
#include "../effects_fixture.h"
#include "game/battle/engine/end_of_turn.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/data/storage/party.h"
#include "support/fuzz.h"

#include <cstring>
#include <random>

namespace {

// Bounds the calls of one step, so a step that keeps asking to run again makes Finishes answer
// false instead of hanging the test.
constexpr u32 kCallCap = 400;

// Each draw takes one of these 41 values with equal weight, which brings a listed ability up far
// more often than a draw over the whole byte would.
const u8 kAbilities[] = { 0, 2, 3, 6, 9, 10, 11, 13, 16, 18, 22, 24, 27, 28, 32, 36, 38, 43, 45, 46, 49, 54, 56,
    59, 61, 70, 76, 78, 87, 88, 96, 98, 104, 106, 107, 108, 112, 117, 119, 121, 123 };
const u16 kKinds[] = { 1, 351, 421, 493, 487 };

class TurnEndFuzzTest : public test::EffectsFixture {
protected:
    // The seed given here does not matter: the test seeds the generator again from the index of
    // each input, so one failing input can be repeated without running those before it.
    std::mt19937 random_ { 0 };

    void SetUp() override
    {
        EffectsFixture::SetUp();
        std::map<u32, test::Bytes> subs;
        // Numbers 0 to 299 all get a script that returns at once, so whichever of them a step
        // starts can be loaded.
        for (u32 n = 0; n < 300; n++) {
            subs[n] = test::BattleScriptBuilder().Return().Build();
        }
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, subs);
        living_ = Party_New(HEAP_ID_APPLICATION);
        CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = 20 });
        Party_AddCreature(living_, &creature);
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        Heap_Free(living_);
        EffectsFixture::TearDown();
    }
    // A party with a creature left, so that a fainted battler need not end
    // the battle.
    Party *living_ = nullptr;

    // Gives 0 to n - 1; n must not be 0, since it is the divisor.
    u32 Pick(u32 n) { return static_cast<u32>(random_() % n); }

    void RandomContext()
    {
        // Clears what the previous input left. It comes before Single or Double so that anything
        // those set in the context is kept.
        std::memset(c_, 0, sizeof *c_);
        Pick(2) == 0 ? Single() : Double();
        // Finishes takes a non-zero outcome as a finished battle, so one left from an earlier
        // input would let every step pass on its first call.
        system_.outcome = 0;
        for (Party *&party : system_.parties) {
            party = Pick(2) == 0 ? nullptr : living_;
        }
        system_.battleParam = Pick(2) << 7;
        system_.fieldWeather = Pick(1100);
        c_->fieldConditions = random_();
        c_->weatherTurns = static_cast<s32>(Pick(6)) - 1;
        c_->turnCount = static_cast<s32>(Pick(10));
        c_->currentMove = static_cast<s32>(Pick(600));
        c_->startedMove = c_->currentMove;
        c_->typeOverride = static_cast<s32>(Pick(20));
        c_->moveResultFlags = Pick(2) == 0 ? 0 : random_();
        c_->battleFlags = random_();
        c_->battleFlags2 = random_();
        for (u32 r = 0; r < 3; r++) {
            // Keeps the nine high bits random and the low part below 200, with bits 8 to 22 clear:
            // 0x80000000 with 150 gives 0x80000096.
            c_->effectRequest[r] = Pick(3) == 0 ? 0 : (random_() & 0xFF800000u) | Pick(200);
        }
        s32 *words[] = { &c_->attacker, &c_->defender, &c_->faintingBattler, &c_->effectTarget };
        // One draw in six gives 255, the others 0 to 4, so a word may name a battler that does not
        // exist.
        for (s32 *word : words) {
            *word = static_cast<s32>(Pick(6) == 0 ? 255 : Pick(5));
        }
        for (u32 side = 0; side < 2; side++) {
            c_->sideConditions[side] = random_();
            // The first draw is widened before the shift, because shifting a 32-bit value by 32 is
            // undefined.
            c_->sideCounters[side] = (static_cast<u64>(random_()) << 32) | random_();
        }
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            c_->speedOrder[i] = static_cast<u8>(Pick(5));
            c_->actionOrder[i] = static_cast<u8>(Pick(5));
            c_->actions[i].target = static_cast<s32>(Pick(6)) - 1;
            c_->delayedAttackTurns[i] = static_cast<u8>(Pick(3));
            c_->delayedHealTurns[i] = static_cast<u8>(Pick(3));
            c_->moveFailFlags[i] = Pick(2) == 0 ? 0 : random_();
            c_->chosenSlot[i] = static_cast<u16>(Pick(6));
            c_->hitRecords[i] = { static_cast<u32>(random_()), static_cast<s32>(Pick(3)) - 1, 0,
                static_cast<s32>(Pick(3)) - 1, 0, static_cast<u32>(random_()), static_cast<s32>(Pick(50)) - 25 };
            BattlerRecord &b = c_->battlers[i];
            b.species = kKinds[Pick(std::size(kKinds))];
            b.ability = kAbilities[Pick(std::size(kAbilities))];
            // HP is 0, 20 or 40 and is drawn apart from the maximum, so it can exceed it. A
            // quarter of the battlers have a maximum of 0, which tries each share taken of the
            // maximum HP.
            b.hp = static_cast<s32>(Pick(3)) * 20;
            b.maxHp = Pick(4) == 0 ? 0 : 1 + Pick(200);
            b.status = random_();
            b.volatileStatus = random_();
            b.battlerEffectFlags = random_();
            b.battlerEffectFlagsPrev = random_();
            b.counterWordA = random_();
            b.counterWordB = random_();
            b.formFlags = static_cast<u8>(random_());
            b.heldItem = static_cast<u16>(Pick(3) == 0 ? 0 : Pick(600));
            b.entryChecksDone = static_cast<u16>(Pick(2) == 0 ? 0 : random_());
            b.entryTurn2 = Pick(12);
            b.disabledMove = static_cast<u16>(Pick(3) == 0 ? 0 : Pick(600));
            b.forcedMove = static_cast<u16>(Pick(3) == 0 ? 0 : Pick(600));
            for (u32 s = 0; s < 4; s++) {
                b.moves[s] = static_cast<u16>(Pick(3) == 0 ? 0 : Pick(600));
                b.pp[s] = static_cast<u8>(Pick(3));
                // Stages run from -8 to 21, past both ends of the range 0 to 12 that the rules
                // work with.
                b.statStages[s] = static_cast<s8>(Pick(30)) - 8;
                b.statStages[s + 4] = static_cast<s8>(Pick(30)) - 8;
            }
        }
        // Fills up to 40 move records with noise, fewer when a move is drawn twice.
        for (u32 m = 0; m < 40; m++) {
            u8 *bytes = c_->aiArea.moveTable[Pick(MOVE_COUNT)].bytes;
            for (u32 k = 0; k < MOVE_DATA_SIZE; k++) {
                bytes[k] = static_cast<u8>(random_());
            }
        }
    }

    // Runs a step as the controller would, each script ending at once;
    // false when it neither reached the next step within the cap nor ended
    // the battle (the controller's next step is then the end).
    bool Finishes(void (*step)(BattleSystem *, BattleContext *), s32 number)
    {
        for (u32 n = 0; n < kCallCap; n++) {
            // A step that starts a script moves the controller to another step. Putting the number
            // back stands for that script having returned, and the next call goes on from the
            // progress kept in the context.
            c_->controllerStep = number;
            step(&system_, c_);
            // Step 9, for example, is finished once it leaves 10 behind.
            if (c_->controllerStep == number + 1 || system_.outcome != 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(TurnEndFuzzTest, RandomContextsEndEveryStepInsideTheirTables)
{
    const u32 count = test::FuzzCount() / 5;
    for (u32 index = 0; index < count; index++) {
        random_.seed(0x7E4D'0000u + index);
        RandomContext();
        u32 sub = 0;
        BattleRules_CheckEffectRequest(&system_, c_, &sub);
        BattleRules_CheckAddedEffect(&system_, c_, &sub);
        BattleRules_CheckDefenderAbilityOnHit(&system_, c_, &sub);
        BattleRules_CheckDefenderItemOnHit(&system_, c_, &sub);
        BattleRules_CheckAttackerItemAfterHit(&system_, c_, &sub);
        BattleRules_CheckStatusPassBack(&system_, c_, 30);
        BattleRules_GetPreventionScript(c_, static_cast<u32>(c_->attacker), static_cast<u32>(c_->defender));
        Battler_UpdateRepeatCounter(&system_, c_);
        Battler_UndoRepeatCounter(&system_, c_);
        Battler_ApplyPressure(c_, static_cast<u32>(c_->attacker), static_cast<u32>(c_->defender));
        u8 forms[BATTLE_MAX_BATTLERS];
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Taken just before the entry checks, since the five low bits start as noise and can
            // already be above 17; only a form that changes has to be 17 or less.
            forms[b] = c_->battlers[b].formFlags & 0x1F;
        }
        // An answer other than 0 means a check fired and there may be more. The state is looked at
        // after each such answer, for 64 rounds at most.
        for (u32 n = 0; n < 64 && BattleRules_RunEntryChecks(&system_, c_) != 0; n++) {
            ASSERT_GE(c_->entryCheckState, 0) << "input " << index;
            ASSERT_LT(c_->entryCheckState, 15) << "input " << index;
        }
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            const u32 form = c_->battlers[b].formFlags & 0x1F;
            ASSERT_TRUE(form == forms[b] || form <= 17) << "a changed form comes from its table; input " << index;
        }
        // Steps 9, 10 and 11 run one after another on the same context, so each meets whatever the
        // one before it changed.
        ASSERT_TRUE(Finishes(BattleController_FieldEffects, 9)) << "input " << index;
        ASSERT_TRUE(Finishes(BattleController_BattlerEffects, 10)) << "input " << index;
        ASSERT_TRUE(Finishes(BattleController_DelayedEffects, 11)) << "input " << index;
        // The call in the condition does all the work. It answers true while there is more to end,
        // and the index must be back at 0 afterwards, ready for the next turn.
        for (u32 n = 0; n < 8 && BattleController_EndEffectFlags(&system_, c_); n++) {
        }
        ASSERT_EQ(c_->statusEndIndex, 0) << "input " << index;
    }
}

} // namespace
