// The gift handout (574) on gift blocks built slot by slot: each kind's
// check, give and messages, kind 13 and ids out of range refused, a gift
// kept until it is given, and the creature gift's personality, values,
// ribbons and owner at a fixed tick.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/data/link/gift_data.h"
#include "game/data/link/gift_delivery.h"
#include "game/data/storage/party.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/world/watch_save_data.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/creatures/script_gifts.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/gift_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::Bytes;
using test::ScriptBuilder;
using test::ScriptOp;

// Each answer of the handout command gets a variable of its own, so one run can ask all the
// questions and the test reads them afterwards.
constexpr u16 kHas = 0x4000;
constexpr u16 kKind = 0x4001;
constexpr u16 kCheck = 0x4002;
constexpr u16 kBank = 0x4003;
constexpr u16 kMessage = 0x4004;
constexpr u16 kRefusalBank = 0x4005;
constexpr u16 kRefusal = 0x4006;
constexpr u16 kAfter = 0x4007;
// Written to every answer before a run, so a question that is not answered differs from one
// answered with 0.
constexpr u16 kUnset = 0xBEEF;
constexpr u32 kPlayerId = 0x00420017;

// Runs the handout through a script, as the field would. The gift block and the party are those of
// the save, and the gifts are put into the block by each test.
class GiftCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        test::WriteCreatureDataTree({});
        block_ = SaveData_GetGiftData(save_);
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        player->id = kPlayerId;
        const test::Codes name = test::GameText("Ann");
        std::vector<u16> chars(name.begin(), name.end());
        // The name is handed over as raw characters, so it needs the 0xFFFF that ends a game
        // string.
        chars.push_back(0xFFFF);
        TrainerInfo_SetNameChars(player, chars.data());
        // The open store is not part of the fixture and could outlive a test, so each one starts
        // with it closed.
        GiftDelivery_Close();
    }

    // The tests that call GiftDelivery_Open directly never close it themselves. It is closed here
    // before the base fixture goes down, since it was opened on that fixture's save.
    void TearDown() override
    {
        GiftDelivery_Close();
        ScriptFixture::TearDown();
    }

    // Opens the store, asks every question, gives when asked, closes.
    void Deliver(bool give)
    {
        for (u16 var : { kHas, kKind, kCheck, kBank, kMessage, kRefusalBank, kRefusal }) {
            Var(var) = kUnset;
        }
        ScriptBuilder b;
        b.Script();
        // Opening has to come first: without it the questions find no gift, even if the block
        // holds one.
        b.Op(ScriptOp::DeliverGift).U16(0);
        b.Op(ScriptOp::DeliverGift).U16(1).Var(kHas);
        b.Op(ScriptOp::DeliverGift).U16(2).Var(kKind);
        b.Op(ScriptOp::DeliverGift).U16(3).Var(kCheck);
        // Steps 5 and 6 write two variables each, the message bank and the entry in it, while
        // steps 1 to 3 write one. Steps 0, 4 and 7 take no variable at all.
        b.Op(ScriptOp::DeliverGift).U16(5).Var(kBank).Var(kMessage);
        b.Op(ScriptOp::DeliverGift).U16(6).Var(kRefusalBank).Var(kRefusal);
        // Giving comes after all the questions, because a given gift leaves its slot and the
        // answers would then describe an empty store. It is not made to depend on the check, so
        // the give step has to refuse a bad gift by itself.
        if (give) {
            b.Op(ScriptOp::DeliverGift).U16(4);
        }
        b.Op(ScriptOp::DeliverGift).U16(7);
        // The marker is reached only if every step before it read just its own operands and let
        // the script go on.
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        RunUntilDone(4);
        EXPECT_EQ(Var(kAfter), 0x77) << "574 goes on in the same frame";
    }

    // Owner id and the six individual values stay 0 unless a test sets them, which the owner and
    // value tests below rely on.
    CreatureRecord GiftCreature(u32 species, u32 personality)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species, .personality = personality });
        return creature;
    }

    void *block_ = nullptr;
    Party *party_ = nullptr;
};

