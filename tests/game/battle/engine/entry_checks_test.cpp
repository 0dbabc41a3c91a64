/*
 * Checks the scan for events that happen when creatures enter battle. BattleRules_RunEntryChecks
 * is called again and again: each call gives the number of the next sub-script, and 0 ends the
 * pass with entryCheckState back at 0. Bits in entryChecksDone remember which one-time checks a
 * battler has used up, so the tests clear that field to have it enter afresh. Next takes one event
 * while msgBattler still names its battler, and Run collects a whole pass. The sub-scripts are not
 * run, so whatever they would change stays as it was.
 */
#include "game/battle/engine/entry_checks.h"

#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "effects_fixture.h"

#include <vector>

namespace {

class EntryChecksTest : public test::EffectsFixture {
protected:
    // Abilities nobody copies keep the copy-target scan from drawing.
    void SetUp() override
    {
        EffectsFixture::SetUp();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            c_->battlers[b].ability = 59;
        }
    }
    // Every event of one run, until the answer is 0.
    std::vector<u32> Run()
    {
        std::vector<u32> subs;
        for (u32 n = 0; n < 40; n++) {
            const u32 sub = BattleRules_RunEntryChecks(&system_, c_);
            if (sub == 0) {
                EXPECT_EQ(c_->entryCheckState, 0);
                return subs;
            }
            subs.push_back(sub);
        }
        ADD_FAILURE() << "the entry checks never answered 0";
        return subs;
    }
    // One call: the next event (msgBattler names its battler only until the
    // scan goes on).
    u32 Next() { return BattleRules_RunEntryChecks(&system_, c_); }
    void Ability(u32 b, u8 ability) { c_->battlers[b].ability = ability; }
};

using Subs = std::vector<u32>;

TEST_F(EntryChecksTest, TheLocationsWeatherIsAnnouncedOnceABattle)
{
    // Each weather is paired with its sub-script, 0 meaning none. 1, 8, 11 and 1003 lie next to
    // weathers that have one and must stay silent.
    const std::pair<u32, u32> weathers[] = { { 2, 271 }, { 4, 271 }, { 5, 272 }, { 7, 272 }, { 10, 273 },
        { 14, 274 }, { 15, 274 }, { 1001, 294 }, { 1002, 295 }, { 1, 0 }, { 8, 0 }, { 11, 0 }, { 1003, 0 } };
    for (const auto &[weather, sub] : weathers) {
        SCOPED_TRACE(weather);
        c_->fieldMessageShown = 0;
        system_.fieldWeather = weather;
        EXPECT_EQ(Run(), sub != 0 ? Subs { sub } : Subs {});
        EXPECT_EQ(Run(), Subs {}) << "never again";
    }
}

TEST_F(EntryChecksTest, TheCopyTargetIsDrawnForEveryBattlerWithTwoCopyableFoes)
{
    Double();
    for (u32 b = 0; b < 4; b++) {
        Ability(b, 22);
        // Ability 22 has an entry event of its own, 186. Bit 1 marks it as done, so the pass is
        // silent and the draws are all that is left to see.
        c_->battlers[b].entryChecksDone = 1u << 1;
    }
    system_.randomState = 7;
    EXPECT_EQ(Run(), Subs {});
    EXPECT_EQ(DrawsSince(7), 4u) << "one draw per battler, though none has ability 36";

    Ability(1, 121);
    system_.randomState = 7;
    EXPECT_EQ(Run(), Subs {});
    EXPECT_EQ(DrawsSince(7), 2u) << "battlers 0 and 2 have only one copyable foe";
}

TEST_F(EntryChecksTest, Ability36CopiesALivingFoeOnceAndNotWithItem112)
{
    Ability(0, 36);
    Ability(1, 5);
    c_->battlers[0].heldItem = 112;
    EXPECT_EQ(Run(), Subs {});
    // The item only holds the copy back and does not use up the entry's chance, so taking it away
    // lets the next pass copy.
    c_->battlers[0].heldItem = 0;
    EXPECT_EQ(Next(), 187u);
    EXPECT_EQ(c_->msgBattler, 0);
    EXPECT_EQ(c_->msgBattler2, 1);
    EXPECT_EQ(Run(), Subs {}) << "once per entry";
    c_->battlers[0].entryChecksDone = 0;
    Alive(1, 0);
    EXPECT_EQ(Run(), Subs {}) << "a fainted foe is not copied";
}

