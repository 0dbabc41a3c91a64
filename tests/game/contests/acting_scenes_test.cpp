// The acting round's scenes without the contest around them: a data block
// of the test's making, its channel looped back, the main task list run
// once a frame. Move 10 e + c has contest effect e and category c.
#include "game/contests/acting_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/acting_panel_driver.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Drives the acting round's effects, panel and commands frame by frame and checks their timing,
// positions, sounds and stored results. SetUp builds one data block that the cases reach through
// data(), with a panel on its title screen and the slots seated in order. Effects are started by
// direct calls to the display functions; commands go over the channel, mostly through Run, which
// steps Frame until the reply. Waits are loops with a limit, so a stuck animation becomes a
// failure and not a hang. TearDown ends the tasks and checks that the acting heap is back at its
// starting block count.
class ActingScenesTest : public ::testing::Test {
protected:
    // Its own directory: other programs' cases write archive 9 otherwise.
    test::TempDir dir_;

    // Order matters: the heap exists before the block count is taken, the count is taken before
    // the panel is created, and the move archive is written before the panel prepares texts for
    // its four moves.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        std::vector<test::Bytes> moves;
        for (u32 m = 0; m < 470; ++m) {
            // Effects wrap at 24 and categories at 5, so high move numbers still give small
            // values: move 467 gets effect 46 % 24 = 22 and category 2, move 130 gets effect 13
            // and category 0.
            moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10 % 24),
                .contestCategory = static_cast<u8>(m % 5) }));
        }
        test::WriteGameArchive(9, moves);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, CONTEST_ACTING_HEAP, CONTEST_ACTING_HEAP_SIZE), 0u);
        blocks_ = Heap_GetBlockCount(CONTEST_ACTING_HEAP);
        std::memset(&manager_, 0, sizeof manager_);
        manager_.playerCount = 1;
        manager_.headJudgeSlot = 1;
        for (u32 k = 0; k < 4; ++k) {
            creatures_[k] = test::MakeCreature({ .species = 25 });
            const u32 own[4] = { 50, 11, 0, 130 };
            for (u32 m = 0; m < 4; ++m) {
                // Slot 0 is the player's creature, with an empty third move for the panel's case
                // of a button without one. The others know 51 alone, so 51 is a move that exists
                // but that slot 0 does not have.
                u32 move = k == 0 ? own[m] : (m == 0 ? 51 : 0);
                Creature_SetValue(&creatures_[k], CREATURE_VALUE_MOVE_1 + m, &move);
            }
            manager_.creatures[k] = &creatures_[k];
        }
        data_ = std::make_unique<ContestActingRoundData>();
        std::memset(data_.get(), 0, sizeof *data_);
        data_->manager = &manager_;
        data_->display.manager = &manager_;
        for (u32 p = 0; p < 4; ++p) {
            data_->turnState.order[p] = static_cast<u8>(p);
        }
        ContestActingEffects_Reset(data_.get());
        const ContestChannelInit init { ContestActingRound_GetCommands(), CONTEST_ACTING_COMMANDS, 0, 0, 0 };
        ContestChannel_Init(&data_->channel, &init);
        data_->panel = ContestPanel_Create(data_.get());
        ASSERT_NE(data_->panel, nullptr);
        const u16 panelMoves[4] = { 50, 11, 0, 130 };
        ContestPanel_PrepareTexts(data_->panel, panelMoves);
        // The forced load puts known tilemaps and tiles in place, so the case on reloading can
        // count from here.
        ContestPanel_ShowScreen(data_->panel, PANEL_SCREEN_TITLE, 1, 0);
        test::StartPxiChannel();
        Input_Init();
        test::ReleaseAllInput();
    }

    // Tasks end before the panel goes, and both before the count, which would otherwise still
    // include their blocks; the heap is destroyed last.
    void TearDown() override
    {
        ContestActingTasks_EndAll();
        ContestPanel_Delete(data_->panel);
        EXPECT_EQ(Heap_GetBlockCount(CONTEST_ACTING_HEAP), blocks_) << "every record went with its task";
        test::ReleaseAllInput();
        Heap_Destroy(CONTEST_ACTING_HEAP);
    }

    ContestActingRoundData *data() { return data_.get(); }
    ContestActingEffects &effects() { return data_->effects; }

    // One frame: keys and touch read, requests delivered, tasks run.
    void Frame(const std::vector<SimButton> &keys = {})
    {
        // Input comes first so the tasks see this frame's keys. Flushing before receiving delivers
        // a waiting request in the same frame, and the tasks run after it; a reply they send waits
        // for the next frame's flush, which is why an empty message takes 1 in Run.
        test::HoldButtons(keys);
        Input_Update();
        ContestChannel_Flush(&data_->channel);
        ContestChannel_Receive(&data_->channel, data_.get());
        SysTask_RunList(SysTask_GetMainList());
    }

    void Touch(u16 x, u16 y)
    {
        // The frame after the release matters: without it the next touch would look like one long
        // touch and not a new one.
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }

    void Press(SimButton key)
    {
        Frame({ key });
        Frame();
    }

    // Sends the command with the data block's payload; the frames until
    // its reply (the frame it went out in counts as 0), or -1.
    int Run(u32 command, int limit = 3000, const std::vector<SimButton> &keys = {})
    {
        EXPECT_EQ(ContestChannel_Send(&data_->channel, data_.get(), command, nullptr), 1u);
        for (int f = 0; f < limit; ++f) {
            Frame(keys);
            if (ContestChannel_AllAcked(&data_->channel, 1, 0, 0)) {
                return f;
            }
        }
        return -1;
    }

    // Searches the log from the given index. The number played may pass the log's size, so it is
    // cut to that. SIZE_MAX for a sound not played is larger than any index: a missing sound fails
    // a less-than check on its left side but would satisfy one on its right.
    size_t SoundIndex(u16 sound, size_t from = 0) const
    {
        const ContestActingEffects &e = data_->effects;
        const size_t n = std::min<size_t>(e.soundCount, CONTEST_ACTING_SOUND_LOG);
        for (size_t i = from; i < n; ++i) {
            if (e.sounds[i] == sound) {
                return i;
            }
        }
        return SIZE_MAX;
    }

    ContestJudgingRow &row(u32 slot) { return data_->payload.block.rows[slot]; }

    ContestManager manager_ {};
    CreatureRecord creatures_[4] {};
    std::unique_ptr<ContestActingRoundData> data_;
    u32 blocks_ = 0;
};

