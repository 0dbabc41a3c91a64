// Fainting, replacement and the end of a battle: which faint and
// replacement scripts run, when a side is out, the result and its end
// script, and the victory music.
#include "game/battle/engine/battle_end.h"

#include "command_fixture.h"
#include "game/battle/engine/turn_controller.h"
#include "game/system/records/game_options.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleScriptBuilder;

// The tests set HP, parties and flag words directly and call the handlers themselves, so no battle
// loop runs in between. A started script shows only as state on the context: its member, its
// return step and the controller's step.
class BattleEndTest : public test::CommandFixture {
protected:
    // The sub-script started and the step it returns to.
    std::pair<s32, s32> Started() const { return { c_->scriptMember, c_->returnStep }; }
    void Prepare(std::initializer_list<u32> subs)
    {
        // A bare return is enough for each script, as the tests check which one was chosen and not
        // what it does.
        for (u32 sub : subs) {
            Sub(sub, BattleScriptBuilder().Return());
        }
        WriteSubs();
    }
};

TEST_F(BattleEndTest, FaintsAreHandledOneAPassInSpeedOrder)
{
    Double();
    Prepare({ 6, 83 });
    const u8 order[4] = { 2, 0, 3, 1 };
    std::memcpy(c_->speedOrder, order, sizeof order);
    // Bit 24 + n marks battler n as fainted, so battlers 0 and 3 are marked here. Each call takes
    // one mark and has the script return to step 33, where the next is looked for; the third call
    // finds none and moves on to 34.
    c_->battleFlags = (1u << 24) | (1u << 27);
    c_->controllerStep = 33;
    BattleController_HandleFaints(&system_, c_);
    EXPECT_EQ(c_->faintingBattler, 0) << "0 comes before 3 in speed order";
    EXPECT_EQ(Started(), (std::pair<s32, s32> { 83, 33 }));
    EXPECT_EQ(c_->controllerStep, BATTLE_STEP_RUN_SCRIPT);
    EXPECT_EQ(c_->actions[0].handlerStep, static_cast<s32>(BATTLE_ACTION_NONE));
    BattleController_HandleFaints(&system_, c_);
    EXPECT_EQ(c_->faintingBattler, 3);
    BattleController_HandleFaints(&system_, c_);
    EXPECT_EQ(c_->controllerStep, 34) << "none left";

    c_->battleFlags = 1u << 25;
    // Of the two step arguments, the first is where the script returns when a faint is found and
    // the second is the next step when none is. With the last argument 1, battler 1's mark starts
    // script 6 instead of 83.
    EXPECT_EQ(BattleController_HandlePendingFaint(&system_, c_, 40, 39, 1), 1u);
    EXPECT_EQ(Started(), (std::pair<s32, s32> { 6, 40 }));

    // A mark of a battler the speed order does not hold is dropped.
    Single();
    const u8 single[4] = { 0, 1, 0, 0 };
    std::memcpy(c_->speedOrder, single, sizeof single);
    // Bit 27 is battler 3, while the order of a single battle names only 0 and 1. Nothing starts,
    // yet the mark has to be cleared or it would stay for a later pass.
    c_->battleFlags = 1u << 27;
    EXPECT_EQ(BattleController_HandlePendingFaint(&system_, c_, 33, 34, 0), 0u);
    EXPECT_EQ(c_->controllerStep, 34);
    EXPECT_EQ(c_->battleFlags, 0u);
}