TEST_F(EntryChecksTest, AWeatherAbilityOnItsOwnWeatherIsSilentButDone)
{
    const std::pair<u8, u32> abilities[] = { { 2, 183 }, { 45, 184 }, { 70, 185 }, { 117, 252 } };
    for (const auto &[ability, sub] : abilities) {
        SCOPED_TRACE(ability);
        c_->battlers[0].entryChecksDone = 0;
        Ability(0, ability);
        c_->fieldConditions = 0;
        EXPECT_EQ(Next(), sub);
        EXPECT_EQ(c_->msgBattler, 0);
        EXPECT_EQ(Run(), Subs {});
    }
    c_->battlers[0].entryChecksDone = 0;
    Ability(0, 2);
    // Bit 1 is the weather that goes with ability 2. Finding it there gives no script but still
    // sets done bit 0, so clearing the weather later changes nothing.
    c_->fieldConditions = 1u << 1;
    EXPECT_EQ(Run(), Subs {});
    EXPECT_NE(c_->battlers[0].entryChecksDone & 1u, 0u);
    c_->fieldConditions = 0;
    EXPECT_EQ(Run(), Subs {}) << "the chance has gone";
}

TEST_F(EntryChecksTest, Ability88RaisesAgainstTheWeakerDefenseAndIgnoresShieldedFoes)
{
    Double();
    Ability(0, 88);
    for (u32 b : { 1u, 3u }) {
        c_->battlers[b].defense = 100;
        c_->battlers[b].spDefense = 100;
        c_->battlers[b].statStages[2] = 6;
        // Stage 6 leaves a stat alone and stage 4 makes it 10/20, so defense is 100 and special
        // defense 50. Bit 24 of volatileStatus is the shield.
        c_->battlers[b].statStages[5] = 4; // 10/20
        c_->battlers[b].volatileStatus = 1u << 24;
    }
    EXPECT_EQ(Run(), Subs {}) << "every foe behind its shield";
    EXPECT_NE(c_->battlers[0].entryChecksDone & (1u << 3), 0u);
    c_->battlers[1].volatileStatus = 0;
    EXPECT_EQ(Run(), Subs {}) << "it never tries again";

    c_->battlers[0].entryChecksDone = 0;
    EXPECT_EQ(Run(), Subs { 12 });
    EXPECT_EQ(c_->effectId, 18) << "special defense 50 is the weaker";
    EXPECT_EQ(c_->effectSource, 3);
    EXPECT_EQ(c_->effectTarget, 0);
    c_->battlers[0].entryChecksDone = 0;
    // Stage 0 is 10/40: defense falls to 25, below the special defense of 50, and the other effect
    // is chosen.
    c_->battlers[1].statStages[2] = 0; // 10/40
    EXPECT_EQ(Run(), Subs { 12 });
    EXPECT_EQ(c_->effectId, 15);
}

TEST_F(EntryChecksTest, Ability107FindsAMoveOfEffect38FromAFoeOfLevelAtLeastItsOwn)
{
    Move(90, { .effect = 38, .power = 1 });
    Ability(0, 107);
    c_->battlers[1].moves[2] = 90;
    c_->battlers[0].level = 30;
    c_->battlers[1].level = 29;
    EXPECT_EQ(Run(), Subs {});
    c_->battlers[0].entryChecksDone = 0;
    c_->battlers[1].level = 30;
    EXPECT_EQ(Next(), 194u);
    EXPECT_EQ(c_->msgBattler, 0);
}

TEST_F(EntryChecksTest, Ability108NamesTheStrongestMoveAndDrawsAtEveryTie)
{
    Move(10, { .power = 40 });
    Move(11, { .power = 90 });
    Move(12, { .power = 90 });
    Move(13, { .effect = 38, .power = 1 });
    Ability(0, 108);
    const u16 moves[4] = { 10, 11, 12, 0 };
    std::copy(moves, moves + 4, c_->battlers[1].moves);
    system_.randomState = 3;
    EXPECT_EQ(Run(), Subs { 195 });
    // Moves 10 and 11 each beat the best so far and draw nothing; 12 ties with 11. Battler 0 makes
    // no copy pick because battler 1's ability 59 cannot be copied.
    EXPECT_EQ(DrawsSince(3), 2u) << "the tie of 90 and 90, and battler 1's copy-target pick";
    EXPECT_TRUE(c_->msgMove == 11 || c_->msgMove == 12);

    c_->battlers[0].entryChecksDone = 0;
    c_->battlers[1].moves[3] = 13;
    EXPECT_EQ(Run(), Subs { 195 });
    EXPECT_EQ(c_->msgMove, 13) << "effect 38 at power 1 scores 150";
}

