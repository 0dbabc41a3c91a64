// The berry mixer alone, from its launch record: the bag on the berry
// pocket, the chosen berry leaving the bag, a whole game through the
// loopback (announce, berry, start, three phases, stop, treat, results,
// answer, decision) and what it leaves in the save.
#include "game/minigames/berry_mixer/berry_mixer.h"

#include "game/data/goods/treat_case.h"
#include "game/data/records/game_records.h"
#include "game/data/world/tv_data.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "game/online/online_match.h"
#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "support/pxi_channel.h"
#include "game/system/numbers/random.h"
#include "support/berry_tag_data.h"
#include "tests/game/menu_screens/bag/bag_app_fixture.h"

#include <functional>

namespace {

using test_bag::kBerry;
using test_bag::kOtherBerry;

// Runs the mixer's shell on top of the bag fixture, which supplies the save, the frames, the key
// presses and the running process. The helpers follow a game's course: StartShell, ChooseBerry,
// then PlayAndAnswer.
class BerryMixerFlowTest : public test_bag::BagAppTest {
protected:
    void SetUp() override
    {
        // Taken before the base set-up, which may change the seed, so that TearDown can put back
        // what the test found.
        seed_ = Random_GetSeed();
        BagAppTest::SetUp();
        test::WriteBerryRecords({ { 0, { 0, 0, { 20, 0, 0, 0, 0 }, 25 } }, { 1, { 0, 0, { 0, 0, 30, 0, 0 }, 30 } } });
        // The fixture's items, with the berries in the berry pocket.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        // The whole item archive is written again, since the bag sorts by the pocket in each
        // record and every berry must be in the berry pocket.
        for (u32 i = 0; i < BERRY_COUNT; i++) {
            items[static_cast<u32>(Berry_GetItemId(i))] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
        }
        test::WriteGameArchive(15, items);
        treats_ = SaveData_GetTreatCase(save_);
        TreatCase_Init(treats_);
    }

    // The launch record belongs to the test, not to the process: whoever ends the process early
    // must free it and set mixing_ to null.
    void StartShell()
    {
        mixing_ = BerryMixingArgs_New(0, save_, test_bag::kHeap, nullptr);
        ASSERT_NE(mixing_, nullptr);
        process_ = Process_Create(&BerryMixer_ProcessTemplate, mixing_, test_bag::kHeap);
        ended_ = false;
    }

    // The record is freed after the base has been torn down, since a process that is still running
    // was given a pointer to it. Null means that the test has already freed it.
    void TearDown() override
    {
        BagAppTest::TearDown();
        if (mixing_ != nullptr) {
            Heap_Free(mixing_);
        }
        Random_SetSeed(seed_);
        // Only the other generator's seed was saved; this one returns to a fixed seed, so the
        // tests that follow do not depend on the draws made here.
        RandomMT_Init(5489);
    }

    u32 seed_ = 0;

