// The party lineup over archive 27's lineup members: the bar and the six
// balls roll in on their rows and settle only once all have landed, the
// quick form goes straight to rest, the exit fades everything over the
// bar's 16 frames, and the show and hide tasks keep one lineup per side.
#include "battle_graphics_fixture.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/party_lineup.h"
#include "game/battle/display/screen_tasks.h"
#include "game/system/memory/heap.h"
#include "support/party_lineup_data.h"

#include <vector>

namespace {

// Every test here starts with the lineup's graphics loaded, and each one deletes the lineups it
// makes before the graphics are unloaded.
class PartyLineupTest : public test::BattleGraphicsFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the load uses its battle system.
        BattleGraphicsFixture::SetUp();
        ASSERT_TRUE(PartyLineup_LoadGraphics(system_->spriteSystem, system_->spriteManager, system_->paletteData));
    }

    void TearDown() override
    {
        // Undone in the reverse order, while the sprite manager still exists.
        PartyLineup_UnloadGraphics(system_->spriteManager);
        BattleGraphicsFixture::TearDown();
    }

    static u32 Animation(const PartyLineupBall &ball) { return SpriteHandle_GetAnimation(ball.sprite); }

    // Frames until the lineup's tasks have all ended (at most `most`).
    static u32 FramesUntilDone(const PartyLineup *lineup, u32 most = 200)
    {
        u32 frames = 0;
        // Serves the entrance and the exit alike, since the shown state drops to 0 when an exit
        // starts and returns to 1 when its tasks end. A lineup already at rest gives 0, and a
        // result equal to the limit means it never finished.
        while (PartyLineup_IsShown(lineup) == 0 && frames < most) {
            RunTasks();
            frames++;
        }
        return frames;
    }
};

// No slot is empty, and statuses 1, 2 and 3 all occur, so the rolling and resting checks see three
// different looks.
constexpr u8 kFullParty[6] = { 1, 1, 3, 2, 1, 1 };
constexpr u8 kOneFaintedOneEmpty[6] = { 1, 2, 1, 3, 1, 0 };

