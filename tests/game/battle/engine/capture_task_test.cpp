/*
 * Tests the capture formula and the task that plays a ball throw to its end. The formula tests set
 * HP, rate, ball and status, then count the random draws made. The task tests start the task and
 * step it frame by frame, answering its display commands and pressing A, while the states passed,
 * commands sent and hooks record what happened. They then check the outcome, the party, boxes and
 * records, and that balls, tasks and graphics were released.
 */
#include "game/battle/engine/battle_tasks.h"

#include "game/battle/engine/battle_script_commands.h"

#include "command_fixture.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_platform.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "gx/gx_vram.h"
#include "support/battle_graphics_data.h"
#include "game/data/storage/box_storage.h"
#include "game/battle/display/battler_display.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/data/creature/creature_met.h"
#include "game/data/world/watch_save_data.h"
#include "game/system/input/input.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/naming_screen_data.h"
#include "support/naming_typing.h"
#include "support/new_entry_data.h"
#include "support/creature_picture_fixture.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/frame/vram_transfer.h"
#include "game/sound/sound.h"
#include "game/creature_index/entry/new_entry_display.h"
#include "support/pxi_channel.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "heap/exp_heap.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// SetUp makes this battler the defender; its creature comes from party 1, and a catch must report
// it as the caught battler.
constexpr u32 kFoe = 1;

// Fixture for formula and task. Run plays a whole capture and keeps a trace in states_ and sent_,
// which it appends to and does not clear, so a test with several runs sees them all together
// unless it clears them.
class CaptureTest : public CommandFixture {
protected:
    std::unique_ptr<BoxStorage> boxes_ = std::make_unique<BoxStorage>();
    // The record's size is known at run time from IndexProgress_GetSize, so it lives in a byte
    // buffer and is cast to its type in SetUp.
    std::vector<u8> index_ = std::vector<u8>(IndexProgress_GetSize());
    std::vector<SentCommand> sent_;
    std::vector<u32> states_;
    // The ball counter is shared by the whole program and goes on across tests, so a test compares
    // it with the value at its start.
    u32 ballsAtStart_ = 0;

    void SetUp() override
    {
        CommandFixture::SetUp();
        // The sprite systems, palettes and ball throws of these tests name this heap, so a failure
        // to create it ends the setup at once.
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x20000), 0u);
        Rate(45);
        WriteItems({});
        BoxStorage_InitEmpty(boxes_.get());
        system_.boxStorage = boxes_.get();
        IndexProgress_Init(index_.data());
        system_.indexProgress = reinterpret_cast<IndexProgress *>(index_.data());
        c_->defender = kFoe;
        // Ball 4 is the default throw, with multiplier 10. Tests that need a certain catch change
        // it to 1, which the formula accepts without a draw.
        c_->msgItem = 4;
        ballsAtStart_ = BallThrow_GetUsage()->started;
        WriteNewEntryArchive();
    }
    void TearDown() override
    {
        // Ended before the base fixture tears down, so a test that stopped halfway leaves no task
        // running on objects about to go.
        BattleScript_EndRunningTask(c_);
        CommandFixture::TearDown();
    }
    void Rate(u32 rate)
    {
        // The rate is cut to 8 bits, so 255 is the largest that can be asked for; 256 would become
        // 0.
        WriteCreatureKindArchives({ .baseStats = { 60, 60, 60, 60, 60, 60 }, .catchRate = static_cast<u8>(rate), .growthRate = 1 });
    }
    // The defender's HP, the ball and a status; the result of the formula.
    u32 Shakes(u32 hp, u32 maxHp, u32 ball, u32 status = 0)
    {
        // The inputs are written into the battle and stay there for later calls. Level, types,
        // turn count and battle type are whatever the test set before.
        B(kFoe).hp = static_cast<s32>(hp);
        B(kFoe).maxHp = maxHp;
        B(kFoe).status = status;
        c_->msgItem = static_cast<s32>(ball);
        return BattleRules_CalcCaptureShakes(&system_, c_);
    }
    // The draws a formula made.
    u32 Draws(const std::function<void()> &act)
    {
        // Counts draws without hooking the generator: the act runs from seed 99, then a second
        // system steps from the same seed until both states agree. The number of steps is the
        // number of draws.
        system_.randomState = 99;
        act();
        BattleSystem probe {};
        probe.randomState = 99;
        // Finds 0 to 9 draws; with no match by then the result is 99, which fails the upper bounds
        // and the exact counts.
        for (u32 n = 0; n < 10; n++) {
            if (probe.randomState == system_.randomState) {
                return n;
            }
            BattleSystem_Random(&probe);
        }
        return 99;
    }

    // The nickname question's answer: 255 no, 1 yes (the name then typed
    // by the typer on the naming keyboard).
    u8 nicknameReply_ = 255;
    // Feeds touches to the naming keyboard, one call per frame while the naming screen runs.
    NamingTyper typer_;
    // Rewritten on each frame of the naming screen, so after a run it holds what the last of those
    // frames showed: the message's id while it is pending, 0 otherwise.
    u32 closingMessageSeen_ = 0;
    // Called each frame before the tasks run, with the capture state; false
    // keeps A up that frame.
    std::function<bool(u32)> beforeFrame_;
    // Called after the tasks and the wipe with the state read before them. A hook that wants to
    // see a change made in this frame must ask for the state again.
    std::function<void(u32)> afterFrame_;

    // Plays a capture from start to end and returns whether it ended within the frame limit. Each
    // frame reads the state, calls the first hook, runs tasks and wipe, calls the second hook,
    // answers the display commands and then sets the input that the next frame's tasks will see.
    bool Run(u32 frames = 600)
    {
        if (!BattleTask_StartCapture(&system_, c_, false)) {
            return false;
        }
        for (u32 f = 0; f < frames && c_->runningTask != nullptr; f++) {
            const u32 state = BattleTask_GetCaptureState(c_);
            states_.push_back(state);
            const bool mayPressA = !beforeFrame_ || beforeFrame_(state);
            // Taken before the tasks and hooks, which can close the screen. Further down it is
            // compared with null and must not be read through.
            const NamingScreen *naming = NamingScreen_GetRunning();
            if (naming != nullptr) {
                closingMessageSeen_ = naming->closingMessagePending != 0 ? naming->args->closingMessageId : 0;
                typer_.BeforeFrame();
            }
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            if (afterFrame_) {
                afterFrame_(state);
            }
            for (const SentCommand &s : Sent()) {
                sent_.push_back(s);
                // Command 19 asks the nickname question. The answer goes into the reply area of
                // the battler asked, where the task finds it on a later frame.
                if (s.command == 19) {
                    c_->replyArea[s.battler][0] = nicknameReply_;
                }
            }
            // A new press every other frame passes each key wait; the
            // keyboard takes only the typer's touches.
            if (naming == nullptr) {
                // A goes down on even frames and up on odd ones, since a key wait needs a new
                // press and a button held throughout would give just one.
                HoldButtons(f % 2 == 0 && mayPressA ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            }
            Input_Update();
        }
        // The text is built only when the check fails, and then the task still exists and its
        // state can be asked for.
        EXPECT_EQ(c_->runningTask, nullptr) << "stuck in state " << BattleTask_GetCaptureState(c_);
        return c_->runningTask == nullptr;
    }
    // Knows the states found at the start of a frame; one entered and left within a single run of
    // the tasks does not appear.
    bool Visited(u32 state) const { return std::find(states_.begin(), states_.end(), state) != states_.end(); }
    // Counts over all runs of the test, as sent_ is kept between them.
    u32 Count(u32 command) const
    {
        return static_cast<u32>(std::count_if(sent_.begin(), sent_.end(), [&](const SentCommand &s) { return s.command == command; }));
    }
};

