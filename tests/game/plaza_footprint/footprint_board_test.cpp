// The footprint board as the plaza's manager starts it (exit codes 6 and 7
// give boards 0 and 1), its ink, buttons and leave question, and its side
// of the exchange: who may send, what a body must be, the plates.
#include "game/plaza_footprint/footprint_board.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The manager's own heap, created in SetUp and destroyed in TearDown once the manager is deleted.
constexpr u32 kManagerHeap = 104;

// plazaExits is what the fake plaza will answer, visit by visit, and screens records the order in
// which the manager opened the fake screens. It is global because the process functions have no
// other way to reach the test.
struct Visit {
    std::deque<u32> plazaExits;
    std::vector<u32> screens;
};
Visit gVisit;

// A fake screen does its work in its first step and is finished at once. N is known at compile
// time, so the arguments are cast to the type that belongs to that screen and are left alone for
// the others.
template <u32 N> s32 Screen(Process *process, u32 *)
{
    gVisit.screens.push_back(N);
    void *args = Process_GetArgs(process);
    if constexpr (N == LOBBY_SUBAPP_ENTRY) {
        static_cast<LobbyEntryArgs *>(args)->entered = 1;
    } else if constexpr (N == LOBBY_SUBAPP_PLAZA) {
        auto *plaza = static_cast<PlazaRoomArgs *>(args);
        // With the queue empty the plaza answers "leave", so a test lists the boards it wants and
        // the visit still comes to an end.
        plaza->exitCode = gVisit.plazaExits.empty() ? LOBBY_PLAZA_EXIT_LEAVE : gVisit.plazaExits.front();
        if (!gVisit.plazaExits.empty()) {
            gVisit.plazaExits.pop_front();
        }
    }
    return 1;
}

s32 Done(Process *, u32 *)
{
    return 1;
}

// One constant per screen number. It exists for the whole run, so the manager can be given its
// address.
template <u32 N> constexpr ProcessTemplate kScreen = { Screen<N>, Done, Done, -1 };

class FootprintBoardTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::StartPxiChannel();
        Input_Init();
        // Releases everything and reads the input once, so the first frame starts with the pen up
        // and a touch in it counts as new.
        test::ReleaseAllInput();
        Input_Update();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kManagerHeap, 20'480), 0);
        gVisit = {};
        LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_ENTRY, &kScreen<LOBBY_SUBAPP_ENTRY>);
        LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &kScreen<LOBBY_SUBAPP_PLAZA>);
        LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, &kScreen<LOBBY_SUBAPP_LEAVE>);
        // Static, so that the pointer stays good after SetUp returns. The first entry is the
        // footprint board, the one attraction these tests open.
        static const LobbyAttractionTemplates attractions = { &FootprintBoard_ProcessTemplate, nullptr, nullptr,
            nullptr };
        LobbySubAppManager_SetAttractions(&attractions);
        lobby = std::make_unique<LobbySystem>();
        // The lobby starts with all bytes 0, so no event flag is set and the volume mode seen
        // later was set by the code under test.
        std::memset(lobby.get(), 0, sizeof(LobbySystem));
        manager = LobbySubAppManager_Create(0, nullptr, &entryTime, lobby.get(), kManagerHeap);
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        // The manager goes before the heap it was created in. The templates and attractions are
        // set globally, so they are put back to null to keep them out of the next test.
        LobbySubAppManager_Delete(manager);
        for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
            LobbySubAppManager_SetTemplateForTests(n, nullptr);
        }
        LobbySubAppManager_SetAttractions(nullptr);
        Heap_Destroy(kManagerHeap);
        EXPECT_EQ(FootprintBoard_GetRunning(), nullptr);
    }

    // One frame as the main loop runs it; a touch begins at (x, y) when
    // touch is set. 1 when the lobby application must end.
    u32 Frame(bool touch = false, u16 x = 0, u16 y = 0)
    {
        // The pen's four samples of the frame, down or up.
        for (u32 i = 0; i < 4; i++) {
            test::SetTouch(x, y, touch ? 1 : 0);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        // The input is read after the samples and before the manager runs, so the board acts on a
        // touch in the same frame. The tests depend on this when they check its state directly
        // after Frame.
        Input_Update();
        // The answer is kept while the rest of the frame runs, so the wipe, the tasks and the
        // vertical blank callback also get their turn in the last frame.
        const u32 ended = LobbySubAppManager_Update(manager);
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetMainList());
        VBlank_RunCallback();
        return ended;
    }

    // Frames until the board runs and can be played.
    FootprintBoard *UntilPlaying()
    {
        // Runs a frame before the first check. The pointer returned is good only until that board
        // ends, so a test that opens two boards has to fetch the second one anew.
        for (u32 i = 0; i < 60; i++) {
            Frame();
            FootprintBoard *board = FootprintBoard_GetRunning();
            if (board != nullptr && board->state == FOOTPRINT_STATE_PLAY) {
                return board;
            }
        }
        return nullptr;
    }

    bool UntilEnd(u32 frames = 200)
    {
        for (u32 i = 0; i < frames; i++) {
            if (Frame() != 0) {
                return true;
            }
        }
        return false;
    }

    // The manager is given the address of entryTime and of the lobby, so both are members and
    // outlive it.
    s64 entryTime = 0;
    std::unique_ptr<LobbySystem> lobby;
    LobbySubAppManager *manager = nullptr;
};

