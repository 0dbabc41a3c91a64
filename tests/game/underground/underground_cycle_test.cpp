// The connection cycle through its seam: alone, as parent, as child, the
// restarts and the way up three frames after Leave; the hold table.
#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/memory/heap.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace {

using State = UndergroundCycleState;

// Tests play both ends: they write the link's answers into the seam state (linkActive,
// groupFormed, connected, lost), step frames, then read the cycle's state and what it called or
// sent. A written field takes effect when a frame is stepped, so fields that belong together are
// set before the same Frame call.
class UndergroundCycleTest : public testing::Test {
protected:
    State Now() const { return UndergroundCycle_GetState(); }
    test::UndergroundSeam seam_;
    // A reference into seam_, so it has to stay declared after it: members are initialised in
    // declaration order.
    test::UndergroundSeamState &s_ = seam_.State();
};

TEST_F(UndergroundCycleTest, GoingDownMakesTheLinkTheRecordHeap33AndTheVisit)
{
    // Set before going down, because the start itself decides whether to disable the search. With
    // the flag already there the count of "disable search" stays 0.
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    ASSERT_NE(FieldComm_GetMan(), nullptr);
    EXPECT_EQ(FieldComm_GetMan()->underground, 1);
    EXPECT_TRUE(Heap_Exists(UNDERGROUND_HEAP_ID));
    EXPECT_NE(UndergroundVisit_Get(), nullptr);
    EXPECT_NE(CommPlayer_GetMan(), nullptr) << "the linked players in their underground variant";
    EXPECT_NE(CommPlayer_GetMan()->undergroundBlock, nullptr) << "with the hold table";
    EXPECT_EQ(s_.Calls("start link"), 1u);
    EXPECT_EQ(s_.Calls("disable search"), 0u);
    EXPECT_EQ(Underground_IsActive(), 1u);
    EXPECT_EQ(Now(), State::Start);
    EXPECT_EQ(s_.flags.count(UNDERGROUND_VISITED_FLAG), 1u);
    // A second start changes nothing.
    Underground_StartLink(test::SeamFieldSystem());
    EXPECT_EQ(s_.Calls("start link"), 1u);
}

TEST_F(UndergroundCycleTest, WithoutTheFeatureFlagTheLinkNeverSearchesUntilTheFlagIsSet)
{
    seam_.GoDown();
    EXPECT_EQ(s_.Calls("disable search"), 1u);
    seam_.Frames(50);
    EXPECT_EQ(Now(), State::WaitFeature);
    EXPECT_EQ(s_.Calls("leave group"), 0u);
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    // One frame is enough: the waiting state looks at the flag again on each frame, so setting it
    // during a visit takes effect without a new start.
    seam_.Frame();
    EXPECT_EQ(Now(), State::Search);
    EXPECT_EQ(s_.Calls("leave group"), 1u) << "the parked link starts searching";
}

TEST_F(UndergroundCycleTest, TheStartWaitsForTheLinkAndSendsTheOwnState)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    s_.linkActive = 0;
    seam_.GoDown();
    seam_.Frames(10);
    EXPECT_EQ(Now(), State::Start);
    EXPECT_EQ(s_.Calls("own info"), 0u);
    s_.linkActive = 1;
    seam_.Frame();
    EXPECT_EQ(Now(), State::Delay);
    EXPECT_EQ(s_.Calls("own info"), 1u);
    // The frame that entered Delay is not counted. The full number of delay frames still shows
    // Delay, and the one after it moves to Search.
    seam_.Frames(UNDERGROUND_SEARCH_DELAY);
    EXPECT_EQ(Now(), State::Delay);
    seam_.Frame();
    EXPECT_EQ(Now(), State::Search);
    EXPECT_EQ(Underground_IsCycleConnected(), 0u) << "searching is not connected, though the link is up";
}