// At 0 of its HP A is C x M / 10: the smallest rate that reaches 255
// catches without a draw, one less draws, which pins M.
TEST_F(CaptureTest, BallMultipliersByItem)
{
    struct Case {
        const char *what;
        u32 ball;
        u32 level;
        s32 turn;
        u32 type;
        u32 multiplier;
    };
    // The rows mark where a multiplier changes. Item 8 gives 20 at level 20 but 10 at both 30 and
    // 35, so it stops falling at 10. Item 10 gives 15 on turn 5 and 40 on both turn 30 and 45, so
    // it stops rising at 40. Item 15 drops from 40 to 10 after turn 0.
    const Case cases[] = {
        { "item 2", 2, 50, 1, 0, 20 },
        { "item 3", 3, 50, 1, 0, 15 },
        { "item 4", 4, 50, 1, 0, 10 },
        { "item 6 against type 11", 6, 50, 1, 11, 30 },
        { "item 6 against type 6", 6, 50, 1, 6, 30 },
        { "item 6 otherwise", 6, 50, 1, 3, 10 },
        { "item 8 at level 35", 8, 35, 1, 0, 10 },
        { "item 8 at level 20", 8, 20, 1, 0, 20 },
        { "item 8 at level 30", 8, 30, 1, 0, 10 },
        { "item 10 on turn 5", 10, 50, 5, 0, 15 },
        { "item 10 on turn 30", 10, 50, 30, 0, 40 },
        { "item 10 on turn 45", 10, 50, 45, 0, 40 },
        { "item 15 on turn 0", 15, 50, 0, 0, 40 },
        { "item 15 on turn 1", 15, 50, 1, 0, 10 },
        { "item 11", 11, 50, 1, 0, 10 },
        { "item 14", 14, 50, 1, 0, 10 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        B(kFoe).level = static_cast<u8>(k.level);
        B(kFoe).type1 = static_cast<u8>(k.type);
        c_->turnCount = k.turn;
        // 2550 / M rounded up. For M = 20 that is 128: 128 x 20 / 10 = 256 reaches 255, while 127
        // gives 254 and has to draw. For M = 15 it is 170, which gives exactly 255.
        const u32 least = (2550 + k.multiplier - 1) / k.multiplier;
        u32 result = 0;
        Rate(least);
        EXPECT_EQ(Draws([&] { result = Shakes(0, 30, k.ball); }), 0u);
        EXPECT_EQ(result, 4u);
        Rate(least - 1);
        // How many draws follow depends on the seed, so at least one is all that can be asked.
        EXPECT_GE(Draws([&] { result = Shakes(0, 30, k.ball); }), 1u);
    }
}

TEST_F(CaptureTest, StatusDoublesThenTimesOneAndAHalf)
{
    // Bits 1 and 3: A = C x 2 x 15 / 10 = 3C; bit 1 alone 2C.
    u32 result = 0;
    // 85 x 2 = 170, and 170 x 15 / 10 = 255 catches without a draw; bit 1 alone stays at 170 and
    // draws. With rate 84 both bits give 168 x 15 / 10 = 252, one step short.
    Rate(85);
    EXPECT_EQ(Draws([&] { result = Shakes(0, 30, 4, 0x02 | 0x08); }), 0u);
    EXPECT_EQ(result, 4u);
    EXPECT_GE(Draws([&] { result = Shakes(0, 30, 4, 0x02); }), 1u);
    Rate(84);
    EXPECT_GE(Draws([&] { result = Shakes(0, 30, 4, 0x02 | 0x08); }), 1u);
}

TEST_F(CaptureTest, TheEdgesOfA)
{
    u32 result = 0;
    Rate(254);
    const u32 draws = Draws([&] { result = Shakes(0, 30, 4); });
    EXPECT_GE(draws, 1u) << "A = 254 draws";
    EXPECT_LE(draws, 4u);
    // With a failed check the draw that failed is not counted as a shake: three draws mean two
    // shakes. Four draws are either a catch (4) or a failure at the last check (3), so the result
    // has to tell them apart.
    EXPECT_EQ(result, draws == 4 && result == 4 ? 4u : draws - 1) << "it stops at the first failed check";
    Rate(255);
    EXPECT_EQ(Draws([&] { result = Shakes(0, 30, 4); }), 0u) << "A = 255 catches without a draw";
    EXPECT_EQ(result, 4u);
    // At full HP a third of the rate is left, and 2 / 3 rounds down to 0.
    Rate(2);
    EXPECT_EQ(Draws([&] { result = Shakes(3, 3, 4); }), 0u) << "A = 0: no draw";
    EXPECT_EQ(result, 0u);
    Rate(200);
    EXPECT_EQ(Draws([&] { result = Shakes(0, 0, 4); }), 0u) << "maximum HP 0 divides by nothing";
    EXPECT_EQ(result, 0u);
    // Ball 1 catches at full HP with the rate still at 200, where ball 4 would have to draw.
    EXPECT_EQ(Draws([&] { result = Shakes(30, 30, 1); }), 0u);
    EXPECT_EQ(result, 4u);
    // In this battle type ball 4 catches as surely as ball 1 does.
    system_.battleType = BATTLE_BIT_PARK;
    EXPECT_EQ(Shakes(30, 30, 4), 4u);
}

TEST_F(CaptureTest, ABallInATrainerBattleIsBlocked)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    system_.battleType = BATTLE_BIT_TRAINER;
    // The generator's state is kept to prove that a blocked ball uses no random number, which
    // would shift later draws of the battle.
    const u32 before = system_.randomState;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Visited(25));
    EXPECT_TRUE(Visited(26));
    EXPECT_TRUE(Visited(27));
    EXPECT_FALSE(Visited(2)) << "no formula";
    EXPECT_EQ(system_.randomState, before);
    EXPECT_EQ(system_.outcome, 0);
    EXPECT_EQ(system_.specialBallCount, 1u);
}

TEST_F(CaptureTest, BreakingFreeAfterTheChecksPassed)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    // With ball 4 at full HP, A is 3 / 3 = 1, the smallest value that still draws, so passing all
    // four checks is very unlikely.
    Rate(3);
    B(kFoe).hp = 20;
    B(kFoe).maxHp = 20;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Visited(28));
    EXPECT_EQ(Count(4), 1u) << "the creature comes out again";
    EXPECT_EQ(Count(6), 1u);
    // The payload must name ball 4, the item SetUp left in msgItem, and carry 1 in the field after
    // it to tell this entry from a plain one.
    for (const SentCommand &s : sent_) {
        if (s.command == 4) {
            EXPECT_EQ(s.battler, kFoe);
            EXPECT_EQ(s.Field(16, 4), 4u) << "in the ball thrown";
            EXPECT_EQ(s.Field(20, 4), 1u) << "breaking out of it";
        }
    }
    EXPECT_EQ(system_.outcome, 0);
    EXPECT_EQ(Party_GetCount(parties_[0]), 1u);
}