    // Runs frames until the condition holds, the process ends or the limit is reached. The
    // condition is tested before each frame and once more at the end, so a limit of 10 allows 10
    // frames and 11 tests, and a change in the last frame still counts.
    bool Until(const std::function<bool()> &done, int limit = 400)
    {
        for (int i = 0; i < limit && !ended_; i++) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    const BerryMixerGame *Game() const { return BerryMixer_GetGame(process_); }

    // Waits for the bag and chooses the berry under the cursor.
    void ChooseBerry()
    {
        ASSERT_TRUE(Until([&] { return App() != nullptr && App()->state == BagApp_ListStateOfMode(App()); }));
        Press(SIM_BUTTON_A);
        ChooseCommand(BAG_COMMAND_CHOOSE);
        ASSERT_TRUE(Until([&] { return Game() != nullptr; }));
    }

    // Plays a game to its question and answers; A to every wait before.
    void PlayAndAnswer(bool yes)
    {
        // The limit leaves room for the steps before the pot besides about 1800 frames of stirring
        // without a touch.
        ASSERT_TRUE(Until([&] { return Game() != nullptr && Game()->state == 10; }, 2400));
        // A is pressed from sub-state 2 on and released in the next frame, because a button that
        // stays down is not a new press. The loop stops at 4, the question, so that no A answers
        // it by accident.
        for (int i = 0; i < 200 && Game() != nullptr && Game()->subState < 4; i++) {
            Frame(Game()->subState >= 2 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            Frame();
        }
        ASSERT_EQ(Game()->subState, 4u);
        // The treats are already stored here, so adding them to the free places gives the room
        // there was before. With 99 treats in a case of 100, one game leaves 0 free and 1 stored:
        // 1 <= 0 + 1, so 1 is expected.
        EXPECT_EQ(Game()->stored, Game()->shared.playerCount <= TreatCase_CountFree(treats_) + Game()->stored
                ? Game()->shared.playerCount
                : Game()->stored);
        Press(yes ? SIM_BUTTON_A : SIM_BUTTON_B);
        // Some answers are followed by one more wait, sub-state 5, which A ends. The game may be
        // gone after any press, hence the null test on each round.
        for (int i = 0; i < 10 && Game() != nullptr && Game()->state == 10 && Game()->subState == 5; i++) {
            Press(SIM_BUTTON_A);
        }
    }

    BerryMixingArgs *mixing_ = nullptr;
    // Points into the save, so it is never freed here.
    TreatCase *treats_ = nullptr;
};

TEST_F(BerryMixerFlowTest, AloneOneGameTakesTheBerryAndPutsItsTreatInTheCase)
{
    Put(BAG_POCKET_BERRIES, { { kBerry, 3 } });
    GameRecords *records = SaveData_GetGameRecords(save_);
    // The counter is compared with its earlier value, so the test does not depend on what the save
    // starts with.
    const u32 mixedBefore = GameRecords_Get(records, 52);
    StartShell();
    ChooseBerry();
    EXPECT_EQ(Held(kBerry), 2u) << "the berry leaves the bag before the game";
    const BerryMixerGame *game = Game();
    EXPECT_EQ(game->shared.playerCount, 1u);
    EXPECT_EQ(game->linked, 0u);
    ASSERT_TRUE(Until([&] { return Game()->state == 7; }, 400));
    EXPECT_EQ(Game()->shared.start.berries[0], kBerry) << "the start came back through the loopback";
    ASSERT_TRUE(Until([&] { return Game()->state == 8; }, 2000));
    EXPECT_EQ(Game()->shared.play.frames, 1800u) << "three untouched phases of 600 frames";
    EXPECT_EQ(Game()->stirFrames, 1802u) << "one more stirring frame after the stop arrived";
    PlayAndAnswer(false);
    ASSERT_TRUE(Until([&] { return ended_; }, 200));
    EXPECT_EQ(TreatCase_CountTreats(treats_), 1u);
    // Untouched, the pot burnt: 90 slow frames warn, then one burn per 90.
    const Treat &treat = treats_->treats[0];
    // 1800 frames hold 20 spans of 90. The first only warns, which leaves 19 burns.
    EXPECT_EQ(treat.kind, TREAT_KIND_FOUL) << "19 burns take every flavour point";
    EXPECT_EQ(treat.quality, 24) << "the berry's smoothness less one";
    EXPECT_EQ(GameRecords_Get(records, 52), mixedBefore + 1);
    const u8 *topic = TvData_GetWatchRecord(SaveData_GetTvData(save_), TV_WATCH_MINIGAME);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic[0], 1) << "the TV's treat-made topic";
    EXPECT_EQ(topic[1], TREAT_KIND_FOUL);
    EXPECT_EQ(Held(kBerry), 2u) << "a no does not give the berry back";
    EXPECT_EQ(mixing_->ran, 1u);
}

TEST_F(BerryMixerFlowTest, YesLeadsBackToTheBagUnlessTheCaseIsFullOrTheBerriesAreGone)
{
    // Each case says whether a yes leads back to the bag: that takes both a berry left and room in
    // the case. The rounds share one save, so the case and the pocket are filled anew each time.
    struct Case {
        const char *what;
        u32 berries;
        u32 treatsBefore;
        bool again;
        u32 treatsAfter;
    };
    const Case cases[] = {
        { "yes with berries left", 2, 0, true, 1 },
        { "the last berry used", 1, 0, false, 1 },
        { "a case of 99 fills up", 2, 99, false, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TreatCase_Init(treats_);
        for (u32 i = 0; i < c.treatsBefore; i++) {
            treats_->treats[i] = Treat { 0, { 5, 0, 0, 0, 0 }, 20, 0 };
        }
        Put(BAG_POCKET_BERRIES, { { kBerry, static_cast<u16>(c.berries) } });
        StartShell();
        ChooseBerry();
        PlayAndAnswer(true);
        ASSERT_TRUE(Until([&] { return Game() == nullptr; }, 200));
        const BerryMixerShell *shell = BerryMixer_GetShell(process_);
        if (c.again) {
            ASSERT_NE(shell, nullptr);
            EXPECT_EQ(shell->again, 1u);
            ASSERT_TRUE(Until([&] { return App() != nullptr && App()->state == BagApp_ListStateOfMode(App()); }));
            // The bag has opened for a second game; B leaves it without taking another berry, so
            // the counts below are those of one game.
            Press(SIM_BUTTON_B);
        }
        ASSERT_TRUE(Until([&] { return ended_; }, 300));
        EXPECT_EQ(TreatCase_CountTreats(treats_), c.treatsAfter);
        EXPECT_EQ(Held(kBerry), c.berries - 1);
        // The process has to be finished before its launch record is freed, and the pointer is
        // cleared so that TearDown does not free it again.
        Finish();
        Heap_Free(mixing_);
        mixing_ = nullptr;
    }
}

TEST_F(BerryMixerFlowTest, TheTagAndBackKeepThePocketsPlaceAsTheViewerLeftIt)
{
    test::WriteBerryTagArchive();
    Put(BAG_POCKET_BERRIES, { { kBerry, 1 }, { kOtherBerry, 1 }, { static_cast<u16>(kOtherBerry + 1), 1 } });
    StartShell();
    ASSERT_TRUE(Until([&] { return App() != nullptr && App()->state == BagApp_ListStateOfMode(App()); }));
    Press(SIM_BUTTON_A);
    ChooseCommand(BAG_COMMAND_CHECK_TAG);
    const BerryMixerShell *shell = BerryMixer_GetShell(process_);
    ASSERT_NE(shell, nullptr);
    // The shell's child is the bag at one time and the tag viewer at another. Its data may be read
    // as the viewer's only when the main function matches, so the child is looked up again on each
    // call.
    auto view = [&]() -> const BerryTagView * {
        return shell->child != nullptr && shell->child->steps.main == BerryTag_ProcessTemplate.main
            ? static_cast<const BerryTagView *>(shell->child->data)
            : nullptr;
    };
    ASSERT_TRUE(Until([&] { return view() != nullptr && view()->state == 1; }, 300));
    const auto *tags = static_cast<const BerryTagArgs *>(shell->childArgs);
    EXPECT_EQ(tags->current, 0);
    EXPECT_EQ(tags->entryCount, 5) << "three held berries and the list's two edge rows";
    // Seven is binary 111: one bit for each of the three berries held.
    EXPECT_EQ(tags->held[0], 7u);
    const u8 rowBefore = tags->cursorRow;
    Press(SIM_BUTTON_DOWN);
    ASSERT_TRUE(Until([&] { return view() != nullptr && view()->state == 1; }, 100));
    // Copied now, because the record belongs to the viewer's launch and must not be read once B
    // has closed it.
    const u8 row = tags->cursorRow;
    const u8 scroll = tags->scroll;
    EXPECT_EQ(row, rowBefore + 1);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(Until([&] { return App() != nullptr && App()->state == BagApp_ListStateOfMode(App()); }, 300));
    EXPECT_EQ(App()->args->pockets[0].cursorRow, row) << "the bag opens where the viewer left";
    EXPECT_EQ(App()->args->pockets[0].scroll, scroll);
    EXPECT_EQ(Held(kBerry), 1u) << "looking at a tag takes nothing";
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(Until([&] { return ended_; }, 200));
}

// Linked over the wireless or online (the club's launch record): without
// its link the bag, which cannot be closed linked, never opens.
TEST_F(BerryMixerFlowTest, LinkedWithoutALinkEndsAtOnceWithTheBerriesKept)
{
    for (const u32 online : { 0u, 1u }) {
        SCOPED_TRACE(online);
        Put(BAG_POCKET_BERRIES, { { kBerry, 1 } });
        // The process is created by hand and not through StartShell, as the launch record must be
        // changed between the two steps.
        mixing_ = BerryMixingArgs_New(1, save_, test_bag::kHeap, nullptr);
        mixing_->linked = online;
        process_ = Process_Create(&BerryMixer_ProcessTemplate, mixing_, test_bag::kHeap);
        ended_ = false;
        ASSERT_TRUE(Until([&] { return ended_; }, 10));
        EXPECT_EQ(App(), nullptr);
        EXPECT_EQ(Held(kBerry), 1u);
        // Ending early must still give back the shell's heap, or the next round could not create
        // it again.
        EXPECT_FALSE(Heap_Exists(BERRY_MIXER_SHELL_HEAP));
        Heap_Free(mixing_);
        mixing_ = nullptr;
    }
}

// The voice chat runs from the shell's start to its end, and only for an
// online launch that asks for it.
TEST_F(BerryMixerFlowTest, TheVoiceChatRunsThroughTheShellOnlyOnlineAndWhenAsked)
{
    struct Case {
        u32 online;
        u32 voiceChat;
        u32 runs;
    };
    // The chat's stream goes to the sound driver.
    test::StartPxiChannel();
    SIM_ConnectSoundDriver();
    SND_Init();
    // Only the first case has both flags set; each of the others lacks one, which shows that
    // neither is enough alone.
    for (const Case c : { Case { 1, 1, 1 }, Case { 1, 0, 0 }, Case { 0, 1, 0 } }) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << " voice " << c.voiceChat);
        // A match context of the club's size: the chat runs in it.
        ASSERT_LE(OnlineMatch_Init(save_, HEAP_ID_APPLICATION, 181'248, 2), 2u);
        Put(BAG_POCKET_BERRIES, { { kBerry, 1 } });
        mixing_ = BerryMixingArgs_New(1, save_, test_bag::kHeap, nullptr);
        mixing_->linked = c.online;
        mixing_->voiceChat = c.voiceChat;
        process_ = Process_Create(&BerryMixer_ProcessTemplate, mixing_, test_bag::kHeap);
        ended_ = false;
        // Gathers the chat's state over all frames. The shell may start and end within a few
        // frames, so looking only afterwards would miss a chat that did run.
        u32 seen = 0;
        ASSERT_TRUE(Until([&] {
            seen |= OnlineMatch_IsVoiceActive();
            return ended_;
        }, 10));
        EXPECT_EQ(seen, c.runs);
        EXPECT_EQ(OnlineMatch_IsVoiceActive(), 0u) << "the chat ends with the shell";
        Heap_Free(mixing_);
        mixing_ = nullptr;
        // Closes the match context in each round, so the next one can set up its own.
        OnlineMatch_Exit();
    }
}

TEST_F(BerryMixerFlowTest, ACancelledBagEndsWithoutAGameOrABerryTaken)
{
    Put(BAG_POCKET_BERRIES, { { kBerry, 1 }, { kOtherBerry, 1 } });
    StartShell();
    ASSERT_TRUE(Until([&] { return App() != nullptr && App()->state == BagApp_ListStateOfMode(App()); }));
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(Until([&] { return ended_; }, 200));
    EXPECT_EQ(Held(kBerry), 1u);
    EXPECT_EQ(Held(kOtherBerry), 1u);
    EXPECT_EQ(TreatCase_CountTreats(treats_), 0u);
    // Neither heap may outlast the shell, including the game's, although no game was started.
    EXPECT_FALSE(Heap_Exists(BERRY_MIXER_SHELL_HEAP));
    EXPECT_FALSE(Heap_Exists(BERRY_MIXER_GAME_HEAP));
}

} // namespace