TEST_F(UndergroundCycleTest, AParentWhoseOnlyChildLeavesHostsAgainAndRestartsThirtyFramesAfterSearching)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::Search; }));
    // The own id is left at the seam's initial value here, which makes this player the parent. The
    // child tests set a nonzero id before the group forms.
    s_.groupFormed = 1;
    seam_.Frame();
    ASSERT_EQ(Now(), State::ParentJoin);
    s_.childBitmap = 0x2;
    // Both masks have one bit per player id: 0x2 is player 1 as a child, 0x3 is the parent with
    // player 1.
    s_.connected = 0x3;
    seam_.Frame();
    EXPECT_EQ(Now(), State::ParentConnected) << "a connected child ends the wait at once";
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_PLAYER_STATE).size(), 1u);
    EXPECT_EQ(Underground_IsCycleConnected(), 1u);
    seam_.Frames(20);
    EXPECT_EQ(Now(), State::ParentConnected);
    // Just the child mask is cleared while connected stays 0x3, so it is the missing child that
    // ends hosting, not the connection mask.
    s_.childBitmap = 0;
    seam_.Frame();
    EXPECT_EQ(Now(), State::WaitSearching);
    EXPECT_EQ(s_.Calls("rehost"), 1u);
    EXPECT_EQ(s_.Sent(43).size(), 1u) << "the traps' release";
    seam_.Frames(5);
    EXPECT_EQ(Now(), State::WaitSearching);
    // The restart countdown does not begin until the link reports that it is searching; the five
    // frames before this changed nothing.
    s_.searching = 1;
    seam_.Frame();
    EXPECT_EQ(Now(), State::Restart);
    // As with the search delay, the entering frame is extra: the full count of frames remains in
    // Restart and the next one reaches Start.
    seam_.Frames(UNDERGROUND_RESTART_FRAMES);
    EXPECT_EQ(Now(), State::Restart);
    seam_.Frame();
    EXPECT_EQ(Now(), State::Start);
}

TEST_F(UndergroundCycleTest, ParentJoinWithoutAChildGoesOnAfterSixtyFrames)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::Search; }));
    s_.groupFormed = 1;
    seam_.Frame();
    // The frame above entered ParentJoin. Of the 60 frames that follow, 59 stay there and the 60th
    // moves on, so this wait has no extra frame, unlike Delay and Restart.
    seam_.Frames(UNDERGROUND_PARENT_JOIN_FRAMES - 1);
    EXPECT_EQ(Now(), State::ParentJoin);
    seam_.Frame();
    EXPECT_EQ(Now(), State::ParentConnected);
    // The child mask was never set, so ParentConnected lasts a single frame before the same
    // teardown as when an only child leaves.
    seam_.Frame();
    EXPECT_EQ(Now(), State::WaitSearching) << "no child: the group is torn down again";
}