TEST_F(CaptureTest, ACatchGoesToThePartyAndEndsWithResult4)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    // Ball 1 needs no draw, so the catch does not hang on the seed or on the foe's HP.
    c_->msgItem = 1;
    ASSERT_TRUE(Run());
    // SetUp starts the index empty, which makes this kind a new one; a kind caught before takes
    // another path.
    EXPECT_TRUE(Visited(12)) << "a first catch opens the new entry";
    EXPECT_TRUE(Visited(18));
    EXPECT_TRUE(Visited(22)) << "no nickname";
    EXPECT_EQ(system_.outcome, 4);
    EXPECT_EQ(system_.caughtBattler, kFoe);
    EXPECT_EQ(Party_GetCount(parties_[0]), 2u);
    EXPECT_EQ(Count(54), 1u);
    EXPECT_TRUE(BattleSystem_IsSpeciesCaught(&system_, 1));
}

// The watch's creature history gets the catch whether it goes to the party
// or, with six there, to a box.
TEST_F(CaptureTest, TheCatchIsLoggedInTheLentWatchHistory)
{
    WatchSaveData watch {};
    WatchSaveData_Init(&watch);
    // An entry of another species goes in first, so the check at the end also shows that catches
    // are added after it in order.
    const CreatureRecord earlier = MakeBattler({ .species = 7 });
    WatchSaveData_LogCreature(&watch, Creature_GetBoxForm(&earlier));
    system_.watchData = &watch;
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Party_GetCount(parties_[0]), 2u);
    // GiveParty adds to a party that exists: the two creatures there and these four make six, so
    // the second catch finds no place in the party.
    GiveParty(0, { 20, 20, 20, 20 });
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Visited(24)) << "the second catch went to a box";
    // The history is a local of this test, so the battle lets go of it before it ends.
    system_.watchData = nullptr;
    ASSERT_EQ(WatchSaveData_CountHistory(&watch), 3u);
    const u32 expected[] = { 7, 1, 1 };
    for (u32 e = 0; e < 3; ++e) {
        u32 species = 0;
        u32 iconForm = 0;
        WatchSaveData_GetHistoryEntry(&watch, e, &species, &iconForm);
        EXPECT_EQ(species, expected[e]) << "entry " << e;
    }
}

// The caught creature leaves the battle as the player's: the ball thrown,
// the battle's place and terrain, its level as met level, the player's id,
// gender and name; in the party or, with six there, in the box.
TEST_F(CaptureTest, TheCaughtCreatureCarriesTheBallThePlaceAndThePlayer)
{
    TrainerInfo player {};
    TrainerInfo_Init(&player);
    // 0xFFFF ends the name; the check further down compares five values so that the end mark is
    // covered too.
    const u16 name[] = { 301, 302, 303, 304, 0xFFFF };
    TrainerInfo_SetNameChars(&player, name);
    TrainerInfo_SetId(&player, 0x0BAD'CAFE);
    TrainerInfo_SetGender(&player, 1);
    system_.trainerInfo[0] = &player;
    system_.placeNameId = 77;
    system_.terrain = 3;
    for (const u32 partySize : { 1u, 6u }) {
        SCOPED_TRACE(partySize);
        // GiveParty adds to a party that exists, so both are freed and nulled for each size to
        // start from a fresh one.
        for (Party *&party : parties_) {
            if (party != nullptr) {
                Heap_Free(party);
                party = nullptr;
            }
        }
        BoxStorage_InitEmpty(boxes_.get());
        Party *own = GiveParty(0, { 20 });
        for (u32 i = 1; i < partySize; ++i) {
            CreatureRecord extra = *Party_GetCreature(own, 0);
            Party_AddCreature(own, &extra);
        }
        GiveParty(1, { 20 });
        // Rate 255 at 0 HP brings A to 255 with ball 4. The catch is certain without ball 1, and
        // the ball stored in the creature can be checked against 4.
        Rate(255);
        B(kFoe).hp = 0;
        c_->msgItem = 4;
        ASSERT_TRUE(Run());
        ASSERT_EQ(system_.outcome, 4);
        // With one creature in the party the catch is its second, at index 1. With six it goes to
        // the first slot of box 0, as the boxes were emptied for this round.
        const BoxCreatureRecord *caught = partySize < 6 ? Creature_GetBoxForm(Party_GetCreature(parties_[0], 1))
                                                        : BoxStorage_GetCreature(boxes_.get(), 0, 0);
        ASSERT_NE(caught, nullptr);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_BALL, nullptr), 4u);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_MET_LEVEL, nullptr), 10u);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_MET_LOCATION, nullptr), 77u);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_ENCOUNTER, nullptr), 3u);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_OWNER_ID, nullptr), 0x0BAD'CAFEu);
        EXPECT_EQ(BoxCreature_GetValue(caught, CREATURE_VALUE_OWNER_GENDER, nullptr), 1u);
        u16 owner[8] = {};
        BoxCreature_GetValue(caught, CREATURE_VALUE_OWNER_NAME_CHARS, owner);
        EXPECT_EQ(std::vector<u16>(owner, owner + 5), std::vector<u16>(name, name + 5));
        BattleScript_EndRunningTask(c_);
        // Run adds to the list, so the states of this round are dropped before the next.
        states_.clear();
    }
    // The player record is a local; the battle must not keep pointing at it.
    system_.trainerInfo[0] = nullptr;
}

// In a battle that always catches (bit 9) the creature keeps its own ball
// and takes the player and the place; this task stores it nowhere.
TEST_F(CaptureTest, AParkCatchKeepsItsOwnBallAndTakesThePlayer)
{
    TrainerInfo player {};
    TrainerInfo_Init(&player);
    TrainerInfo_SetId(&player, 4242);
    system_.trainerInfo[0] = &player;
    system_.placeNameId = 12;
    system_.battleType = BATTLE_BIT_PARK;
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    // Ball 11 differs from the thrown ball 4, so the value read at the end shows which of the two
    // was kept.
    const u32 ownBall = 11;
    Creature_SetValue(Party_GetCreature(parties_[1], 0), CREATURE_VALUE_BALL, &ownBall);
    c_->msgItem = 4;
    ASSERT_TRUE(Run());
    EXPECT_EQ(system_.outcome, 4);
    // The catch is read where it stood, in the foe's party, since no copy reaches the player's
    // party, whose count stays 1.
    const CreatureRecord *caught = Party_GetCreature(parties_[1], 0);
    EXPECT_EQ(Creature_GetValue(caught, CREATURE_VALUE_BALL, nullptr), 11u);
    EXPECT_EQ(Creature_GetValue(caught, CREATURE_VALUE_MET_LOCATION, nullptr), 12u);
    EXPECT_EQ(Creature_GetValue(caught, CREATURE_VALUE_OWNER_ID, nullptr), 4242u);
    EXPECT_EQ(Party_GetCount(parties_[0]), 1u);
    system_.trainerInfo[0] = nullptr;
}