// Effects -------------------------------------------------------------------

// Hearts 70 fill slots 0-5 and put slot 0 on layer 1; 80 raises slot 1
// only and pops it alone.
TEST_F(ActingScenesTest, HeartsLayerOverTheSixSlotsAndOnlyRaisedSlotsPop)
{
    // Slot 2 at position 1: the slot picks the set of hearts, the position the height, 43 + 48 * 1
    // = 91. A score of 70 is seven hearts, and the seventh wraps onto slot 0.
    ContestActingDisplay_SetHearts(data(), 2, 1, 70);
    const ContestActingObject *h = effects().hearts[2];
    for (u32 s = 0; s < 6; ++s) {
        EXPECT_EQ(h[s].exists, 1) << s;
        EXPECT_EQ(h[s].anim, s == 0 ? 1 : 0) << s;
        EXPECT_EQ(h[s].x, 5 + 8 * static_cast<s32>(s));
        EXPECT_EQ(h[s].y, 43 + 48);
    }
    // The pitch is 64 for each heart past the first: (7 - 1) * 64 = 384 here, and (0 - 1) * 64 =
    // -64 when there are none.
    EXPECT_EQ(effects().lastPitch, 6 * 64);
    for (int f = 0; f < 12; ++f) {
        Frame();
    }
    u8 pops[6];
    for (u32 s = 0; s < 6; ++s) {
        pops[s] = h[s].pops;
        EXPECT_EQ(h[s].visible, 1);
        EXPECT_EQ(h[s].affine, 0) << "the pop ends with the affine mode off";
        EXPECT_FLOAT_EQ(h[s].scale, 1.0F);
    }
    ContestActingDisplay_SetHearts(data(), 2, 1, 80);
    EXPECT_EQ(h[1].anim, 1);
    EXPECT_EQ(h[1].pops, pops[1] + 1);
    for (u32 s = 0; s < 6; ++s) {
        if (s != 1) {
            EXPECT_EQ(h[s].pops, pops[s]) << s;
        }
    }
    // A pop: 0.4, 0.7, 1.0, 1.3, 1.6 growing, 1.3, 1.0 shrinking, then off.
    EXPECT_EQ(h[1].visible, 0) << "hidden until the pop's first frame";
    Frame();
    EXPECT_EQ(h[1].visible, 1);
    EXPECT_EQ(h[1].affine, 2);
    EXPECT_NEAR(h[1].scale, 0.4F, 1e-5);
    // With the 0.4 frame before them these six reach the seventh scale, 1.0 again; the affine mode
    // is still on and goes off one frame later.
    for (int f = 0; f < 6; ++f) {
        Frame();
    }
    EXPECT_FLOAT_EQ(h[1].scale, 1.0F);
    EXPECT_EQ(h[1].affine, 2);
    Frame();
    EXPECT_EQ(h[1].affine, 0);
}

TEST_F(ActingScenesTest, NoHeartsStillPlayTheHeartSoundAtPitchMinusSixtyFour)
{
    ContestActingDisplay_SetHearts(data(), 0, 0, 0);
    EXPECT_EQ(SoundIndex(1761), 0u);
    EXPECT_EQ(effects().lastPitch, -64);
    for (const ContestActingObject &h : effects().hearts[0]) {
        EXPECT_EQ(h.exists, 0);
    }
}

// Raising adds points that show when their star lands; lowering deletes at
// once and starts no star.
TEST_F(ActingScenesTest, VoltagePointsArriveOnStarsAndGoAtOnce)
{
    ContestActingDisplay_SetVoltagePoints(data(), 1, 50);
    EXPECT_FALSE(ContestActingDisplay_ArePointsShown(data(), 1));
    const ContestActingObject *p = effects().points[1];
    EXPECT_EQ(p[4].x, 88 + 32 + 20);
    EXPECT_EQ(p[4].y, 12);
    int frames = 0;
    while (!ContestActingDisplay_ArePointsShown(data(), 1) && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 100) << "the stars land";
    EXPECT_GE(frames, 20) << "10-step flight, 4 still, 6-step flight, 3 still";
    EXPECT_NE(SoundIndex(1760), SIZE_MAX);
    for (const ContestActingObject &star : effects().stars[1]) {
        EXPECT_EQ(star.exists, 0);
    }
    // An unchanged task count shows that lowering from 50 to 30 starts nothing; it only deletes
    // points 3 and 4 and keeps 0 to 2.
    const u32 tasks = ContestActingTasks_Count();
    ContestActingDisplay_SetVoltagePoints(data(), 1, 30);
    EXPECT_EQ(p[3].exists, 0);
    EXPECT_EQ(p[4].exists, 0);
    EXPECT_EQ(p[2].exists, 1);
    EXPECT_EQ(ContestActingTasks_Count(), tasks) << "no star";
    EXPECT_TRUE(ContestActingDisplay_ArePointsShown(data(), 1));
}

