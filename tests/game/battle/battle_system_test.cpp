/*
 * Checks how a battle is built from its setup record and how helper functions then behave on it.
 * Tests that need a whole battle fill a setup and call Build, which reads it into a view and
 * initialises a zeroed system on the battle heap; they then inspect battlers, party slots, random
 * state and records. Setup values therefore have to be written before Build. Tests that build one
 * battle per case free system and setup themselves in each round. The remaining tests work on a
 * bare party, a plain tile buffer or a BattleSystem on the stack.
 */
#include "game/battle/battle_system.h"

#include "battle_fixture.h"
#include "game/battle/display/battler_display.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using test::Battler;

class BattleSystemTest : public test::BattleFixture {
protected:
    // Owned by the fixture. A test that frees it early must set it back to null, or TearDown frees
    // it a second time.
    BattleSystem *system_ = nullptr;

    void SetUp() override
    {
        BattleFixture::SetUp();
        // Build allocates from this heap, so it has to exist before a test body runs.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
    }

    void TearDown() override
    {
        if (system_ != nullptr) {
            // The objects are reached through the system, so they go before the block that holds
            // it.
            BattleSystem_FreeObjects(system_);
            Heap_Free(system_);
        }
        BattleFixture::TearDown();
    }

    BattleSystem *Build()
    {
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // initialisation is recorded and the test carries on.
        EXPECT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        return system_;
    }

    std::vector<u32> Kinds() const
    {
        std::vector<u32> kinds;
        for (u32 i = 0; i < system_->battlerCount; i++) {
            kinds.push_back(system_->battlers[i]->battlerType);
        }
        return kinds;
    }

    // Copies just the first battlerCount entries of partySlot, so a single battle compares two
    // slots and a double four.
    std::vector<u32> Slots() const
    {
        return { system_->ctx->partySlot, system_->ctx->partySlot + system_->battlerCount };
    }
};

TEST_F(BattleSystemTest, BattlersKindsAndFirstSlotsFollowTheBattleTypeAndLinkRow)
{
    // Kinds and slots are indexed by battler. With two opponents, battlers 0 and 2 both draw from
    // party 0: its slot 0 has fainted, so they get 1 and 2, while battlers 1 and 3 each find slot
    // 0 of their own party usable, giving { 1, 0, 2, 0 }.
    struct Case {
        u32 type;
        u16 ownNetId;
        std::array<u32, 4> standNo;
        std::vector<u32> kinds;
        std::vector<u32> slots;
        const char *what;
    };
    // Party 0: a fainted creature, then two usable; party 1: two usable.
    // Parties 2 and 3: one usable at slot 0.
    const Case cases[] = {
        { BATTLE_TYPE_WILD, 0, {}, { 0, 1 }, { 1, 0 }, "single: first usable of each" },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE, 0, {}, { 2, 3, 4, 5 }, { 1, 0, 2, 1 },
            "one party a side: never the same slot twice" },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_TWO_OPPONENTS, 0, {}, { 2, 3, 4, 5 }, { 1, 0, 2, 0 },
            "two opponents: battlers 0 and 2 share party 0" },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_PARTNER, 0, {}, { 2, 3, 4, 5 }, { 1, 0, 0, 0 },
            "four players: each its own party" },
        { BATTLE_TYPE_LINK, 0, {}, { 0, 1 }, { 1, 0 }, "link single, row 0" },
        { BATTLE_TYPE_LINK, 1, {}, { 1, 0 }, { 1, 0 }, "link single, row 1" },
        { BATTLE_TYPE_LINK | BATTLE_TYPE_DOUBLE, 1, {}, { 3, 2, 5, 4 }, { 1, 0, 2, 1 }, "link double, row 1" },
        { BATTLE_TYPE_LINK | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_PARTNER, 1, { 0, 1, 2, 3 }, { 3, 4, 5, 2 },
            { 1, 0, 0, 0 }, "four-player link, row 1" },
        { BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY, 0, {}, { 2, 3, 4, 5 }, { 1, 0, 0, 0 }, "fixed link battle" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NewSetup(c.type);
        Add(0, { .species = 1, .hp = 0 });
        Add(0, { .species = 2 });
        Add(0, { .species = 3 });
        Add(1, { .species = 4 });
        Add(1, { .species = 5 });
        Add(2, { .species = 6 });
        Add(3, { .species = 7 });
        // NewSetup starts each round, and Build reads the setup, so the link values have to be
        // filled in between the two.
        setup_->ownNetId = c.ownNetId;
        for (u32 i = 0; i < 4; i++) {
            setup_->standNumbers[i] = c.standNo[i];
        }
        Build();
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(Slots(), c.slots);
        // No words were exchanged: link id 0 is elected, and a local battle
        // is always its own host.
        EXPECT_EQ(BattleSystem_IsHost(system_), c.ownNetId == 0);
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        // Both pointers are cleared so that neither the next round nor TearDown meets a freed
        // block.
        system_ = nullptr;
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

TEST_F(BattleSystemTest, APartyWithoutAUsableCreatureStartsAtItsCountAndLoadsEmpty)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 1, .egg = true });
    Add(0, { .species = 2, .hp = 0 });
    Add(1, { .species = 4 });
    Build();
    // Party 0 holds an egg and a fainted creature, neither usable, so its slot becomes the count,
    // 2, one past its last creature. Party 1 starts at 0 as usual.
    EXPECT_EQ(Slots(), (std::vector<u32> { 2, 0 }));
    // Cleared first, so that the bits checked below can come only from the two loads: bit 0 for
    // battler 0, bit 1 for battler 1.
    system_->ctx->absentMask = 0;
    BattleContext_LoadBattler(system_, system_->ctx, 0, system_->ctx->partySlot[0]);
    BattleContext_LoadBattler(system_, system_->ctx, 1, system_->ctx->partySlot[1]);
    EXPECT_EQ(system_->ctx->battlers[0].hp, 0);
    EXPECT_EQ(system_->ctx->battlers[0].species, 0u);
    EXPECT_EQ(system_->ctx->absentMask & 1, 1) << "the battler is off the field";
    EXPECT_EQ(system_->ctx->battlers[1].species, 4u);
    EXPECT_EQ(system_->ctx->absentMask & 2, 0);
}