// Ball 6 judges the types the battle sees: species 493 with ability 121
// takes the type of its held item's effect (136 gives 6) over its raw
// types 9/9. Catch rate 45 at full HP: A 45 and the check passes below
// 43,690 (A 15 and 32,767 by the raw types).
TEST_F(CaptureTest, Ball6JudgesTheTypeTheHeldItemGives)
{
    // By type 6 ball 6 counts 30: 45 x 30 / 10 = 135, and a third of it at full HP is 45. By the
    // raw types it counts 10, which leaves 45 / 3 = 15.
    Rate(45);
    B(kFoe).species = 493;
    B(kFoe).ability = 121;
    B(kFoe).type1 = 9;
    B(kFoe).type2 = 9;
    Hold(kFoe, 300, 136);
    // A seed whose first draw lies between the two thresholds passes only if the held item's type
    // was used, so one call tells the two apart. The second seed fails either way.
    const u32 between = SeedWhere([](u16 n) { return n >= 32767 && n < 43690; });
    const u32 above = SeedWhere([](u16 n) { return n >= 43690; });
    system_.randomState = between;
    // The seed settles the first check alone; later draws may pass or fail, so any result from 1
    // up will do.
    EXPECT_GE(Shakes(100, 100, 6), 1u) << "a draw between the two thresholds passes";
    system_.randomState = above;
    EXPECT_EQ(Shakes(100, 100, 6), 0u);
    // The item stays held: without ability 121 its effect no longer gives the type, and the same
    // draw fails.
    B(kFoe).ability = 0;
    system_.randomState = between;
    EXPECT_EQ(Shakes(100, 100, 6), 0u) << "without the ability the raw types count";
}

// Yes to the question: the caught creature is named on the keyboard; with
// six in the party the screen closes with the storage message.
struct CaptureNamingCase {
    const char *name;
    // The player's creatures before the catch. Below six the named creature is looked for in the
    // party, at six in box 0.
    u32 partySize;
    bool typed;
    // Whether the typed name must be on the caught creature; confirming without typing leaves it
    // unnamed.
    bool named;
    // The message the naming screen shows as it closes, 0 for none.
    u32 closingMessage;
};

class CaptureNamingTest : public CaptureTest, public testing::WithParamInterface<CaptureNamingCase> {};

TEST_P(CaptureNamingTest, TheCaughtCreatureIsNamedOnTheKeyboard)
{
    const CaptureNamingCase &c = GetParam();
    const std::vector<u16> name = { 305, 306, 307 };
    StartPxiChannel();
    Input_Init();
    Party *party = GiveParty(0, { 20 });
    // Copies of the first creature bring the party up to the size asked for.
    for (u32 i = 1; i < c.partySize; ++i) {
        CreatureRecord extra = *Party_GetCreature(party, 0);
        Party_AddCreature(party, &extra);
    }
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    nicknameReply_ = 1;
    // An empty list types no letters, yet the touches still have to bring the screen to its end,
    // which Done checks after the run.
    typer_.Add(NamingTouches(c.typed ? name : std::vector<u16> {}));
    // The keyboard comes on top of the capture's own scenes, so the limit is twice the default 600
    // frames.
    ASSERT_TRUE(Run(1200));
    EXPECT_TRUE(typer_.Done());
    EXPECT_TRUE(Visited(21)) << "the naming screen ran";
    EXPECT_EQ(closingMessageSeen_, c.closingMessage);
    EXPECT_EQ(system_.outcome, 4);
    u16 chars[11] = {};
    if (c.partySize < 6) {
        Creature_GetValue(Party_GetCreature(parties_[0], 1), CREATURE_VALUE_NICKNAME_CHARS, chars);
    } else {
        BoxCreature_GetValue(BoxStorage_GetCreature(boxes_.get(), 0, 0), CREATURE_VALUE_NICKNAME_CHARS, chars);
    }
    // The fourth value must be the end mark, so a longer name that begins with the same three
    // letters does not count.
    const bool named = chars[0] == name[0] && chars[1] == name[1] && chars[2] == name[2] && chars[3] == 0xFFFF;
    EXPECT_EQ(named, c.named);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureNamingTest,
    testing::Values(CaptureNamingCase { "new_name", 1, true, true, 0 },
        CaptureNamingCase { "nothing_typed", 1, false, false, 0 },
        CaptureNamingCase { "full_party", 6, true, true, 1174 }),
    [](const testing::TestParamInfo<CaptureNamingCase> &info) { return std::string(info.param.name); });

// The battle's sprite managers would take the keyboard's sprites: the
// battle's graphics go as the keyboard starts, and it opens with its
// cursor, page and OK buttons, the creature's icon and the underscores.
TEST_F(CaptureTest, TheKeyboardOpensWithItsSpritesOnceTheBattlesGraphicsAreGone)
{
    WriteBattleGraphicsData();
    test::WriteNamingScreenGraphics();
    static const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    static const SpriteCharTemplate chars { 32, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
    // The first four resource types get room for eight entries, the last two for none.
    static const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 8, 8, 8, 8, 0, 0 };
    static const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
        GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
    // The order matters: banks are assigned first, then the system is made, its rendering set up,
    // its manager created, and last the manager's sprite list and resources, each step working on
    // what the one before made.
    Display_SetVramBanks(&banks);
    system_.spriteSystem = SpriteSystem_New(BATTLE_HEAP);
    SpriteSystem_InitRendering(system_.spriteSystem, &rendering, &chars, 16);
    system_.spriteManager = SpriteSystem_NewManager(system_.spriteSystem);
    SpriteSystem_InitSpriteList(system_.spriteSystem, system_.spriteManager, 8);
    SpriteSystem_InitResources(system_.spriteSystem, system_.spriteManager, capacities);
    StartPxiChannel();
    Input_Init();
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    nicknameReply_ = 1;
    typer_.Add(NamingTouches({}));
    bool seen = false;
    // Looks at the first frame in which the keyboard's main state is reached and ignores the rest.
    // The flag checked after the run proves there was such a frame, as otherwise no check in here
    // would have run.
    afterFrame_ = [&](u32) {
        const NamingScreen *k = NamingScreen_GetRunning();
        if (seen || k == nullptr || k->mainState != NAMING_MAIN_KEYBOARD) {
            return;
        }
        seen = true;
        EXPECT_EQ(system_.spriteSystem, nullptr) << "the battle's sprite system went";
        EXPECT_EQ(system_.spriteManager, nullptr);
        EXPECT_EQ(system_.displayState, 2) << "the battle draws nothing more";
        EXPECT_NE(k->buttonSprites[NAMING_SPRITE_CURSOR], nullptr) << "the cursor";
        for (u32 i = 0; i < 5; i++) {
            EXPECT_NE(k->buttonSprites[i], nullptr) << "button " << i;
        }
        EXPECT_NE(k->iconSprite, nullptr) << "the creature's icon";
        // One underscore for each letter the name may have, so the count follows the screen's
        // maxLength.
        for (u32 i = 0; i < k->maxLength; i++) {
            EXPECT_NE(k->underlineSprites[i], nullptr) << "underscore " << i;
        }
    };
    ASSERT_TRUE(Run(1200));
    EXPECT_TRUE(seen) << "the keyboard ran";
    EXPECT_EQ(system_.outcome, 4);
    // The task drops the battle's sprite system for the keyboard, so there is something to free
    // here only if the pointer is set again by the end.
    if (system_.spriteSystem != nullptr) {
        SpriteSystem_FreeManager(system_.spriteSystem, system_.spriteManager);
        SpriteSystem_Free(system_.spriteSystem);
        system_.spriteSystem = nullptr;
        system_.spriteManager = nullptr;
    }
}