// Delay 0: the sound in the first frame, done in the 25th with the stage's
// own member 2 on BG3 (members 0, 2, 0, 2, 0, 2 four frames each).
TEST_F(ActingScenesTest, ACheerWithoutTintIsDoneOnItsTwentyFifthFrame)
{
    // Starts non-zero, so the 0 right after the call must have been written by StartCheer; a stale
    // value would also end the loop below before its first frame.
    u8 done = 7;
    ContestActingDisplay_StartCheer(data(), 0, 0, 70, 0, &done);
    EXPECT_EQ(done, 0);
    std::vector<u8> members;
    int frames = 0;
    while (done == 0 && frames < 60) {
        Frame();
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(SoundIndex(1765), 0u);
            EXPECT_EQ(effects().lastVolume, 70);
        }
        members.push_back(effects().stageMember);
    }
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(effects().stageMember, 2);
    for (int f = 0; f < 24; ++f) {
        // Integer division groups the frames by four: f 0 to 3 give member 0, 4 to 7 member 2, and
        // 20 to 23 end on 2. The 25th frame is left out and checked on its own above.
        EXPECT_EQ(members[f], f / 4 % 2 == 0 ? 0 : 2) << f;
    }
}

TEST_F(ActingScenesTest, ATintedCheerRisesToItsLimitAndFallsBeforeItIsDone)
{
    u8 done = 0;
    ContestActingDisplay_StartCheer(data(), 50, 0, 70, 1, &done);
    u8 peak = 0;
    int frames = 0;
    while (done == 0 && frames < 80) {
        Frame();
        ++frames;
        // The peak is tracked because the tint is back at 0 when done is set. It tops out at 16
        // and needs 16 / 2 = 8 frames to fall, which makes 33 frames in all.
        peak = std::max(peak, effects().tint);
    }
    EXPECT_EQ(peak, 16) << "50 * 16 / 50";
    EXPECT_EQ(effects().tint, 0);
    EXPECT_EQ(frames, 25 + 8) << "16 falls by 2 a frame";
}

struct HopCase {
    u32 kind;
    int frames;
    int landings;
};

// Kind 0 hops twice at -512; kind 1 shakes and never leaves the ground
// (22 frames); kinds 3 and 6 hop once at -1,024 and -256. Done comes the
// frame after the last landing.
TEST_F(ActingScenesTest, JudgeHopsLandAndSignalAsTheirKindSays)
{
    const HopCase cases[] = { { 0, 19, 2 }, { 1, 22, 0 }, { 3, 18, 1 }, { 6, 6, 1 } };
    for (const HopCase &c : cases) {
        u8 done = 0;
        // Taken anew for each kind; the checks after the loop show that a hop leaves no drift
        // behind, so the kinds can run one after another on judge 2.
        const s32 y0 = effects().judgeY[2];
        const s32 x0 = effects().judgeX[2];
        ContestActingDisplay_StartJudgeHop(data(), 2, c.kind, &done);
        int frames = 0;
        int landings = 0;
        bool airborne = false;
        while (done == 0 && frames < 100) {
            Frame();
            ++frames;
            // Y grows downwards, so a smaller value is in the air. The landing is counted on the
            // first frame back at the start height, once for each flight.
            if (effects().judgeY[2] < y0) {
                airborne = true;
            } else if (airborne) {
                airborne = false;
                ++landings;
            }
            if (c.kind == 1 && frames <= 4) {
                EXPECT_EQ(effects().judgeX[2], x0 + (frames % 2 == 1 ? -2 : 2));
            }
        }
        EXPECT_EQ(frames, c.frames) << "kind " << c.kind;
        EXPECT_EQ(landings, c.landings) << "kind " << c.kind;
        EXPECT_EQ(effects().judgeY[2], y0);
        EXPECT_EQ(effects().judgeX[2], x0);
    }
}

TEST_F(ActingScenesTest, ARowFlashShowsTenSevenFiveTwoAndZero)
{
    ContestRowFlash *flash = ContestRowFlash_Create(data(), 3);
    ASSERT_NE(flash, nullptr);
    Frame();
    EXPECT_FALSE(ContestRowFlash_IsActive(flash)) << "idle until started";
    ContestRowFlash_Start(flash);
    std::vector<int> shown;
    // IsActive is asked before the frame, so the closing 0 is still recorded. The size limit ends
    // the loop if the flash never stops.
    while (ContestRowFlash_IsActive(flash) && shown.size() < 10) {
        Frame();
        shown.push_back(flash->fraction);
    }
    EXPECT_EQ(shown, (std::vector<int> { 10, 7, 5, 2, 0 }));
    ContestRowFlash_Delete(flash);
}

