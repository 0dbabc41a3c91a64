// The action before the move: the switch rules in their order, the reserve
// they name, and the trainer's items by the battler's state.
#include "trainer_ai_choice_fixture.h"

#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "support/creature_data_tree.h"

#include <cstring>

namespace {

using namespace test;

// With battler 0 set to type 4 in SetUp, a type-13 move does nothing to it and a type-11 move hits
// it super effectively.
constexpr u32 kGround = 4;
constexpr u32 kWater = 11;
constexpr u32 kElectricLike = 13; // no effect on type 4
constexpr u16 kUseless = 60;
constexpr u16 kUseless2 = 61;
constexpr u16 kSplash = 62; // type 11, super effective on type 4

// Battler 1 is the one asked in most tests and battler 0 is its foe. Helpers build the party, the
// perish flag, a fainted member and the item row, so that a test states just what differs.
class TrainerAISwitchTest : public test::TrainerAIChoiceFixture {
protected:
    void SetUp() override
    {
        TrainerAIChoiceFixture::SetUp();
        system_.battleType = BATTLE_BIT_TRAINER;
        SetMove(kUseless, { .power = 40, .type = kElectricLike, .pp = 10 });
        SetMove(kUseless2, { .power = 40, .type = kElectricLike, .pp = 10 });
        SetMove(kSplash, { .power = 40, .type = kWater, .pp = 10 });
        B(0).type1 = B(0).type2 = kGround;
        // No slot is pending at the start, so a slot number found there later was written by the
        // switch rules.
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            c_->pendingSlot[b] = BATTLE_NO_SLOT;
        }
    }

    // The trainer's party: the battler's creature in slot 0, then reserves
    // with the given moves.
    void Party(std::initializer_list<std::vector<u32>> reserves, u32 battler = 1)
    {
        AddToParty(battler, { 20 });
        for (const std::vector<u32> &moves : reserves) {
            AddToParty(battler, { 21 });
            // The creature just added is the last one, hence count - 1. With slot 0 taken by the
            // battler's own creature, the first reserve is slot 1 and the second slot 2, the
            // numbers the tests expect in pendingSlot.
            CreatureRecord *creature = Member(battler, BattleSystem_GetPartyCount(&system_, battler) - 1);
            for (u32 n = 0; n < moves.size(); n++) {
                Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + n, &moves[n]);
            }
        }
        c_->partySlot[battler] = 0;
    }

public:
    // Sets the flag alone; the count lives in counterWordA and stays zero, so the rule applies at
    // once. Faint must be public as well: the lambdas of a test reach it through a
    // TrainerAISwitchTest reference, which protected access would refuse.
    void Perish() { B(1).battlerEffectFlags |= 0x20; }
    void Faint(u32 battler, u32 slot)
    {
        const u32 hp = 0;
        Creature_SetValue(Member(battler, slot), CREATURE_VALUE_HP, &hp);
    }

    // Fills row 0 from its first slot on; 0 stands for an empty slot. The count is given apart
    // from the list because empty slots can be part of it, as in { 0, 23 } with 2.
    void Items(std::initializer_list<u16> items, u32 count)
    {
        TrainerAIState &s = c_->aiArea.state;
        u32 j = 0;
        for (u16 item : items) {
            s.trainerItems[0][j++] = item;
        }
        s.itemCount[0] = static_cast<u8>(count);
    }
};

TEST_F(TrainerAISwitchTest, AWildCreatureFightsAndAComputerBattlerOfThePlayersSideIsAsked)
{
    // Clears the trainer bit from SetUp. Battler 1 has a reserve and the perish flag, which would
    // make it switch in a trainer battle, so the battle type alone keeps it fighting.
    system_.battleType = 0;
    Party({ { kSplash } });
    Perish();
    const u32 before = system_.randomState;
    EXPECT_EQ(TrainerAI_ChooseAction(&system_, 1), TRAINER_AI_ACTION_FIGHT);
    EXPECT_EQ(DrawsSince(before), 0u);
    Party({ { kSplash } }, 0);
    B(0).battlerEffectFlags |= 0x20;
    EXPECT_EQ(TrainerAI_ChooseAction(&system_, 0), TRAINER_AI_ACTION_SWITCH) << "side 0 under perish";
}