TEST_F(EntryChecksTest, Ability108WithPowerlessMovesNamesARandomMoveOfALivingFoe)
{
    Move(10, { .power = 0 });
    Move(11, { .power = 0 });
    Ability(0, 108);
    c_->battlers[1].moves[0] = 10;
    c_->battlers[1].moves[1] = 11;
    system_.randomState = 3;
    EXPECT_EQ(Run(), Subs { 195 });
    // The best score is still 0, so all four slots tie, the two empty ones too: 4 draws. With no
    // power to go by, 1 more picks a slot, and the copy pick makes 6.
    EXPECT_EQ(DrawsSince(3), 6u) << "four ties at 0, the slot and battler 1's copy-target pick";
    EXPECT_TRUE(c_->msgMove == 10 || c_->msgMove == 11);

    c_->battlers[0].entryChecksDone = 0;
    Alive(1, 0);
    system_.randomState = 3;
    EXPECT_EQ(Run(), Subs {}) << "no living foe";
    EXPECT_EQ(DrawsSince(3), 1u) << "the copy-target pick only";

    c_->battlers[0].entryChecksDone = 0;
    Alive(1, 50);
    c_->battlers[1].moves[0] = 0;
    c_->battlers[1].moves[1] = 0;
    // 99 is no move of the foe, so the 0 read afterwards must have been written by the check.
    c_->msgMove = 99;
    EXPECT_EQ(Run(), Subs { 195 });
    EXPECT_EQ(c_->msgMove, 0) << "a foe without moves names none";
}

TEST_F(EntryChecksTest, Ability119DrawsOnlyWhenBothFoesHoldItems)
{
    Double();
    Ability(0, 119);
    c_->battlers[1].heldItem = 17;
    // Battlers 1 and 3 have one copyable foe, battler 0, so the copy-target scan draws nothing and
    // the counts in this test are the ability's alone.
    system_.randomState = 5;
    EXPECT_EQ(Run(), Subs { 253 });
    EXPECT_EQ(c_->msgItem, 17);
    EXPECT_EQ(DrawsSince(5), 0u);

    c_->battlers[0].entryChecksDone = 0;
    c_->battlers[3].heldItem = 25;
    system_.randomState = 5;
    EXPECT_EQ(Run(), Subs { 253 });
    EXPECT_EQ(DrawsSince(5), 1u);
    EXPECT_TRUE(c_->msgItem == 17 || c_->msgItem == 25);
}

TEST_F(EntryChecksTest, Ability112StartsOnEntryAndEndsAfterFiveTurns)
{
    Ability(0, 112);
    // The five turns run from entryTurn2: 3 + 5 = 8, so turn 7 is still silent and turn 8 runs
    // 197, once.
    c_->battlers[0].entryTurn2 = 3;
    c_->turnCount = 2;
    EXPECT_EQ(Run(), Subs { 196 });
    c_->turnCount = 7;
    EXPECT_EQ(Run(), Subs {});
    c_->turnCount = 8;
    EXPECT_EQ(Run(), Subs { 197 });
    EXPECT_EQ(Run(), Subs {});
}

TEST_F(EntryChecksTest, OneShotAbilitiesAnnounceInSpeedOrder)
{
    Double();
    c_->speedOrder[0] = 2;
    c_->speedOrder[1] = 0;
    c_->speedOrder[2] = 3;
    c_->speedOrder[3] = 1;
    Ability(0, 104);
    Ability(2, 104);
    Ability(3, 46);
    Ability(1, 22);
    std::vector<s32> named;
    // The scan finishes one kind of check for all battlers before the next kind, and speed order
    // decides within a kind. Battler 1 is last in speed but first here through ability 22; the two
    // with ability 104 then come as 2 and 0.
    for (u32 expected : { 186u, 177u, 177u, 285u }) {
        EXPECT_EQ(BattleRules_RunEntryChecks(&system_, c_), expected);
        named.push_back(c_->msgBattler);
    }
    EXPECT_EQ(named, (std::vector<s32> { 1, 2, 0, 3 }));
    EXPECT_EQ(Run(), Subs {});
}

TEST_F(EntryChecksTest, HoldEffect58DoublesThePrizeEvenOnAFaintedHolder)
{
    Items({ { 150, { 58, 0 } } });
    c_->battlers[1].heldItem = 150;
    Alive(1, 0);
    c_->prizeMultiplier = 1;
    EXPECT_EQ(Run(), Subs {});
    EXPECT_EQ(c_->prizeMultiplier, 2);
}