TEST_F(BattleSystemTest, ItsOwnGeneratorDrawsFromTheSetupsSeedBattlerZeroFirst)
{
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 1 });
    Add(1, { .species = 4 });
    setup_->randomSeed = 1;
    Build();
    u32 state = 1;
    for (u32 i = 0; i < 4; i++) {
        // The expected sequence is worked out here independently, with u32 arithmetic wrapping at
        // 32 bits and the upper 16 bits as the draw. From seed 1 the first state is 1,103,539,936,
        // so battler 0 must get 16,838.
        state = state * 1'103'515'245u + 24'691u;
        EXPECT_EQ(system_->ctx->battlerRandom[i], state >> 16) << i;
    }
    state = state * 1'103'515'245u + 24'691u;
    // Initialisation has used exactly four draws, so the first call from outside returns the
    // fifth. The exchange seed keeps the setup's starting value, not the advanced state.
    EXPECT_EQ(BattleSystem_Random(system_), state >> 16);
    EXPECT_EQ(system_->exchangeSeed, 1u);
}

TEST_F(BattleSystemTest, TrainerItemsFillTheAisRowsOfEnemyBattlersOneAndThree)
{
    NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_TWO_OPPONENTS);
    Add(0, { .species = 1 });
    Add(1, { .species = 4 });
    Add(3, { .species = 5 });
    // Empty entries are mixed in on purpose: { 0, 17, 0, 25 } must be packed to 17, 25 with a
    // count of 2. Trainer 1 fills row 0 and trainer 3 row 1.
    const u16 first[4] = { 0, 17, 0, 25 };
    const u16 second[4] = { 3, 0, 0, 0 };
    std::memcpy(setup_->trainers[1].data.items, first, sizeof first);
    std::memcpy(setup_->trainers[3].data.items, second, sizeof second);
    Build();
    const TrainerAIState &ai = system_->ctx->aiArea.state;
    EXPECT_EQ(ai.itemCount[0], 2);
    EXPECT_EQ(ai.trainerItems[0][0], 17);
    EXPECT_EQ(ai.trainerItems[0][1], 25);
    EXPECT_EQ(ai.itemCount[1], 1);
    EXPECT_EQ(ai.trainerItems[1][0], 3);

    // The block itself is kept and zeroed for a second initialisation from the same setup, now
    // with the link bit. Because system_ still points to it, TearDown releases it.
    BattleSystem_FreeObjects(system_);
    setup_->battleType |= BATTLE_TYPE_LINK;
    std::memset(system_, 0, sizeof *system_);
    BattleSetupView view;
    Battle_ReadSetup(setup_, &view);
    BattleSystem_InitFromSetup(system_, &view);
    EXPECT_EQ(system_->ctx->aiArea.state.itemCount[0], 0) << "no items in a link battle";
}

