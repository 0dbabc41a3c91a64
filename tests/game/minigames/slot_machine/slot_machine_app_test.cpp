// The slot machine application as the field runs it: heap 79, archive
// 133 from the synthetic builder, the fades and the music switch, and the
// results written into the argument block at exit.
#include "game/minigames/minigame_apps.h"
#include "game/minigames/slot_machine/slot_game.h"

#include "game/data/records/game_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class SlotMachineAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::ReleaseAllInput();
        Input_Update();
        Sound_ResetEffectLog();
        std::memset(&records_, 0, sizeof records_);
        // The coins are passed by address: the visit takes the saved number from coins_ and writes
        // the result back there. A test can therefore set coins_ after this, as long as it does so
        // before the visit starts.
        args_ = { &coins_, 2, &records_, 0, 0 };
    }

    void TearDown() override
    {
        // A process is still here when a test stopped early or left the visit running, as the
        // screen set-up test does. Its exit step is called by hand first, so that the visit closes
        // down before the process is freed.
        if (process_ != nullptr) {
            u32 sub = 0;
            process_->steps.exit(process_, &sub);
            Process_Free(process_);
        }
        ScreenWipe_Abort();
        test::ReleaseAllInput();
        Input_Update();
    }

    // Null until the process has made its data and its game record, and again once the visit has
    // ended, so callers ask again each frame and test the answer.
    SlotMachineGame *Game() const
    {
        return process_ != nullptr && process_->data != nullptr
            ? static_cast<SlotMachineProcessData *>(process_->data)->game
            : nullptr;
    }

    // Input is updated first so that the process step sees this frame's keys; the tasks, the wipe
    // and the vertical blank work follow. An ended process is freed after all of these have run,
    // and process_ is cleared, which is how Game and TearDown learn of it. process_ must not be
    // null on entry.
    bool Frame(const std::vector<SimButton> &keys = {})
    {
        test::HoldButtons(keys);
        Input_Update();
        const bool ended = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        if (ended) {
            Process_Free(process_);
            process_ = nullptr;
        }
        return ended;
    }

    // Frames until the application ends; `keys` picks each frame's keys
    // from the game record (null once the visit could not start).
    int Play(int limit, const std::function<std::vector<SimButton>(SlotMachineGame *)> &keys)
    {
        process_ = Process_Create(&SlotMachine_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        EXPECT_NE(process_, nullptr);
        // Each press is followed by one frame with no keys, so that the next press counts as new.
        // If the callback returns X on frame 10, frame 11 is empty without asking it, and it is
        // asked again on frame 12.
        bool released = true;
        for (int frame = 1; frame <= limit; frame++) {
            std::vector<SimButton> held;
            if (!released) {
                released = true;
            } else if (SlotMachineGame *game = Game(); game != nullptr) {
                held = keys(game);
                released = held.empty();
            }
            if (Frame(held)) {
                return frame;
            }
        }
        return -1;
    }

    // Dismisses messages with A and leaves with Start at the first bet.
    static std::vector<SimButton> Leave(SlotMachineGame *game)
    {
        if (game->state == 62) {
            return { SIM_BUTTON_A };
        }
        return game->state == 1 ? std::vector<SimButton> { SIM_BUTTON_START } : std::vector<SimButton> {};
    }

    u32 coins_ = 0;
    GameRecords records_;
    SlotMachineArgs args_ {};
    Process *process_ = nullptr;
    test::TempDir dir_;
};

struct CoinCase {
    const char *name;
    u32 saved;
    s32 entered;
    u32 written;
};

class SlotMachineCoinsTest : public SlotMachineAppTest, public testing::WithParamInterface<CoinCase> {};

TEST_P(SlotMachineCoinsTest, TheCoinsEnterAndLeaveWithinTheCap)
{
    const CoinCase &c = GetParam();
    test::WriteSlotMachineArchive();
    coins_ = c.saved;
    s32 entered = -1;
    const int frames = Play(300, [&](SlotMachineGame *game) {
        entered = entered < 0 ? game->coins : entered;
        return Leave(game);
    });
    EXPECT_GT(frames, 0);
    EXPECT_EQ(entered, c.entered);
    EXPECT_EQ(coins_, c.written);
}