// One row of the table: how to build the gift, the message entries expected for success and
// refusal, and how to see in the save that it arrived.
struct KindCase {
    const char *name;
    u16 kind;
    std::function<Bytes()> payload;
    u16 received;
    u16 refusal;
    // The save is passed in and not captured, because the fixture is set up anew for each row and
    // the pointer may change.
    std::function<bool(SaveData *)> given;
    // Runs on the fresh save before the gift is put in. Rows that need nothing leave it out and
    // get the empty default.
    std::function<void(SaveData *)> prepare = [](SaveData *) {};
};

TEST_F(GiftCommandsTest, EveryKindChecksGivesAndLeavesTheStore)
{
    EntryRules rules {};
    rules.partySize = 3;
    rules.maxLevel = 50;
    // The gift's payload is the rules structure itself, byte for byte.
    const Bytes rulesBytes(reinterpret_cast<const u8 *>(&rules), reinterpret_cast<const u8 *>(&rules) + sizeof(rules));
    const CreatureRecord creature = GiftCreature(25, 0x12345678);
    auto partyOf = [](u32 count) { return [count](SaveData *save) { return Party_GetCount(SaveData_GetParty(save)) == count; }; };
    auto holds = [](u32 item) {
        return [item](SaveData *save) { return Bag_GetItemQuantity(SaveData_GetBag(save), item, HEAP_ID_FIELD_TASKS) == 1; };
    };
    // These gifts also set a system variable. The marker number says which one has to stand at its
    // expected value after the gift is given.
    auto holdsMarked = [](u32 item, u16 marker) {
        return [item, marker](SaveData *save) {
            return Bag_GetItemQuantity(SaveData_GetBag(save), item, HEAP_ID_FIELD_TASKS) == 1
                && SystemVars_IsAtExpectedValue(SaveData_GetVarsFlags(save), marker);
        };
    };
    // Kind 6 is three gifts in one: its first word picks seal (1), accessory (2) or backdrop (3),
    // and the second is the id. Kinds 7 to 10 and 12 need no payload, as the kind alone decides
    // what is given.
    const KindCase cases[] = {
        { "creature", 1, [&] { return test::CreatureGiftPayload(1, creature); }, 7, 4, partyOf(1) },
        { "announced creature", 2, [&] { return test::CreatureGiftPayload(1, creature); }, 8, 4, partyOf(1) },
        { "item", 3, [] { return test::GiftWords({ 17 }); }, 9, 5, holds(17) },
        { "rules", 4, [&] { return rulesBytes; }, 10, 6,
            [](SaveData *save) {
                const EntryRules *stored = SaveData_GetCustomEntryRules(save, 0);
                return stored != nullptr && stored->maxLevel == 50;
            } },
        { "goods", 5, [] { return test::GiftWords({ 40 }); }, 11, 6,
            [](SaveData *save) { return Underground_CountGoods(SaveData_GetUnderground(save)) == 1; } },
        { "seal", 6, [] { return test::GiftWords({ 1, 80 }); }, 12, 6,
            [](SaveData *save) { return BallCapsules_GetCaseCount(SaveData_GetBallCapsules(save), 80) == 1; } },
        { "accessory", 6, [] { return test::GiftWords({ 2, 99 }); }, 12, 6,
            [](SaveData *save) {
                return AccessoryCase_GetCount(DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save)), 99) == 1;
            } },
        { "backdrop", 6, [] { return test::GiftWords({ 3, 17 }); }, 12, 6,
            [](SaveData *save) {
                return AccessoryCase_HasBackdrop(DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save)), 17) != 0;
            } },
        { "egg", 7, [] { return Bytes(); }, 13, 4,
            [](SaveData *save) {
                Party *party = SaveData_GetParty(save);
                return Party_GetCount(party) == 1
                    && Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_IS_EGG, nullptr) == 1
                    && Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr) == 490;
            } },
        { "item 454", 8, [] { return Bytes(); }, 14, 5, holdsMarked(454, 0) },
        { "item 452", 9, [] { return Bytes(); }, 15, 5,
            [=](SaveData *save) {
                // This item sets variable 0x4057 to 1 on top of its marker, so both are checked.
                return holdsMarked(452, 1)(save) && *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), 0x4057) == 1;
            } },
        { "item 455", 10, [] { return Bytes(); }, 16, 5, holdsMarked(455, 2) },
        { "applet", 11, [] { return test::GiftWords({ 24 }); }, 19, 20,
            [](SaveData *save) { return WatchSaveData_IsAppletRegistered(SaveData_GetWatchSaveData(save), 24) != 0; },
            [](SaveData *save) { WatchSaveData_GiveWatch(SaveData_GetWatchSaveData(save)); } },
        { "item 467", 12, [] { return Bytes(); }, 17, 5, holdsMarked(467, 3) },
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A full new fixture for every row keeps the party, bag and variables of one gift out of
        // the next. The framework's own SetUp before the loop and TearDown after it keep the calls
        // paired.
        TearDown();
        SetUp();
        c.prepare(save_);
        // Slot 2 with the slots before it empty, so the search for a gift has to go past them.
        test::PutGift(block_, 2, c.kind, c.payload(), 0x02);
        Deliver(true);
        EXPECT_EQ(Var(kHas), 1);
        EXPECT_EQ(Var(kKind), c.kind);
        EXPECT_EQ(Var(kCheck), 1);
        EXPECT_EQ(Var(kBank), 379);
        EXPECT_EQ(Var(kMessage), c.received);
        EXPECT_EQ(Var(kRefusalBank), 379);
        EXPECT_EQ(Var(kRefusal), c.refusal);
        EXPECT_TRUE(c.given(save_));
        EXPECT_EQ(test::GiftKind(block_, 2), 0) << "a given gift leaves its slot";
        // The gift went in with flag 0x02, so the low two bits must have been cleared along with
        // the kind.
        EXPECT_EQ(test::GiftFlags(block_, 2) & 0x03, 0);
        // A second run finds nothing: the answers are 0, not the 0xBEEF they started with, so the
        // questions still write when no gift waits.
        Deliver(false);
        EXPECT_EQ(Var(kHas), 0);
        EXPECT_EQ(Var(kKind), 0);
    }
}