TEST_F(EntryChecksTest, Species351TakesTheWeathersFormAndReturnsUnderWeatherB)
{
    struct Case {
        u32 field;
        u32 suppressor;
        u8 types;
        u32 form;
    };
    const Case cases[] = {
        { 0x10, 0, 10, 1 }, // weather C
        { 0x01, 0, 11, 2 }, // A
        { 0x40, 0, 15, 3 }, // D
        { 0x04, 0, 0, 0 },  // B counts as none
        { 0x10, 13, 0, 0 }, // C, but a living battler stops weather
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.field);
        c_->battlers[0].species = 351;
        c_->battlers[0].type1 = 5;
        c_->battlers[0].type2 = 5;
        // The low five bits hold the form and 0x20 is a separate bit. Form 4 and type 5 match no
        // row, so every row has something to change.
        c_->battlers[0].formFlags = 0x20 | 4;
        Ability(1, static_cast<u8>(k.suppressor != 0 ? k.suppressor : 59));
        c_->fieldConditions = k.field;
        EXPECT_EQ(Next(), 262u);
        EXPECT_EQ(c_->msgBattler, 0);
        // The scan itself writes the types and the form along with the 262, so nothing is left to
        // change on the next call even though no script has run.
        EXPECT_EQ(Run(), Subs {});
        EXPECT_EQ(c_->battlers[0].type1, k.types);
        EXPECT_EQ(c_->battlers[0].type2, k.types);
        EXPECT_EQ(c_->battlers[0].formFlags, 0x20 | k.form) << "the shiny bit stays";
        EXPECT_EQ(Run(), Subs {}) << "settled";
    }
    Ability(1, 59);
    c_->fieldConditions = 0x10 | 0x01;
    EXPECT_EQ(Run(), Subs { 262 }) << "two weathers: C, the first, decides";
    EXPECT_EQ(c_->battlers[0].type1, 10);
    EXPECT_EQ(Run(), Subs {}) << "and the form settles";
    Ability(0, 0);
    c_->battlers[0].type1 = 5;
    c_->fieldConditions = 0x10;
    EXPECT_EQ(Run(), Subs {}) << "without ability 59";
}

TEST_F(EntryChecksTest, Species421And493FollowTheWeatherAndTheItem)
{
    c_->battlers[0].species = 421;
    c_->fieldConditions = 0x10;
    EXPECT_EQ(Run(), Subs { 262 });
    EXPECT_EQ(c_->battlers[0].formFlags & 0x1F, 1);
    c_->fieldConditions = 0x40;
    EXPECT_EQ(Run(), Subs { 262 });
    EXPECT_EQ(c_->battlers[0].formFlags & 0x1F, 0);

    Items({ { 150, { 126, 0 } }, { 151, { 3, 0 } } });
    c_->battlers[1].species = 493;
    Ability(1, 121);
    c_->battlers[1].heldItem = 150;
    EXPECT_EQ(Run(), Subs { 262 });
    EXPECT_EQ(c_->battlers[1].formFlags & 0x1F, 10);
    c_->battlers[1].heldItem = 151;
    EXPECT_EQ(Run(), Subs { 262 });
    EXPECT_EQ(c_->battlers[1].formFlags & 0x1F, 0) << "another hold effect gives form 0";
}

class Species487Test : public EntryChecksTest {
protected:
    void SetUp() override
    {
        EntryChecksTest::SetUp();
        BattlerRecord &b = c_->battlers[0];
        b.species = 487;
        b.formFlags = 1;
        // Bit 21 marks battler 0 as a copy, which sends the change through the party creature's
        // own values; tests that clear it get the sub-script path instead.
        b.volatileStatus = 1u << 21;
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            Party *party = Party_New(HEAP_ID_APPLICATION);
            CreatureRecord creature = test::MakeBattler({ .species = 25 });
            const u32 values[6] = { 21, 22, 23, 24, 25, 7 };
            // The loop relies on five value ids in a row from CREATURE_VALUE_ATTACK, so attack
            // gets 21 and the last, special defense, 25. The ability, 7, is set apart.
            for (u32 v = 0; v < 5; v++) {
                Creature_SetValue(&creature, CREATURE_VALUE_ATTACK + v, &values[v]);
            }
            Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &values[5]);
            Party_AddCreature(party, &creature);
            system_.parties[i] = party;
        }
    }
};