TEST_F(FootprintBoardTest, ExitCodesSixAndSevenOpenBoardsZeroAndOneAndYesLeaves)
{
    test::AssertCounter asserts;
    gVisit.plazaExits = { LOBBY_PLAZA_EXIT_FOOTPRINT_A, LOBBY_PLAZA_EXIT_FOOTPRINT_B };
    LobbySubAppManager_Start(manager, LOBBY_SUBAPP_ENTRY);
    // When the first board ends, the fake plaza opens again and answers with the next queued exit,
    // so the second turn finds board 1 without another Start.
    for (const u32 expected : { 0u, 1u }) {
        FootprintBoard *board = UntilPlaying();
        ASSERT_NE(board, nullptr) << expected;
        EXPECT_EQ(board->board, expected);
        EXPECT_EQ(board->active, 1u);
        EXPECT_EQ(board->runState, FOOTPRINT_RUN_PLAYING);
        EXPECT_EQ(board->ink, FOOTPRINT_INK_FULL);
        Frame(true, 220, 170); // the exit button
        EXPECT_EQ(board->exitDimmed, 1);
        // The question has to be printed before an answer is taken, so frames with the pen up go
        // by until the state says ANSWER.
        for (u32 i = 0; i < 4 && board->state != FOOTPRINT_STATE_ANSWER; i++) {
            Frame();
        }
        ASSERT_EQ(board->state, FOOTPRINT_STATE_ANSWER);
        EXPECT_EQ(board->subWindowShown, 1);
        Frame(true, 220, 60); // yes
        EXPECT_EQ(board->active, 0u);
        EXPECT_EQ(board->runState, FOOTPRINT_RUN_LEAVING);
        // The board is freed when it ends, so the loop asks FootprintBoard_GetRunning and no
        // longer reads through board.
        for (u32 i = 0; i < 40 && FootprintBoard_GetRunning() != nullptr; i++) {
            Frame();
        }
        EXPECT_EQ(FootprintBoard_GetRunning(), nullptr) << "the board ended";
    }
    ASSERT_TRUE(UntilEnd());
    // Two queued exits make three plaza visits: one that opens board 0, one that opens board 1,
    // and one with the queue empty, which leaves.
    const std::vector<u32> screens = { LOBBY_SUBAPP_ENTRY, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_PLAZA, LOBBY_SUBAPP_PLAZA,
        LOBBY_SUBAPP_LEAVE };
    EXPECT_EQ(gVisit.screens, screens) << "each board led back to the plaza";
}