// The reception stores a card carrying its gift with the gift block's own
// operations; the handout gives that gift and the card stays in the album.
TEST_F(GiftCommandsTest, AGiftStoredWithItsCardIsHandedOutAndTheCardStays)
{
    // Here the gift comes in through the card, not through PutGift, so the link between card 0 and
    // its gift exists and can be followed.
    auto *gifts = static_cast<GiftData *>(block_);
    GiftCard card {};
    card.gift.kind = 3;
    const Bytes item = test::GiftWords({ 17 });
    // The card starts zeroed, so the payload behind the item word is 0.
    std::memcpy(card.gift.payload, item.data(), item.size());
    card.giftId = 300;
    card.flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT;
    ASSERT_EQ(GiftData_AddCard(gifts, &card), 1u);
    GiftData_SetReceived(gifts, 300);
    // Checked before the handout as well, so the 0 afterwards is known to come from giving the
    // gift.
    EXPECT_EQ(GiftData_HasGiftOfCard(gifts, 0), 1u);
    Deliver(true);
    EXPECT_EQ(Var(kKind), 3);
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), 17, HEAP_ID_FIELD_TASKS), 1u);
    EXPECT_EQ(GiftData_HasGiftOfCard(gifts, 0), 0u) << "handed out";
    EXPECT_NE(GiftData_GetCard(gifts, 0), nullptr) << "the card stays";
    EXPECT_EQ(GiftData_IsReceived(gifts, 300), 1u);
    // Handing the gift out changes the block, so its checksum has to match the new contents once
    // the run is over.
    EXPECT_TRUE(SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA));
}

// Slot 5 is filled before slot 1, so the order of arrival cannot decide. Slot 0 is lower still,
// but kind 14 does not count as a gift, so item 21 from slot 1 is given.
TEST_F(GiftCommandsTest, TheLowestUsedSlotIsThePendingGift)
{
    test::PutGift(block_, 5, 3, test::GiftWords({ 20 }));
    test::PutGift(block_, 1, 3, test::GiftWords({ 21 }));
    test::PutGift(block_, 0, 14, test::GiftWords({ 22 })); // no valid kind
    Deliver(true);
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), 21, HEAP_ID_FIELD_TASKS), 1u);
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), 20, HEAP_ID_FIELD_TASKS), 0u);
    EXPECT_EQ(test::GiftKind(block_, 1), 0);
    // One run hands out one gift. The next one waits for another run.
    EXPECT_EQ(test::GiftKind(block_, 5), 3);
}

