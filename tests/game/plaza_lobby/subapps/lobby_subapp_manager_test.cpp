// The lobby's sub-application manager over screens of the test's own in
// every number's place: which screen follows which, what the blocks hold
// when a screen starts, and that nothing is left behind.
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"

#include "game/plaza_footprint/footprint_board.h"
#include "game/plaza_games/plaza_games.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr u32 kHeap = 104;

// What the replaced screens are told to do and what they note. Assigning a fresh Run restores the
// defaults: the entry screen is accepted, and 99 marks that no footprint screen has run.
struct Run {
    std::vector<u32> screens;
    u32 entered = 1;
    std::deque<u32> plazaExits;
    std::vector<void *> blocks;
    LobbyMinigameArgs minigame {};
    u32 footprintBoard = 99;
};
Run gRun;

// The init step of each replaced screen. It notes its number and its argument block, then writes
// the results a real screen would leave for the manager to read.
template <u32 N> s32 Note(Process *process, u32 *)
{
    gRun.screens.push_back(N);
    void *args = Process_GetArgs(process);
    gRun.blocks.push_back(args);
    if constexpr (N == LOBBY_SUBAPP_ENTRY) {
        static_cast<LobbyEntryArgs *>(args)->entered = gRun.entered;
    } else if constexpr (N == LOBBY_SUBAPP_PLAZA) {
        auto *plaza = static_cast<PlazaRoomArgs *>(args);
        // With no exit code queued the plaza leaves with 0, which leads to the exit screen. Every
        // visit therefore ends once its queue is used up.
        plaza->exitCode = gRun.plazaExits.empty() ? 0 : gRun.plazaExits.front();
        if (!gRun.plazaExits.empty()) {
            gRun.plazaExits.pop_front();
        }
    } else if constexpr (N >= LOBBY_SUBAPP_BALL_TOSS && N <= LOBBY_SUBAPP_BALLOON_POP) {
        auto *game = static_cast<LobbyMinigameArgs *>(args);
        // Copied before the results are written, so the tests see the block as the manager
        // prepared it and not the 20 and 3 set here.
        gRun.minigame = *game;
        game->item = 20;
        game->result = 3;
    } else if constexpr (N == LOBBY_SUBAPP_FOOTPRINT_A || N == LOBBY_SUBAPP_FOOTPRINT_B) {
        gRun.footprintBoard = static_cast<LobbyFootprintArgs *>(args)->board;
    }
    return 1;
}

s32 Done(Process *, u32 *)
{
    return 1;
}

// One template per screen number, with an address that stays valid for the whole run. The main and
// exit steps finish at once.
template <u32 N> constexpr ProcessTemplate kNote = { Note<N>, Done, Done, -1 };

// Expands to one call for each number from 0 up to the count.
template <u32... N> void OverrideAll(std::integer_sequence<u32, N...>)
{
    (LobbySubAppManager_SetTemplateForTests(N, &kNote<N>), ...);
}

class LobbySubAppManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 20'480), 0u);
        // Measured before the manager exists, so TearDown can tell whether all its memory came
        // back.
        free_ = Heap_GetFreeSize(kHeap);
        gRun = {};
        OverrideAll(std::make_integer_sequence<u32, LOBBY_SUBAPP_COUNT> {});
        manager_ = LobbySubAppManager_Create(0, nullptr, &entryTime_, nullptr, kHeap);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override
    {
        // The test that deletes the manager itself leaves null here. The heap is measured after
        // the deletion and before it is destroyed.
        LobbySubAppManager_Delete(manager_);
        EXPECT_EQ(Heap_GetFreeSize(kHeap), free_) << "every block and process freed";
        for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
            LobbySubAppManager_SetTemplateForTests(n, nullptr);
        }
        // One test registers real attractions; this keeps them from the next one.
        LobbySubAppManager_SetAttractions(nullptr);
        Heap_Destroy(kHeap);
    }
    // Frames from the connect screen until the manager ends the lobby;
    // false when it does not within 100 frames.
    bool RunVisit()
    {
        LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_ENTRY);
        for (int frame = 0; frame < 100; frame++) {
            if (LobbySubAppManager_Update(manager_) != 0) {
                return true;
            }
        }
        return false;
    }

    u32 free_ = 0;
    s64 entryTime_ = 0;
    LobbySubAppManager *manager_ = nullptr;
};