TEST_F(BattleEndTest, ReplacementsAndEventsStartTheirScriptsForTheLowestBattler)
{
    Double();
    Prepare({ 276, 277 });
    // The marks sit at bit 28 + n: 29 is battler 1 and 31 battler 3. One call serves the lowest
    // and clears its bit alone, which leaves 1 << 31 for another call.
    c_->battleFlags2 = (1u << 31) | (1u << 29);
    EXPECT_EQ(BattleController_HandlePendingReplacement(&system_, c_, 12, 12), 1u);
    EXPECT_EQ(c_->faintingBattler, 1);
    EXPECT_EQ(Started(), (std::pair<s32, s32> { 276, 12 }));
    EXPECT_EQ(c_->battleFlags2, 1u << 31);

    // Here one start clears the bits of all the battlers, unlike the replacements above, so
    // battler 2's bit 30 gets no script after battler 1's. With no bit left the handler goes
    // straight to 36, the step the script would return to.
    c_->battleFlags = (1u << 30) | (1u << 29);
    BattleController_HandleEvents(&system_, c_);
    EXPECT_EQ(c_->faintingBattler, 1);
    EXPECT_EQ(c_->battleFlags, 0u) << "all four event bits cleared";
    EXPECT_EQ(Started(), (std::pair<s32, s32> { 277, 36 }));
    BattleController_HandleEvents(&system_, c_);
    EXPECT_EQ(c_->controllerStep, 36);
}

TEST_F(BattleEndTest, ASideOutOfCreaturesSetsTheResult)
{
    struct Case {
        const char *name;
        std::vector<u32> nearParty;
        std::vector<u32> farParty;
        s32 nearHp;
        s32 farHp;
        u32 result;
    };
    // The result is made of two bits, 1 for the far side out and 2 for the near side, so both out
    // gives 3. A fainted battler is not enough: with a far party of { 0, 20 } the second creature
    // can still fight and the result stays 0.
    const Case cases[] = {
        { "both standing", { 20 }, { 20 }, 20, 20, 0 },
        { "the foe out", { 20 }, { 0 }, 20, 0, 1 },
        { "the player out", { 0 }, { 20 }, 0, 20, 2 },
        { "both out at once", { 0 }, { 0 }, 0, 0, 3 },
        { "a fainted foe with another left", { 20 }, { 0, 20 }, 20, 0, 0 },
        { "an egg does not fight", { 20 }, { 0, 0 }, 20, 0, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (Party *&party : parties_) {
            if (party != nullptr) {
                Heap_Free(party);
                party = nullptr;
            }
        }
        GiveParty(0, {});
        GiveParty(1, {});
        for (u32 hp : k.nearParty) {
            CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = hp });
            Party_AddCreature(parties_[0], &creature);
        }
        for (u32 n = 0; n < k.farParty.size(); n++) {
            CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = k.farParty[n], .egg = n == 1 && k.farParty[n] == 0 });
            Party_AddCreature(parties_[1], &creature);
        }
        B(0).hp = k.nearHp;
        B(1).hp = k.farHp;
        // The return value tells only that the battle is over, and the outcome tells who lost. It
        // is cleared so that the last case's result cannot pass for this one's.
        system_.outcome = 0;
        EXPECT_EQ(BattleController_CheckBattleEnd(&system_, c_), k.result != 0 ? 1u : 0u);
        EXPECT_EQ(system_.outcome, k.result);
    }
}

TEST_F(BattleEndTest, InBattleTypes74And75OnlyThePlayersOwnBattlerCountsOnItsSide)
{
    Double();
    // All four parties hold one creature at 0 HP, so it is the change in battler 0's own HP, from
    // 20 to 0, that turns the answer from 0 to result 2.
    for (u32 b = 0; b < 4; b++) {
        GiveParty(b, { 0 });
    }
    for (u32 type : { 74u, 75u }) {
        SCOPED_TRACE(type);
        system_.battleType = type;
        B(0).hp = 20;
        B(2).hp = 0;
        system_.outcome = 0;
        EXPECT_EQ(BattleController_CheckBattleEnd(&system_, c_), 0u) << "the partner of kind 4 does not count";
        B(0).hp = 0;
        EXPECT_EQ(BattleController_CheckBattleEnd(&system_, c_), 1u);
        EXPECT_EQ(system_.outcome, 2u);
    }
}