// The gift is announced with its kind, but the check answers 0, and both message questions lead to
// the refusal, entry 6. The payload is a complete creature, so the kind alone causes the refusal.
TEST_F(GiftCommandsTest, KindThirteenIsAGiftThatCannotBeTaken)
{
    const CreatureRecord creature = GiftCreature(25, 7);
    test::PutGift(block_, 0, 13, test::CreatureGiftPayload(1, creature));
    Deliver(true);
    EXPECT_EQ(Var(kHas), 1);
    EXPECT_EQ(Var(kKind), 13);
    EXPECT_EQ(Var(kCheck), 0);
    EXPECT_EQ(Var(kRefusalBank), 379);
    EXPECT_EQ(Var(kRefusal), 6);
    EXPECT_EQ(Var(kMessage), 6);
    EXPECT_EQ(Party_GetCount(party_), 0u) << "nothing given";
    EXPECT_EQ(test::GiftKind(block_, 0), 13) << "and the gift stays";
}

TEST_F(GiftCommandsTest, IdsOutOfRangeFailTheCheckAndStay)
{
    // With the watch in hand, applet 25 can only fail for its id and not for a missing watch.
    WatchSaveData_GiveWatch(SaveData_GetWatchSaveData(save_));
    struct Case {
        const char *name;
        u16 kind;
        Bytes payload;
    };
    // Several ids sit just past the last one accepted in the table of kinds above: seal 80 is
    // given and 81 refused, accessory 99 and 100, backdrop 17 and 18, applet 24 and 25. Id 0 is
    // refused for items, goods and seals.
    const Case cases[] = {
        { "item 0", 3, test::GiftWords({ 0 }) },
        { "item past the table", 3, test::GiftWords({ 468 }) },
        { "goods 0", 5, test::GiftWords({ 0 }) },
        { "goods past the table", 5, test::GiftWords({ 139 }) },
        { "seal 0", 6, test::GiftWords({ 1, 0 }) },
        { "seal 81", 6, test::GiftWords({ 1, 81 }) },
        { "accessory 100", 6, test::GiftWords({ 2, 100 }) },
        { "backdrop 18", 6, test::GiftWords({ 3, 18 }) },
        { "sort 4", 6, test::GiftWords({ 4, 1 }) },
        { "applet 25", 11, test::GiftWords({ 25 }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites slot 0, because the refused gift before it is still there.
        test::PutGift(block_, 0, c.kind, c.payload);
        // Asks for the gift in spite of the failed check, so the kept kind below shows that giving
        // checks the id too.
        Deliver(true);
        EXPECT_EQ(Var(kCheck), 0);
        EXPECT_EQ(test::GiftKind(block_, 0), c.kind) << "not given, so kept";
    }
    EXPECT_EQ(Underground_CountGoods(SaveData_GetUnderground(save_)), 0u);
    EXPECT_EQ(WatchSaveData_IsAppletRegistered(SaveData_GetWatchSaveData(save_), 24), 0u);
}

// Two refusals with different messages: entry 4 for a party of six, entry 20 for an applet without
// the watch, which this test never gives.
TEST_F(GiftCommandsTest, AFullPartyOrNoWatchRefusesAndKeepsTheGift)
{
    for (u32 i = 0; i < 6; i++) {
        // A different personality for each member, 100 to 105.
        const CreatureRecord member = GiftCreature(10, 100 + i);
        Party_AddCreature(party_, &member);
    }
    test::PutGift(block_, 0, 7, Bytes());
    Deliver(true);
    EXPECT_EQ(Var(kCheck), 0);
    EXPECT_EQ(Var(kRefusal), 4);
    EXPECT_EQ(test::GiftKind(block_, 0), 7);
    test::PutGift(block_, 0, 11, test::GiftWords({ 3 }));
    Deliver(true);
    EXPECT_EQ(Var(kCheck), 0);
    EXPECT_EQ(Var(kRefusal), 20);
    EXPECT_EQ(test::GiftKind(block_, 0), 11);
}

// Leaves out step 0. The question must answer 0 although slot 0 holds a valid item, and giving
// must leave that item alone.
TEST_F(GiftCommandsTest, WithoutOpeningTheStoreNoGiftWaits)
{
    test::PutGift(block_, 0, 3, test::GiftWords({ 17 }));
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::DeliverGift).U16(1).Var(kHas);
    b.Op(ScriptOp::DeliverGift).U16(4);
    // No step has the number 99. It must let the script run on to its end.
    b.Op(ScriptOp::DeliverGift).U16(99);
    b.Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kHas) = kUnset;
    ScriptManager_Start(&field_, 1, nullptr);
    RunUntilDone(4);
    EXPECT_EQ(Var(kHas), 0);
    EXPECT_EQ(test::GiftKind(block_, 0), 3);
}