// The entry screen leaves entered at 0, and the manager ends there: no plaza and no exit screen is
// started.
TEST_F(LobbySubAppManagerTest, DecliningTheConnectQuestionEndsTheLobbyWithoutTheExitScreen)
{
    gRun.entered = 0;
    ASSERT_TRUE(RunVisit());
    EXPECT_EQ(gRun.screens, std::vector<u32> { LOBBY_SUBAPP_ENTRY });
    EXPECT_EQ(manager_->process, nullptr);
    EXPECT_EQ(LobbySubAppManager_Update(manager_), 0u) << "nothing runs any more";
}

TEST_F(LobbySubAppManagerTest, ThePlazasExitCodeChoosesTheNextScreenAndAttractionsLeadBack)
{
    struct Case {
        u32 exitCode;
        std::vector<u32> after; // the screens after the first plaza run
    };
    const std::vector<u32> back = { LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_LEAVE };
    // The path of an attraction: the screen itself, the plaza again, then the exit. For code 3 the
    // run is entry, plaza, ball toss, plaza, exit, since the second plaza finds the queue empty
    // and leaves with 0.
    const auto via = [&](u32 screen) {
        std::vector<u32> v { screen };
        v.insert(v.end(), back.begin(), back.end());
        return v;
    };
    const Case cases[] = {
        { 0, { LOBBY_SUBAPP_LEAVE } },
        { 1, via(LOBBY_SUBAPP_WORLD_CLOCK) },
        { 2, via(LOBBY_SUBAPP_NEWS_BOARD) },
        { 3, via(LOBBY_SUBAPP_BALL_TOSS) },
        { 4, via(LOBBY_SUBAPP_BOUNCE) },
        { 5, via(LOBBY_SUBAPP_BALLOON_POP) },
        { 6, via(LOBBY_SUBAPP_FOOTPRINT_A) },
        { 7, via(LOBBY_SUBAPP_FOOTPRINT_B) },
        { 8, { LOBBY_SUBAPP_LEAVE_CLOSED } },
        { 9, via(LOBBY_SUBAPP_QUESTION_ANSWER) },
        { 10, via(LOBBY_SUBAPP_QUESTION_RESULTS) },
        // No code leaves the lobby without a screen.
        { 11, { LOBBY_SUBAPP_LEAVE } },
        { 255, { LOBBY_SUBAPP_LEAVE } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exitCode);
        // The same manager serves all the cases, so a case also shows that a finished visit leaves
        // it ready to start again.
        gRun = {};
        gRun.plazaExits = { c.exitCode };
        ASSERT_TRUE(RunVisit());
        std::vector<u32> expected = { LOBBY_SUBAPP_ENTRY, LOBBY_SUBAPP_PLAZA };
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(gRun.screens, expected);
        EXPECT_EQ(manager_->process, nullptr);
    }
}

TEST_F(LobbySubAppManagerTest, BlocksAreMadeOnceAndHoldWhatEachScreenNeedsAtItsStart)
{
    gRun.plazaExits = { LOBBY_PLAZA_EXIT_BOUNCE, LOBBY_PLAZA_EXIT_FOOTPRINT_B, LOBBY_PLAZA_EXIT_BALL_TOSS };
    ASSERT_TRUE(RunVisit());
    const std::vector<u32> order = { LOBBY_SUBAPP_ENTRY, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_BOUNCE, LOBBY_SUBAPP_PLAZA,
        LOBBY_SUBAPP_FOOTPRINT_B, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_BALL_TOSS, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_LEAVE };
    // Asserted, because the checks below pick blocks by their place in this order: 1 and 3 are the
    // plaza, 2 is the bounce and the last is the exit screen.
    ASSERT_EQ(gRun.screens, order);
    EXPECT_EQ(gRun.blocks[1], gRun.blocks[3]) << "the plaza finds its own block again";
    EXPECT_EQ(gRun.footprintBoard, 1u);
    // The entry screen's block carries the overworld's store.
    EXPECT_EQ(static_cast<LobbyEntryArgs *>(gRun.blocks[0])->entryTime, &entryTime_);
    EXPECT_EQ(static_cast<LobbyLeaveArgs *>(gRun.blocks.back())->variant, 0u);
    // Ball toss, the last minigame: bytes 0, 1; its result starts at 0
    // though the bounce wrote 3 into its own block.
    const LobbyMinigameArgs &toss = gRun.minigame;
    const u8 tossFields[LOBBY_MINIGAME_GAME_FIELDS] = { 0, 1 };
    // Compares the whole field area, so the bytes after 0 and 1 have to be zero as well.
    EXPECT_EQ(std::memcmp(toss.game, tossFields, sizeof tossFields), 0);
    EXPECT_EQ(toss.result, 0);
    // Filled even though this manager was made without a save or a lobby.
    for (const TrainerInfo *trainer : toss.trainers) {
        EXPECT_NE(trainer, nullptr);
    }
    const auto *bounce = static_cast<LobbyMinigameArgs *>(gRun.blocks[2]);
    u32 bounceFields[2];
    // Copied out because the fields are raw bytes; the bounce game reads two 32-bit values where
    // ball toss has single bytes.
    std::memcpy(bounceFields, bounce->game, sizeof bounceFields);
    EXPECT_EQ(bounceFields[0], 1u);
    EXPECT_EQ(bounceFields[1], 0u);
    EXPECT_EQ(bounce->item, 20) << "the minigame's item stays in its block for the lobby to take";
}

