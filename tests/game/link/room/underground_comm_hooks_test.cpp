// The underground's hooks as the linked players and the room's flow call
// them: each notice at its point in underground mode only, the
// underground's answers heeded, and the empty table (nothing registered)
// answering as no underground at all.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_room_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every hook call in a table of test functions while linked players run through simulated
// frames, then compares the record with the expected calls. The table's functions capture nothing,
// so they reach the fixture's recorder through one file-wide pointer that is set before each test
// and cleared after it. Tests that want the hooks register the table first and link afterwards,
// because making the player record already calls one of them. The recorder also steers the answers
// the game gets back, so a test changes a field and asks the game again.
struct Call {
    std::string hook;
    u32 id;
    bool operator==(const Call &) const = default;
};

// The defaults are answers that disturb nothing: the underground is ready, and no player id or
// tile used here equals 0xFF or 0xFFFF. A test sets one field to turn one answer round.
struct Recorder {
    std::vector<Call> calls;
    void *block = nullptr;
    void *freed = nullptr;
    u32 ready = 1;
    u32 busyId = 0xFF;
    u16 refusedX = 0xFFFF;
    u32 menuArgument = 0;
    int pauses = 0;
    int resumes = 0;

    u32 Count(const std::string &hook, u32 id) const
    {
        return static_cast<u32>(std::count(calls.begin(), calls.end(), Call { hook, id }));
    }
};

// Must point at a live recorder for as long as the table is registered, since the hooks
// dereference it unchecked.
Recorder *sRecorder = nullptr;
// Just its address matters: a test can tell that the pointer a hook returned came through the game
// unchanged.
int sMenu = 0;

// Appending keeps the calls in order, which the comparisons of whole call lists depend on.
void Note(const char *hook, u32 id)
{
    sRecorder->calls.push_back({ hook, id });
}

// The entries are matched to the table's members by position. Many share one signature, so two
// swapped entries would still compile and record their calls under the wrong names.
const UndergroundCommHooks kRecording {
    16,
    [](void *block) { sRecorder->block = block; },
    [](void *block) { sRecorder->freed = block; },
    [](u32 id) { Note("appeared", id); },
    [](u32 id) { Note("left", id); },
    [](u32 id) { Note("removed", id); },
    [](u32 id) { Note("cleared", id); },
    [](u32 id) { Note("not connected", id); },
    [](u32 id) { Note("lost", id); },
    [](u32 id) { Note("lost after", id); },
    [](u32 id) { Note("no info", id); },
    [](void *) { Note("frame", 0); },
    [](u32 id) { Note("player", id); },
    [] { return sRecorder->ready; },
    [](u32 id) -> u32 { return id == sRecorder->busyId ? 1 : 0; },
    [](u32) -> u32 { return 0; },
    [](u16 x, u16, u32) -> u32 { return x == sRecorder->refusedX ? 1 : 0; },
    [](u32 id, u32) { Note("step countdown", id); },
    [](u32 id, u32) { Note("slide end", id); },
    [](u32 argument) -> void * {
        sRecorder->menuArgument = argument;
        return &sMenu;
    },
    [] { sRecorder->pauses++; },
    [] { sRecorder->resumes++; },
};

class UndergroundCommHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        sRecorder = &recorder_;
    }
    void TearDown() override
    {
        // The order matters: deleting the players hands their block to the free hook, which needs
        // the table and the recorder still in place. Two tests have deleted the players themselves
        // by now, so this call may find no record.
        CommPlayer_Delete(1);
        FieldComm_Delete();
        room_.reset();
        UndergroundComm_RegisterHooks(nullptr);
        sRecorder = nullptr;
    }

    // The game as the parent, its linked players made in the mode given.
    CommPlayerMan *Link(u32 underground)
    {
        room_ = std::make_unique<test::LinkRoomHarness>(0);
        FieldComm_SetCommandTable(nullptr);
        Comm_RequestParentMode();
        room_->FramesUntil([] { return Comm_IsRelayMode() == 0; });
        void *buffer = Heap_AllocFromHead(COMM_HEAP_ID, CommPlayer_GetSize());
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one. Callers assert on the returned record
        // instead.
        EXPECT_EQ(CommPlayer_Init(buffer, nullptr, underground), 1u);
        return CommPlayer_GetMan();
    }

    // The partner (id 1) appears through the parent's own broadcast, then
    // leaves (command 52).
    void PartnerComesAndGoes()
    {
        // The temporary vector lives until the end of this statement, so its data stays valid for
        // the whole dispatch.
        CommCmd_Dispatch(0, COMM_CMD_PLAYER_UPDATE, 4, std::vector<u8> { 0x01, 3, 0, 3 }.data());
        room_->Frame();
        const u8 partner = 1;
        CommCmd_Dispatch(0, COMM_CMD_PLAYER_LEFT, 1, &partner);
    }

    Recorder recorder_;
    std::unique_ptr<test::LinkRoomHarness> room_;
};