// Calls the delivery functions directly, without a script, so that the tick can be fixed and the
// personality worked out beforehand.
class CreatureGiftTest : public GiftCommandsTest {
protected:
    // Puts a creature gift in slot 0 before opening the store and returns that slot. The store
    // stays open for the give call, and TearDown closes it. The ribbons default to ten zero bytes.
    Gift *OpenSlot0(u32 ownerMode, const CreatureRecord &creature, const Bytes &ribbons = Bytes(10))
    {
        test::PutGift(block_, 0, 1, test::CreatureGiftPayload(ownerMode, creature, ribbons));
        GiftDelivery_Open(save_);
        return GiftDelivery_GetSlot(0);
    }

    // Reads party slot 0, so it is valid only after a successful give into an empty party. That is
    // why the tests assert the give first.
    u32 Given(u32 field)
    {
        return Creature_GetValue(Party_GetCreature(party_, 0), field, nullptr);
    }
};

// The give call and the expected values start from this same number, so the derived personality
// can be repeated.
constexpr u32 kTick = 0x0BADCAFE;

TEST_F(CreatureGiftTest, StoredPersonalityZeroTakesTheSeed)
{
    Gift *gift = OpenSlot0(1, GiftCreature(25, 0));
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Given(CREATURE_VALUE_PERSONALITY), Random_NextAltSeed(kTick));
}

TEST_F(CreatureGiftTest, StoredPersonalityOneStepsPastShinySeeds)
{
    CreatureRecord creature = GiftCreature(25, 1);
    // The owner id equal to the first seed makes that seed shiny.
    const u32 seed = Random_NextAltSeed(kTick);
    // Goes together with owner mode 1, which keeps this id. Mode 0 would put the player's id in
    // its place, and the first seed would no longer be shiny for certain.
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &seed);
    Gift *gift = OpenSlot0(1, creature);
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    u32 expected = seed;
    // Each try is derived from the one before, not from the tick again, so the chain moves on
    // until a personality is not shiny for this owner.
    while (Personality_IsShiny(seed, expected)) {
        expected = Random_NextAltSeed(expected);
    }
    // Shows that the first seed really was shiny and the loop moved at least once. Otherwise the
    // test would pass without trying the step.
    EXPECT_NE(expected, seed);
    EXPECT_EQ(Given(CREATURE_VALUE_PERSONALITY), expected);
    EXPECT_FALSE(Personality_IsShiny(seed, Given(CREATURE_VALUE_PERSONALITY)));
}

TEST_F(CreatureGiftTest, AnyOtherStoredPersonalityIsKept)
{
    Gift *gift = OpenSlot0(1, GiftCreature(25, 0x12345678));
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Given(CREATURE_VALUE_PERSONALITY), 0x12345678u);
}