TEST_F(UndergroundCycleTest, AChildJoinsThroughEachExchangeAndTellsTheHostItJoined)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::Search; }));
    // The id must be in place before the frame that sees the group formed, since that frame
    // chooses between ParentJoin and ChildJoin.
    s_.ownId = 2;
    s_.groupFormed = 1;
    seam_.Frame();
    ASSERT_EQ(Now(), State::ChildJoin);
    s_.sendRoom = 10;
    // Bits 0 and 2, the host and this player. With the connection already complete, the send room
    // is the one thing still holding the child back.
    s_.connected = 0x5;
    seam_.Frames(5);
    EXPECT_EQ(Now(), State::ChildJoin) << "the own ring is not empty yet";
    s_.sendRoom = UNDERGROUND_SEND_ROOM_EMPTY;
    seam_.Frame();
    ASSERT_EQ(Now(), State::ChildSendInfo);
    // Holds the child in ChildSendInfo. The own state still goes out exactly once over the 15
    // frames, so waiting does not resend it.
    s_.allInfo = 0;
    seam_.Frames(15);
    EXPECT_EQ(Now(), State::ChildSendInfo) << "waiting for every player's info";
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_PLAYER_STATE).size(), 1u);
    EXPECT_EQ(Underground_IsCycleConnected(), 1u);
    s_.allInfo = 1;
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::ChildWaitFlags; }, 10));
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_INFO).size(), 1u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_INFO)[0].data, std::vector<u8>(32, 0)) << "no flag: an empty profile";
    const u8 otherFlagAck = 3;
    // The handler is called directly in place of a received message. Its payload names the player
    // being acknowledged: 3 is not the own id 2, so the wait goes on.
    UndergroundFlags_HandleAcknowledge(0, 1, &otherFlagAck, nullptr);
    seam_.Frames(3);
    EXPECT_EQ(Now(), State::ChildWaitFlags) << "until the host has handled the own flag table";
    const u8 flagAck = 2;
    UndergroundFlags_HandleAcknowledge(0, 1, &flagAck, nullptr);
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::ChildWaitTraps; }, 10));
    seam_.Frames(5);
    EXPECT_EQ(Now(), State::ChildWaitTraps) << "until the host has the own trap list";
    // Has to be an ASSERT, as back() on an empty vector is undefined. The last list sent is the
    // one measured; the number of sends is left open.
    ASSERT_FALSE(s_.Sent(TRAP_CMD_LIST).empty());
    EXPECT_EQ(s_.Sent(TRAP_CMD_LIST).back().data.size(), 96u);
    const u8 otherAck[2] = { 3, 1 };
    TrapManager_HandleTrapListAck(0, 2, otherAck, nullptr);
    seam_.Frame();
    EXPECT_EQ(Now(), State::ChildWaitTraps) << "another player's acknowledgement";
    const u8 ack[2] = { 2, 1 };
    // The first byte is now the own id 2. The second byte is the same as in the ignored
    // acknowledgement, so the id alone makes the difference.
    TrapManager_HandleTrapListAck(0, 2, ack, nullptr);
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::ChildWaitBases; }, 10));
    ASSERT_FALSE(s_.Sent(UNDERGROUND_CMD_PLAYER_BASE).empty());
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_PLAYER_BASE).back().data.size(), UNDERGROUND_BASE_ENTRY_SIZE);
    seam_.Frames(5);
    EXPECT_EQ(Now(), State::ChildWaitBases) << "until the host's door positions";
    std::vector<u8> positions(32, 0xFF);
    // Receiving the host's positions is what ends the last wait, even though no entry here holds
    // anything but 0xFF bytes.
    UndergroundBases_HandlePositions(0, 32, positions.data(), nullptr);
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::ChildConnected; }, 10));
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_PLAYER_JOINED).size(), 1u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_PLAYER_JOINED)[0].data.empty());
    EXPECT_FALSE(s_.Sent(UNDERGROUND_CMD_PLAYER_JOINED)[0].server);
    seam_.Frames(30);
    EXPECT_EQ(Now(), State::ChildConnected);
    // The group is lost: back to searching through a restart, no error.
    const u32 leavesBefore = s_.Calls("leave group");
    // Leaves are compared with the count taken just before, because the cycle can also leave a
    // group on its way into searching.
    s_.lost = 1;
    seam_.Frame();
    EXPECT_EQ(Now(), State::RestartAfterLeave);
    EXPECT_EQ(s_.Calls("leave group"), leavesBefore + 1);
    seam_.Frames(3);
    EXPECT_EQ(Now(), State::RestartAfterLeave) << "until the link makes this player id 0 again";
    // Three frames with id 2 did not get past RestartAfterLeave. The return to id 0 lets the cycle
    // go back to Start, from where it may become parent or child again.
    s_.ownId = 0;
    s_.lost = 0;
    seam_.Frame();
    EXPECT_EQ(Now(), State::Start);
}

TEST_F(UndergroundCycleTest, AChildThatCannotJoinGivesUpAfter120Frames)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    ASSERT_TRUE(seam_.FramesUntil([&] { return Now() == State::Search; }));
    s_.ownId = 1;
    s_.groupFormed = 1;
    // No bit for the own id 1 ever appears, so the join can end in nothing but its timeout.
    s_.connected = 0;
    seam_.Frame();
    // The frame above entered ChildJoin, so 119 more frames stay in it and the 120th gives up.
    seam_.Frames(UNDERGROUND_CHILD_JOIN_FRAMES - 1);
    EXPECT_EQ(Now(), State::ChildJoin);
    seam_.Frame();
    EXPECT_EQ(Now(), State::RestartAfterLeave);
    // A lower bound, since a leave made earlier in the cycle would be counted as well.
    EXPECT_GE(s_.Calls("leave group"), 1u);
}