// The closed exit screen differs from the ordinary one by the variant in its block: 1 here, 0
// after leaving by the door.
TEST_F(LobbySubAppManagerTest, TheClosedExitScreenCarriesVariantOneAndEndsTheLobby)
{
    gRun.plazaExits = { LOBBY_PLAZA_EXIT_CLOSED };
    ASSERT_TRUE(RunVisit());
    EXPECT_EQ(gRun.screens.back(), LOBBY_SUBAPP_LEAVE_CLOSED);
    EXPECT_EQ(static_cast<LobbyLeaveArgs *>(gRun.blocks.back())->variant, 1u);
}

TEST_F(LobbySubAppManagerTest, UnregisteredAttractionsEndAtOnceAndTheRegisteredOnesRun)
{
    // The footprint boards and minigames without their module: each ends at once.
    for (u32 n : { 3u, 4u, 6u, 7u, 8u }) {
        // Takes the test's screen away, so these numbers fall back to the registered attractions,
        // and none are registered yet.
        LobbySubAppManager_SetTemplateForTests(n, nullptr);
    }
    gRun.plazaExits = { LOBBY_PLAZA_EXIT_FOOTPRINT_A, LOBBY_PLAZA_EXIT_BALLOON_POP };
    ASSERT_TRUE(RunVisit());
    // The footprint board and the balloon game leave no note, as their replaced init is gone. What
    // shows is three plaza runs in a row, one for each queued code and one that leaves.
    const std::vector<u32> order = { LOBBY_SUBAPP_ENTRY, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_PLAZA,
        LOBBY_SUBAPP_LEAVE };
    EXPECT_EQ(gRun.screens, order);
    EXPECT_EQ(manager_->current, LOBBY_SUBAPP_LEAVE);

    const LobbyAttractionTemplates real = { &FootprintBoard_ProcessTemplate,
        &BallToss_ProcessTemplate, &BounceGame_ProcessTemplate, &BalloonPop_ProcessTemplate };
    LobbySubAppManager_SetAttractions(&real);
    gRun = {};
    gRun.plazaExits = { LOBBY_PLAZA_EXIT_BOUNCE };
    ASSERT_TRUE(RunVisit());
    // The real bounce game notes nothing either: the four are entry, plaza, plaza and exit.
    EXPECT_EQ(gRun.screens.size(), 4u) << "the bounce game ran between the plaza runs";
}

// Both refused starts raise an assert, which the counter catches. The second must leave the
// running process and the current number as they were.
TEST_F(LobbySubAppManagerTest, AStartBeyondTheTableOrOverARunningScreenStartsNothing)
{
    test::AssertCounter asserts;
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_COUNT);
    EXPECT_EQ(manager_->process, nullptr);
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_ENTRY);
    Process *running = manager_->process;
    ASSERT_NE(running, nullptr);
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_PLAZA);
    EXPECT_EQ(manager_->process, running);
    EXPECT_EQ(manager_->current, LOBBY_SUBAPP_ENTRY);
    EXPECT_EQ(asserts.count(), 2);
}

// A screen that holds a block of its own until its exit step.
int gHeldExits;

// The block comes from the manager's heap, so if the exit step were skipped the free size would
// show it.
s32 HoldInit(Process *process, u32 *)
{
    Process_AllocData(process, 64, kHeap);
    return 1;
}

// Never finishes, so the screen is still running when the manager is deleted.
s32 HoldMain(Process *, u32 *)
{
    return 0;
}

s32 HoldExit(Process *process, u32 *)
{
    gHeldExits++;
    Process_FreeData(process);
    return 1;
}