// The spiral starts at the square distance over four (kept as it is: the
// hearts start far outside the panel) and ends on the panel's centre.
TEST_F(ActingScenesTest, HeartsSpiralFromTheSquaredRadiusIntoThePanel)
{
    s32 angle = -1;
    s32 radius = -1;
    ContestActingEffects_SpiralStart(5, 43, 40, 24, &angle, &radius);
    // The square root is not taken: 35 across and 19 down give 1225 + 361 = 1586, and a quarter of
    // that is 396, where the distance itself is about 40.
    EXPECT_EQ(radius, (35 * 35 + 19 * 19) / 4);
    EXPECT_GE(angle, 15000);
    EXPECT_LT(angle, 18000) << "left and below the centre";
    ContestActingDisplay_SetHearts(data(), 1, 0, 30);
    for (int f = 0; f < 10; ++f) {
        Frame();
    }
    ContestRowFlash *flash = ContestRowFlash_Create(data(), 1);
    u8 counter = 0;
    // The call sets the counter to the hearts in flight, three for a score of 30, and it is down
    // to 0 once they have all arrived. It is a local of this case, so the flight has to finish
    // before the case returns.
    ContestActingDisplay_StartHeartsToPanel(data(), 1, 0, &counter, flash);
    EXPECT_EQ(counter, 3);
    int frames = 0;
    // Both are waited for, since the row's flash can still be running after the last heart is in.
    while ((counter != 0 || ContestRowFlash_IsActive(flash)) && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(counter, 0);
    EXPECT_LT(frames, 400);
    for (u32 s = 0; s < 3; ++s) {
        const ContestActingObject &h = effects().hearts[1][s];
        EXPECT_EQ(h.visible, 0);
        EXPECT_EQ(h.exists, 1) << "hidden, not deleted";
        EXPECT_LE(std::abs(h.x - 40), 2);
        EXPECT_LE(std::abs(h.y - 24), 2);
    }
    EXPECT_NE(SoundIndex(1505), SIZE_MAX);
    ContestRowFlash_Delete(flash);
}

// A point within 3 pixels of x 40 would divide by zero: it moves straight
// onto its target instead.
TEST_F(ActingScenesTest, PointsFlyToThePanelEvenFromRightAboveIt)
{
    EXPECT_EQ(ContestActingEffects_PointSpeed(41, 100, 24), 0);
    EXPECT_EQ(ContestActingEffects_PointSpeed(38, 100, 24), 0);
    // From x 136 the way to 40 is 96 pixels, 32 steps of 3; the height of 60 - 24 = 36 spread over
    // them is 288 in 256ths, or 1.125 pixels a step. Under 3 pixels the step count would be 0.
    EXPECT_EQ(ContestActingEffects_PointSpeed(136, 60, 24), 36 * 256 / 32);
    ContestActingDisplay_SetVoltagePoints(data(), 0, 20);
    for (int f = 0; f < 40; ++f) {
        Frame();
    }
    ASSERT_TRUE(ContestActingDisplay_ArePointsShown(data(), 0));
    u8 counter = 0;
    ContestActingDisplay_StartPointsToPanel(data(), 2, 0, &counter);
    EXPECT_EQ(counter, 2);
    int frames = 0;
    while (counter != 0 && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(counter, 0);
    EXPECT_GT(frames, 81 + 12) << "the wobble and the second point's wait";
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(effects().points[0][i].x, 40);
        EXPECT_EQ(effects().points[0][i].y, 48 * 2 + 24);
        EXPECT_EQ(effects().points[0][i].visible, 0);
    }
}

// Each fade takes its blend steps of 2,048 in two frames a phase: out
// hides the board sprites, then the board; in shows them again.
TEST_F(ActingScenesTest, TheBoardFadesOutAndInByTwoFrameBlendSteps)
{
    u8 done = 9;
    ContestActingDisplay_StartBoardFade(data(), 0, &done);
    EXPECT_EQ(done, 0);
    int frames = 0;
    while (done == 0 && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "set-up, two steps, two steps, the end";
    EXPECT_EQ(effects().boardShown, 0);
    EXPECT_EQ(effects().boardSpritesVisible, 0);
    // The two weights swap over the fade: out ends at 0 and 4096, which two steps of 2048 reach,
    // and in brings the first back to 4096.
    EXPECT_EQ(effects().blendA, 0);
    EXPECT_EQ(effects().blendB, 4096);
    // Done is still set from the fade-out; the call has to clear it, or the loop would be skipped
    // and no frames counted.
    ContestActingDisplay_StartBoardFade(data(), 1, &done);
    frames = 0;
    while (done == 0 && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(effects().boardShown, 1);
    EXPECT_EQ(effects().boardSpritesVisible, 1);
    EXPECT_EQ(effects().boardSpritesSemi, 0);
    EXPECT_EQ(effects().blendA, 4096);
}

// The entrance waits 11 frames, slides in for 7 and waits for the board's
// fade-out; the exit slides out for 8 and replies two frames later.
TEST_F(ActingScenesTest, EntranceAndExitTakeTheirSlidesFrames)
{
    data()->payload.performer = 0;
    const int entrance = Run(ACTING_CMD_ENTRANCE);
    EXPECT_GE(entrance, 11 + 1 + 7);
    EXPECT_LE(entrance, 11 + 1 + 7 + 2);
    EXPECT_EQ(effects().boardShown, 0) << "the board is hidden for the performance";
    EXPECT_NE(SoundIndex(1784), SIZE_MAX) << "the own contestant's entrance sound";
    const int exit = Run(ACTING_CMD_EXIT);
    EXPECT_GE(exit, 8 + 1);
    EXPECT_LE(exit, 8 + 2);
}

// Panel ---------------------------------------------------------------------

TEST_F(ActingScenesTest, TheCursorWaitsForAKeyAndItsFirstKeyOnlyShowsIt)
{
    ContestPanel *panel = data()->panel;
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_MOVES, 0, 0);
    for (int f = 0; f < 3; ++f) {
        Frame();
        EXPECT_EQ(ContestPanel_Poll(panel), -1);
    }
    EXPECT_EQ(panel->cursorShown, 0);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(ContestPanel_Poll(panel), -1) << "the first A only shows the cursor";
    EXPECT_EQ(panel->cursorShown, 1);
    EXPECT_EQ(panel->sounds, 1u);
    EXPECT_EQ(panel->cursorRect[0], 16) << "8 pixels inside move button 0";
    EXPECT_EQ(panel->cursorRect[2], 16);
    Frame();
    ContestPanel_Poll(panel);
    Frame({ SIM_BUTTON_B });
    EXPECT_EQ(ContestPanel_Poll(panel), -1) << "B does nothing on the move screen";
    Frame();
    ContestPanel_Poll(panel);
    Frame({ SIM_BUTTON_RIGHT });
    EXPECT_EQ(ContestPanel_Poll(panel), -1);
    EXPECT_EQ(panel->cursorColumn, 1);
    Frame();
    ContestPanel_Poll(panel);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(ContestPanel_Poll(panel), 1);
    EXPECT_EQ(panel->cursorShown, 0);
    EXPECT_EQ(panel->keysFlag, 1);
    EXPECT_FALSE(ContestPanel_IsIdle(panel)) << "the button flashes and sinks";
    for (int f = 0; f < 3; ++f) {
        Frame();
    }
    EXPECT_TRUE(ContestPanel_IsIdle(panel));
    // The next screen starts with the cursor and no cursor sound.
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_JUDGES, 0, 0);
    // Read after the new screen is shown and before its first poll. The last choice was made by
    // key, so that poll brings up the cursor by itself, without the sound the first key made.
    const u16 sounds = panel->sounds;
    Frame();
    EXPECT_EQ(ContestPanel_Poll(panel), -1);
    EXPECT_EQ(panel->cursorShown, 1);
    EXPECT_EQ(panel->sounds, sounds);
}

TEST_F(ActingScenesTest, OnTheJudgeScreenDownGoesBackAndBackHoldsItsRow)
{
    ContestPanel *panel = data()->panel;
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_JUDGES, 0, 0);
    // Returns what the poll gave on the frame of the press; the released frame is polled as well,
    // so repeated keys count separately.
    auto key = [&](SimButton b) {
        Frame({ b });
        const s32 v = ContestPanel_Poll(panel);
        Frame();
        ContestPanel_Poll(panel);
        return v;
    };
    key(SIM_BUTTON_A);
    key(SIM_BUTTON_RIGHT);
    key(SIM_BUTTON_RIGHT);
    EXPECT_EQ(panel->cursorColumn, 2);
    key(SIM_BUTTON_DOWN);
    EXPECT_EQ(panel->cursorRow, 1) << "judge 2 down is back";
    // Moving to the back row leaves the column as it was, and left and right do not change it
    // there, so up returns to the judge the cursor came from.
    const u8 column = panel->cursorColumn;
    key(SIM_BUTTON_LEFT);
    EXPECT_EQ(panel->cursorColumn, column) << "the back button is one cell";
    key(SIM_BUTTON_RIGHT);
    EXPECT_EQ(panel->cursorColumn, column);
    key(SIM_BUTTON_UP);
    EXPECT_EQ(panel->cursorRow, 0);
    EXPECT_EQ(key(SIM_BUTTON_B), PANEL_BACK) << "B is back at once";
}