TEST_F(UndergroundCommHooksTest, BelowEachNoticeComesAtItsPointAndTheBlockLivesWithTheRecord)
{
    UndergroundComm_RegisterHooks(&kRecording);
    CommPlayerMan *man = Link(1);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(recorder_.block, nullptr) << "the block made and handed over";
    EXPECT_EQ(man->undergroundBlock, recorder_.block);
    PartnerComesAndGoes();
    const std::vector<Call> expected { { "appeared", 1 }, { "left", 1 }, { "removed", 1 }, { "cleared", 1 } };
    std::vector<Call> partner;
    std::copy_if(recorder_.calls.begin(), recorder_.calls.end(), std::back_inserter(partner), [](const Call &c) {
        // The "player" notice comes in each frame a player is connected and would break up the
        // list, so it is left out here and counted separately below.
        return c.id == 1 && c.hook != "player";
    });
    EXPECT_EQ(partner, expected);
    // The parent's frame: its block, each connected player, every id
    // without player info, the ids not connected.
    recorder_.calls.clear();
    room_->Frame();
    EXPECT_EQ(recorder_.Count("frame", 0), 1u);
    EXPECT_EQ(recorder_.Count("player", 0), 1u);
    // The partner still gets this notice although command 52 has just removed it as a player: the
    // notice follows the link's connection, not the player's presence.
    EXPECT_EQ(recorder_.Count("player", 1), 1u);
    for (u32 id = 2; id < COMM_PLAYER_IDS; id++) {
        EXPECT_EQ(recorder_.Count("not connected", id), 1u) << id;
        EXPECT_EQ(recorder_.Count("no info", id), 1u) << id;
        EXPECT_EQ(recorder_.Count("lost", id), 0u) << "never present: " << id;
    }
    // An absent player who was present is lost twice over, then leaves.
    man->present[5] = 1;
    recorder_.calls.clear();
    room_->Frame();
    const std::vector<Call> lost { { "not connected", 5 }, { "lost", 5 }, { "lost after", 5 }, { "left", 5 },
        { "removed", 5 }, { "cleared", 5 } };
    std::vector<Call> five;
    std::copy_if(recorder_.calls.begin(), recorder_.calls.end(), std::back_inserter(five),
        [](const Call &c) { return c.id == 5 && c.hook != "no info"; });
    EXPECT_EQ(five, lost);
    EXPECT_EQ(man->present[5], 0);
    void *block = recorder_.block;
    CommPlayer_Delete(1);
    EXPECT_EQ(recorder_.freed, block);
}