TEST_F(PartyLineupTest, SixBallsRollInInOrderAndSettleOnlyOnceAllHaveLanded)
{
    // The arguments after the party are the side (0 for the player), the quick form and the row.
    // The balls sit 6 pixels above the bar on each row: 114 against 120 here.
    PartyLineup *lineup = PartyLineup_New(kFullParty, 0, 0, 1, system_->spriteSystem, system_->spriteManager);
    ASSERT_NE(lineup, nullptr);
    ASSERT_NE(lineup->bar.sprite, nullptr);
    EXPECT_EQ(Y(lineup->bar.sprite), 120);
    EXPECT_EQ(Y(lineup->balls[0].sprite), 114);
    for (u32 frame = 1; frame <= 40 && PartyLineup_IsShown(lineup) == 0; frame++) {
        RunTasks();
        for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
            const PartyLineupBall &ball = lineup->balls[i];
            // Each ball leaves its start at x 276, beyond the right edge, 3 frames after the one
            // before. Ball 0 first moves on frame 6 and ball 5 on frame 21.
            const bool started = frame > 5 + 3 * i;
            EXPECT_EQ(PartyLineup_GetBallX(lineup, i) != 276, started) << "ball " << i << " frame " << frame;
            // Until the sixth arrival every ball must keep its rolling animation, including those
            // that have already landed.
            if (lineup->arrivals < 6) {
                EXPECT_EQ(Animation(ball), PartyLineup_GetBallAnimation(kFullParty[i], 0))
                    << "ball " << i << " settles before the last has landed, frame " << frame;
            }
        }
    }
    EXPECT_EQ(PartyLineup_IsShown(lineup), 1u);
    EXPECT_EQ(PartyLineup_GetBarX(lineup), 224);
    for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
        EXPECT_EQ(PartyLineup_GetBallX(lineup, i), static_cast<s32>(162 + 16 * i));
        // Checks the sprite as well as the stored position, so a lineup that moves its numbers but
        // not its picture fails.
        EXPECT_EQ(X(lineup->balls[i].sprite), static_cast<s16>(162 + 16 * i));
        EXPECT_EQ(Animation(lineup->balls[i]), PartyLineup_GetRestingAnimation(PartyLineup_GetBallAnimation(kFullParty[i], 0)));
    }
    PartyLineup_Delete(lineup);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(PartyLineupTest, TheBallsLookAndSoundAsTheirStatusSays)
{
    struct Case {
        u8 status;
        u32 player;
        u32 opponent;
    };
    // Statuses 4 and 255 are out of range and look like an empty slot, animation 6. For statuses 1
    // to 3 the opponent's number is the player's less 3.
    const Case cases[] = { { 1, 3, 0 }, { 2, 5, 2 }, { 3, 4, 1 }, { 0, 6, 6 }, { 4, 6, 6 }, { 255, 6, 6 } };
    for (const Case &k : cases) {
        EXPECT_EQ(PartyLineup_GetBallAnimation(k.status, 0), k.player) << int(k.status);
        EXPECT_EQ(PartyLineup_GetBallAnimation(k.status, 1), k.opponent) << int(k.status);
    }
    // Resting swaps a number with the one 3 away, so a player's ball of status 2 rolls as 5 and
    // rests as 2. The empty look stays 6, and an unknown number such as 9 also gives 6.
    const u32 resting[][2] = { { 0, 3 }, { 3, 0 }, { 1, 4 }, { 4, 1 }, { 2, 5 }, { 5, 2 }, { 6, 6 }, { 9, 6 } };
    for (const auto &r : resting) {
        EXPECT_EQ(PartyLineup_GetRestingAnimation(r[0]), r[1]) << r[0];
    }
    PartyLineup *lineup = PartyLineup_New(kOneFaintedOneEmpty, 0, 0, 1, system_->spriteSystem, system_->spriteManager);
    EXPECT_EQ(lineup->balls[1].sound, PARTY_LINEUP_BALL_SOUND) << "a fainted creature's ball";
    EXPECT_EQ(lineup->balls[5].sound, PARTY_LINEUP_EMPTY_SOUND) << "the empty slot";
    EXPECT_EQ(Animation(lineup->balls[5]), PARTY_LINEUP_EMPTY_ANIMATION);
    PartyLineup_Delete(lineup);
}

TEST_F(PartyLineupTest, TheOpponentsLineupComesFromTheLeftOnItsRow)
{
    const s16 barY[3] = { 20, 56, 56 };
    const s16 ballY[3] = { 14, 50, 50 };
    for (u32 row = 0; row < 3; row++) {
        SCOPED_TRACE(row);
        PartyLineup *lineup = PartyLineup_New(kFullParty, 1, 0, row, system_->spriteSystem, system_->spriteManager);
        // The opponent's side mirrors the player's across the 256-pixel screen: the balls start at
        // 256 - 276 = -20, and the bar rests at 256 - 224 = 32.
        EXPECT_EQ(PartyLineup_GetBarX(lineup), -96);
        EXPECT_EQ(PartyLineup_GetBallX(lineup, 0), -20);
        EXPECT_LT(FramesUntilDone(lineup), 60u);
        EXPECT_EQ(PartyLineup_GetBarX(lineup), 32);
        EXPECT_EQ(Y(lineup->bar.sprite), barY[row]);
        for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
            // The spacing is mirrored too, so ball 0 rests nearest the middle on both sides, at 94
            // here and at 162 for the player.
            EXPECT_EQ(PartyLineup_GetBallX(lineup, i), static_cast<s32>(94 - 16 * i));
            EXPECT_EQ(Y(lineup->balls[i].sprite), ballY[row]);
        }
        PartyLineup_Delete(lineup);
    }
    // A row past 2 counts as 1.
    PartyLineup *lineup = PartyLineup_New(kFullParty, 0, 0, 7, system_->spriteSystem, system_->spriteManager);
    EXPECT_EQ(Y(lineup->bar.sprite), 120);
    PartyLineup_Delete(lineup);
}