TEST_F(FootprintBoardTest, NoReturnsToPlayUndimmed)
{
    test::AssertCounter asserts;
    gVisit.plazaExits = { LOBBY_PLAZA_EXIT_FOOTPRINT_A };
    LobbySubAppManager_Start(manager, LOBBY_SUBAPP_ENTRY);
    FootprintBoard *board = UntilPlaying();
    ASSERT_NE(board, nullptr);
    Frame(true, 200, 180);
    for (u32 i = 0; i < 4 && board->state != FOOTPRINT_STATE_ANSWER; i++) {
        Frame();
    }
    Frame(true, 220, 100); // no
    EXPECT_EQ(board->state, FOOTPRINT_STATE_PLAY);
    EXPECT_EQ(board->exitDimmed, 0);
    EXPECT_EQ(board->active, 1u);
    Frame(); // the pen up
    // The pen was lifted in the frame before, so this is a new touch, and it shows that the
    // question can be asked again after a no.
    Frame(true, 220, 170);
    for (u32 i = 0; i < 4 && board->state != FOOTPRINT_STATE_ANSWER; i++) {
        Frame();
    }
    Frame(true, 220, 60);
    ASSERT_TRUE(UntilEnd());
}

TEST_F(FootprintBoardTest, ClosingDuringTheQuestionWaitsForItThenShowsTheNotice)
{
    test::AssertCounter asserts;
    gVisit.plazaExits = { LOBBY_PLAZA_EXIT_FOOTPRINT_B };
    LobbySubAppManager_Start(manager, LOBBY_SUBAPP_ENTRY);
    FootprintBoard *board = UntilPlaying();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(lobby->events.volumeMode, 1) << "the plaza music lowered";
    Frame(true, 220, 170);
    ASSERT_EQ(board->state, FOOTPRINT_STATE_ASK_LEAVE);
    Frame();
    ASSERT_EQ(board->state, FOOTPRINT_STATE_WAIT_QUESTION);
    // The flag is raised while the question is still printing. The board finishes that step first
    // and then goes to the notice without ever reaching ANSWER.
    lobby->events.flags |= LOBBY_EVENT_CLOSING;
    Frame(); // the question's printer finishes; the sub-window appears
    EXPECT_EQ(board->message, 2);
    EXPECT_EQ(board->state, FOOTPRINT_STATE_CLOSING_NOTICE);
    EXPECT_EQ(board->subWindowShown, 0);
    EXPECT_EQ(board->active, 0u);
    EXPECT_EQ(board->lastSound, 1521u);
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby.get()), 1u);
    Frame();
    EXPECT_EQ(board->message, 3);
    u32 frames = 0;
    // The limit of 200 keeps a board that never fades from hanging the test. The frame that
    // brought up message 3 is already past when the count starts.
    while (board->state != FOOTPRINT_STATE_FADE_OUT && frames < 200) {
        Frame();
        frames++;
    }
    // The printer's frame, then 91 frames of the notice.
    EXPECT_EQ(frames, 1u + 91u);
    ASSERT_TRUE(UntilEnd());
}

TEST_F(FootprintBoardTest, StampsCostInkAndOnlyTheBoardAboveTheButtonsTakesThem)
{
    test::AssertCounter asserts;
    gVisit.plazaExits = { LOBBY_PLAZA_EXIT_FOOTPRINT_A };
    LobbySubAppManager_Start(manager, LOBBY_SUBAPP_ENTRY);
    FootprintBoard *board = UntilPlaying();
    ASSERT_NE(board, nullptr);
    // The walk has no party: record 0 gets a creature of its own.
    board->party[0] = { 0x001F, 25, 8, 0, 0, 0, 0 };
    Frame(true, 100, 160); // below the board, outside the buttons' kinds
    Frame();
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), 0u);
    EXPECT_EQ(board->ink, FOOTPRINT_INK_FULL);
    // y 159 is the last row that takes a stamp and 160, tried above, is the first that does not.
    Frame(true, 100, 159);
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), 1u);
    // The stamp takes 1365 from 8192 and leaves 6827. The exact value also shows that no ink comes
    // back in the frame of the stamp.
    EXPECT_EQ(board->ink, FOOTPRINT_INK_FULL - FOOTPRINT_INK_COST);
    EXPECT_EQ(board->field.stamps[0]->record.x, 100);
    EXPECT_EQ(board->field.stamps[0]->record.y, 159);
    EXPECT_EQ(board->party[0].y, 159) << "the touch stays in the record";
    Frame();
    Frame(true, 220, 170);
    for (u32 i = 0; i < 4 && board->state != FOOTPRINT_STATE_ANSWER; i++) {
        Frame();
    }
    Frame(true, 220, 60);
    ASSERT_TRUE(UntilEnd());
    EXPECT_EQ(lobby->events.volumeMode, 1) << "the plaza gives the music back itself";
}

