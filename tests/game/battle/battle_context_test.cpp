/*
 * Checks a battle's working state: battler and context values reached by number, a battler loaded
 * from a party creature, the target and sub-script of an effect request, and the order of the
 * party rows. Most tests run on a bare BattleSystem with two battlers and get their context from
 * Make, after writing any game data the test needs. The helpers Get and Set then work on battler 0
 * through the numbered calls, and the tests compare the result with the fields themselves. Refused
 * ids are checked twice, by the exact number of asserts and by the state staying unchanged. The
 * party row test builds a complete double battle from a setup instead.
 */
#include "game/battle/battle_context.h"

#include "battle_fixture.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/index_data_builder.h"

#include "game/data/kinds/index_data.h"

#include <cstring>
#include <set>

namespace {

using test::Battler;

class BattleContextTest : public test::BattleFixture {
protected:
    BattleSystem system_ {};
    // Null until Make is called. TearDown passes it on as it is, so in a test without Make the
    // delete gets null.
    BattleContext *context_ = nullptr;

    void SetUp() override
    {
        BattleFixture::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        // The least a context needs here. The parties stay null, so a test that loads a battler
        // sets them first.
        system_.battleType = BATTLE_TYPE_WILD;
        system_.battlerCount = 2;
    }

    void TearDown() override
    {
        BattleContext_Delete(context_);
        BattleFixture::TearDown();
    }

    BattleContext *Make()
    {
        // Replaces the pointer without deleting an earlier context, so it is called once in a
        // test.
        context_ = BattleContext_New(&system_);
        return context_;
    }