TEST_F(BattleEndTest, WithATrainerASideIsOutOnlyWhenBothPartnersPartiesAre)
{
    Double();
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS;
    GiveParty(0, { 20 });
    GiveParty(2, { 20 });
    GiveParty(1, { 0 });
    GiveParty(3, { 20 });
    B(0).hp = 20;
    B(2).hp = 20;
    B(1).hp = 0;
    B(3).hp = 20;
    EXPECT_EQ(BattleController_CheckBattleEnd(&system_, c_), 0u) << "battler 3's party still fights";
    // Battler 3's own HP stays at 20 and only its creature drops to 0. That is enough to put the
    // far side out, so in this battle type the parties' HP decides.
    const u32 none = 0;
    Creature_SetValue(Party_GetCreature(parties_[3], 0), CREATURE_VALUE_HP, &none);
    EXPECT_EQ(BattleController_CheckBattleEnd(&system_, c_), 1u);
    EXPECT_EQ(system_.outcome, 1u);
}

TEST_F(BattleEndTest, TheVictoryMusicFollowsTheTrainersClass)
{
    struct Case {
        u32 trainerClass;
        u32 music;
    };
    // The classes do not form ranges: 98 gets 1128 while 97 and 99 get 1203, and 63 differs from
    // both 62 and 64. Classes 0 and 255 get 1128 as well.
    const Case cases[] = {
        { 62, 1129 }, { 63, 1128 }, { 64, 1129 }, { 74, 1129 }, { 79, 1129 }, { 65, 1133 }, { 68, 1133 },
        { 69, 1130 }, { 72, 1131 }, { 73, 1131 }, { 87, 1131 }, { 89, 1131 }, { 86, 1132 }, { 97, 1203 },
        { 98, 1128 }, { 99, 1203 }, { 102, 1203 }, { 0, 1128 }, { 255, 1128 },
    };
    for (const Case &k : cases) {
        EXPECT_EQ(BattleRules_GetVictoryMusic(k.trainerClass), k.music) << k.trainerClass;
    }
}

TEST_F(BattleEndTest, OnlyATrainerBattleWonOutsideALinkTurnsTheAlarmOff)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 0 });
    B(0).hp = 20;
    B(1).hp = 0;
    // The three types see the same won battle, and only type 1 moves the alarm from 0 to 2. The
    // state is set back each time, or that 2 would still be there for type 1 | 4.
    for (u32 type : { 0u, 1u, 1u | 4u }) {
        system_.battleType = type;
        BattleSystem_SetAlarmState(&system_, 0);
        BattleController_CheckBattleEnd(&system_, c_);
        EXPECT_EQ(BattleSystem_GetAlarmState(&system_), type == 1 ? 2u : 0u) << "type " << type;
    }
}

TEST_F(BattleEndTest, FaintedBattlersAreReplacedOrLeftAbsent)
{
    Prepare({ 10, 231 });
    struct Case {
        const char *name;
        std::vector<u32> nearParty;
        std::vector<u32> farParty;
        s32 nearHp;
        s32 farHp;
        u32 style;
        s32 sub;
        s32 param;
        u8 absent;
    };
    // Where script 231 starts, its parameter is the battler that fainted, 1 or 0. The offer to
    // switch needs battle style 0 and another creature the player could send, so the second and
    // third rows get script 10, which leaves the parameter at its preset -1.
    const Case cases[] = {
        { "the foe's next: the player may switch too", { 20, 20 }, { 0, 20 }, 20, 0, 0, 231, 1, 0 },
        { "the battle style set: no offer", { 20, 20 }, { 0, 20 }, 20, 0, 1, 10, -1, 0 },
        { "nothing else to send: no offer", { 20 }, { 0, 20 }, 20, 0, 0, 10, -1, 0 },
        { "the player's own faint", { 0, 20 }, { 20 }, 0, 20, 0, 231, 0, 0 },
        { "an empty party is absent", { 20 }, { 0 }, 20, 0, 0, -1, -1, 0x2 },
    };
    Options *options = Options_New(HEAP_ID_APPLICATION);
    system_.options = options;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (Party *&party : parties_) {
            if (party != nullptr) {
                Heap_Free(party);
                party = nullptr;
            }
        }
        GiveParty(0, {});
        GiveParty(1, {});
        for (u32 hp : k.nearParty) {
            CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = hp });
            Party_AddCreature(parties_[0], &creature);
        }
        for (u32 hp : k.farParty) {
            CreatureRecord creature = test::MakeBattler({ .species = 1, .hp = hp });
            Party_AddCreature(parties_[1], &creature);
        }
        Options_SetBattleStyle(options, k.style);
        B(0).hp = k.nearHp;
        B(1).hp = k.farHp;
        c_->partySlot[0] = 0;
        c_->partySlot[1] = 0;
        // The context outlives each case, so what the check may write is reset. The -1 values tell
        // a field left alone from one written with 0.
        c_->absentMask = 0;
        c_->replacementsAsked = 0;
        c_->scriptParam = -1;
        c_->scriptMember = -1;
        c_->controllerStep = 12;
        const u32 started = BattleController_CheckReplacements(&system_, c_);
        EXPECT_EQ(started, k.sub >= 0 ? 1u : 0u);
        EXPECT_EQ(c_->scriptMember, k.sub);
        EXPECT_EQ(c_->scriptParam, k.param);
        EXPECT_EQ(c_->absentMask, k.absent);
        if (k.sub >= 0) {
            EXPECT_EQ(c_->returnStep, 12);
        }
        if (k.absent != 0) {
            EXPECT_EQ(c_->partySlot[1], BATTLE_NO_SLOT);
        }
    }
    // The options belong to this test, so the system's pointer is cleared along with them.
    Heap_Free(options);
    system_.options = nullptr;
}