// Individual values that are all 0 mean "not set yet". Two random numbers then fill the six
// values, three from each, five bits apiece.
TEST_F(CreatureGiftTest, AllZeroValuesAreDrawnFromTwoDraws)
{
    Gift *gift = OpenSlot0(1, GiftCreature(25, 0x12345678));
    Random_SetSeed(777);
    const u32 first = Random_Next();
    const u32 second = Random_Next();
    // The two numbers were only looked at. Setting the seed again makes the give call draw the
    // same ones, provided nothing else draws before the values do.
    Random_SetSeed(777);
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    for (u32 i = 0; i < 6; i++) {
        const u32 draw = i < 3 ? first : second;
        // For i = 4 this is the second number shifted right by 5, so its bits 5 to 9. The mask of
        // 31 keeps each value within 0 to 31.
        EXPECT_EQ(Given(CREATURE_VALUE_IV_HP + i), (draw >> (5 * (i % 3))) & 31) << i;
    }
}

// A single value other than 0 is enough to keep all six. The first one must stay 0 and not be
// filled in by a draw.
TEST_F(CreatureGiftTest, SetValuesAreKept)
{
    CreatureRecord creature = GiftCreature(25, 0x12345678);
    const u32 speed = 9;
    Creature_SetValue(&creature, CREATURE_VALUE_IV_HP + 3, &speed);
    Gift *gift = OpenSlot0(1, creature);
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Given(CREATURE_VALUE_IV_HP + 3), 9u);
    EXPECT_EQ(Given(CREATURE_VALUE_IV_HP), 0u);
}

TEST_F(CreatureGiftTest, HeldEventRibbonsFillTheirSpecialSlots)
{
    CreatureRecord creature = GiftCreature(25, 0x12345678);
    const u32 one = 1;
    Creature_SetValue(&creature, 46, &one);
    Creature_SetValue(&creature, 104, &one);
    // Byte i holds 10 + i, so a stored ribbon tells which byte it came from. Field 46 takes byte 0
    // and lands in special slot 7; field 104 takes byte 8, value 18, and lands in slot 1.
    Bytes ribbons = { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    Gift *gift = OpenSlot0(1, creature, ribbons);
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    const SpecialRibbons *special = SaveData_GetSpecialRibbons(save_);
    EXPECT_EQ(special->ribbons[7], 10) << "field 46, row 73";
    EXPECT_EQ(special->ribbons[1], 18) << "field 104, row 26";
    // The payload does carry a byte for every ribbon, but one the creature does not hold must
    // leave its special slot at 0.
    EXPECT_EQ(special->ribbons[8], 0) << "field 47 not held";
}

TEST_F(CreatureGiftTest, OwnerModeZeroHandsOverTheirCopyToThePlayer)
{
    Gift *gift = OpenSlot0(0, GiftCreature(25, 0x12345678));
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Given(CREATURE_VALUE_OWNER_ID), kPlayerId);
    // The creature record starts four bytes into the payload, behind the owner mode. It is read
    // again to show that the new owner was written to a copy.
    EXPECT_EQ(Creature_GetValue(reinterpret_cast<CreatureRecord *>(gift->payload + 4), CREATURE_VALUE_OWNER_ID, nullptr),
        0u) << "the gift's own record keeps its owner";
}

// The creature carries the event value besides being species 493. The mark is variable 0x4056,
// which must read 1 after the gift.
TEST_F(CreatureGiftTest, TheEventSpeciesSetsTheTradeMarkOnce)
{
    CreatureRecord creature = GiftCreature(493, 0x12345678);
    const u32 one = 1;
    Creature_SetValue(&creature, CREATURE_VALUE_EVENT, &one);
    Gift *gift = OpenSlot0(1, creature);
    ASSERT_TRUE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Var(0x4056), 1);
}

// Personality 0 would be replaced by one from the tick during a give. The stored record still
// reading 0 shows that the refusal left the gift as it was.
TEST_F(CreatureGiftTest, AFullPartyTakesNothing)
{
    for (u32 i = 0; i < 6; i++) {
        const CreatureRecord member = GiftCreature(10, 100 + i);
        Party_AddCreature(party_, &member);
    }
    Gift *gift = OpenSlot0(1, GiftCreature(25, 0));
    EXPECT_FALSE(GiftDelivery_GiveCreature(save_, gift, kTick));
    EXPECT_EQ(Creature_GetValue(reinterpret_cast<CreatureRecord *>(gift->payload + 4), CREATURE_VALUE_PERSONALITY,
        nullptr), 0u);
}

} // namespace