TEST_F(UndergroundCycleTest, LeavingFreesEverythingThreeFramesLaterAndNotBefore)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    seam_.Frames(40);
    // Measured while the visit still holds its memory, so that the free size must grow once
    // everything is released.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    Underground_Leave();
    EXPECT_EQ(Now(), State::End);
    // Leave only moves the cycle to End. The visit and its heap must survive this many frames, and
    // the next frame frees them together with both managers.
    seam_.Frames(UNDERGROUND_END_FRAMES);
    EXPECT_NE(UndergroundVisit_Get(), nullptr) << "three frames of grace";
    EXPECT_TRUE(Heap_Exists(UNDERGROUND_HEAP_ID));
    seam_.Frame();
    EXPECT_EQ(UndergroundVisit_Get(), nullptr);
    EXPECT_EQ(CommPlayer_GetMan(), nullptr);
    EXPECT_EQ(FieldComm_GetMan(), nullptr);
    EXPECT_FALSE(Heap_Exists(UNDERGROUND_HEAP_ID));
    EXPECT_EQ(Underground_IsActive(), 0u);
    EXPECT_EQ(s_.Calls("end link"), 1u);
    EXPECT_GT(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore) << "heap 33's room is back in heap 3";
    EXPECT_EQ(Heap_GetBlockCount(15), 0u) << "nothing of the visit left in the link heap";
    // Leaving again without a record does nothing.
    Underground_Leave();
    EXPECT_EQ(UndergroundCycle_GetState(), State::None);
}

// A base warp holds the cycle: only the three running states pause (the
// pausing ones say yes again), each paused state resumes to where it came
// from, and the resume tells the host the step is over.
TEST_F(UndergroundCycleTest, OnlyTheRunningStatesPauseAndEachResumesWhereItCameFrom)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    const struct {
        State from;
        State paused;
        State back;
    } cases[] = {
        { State::Search, State::SearchPaused, State::Search },
        { State::ParentConnected, State::ParentPaused, State::ParentConnected },
        { State::ChildConnected, State::ChildPaused, State::ChildConnected },
    };
    for (const auto &c : cases) {
        // Puts the cycle straight into the state without playing the link events that normally
        // lead there.
        UndergroundCycle_SetState(c.from, 0);
        EXPECT_EQ(Underground_ResumeCycle(), 0u) << "nothing to resume";
        ASSERT_EQ(Underground_PauseCycle(), 1u);
        // A pause is a request that the next frame carries out. Until then asking again answers 1;
        // once the paused state is reached it answers 0.
        EXPECT_EQ(Underground_PauseCycle(), 1u) << "still pausing";
        seam_.Frame();
        EXPECT_EQ(Now(), c.paused);
        EXPECT_EQ(Underground_PauseCycle(), 0u) << "paused: no second pause";
        seam_.Frames(5);
        EXPECT_EQ(Now(), c.paused) << "stays until resumed";
        // Taken anew for each case, because every resume adds one message to the same list.
        const size_t ended = s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size();
        ASSERT_EQ(Underground_ResumeCycle(), 1u);
        seam_.Frame();
        EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size(), ended + 1);
        EXPECT_EQ(Now(), c.back);
    }
    for (State other : { State::Start, State::WaitFeature, State::ChildJoin, State::ChildWaitBases,
             State::ParentJoin, State::WaitSearching, State::Restart, State::End }) {
        UndergroundCycle_SetState(other, 5);
        EXPECT_EQ(Underground_PauseCycle(), 0u) << static_cast<int>(other);
        // No frame is stepped in between, so this shows that a refused pause leaves the state
        // alone at the moment of the call.
        EXPECT_EQ(Now(), other);
    }
}

TEST_F(UndergroundCycleTest, OutOfASoloVisitTheRadioComesOnAndTheCycleStartsOver)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    UndergroundCycle_SetState(State::Search, 0);
    ASSERT_EQ(Underground_PauseCycle(), 1u);
    seam_.Frame();
    ASSERT_EQ(Now(), State::SearchPaused);
    // The radio is off while the cycle is paused. Underground_ResumeLinking asks for it to be
    // switched on and waits in Relink, where Underground_ResumeCycle would go straight back.
    s_.wirelessOff = 1;
    const size_t ended = s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size();
    Underground_ResumeLinking();
    EXPECT_EQ(s_.Calls("switch on"), 1u);
    seam_.Frames(5);
    EXPECT_EQ(Now(), State::Relink) << "waits while the radio is still off";
    EXPECT_EQ(Underground_PauseCycle(), 0u) << "no pause meanwhile";
    // The message that the visit ended is held back until the radio is on, and goes out in the
    // frame that leaves Relink.
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size(), ended);
    s_.wirelessOff = 0;
    seam_.Frame();
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_VISIT_ENDED).size(), ended + 1);
    EXPECT_NE(Now(), State::Relink);
    EXPECT_EQ(Underground_IsCyclePaused(), 0u);
}