TEST_F(PartyLineupTest, TheQuickFormGoesStraightToRestWithoutOvershoot)
{
    PartyLineup *lineup = PartyLineup_New(kFullParty, 0, 1, 0, system_->spriteSystem, system_->spriteManager);
    // Row 0 lies 36 pixels above row 1, as it does on the opponent's side.
    EXPECT_EQ(Y(lineup->bar.sprite), 84);
    EXPECT_EQ(Y(lineup->balls[0].sprite), 78);
    u32 frames = 0;
    while (PartyLineup_IsShown(lineup) == 0 && frames < 60) {
        RunTasks();
        frames++;
        for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
            // The balls come from the right, so any x below the resting place would be an
            // overshoot. It is checked on every frame because a brief one would be gone by the
            // end.
            ASSERT_GE(PartyLineup_GetBallX(lineup, i), static_cast<s32>(162 + 16 * i)) << "ball " << i;
        }
    }
    // 128 / 18 is a little over 7, so the eighth frame brings the bar to rest.
    EXPECT_LE(frames, 8u) << "the bar's 128 pixels at 18 a frame";
    for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
        EXPECT_EQ(PartyLineup_GetBallX(lineup, i), static_cast<s32>(162 + 16 * i));
    }
    // The quick form does not count arrivals, so code that waits for a lineup has to ask whether
    // it is shown, not whether six balls have landed.
    EXPECT_EQ(lineup->arrivals, 0) << "no landing: no landing sound";
    PartyLineup_Delete(lineup);
}

TEST_F(PartyLineupTest, TheExitFadesBarAndBallsOverSixteenFramesAfterItsWait)
{
    struct Case {
        const char *name;
        u32 quick;
        u32 frames;
    };
    // 4 frames' wait unless quick, 16 fade steps, then the frame that ends
    // the bar's task.
    const Case cases[] = { { "normal", 0, 21 }, { "quick", 1, 17 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PartyLineup *lineup = PartyLineup_New(kFullParty, 0, 0, 1, system_->spriteSystem, system_->spriteManager);
        // The entrance is run to its end first, so the count below measures the exit alone.
        FramesUntilDone(lineup);
        PartyLineup_StartExit(lineup, k.quick, k.quick);
        EXPECT_EQ(FramesUntilDone(lineup), k.frames);
        EXPECT_EQ(lineup->bar.alpha, 0);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(lineup->bar.sprite), 0);
        for (const PartyLineupBall &ball : lineup->balls) {
            EXPECT_EQ(SpriteHandle_GetDrawFlag(ball.sprite), 0);
        }
        if (k.quick == 0) {
            EXPECT_LT(PartyLineup_GetBarX(lineup), 224) << "the bar slid while it faded";
        }
        PartyLineup_Delete(lineup);
    }
}

TEST_F(PartyLineupTest, AHideRightAfterTheShowStillFadesOverSixteenFrames)
{
    // Measured before the lineup exists, so the comparison at the end shows that deleting it after
    // an interrupted entrance gives back all its memory.
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    PartyLineup *lineup = PartyLineup_New(kFullParty, 1, 0, 1, system_->spriteSystem, system_->spriteManager);
    // No frame has run yet, so not one ball has left its start. The exit must still take its full
    // 4 + 16 + 1 frames.
    PartyLineup_StartExit(lineup, 0, 0);
    EXPECT_EQ(FramesUntilDone(lineup), 21u);
    for (const PartyLineupBall &ball : lineup->balls) {
        EXPECT_EQ(SpriteHandle_GetDrawFlag(ball.sprite), 0) << "gone with the fade, rolled out or not";
    }
    PartyLineup_Delete(lineup);
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before);
}