TEST_F(ActingScenesTest, ATouchBeatsAKeyAndEmptyOrBlockedMovesTakeNothing)
{
    ContestPanel *panel = data()->panel;
    data()->turnState.previousMoves[0] = 50; // move 50 was used last turn
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_MOVES, 0, 0);
    // This is a slot index: 0 is the first button, found from the previous move 50, which is set
    // before the screen is shown.
    EXPECT_EQ(panel->blocked, 0);
    EXPECT_EQ(panel->hearts[0], 3) << "effect 5 appeals with 30";
    // The buttons lie two by two: x 60 is the left column, 190 the right, y 50 the upper row, 150
    // the lower. Slots 0 and 1 are above, 2 and 3 below.
    test::SetTouch(60, 150, 1); // slot 2 is empty
    Frame();
    EXPECT_EQ(ContestPanel_Poll(panel), -1);
    test::SetTouch(0, 0, 0);
    Frame();
    test::SetTouch(60, 50, 1); // slot 0 is blocked
    Frame();
    EXPECT_EQ(ContestPanel_Poll(panel), -1);
    EXPECT_TRUE(ContestPanel_IsIdle(panel)) << "no flash, no press";
    test::SetTouch(0, 0, 0);
    Frame();
    // Key mode on at cell 0, then a touch of slot 3 with A in the same frame.
    Frame({ SIM_BUTTON_A });
    ContestPanel_Poll(panel);
    Frame();
    ContestPanel_Poll(panel);
    Frame({ SIM_BUTTON_RIGHT });
    ContestPanel_Poll(panel);
    test::SetTouch(190, 150, 1);
    Frame({ SIM_BUTTON_A });
    // The cursor stands on cell 1, so the A alone would choose 1; getting 3 shows that the touch
    // won. moveCell then holds the touched button's place, column 1 and row 1.
    EXPECT_EQ(ContestPanel_Poll(panel), 3);
    EXPECT_EQ(panel->keysFlag, 0);
    EXPECT_EQ(panel->moveCell[0], 1);
    EXPECT_EQ(panel->moveCell[1], 1);
    test::SetTouch(0, 0, 0);
}