// The board's own rules, on a record of its own (no process).
class FootprintBoardRules : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // The field allocates its stamps from this heap, so it has to exist before a rule adds
        // one.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FOOTPRINT_HEAP_ID, FOOTPRINT_HEAP_SIZE), 0);
        board = std::make_unique<FootprintBoard>();
        std::memset(board.get(), 0, sizeof(FootprintBoard));
        FootprintBoard_ClearField(&board->field, FOOTPRINT_HEAP_ID);
        // The gauge and the ink start equal, so the gauge is at rest until ink is used.
        board->ink = board->shownInk = FOOTPRINT_INK_FULL;
        // Button 0 has a footprint and is the selected one, button 1 is an egg, button 3 is
        // another choice, and the rest stay zero, which means empty.
        board->party[0] = { 0x001F, 25, 1, 0, 0, 0, 0 };
        board->party[1] = { 0, FOOTPRINT_KIND_EGG, 0, 0, 0, 0, 0 };
        board->party[3] = { 0x03E0, 132, 2, 0, 0, 0, 0 };
        board->ownUserId = 1000;
        board->active = 1;
    }
    void TearDown() override
    {
        // The stamps live in the heap destroyed next, so they have to be given back first.
        FootprintBoard_FreeAllStamps(&board->field);
        Heap_Destroy(FOOTPRINT_HEAP_ID);
    }
    std::unique_ptr<FootprintBoard> board;
};

TEST_F(FootprintBoardRules, SixStampsEmptyTheInkTheSeventhWaitsForTheRefill)
{
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(FootprintBoard_UseInk(board.get(), FOOTPRINT_INK_COST), 1u) << i;
    }
    // Six stamps cost 8190 and leave 2, less than the 1365 that the seventh needs. The refused
    // call takes nothing.
    EXPECT_EQ(board->ink, 8192 - 6 * 1365);
    EXPECT_EQ(FootprintBoard_UseInk(board.get(), FOOTPRINT_INK_COST), 0u);
    u32 frames = 0;
    // Each turn tries to pay before it updates, so the loop ends with a seventh stamp already paid
    // for. That is why the gauge then stands one cost above the ink.
    while (FootprintBoard_UseInk(board.get(), FOOTPRINT_INK_COST) == 0 && frames < 200) {
        FootprintBoard_UpdateInk(board.get());
        frames++;
    }
    EXPECT_EQ(board->shownInk, board->ink + FOOTPRINT_INK_COST);
    // The gauge falls to the ink in steps of a quarter of the gap (five
    // frames with the last one clamped), then refills by 136 a frame: 11
    // frames of refill reach the cost.
    EXPECT_EQ(frames, 5u + 11u);
    // The gauge falls to 2 and refills by 11 times 136 to 1498. Shifted by 8 that is 5, so the
    // fill begins at 203. A full gauge is 32 high and begins at 176, and an empty one begins at
    // 208.
    EXPECT_EQ(FootprintBoard_GetFillY(board.get()), 176 + 32 - (board->shownInk >> 8));
    board->shownInk = FOOTPRINT_INK_FULL;
    EXPECT_EQ(FootprintBoard_GetFillY(board.get()), 176);
    board->shownInk = 0;
    EXPECT_EQ(FootprintBoard_GetFillY(board.get()), 208);
}