// The battle ends (its running task ended) while the caught creature's
// naming screen is open: the screen runs its exit (its heap, tasks, wipe
// and graphics go) before the task frees its record. Free heap blocks are
// poisoned, so anything left running on the screen's heap is reported.
TEST_F(CaptureTest, ABattleEndingOnTheNamingScreenClosesIt)
{
    StartPxiChannel();
    Input_Init();
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    nicknameReply_ = 1;
    // The count of tasks before the capture; the same count afterwards shows that neither the
    // capture nor the naming screen left one behind.
    const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    u32 namingFrames = 0;
    afterFrame_ = [&](u32 state) {
        // The counter rises only while the task is in its naming state and the screen exists, so
        // the battle ends on the screen's third frame, when it is already running.
        if (state == 21 && NamingScreen_GetRunning() != nullptr && ++namingFrames == 3) {
            // Switched on just before the end, so the memory freed by closing the screen is
            // overwritten and a later use of it shows.
            ExpHeap_SetPoisonFree(true);
            // Clears the running task from inside the hook; Run finishes this frame and then
            // leaves its loop, so it still returns true.
            BattleScript_EndRunningTask(c_);
        }
    };
    EXPECT_TRUE(Run(1200));
    EXPECT_EQ(namingFrames, 3u) << "the naming screen opened";
    EXPECT_EQ(NamingScreen_GetRunning(), nullptr);
    EXPECT_FALSE(Heap_Exists(NAMING_SCREEN_HEAP_ID));
    EXPECT_TRUE(ScreenWipe_IsDone());
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
    // Four more frames give a task or wipe left over the chance to run on the poisoned memory.
    for (int frame = 0; frame < 4; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
    }
    // Poisoning is a setting of the heap code, not of this test, so it is switched off again.
    ExpHeap_SetPoisonFree(false);
}

// The new entry shows the creature alone: both platform sprites go.
TEST_F(CaptureTest, TheNewEntryHidesBothPlatforms)
{
    WriteBattleGraphicsData();
    static const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    static const SpriteCharTemplate chars { 32, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
    static const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 8, 8, 8, 8, 0, 0 };
    static const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
        GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
    Display_SetVramBanks(&banks);
    system_.spriteSystem = SpriteSystem_New(BATTLE_HEAP);
    SpriteSystem_InitRendering(system_.spriteSystem, &rendering, &chars, 16);
    system_.spriteManager = SpriteSystem_NewManager(system_.spriteSystem);
    SpriteSystem_InitSpriteList(system_.spriteSystem, system_.spriteManager, 8);
    SpriteSystem_InitResources(system_.spriteSystem, system_.spriteManager, capacities);
    // The battle's palette record needs both main screen kinds before the platforms are made.
    system_.paletteData = PaletteData_New(BATTLE_HEAP);
    PaletteData_AllocBuffers(system_.paletteData, PALETTE_KIND_MAIN_BG, 512, BATTLE_HEAP);
    PaletteData_AllocBuffers(system_.paletteData, PALETTE_KIND_MAIN_OBJ, 512, BATTLE_HEAP);
    for (u32 side = 0; side < 2; side++) {
        BattlePlatform_Init(&system_.platforms[side], &system_, side, 0);
        ASSERT_NE(system_.platforms[side].sprite, nullptr);
        // Both platforms are shown first, so a draw flag of 0 at the end has to come from the
        // capture.
        BattlePlatform_SetVisible(&system_.platforms[side], 1);
    }
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Visited(12)) << "a first catch opens the new entry";
    for (u32 side = 0; side < 2; side++) {
        EXPECT_EQ(SpriteHandle_GetDrawFlag(system_.platforms[side].sprite), 0) << "side " << side;
        // The platform's sprite belongs to the manager, so it is freed before the manager and the
        // system are.
        BattlePlatform_Free(&system_.platforms[side]);
    }
    SpriteSystem_FreeManager(system_.spriteSystem, system_.spriteManager);
    SpriteSystem_Free(system_.spriteSystem);
    PaletteData_Free(system_.paletteData);
    system_.spriteSystem = nullptr;
    system_.spriteManager = nullptr;
    system_.paletteData = nullptr;
}

TEST_F(CaptureTest, ACaughtKindSkipsTheNewEntry)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    // The mark is made for the foe's own creature before the throw, which turns the catch into one
    // of a known kind: state 16 instead of the new entry's 12.
    IndexProgress_MarkCaught(system_.indexProgress, BattleSystem_GetPartyCreature(&system_, 1, 0));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Visited(12));
    EXPECT_TRUE(Visited(16));
    EXPECT_EQ(system_.outcome, 4);
}

// A species already caught: the scene fades out, comes back around the
// caught creature's front picture at (128, 72) fading in with it, and the
// prompt waits until that fade is over.
TEST_F(CaptureTest, ACaughtKindFadesBackInAroundItsFrontPictureBeforeThePrompt)
{
    system_.paletteData = PaletteData_New(BATTLE_HEAP);
    for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_MAIN_OBJ }) {
        PaletteData_AllocBuffers(system_.paletteData, kind, 512, BATTLE_HEAP);
    }
    WriteCreaturePictureArchives();
    system_.creatureSprites = CreatureSprite_NewManager(BATTLE_HEAP);
    // Its destructor runs on each way out, including a failed assertion that returns early. The
    // task is ended first, because it may still use the picture and the palettes that are freed
    // after it.
    struct Cleanup {
        BattleSystem &s;
        BattleContext *c;
        ~Cleanup()
        {
            BattleScript_EndRunningTask(c);
            CreatureSprite_FreeManager(s.creatureSprites);
            PaletteData_Free(s.paletteData);
            s.creatureSprites = nullptr;
            s.paletteData = nullptr;
        }
    } cleanup { system_, c_ };
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    IndexProgress_MarkCaught(system_.indexProgress, BattleSystem_GetPartyCreature(&system_, 1, 0));
    // These record what the hook sees; the checks follow after the run, so a state that was not
    // reached fails them too.
    bool darkAtRebuild = false;
    bool fadingInAfter = false;
    s32 x = -1, y = -1;
    bool pictureFading = false;
    bool promptWhileFading = false;
    beforeFrame_ = [&](u32 state) {
        const bool fading = PaletteData_GetFadingKinds(system_.paletteData) != 0;
        // State 16 with no fade running means the fade to dark is over and the rebuild has not
        // happened yet.
        if (state == 16 && !fading) {
            darkAtRebuild = true;
        }
        // x stays at -1 until the picture is found, so position and fades come from the first
        // frame of state 17 that has one, before its fade could end.
        if (state == 17 && x < 0) {
            fadingInAfter = fading;
            if (CreatureSprite *picture = BattleTask_GetCaptureKnownPicture(c_)) {
                x = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X);
                y = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y);
                pictureFading = CreatureSprite_IsFading(picture);
            }
        }
        // State 18 is the prompt. A single frame of it during a fade is enough to fail.
        if (state == 18 && fading) {
            promptWhileFading = true;
        }
        return true;
    };
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Visited(12));
    EXPECT_TRUE(darkAtRebuild) << "the scene waits in the dark before it is rebuilt";
    EXPECT_TRUE(fadingInAfter) << "the battle's palettes fade back in";
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 72);
    EXPECT_TRUE(pictureFading) << "the picture fades in with the scene";
    EXPECT_FALSE(promptWhileFading) << "the prompt waits for the fade";
    EXPECT_EQ(system_.outcome, 4);
}

TEST_F(CaptureTest, AFullPartySendsTheCreatureToTheNextBoxWithRoom)
{
    GiveParty(0, { 20, 20, 20, 20, 20, 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    const CreatureRecord full = MakeBattler({ .species = 1 });
    const BoxCreatureRecord filler = *Creature_GetBoxForm(&full);
    // Box 0, the current one, is filled to its last slot, so the catch must move on to box 1 and
    // make that the current box.
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        BoxStorage_StoreInBox(boxes_.get(), 0, &filler);
    }
    ASSERT_TRUE(Run());
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes_.get()), 1u) << "the box with room becomes current";
    EXPECT_EQ(system_.outcome, 4);
    EXPECT_TRUE(Visited(24));
}