TEST_F(ActingScenesTest, ScreensSharingTilemapsAndTilesDoNotReloadThem)
{
    ContestPanel *panel = data()->panel;
    // The counters run on from the forced load in SetUp, so the case compares differences. A layer
    // is reloaded only when its tilemap changes, unless the load is forced.
    const u16 maps = panel->mapLoads;
    const u16 tiles = panel->characterLoads;
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_WAITING, 0, 0);
    EXPECT_EQ(panel->mapLoads, maps + 1) << "layer 6 turns to tilemap 4";
    EXPECT_EQ(panel->characterLoads, tiles + 1) << "member 11 after 9";
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_MOVES, 0, 0);
    EXPECT_EQ(panel->mapLoads, maps + 2) << "only layer 4's tilemap 2";
    EXPECT_EQ(panel->characterLoads, tiles + 1);
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_JUDGES, 0, 0);
    EXPECT_EQ(panel->mapLoads, maps + 3);
    EXPECT_EQ(panel->characterLoads, tiles + 1);
    ContestPanel_ShowScreen(panel, PANEL_SCREEN_JUDGES, 1, 0);
    EXPECT_EQ(panel->mapLoads, maps + 5) << "forced: both tilemaps";
    EXPECT_EQ(panel->characterLoads, tiles + 2);
}

// Commands ------------------------------------------------------------------

TEST_F(ActingScenesTest, AMessageWithoutARowRepliesAFrameLater)
{
    data()->payload.messageRow = 0;
    // Row 0 stands for no message: nothing is held, and the reply goes out with the next frame.
    EXPECT_EQ(Run(ACTING_CMD_MESSAGE), 1);
    data()->payload.messageRow = 42;
    data()->payload.pauseFrames = 20;
    EXPECT_GE(Run(ACTING_CMD_MESSAGE), 20) << "held for its frames";
    EXPECT_EQ(data()->shown.messageCount, 2);
}

// The choice: a move, then back on the judge screen, the move screen with
// its message again, then a move and judge 1 by keys.
TEST_F(ActingScenesTest, BackOnTheJudgeScreenReturnsToTheMovesWithTheMessageAgain)
{
    // Sent directly and not through Run, because the reply comes only after input that this case
    // gives along the way.
    ASSERT_EQ(ContestChannel_Send(&data()->channel, data(), ACTING_CMD_CHOOSE, nullptr), 1u);
    auto until = [&](u8 screen) {
        for (int f = 0; f < 60 && (data()->panel->screen != screen || !ContestPanel_IsIdle(data()->panel)); ++f) {
            Frame();
        }
        Frame();
        Frame();
    };
    until(PANEL_SCREEN_MOVES);
    const u16 messages = data()->shown.roundMessages;
    EXPECT_EQ(data()->shown.lastRoundMessage, 2);
    Touch(190, 50);
    until(PANEL_SCREEN_JUDGES);
    EXPECT_EQ(data()->shown.lastRoundMessage, 1);
    Touch(128, 160); // back
    until(PANEL_SCREEN_MOVES);
    EXPECT_EQ(data()->shown.lastRoundMessage, 2);
    EXPECT_EQ(data()->shown.roundMessages, messages + 2);
    test::ActingPanelPlayer keys(1, true);
    for (int f = 0; f < 200 && !ContestChannel_AllAcked(&data()->channel, 1, 0, 0); ++f) {
        Frame(keys.Next(data()->panel));
    }
    ASSERT_TRUE(ContestChannel_AllAcked(&data()->channel, 1, 0, 0));
    // The first pick was slot 1, move 11; the 50 stored here comes from the second pick, so going
    // back dropped the first.
    EXPECT_EQ(data()->turnState.moves[0], 50) << "the reply handler stores the choice";
    EXPECT_EQ(data()->turnState.judges[0], 1);
    EXPECT_EQ(data()->panel->keyChoices, 2) << "the move and the judge by keys";
    EXPECT_EQ(data()->panel->screen, PANEL_SCREEN_TITLE);
}

// What one move must do: how many animations it starts, the move number and variant of the last
// one, and whether the contestant's picture is changed. The number played can differ from the
// move's own: 119 plays 1 and 267 plays 161.
struct AnimCase {
    u16 move;
    u8 starts;
    u16 lastMove;
    u8 lastVariant;
    u8 changesPicture;
};