TEST_F(PartyLineupTest, TheShowAndHideTasksKeepOneLineupPerSide)
{
    // Command 50's quick form for the second foe: row 2; 51 hides it.
    for (u8 command : { 50, 51 }) {
        Put(1, { command });
        Display(1)->battlerType = BATTLER_KIND_ENEMY_2;
        // The record is handed over to the task, and the test does not free it afterwards.
        auto *record = static_cast<LineupTaskRecord *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(LineupTaskRecord)));
        *record = { system_, command, 1, BATTLER_KIND_ENEMY_2, 0, { 1, 2, 3, 1, 0, 0 }, 1 };
        BattleDisplay_StartLineupTask(system_, Display(1), record);
        // Freed before the task first runs, so the task has to work from its record and not from
        // the command's bytes.
        BattlerDisplay_FreeCommandArea(Display(1));
        RunTasks();
        if (command == 50) {
            // The show leaves its lineup registered for side 1, where the hide in the next round
            // finds it.
            PartyLineup *lineup = BattleSystem_GetPartyLineup(system_, 1);
            ASSERT_NE(lineup, nullptr);
            EXPECT_EQ(lineup->bar.quick, 1);
            EXPECT_EQ(Y(lineup->bar.sprite), 56);
        }
        std::vector<u32> acks;
        // Stops at the first acknowledgement. The comparison after it requires exactly one,
        // carrying the command's own number.
        for (u32 frame = 0; frame < 60 && acks.empty(); frame++) {
            RunTasks();
            acks = Acks(Sent());
        }
        EXPECT_EQ(acks, std::vector<u32> { command });
    }
    EXPECT_EQ(BattleSystem_GetPartyLineup(system_, 1), nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);

    // A hide with no lineup shown is still acknowledged.
    Put(0, { 49 });
    // The side has nothing to fade, yet the acknowledgement must come, and within three frames.
    auto *record = static_cast<LineupTaskRecord *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(LineupTaskRecord)));
    *record = { system_, 49, 0, BATTLER_KIND_PLAYER, 0, {}, 0 };
    BattleDisplay_StartLineupTask(system_, Display(0), record);
    RunTasks(3);
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 49 });
}

// Kept apart from PartyLineupTest, whose SetUp asserts that the graphics load, while here the load
// has to fail.
class PartyLineupHostileTest : public test::BattleGraphicsFixture {};

TEST_F(PartyLineupHostileTest, WithoutItsMembersALineupIsUndrawnButStillRunsToItsEnd)
{
    // Leaves out one member at a time, so each of the four is shown to be enough to make the load
    // fail.
    for (u32 member : { test::kLineupCharsMember, test::kLineupCellsMember, test::kLineupAnimsMember,
             test::kLineupPaletteMember }) {
        SCOPED_TRACE(member);
        test::WritePlatformArchive({ member });
        EXPECT_FALSE(PartyLineup_LoadGraphics(system_->spriteSystem, system_->spriteManager, system_->paletteData));
        PartyLineup *lineup = PartyLineup_New(kFullParty, 0, 0, 1, system_->spriteSystem, system_->spriteManager);
        ASSERT_NE(lineup, nullptr);
        EXPECT_EQ(lineup->bar.sprite, nullptr);
        u32 frames = 0;
        // The entrance runs on stored positions and must reach its end with no sprite to move.
        while (PartyLineup_IsShown(lineup) == 0 && frames < 100) {
            RunTasks();
            frames++;
        }
        EXPECT_LT(frames, 100u);
        PartyLineup_StartExit(lineup, 0, 0);
        // 30 frames are more than the 21 a normal exit needs.
        RunTasks(30);
        EXPECT_EQ(PartyLineup_IsGone(lineup), 1u);
        PartyLineup_Delete(lineup);
        // Called even after a failed load, so that whatever did load is released before the next
        // round.
        PartyLineup_UnloadGraphics(system_->spriteManager);
    }
    // Through commands 52 and 53 the battle goes on as well.
    Put(0, { 52 });
    // The archive still lacks the last member of the loop, so this load fails too. Both commands
    // must be acknowledged all the same, in the order they were sent.
    BattleDisplay_LineupGraphicsLoadCommand(system_, Display(0));
    Put(0, { 53 });
    BattleDisplay_LineupGraphicsUnloadCommand(system_, Display(0));
    EXPECT_EQ(Acks(Sent()), (std::vector<u32> { 52, 53 }));
}

} // namespace