TEST_F(CaptureTest, NoRoomAnywhereTheCreatureBreaksFree)
{
    GiveParty(0, { 20, 20, 20, 20, 20, 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    const CreatureRecord full = MakeBattler({ .species = 1 });
    const BoxCreatureRecord filler = *Creature_GetBoxForm(&full);
    // With each slot of each box taken and six in the party there is no place left. Ball 1 would
    // catch for certain, so breaking free can only come from the lack of room.
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            BoxStorage_StoreInBox(boxes_.get(), static_cast<s32>(box), &filler);
        }
    }
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Visited(28));
    EXPECT_EQ(system_.outcome, 0) << "not caught, the battle goes on";
    // The kind must not be marked as caught either, or the index would claim a creature the player
    // does not have.
    EXPECT_FALSE(BattleSystem_IsSpeciesCaught(&system_, 1));
    EXPECT_TRUE(Logged("breaks free"));
}

// The messages each ending prints, read from the battle's message buffer
// frame by frame (a bank whose entry n is the text "n"): three shakes then
// free, the catch, a trainer's blocked ball, and a full party's creature
// stored in the current box or moved to the next with room, in the
// setup's storage wording (variant 1).
TEST_F(CaptureTest, EachEndingPrintsItsMessages)
{
    std::vector<Codes> entries;
    // Entries 0 to 1179 cover the highest id expected below, 1177, and let a printed text be
    // turned back into its id.
    for (u32 id = 0; id < 1180; id++) {
        entries.push_back(GameText(std::to_string(id)));
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 368, BuildMessageBank(entries, 0x1234) },
            { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(std::vector<Codes>(kCreatureDataSpecies, GameText("Name")), 0x4321) } });
    system_.strTemplate = StringTemplate_New(HEAP_ID_APPLICATION);
    system_.msgBuffer = String_New(64, HEAP_ID_APPLICATION);
    system_.msgLoader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, 368, HEAP_ID_APPLICATION);
    ASSERT_NE(system_.msgLoader, nullptr);
    system_.storageMsgVariant = 1;
    const CreatureRecord full = MakeBattler({ .species = 1 });
    const BoxCreatureRecord filler = *Creature_GetBoxForm(&full);
    auto fillBox = [&](s32 box) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            BoxStorage_StoreInBox(boxes_.get(), box, &filler);
        }
    };
    struct Case {
        const char *name;
        u32 ball;
        u32 battleType;
        u32 partySize;
        s32 fullBoxes;
        // The ids that must appear in this order. Others may come between them, so the list names
        // just those that tell the endings apart.
        std::vector<u32> messages; // in order, others between
    };
    // The last two rows differ in one full box: with box 0 free the creature is stored there
    // (1175), with box 0 full it moves on to box 1 (1177).
    const Case cases[] = {
        { "three shakes, then free", 4, 0, 1, 0, { 866 } },
        { "caught", 1, 0, 1, 0, { 867 } },
        { "a trainer's creature", 1, BATTLE_BIT_TRAINER, 1, 0, { 859, 860 } },
        { "into the current box", 1, 0, 6, 0, { 867, 1175 } },
        { "into the next box with room", 1, 0, 6, 1, { 867, 1177 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (Party *&party : parties_) {
            if (party != nullptr) {
                Heap_Free(party);
                party = nullptr;
            }
        }
        GiveParty(0, k.partySize == 1 ? std::initializer_list<u32> { 20 } : std::initializer_list<u32> { 20, 20, 20, 20, 20, 20 });
        GiveParty(1, { 20 });
        BoxStorage_InitEmpty(boxes_.get());
        for (s32 box = 0; box < k.fullBoxes; box++) {
            fillBox(box);
        }
        // A catch in the row before marked the kind as caught; without a fresh index the later
        // rows would skip the new entry.
        IndexProgress_Init(index_.data());
        system_.battleType = k.battleType;
        system_.outcome = 0;
        c_->msgItem = static_cast<s32>(k.ball);
        B(kFoe).hp = 20;
        B(kFoe).maxHp = 20;
        if (k.ball == 4) {
            // The first seed whose draws pass three checks and fail the fourth.
            Rate(45);
            u32 seed = 1;
            for (; seed < 5000; seed++) {
                // The formula reads the ball, HP and rate set above, so the search has to come
                // after them. A result of 3 means the fourth check failed.
                system_.randomState = seed;
                if (BattleRules_CalcCaptureShakes(&system_, c_) == 3) {
                    break;
                }
            }
            ASSERT_LT(seed, 5000u);
            // The search itself used up draws, so the seed is set once more for the task's formula
            // to repeat them.
            system_.randomState = seed;
        }
        std::vector<u32> printed;
        // Otherwise the last message of the row before would be read as the first of this one.
        String_Clear(system_.msgBuffer);
        ASSERT_TRUE(BattleTask_StartCapture(&system_, c_, false));
        // Works like Run, but written out here, as the message buffer has to be read after each
        // frame's tasks.
        for (u32 f = 0; f < 600 && c_->runningTask != nullptr; f++) {
            SysTask_RunList(SysTask_GetMainList());
            for (const SentCommand &sent : Sent()) {
                if (sent.command == 19) {
                    c_->replyArea[sent.battler][0] = 255; // no nickname
                }
            }
            const u16 *chars = String_GetChars(system_.msgBuffer);
            u32 id = 0;
            for (u32 i = 0; i < String_GetLength(system_.msgBuffer); i++) {
                // Turns the text back into a number digit by digit, counting from the code of "0":
                // "867" gives 8, then 86, then 867.
                id = id * 10 + (chars[i] - GameChars("0")[0]);
            }
            // A message stays in the buffer for many frames and is noted once, when it differs
            // from the one noted last.
            if (String_GetLength(system_.msgBuffer) != 0 && (printed.empty() || printed.back() != id)) {
                printed.push_back(id);
            }
            HoldButtons(f % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Input_Update();
        }
        ASSERT_EQ(c_->runningTask, nullptr);
        auto next = printed.begin();
        for (u32 id : k.messages) {
            // The search goes on from the place of the last hit, which is what checks the order.
            // An id not found leaves it at the end, so the ids after it fail as well.
            next = std::find(next, printed.end(), id);
            EXPECT_NE(next, printed.end()) << "message " << id << " in " << ::testing::PrintToString(printed);
        }
    }
    MessageLoader_Free(system_.msgLoader);
    system_.msgLoader = nullptr;
    String_Free(system_.msgBuffer);
    system_.msgBuffer = nullptr;
    StringTemplate_Free(system_.strTemplate);
    system_.strTemplate = nullptr;
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(CaptureTest, TheStartingCommandTakesTheBallAndRunsTheTask)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    // Two 32-bit words: opcode 47 and its operand 0. The script position counts words, so reading
    // both leaves it at 2.
    Sub(0, Bytes { 47, 0, 0, 0, 0, 0, 0, 0 });
    WriteSubs();
    BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    // Called directly, without the script's command table, to see what this one command reads and
    // starts.
    BtlCmd_StartCaptureSequence(&system_, c_);
    ASSERT_NE(c_->runningTask, nullptr);
    EXPECT_EQ(c_->scriptPos, 2) << "its opcode and operand read";
    for (u32 f = 0; f < 600 && c_->runningTask != nullptr; f++) {
        SysTask_RunList(SysTask_GetMainList());
        for (const SentCommand &s : Sent()) {
            if (s.command == 19) {
                c_->replyArea[s.battler][0] = 255;
            }
        }
        HoldButtons(f % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        Input_Update();
    }
    EXPECT_EQ(c_->runningTask, nullptr);
    EXPECT_EQ(system_.outcome, 4);
    // Exactly one ball was thrown and none is left, measured against the count from before the
    // test.
    EXPECT_EQ(BallThrow_GetUsage()->started, ballsAtStart_ + 1);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
}

// The script table runs both commands: 47 starts the task, 48 holds the
// script until the task has ended.
TEST_F(CaptureTest, CommandFortySevenStartsTheTaskAndFortyEightWaitsForIt)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    // The write of 7 to variable 29 stands after the wait and serves as the probe: the variable
    // stays 0 for as long as the script is held.
    Sub(0, test::BattleScriptBuilder()
               .Op(test::kBtlStartCaptureSequence, { 0 })
               .Op(test::kBtlWaitForEngineTask)
               .UpdateVar(7, 29, 7)
               .Return()
               .Build());
    WriteSubs();
    BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    // The first pass runs the start command, so the task must exist when it returns.
    BattleScript_Exec(&system_, c_);
    ASSERT_NE(c_->runningTask, nullptr);
    u32 frames = 0;
    for (; frames < 600 && c_->runningTask != nullptr; frames++) {
        // The script runs before the tasks in each frame, so it polls a task that has not ended
        // yet and must stay at its wait.
        BattleScript_Exec(&system_, c_);
        EXPECT_EQ(Var(29), 0u) << "held while the task runs";
        SysTask_RunList(SysTask_GetMainList());
        for (const SentCommand &s : Sent()) {
            if (s.command == 19) {
                c_->replyArea[s.battler][0] = 255;
            }
        }
        HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        Input_Update();
    }
    ASSERT_EQ(c_->runningTask, nullptr);
    BattleScript_Exec(&system_, c_); // 48 passes, yielding once more
    BattleScript_Exec(&system_, c_);
    EXPECT_EQ(Var(29), 7u) << "the script goes on after the task";
    EXPECT_EQ(system_.outcome, 4);
}

// The trainer's throw hands its ball over: the task waits while the ball
// follows the hand, then takes it over and plays the catch with it.
TEST_F(CaptureTest, AThrowAlreadyStartedIsTakenOverOnceItLeavesTheHand)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    BattlerDisplay display {};
    // A throw in the follow motion stands for the ball still in the trainer's hand.
    const BallThrowParams params { 15, BATTLE_HEAP, BALL_THROW_MOTION_FOLLOW, 0, 4, 1, 0, nullptr, nullptr, nullptr };
    display.ballThrow = BallThrow_Start(&params);
    ASSERT_NE(display.ballThrow, nullptr);
    BallThrow *ball = display.ballThrow;
    // The task looks for the running throw in the display of battler 0, so a local display holding
    // it is lent to the battle.
    system_.battlers[0] = &display;
    // The last argument says that a throw is already under way, so the task takes that ball over
    // instead of starting one.
    ASSERT_TRUE(BattleTask_StartCapture(&system_, c_, true));
    for (u32 f = 0; f < 5; f++) {
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_EQ(BattleTask_GetCaptureState(c_), 0u) << "held while the ball follows the hand";
    EXPECT_EQ(BattleTask_GetCaptureBall(c_), nullptr);
    // Changing the motion is what releases the ball; a single run of the tasks must then be enough
    // for the task to own it.
    BallThrow_SetMotion(ball, BALL_THROW_MOTION_CAPTURE);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(BattleTask_GetCaptureBall(c_), ball);
    EXPECT_EQ(display.ballThrow, nullptr) << "the display lets go of it";
    EXPECT_EQ(BallThrow_GetUsage()->started, ballsAtStart_ + 1) << "no second ball";
    // The ball belongs to the task now, so ending the task has to free it, which the live count of
    // 0 confirms.
    BattleScript_EndRunningTask(c_);
    system_.battlers[0] = nullptr;
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
}

// The capture task polls the ball's phases before the ball's own task: a
// catch plays the throw, the opening, the drop and three shakes.
TEST_F(CaptureTest, TheBallPlaysEveryPhaseOfACatch)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    ASSERT_TRUE(BattleTask_StartCapture(&system_, c_, false));
    s32 mostShakes = 0;
    bool opened = false;
    bool faded = false;
    // Stops on reaching state 10, before the caught message, which is why the ball's fade must not
    // have been seen yet. The task is still running and TearDown ends it.
    for (u32 f = 0; f < 400 && BattleTask_GetCaptureState(c_) < 10; f++) {
        SysTask_RunList(SysTask_GetMainList());
        Sent(); // acknowledges the display commands
        if (const BallThrow *ball = BattleTask_GetCaptureBall(c_)) {
            mostShakes = std::max(mostShakes, ball->shakeNumber);
            // Phases are sampled once per frame and remembered, since the ball has moved on to
            // others by the time of the checks.
            opened = opened || ball->captureState == 3;
            faded = faded || ball->captureState == 25;
        }
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(mostShakes, 3);
    EXPECT_FALSE(faded) << "the fade waits for the caught message";
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_EXTRA_SHAKE], 0u);
}