const ProcessTemplate kHold = { HoldInit, HoldMain, HoldExit, -1 };

TEST_F(LobbySubAppManagerTest, DeletingWithAScreenRunningEndsItFirstAndOneNeverRunIsJustFreed)
{
    gHeldExits = 0;
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_ENTRY, &kHold);
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_ENTRY);
    // The updates take the screen past its init step, so it owns its block and has an exit step to
    // run.
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_EQ(LobbySubAppManager_Update(manager_), 0u);
    }
    ASSERT_NE(manager_->process, nullptr);
    LobbySubAppManager_Delete(manager_);
    EXPECT_EQ(gHeldExits, 1) << "its exit step freed its block";
    EXPECT_EQ(Heap_GetFreeSize(kHeap), free_);

    manager_ = LobbySubAppManager_Create(0, nullptr, &entryTime_, nullptr, kHeap);
    ASSERT_NE(manager_, nullptr);
    // No update follows this start, so init has not run and there is no block to free. Calling the
    // exit step here would raise the count to 2.
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_ENTRY);
    LobbySubAppManager_Delete(manager_);
    // Keeps TearDown from deleting the manager a second time.
    manager_ = nullptr;
    EXPECT_EQ(gHeldExits, 1) << "a screen that never ran has no exit step to run";
    // TearDown finds the heap whole again.
}

TEST_F(LobbySubAppManagerTest, WithoutRoomForEveryBlockNoManagerIsMade)
{
    const u32 before = Heap_GetFreeSize(kHeap);
    // Takes all but about 600 bytes, too little for a second manager's blocks. The fixture's own
    // manager is already counted in the figure taken before.
    void *hog = Heap_AllocFromHead(kHeap, before - 600);
    ASSERT_NE(hog, nullptr);
    EXPECT_EQ(LobbySubAppManager_Create(1, nullptr, nullptr, nullptr, kHeap), nullptr);
    Heap_Free(hog);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), before) << "the blocks made before the shortage went back";
}

} // namespace

// Over the visit's own lobby record.
class LobbySubAppManagerWithLobbyTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        std::vector<u8> words(1'000 * 4, 0);
        // The lobby reads this archive when it is created, so the file comes first: 1,000 entries
        // of four zero bytes.
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
        // Lobby and manager share one heap of the size the real lobby gets, so creating both also
        // checks that they fit.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, LOBBY_SYSTEM_HEAP_SIZE), 0u);
        lobby_ = LobbySystem_Create(save_, kHeap);
        ASSERT_NE(lobby_, nullptr);
        gRun = {};
        OverrideAll(std::make_integer_sequence<u32, LOBBY_SUBAPP_COUNT> {});
        manager_ = LobbySubAppManager_Create(0, save_, &entryTime_, lobby_, kHeap);
        ASSERT_NE(manager_, nullptr) << "the whole visit fits the lobby's heap";
    }
    void TearDown() override
    {
        // The manager holds the lobby's pointer, so it goes first. TearDown also runs when an
        // assertion in SetUp failed, which is why the lobby may be null.
        LobbySubAppManager_Delete(manager_);
        if (lobby_ != nullptr) {
            LobbySystem_Delete(lobby_);
        }
        for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
            LobbySubAppManager_SetTemplateForTests(n, nullptr);
        }
        Heap_Destroy(kHeap);
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    s64 entryTime_ = 0;
    LobbySubAppManager *manager_ = nullptr;
};

TEST_F(LobbySubAppManagerWithLobbyTest, AMinigamesItemAndResultGoBackIntoTheOwnProfile)
{
    // Set before the visit starts, so the 7 has to travel from the profile into the minigame's
    // block.
    LobbySystem_SetItem(lobby_, 7);
    gRun.plazaExits = { LOBBY_PLAZA_EXIT_BALLOON_POP };
    LobbySubAppManager_Start(manager_, LOBBY_SUBAPP_ENTRY);
    bool ended = false;
    for (int frame = 0; frame < 100 && !ended; frame++) {
        ended = LobbySubAppManager_Update(manager_) != 0;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(gRun.minigame.item, 7) << "the own item at the start";
    EXPECT_EQ(gRun.minigame.lobby, lobby_);
    EXPECT_EQ(gRun.minigame.save, save_);
    EXPECT_EQ(LobbyProfile_GetItem(LobbySystem_GetOwnProfile(lobby_)), 20u) << "the minigame's item stored back";
    EXPECT_EQ(LobbySystem_GetSubAppResult(lobby_), 3u);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
}