TEST_F(TrainerAISwitchTest, APerishCountAtZeroSwitchesToTheReplacementChoice)
{
    Party({ { kSplash }, { kSplash } });
    Perish();
    EXPECT_EQ(TrainerAI_ChooseAction(&system_, 1), TRAINER_AI_ACTION_SWITCH);
    EXPECT_EQ(c_->pendingSlot[1], 1) << "6 left the choice to the replacement rule";
    // A nonzero count in the word takes the perish rule out of play, although the flag is still
    // set.
    B(1).counterWordA = 1u << 13;
    c_->pendingSlot[1] = BATTLE_NO_SLOT;
    EXPECT_EQ(TrainerAI_ChooseAction(&system_, 1), TRAINER_AI_ACTION_FIGHT) << "the count still runs";
}

TEST_F(TrainerAISwitchTest, ATrappedBattlerOrOneWithoutReserveStaysEvenUnderPerish)
{
    // Each row adds one obstacle to a state that otherwise switches, so a false answer can be put
    // down to that row.
    struct Case {
        const char *what;
        void (*arrange)(TrainerAISwitchTest &);
    };
    const Case cases[] = {
        { "bound", [](TrainerAISwitchTest &t) { t.B(1).volatileStatus = 0x2000; } },
        { "rooted", [](TrainerAISwitchTest &t) { t.B(1).battlerEffectFlags |= 0x400; } },
        { "a foe of ability 23", [](TrainerAISwitchTest &t) { t.B(0).ability = 23; } },
        { "a foe of ability 71", [](TrainerAISwitchTest &t) { t.B(0).ability = 71; } },
        { "ability 42 against type 8", [](TrainerAISwitchTest &t) { t.B(0).ability = 42; t.B(1).type1 = 8; } },
        { "no reserve", [](TrainerAISwitchTest &t) { t.Faint(1, 1); } },
    };
    for (const Case &k : cases) {
        // Every row starts afresh, or the flags, abilities and party of the row before would hold
        // the battler back too. The memory is cleared before SetUp because SetUp writes values
        // that are not zero, such as the empty pending slots.
        TearDown();
        std::memset(c_, 0, sizeof *c_);
        SetUp();
        Party({ { kSplash } });
        Perish();
        // Runs last, since the "no reserve" row faints party slot 1, which has to exist by then.
        k.arrange(*this);
        EXPECT_FALSE(TrainerAI_ShouldSwitch(&system_, c_, 1)) << k.what;
    }
}

TEST_F(TrainerAISwitchTest, EveryMoveWithoutEffectSwitchesToAReserveWithASuperEffectiveMove)
{
    Moves(1, { kUseless, kUseless2 });
    // The first reserve's move does nothing to the foe either, so a correct search has to pass
    // slot 1 and name slot 2.
    Party({ { kUseless }, { kSplash } });
    u32 switched = 0;
    for (u32 seed = 1; seed <= 90; seed++) {
        system_.randomState = seed;
        // Cleared for each seed, or slot 2 from an earlier run would satisfy the check below.
        c_->pendingSlot[1] = BATTLE_NO_SLOT;
        if (TrainerAI_ChooseAction(&system_, 1) == TRAINER_AI_ACTION_SWITCH) {
            switched++;
            EXPECT_EQ(c_->pendingSlot[1], 2) << "the reserve with the super-effective move";
        }
    }
    // Two chances of 2 in 3 (against battler 0 twice in a single battle).
    EXPECT_GT(switched, 70u);
    // Both chances fail in 1/3 * 1/3 = 1/9 of the runs, so about 80 of 90 seeds switch. Staying
    // below 90 shows that the chance can fail.
    EXPECT_LT(switched, 90u);

    Moves(1, { kUseless });
    EXPECT_FALSE(TrainerAI_ShouldSwitch(&system_, c_, 1)) << "fewer than two such moves";
    Moves(1, { kUseless, kSplash });
    EXPECT_FALSE(TrainerAI_ShouldSwitch(&system_, c_, 1)) << "a move that works";
}