TEST_F(FootprintBoardRules, ButtonsAndTheExitByTouch)
{
    struct Case {
        u32 x, y;
        u32 button;
    };
    // The points try the edges as well: the row runs from y 160 to 191, and the exit button from x
    // 192 to 254. A button that can't be chosen gives NONE, just as a miss does.
    for (const Case &c : { Case { 10, 170, FOOTPRINT_BUTTON_NONE }, // the selected
             Case { 40, 170, FOOTPRINT_BUTTON_NONE },                // an egg
             Case { 70, 170, FOOTPRINT_BUTTON_NONE },                // empty
             Case { 100, 191, 3 }, Case { 100, 192, FOOTPRINT_BUTTON_NONE }, Case { 100, 159, FOOTPRINT_BUTTON_NONE },
             Case { 192, 160, FOOTPRINT_BUTTON_EXIT }, Case { 254, 191, FOOTPRINT_BUTTON_EXIT },
             Case { 255, 170, FOOTPRINT_BUTTON_NONE } }) {
        EXPECT_EQ(FootprintBoard_GetTouchedButton(board.get(), c.x, c.y), c.button) << c.x << "," << c.y;
    }
    FootprintBoard_SelectButton(board.get(), 3);
    EXPECT_EQ(board->selected, 3);
    EXPECT_EQ(board->lastSound, 1509u);
    // The same point gave NONE before. With button 3 selected, button 0 can be chosen again.
    EXPECT_EQ(FootprintBoard_GetTouchedButton(board.get(), 10, 170), 0u);
}

TEST_F(FootprintBoardRules, MessagesCountOnlyFromOthersWithASlotWhileActive)
{
    test::AssertCounter asserts;
    // Without a sub-room nobody holds a slot: every body is ignored.
    u8 body[64] = {};
    const FootprintStampRecord record = { 0x7C00, 25, 4, 0, 100, 100, 0 };
    FootprintStampRecord_Write(&record, body);
    // The own id, an ordinary stranger, a negative id and the largest one. The hide message
    // carries no body, so it is sent with null and length 0.
    for (const s32 sender : { 1000, 7, -1, 0x7FFFFFFF }) {
        FootprintBoard_OnStamp(sender, body, FOOTPRINT_RECORD_SIZE, board.get());
        FootprintBoard_OnShowName(sender, body, FOOTPRINT_RECORD_SIZE, board.get());
        FootprintBoard_OnHideName(sender, nullptr, 0, board.get());
    }
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), 0u);
    EXPECT_EQ(FootprintBoard_AcceptsMessage(1000, board.get()), 0u) << "the own user";
    // A null board has to be refused before anything is read from it.
    EXPECT_EQ(FootprintBoard_AcceptsMessage(7, nullptr), 0u);
    board->active = 0;
    EXPECT_EQ(FootprintBoard_AcceptsMessage(7, board.get()), 0u);
}

TEST_F(FootprintBoardRules, TheOwnStampsReachTheFieldWhateverThePlateSays)
{
    test::AssertCounter asserts;
    // The fixture has no lobby, so no plate lists this user. The own stamp is accepted all the
    // same, as it does not depend on holding a slot.
    EXPECT_EQ(FootprintBoard_AddStamp(board.get(), &board->party[0], board->ownUserId), 1u);
    EXPECT_EQ(board->lastSound, 1515u);
    EXPECT_EQ(FootprintBoard_CountStamps(&board->field), 1u);
    // A refused stamp plays nothing.
    board->lastSound = 0;
    // A running effect makes the field refuse new stamps. The sound was set to 0 just before, so
    // any sound from the refused stamp would show.
    board->field.runningEffect = 3;
    EXPECT_EQ(FootprintBoard_AddStamp(board.get(), &board->party[0], board->ownUserId), 0u);
    EXPECT_EQ(board->lastSound, 0u);
}

} // namespace