TEST_F(UndergroundCommHooksTest, TheUndergroundsAnswersHoldOnlyBelow)
{
    UndergroundComm_RegisterHooks(&kRecording);
    struct Case {
        const char *name;
        u32 underground;
        bool heeded;
    };
    const Case cases[] = { { "underground", 1, true }, { "link room", 0, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommPlayerMan *man = Link(c.underground);
        ASSERT_NE(man, nullptr);
        recorder_.ready = 0;
        EXPECT_EQ(CommPlayer_IsReady(), c.heeded ? 0u : 1u);
        recorder_.ready = 1;
        EXPECT_EQ(CommPlayer_IsReady(), 1u);
        // This stays at 6 for the second case too, where the link room has to ignore it. Tile 7
        // differs from it and is free in both modes.
        recorder_.refusedX = 6;
        EXPECT_EQ(CommPlayer_IsTileBlocked(6, 4, 1), c.heeded ? 1u : 0u);
        EXPECT_EQ(CommPlayer_IsTileBlocked(7, 4, 1), 0u);
        // Id 0 is the own player, as the harness was made with 0. With the hook reporting it busy,
        // the restart is skipped and inputRestarted stays 0.
        recorder_.busyId = 0;
        CommPlayer_RestartInputOnce();
        EXPECT_EQ(man->inputRestarted, c.heeded ? 0 : 1) << "a busy own player is not restarted";
        recorder_.busyId = 0xFF;
        if (!c.heeded) {
            PartnerComesAndGoes();
            room_->Frame();
            EXPECT_TRUE(recorder_.calls.empty()) << "no notice outside the underground";
        }
        CommPlayer_Delete(1);
        room_.reset();
        // The underground case has filled the list, and the link room case expects it empty from
        // its own linking onward.
        recorder_.calls.clear();
    }
}

// The parent rules an escape notice once (command 40), and the step and
// slide counters tell the underground when they run out.
TEST_F(UndergroundCommHooksTest, EscapeStepCountdownAndSlideEndReachTheUnderground)
{
    UndergroundComm_RegisterHooks(&kRecording);
    CommPlayerMan *man = Link(1);
    ASSERT_NE(man, nullptr);
    man->present[1] = 1;
    man->inputState[1] = 1;
    man->ruling[1] = { 5, 5, 3, 2, 0, 0 };
    man->escapeCount[1] = 2;
    man->wait[1] = 0;
    // One ruling takes the escape count from 2 to 1 and queues one notice. The frames that follow
    // may send it just once, with the player's id as its single byte.
    CommPlayer_ArbitrateMoves();
    EXPECT_EQ(man->escapeCount[1], 1);
    room_->FramesUntil([this] { return !room_->Sent(40).empty(); }, 10);
    ASSERT_EQ(room_->Sent(40).size(), 1u);
    EXPECT_EQ(room_->Sent(40)[0], std::vector<u8> { 1 });
    man->escapeCount[1] = 0;
    man->stepCountdown[1] = 1;
    man->wait[1] = 0;
    room_->Seam().PeerHoldKey(1, 0x10);
    // The limit turns a countdown that never runs out into a failed expectation below instead of
    // an endless loop. The slide loop further down is bounded for the same reason.
    for (int i = 0; i < 20 && man->stepCountdown[1] != 0; i++) {
        room_->Frame();
    }
    EXPECT_EQ(man->stepCountdown[1], 0);
    EXPECT_EQ(recorder_.Count("step countdown", 1), 1u);
    CommPlayer_StartSlide(1, 1, 0);
    for (int i = 0; i < 400 && man->slideCount[1] != 0; i++) {
        CommPlayer_StepSlide(1, 8);
    }
    EXPECT_EQ(recorder_.Count("slide end", 1), 1u);
}

TEST_F(UndergroundCommHooksTest, TheRoomsUndergroundCallsForwardOnlyWhileTheUndergroundUsesIt)
{
    UndergroundComm_RegisterHooks(&kRecording);
    EXPECT_EQ(FieldComm_UndergroundMenu(3), nullptr) << "no record";
    EXPECT_EQ(FieldComm_PauseUnderground(), 0u);
    Link(0);
    FieldCommMan *man = FieldComm_Init(nullptr);
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(FieldComm_UndergroundMenu(3), nullptr) << "the link room's record";
    EXPECT_EQ(FieldComm_ResumeUnderground(), 0u);
    // The same record now counts as the underground's. The single pause and resume counted below
    // show that the calls made before this line did not reach the hooks.
    man->underground = 1;
    EXPECT_EQ(FieldComm_UndergroundMenu(3), &sMenu);
    EXPECT_EQ(recorder_.menuArgument, 3u);
    EXPECT_EQ(FieldComm_PauseUnderground(), 1u);
    EXPECT_EQ(FieldComm_ResumeUnderground(), 1u);
    EXPECT_EQ(recorder_.pauses, 1);
    EXPECT_EQ(recorder_.resumes, 1);
    // The record still says underground, so the null and 0 that follow come from the empty table
    // alone.
    UndergroundComm_RegisterHooks(nullptr);
    EXPECT_EQ(FieldComm_UndergroundMenu(3), nullptr) << "the empty table";
    EXPECT_EQ(FieldComm_PauseUnderground(), 0u);
}

// Nothing registered: the underground runs as if it had no hooks; no
// block is made, the player is ready and nothing is refused.
TEST_F(UndergroundCommHooksTest, TheEmptyTableAnswersAsNoUnderground)
{
    CommPlayerMan *man = Link(1);
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->undergroundBlock, nullptr);
    EXPECT_EQ(CommPlayer_IsReady(), 1u);
    EXPECT_EQ(CommPlayer_IsTileBlocked(6, 4, 1), 0u);
    CommPlayer_RestartInputOnce();
    EXPECT_EQ(man->inputRestarted, 1);
    // The player's own bookkeeping has to run without hooks: present[1] must be cleared although
    // nobody is told.
    PartnerComesAndGoes();
    EXPECT_EQ(man->present[1], 0);
    room_->Frames(5);
    EXPECT_EQ(man->undergroundBlock, nullptr) << "still no block";
}

} // namespace