TEST_F(TrainerAISwitchTest, APlainBattlerStaysWithoutDrawingAnything)
{
    Party({ { kSplash } });
    // No draw may be spent when no rule applies, as each one would shift the random sequence for
    // everything after it.
    const u32 before = system_.randomState;
    EXPECT_FALSE(TrainerAI_ShouldSwitch(&system_, c_, 1));
    EXPECT_EQ(DrawsSince(before), 0u);
}

TEST_F(TrainerAISwitchTest, TheSuperEffectiveMoveTestLooksAtBothFoesOfADoubleBattle)
{
    Double();
    Moves(1, { kSplash });
    // Battler 0 is made neutral so that only battler 2 can supply the super effective match; its
    // HP of 0 then has to take that match away.
    B(0).type1 = B(0).type2 = 0;
    B(2).type1 = B(2).type2 = kGround;
    EXPECT_TRUE(TrainerAI_HasSuperEffectiveMove(&system_, c_, 1, true)) << "battler 2, the first foe's partner";
    B(2).hp = 0;
    EXPECT_FALSE(TrainerAI_HasSuperEffectiveMove(&system_, c_, 1, true));

    Single();
    // Undoes the neutral types from above, so that the move matches again and only the chance
    // decides. With false as the last argument each call draws once, and about 90 of 100 seeds
    // find the move.
    B(0).type1 = B(0).type2 = kGround;
    u32 found = 0;
    for (u32 seed = 1; seed <= 100; seed++) {
        system_.randomState = seed;
        found += TrainerAI_HasSuperEffectiveMove(&system_, c_, 1, false) ? 1 : 0;
        EXPECT_EQ(DrawsSince(seed), 1u);
    }
    EXPECT_GT(found, 80u) << "9 in 10";
    EXPECT_LT(found, 100u);
}

TEST_F(TrainerAISwitchTest, AReserveThatResistsTheLastHitAndStrikesBackIsChosen)
{
    // The foe hit with a type-13 move; the reserve of type 4 takes nothing
    // from it and splashes back super effectively.
    SpeciesFields ground;
    ground.types = { kGround, kGround }; // a creature's types are its kind's
    WriteCreatureKindArchives(ground);
    Party({ { kSplash } });
    c_->lastMoveHitBy[1] = kUseless;
    c_->lastAttackerOf[1] = 0;
    u32 found = 0;
    for (u32 seed = 1; seed <= 60; seed++) {
        system_.randomState = seed;
        c_->pendingSlot[1] = BATTLE_NO_SLOT;
        // The last argument is the odds: 2 means one in 2, so about 30 of the 60 seeds should find
        // the reserve, well inside the limits of 15 and 45.
        if (TrainerAI_FindResistingSwitch(&system_, c_, 1, 0x8, 2)) {
            found++;
            EXPECT_EQ(c_->pendingSlot[1], 1);
        }
    }
    EXPECT_GT(found, 15u) << "one in 2";
    EXPECT_LT(found, 45u);
    // The odds below are 1, so no unlucky draw can explain the refusal; the missing attacker has
    // to.
    c_->lastAttackerOf[1] = BATTLE_NO_BATTLER;
    EXPECT_FALSE(TrainerAI_FindResistingSwitch(&system_, c_, 1, 0x8, 1)) << "no known attacker";
}

TEST_F(TrainerAISwitchTest, LaterItemSlotsCountOnlyOnceFewCreaturesAreLeft)
{
    B(1).hp = 10; // below a quarter
    // The item sits in slot 1 behind an empty slot 0, so it can be found only if the search goes
    // past the first slot.
    Items({ 0, 23 }, 2);
    Party({ {}, {} }); // three alive
    EXPECT_FALSE(TrainerAI_ShouldUseItem(&system_, 1)) << "3 alive, 2 items: only slot 0";
    Faint(1, 2);
    EXPECT_TRUE(TrainerAI_ShouldUseItem(&system_, 1)) << "2 alive: slot 1 too";
    const TrainerAIState &s = c_->aiArea.state;
    EXPECT_EQ(s.itemUsed[0], 23);
    EXPECT_EQ(s.itemKind[0], TRAINER_AI_ITEM_FULL_RESTORE);
    // Deciding on an item already takes it from the row. The battler's HP is still 10, so the
    // fight below follows from the empty row and not from a recovered battler.
    EXPECT_EQ(s.trainerItems[0][1], 0) << "used up";
    EXPECT_EQ(TrainerAI_ChooseAction(&system_, 1), TRAINER_AI_ACTION_FIGHT) << "nothing left";
}