// 60,000 saved coins enter as 50,000 and 50,000 is written back, so even a visit without a bet
// lowers a saved number above the cap. The 0xFFFFFFFF case needs the cap applied to the unsigned
// number: made signed first, it would be -1 and pass as below the cap.
INSTANTIATE_TEST_SUITE_P(Coins, SlotMachineCoinsTest,
    testing::Values(CoinCase { "some", 100, 100, 100 }, CoinCase { "exactly_the_cap", 50'000, 50'000, 50'000 },
        CoinCase { "above_the_cap", 60'000, 50'000, 50'000 }, CoinCase { "far_above", 0xFFFFFFFFu, 50'000, 50'000 },
        CoinCase { "none", 0, 0, 0 }),
    [](const testing::TestParamInfo<CoinCase> &info) { return std::string(info.param.name); });

TEST_F(SlotMachineAppTest, TheScreenSetUpOpensWindowZeroAndBlendsTheGlassOverTheObjects)
{
    test::WriteSlotMachineArchive();
    coins_ = 100;
    // Left-overs of the field's screen that the set-up must replace.
    GX_SetVisibleWindows(2);
    GX_SetWindow0Rect(10, 20, 30, 40);
    GX_SetWindow0InsidePlanes(DISPLAY_LAYER_BG1, 0);
    GX_SetWindowOutsidePlanes(0, 0);
    GX_BlendNone();
    process_ = Process_Create(&SlotMachine_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    ASSERT_NE(process_, nullptr);
    // The game record does not exist until the process has run, so frames are given until it
    // appears, four at most. The process is left running at the end and TearDown closes it.
    for (int frame = 0; frame < 4 && Game() == nullptr; frame++) {
        Frame();
    }
    ASSERT_NE(Game(), nullptr);
    const EngineRegisters &main = DisplayRegisters.main;
    EXPECT_EQ(GX_GetVisibleWindows(), 1u);
    EXPECT_EQ(main.win0h, 0x00FF) << "x 0-255";
    EXPECT_EQ(main.win0v, 0x00FF) << "y 0-255";
    EXPECT_EQ(main.winin & 0x3F, 0x3F) << "all planes and effects inside";
    EXPECT_EQ(main.winout & 0x3F, 0x3F) << "all planes and effects outside";
    // Alpha mode (1 << 6), BG2 first, OBJ second, weights 8 and 9.
    EXPECT_EQ(main.blend.bldcnt, DISPLAY_LAYER_BG2 | 1u << 6 | DISPLAY_LAYER_OBJ << 8);
    // The weights are sixteenths: 8/16 of BG2 and 9/16 of the objects behind it. They add up to
    // more than one, so bright pairs are cut off at the top: 31 over 31 comes to almost 33 and
    // shows as 31.
    EXPECT_EQ(main.blend.bldalpha, 8u | 9u << 8);
}

TEST_F(SlotMachineAppTest, TheBonusGamesAndBestStreakAreWrittenAndANullRecordIsSkipped)
{
    test::WriteSlotMachineArchive();
    for (bool withRecords : { true, false }) {
        SCOPED_TRACE(withRecords);
        std::memset(&records_, 0, sizeof records_);
        // Starting at 5 tells adding apart from overwriting: 5 + 3 bonus games gives 8, while the
        // pass with a null record must leave the 5 alone.
        GameRecords_Set(&records_, 14, 5);
        args_.gameRecords = withRecords ? &records_ : nullptr;
        args_.bestStreak = 0;
        coins_ = 100;
        const int frames = Play(300, [](SlotMachineGame *game) {
            // Planted at the first bet, before Leave returns Start, so the exit finds these
            // values. The 60,000 coins check that the cap holds on the way out as well as on the
            // way in.
            if (game->state == 1) {
                game->bonusGamesStarted = 3;
                game->bestStreak = 12;
                game->coins = 60'000;
            }
            return Leave(game);
        });
        EXPECT_GT(frames, 0);
        EXPECT_EQ(coins_, 50'000u);
        EXPECT_EQ(args_.bestStreak, 12u);
        EXPECT_EQ(GameRecords_Get(&records_, 14), withRecords ? 8u : 5u);
    }
}

TEST_F(SlotMachineAppTest, TheVisitEndsOnlyAfterTheWipeAndTheMusicSwitch)
{
    test::WriteSlotMachineArchive();
    coins_ = 100;
    bool stuck = false;
    process_ = Process_Create(&SlotMachine_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    ASSERT_NE(process_, nullptr);
    int frame = 0;
    for (; frame < 300 && process_ != nullptr; frame++) {
        SlotMachineGame *game = Game();
        if (game == nullptr) {
            Frame();
            continue;
        }
        std::vector<SimButton> keys;
        if (game->state == 1 && process_->subState == 1) {
            // Bonus-game music still playing: the way out switches it back.
            game->musicCurrent = 2;
            keys = { SIM_BUTTON_START };
        }
        if (process_->subState == 2 && !stuck) {
            // A switch that has not run its steps yet outlasts the wipe.
            stuck = true;
            // Busy at step 0 keeps the switch unfinished through the 20 frames below, while the
            // wipe gets to its end. The visit must then be waiting in sub-state 3 for the music
            // alone.
            game->musicBusy = 1;
            game->musicStep = 0;
            for (int i = 0; i < 20; i++) {
                // If the visit did end here, its process would already be freed, so the test has
                // to stop before it uses the game record again.
                ASSERT_FALSE(Frame()) << "no end while the music is changing";
            }
            EXPECT_TRUE(ScreenWipe_IsDone());
            EXPECT_EQ(process_->subState, 3u);
            game->musicBusy = 0;
        }
        // Both are read before Frame, because a frame that ends the visit frees the process. The
        // wipe and the music must therefore be finished before the last frame starts.
        const bool wipeRunning = !ScreenWipe_IsDone();
        const bool musicChanging = SlotMusic_IsChanging(game);
        const bool ended = Frame(keys);
        if (ended) {
            EXPECT_FALSE(wipeRunning);
            EXPECT_FALSE(musicChanging);
        }
    }
    EXPECT_EQ(process_, nullptr);
    EXPECT_TRUE(stuck);
    EXPECT_EQ(coins_, 100u);
}

struct HostileArchive {
    const char *name;
    std::function<void(std::vector<std::vector<u8>> &)> edit;
};

class SlotMachineHostileTest : public SlotMachineAppTest, public testing::WithParamInterface<HostileArchive> {};

TEST_P(SlotMachineHostileTest, AnArchiveShortOfMembersPlaysUndrawnWithOneLogLine)
{
    std::vector<std::vector<u8>> members = test::SlotMachineArchiveMembers();
    GetParam().edit(members);
    test::WriteSlotMachineArchive(members);
    coins_ = 100;
    testing::internal::CaptureStderr();
    bool bet = false;
    const int frames = Play(400, [&](SlotMachineGame *game) -> std::vector<SimButton> {
        // One bet is made, then Start is pressed in state 2. Nothing is pressed on a later return
        // to state 1, so the test passes only if Start after a bet both gives the coins back and
        // ends the visit.
        if (game->state == 1 && !bet) {
            bet = true;
            return { SIM_BUTTON_X };
        }
        if (game->state == 2) {
            return { SIM_BUTTON_START };
        }
        return {};
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(bet);
    EXPECT_EQ(coins_, 100u) << "the bet is returned";
    size_t lines = 0;
    // Counts the prefix wherever it occurs, restarting one character past each find. A message for
    // each absent member would give many here, so the count also checks that the report is made
    // once for the whole archive.
    for (size_t at = log.find("slot machine:"); at != std::string::npos; at = log.find("slot machine:", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(Archives, SlotMachineHostileTest,
    testing::Values(HostileArchive { "ten_members", [](auto &m) { m.resize(10); } },
        HostileArchive { "an_empty_member", [](auto &m) { m[40].clear(); } },
        HostileArchive { "no_members", [](auto &m) { m.clear(); } }),
    [](const testing::TestParamInfo<HostileArchive> &info) { return std::string(info.param.name); });

// With no room for the machine's heap the visit ends at once: the coins
// stay as they came and nothing is recorded.
TEST_F(SlotMachineAppTest, NoRoomForTheMachineEndsTheVisitAtOnce)
{
    test::WriteSlotMachineArchive();
    coins_ = 321;
    args_.bestStreak = 4;
    GameRecords_Set(&records_, 14, 2);
    std::vector<void *> blocks;
    // Large blocks come first, then 1 KB blocks use up the gaps until the heap cannot give
    // another. Process_Create still has to find room in what is left, so that the shortage meets
    // the machine and not the process itself.
    while (void *block = Heap_AllocFromHead(HEAP_ID_APPLICATION, 0x10000)) {
        blocks.push_back(block);
    }
    while (void *block = Heap_AllocFromHead(HEAP_ID_APPLICATION, 0x400)) {
        blocks.push_back(block);
    }
    process_ = Process_Create(&SlotMachine_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    ASSERT_NE(process_, nullptr);
    int frames = 0;
    while (process_ != nullptr && frames < 10) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(process_, nullptr);
    EXPECT_LE(frames, 3) << "the start, one step and the exit";
    EXPECT_EQ(coins_, 321u);
    EXPECT_EQ(args_.bestStreak, 4u);
    EXPECT_EQ(GameRecords_Get(&records_, 14), 2u);
    for (void *block : blocks) {
        Heap_Free(block);
    }
}

// The flow's lights in a visit: the lamp show while the machine waits for
// a bet, every lamp lit by the bet, the left stop panel pressed by Y and
// all three released at the next bet.
TEST_F(SlotMachineAppTest, TheBetStopsTheLampShowAndTheStopKeysPressTheirPanels)
{
    test::WriteSlotMachineArchive();
    coins_ = 50;
    enum Step { WAIT_SHOW, BET, LEVER, STOP_LEFT, STOPS, NEXT_BET, LEAVE, DONE };
    Step step = WAIT_SHOW;
    int showFrames = 0;
    bool showSeen = false, litAfterBet = false, leftPressed = false, othersReleased = false, releasedAgain = false;
    // The top four bits of a tilemap entry are its palette. Row 17 is sampled at columns 7, 15 and
    // 22, one for each stop panel, where palette 5 is a released panel and 6 a pressed one. The -1
    // for a missing map matches neither, so the checks fail.
    auto panelPalette = [](SlotMachineGame *game, u32 x) {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(game->bgConfig, 1));
        return map == nullptr ? -1 : map[17 * 32 + x] >> 12;
    };
    // A lit lamp rests at level 10 of 16 between its base and lit colours, and colour 2 of its row
    // is the one compared.
    auto lampIsLit = [](SlotMachineGame *game, u32 row, u32 lamp) {
        return PaletteRam_GetMainBg()[row * 16 + 2]
            == SlotLamps_BlendColor(game->lamps.lampBase[lamp][2], game->lamps.lampLit[lamp][2], 10);
    };
    const int frames = Play(2000, [&](SlotMachineGame *game) -> std::vector<SimButton> {
        switch (step) {
        case WAIT_SHOW:
            // The count goes up only in state 1 with an object in the payout record. Passing 40
            // takes it beyond the 30 dark frames the show opens with.
            if (game->state == 1 && game->payoutRecord.first != nullptr && ++showFrames > 40) {
                showSeen = true;
                step = BET;
            }
            return {};
        case BET:
            step = LEVER;
            return { SIM_BUTTON_X };
        case LEVER:
            // Play puts an empty frame after X, so the bet has been handled by the time this
            // looks. The first and the last lamp stand for all five.
            litAfterBet = game->payoutRecord.first == nullptr && lampIsLit(game, 2, 0) && lampIsLit(game, 11, 4);
            step = STOP_LEFT;
            return { SIM_BUTTON_DOWN };
        case STOP_LEFT:
            if (game->state != 5) {
                return {};
            }
            step = STOPS;
            return { SIM_BUTTON_Y };
        case STOPS:
            if (!leftPressed) {
                // Looked at before the next stop key goes out, while Y is the one stop pressed,
                // because the left panel must differ from the other two at this moment.
                leftPressed = panelPalette(game, 7) == 6;
                othersReleased = panelPalette(game, 15) == 5 && panelPalette(game, 22) == 5;
            }
            if (game->state == 5) {
                return { game->reelKeys[1] == 1 ? SIM_BUTTON_B : SIM_BUTTON_A };
            }
            step = NEXT_BET;
            return {};
        case NEXT_BET:
            if (game->state == 62) {
                return { SIM_BUTTON_A };
            }
            if (game->state != 1) {
                return {};
            }
            releasedAgain = panelPalette(game, 7) == 5 && game->payoutRecord.first != nullptr;
            step = LEAVE;
            return {};
        // LEAVE and DONE both land here, so Start is pressed again and again until the visit ends.
        default:
            step = DONE;
            return { SIM_BUTTON_START };
        }
    });
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(showSeen);
    EXPECT_TRUE(litAfterBet);
    EXPECT_TRUE(leftPressed);
    EXPECT_TRUE(othersReleased);
    EXPECT_TRUE(releasedAgain);
}

} // namespace