TEST_F(UndergroundCycleTest, APausedChildMarksItsAdmissionAndAChildLostMeanwhileLeaves)
{
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    s_.ownId = 1;
    seam_.GoDown();
    UndergroundBases *bases = UndergroundBases_Get();
    ASSERT_NE(bases, nullptr);
    UndergroundCycle_SetState(State::ChildConnected, 0);
    ASSERT_EQ(Underground_PauseCycle(), 1u);
    // Set after the pause was requested but before a frame has carried it out, so the paused child
    // finds an admission to mark.
    bases->visitState = UNDERGROUND_VISIT_ADMITTED;
    seam_.Frames(2);
    EXPECT_EQ(bases->visitState, UNDERGROUND_VISIT_ADMITTED_PAUSED);
    // Lost while paused: the linked bases go and the child starts over.
    bases->entries[2].record.exists = 1;
    // The loss is noticed on resuming: the resume is still accepted with 1, but the next frame
    // goes to RestartAfterLeave instead of ChildConnected.
    s_.lost = 1;
    const u32 leaves = s_.Calls("leave group");
    ASSERT_EQ(Underground_ResumeCycle(), 1u);
    seam_.Frame();
    EXPECT_EQ(Now(), State::RestartAfterLeave);
    EXPECT_EQ(s_.Calls("leave group"), leaves + 1);
    EXPECT_EQ(bases->entries[2].record.exists, 0);
}

TEST(UndergroundHolds, EachStateMovesOrStopsAndIdsAboveSevenHaveNoEntry)
{
    UndergroundHolds table {};
    UndergroundHolds_Init(&table);
    struct Case {
        u8 state;
        u32 moves;
    };
    // States 0, 1, 3 and 4 let the player move. The rest stop them, including 200, so an unknown
    // state counts as held.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 0 }, { 3, 1 }, { 4, 1 }, { 5, 0 }, { 6, 0 }, { 7, 0 }, { 200, 0 } };
    for (const Case &c : cases) {
        UndergroundHold hold { c.state, -1 };
        EXPECT_EQ(UndergroundHold_AllowsMove(&hold), c.moves) << int(c.state);
        EXPECT_EQ(UndergroundHold_IsFree(&hold), c.state == 0 ? 1u : 0u);
    }
    // 8 is the first id past the table, and 0xFFFFFFFF is what -1 becomes as u32; neither may
    // reach the array.
    for (u32 id : { 8u, 9u, 255u, 0xFFFFFFFFu }) {
        EXPECT_EQ(UndergroundHolds_Get(&table, id), nullptr) << id;
    }
    EXPECT_EQ(UndergroundHolds_Get(nullptr, 0), nullptr);
    ASSERT_NE(UndergroundHolds_Get(&table, 7), nullptr);
    // Countdowns: a positive one runs out and frees; -1 never expires.
    table.entries[1] = { 2, 2 };
    table.entries[2] = { 5, -1 };
    // Entry 1 starts with a countdown of 2: the first tick leaves 1 and the state stays 2, the
    // second reaches 0 and sets the state to 0.
    UndergroundHolds_Tick(&table);
    EXPECT_EQ(table.entries[1].state, 2);
    UndergroundHolds_Tick(&table);
    EXPECT_EQ(table.entries[1].state, 0);
    EXPECT_EQ(table.entries[2].state, 5);
}