TEST_F(BattleSystemTest, MoneyLossIsTheBadgeBaseTimesTheHighestLevelTimesFourAtMostTheMoney)
{
    struct Case {
        u32 badges;
        u32 level;
        u32 money;
        u32 loss;
    };
    // The first two rows fix the badge base: 80 / (10 * 4) = 2 without badges and 6,000 / (50 * 4)
    // = 30 with eight. The third is limited to the 100 carried. The last asks for level 0 yet
    // still expects a loss of 16, so the level counted there is not zero.
    const Case cases[] = { { 0, 10, 10'000, 80 }, { 8, 50, 100'000, 6'000 }, { 3, 20, 100, 100 },
        { 1, 0, 10'000, 16 } };
    for (const Case &c : cases) {
        Party party;
        Party_Init(&party);
        const CreatureRecord creature = test::MakeBattler({ .species = 1, .level = c.level });
        Party_AddCreature(&party, &creature);
        TrainerInfo info;
        TrainerInfo_Init(&info);
        for (u32 b = 0; b < c.badges; b++) {
            TrainerInfo_SetBadge(&info, b);
        }
        TrainerInfo_SetMoney(&info, c.money);
        EXPECT_EQ(BattleSystem_CalcMoneyLoss(&party, &info), c.loss) << c.badges << " " << c.level;
    }
}

TEST_F(BattleSystemTest, TheFormCreatureTakesItsFormFromTheTerrainWhenItWasSentOut)
{
    struct Case {
        u32 terrain;
        u32 form;
    };
    // Covers three terrains for form 2, three for form 1, and others, including the far larger
    // 200, that must give form 0.
    const Case cases[] = { { 9, 2 }, { 16, 2 }, { 22, 2 }, { 0, 1 }, { 17, 1 }, { 23, 1 }, { 2, 0 }, { 24, 0 },
        { 200, 0 } };
    for (const Case &c : cases) {
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 412 });
        Add(0, { .species = 412 });
        Add(1, { .species = 4 });
        setup_->terrain = c.terrain;
        Build();
        // Marking comes before applying, since only creatures marked as sent out may change. Slot
        // 1 holds the same species unmarked and must keep form 0, which shows that the species
        // alone is not enough.
        BattleSystem_MarkSentOut(system_, 0, 0);
        BattleSystem_ApplyTerrainForms(system_);
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(system_->parties[0], 0), CREATURE_VALUE_FORM, nullptr), c.form)
            << c.terrain;
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(system_->parties[0], 1), CREATURE_VALUE_FORM, nullptr), 0u)
            << "not sent out";
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        system_ = nullptr;
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