TEST_F(BattleEndTest, TheEndStepPlaysTheResultsEndScript)
{
    Prepare({ 4, 5 });
    struct Case {
        u8 result;
        s32 sub;
        s32 step;
        bool logged;
    };
    // Result 4 goes to the run step without starting a script, so the member keeps its -1 and only
    // the return step is set. 0x81 is result 1 with bit 7 added, and the bit wins: script 4 is
    // skipped and the step goes straight to 43.
    const Case cases[] = {
        { 1, 4, BATTLE_STEP_RUN_SCRIPT, false },
        { 2, 5, BATTLE_STEP_RUN_SCRIPT, false },
        { 3, 5, BATTLE_STEP_RUN_SCRIPT, false },
        { 4, -1, BATTLE_STEP_RUN_SCRIPT, false }, // the capture's script finishes
        { 5, -1, 43, false },
        { 0x81, -1, 43, false },
        { 6, -1, 43, true }, // no end of its own: as with bit 7, logged
        { 0x40, -1, 43, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(static_cast<int>(k.result));
        test::ScriptLog().clear();
        system_.outcome = k.result;
        c_->endHandled = 0;
        c_->scriptMember = -1;
        c_->returnStep = 0;
        BattleController_EndBattle(&system_, c_);
        EXPECT_EQ(c_->endHandled, 1);
        EXPECT_EQ(c_->controllerStep, k.step);
        EXPECT_EQ(c_->scriptMember, k.sub);
        if (k.step == BATTLE_STEP_RUN_SCRIPT) {
            EXPECT_EQ(c_->returnStep, 43);
        }
        EXPECT_EQ(Logged("names no end"), k.logged);
    }
}

TEST_F(BattleEndTest, AReplacementMustBeAbleToComeIn)
{
    Double();
    GiveParty(0, { 20, 20, 0, 20 });
    c_->partySlot[0] = 0;
    c_->partySlot[2] = 1;
    B(0).hp = 0;
    B(2).hp = 20;
    struct Case {
        u32 slot;
        bool valid;
    };
    // Slots 0 and 1 have 20 HP but are already on the field with battlers 0 and 2. Slot 2 has no
    // HP, and 4, 6 and 255 lie past the four creatures, which leaves slot 3.
    const Case cases[] = { { 0, false }, { 1, false }, { 2, false }, { 3, true }, { 4, false }, { 6, false }, { 255, false } };
    for (const Case &k : cases) {
        EXPECT_EQ(BattleRules_IsReplacementValid(&system_, c_, 0, k.slot), k.valid) << "slot " << k.slot;
    }
    // Slot 3 was valid above, so the refusal comes from the battler number.
    EXPECT_FALSE(BattleRules_IsReplacementValid(&system_, c_, 7, 3)) << "no such battler";
}

} // namespace