TEST_F(ActingScenesTest, PerformancesPlayTheirMoveAnimationsByTheVariantTable)
{
    const AnimCase cases[] = {
        { 467, 2, 467, 1, 0 },
        { 13, 2, 13, 1, 0 },
        { 76, 2, 76, 1, 0 },
        { 130, 2, 130, 1, 0 },
        { 143, 2, 143, 1, 0 },
        { 119, 1, 1, 0, 0 },
        { 267, 1, 161, 0, 0 },
        { 280, 1, 280, 1, 0 },
        { 144, 1, 144, 0, 1 },
        { 164, 1, 164, 0, 1 },
        { 50, 1, 50, 0, 0 },
    };
    for (const AnimCase &c : cases) {
        data()->payload.performer = 1;
        row(1).move = c.move;
        // Cleared for each case, or the mark left by 144 would pass on to 164 and 50.
        data()->pictureChanged[1] = 0;
        const u8 before = effects().moveAnims;
        EXPECT_GE(Run(ACTING_CMD_PERFORM), 0) << c.move;
        EXPECT_EQ(effects().moveAnims - before, c.starts) << c.move;
        EXPECT_EQ(effects().lastAnimMove, c.lastMove) << c.move;
        EXPECT_EQ(effects().lastAnimVariant, c.lastVariant) << c.move;
        EXPECT_EQ(data()->pictureChanged[1], c.changesPicture) << c.move;
    }
    ContestMoveAnimVariant v;
    ContestActingDisplay_GetMoveAnimVariant(&manager_, 0, 467, &v);
    EXPECT_EQ(v.statusFlags, 0x200400C0u);
    ContestActingDisplay_GetMoveAnimVariant(&manager_, 0, 216, &v);
    EXPECT_EQ(v.value, 255);
    // The exit after 144 rebuilds the picture and clears the flag.
    data()->pictureChanged[1] = 1;
    EXPECT_GE(Run(ACTING_CMD_EXIT), 8);
    EXPECT_EQ(data()->pictureChanged[1], 0);
}

// Before = now: no reaction, no cheer, no voltage step; the messages and
// the hearts still come.
TEST_F(ActingScenesTest, AJudgeReactionWithoutARaiseStillPrintsAndShowsHearts)
{
    ContestActingPayload &p = data()->payload;
    p.performer = 2;
    p.position = 2;
    p.messageRow = 11;
    p.secondRow = 23;
    row(2).judge = 1;
    row(2).stepStartScore = 10;
    row(2).score = 30;
    // Equal values before and after are what hold back reaction, cheer and voltage step. The score
    // does change, from 10 to 30, so three hearts are shown, in slots 0 to 2.
    p.block.voltageBefore[1] = 20;
    p.block.voltage[1] = 20;
    const u8 cheers = effects().cheers;
    EXPECT_GE(Run(ACTING_CMD_JUDGE_REACTION), 0);
    EXPECT_EQ(effects().cheers, cheers);
    EXPECT_EQ(effects().reaction.exists, 0);
    EXPECT_EQ(data()->shown.roundMessages, 2);
    EXPECT_EQ(effects().hearts[2][2].exists, 1);
    EXPECT_EQ(effects().hearts[2][3].exists, 0);
    EXPECT_EQ(effects().points[1][0].exists, 0) << "no voltage step";
}

// Reaching 50: the five points go to the performer's panel before its
// hearts, then they are cleared.
TEST_F(ActingScenesTest, AJudgeReachingFiftySendsThePointsFirst)
{
    ContestActingPayload &p = data()->payload;
    p.performer = 3;
    p.position = 1;
    p.messageRow = 11;
    p.secondRow = 26;
    row(3).judge = 2;
    row(3).stepStartScore = 0;
    row(3).score = 20;
    p.block.voltageBefore[2] = 40;
    p.block.voltage[2] = 50;
    // Four points must be on the board before the fifth is raised; the 40 frames let their stars
    // land, so the command starts from rest.
    ContestActingDisplay_SetVoltagePoints(data(), 2, 40);
    for (int f = 0; f < 40; ++f) {
        Frame();
    }
    effects().soundCount = 0;
    EXPECT_GE(Run(ACTING_CMD_JUDGE_REACTION), 100);
    EXPECT_EQ(effects().sounds[0], 1501) << "reaction 3";
    const size_t leave = SoundIndex(2041);
    const size_t hearts = SoundIndex(1761);
    ASSERT_NE(leave, SIZE_MAX);
    // A missing heart sound would be SIZE_MAX and let the order checks below pass without proving
    // anything.
    ASSERT_NE(hearts, SIZE_MAX);
    EXPECT_LT(leave, hearts);
    EXPECT_LT(SoundIndex(1505), hearts) << "the points arrive before the hearts";
    EXPECT_GE(effects().twinkles, 1);
    EXPECT_GE(effects().cheers, 1);
    for (const ContestActingObject &point : effects().points[2]) {
        EXPECT_EQ(point.exists, 0);
    }
    EXPECT_EQ(effects().reaction.visible, 0);
}