TEST_F(UndergroundCycleTest, AHeldPlayerIsHeldOnlyThroughTheTableOfTheLinkedPlayers)
{
    EXPECT_EQ(Underground_IsHeld(1), 0u) << "no table";
    s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam_.GoDown();
    auto *table = static_cast<UndergroundHolds *>(CommPlayer_GetMan()->undergroundBlock);
    // Written straight into the table that Underground_IsHeld reads through the linked players, so
    // no message or tick is involved.
    table->entries[3] = { 2, -1 };
    EXPECT_EQ(Underground_IsHeld(3), 1u);
    EXPECT_EQ(Underground_IsHeld(4), 0u);
    EXPECT_EQ(Underground_IsHeld(8), 0u);
    // The parent's movement step skips a player held in state 2.
    EXPECT_EQ(UndergroundComm_GetHooks().skipsStep(3), 1u);
    table->entries[3] = { 4, -1 };
    EXPECT_EQ(UndergroundComm_GetHooks().skipsStep(3), 0u);
    // An id outside the table is not skipped, in line with Underground_IsHeld answering 0 for id
    // 8.
    EXPECT_EQ(UndergroundComm_GetHooks().skipsStep(12), 0u);
}

} // namespace

namespace {

// A block 12 of random bytes: the visit reads its trap bag, marks and
// clears its active flag and changes nothing else of it.
TEST(UndergroundRandomBlock, AVisitOverARandomBlockChangesOnlyTheActiveFlag)
{
    test::TempDir dir;
    test::UndergroundSeam seam;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    seam.Install();
    seam.State().save = save;
    seam.State().flags.insert(UNDERGROUND_FEATURE_FLAG);
    auto *block = reinterpret_cast<u8 *>(UndergroundBlock_Get(save));
    // A fixed seed, and mt19937's sequence is set by the standard, so a failure repeats with the
    // same bytes.
    std::mt19937 random(12);
    for (u32 i = 0; i < UNDERGROUND_BLOCK_SIZE; i++) {
        block[i] = static_cast<u8>(random());
    }
    // A block that asks for new dig sites gets them (the sites' tests);
    // one that does not is only read.
    block[offsetof(UndergroundBlock, flags)] &= static_cast<u8>(~UNDERGROUND_REGENERATE_MASK);
    // This and the goods rows come before the snapshot, so whatever they change in the block is
    // part of the expected bytes and not blamed on the visit.
    UndergroundRecord_MarkEntered(save);
    UndergroundGoods_UseKnownRows();
    std::vector<u8> before(block, block + UNDERGROUND_BLOCK_SIZE);
    // The own base's score word takes the trainer score's low 20 bits.
    const u32 score = GameRecords_Get(SaveData_GetGameRecords(save), GAME_RECORD_TRAINER_SCORE) & 0xFFFFF;
    // Bytes 80 to 83 are read lowest first. The top byte is cast before the shift, because as an
    // int it could run into the sign bit.
    u32 word = before[80] | before[81] << 8 | before[82] << 16 | static_cast<u32>(before[83]) << 24;
    // The upper 12 bits are kept: a word of 0xABC12345 with a score of 0x00064 becomes 0xABC00064.
    word = (word & ~0xFFFFFu) | score;
    for (u32 i = 0; i < 4; i++) {
        before[80 + i] = static_cast<u8>(word >> (8 * i));
    }
    seam.GoDown();
    for (int i = 0; i < 30; i++) {
        seam.Frame();
        // Ticking the cooldown before each request lets the loop run into both cases, a request
        // held back and one sent; the check below needs at least one sent.
        UndergroundVisit_TickActionCooldown();
        UndergroundVisit_SendActionRequest(0);
    }
    EXPECT_FALSE(seam.State().Sent(UNDERGROUND_CMD_ACTION_REQUEST).empty());
    Underground_Leave();
    // One frame more than the grace period, which is the frame that frees the visit and so the
    // earliest at which the block can be compared.
    seam.Frames(UNDERGROUND_END_FRAMES + 1);
    ASSERT_EQ(UndergroundVisit_Get(), nullptr);
    EXPECT_EQ(block[offsetof(UndergroundBlock, active)], 0);
    // The random byte was probably not 0, so the snapshot takes the cleared flag before the whole
    // block is compared.
    before[offsetof(UndergroundBlock, active)] = 0;
    // The score event went to the records of another block.
    EXPECT_EQ(std::vector<u8>(block, block + UNDERGROUND_BLOCK_SIZE), before);
}

} // namespace