TEST_F(BattleSystemTest, TheFarSideIsSeenAndCaughtOutsideLinkBattles)
{
    struct Case {
        u32 type;
        bool seen;
    };
    // The facility type suppresses the records as well, even without the link bit.
    const Case cases[] = { { BATTLE_TYPE_WILD, true }, { BATTLE_TYPE_LINK, false },
        { BATTLE_TYPE_FACILITY, false } };
    for (const Case &c : cases) {
        NewSetup(c.type);
        Add(0, { .species = 1 });
        Add(1, { .species = 25 });
        Build();
        // Battlers are looked up by kind rather than by index, because the index of a side depends
        // on the link row.
        const u32 enemy = BattleSystem_GetBattlerByKind(system_, BATTLER_KIND_ENEMY);
        BattleSystem_MarkSeen(system_, BattleSystem_GetBattlerByKind(system_, BATTLER_KIND_PLAYER));
        EXPECT_EQ(IndexProgress_IsSeen(system_->indexProgress, 1), 0u) << "the near side is never seen";
        BattleSystem_MarkSeen(system_, enemy);
        BattleSystem_MarkCaught(system_, enemy);
        EXPECT_EQ(IndexProgress_IsSeen(system_->indexProgress, 25) != 0, c.seen) << c.type;
        EXPECT_EQ(BattleSystem_IsSpeciesCaught(system_, 25), c.seen) << c.type;
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        system_ = nullptr;
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

} // namespace

namespace {

// Platform data as the platforms lay it out: every nibble of byte b is
// (b % 15) + 1, so a copied nibble is never 0.
std::vector<u8> PlatformChars(u32 size)
{
    std::vector<u8> chars(size);
    for (u32 b = 0; b < size; b++) {
        // Both nibbles are equal, so the checks do not depend on which half of a byte becomes the
        // first pixel.
        const u8 n = static_cast<u8>(b % 15 + 1);
        chars[b] = static_cast<u8>(n | (n << 4));
    }
    return chars;
}

TEST(BattleBgTilesTest, PlatformTilesBecomeColoursFrom112AtTheirPlaces)
{
    std::vector<u8> copy(BATTLE_BG_TILE_COPY_SIZE, 0);
    const std::vector<u8> nearChars = PlatformChars(4'096);
    const std::vector<u8> farChars = PlatformChars(4'096);
    const BattlePlatformChars near { nearChars.data(), 4'096 };
    const BattlePlatformChars far { farChars.data(), 4'096 };
    // Each source byte holds two 4-bit pixels and becomes two bytes of 112 plus the nibble. The
    // copy has 64 bytes per tile and 32 tiles per row, hence 2,048 bytes a row. Source byte 2,048
    // has nibble 2,048 % 15 + 1 = 9, so it shows up as 121.
    BattleBgTiles_MergePlatforms(copy.data(), &near, &far);
    EXPECT_EQ(copy[20 * 2'048 + 16 * 64], 112 + 1) << "far platform: its byte 0";
    EXPECT_EQ(copy[20 * 2'048 + 24 * 64], 112 + 2'048 % 15 + 1) << "columns 24-31 from byte 2,048";
    // 0x9800 is 19 * 2,048, the start of tile row 19, where the near platform's byte 0 lands.
    EXPECT_EQ(copy[0x9800], 112 + 1);
    EXPECT_EQ(copy[28 * 2'048], 112 + 1'024 % 15 + 1) << "rows 28-31 from byte 1,024";
    EXPECT_EQ(copy[0], 0) << "elsewhere the background is left";
    EXPECT_EQ(copy[27 * 2'048 + 15 * 64], 0);
}

TEST(BattleBgTilesTest, ShortPlatformDataIsNeverReadPastItsEnd)
{
    // Filled with 7, a value no merged pixel can have, so places left alone can be told from
    // written ones.
    std::vector<u8> copy(BATTLE_BG_TILE_COPY_SIZE, 7);
    // Exactly sized heap blocks: the address checker sees any read past them.
    auto *nearChars = new u8[100];
    auto *farChars = new u8[1];
    std::fill(nearChars, nearChars + 100, 0x11);
    farChars[0] = 0x22;
    const BattlePlatformChars near { nearChars, 100 };
    const BattlePlatformChars far { farChars, 1 };
    BattleBgTiles_MergePlatforms(copy.data(), &near, &far);
    EXPECT_EQ(copy[20 * 2'048 + 16 * 64], 112 + 2);
    EXPECT_EQ(copy[20 * 2'048 + 16 * 64 + 2], 7) << "past the far platform's one byte: left";
    // The near platform's 100 bytes give 200 pixels: offset 199 is the last one written and 200
    // keeps the fill.
    EXPECT_EQ(copy[0x9800 + 199], 113);
    EXPECT_EQ(copy[0x9800 + 200], 7);
    EXPECT_EQ(copy[28 * 2'048], 7) << "rows 28-31 start at byte 1,024: past the data";
    delete[] nearChars;
    delete[] farChars;
}

} // namespace

namespace {

TEST(BattleSystemOptionsTest, LinkBattlesFixAnimationsAndTextSpeedOthersFollowTheOptions)
{
    Options options;
    Options_Init(&options);
    Options_SetTextSpeed(&options, 0);
    Options_SetBattleScene(&options, 1);
    struct Case {
        u32 type;
        u32 recordFlags;
        bool animations;
        u32 textSpeed;
    };
    // A live link battle ignores the options and gives animations on and speed 1. The playback
    // flag lifts that, so the second row matches the ordinary trainer battle: animations off and
    // speed 8 from the options set above.
    const Case cases[] = { { BATTLE_BIT_LINK, 0, true, 1 }, { BATTLE_BIT_LINK, BATTLE_RECORD_PLAYBACK, false, 8 },
        { BATTLE_BIT_TRAINER, 0, false, 8 } };
    for (const Case &c : cases) {
        BattleSystem system {};
        system.battleType = c.type;
        system.recordFlags = c.recordFlags;
        system.options = &options;
        EXPECT_EQ(BattleSystem_AnimationsOn(&system), c.animations) << c.type << " " << c.recordFlags;
        EXPECT_EQ(BattleSystem_GetTextSpeed(&system), c.textSpeed) << c.type << " " << c.recordFlags;
    }
}

TEST(BattleSystemPlaybackTest, APlaybackCanStopOnceAndNotAtTheControllersEndStep)
{
    BattleContext context {};
    BattleSystem system {};
    system.ctx = &context;
    EXPECT_FALSE(BattleSystem_CanStopPlayback(&system)) << "not a playback";
    BattleSystem_StopPlayback(&system, 0);
    EXPECT_FALSE(BattleSystem_IsPlaybackStopped(&system));
    system.recordFlags = BATTLE_RECORD_PLAYBACK;
    // Step 43 is tried in returnStep and then in controllerStep, with the other field at 0, so
    // each is shown to block the stop by itself.
    context.returnStep = 43;
    EXPECT_FALSE(BattleSystem_CanStopPlayback(&system));
    context.returnStep = 0;
    context.controllerStep = 43;
    EXPECT_FALSE(BattleSystem_CanStopPlayback(&system));
    context.controllerStep = 12;
    EXPECT_TRUE(BattleSystem_CanStopPlayback(&system));
    system.playbackState = 1; // as the stop leaves it (the stop itself needs the sound driver)
    EXPECT_TRUE(BattleSystem_IsPlaybackStopped(&system));
    EXPECT_FALSE(BattleSystem_CanStopPlayback(&system)) << "once";
}

} // namespace