TEST_F(Species487Test, ACopiedCreatureTakesItsOpponentsOwnFormValues)
{
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, 0x1000), 1);
    // Measured after the heap is made, so comparing again at the end shows whether the temporary
    // record was given back.
    const u32 free = Heap_GetFreeSize(BATTLE_HEAP);
    EXPECT_EQ(Run(), Subs { 262 });
    const BattlerRecord &b = c_->battlers[0];
    EXPECT_EQ(b.attack, 21);
    EXPECT_EQ(b.spDefense, 25);
    EXPECT_EQ(b.ability, 7);
    EXPECT_EQ(b.formFlags & 0x1F, 0);
    // The write-back went out with the form-change flag, which it clears.
    const u8 *sent = BattleRing_Peek(&system_.queue1);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent[1], 0) << "for battler 0";
    // The ring header takes the first 4 bytes; the message then starts with command 39, and its
    // byte 42 is the form-change flag.
    EXPECT_EQ(sent[4], 39);
    EXPECT_EQ(sent[4 + 42], 1);
    EXPECT_EQ(c_->battleFlags2 & (1u << 26), 0u);
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), free) << "the record is freed";
}

TEST_F(Species487Test, ARecordHeap5CannotGiveSkipsTheChange)
{
    // 0x80 bytes are too few for the record. The check must then drop the change as a whole: the
    // old form stays, with no message and no 262.
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, 0x80), 1);
    const u32 free = Heap_GetFreeSize(BATTLE_HEAP);
    EXPECT_EQ(Run(), Subs {});
    EXPECT_EQ(c_->battlers[0].formFlags & 0x1F, 1);
    EXPECT_EQ(BattleRing_Peek(&system_.queue1), nullptr) << "nothing written back";
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), free);
}

TEST_F(Species487Test, WithoutCopyingItChangesByScriptUnlessItHoldsItem112)
{
    c_->battlers[0].volatileStatus = 0;
    EXPECT_EQ(Next(), 296u);
    EXPECT_EQ(Next(), 296u) << "the sub-script makes the change; until then it is asked again";
    // The calls above left the pass halfway. Setting the state to 0 makes the following Run start
    // from the beginning.
    c_->entryCheckState = 0;
    c_->battlers[0].heldItem = 112;
    EXPECT_EQ(Run(), Subs {});
    c_->battlers[0].heldItem = 0;
    system_.battleParam = 1u << 7;
    EXPECT_EQ(Run(), Subs {});
}

TEST_F(Species487Test, ASubScriptThatNeverMakesTheChangeEndsThePassInsteadOfHangingIt)
{
    c_->battlers[0].volatileStatus = 0;
    u32 calls = 0;
    // With form 1 left in place the scan keeps answering 296 until a limit of its own, expected
    // between 100 and 1000 repeats, ends the pass. The 1000 here keeps the test finite if that
    // limit fails.
    while (Next() != 0 && calls < 1000) {
        calls++;
    }
    EXPECT_LT(calls, 1000u) << "the pass ends";
    EXPECT_GT(calls, 100u) << "asked again many times first";
    EXPECT_EQ(c_->entryCheckState, 0);
    EXPECT_EQ(Next(), 296u) << "the next pass asks again";
}

TEST_F(EntryChecksTest, TheRandomFoeIsTheOtherWhenThePickedOneHasFainted)
{
    EXPECT_EQ(BattleRules_PickRandomFoe(&system_, c_, 0), 1u);
    Double();
    system_.randomState = 1;
    const u32 picked = BattleRules_PickRandomFoe(&system_, c_, 0);
    EXPECT_TRUE(picked == 1 || picked == 3);
    EXPECT_EQ(DrawsSince(1), 1u);
    Alive(picked, 0);
    // The same seed repeats the first pick, which has now fainted, so the answer has to be the
    // other foe.
    system_.randomState = 1;
    EXPECT_EQ(BattleRules_PickRandomFoe(&system_, c_, 0), picked == 1 ? 3u : 1u);
}

TEST_F(EntryChecksTest, ACopyTargetIsAliveAndWithoutAnUncopyableAbility)
{
    Double();
    Ability(1, 22);
    Ability(3, 36);
    EXPECT_EQ(BattleRules_PickCopyTarget(&system_, c_, 1, 3), 1u);
    Ability(3, 22);
    Alive(1, 0);
    EXPECT_EQ(BattleRules_PickCopyTarget(&system_, c_, 1, 3), 3u);
    Ability(3, 121);
    EXPECT_EQ(BattleRules_PickCopyTarget(&system_, c_, 1, 3), BATTLE_NO_BATTLER);
    // BATTLE_NO_BATTLER may be passed for a missing foe and is also the answer when neither can be
    // copied. Index 4, beyond battlers 0 to 3, counts as no foe too.
    EXPECT_EQ(BattleRules_PickCopyTarget(&system_, c_, 4, BATTLE_NO_BATTLER), BATTLE_NO_BATTLER);
}

} // namespace