TEST_F(ActingScenesTest, ASummaryOfFourOnOneJudgeHopsNot)
{
    ContestActingPayload &p = data()->payload;
    p.summaryJudge = 0;
    const u8 slots[4] = { 1, 0, 2, 3 };
    std::memcpy(p.summarySlots, slots, 4);
    for (u32 s = 0; s < 4; ++s) {
        row(s).judge = 0;
        row(s).sameJudgeCount = 3;
        row(s).score = 10;
    }
    effects().soundCount = 0;
    EXPECT_GE(Run(ACTING_CMD_JUDGE_SUMMARY), 0);
    EXPECT_EQ(effects().sounds[0], 1759);
    EXPECT_EQ(effects().judgeY[0], 40 * 256);
    for (u32 s = 0; s < 4; ++s) {
        EXPECT_EQ(effects().hearts[s][0].exists, 1) << s;
    }
    // Entries above 3 end the list; nothing past it is read.
    ContestActingDisplay_DeleteHearts(data());
    const u8 hostile[4] = { 2, 9, 1, 200 };
    std::memcpy(p.summarySlots, hostile, 4);
    EXPECT_GE(Run(ACTING_CMD_JUDGE_SUMMARY), 0);
    // Slot 2 is served, the 9 ends the list, and so slot 1 behind it stays without hearts. Those
    // of the first run were deleted beforehand, or they would still show here.
    EXPECT_EQ(effects().hearts[2][0].exists, 1);
    EXPECT_EQ(effects().hearts[1][0].exists, 0);
    p.summarySlots[0] = 77;
    // With the first entry past 3 the list is empty, and the reply comes as early as for a message
    // without a row.
    EXPECT_EQ(Run(ACTING_CMD_JUDGE_SUMMARY), 1);
}

// Mends ---------------------------------------------------------------------

TEST_F(ActingScenesTest, ChoicesFromOtherSlotsOrOutsideTheCreaturesMovesAreMended)
{
    const ContestChannelRow &choose = ContestActingRound_GetCommands()[ACTING_CMD_CHOOSE];
    ContestChannelHeader header { CONTEST_CHANNEL_HEADER + 4, ACTING_CMD_CHOOSE, 0, 0, 1, 0 };
    struct Case {
        u32 sender;
        u8 reply[4];
        u16 move;
        u8 judge;
    };
    // The reply is the move in two bytes, low byte first, then the judge. An unfit reply from a
    // player is replaced whole by the creature's first move, 50, and judge 0: { 11, 0, 3, 0 }
    // loses its valid move 11 as well.
    const Case cases[] = {
        { 0, { 11, 0, 2, 0 }, 11, 2 },
        { 0, { 11, 0, 3, 0 }, 50, 0 },   // judge 3 would index past the judges
        { 0, { 51, 0, 1, 0 }, 50, 0 },   // not its creature's move
        { 0, { 0xFF, 0xFF, 0, 0 }, 50, 0 },
        { 2, { 51, 0, 1, 0 }, 0xEEEE, 0xEE }, // not a player's slot: kept out
    };
    for (const Case &c : cases) {
        // Patterns that none of the expected choices has, so a slot left unwritten can be told
        // from one mended to 50 and 0.
        for (u32 s = 0; s < 4; ++s) {
            data()->turnState.moves[s] = 0xEEEE;
            data()->turnState.judges[s] = 0xEE;
        }
        const void *bodies[4] = {};
        bodies[c.sender] = c.reply;
        choose.acknowledge(&data()->channel, data(), &header, bodies, c.sender);
        EXPECT_EQ(data()->turnState.moves[c.sender], c.move) << c.reply[0];
        EXPECT_EQ(data()->turnState.judges[c.sender], c.judge) << c.reply[0];
    }
}

TEST_F(ActingScenesTest, ATurnStateThatDoesNotHoldIsRefused)
{
    // Order 3, 1, 2, 0 names each slot once and differs from the block's own 0, 1, 2, 3 in its
    // first entry, so an accepted state shows in order[0].
    ContestActingTurnState good = data()->turnState;
    good.order[0] = 3;
    good.order[3] = 0;
    EXPECT_TRUE(ContestActingRound_IsTurnStateSound(&good));
    // Copies the good state and spoils one field, so a refusal is down to that field alone.
    auto bad = [&](auto change) {
        ContestActingTurnState s = good;
        change(s);
        return s;
    };
    // In turn: slot 3 twice in the order, a slot past 3, a judge past 2, and a voltage above the
    // limit of 50.
    const ContestActingTurnState states[] = {
        bad([](ContestActingTurnState &s) { s.order[1] = 3; }),
        bad([](ContestActingTurnState &s) { s.order[2] = 4; }),
        bad([](ContestActingTurnState &s) { s.judges[1] = 3; }),
        bad([](ContestActingTurnState &s) { s.voltages[0] = 51; }),
    };
    for (const ContestActingTurnState &s : states) {
        EXPECT_FALSE(ContestActingRound_IsTurnStateSound(&s));
        std::memcpy(&data()->payload, &s, sizeof s);
        ContestChannel_SendRequest(&data()->channel, CONTEST_TARGET_ALL, ACTING_CMD_TURN_STATE, &s, sizeof s);
        for (int f = 0; f < 2; ++f) {
            Frame();
        }
        EXPECT_EQ(data()->turnState.order[0], 0) << "kept out";
    }
    EXPECT_EQ(data()->refusedStates, 4);
    ContestChannel_SendRequest(&data()->channel, CONTEST_TARGET_ALL, ACTING_CMD_TURN_STATE, &good, sizeof good);
    Frame();
    Frame();
    EXPECT_EQ(data()->turnState.order[0], 3);
}

} // namespace