TEST_F(TrainerAISwitchTest, EachItemKindByTheBattlersState)
{
    constexpr u16 kPotion = 17, kCure = 18, kStat = 19, kGuard = 20;
    // Items 17 to 20 get their effects from data written here. The potion heals 50: at 40 HP of
    // 100, 60 are missing and it fits; at 90 only 10 are missing and it is kept.
    WriteItems({
        { kPotion, { { 38, 1 }, { 54, 50 } } },
        { kCure, { { 15, 1 } } },
        { kStat, { { 29, 1 } } },
        { kGuard, { { 22, 1 } } },
    });
    // The kind and detail columns count only in rows where the item is used; elsewhere they are
    // fillers.
    struct Case {
        const char *what;
        u16 item;
        s32 hp;
        u32 status;
        bool newcomer;
        u32 side;
        bool used;
        u8 kind;
        u8 detail;
    };
    const Case cases[] = {
        { "23 below a quarter", 23, 24, 0, false, 0, true, 0, 0 },
        { "23 at a quarter", 23, 25, 0, false, 0, false, 0, 0 },
        { "23 at 0 HP", 23, 0, 0, false, 0, false, 0, 0 },
        { "a potion that would heal past the maximum", kPotion, 90, 0, false, 0, false, 0, 0 },
        { "the same below a quarter", kPotion, 20, 0, false, 0, true, 1, 0 },
        { "a potion that fits what is missing", kPotion, 40, 0, false, 0, true, 1, 0 },
        { "a sleep cure on a sleeper", kCure, 100, 2, false, 0, true, 2, 1u << 5 },
        { "a sleep cure on a poisoned battler", kCure, 100, 0x8, false, 0, false, 0, 0 },
        { "a stat item on the entry turn", kStat, 100, 0, true, 0, true, 3, 4 },
        { "a stat item later", kStat, 100, 0, false, 0, false, 0, 0 },
        { "a guard item", kGuard, 100, 0, true, 0, true, 4, 0 },
        { "a guard item with the guard up", kGuard, 100, 0, true, 0x40, false, 0, 0 },
    };
    Party({});
    for (const Case &k : cases) {
        // The row is filled again each time because a used item is removed from it.
        Items({ k.item }, 1);
        B(1).hp = k.hp;
        B(1).status = k.status;
        c_->turnCount = 3;
        // The turn count is 3: an entry turn of 4 makes the battler a newcomer, and 2 means it has
        // been out for longer.
        B(1).entryTurn = k.newcomer ? 4 : 2;
        c_->sideConditions[1] = k.side;
        // A leftover value that no row expects, so a detail of 0 proves that the field was
        // written.
        c_->aiArea.state.itemDetail[0] = 0x55;
        EXPECT_EQ(TrainerAI_ShouldUseItem(&system_, 1), k.used) << k.what;
        if (k.used) {
            EXPECT_EQ(c_->aiArea.state.itemKind[0], k.kind) << k.what;
            EXPECT_EQ(c_->aiArea.state.itemDetail[0], k.detail) << k.what;
            EXPECT_EQ(c_->aiArea.state.itemUsed[0], k.item) << k.what;
        }
    }
}

TEST_F(TrainerAISwitchTest, NoItemForTheBarredBattlerNorForOneOfThePlayersSide)
{
    // Both battlers are low enough to want item 23, so each refusal comes from the bar or the side
    // and not from good health.
    B(1).hp = 10;
    B(0).hp = 10;
    Party({});
    Party({}, 0);
    Items({ 23 }, 1);
    B(1).battlerEffectFlags = 0x4000000;
    EXPECT_FALSE(TrainerAI_ShouldUseItem(&system_, 1));
    EXPECT_FALSE(TrainerAI_ShouldUseItem(&system_, 0)) << "battler 0 shares row 0 with the foe's trainer";
    // A refusal must leave the item in place; the last check then uses it once the flag is gone.
    EXPECT_EQ(c_->aiArea.state.trainerItems[0][0], 23);
    B(1).battlerEffectFlags = 0;
    EXPECT_TRUE(TrainerAI_ShouldUseItem(&system_, 1));
}

} // namespace