    u32 Get(u32 id, void *destination = nullptr) { return BattleContext_GetBattlerValue(context_, 0, id, destination); }
    // The setter gets an address and no size, so the helper has to be as wide as the value the id
    // stands for; a narrower one would let the setter read past it.
    void Set8(u32 id, u8 value) { BattleContext_SetBattlerValue(context_, 0, id, &value); }
    void Set16(u32 id, u16 value) { BattleContext_SetBattlerValue(context_, 0, id, &value); }
    void Set32(u32 id, u32 value) { BattleContext_SetBattlerValue(context_, 0, id, &value); }
};

TEST_F(BattleContextTest, BattlerValuesKeepTheirWidthsSignsAndPackedNeighbours)
{
    Make();
    // The same sixteen bits go to two ids: 47 lands in the signed HP as -1, while 48 reads back as
    // 65,535.
    Set16(47, 0xFFFF);
    EXPECT_EQ(context_->battlers[0].hp, -1) << "HP is set from a signed 16-bit source";
    Set16(48, 0xFFFF);
    EXPECT_EQ(Get(48), 65'535u);
    // The getter returns a u32, so the stored byte has to be sign-extended on its way out: 0xFF
    // becomes 0xFFFFFFFF.
    Set8(18 + 1, 0xFF);
    EXPECT_EQ(static_cast<s32>(Get(19)), -1) << "a stage comes back negative";
    // Every bit is set except the field's own, so a write that clears a neighbour would show. The
    // 0xFF written next is cut to the field's five bits, 31.
    context_->battlers[0].individualValues = 0xFFFFFFFF & ~(0x1Fu << 20);
    Set8(14, 0xFF);
    EXPECT_EQ(context_->battlers[0].individualValues, 0xFFFFFFFFu) << "31 into bits 20-24, the rest kept";
    Set8(14, 0);
    EXPECT_EQ(context_->battlers[0].individualValues, 0xFFFFFFFF & ~(0x1Fu << 20));

    struct Packed {
        u32 id;
        u32 word; // 0 A, 1 B
        u32 mask;
    };
    const Packed packed[] = { { 61, 0, 0x7 }, { 66, 0, 0x3u << 13 }, { 73, 0, 1u << 31 }, { 74, 1, 0x3 },
        { 75, 1, 0xFu << 2 }, { 82, 1, 1u << 22 }, { 83, 1, 0xFu << 23 }, { 86, 1, 1u << 29 } };
    for (const Packed &p : packed) {
        // Alternating bits show a neighbour being set as well as being cleared. For id 75 the mask
        // is 0x3C, so the word becomes 0x5555557D and the id reads back as 0x3C >> 2 = 15.
        context_->battlers[0].counterWordA = 0x5555'5555;
        context_->battlers[0].counterWordB = 0x5555'5555;
        Set8(p.id, 0xFF);
        const u32 word = p.word == 0 ? context_->battlers[0].counterWordA : context_->battlers[0].counterWordB;
        EXPECT_EQ(word, 0x5555'5555u | p.mask) << p.id;
        EXPECT_EQ(Get(p.id), p.mask >> __builtin_ctz(p.mask)) << p.id;
        const u32 other = p.word == 0 ? context_->battlers[0].counterWordB : context_->battlers[0].counterWordA;
        EXPECT_EQ(other, 0x5555'5555u) << "the other word is left";
    }

    Set8(96, 1);
    Set8(97, 1);
    EXPECT_EQ(context_->battlers[0].entryChecksDone, 0xC0);
    // Together the two ids fill the low six bits. The 0xFF is cut to its own field, so the top two
    // bits stay 0.
    Set8(98, 0xFF);
    Set8(30, 1);
    EXPECT_EQ(context_->battlers[0].formFlags, 0x3F);
    // Two four-bit values share the byte: 0xAB leaves its B in the low half, and 0xCD leaves its D
    // in the high half.
    Set8(29, 0xAB);
    Set8(58, 0xCD);
    EXPECT_EQ(context_->battlers[0].genderAndOrigin, 0xDB);

    const u16 name[11] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFFFF };
    BattleContext_SetBattlerValue(context_, 0, 45, name);
    u16 out[11] {};
    // The name goes out through the destination, and the returned value is 0.
    EXPECT_EQ(Get(45, out), 0u);
    EXPECT_EQ(std::memcmp(out, name, sizeof out), 0);
}

TEST_F(BattleContextTest, IdHundredNamesTheIdInTheScriptParameterAndBadIdsAreRefused)
{
    Make();
    context_->battlers[0].hp = 77;
    // Id 100 stands for whichever id is in scriptParam, here 47, the HP.
    context_->scriptParam = 47;
    EXPECT_EQ(Get(100), 77u);
    Set16(100, 12);
    EXPECT_EQ(context_->battlers[0].hp, 12);

    test::AssertCounter asserts;
    const BattlerRecord before = context_->battlers[0];
    // Each of these fails both ways, which makes six asserts. The five ids below are only written
    // and add five, and id 100 naming itself adds two: 13 in all.
    for (u32 id : { 99u, 101u, 500u }) {
        EXPECT_EQ(Get(id), 0u) << id;
        Set32(id, 0xFFFF'FFFF);
    }
    for (u32 id : { 39u, 40u, 41u, 42u, 46u }) {
        Set32(id, 0xFFFF'FFFF);
    }
    context_->scriptParam = 100;
    EXPECT_EQ(Get(100), 0u) << "id 100 naming itself is refused";
    Set32(100, 0xFFFF'FFFF);
    EXPECT_EQ(std::memcmp(&before, &context_->battlers[0], sizeof before), 0) << "nothing was written";
    EXPECT_EQ(asserts.count(), 13);
}

TEST_F(BattleContextTest, MaximumPpComesFromTheMoveTable)
{
    // Every move gets a record, so the table is complete and move 33 is found at its own index.
    std::vector<test::Bytes> moves(MOVE_COUNT, test::MoveRecord({}));
    moves[33] = test::MoveRecord({ .pp = 20 });
    test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
    Make();
    context_->battlers[0].moves[1] = 33;
    // Each PP up adds a fifth of the base: 20 + 3 * 4 = 32. Five ups give 32 as well, since the
    // count is held at three.
    for (u32 ups : { 3u, 5u }) {
        context_->battlers[0].ppUps[1] = static_cast<u8>(ups);
        EXPECT_EQ(Get(40), 32u) << ups;
    }
    context_->battlers[0].ppUps[1] = 0;
    EXPECT_EQ(Get(40), 20u);
}

TEST_F(BattleContextTest, LoadingKeepsStagesUnderBattleFlagEightAndDropsGoneItems)
{
    NewSetup(BATTLE_TYPE_WILD);
    CreatureRecord creature = test::MakeBattler({ .species = 25, .hp = 30, .level = 12 });
    const u32 item = 150;
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
    Party party;
    Party_Init(&party);
    Party_AddCreature(&party, &creature);
    // Added twice so that slot 1 exists for the second load, with a creature that holds the same
    // item.
    Party_AddCreature(&party, &creature);
    system_.parties[0] = &party;
    system_.parties[1] = &party;
    Make();
    // Any stage other than 6, the value a normal load sets, shows whether the load left it alone.
    context_->battlers[0].statStages[1] = 9;
    context_->battleFlags |= 1u << 8;
    BattleContext_LoadBattler(&system_, context_, 0, 0);
    EXPECT_EQ(context_->battlers[0].statStages[1], 9) << "bit 8 keeps the stages";
    EXPECT_EQ(context_->battlers[0].species, 25u);
    EXPECT_EQ(context_->battlers[0].hp, 30);
    EXPECT_EQ(context_->battlers[0].level, 12u);
    EXPECT_EQ(context_->battlers[0].heldItem, item);
    EXPECT_NE(context_->battlers[0].counterWordB & (1u << 22), 0u) << "id 82: it holds an item";

    context_->battleFlags = 0;
    // The gone items are a bit per party slot from bit 23 of the side's counters, so slot 1 is bit
    // 24. The creature in the party still holds item 150; this bit alone makes the load give none.
    context_->sideCounters[0] = u64 { 1u << 1 } << 23; // slot 1's item is gone
    BattleContext_LoadBattler(&system_, context_, 0, 1);
    EXPECT_EQ(context_->battlers[0].statStages[1], 6);
    EXPECT_EQ(context_->battlers[0].heldItem, 0u);
    EXPECT_EQ(context_->battlers[0].counterWordB & (1u << 22), 0u);
}

TEST_F(BattleContextTest, ABattlersWeightComesFromTheIndexDataOfItsFormsVariant)
{
    NewSetup(BATTLE_TYPE_WILD);
    test::WriteIndexData({}, { { 25, 60 }, { 487, 7'500 } }, 10, 100, 194);
    // Both species weigh differently in the second table, so a weight read from the wrong one
    // would show: 61 in place of 60 for species 25.
    test::WriteIndexData({}, { { 25, 61 }, { 487, 6'500 } }, 10, 100, 75);
    struct Case {
        u32 species, form, weight;
    };
    for (const Case &c : { Case { 25, 0, 60 }, Case { 487, 0, 7'500 }, Case { 487, 1, 6'500 } }) {
        CreatureRecord creature = test::MakeBattler({ .species = c.species, .hp = 30, .level = 12 });
        Creature_SetValue(&creature, CREATURE_VALUE_FORM, &c.form);
        Party party;
        Party_Init(&party);
        Party_AddCreature(&party, &creature);
        // The party lives for one round, so the system is pointed at the new one before each load.
        system_.parties[0] = &party;
        system_.parties[1] = &party;
        if (context_ == nullptr) {
            Make();
        }
        BattleContext_LoadBattler(&system_, context_, 0, 0);
        EXPECT_EQ(context_->battlers[0].weight, c.weight) << c.species << " form " << c.form;
    }
    // The chosen variant is kept outside the fixture and would carry over into later tests.
    IndexData_SetVariant(0);
}

TEST_F(BattleContextTest, DefaultsAndContextValuesZeroToFourteen)
{
    Make();
    // Bits 2 and 3: with two battlers, places 2 and 3 have nobody in them.
    EXPECT_EQ(context_->absentMask, 0x0C) << "outside a double battle";
    EXPECT_EQ(context_->turnNumber, 1);
    EXPECT_EQ(context_->catchStage, 6);
    EXPECT_EQ(context_->switchSlot[3], BATTLE_NO_SLOT);
    EXPECT_EQ(context_->lastAttackerOf[2], BATTLE_NO_BATTLER);
    EXPECT_EQ(context_->faintingBattler, static_cast<s32>(BATTLE_NO_BATTLER));
    EXPECT_EQ(context_->critMultiplier, 1);
    EXPECT_EQ(context_->powerFactor, 10);
    EXPECT_EQ(context_->aiArea.itemTable, nullptr) << "no item data: no table, the battle goes on";
    EXPECT_EQ(BattleContext_GetItemParam(context_, 150, 1), 0);

    // battler 1 is on side 1: ids 0 and 1 reach its side's words.
    BattleContext_SetValue(&system_, context_, 0, 1, 0xABCD);
    EXPECT_EQ(context_->sideConditions[1], 0xABCDu);
    // The field is three bits wide at bit 12, so 0xFF is cut to 7 and does not reach the counters
    // beside it.
    BattleContext_SetValue(&system_, context_, 1, 1, 0xFF);
    EXPECT_EQ(context_->sideCounters[1], u64 { 7 } << 12);
    EXPECT_EQ(BattleContext_GetValue(&system_, context_, 1, 1), 7u);
    BattleContext_SetValue(&system_, context_, 2, 1, 4);
    // Written through battler 0 but read back below through battler 1: this value is shared by the
    // whole battle.
    BattleContext_SetValue(&system_, context_, 3, 0, 9);
    context_->levelUpSlots = 0b101;
    context_->scriptStage = 8;
    context_->faintCount[1] = 2;
    context_->hpLostTotal[1] = 40;
    context_->actions[1] = { 13, 0, 3, 1 };
    context_->controllerStep = 21;
    context_->returnStep = 12;
    // The position in the list is the id. Ids 8 and 12 give the first and third numbers of battler
    // 1's action, 13 and 3, and id 10 gives the absent mask.
    const u32 expected[] = { 0xABCD, 7, 4, 9, 0b101, 8, 2, 40, 13, 0, 0x0C, 0, 3, 21, 12 };
    for (u32 id = 0; id <= 14; id++) {
        EXPECT_EQ(BattleContext_GetValue(&system_, context_, id, 1), expected[id]) << id;
    }
    test::AssertCounter asserts;
    // Ten refused writes and the one refused read below make the 11 asserts.
    for (u32 id : { 4u, 5u, 6u, 7u, 8u, 10u, 12u, 13u, 14u, 15u }) {
        BattleContext_SetValue(&system_, context_, id, 1, 1);
    }
    EXPECT_EQ(BattleContext_GetValue(&system_, context_, 15, 1), 0u);
    EXPECT_EQ(asserts.count(), 11);
    EXPECT_EQ(context_->levelUpSlots, 0b101) << "read-only ids write nothing";
    EXPECT_EQ(context_->controllerStep, 21);
}

TEST_F(BattleContextTest, EffectRequestsSetTheirTargetAndGiveTheirSubScript)
{
    Make();
    context_->attacker = 1;
    context_->defender = 2;
    std::set<u32> scripts;
    for (u32 id = 0; id < BATTLE_EFFECT_COUNT; id++) {
        scripts.insert(BattleContext_SetupEffect(context_, 1, id));
        EXPECT_EQ(context_->effectId, static_cast<s32>(id));
    }
    // The 145 ids include two runs of 14 that share a script, which leaves 117 ids with one of
    // their own: 117 + 1 = 118.
    EXPECT_EQ(scripts.size(), 118u) << "ids 15-28 and 39-52 share one sub-script";
    EXPECT_EQ(BattleContext_SetupEffect(context_, 1, 0), 0u);
    EXPECT_EQ(BattleContext_SetupEffect(context_, 1, 18), 12u);
    EXPECT_EQ(BattleContext_SetupEffect(context_, 1, 44), 12u);
    EXPECT_EQ(BattleContext_SetupEffect(context_, 1, 144), 118u);

    // A value that none of the requests below choose, so a target left alone can be told from one
    // that was set.
    context_->effectTarget = 3;
    BattleContext_SetupEffect(context_, 2, 5);
    EXPECT_EQ(context_->effectTarget, 3) << "no target bit: unchanged";
    BattleContext_SetupEffect(context_, 2, 5 | 0x8000'0000u);
    EXPECT_EQ(context_->effectTarget, 2);
    BattleContext_SetupEffect(context_, 2, 5 | 0xC000'0000u);
    EXPECT_EQ(context_->effectTarget, 1) << "bit 30 wins";
    BattleContext_SetupEffect(context_, 3, 5 | 0x1000'0000u);
    EXPECT_EQ(context_->effectTarget, 0);
    EXPECT_EQ(context_->effectSource, 3);
    // The flag bits are kept apart from the id: the 5 in the low bits is not in this field.
    EXPECT_EQ(context_->effectFlags, 0x1000'0000u);

    test::AssertCounter asserts;
    EXPECT_EQ(BattleContext_SetupEffect(context_, 1, 145), 0u) << "past the table: no sub-script";
    // The 0 returned is also what id 0 gives, so the assert is what tells the two apart.
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(BattleContextTest, PartyRowsPutEachBattlersCreatureInFront)
{
    NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    // Four creatures a side, so that all the slots chosen below, 0 to 3, are filled.
    for (u32 s = 0; s < 4; s++) {
        Add(0, { .species = 1 + s });
        Add(1, { .species = 10 + s });
    }
    BattleSystem *system = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
    std::memset(system, 0, sizeof *system);
    BattleSetupView view;
    Battle_ReadSetup(setup_, &view);
    ASSERT_TRUE(BattleSystem_InitFromSetup(system, &view));
    BattleContext *context = system->ctx;
    // Battlers 0 and 2 share row 0, and battlers 1 and 3 share row 1. The slots are changed after
    // the system was set up, so the rows have to be worked out again.
    context->partySlot[0] = 2;
    context->partySlot[2] = 3;
    context->partySlot[1] = 0;
    context->partySlot[3] = 1;
    BattleContext_InitPartyOrder(system, context);
    EXPECT_EQ(context->partyOrder[0][0], 2) << "the first battler's creature at position 0";
    EXPECT_EQ(context->partyOrder[0][1], 3) << "its partner's at position 1 of the shared row";
    EXPECT_EQ(context->partyOrder[1][0], 0);
    EXPECT_EQ(context->partyOrder[1][1], 1);
    // A set drops doubles, so six entries mean that moving slots 2 and 3 to the front lost no
    // other slot and repeated none.
    std::set<u8> row(context->partyOrder[0], context->partyOrder[0] + 6);
    EXPECT_EQ(row.size(), 6u) << "a permutation of 0-5";
    // Gives back what the setup call made, the context with it, before the system's own block. The
    // fixture's context_ is still null, so TearDown does not delete this context a second time.
    BattleSystem_FreeObjects(system);
    Heap_Free(system);
}

} // namespace