TEST_F(CaptureTest, ABattleEndingMidThrowFreesTheTask)
{
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    ASSERT_TRUE(BattleTask_StartCapture(&system_, c_, false));
    // One frame is enough for the throw to be under way; ending the task then has to free its ball
    // too.
    SysTask_RunList(SysTask_GetMainList());
    BattleScript_EndRunningTask(c_);
    EXPECT_EQ(c_->runningTask, nullptr);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
}

} // namespace
} // namespace test

namespace test {
namespace {

// A first catch through the capture task: the new entry is ready only after
// every fade of the battle's palette record (one of the test's own too) and
// the cry; it cycles main BG palette 0 every 17 frames until A, then the
// picture slides 48 -> 128 in 20 frames and stays in the battle's manager.
constexpr u32 kHeldFramesForA = 80;

// One setup of a first catch: which fades run beside the entry's own, which index is enabled, and
// whether the entry's archive can be read.
struct NewEntryCase {
    const char *name;
    // Delay of a fade the test starts on the sub screen's palettes as the wait begins.
    s8 extraFadeDelay;  // -1: none
    bool national;
    // At least 80, as A is held back until then; 160 where the slower fade lasts beyond that.
    u32 firstReadyFrame;  // the earliest frame of the wait A can end
    bool archive = true;  // without it the entry shows, with no palette cycle
};

class CaptureNewEntryTest : public CaptureTest, public testing::WithParamInterface<NewEntryCase> {};

TEST_P(CaptureNewEntryTest, ReadyAfterEveryFadeAndTheCryThenThePictureSlidesToTheMiddle)
{
    const NewEntryCase &k = GetParam();
    // The capture states of the entry waiting for A and of the picture's slide.
    constexpr u32 kWait = 13;
    constexpr u32 kSlide = 14;
    constexpr u32 kHeldFrames = kHeldFramesForA;
    system_.paletteData = PaletteData_New(BATTLE_HEAP);
    for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_BG, PALETTE_KIND_MAIN_OBJ }) {
        // The sub screen's palettes are needed for the test's own fade, which has to delay the
        // entry although the entry does not start it.
        PaletteData_AllocBuffers(system_.paletteData, kind, 512, BATTLE_HEAP);
    }
    WriteCreaturePictureArchives();
    if (!k.archive) {
        // SetUp wrote the archive, so this case removes it again before the capture looks for it.
        std::remove(Archive_GetPath(NEW_ENTRY_ARCHIVE));
    }
    system_.creatureSprites = CreatureSprite_NewManager(BATTLE_HEAP);
    if (k.national) {
        IndexProgress_EnableNational(system_.indexProgress);
    }
    // The queue may exist already; only one made here is freed again by the cleanup.
    const bool ownQueue = !VramTransfer_Exists();
    if (ownQueue) {
        VramTransfer_Init(16, BATTLE_HEAP);
    }
    // Freed on every way out: the record's fade task outlives a failed assertion otherwise.
    struct Cleanup {
        BattleSystem &s;
        BattleContext *c;
        bool ownQueue;
        ~Cleanup()
        {
            BattleScript_EndRunningTask(c);
            if (ownQueue) {
                VramTransfer_Free();
            }
            CreatureSprite_FreeManager(s.creatureSprites);
            PaletteData_Free(s.paletteData);
            s.creatureSprites = nullptr;
            s.paletteData = nullptr;
        }
    } cleanup { system_, c_, ownQueue };
    GiveParty(0, { 20 });
    GiveParty(1, { 20 });
    c_->msgItem = 1;
    // The battle's own OBJ character manager, told apart by its mapping.
    const bool ownChars = !CharTransfer_Exists();
    if (ownChars) {
        const CharTransferTemplate chars { 8, 0x4000, 0x4000, BATTLE_HEAP };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    }
    // The unit size follows from the mapping, so it shows which manager is in place: it must
    // differ during the entry and be the same again afterwards.
    const s32 battleUnit = CharTransfer_GetUnitSize(1);
    s32 unitDuringEntry = 0;
    const u32 criesBefore = Sound_CountCryRequests();
    u32 waitFrames = 0;
    bool readyWhileFading = false;
    u32 criesAtReady = 0;
    u32 endOfWait = 0;
    u32 lastFadingFrame = 0;
    std::vector<u32> transferFrames;
    std::vector<s32> slideX;
    bool fadingBefore = false;
    bool fadeOutAtA = false;
    // Notes whether a fade was running before the tasks had a chance to accept A. On the first
    // frame of the wait it also starts the extra fade, if the case has one.
    beforeFrame_ = [&](u32 state) {
        fadingBefore = PaletteData_GetFadingKinds(system_.paletteData) != 0;
        if (state == kWait && waitFrames == 0 && k.extraFadeDelay >= 0) {
            PaletteData_StartFade(system_.paletteData, 1u << PALETTE_KIND_SUB_BG, 0xFFFF, k.extraFadeDelay, 0, 16, 0);
        }
        // Holds A back for the first 80 frames of the wait. The cycle changes every 17 frames, so
        // four changes (4 x 17 = 68) fit in before A can end it.
        return state != kWait || waitFrames >= kHeldFrames;
    };
    afterFrame_ = [&](u32 state) {
        // The battle's frame draws its pictures, which steps their fades.
        CreatureSprite_DrawAll(system_.creatureSprites);
        // The state after the tasks. With the hook's argument 13 and this one 14, A was accepted
        // in this very frame.
        const u32 now = BattleTask_GetCaptureState(c_);
        if (state == kWait) {
            waitFrames++;
            // A starts the fade to black: fades seen after it do not count.
            if (now == kWait && PaletteData_GetFadingKinds(system_.paletteData) != 0) {
                lastFadingFrame = waitFrames;
            }
            if (VramTransfer_GetUsedCount() > 0) {
                transferFrames.push_back(waitFrames);
            }
            if (now == kSlide) {
                readyWhileFading = fadingBefore;
                // Exactly the two main screen kinds may be fading: any sub screen bit left would
                // mean the test's own fade had not finished when A was taken.
                fadeOutAtA = PaletteData_GetFadingKinds(system_.paletteData)
                    == (1u << PALETTE_KIND_MAIN_BG | 1u << PALETTE_KIND_MAIN_OBJ);
                // Counted from the value before the capture, at the moment A is taken.
                criesAtReady = Sound_CountCryRequests() - criesBefore;
                endOfWait = waitFrames;
            }
        }
        if (state == kWait) {
            unitDuringEntry = CharTransfer_GetUnitSize(1);
        }
        if (state == kSlide) {
            EXPECT_EQ(VramTransfer_GetUsedCount(), 0u) << "the cycle is off once A was pressed";
            // The picture is the first sprite of the battle's manager; its position is noted after
            // each frame of the slide.
            slideX.push_back(CreatureSprite_GetAttribute(&system_.creatureSprites->sprites[0], CREATURE_SPRITE_X));
        }
        // Empties the queue at the end of the frame, so a non-zero count on the next one means a
        // transfer asked for in that frame.
        VramTransfer_RunAll();
    };
    ASSERT_TRUE(Run(800));
    EXPECT_TRUE(fadeOutAtA) << "A fades the entry to black";
    EXPECT_NE(unitDuringEntry, battleUnit) << "the entry draws through a manager of its own";
    EXPECT_EQ(CharTransfer_GetUnitSize(1), battleUnit) << "the battle's manager is back";
    if (ownChars) {
        // Freed here only if this test made it, and after the size check that still needs it.
        CharTransfer_Free();
    }
    EXPECT_FALSE(readyWhileFading);
    // A counted on a later frame than the last one with a fade, whoever started that fade.
    EXPECT_GT(endOfWait, lastFadingFrame);
    EXPECT_GE(endOfWait, k.firstReadyFrame);
    EXPECT_EQ(criesAtReady, 1u) << "one plain cry";
    if (k.archive) {
        EXPECT_EQ(PaletteData_GetUnfadedBuffer(system_.paletteData, PALETTE_KIND_MAIN_BG)[0],
            k.national ? kNewEntryNationalColour : kNewEntryRegionalColour) << "the cycle's first file";
        ASSERT_GE(transferFrames.size(), 4u);
        EXPECT_EQ(std::vector<u32>(transferFrames.begin(), transferFrames.begin() + 4),
            (std::vector<u32> { 17, 34, 51, 68 })) << "each file 17 frames";
    } else {
        // Without the archive there are no colours to cycle, so nothing may be queued, while the
        // wait and slide run as usual.
        EXPECT_TRUE(transferFrames.empty());
    }
    ASSERT_EQ(slideX.size(), 20u);
    // 80 pixels in 20 frames make 4 per frame: the first frame ends at 48 + 4 = 52, the twentieth
    // at 128.
    EXPECT_EQ(slideX.front(), 52);
    EXPECT_EQ(slideX.back(), 128);
    CreatureSprite *picture = &system_.creatureSprites->sprites[0];
    EXPECT_TRUE(CreatureSprite_IsActive(picture)) << "the picture stays in the battle's manager";
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X), 128);
    EXPECT_EQ(system_.outcome, 4);
}

// The slower fade raises the earliest end of the wait to 160 frames; the other cases end as soon
// as A is let through.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureNewEntryTest,
    testing::Values(NewEntryCase { "own_fade_only", -1, false, kHeldFramesForA },
        NewEntryCase { "a_slower_battle_fade", 20, false, 160 }, NewEntryCase { "national", -1, true, kHeldFramesForA },
        NewEntryCase { "no_archive", -1, false, kHeldFramesForA, false }),
    [](const testing::TestParamInfo<NewEntryCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace test
