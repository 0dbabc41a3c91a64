// The traps of a visit: records and their index, natural and own traps
// with the save, the host's placement answers, the trap lists, disarming,
// catching with its holds and counters, the own effect's frames, ending,
// release and rescue, the ticker news, and peers or saves that send
// anything at all.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/room/comm_player.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "game/underground/dig_sites.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Handler = void (*)(u32, u32, const void *, void *);

// Fixture for the tests that need a visit. The seam stands in for link, field and models and logs
// what the trap code asks of them in s_; block_ is the underground part of the save. The visit is
// not started by SetUp, so a test can first write traps into block_ and then call GoDown. The
// usual round is Place, a call into the host's side, then Deliver, which plays the broadcasts back
// into the players' side.
class TrapManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        block_ = UndergroundBlock_Get(save_);
        block_->flags = 0;
    }
    // Starts the visit and fetches the two structures that exist only while it runs; man_ and
    // traps_ are null before this call. They must be fetched again if a test ends the visit and
    // starts another.
    void GoDown()
    {
        seam_.GoDown();
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
        traps_ = TrapManager_Get();
        ASSERT_NE(traps_, nullptr);
    }
    // Puts a player on a tile with the ruling and the shown position alike, so host tests and
    // drawing agree about him. Direction 0 faces up, towards smaller z: a player at (100, 200) has
    // (100, 199) in front.
    void Place(u32 id, u16 x, u16 z, u8 direction)
    {
        man_->present[id] = 1;
        man_->ruling[id] = { x, z, direction, 0, 0, 0 };
        man_->shown[id] = man_->ruling[id];
        man_->inputState[id] = 1;
        man_->movable[id] = 1;
    }
    // Hands the bytes over as if they had come from player netId. The size is that of the vector,
    // so a test of a wrong size only has to pass a shorter or longer one.
    void Send(Handler handler, u32 netId, const std::vector<u8> &data)
    {
        handler(netId, static_cast<u32>(data.size()), data.data(), nullptr);
    }
    // Runs what the host broadcast since mark through the players' handlers,
    // as the link hands the host's commands to every machine.
    void Deliver(size_t &mark)
    {
        // The size is read anew each round, so a command that a handler sends during delivery is
        // still delivered in the same call. mark ends behind the last command, and the next
        // Deliver with it sees only newer ones.
        while (mark < s_.sent.size()) {
            // Taken as a copy: a handler may send, which can grow s_.sent and move its elements
            // while c is still in use.
            const test::SentCommand c = s_.sent[mark++];
            // Commands a player sent to the host are passed over. Tests call the host's handler
            // for those themselves, as with TrapManager_HandleTrapDone.
            if (!c.server) {
                continue;
            }
            for (const auto &[command, handler] : kHandlers) {
                if (command == c.command) {
                    // The sender is 0, the host's link id; the sink escape and the rescue, for
                    // example, are ignored from another id.
                    Send(handler, 0, c.data);
                }
            }
        }
    }
    void Frames(u32 n)
    {
        // One frame is the manager's update followed by the main task list, in that order. The
        // frame counts expected in the effect tests are counted in these pairs.
        for (u32 i = 0; i < n; i++) {
            TrapManager_Update();
            SysTask_RunList(SysTask_GetMainList());
        }
    }
    // State of a player's hold: 0 is free, 1 altered controls, 3 a push and 4 a sink; 2 is what
    // kinds 19, 24 and 31 set. EachFamilySetsItsHoldAndTheHostsCounter pairs the states with their
    // kinds.
    u32 Hold(u32 id)
    {
        return UndergroundHolds_Get(static_cast<UndergroundHolds *>(man_->undergroundBlock), id)->state;
    }
    u32 LastBoxMessage()
    {
        return UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]);
    }
    // Writes a natural trap straight into the save, past the manager. It takes effect when the
    // manager next loads the save, so the tests call TrapManager_Reset afterwards. Positions are
    // packed into 3 bytes each: entry 4 starts at byte 12.
    void SaveNatural(u32 n, u32 kind, u16 x, u16 z)
    {
        block_->naturalTrapKinds[n] = static_cast<u8>(kind);
        UndergroundBlock_PackPosition(block_->naturalTrapPositions + 3 * n, x, z);
    }
    // The same for the player's own list. Loading it fills traps_->ownTraps but gives the host no
    // records; for those a test must also send the list through TrapManager_HandleTrapList.
    void SaveOwn(u32 n, u32 kind, u16 x, u16 z)
    {
        block_->ownTrapKinds[n] = static_cast<u8>(kind);
        UndergroundBlock_PackPosition(block_->ownTrapPositions + 3 * n, x, z);
    }
    // Reads back the last event sent under a command. If none was sent, or its size is not that of
    // the record, the result stays all zero, so the caller's comparison with a real kind fails
    // instead of reading past the data.
    TrapEventRecord LastEvent(u32 command)
    {
        TrapEventRecord event {};
        const auto sent = s_.Sent(command);
        if (!sent.empty() && sent.back().data.size() == sizeof event) {
            std::memcpy(&event, sent.back().data.data(), sizeof event);
        }
        return event;
    }
    // The commands Deliver plays back, each with its handler on the players' side. A command that
    // is not listed is skipped silently, so a new broadcast has no effect in these tests until it
    // is added here.
    static inline const std::vector<std::pair<u32, Handler>> kHandlers = {
        { TRAP_CMD_PLACE_RESULT, TrapManager_HandlePlaceResult },
        { TRAP_CMD_LIST_ACK, TrapManager_HandleTrapListAck },
        { TRAP_CMD_CAUGHT, TrapManager_HandleCaught },
        { TRAP_CMD_SINK_ESCAPE, TrapManager_HandleSinkEscape },
        { TRAP_CMD_ENDED, TrapManager_HandleTrapEnded },
        { TRAP_CMD_RESCUED, TrapManager_HandleRescued },
        { TRAP_CMD_CAUGHT_MASK, TrapManager_HandleCaughtMask },
        { TRAP_CMD_DISARMED, TrapManager_HandleDisarmed },
    };
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // Bound to the state inside seam_, so seam_ has to be declared before it: members are
    // initialised in the order of their declaration.
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
    CommPlayerMan *man_ = nullptr;
    TrapManager *traps_ = nullptr;
};

// Fills group 3 to its 16 places, adds one more and deletes one. After each step it checks that
// the search by position still agrees with the records, which move when an older one leaves.
TEST_F(TrapManagerTest, RecordsStayIndexedByPositionAndAFullGroupDropsItsOldest)
{
    GoDown();
    s_.blocked = { { 50, 90 } };
    EXPECT_EQ(TrapManager_AddRecord(50, 90, 2, 1), nullptr) << "blocked land";
    // Kinds run from 1 to 35 and coordinates stop at 959, so 0, 36 and x 960 each sit just past an
    // edge.
    EXPECT_EQ(TrapManager_AddRecord(60, 90, 2, 0), nullptr) << "kind 0";
    EXPECT_EQ(TrapManager_AddRecord(60, 90, 2, 36), nullptr) << "no kind 36";
    EXPECT_EQ(TrapManager_AddRecord(960, 90, 2, 1), nullptr) << "off the map";
    EXPECT_EQ(TrapManager_AddRecord(60, 90, 12, 1), nullptr) << "no group 12";
    // Added in reverse key order, found by position.
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        ASSERT_NE(TrapManager_AddRecord(static_cast<u16>(200 - i), 100, 3, 1 + i % 35), nullptr);
    }
    EXPECT_EQ(TrapManager_CountIndexed(), 16u);
    // The last one added has i = 15: x is 200 - 15 = 185 and the kind 1 + 15 = 16.
    EXPECT_EQ(TrapManager_FindTrap(185, 100)->kind, 16);
    EXPECT_EQ(TrapManager_GetGroup(TrapManager_FindTrap(185, 100)), 3u);
    EXPECT_EQ(TrapManager_FindFreeRecord(3), nullptr);
    // The 17th: the oldest (200, 100) goes, the new one takes the last place.
    TrapRecord *newest = TrapManager_AddRecord(300, 100, 3, 13);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(TrapManager_HasTrapAt(200, 100), 0u);
    EXPECT_EQ(TrapManager_HasTrapAt(199, 100), 1u);
    // Group g owns records 16 * g to 16 * g + 15, here 48 to 63. The 15 remaining records moved
    // down by one and left place 63 free.
    EXPECT_EQ(newest, &traps_->records[3 * 16 + 15]);
    EXPECT_EQ(TrapManager_CountIndexed(), 16u);
    TrapManager_DeleteRecord(TrapManager_FindTrap(190, 100));
    EXPECT_EQ(TrapManager_HasTrapAt(190, 100), 0u);
    EXPECT_EQ(TrapManager_HasTrapAt(191, 100), 1u);
    EXPECT_EQ(TrapManager_CountIndexed(), 15u);
    // A record that is not part of the manager's array must not be turned into an array position:
    // it answers group 0, and deleting it changes nothing.
    TrapRecord outside {};
    EXPECT_EQ(TrapManager_GetGroup(&outside), 0u);
    TrapManager_DeleteRecord(&outside);
    EXPECT_EQ(TrapManager_CountIndexed(), 15u);
}

// Checks when a natural trap uses up a random number, and what is saved with it. The draw comes
// before the test of the tile, so a taken tile still advances the generator, while a slot past 63
// is refused before the draw.
TEST_F(TrapManagerTest, ANaturalTrapDrawsItsKindFirstAndIsSavedInItsSlot)
{
    GoDown();
    struct Case {
        const char *name;
        u32 n;
        bool taken;
        bool drawn;
        bool placed;
    };
    const Case cases[] = {
        { "slot 3", 3, false, true, true },
        { "slot 64 draws nothing", 64, false, false, false },
        { "a taken tile has drawn", 5, true, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const u16 x = static_cast<u16>(100 + c.n);
        if (c.taken) {
            TrapManager_AddRecord(x, 150, 0, 1);
        }
        // A known start value makes the draw visible: if state is still 77 afterwards, no number
        // was taken.
        SiteRandom random { 77 };
        const u32 kind = TrapManager_AddNaturalTrap(x, 150, &random, c.n);
        EXPECT_EQ(random.state != 77, c.drawn);
        EXPECT_EQ(kind != 0, c.placed);
        if (c.placed) {
            EXPECT_EQ(block_->naturalTrapKinds[c.n], kind);
            u16 sx = 0;
            u16 sz = 0;
            UndergroundBlock_UnpackPosition(block_->naturalTrapPositions + 3 * c.n, &sx, &sz);
            EXPECT_EQ(sx, x);
            EXPECT_EQ(sz, 150);
            // The record keeps its save slot, here 3, because its place within the group can
            // change; the slot is what later finds the right entry to clear.
            EXPECT_EQ(TrapManager_FindTrap(x, 150)->slot, c.n);
            EXPECT_EQ(TrapManager_GetGroup(TrapManager_FindTrap(x, 150)), 8u);
        }
    }
    // A full natural group refuses instead of dropping.
    for (u32 n = 16; n < 32; n++) {
        SiteRandom random { n };
        ASSERT_NE(TrapManager_AddNaturalTrap(static_cast<u16>(200 + n), 160, &random, n), 0u);
    }
    SiteRandom random { 1 };
    EXPECT_EQ(TrapManager_AddNaturalTrap(300, 160, &random, 20), 0u);
    EXPECT_EQ(TrapManager_HasTrapAt(216, 160), 1u);
}

// Runs one placing from request to message box for each result. Where two reasons apply at once,
// the case fixes which one wins: a player in front comes before the interior's edge, and the edge
// before blocked land.
TEST_F(TrapManagerTest, ThePlacerHearsEachResultInTheHostsOrderOfTests)
{
    GoDown();
    struct Case {
        const char *name;
        u16 x;
        u16 z;
        u8 kind;
        bool playerInFront;
        bool blocked;
        bool trap;
        u8 result;
        u32 message;
    };
    // The front tile is (x, z - 1): the player faces up.
    const Case cases[] = {
        { "set", 100, 200, 11, false, false, false, TRAP_PLACE_SET, TRAP_MSG_SET },
        { "a player stands there, outside too", 20, 200, 11, true, false, false, TRAP_PLACE_OCCUPIED,
            TRAP_MSG_OCCUPIED },
        { "blocked outside the interior", 20, 200, 11, false, true, false, TRAP_PLACE_OUTSIDE, TRAP_MSG_OUTSIDE },
        { "blocked", 100, 200, 11, false, true, false, TRAP_PLACE_BLOCKED, TRAP_MSG_BLOCKED },
        { "a trap lies there", 100, 200, 11, false, false, true, TRAP_PLACE_TAKEN, TRAP_MSG_TAKEN },
        { "kind 0", 100, 200, 0, false, false, false, TRAP_PLACE_TAKEN, TRAP_MSG_TAKEN },
        { "kind 36", 100, 200, 36, false, false, false, TRAP_PLACE_TAKEN, TRAP_MSG_TAKEN },
        { "kind 255", 100, 200, 255, false, false, false, TRAP_PLACE_TAKEN, TRAP_MSG_TAKEN },
        { "off the map", 100, 0, 11, false, false, false, TRAP_PLACE_TAKEN, TRAP_MSG_TAKEN },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrapManager_Reset(0);
        // The first case leaves its trap in the own list. The list is emptied in the save and then
        // read again, since the refused cases expect entry 0 to be 0.
        std::memset(block_->ownTrapKinds, 0, sizeof block_->ownTrapKinds);
        TrapManager_LoadOwnTraps();
        s_.blocked.clear();
        // Player 4 stays where an earlier case put him. Without this he would still stand on (20,
        // 199), and the next case would answer occupied instead of outside.
        man_->present[4] = 0;
        // For z = 0 the subtraction wraps to 65535, which matches a player at the upper edge
        // looking off the map.
        const u16 fz = static_cast<u16>(c.z - 1);
        Place(0, c.x, c.z, 0);
        if (c.playerInFront) {
            Place(4, c.x, fz, 1);
        }
        if (c.blocked) {
            s_.blocked.insert({ c.x, fz });
        }
        if (c.trap) {
            TrapManager_AddRecord(c.x, fz, 5, 2);
        }
        std::memset(block_->trapBag, 0, sizeof block_->trapBag);
        // A different kind lies in front of the requested one, so taking the first entry instead
        // of the matching one would show.
        block_->trapBag[0] = 3;
        block_->trapBag[1] = c.kind;
        // Set before the request, so that Deliver replays this case's answer and not those of
        // earlier cases.
        size_t mark = s_.sent.size();
        Send(TrapManager_HandlePlaceRequest, 0, { c.kind });
        const auto answers = s_.Sent(TRAP_CMD_PLACE_RESULT);
        ASSERT_FALSE(answers.empty());
        ASSERT_EQ(answers.back().data.size(), 8u);
        // The last of the answer's 8 bytes is the result, which picks the message in the box.
        EXPECT_EQ(answers.back().data[7], c.result);
        EXPECT_EQ(answers.back().data[6], 0);
        Deliver(mark);
        EXPECT_EQ(LastBoxMessage(), c.message);
        if (c.result == TRAP_PLACE_SET) {
            EXPECT_EQ(TrapManager_FindTrap(c.x, fz)->kind, c.kind);
            EXPECT_EQ(block_->ownTrapKinds[0], c.kind);
            EXPECT_EQ(TrapManager_HasOwnMarker(0), 1u);
            EXPECT_EQ(block_->trapBag[0], 3) << "only the set kind leaves the bag";
            EXPECT_EQ(block_->trapBag[1], 0);
        } else {
            EXPECT_EQ(block_->ownTrapKinds[0], 0);
            EXPECT_EQ(block_->trapBag[1], c.kind) << "the bag keeps a refused trap";
        }
    }
    // No position: result 7, no message.
    man_->ruling[0].x = COMM_PLAYER_NO_TILE;
    man_->ruling[0].z = COMM_PLAYER_NO_TILE;
    Send(TrapManager_HandlePlaceRequest, 0, { 11 });
    EXPECT_EQ(s_.Sent(TRAP_CMD_PLACE_RESULT).back().data[7], TRAP_PLACE_NO_POSITION);
}

// Places 17 traps at x 100, 102 and so on to 132. The host's group and the placer's saved list
// each hold 16, and both must drop the same trap, the one at 100, or a trap would remain on one
// side alone.
TEST_F(TrapManagerTest, TheSeventeenthOwnTrapDropsTheOldestWithItsMarkerAndHostRecord)
{
    GoDown();
    for (u32 i = 0; i < 17; i++) {
        Place(0, static_cast<u16>(100 + 2 * i), 200, 0);
        size_t mark = s_.sent.size();
        Send(TrapManager_HandlePlaceRequest, 0, { 13 });
        Deliver(mark);
    }
    EXPECT_EQ(TrapManager_HasTrapAt(100, 199), 0u) << "the host's oldest record";
    EXPECT_EQ(TrapManager_HasTrapAt(102, 199), 1u);
    EXPECT_EQ(TrapManager_HasTrapAt(132, 199), 1u);
    u16 x = 0;
    u16 z = 0;
    UndergroundBlock_UnpackPosition(block_->ownTrapPositions, &x, &z);
    EXPECT_EQ(x, 102);
    // Byte 45 is 3 * 15, the start of the sixteenth and last entry.
    UndergroundBlock_UnpackPosition(block_->ownTrapPositions + 45, &x, &z);
    EXPECT_EQ(x, 132) << "the new one in the last place";
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(TrapManager_HasOwnMarker(i), 1u);
    }
    // Each marker is trap model kind - 1 at its tile at scale 1; the oldest's
    // left the map with it.
    ASSERT_EQ(s_.trapModels.size(), 17u);
    EXPECT_EQ(s_.trapModels[0], (std::array<s32, 4> { 100, 199, 1, 12 }));
    EXPECT_EQ(s_.trapModels[16], (std::array<s32, 4> { 132, 199, 1, 12 }));
    ASSERT_EQ(s_.trapModelsRemoved.size(), 1u);
    // The token identifies the model handed out first, so the marker taken away is the one at x
    // 100 and not just any of them.
    EXPECT_EQ(s_.trapModelsRemoved[0], &s_.modelTokens[0]);
    // A group's start puts the markers up again from the save; the end of
    // the visit takes them all away.
    TrapManager_Reset(0);
    // trapModels is a log of models put up and does not shrink: 17 from the placing and 16 from
    // the reload make 33, while 16 are on the map.
    EXPECT_EQ(s_.ModelsShown(), 16u);
    EXPECT_EQ(s_.trapModels.size(), 33u);
    TrapManager_Free();
    EXPECT_EQ(s_.ModelsShown(), 0u);
}

// Sends a player's trap list to the host. A list is always 16 records of 6 bytes, 96 in all, with
// kind 0 for an empty place; the checks cover size, sender, kinds and who may take a list.
TEST_F(TrapManagerTest, AListTakesOnlyKindsOneToThirtyFiveOfNinetySixBytesAndIsAcknowledged)
{
    GoDown();
    std::vector<u8> list(96, 0);
    // One good trap with a slot byte of 9, an empty place, a kind past 35 and another good trap.
    // The places after these four are zero and so empty.
    const TrapRecord records[4] = { { 100, 100, 11, 9 }, { 101, 100, 0, 0 }, { 102, 100, 36, 0 },
        { 103, 100, 24, 0 } };
    std::memcpy(list.data(), records, sizeof records);
    // Player 6 counts as caught, so the mask sent along with the acknowledgement must have bit 6
    // set, 1 << 6 = 0x40.
    traps_->caughtKind[6] = 11;
    std::vector<u8> short95(list.begin(), list.end() - 1);
    Send(TrapManager_HandleTrapList, 3, short95);
    EXPECT_TRUE(s_.Sent(TRAP_CMD_LIST_ACK).empty()) << "another size than 96 is dropped";
    Send(TrapManager_HandleTrapList, 9, list);
    EXPECT_TRUE(s_.Sent(TRAP_CMD_LIST_ACK).empty()) << "no player 9";
    Send(TrapManager_HandleTrapList, 3, list);
    EXPECT_EQ(TrapManager_HasTrapAt(100, 100), 1u);
    EXPECT_EQ(TrapManager_HasTrapAt(102, 100), 0u) << "kind 36";
    EXPECT_EQ(TrapManager_HasTrapAt(103, 100), 1u);
    EXPECT_EQ(TrapManager_GetGroup(TrapManager_FindTrap(103, 100)), 3u);
    EXPECT_EQ(TrapManager_FindTrap(100, 100)->slot, 0) << "slot bytes are not taken over";
    EXPECT_TRUE(s_.trapModels.empty()) << "another player's traps have no markers here";
    ASSERT_EQ(s_.Sent(TRAP_CMD_LIST_ACK).size(), 1u);
    EXPECT_EQ(s_.Sent(TRAP_CMD_LIST_ACK)[0].data, (std::vector<u8> { 3, 1 }));
    ASSERT_EQ(s_.Sent(TRAP_CMD_CAUGHT_MASK).size(), 1u);
    EXPECT_EQ(s_.Sent(TRAP_CMD_CAUGHT_MASK)[0].data, (std::vector<u8> { 0x40 }));
    // A second list replaces the group.
    list.assign(96, 0);
    // An all-empty list is valid too and clears the sender's group; the traps of his first list
    // must not survive it.
    Send(TrapManager_HandleTrapList, 3, list);
    EXPECT_EQ(TrapManager_CountIndexed(), 0u);
    // Not on a child.
    s_.ownId = 2;
    std::memcpy(list.data(), records, sizeof records);
    Send(TrapManager_HandleTrapList, 3, list);
    EXPECT_EQ(TrapManager_CountIndexed(), 0u);
}

// Two natural traps share a group. Taking the first moves the second into its record, so the save
// slot must come from the record before it is deleted; otherwise entry 1 would be cleared and
// entry 0 kept.
TEST_F(TrapManagerTest, DisarmingTakesTheTrapIntoTheBagAndClearsTheRightNaturalSlot)
{
    SaveNatural(0, 1, 100, 199);
    SaveNatural(1, 13, 140, 199);
    GoDown();
    TrapManager_Reset(0);
    Place(0, 100, 200, 0);
    size_t mark = s_.sent.size();
    EXPECT_EQ(TrapManager_TryDisarm(0, 101, 199, 0), 0u) << "no trap in front";
    ASSERT_EQ(TrapManager_TryDisarm(0, 100, 199, 0), 1u);
    EXPECT_EQ(TrapManager_HasTrapAt(100, 199), 0u);
    EXPECT_EQ(block_->naturalTrapKinds[0], 0) << "its own slot, read before the group shifts";
    EXPECT_EQ(block_->naturalTrapKinds[1], 13);
    EXPECT_EQ(TrapManager_FindTrap(140, 199)->slot, 1);
    const TrapEventRecord event = LastEvent(TRAP_CMD_DISARMED);
    EXPECT_EQ(event.trap.kind, 1);
    // For a natural trap the owner is its group, 8 here, which lies above the player ids 0 to 7.
    EXPECT_EQ(event.owner, 8);
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(man_->inputState[0], 0u);
    Deliver(mark);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_FOUND);
    // Bag, counter and news change when the broadcast is delivered, not in TrapManager_TryDisarm
    // itself, which does the host's part.
    EXPECT_EQ(block_->trapBag[0], 1);
    EXPECT_EQ(traps_->collectCount, 1u);
    EXPECT_EQ(traps_->firstCollectedKind, 1);
    EXPECT_EQ(traps_->disarmNews[0], 1);
}

// Covers both ways a bag can be full: known to the host when the disarming is asked for, and found
// only when the answer reaches the player. In both cases the player reads the same message and the
// counter stays at 0.
TEST_F(TrapManagerTest, AFullBagLeavesTheTrapYetClearsItsNaturalEntry)
{
    SaveNatural(4, 12, 100, 199);
    GoDown();
    TrapManager_Reset(0);
    Place(0, 100, 200, 0);
    size_t mark = s_.sent.size();
    // The 0x10 in the last argument tells the host that the bag is full. The trap stays on the
    // map, but its entry in the save is cleared all the same.
    ASSERT_EQ(TrapManager_TryDisarm(0, 100, 199, 0x10), 1u);
    EXPECT_EQ(TrapManager_HasTrapAt(100, 199), 1u);
    EXPECT_EQ(block_->naturalTrapKinds[4], 0);
    EXPECT_EQ(LastEvent(TRAP_CMD_DISARMED).flags, TRAP_EVENT_BAG_FULL);
    Deliver(mark);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_BAG_FULL);
    EXPECT_EQ(traps_->disarmNews[0], 0) << "no news";
    EXPECT_EQ(traps_->collectCount, 0u);
    // A bag full by the time the answer arrives.
    std::memset(block_->trapBag, 7, sizeof block_->trapBag);
    ASSERT_EQ(TrapManager_TryDisarm(0, 100, 199, 0), 1u);
    Deliver(mark);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_BAG_FULL);
    EXPECT_EQ(traps_->collectCount, 0u);
}

// Taking back one's own trap fills the bag but does not count as collecting. The loop then tries 9
// and 10 traps of another player, either side of the number from which the news is given.
TEST_F(TrapManagerTest, OnesOwnDisarmedTrapIsNotCollectedAndTenOthersGiveTheNews)
{
    SaveOwn(0, 14, 100, 199);
    GoDown();
    TrapManager_Reset(0);
    // The own list is sent to the host as a player would send it, with the bytes of ownTraps
    // unchanged. Until then the host has no record at (100, 199) to disarm.
    Send(TrapManager_HandleTrapList, 0, std::vector<u8>(reinterpret_cast<u8 *>(traps_->ownTraps),
                                            reinterpret_cast<u8 *>(traps_->ownTraps) + 96));
    Place(0, 100, 200, 0);
    size_t mark = s_.sent.size();
    ASSERT_EQ(TrapManager_TryDisarm(0, 100, 199, 0), 1u);
    Deliver(mark);
    EXPECT_EQ(traps_->collectCount, 0u);
    EXPECT_EQ(block_->ownTrapKinds[0], 0) << "off the own list";
    EXPECT_EQ(block_->trapBag[0], 14);
    for (u32 wanted : { 9u, 10u }) {
        SCOPED_TRACE(wanted);
        // The counter and the bag carry over from the part before. The bag is emptied so that it
        // does not fill up on the way to ten, since a trap that finds it full is not counted.
        traps_->collectCount = 0;
        std::memset(block_->trapBag, 0, sizeof block_->trapBag);
        for (u32 i = 0; i < wanted; i++) {
            TrapManager_AddRecord(static_cast<u16>(100 + i), 199, 5, 2);
            Place(0, static_cast<u16>(100 + i), 200, 0);
            ASSERT_EQ(TrapManager_TryDisarm(0, static_cast<u16>(100 + i), 199, 0), 1u);
            Deliver(mark);
        }
        EXPECT_EQ(traps_->collectCount, wanted);
        s_.trapCollector.clear();
        // The news is decided at the end of the visit. With 10 collected it is given once, with
        // the kind 2 and the count 10; with 9 it is not given.
        UndergroundVisit_End();
        EXPECT_EQ(s_.trapCollector.size(), wanted == 10 ? 1u : 0u);
        if (wanted == 10) {
            EXPECT_EQ(s_.trapCollector[0], (std::pair<u32, u32> { 2, 10 }));
        }
        // The old pointers belong to the visit that has ended. They are fetched from the new one,
        // and mark is moved past what the end and the start have sent.
        UndergroundVisit_Start(test::SeamFieldSystem());
        man_ = CommPlayer_GetMan();
        traps_ = TrapManager_Get();
        ASSERT_NE(traps_, nullptr);
        mark = s_.sent.size();
    }
}

// Follows a sink from the step to the end. The host clears the saved entry, removes the record and
// sets the hold inside TrapManager_CheckPlayer, before any broadcast is delivered; the news and
// the spinning follow on delivery.
TEST_F(TrapManagerTest, AStepOnANaturalSinkHoldsThePlayerAndClearsTheSaveAtOnce)
{
    SaveNatural(7, 11, 100, 200);
    GoDown();
    TrapManager_Reset(0);
    Place(2, 100, 200, 0);
    size_t mark = s_.sent.size();
    ASSERT_EQ(TrapManager_CheckPlayer(2), 1u);
    EXPECT_EQ(block_->naturalTrapKinds[7], 0);
    EXPECT_EQ(TrapManager_HasTrapAt(100, 200), 0u);
    EXPECT_EQ(Hold(2), 4u);
    EXPECT_EQ(man_->escapeCount[2], 10) << "8 changes of direction bring it to 2";
    EXPECT_EQ(traps_->caughtKind[2], 11);
    const TrapEventRecord event = LastEvent(TRAP_CMD_CAUGHT);
    EXPECT_EQ(event.owner, 8);
    // The flags carry the id of the caught player in their low bits, here 2.
    EXPECT_EQ(event.flags, 2);
    EXPECT_EQ(TrapManager_CheckPlayer(2), 0u) << "the trap is gone";
    Deliver(mark);
    EXPECT_EQ(traps_->spin[2].active, 1) << "the host watches player 2 spin";
    // The escape notice, then the end from the caught player.
    TrapManager_HandleTrapDone(2, 0, nullptr, nullptr);
    EXPECT_EQ(Hold(2), 0u);
    EXPECT_EQ(man_->escapeCount[2], 0);
    const auto ended = s_.Sent(TRAP_CMD_ENDED);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].data, (std::vector<u8> { 11, 2, 1, 0 })) << "step-off byte 0";
    Deliver(mark);
    EXPECT_EQ(traps_->spin[2].active, 0);
    EXPECT_EQ(traps_->escapedNews[2], 1);
    EXPECT_EQ(traps_->caughtKind[2], 0);
}

// One catch for each family of kinds. The hold says how the player is bound, and at most one of
// the three counters goes with it; kinds 9 and 33 catch without binding him. The release must
// bring everything back to 0, and the next case relies on that.
TEST_F(TrapManagerTest, EachFamilySetsItsHoldAndTheHostsCounter)
{
    GoDown();
    struct Case {
        u8 kind;
        u32 hold;
        u8 slide;
        u8 escape;
        u8 steps;
    };
    const Case cases[] = {
        { 1, 3, 255, 0, 0 },
        { 8, 3, 255, 0, 0 },
        { 11, 4, 0, 10, 0 },
        { 12, 4, 0, 20, 0 },
        { 13, 1, 0, 0, 30 },
        { 14, 1, 0, 0, 30 },
        { 19, 2, 0, 0, 0 },
        { 24, 2, 0, 0, 0 },
        { 31, 2, 0, 0, 0 },
        { 9, 0, 0, 0, 0 },
        { 33, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Place(3, 150, 150, 0);
        // The same tile serves each case, because a catch removes the trap that caused it.
        TrapManager_AddRecord(150, 150, 8, c.kind);
        ASSERT_EQ(TrapManager_CheckPlayer(3), 1u);
        EXPECT_EQ(Hold(3), c.hold);
        EXPECT_EQ(man_->slideCount[3], c.slide);
        EXPECT_EQ(man_->escapeCount[3], c.escape);
        EXPECT_EQ(man_->stepCountdown[3], c.steps);
        TrapManager_HandleRelease(3, 0, nullptr, nullptr);
        EXPECT_EQ(Hold(3), 0u);
        EXPECT_EQ(man_->slideCount[3], 0);
        EXPECT_EQ(man_->escapeCount[3], 0);
        EXPECT_EQ(man_->stepCountdown[3], 0);
        EXPECT_EQ(traps_->caughtKind[3], 0);
    }
}

// Separates two counters in the save: record 8 counts being caught, record 7 others caught by
// one's traps. Stepping into one's own trap raises the first and not the second.
TEST_F(TrapManagerTest, OnesOwnTrapCatchesOneselfAndCountsOnlyAsAHit)
{
    SaveOwn(0, 13, 100, 200);
    GoDown();
    TrapManager_Reset(0);
    Send(TrapManager_HandleTrapList, 0, std::vector<u8>(reinterpret_cast<u8 *>(traps_->ownTraps),
                                            reinterpret_cast<u8 *>(traps_->ownTraps) + 96));
    Place(0, 100, 200, 0);
    size_t mark = s_.sent.size();
    ASSERT_EQ(TrapManager_CheckPlayer(0), 1u);
    Deliver(mark);
    EXPECT_EQ(traps_->ownKind, 13);
    EXPECT_EQ(block_->ownTrapKinds[0], 0);
    EXPECT_EQ(s_.trapHits, 1u);
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 7), 0u) << "no trap of one's own caught another";
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 8), 1u) << "times caught";
    // Another player in one's trap counts both.
    Place(5, 120, 200, 0);
    // The trap is entered twice, since the host's record makes the catch and the own list is what
    // the owner loses an entry from. Another player's catch then raises record 7 to 1 and the hits
    // to 2.
    TrapManager_AddRecord(120, 200, 0, 2);
    TrapRecord own { 120, 200, 2, 0 };
    TrapManager_AddOwnTrap(own);
    ASSERT_EQ(TrapManager_CheckPlayer(5), 1u);
    Deliver(mark);
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 7), 1u);
    EXPECT_EQ(s_.trapHits, 2u);
    EXPECT_EQ(block_->ownTrapKinds[0], 0);
}

// Pins the timing of a push. The effect opens, waits, asks the host for the start and only then
// lets go of stop reason 16; the host moves the player after its own check of the kind.
TEST_F(TrapManagerTest, ThePushAsksForItsStartInThe28thWaitingFrameAndPosesThreeLater)
{
    GoDown();
    // The frames run the connection cycle too: past its start's reset.
    ASSERT_TRUE(seam_.FramesUntil([] { return UndergroundCycle_GetState() == UndergroundCycleState::Search; }));
    Place(0, 100, 200, 0);
    TrapManager_AddRecord(100, 200, 8, 1);
    size_t mark = s_.sent.size();
    ASSERT_EQ(TrapManager_CheckPlayer(0), 1u);
    Deliver(mark);
    ASSERT_EQ(traps_->ownKind, 1);
    u32 frame = 0;
    // The limit of 100 keeps a request that never comes from hanging the test; the comparison
    // below then fails with 100.
    while (s_.Sent(TRAP_CMD_PUSH_START).empty() && frame < 100) {
        Frames(1);
        ++frame;
    }
    // Four opening frames, then the 28th waiting frame.
    EXPECT_EQ(frame, 4u + 28u);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_CAUGHT);
    EXPECT_NE(man_->stopReasons & 16, 0u);
    Frames(3);
    EXPECT_EQ(man_->stopReasons & 16, 0u) << "the pose and the dim";
    // The host starts the push only for the kind it holds.
    Send(TrapManager_HandlePushStart, 0, { 2 });
    // The host holds kind 1 for this player, so a request naming kind 2 must leave the waiting
    // mark 255 in place.
    EXPECT_EQ(man_->slideCount[0], 255) << "another kind: ignored";
    Send(TrapManager_HandlePushStart, 0, { 1 });
    EXPECT_EQ(man_->slideCount[0], 27);
    EXPECT_EQ(man_->slideDirection[0], 0) << "kind 1 pushes up";
    // The push ran out: the end.
    TrapManager_OnCountEnded(0, 1);
    Deliver(mark);
    EXPECT_EQ(traps_->ownKind, 0);
    EXPECT_EQ(traps_->effectRunning, 0);
    EXPECT_EQ(man_->slideCount[0], 0);
}

// Plays two effects of this machine's own player in full. The sink lasts until the host's escape
// notice, however many frames pass; the altered controls last until the host has counted the
// steps.
TEST_F(TrapManagerTest, TheSinkEndsByItsEscapeNoticeAndTheControlsByTheHostsStepCount)
{
    GoDown();
    ASSERT_TRUE(seam_.FramesUntil([] { return UndergroundCycle_GetState() == UndergroundCycleState::Search; }));
    Place(0, 100, 200, 0);
    // The avatar's position is kept apart from the ruling one. The burst and the model appear at
    // the avatar, and it must already be on the trap tile for the wait to end at once.
    s_.avatarX = 100;
    s_.avatarZ = 200;
    TrapManager_AddRecord(100, 200, 8, 11);
    size_t mark = s_.sent.size();
    ASSERT_EQ(TrapManager_CheckPlayer(0), 1u);
    Deliver(mark);
    ASSERT_EQ(traps_->ownKind, 11);
    Frames(4);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_CAUGHT);
    EXPECT_EQ(s_.trapBursts, (std::vector<std::pair<s32, s32>> { { 100, 200 } })) << "the burst where he stands";
    EXPECT_NE(man_->stopReasons & 16, 0u) << "held during the opening";
    // On the trap tile the wait ends at once; 30 frames later he may turn,
    // sunk 2.0 into model 32 at scale 2.
    Frames(33);
    // State 7 is the sunk state: stop reason 16 is gone so that he can turn on the spot, while the
    // host's hold 4 still keeps him on the tile.
    EXPECT_EQ(man_->stopReasons & 16, 0u);
    EXPECT_EQ(traps_->effect.state, 7);
    ASSERT_EQ(s_.trapModels.size(), 1u);
    EXPECT_EQ(s_.trapModels[0], (std::array<s32, 4> { 100, 200, 2, 32 }));
    EXPECT_EQ(s_.avatarHeights, (std::vector<s32> { -2 * 4096 }));
    Frames(20);
    EXPECT_TRUE(s_.Sent(TRAP_CMD_DONE).empty()) << "sunk until the escape notice";
    Send(TrapManager_HandleSinkEscape, 3, { 0 });
    EXPECT_EQ(traps_->effect.state, 7) << "the notice counts only from link id 0";
    Send(TrapManager_HandleSinkEscape, 0, { 1 });
    EXPECT_EQ(traps_->effect.state, 7) << "another player's";
    Send(TrapManager_HandleSinkEscape, 0, { 0 });
    Frames(5);
    ASSERT_EQ(s_.Sent(TRAP_CMD_DONE).size(), 1u) << "after the escape jump";
    // Heights are in units of 4096 for 1.0. The first jump frame lifts him from -2 to -1, the next
    // four by 4 each: 3, 7, 11, 15.
    EXPECT_EQ(s_.avatarHeights,
        (std::vector<s32> { -2 * 4096, -1 * 4096, 3 * 4096, 7 * 4096, 11 * 4096, 15 * 4096 }));
    EXPECT_EQ(s_.ModelsShown(), 0u) << "the model goes with the jump";
    Frames(1);
    EXPECT_EQ(s_.avatarHeights.back(), 0) << "back on the ground";
    // His report has been sent but nobody has acted on it. The host's handler is called for it
    // here, and the end it broadcasts clears ownKind.
    TrapManager_HandleTrapDone(0, 0, nullptr, nullptr);
    Deliver(mark);
    EXPECT_EQ(traps_->ownKind, 0);
    EXPECT_EQ(traps_->effectRunning, 0);
    EXPECT_EQ(Hold(0), 0u);
    EXPECT_EQ(traps_->escapedNews[0], 1);
    // The controls: keys altered after the opening, ended by the host when
    // the 30 steps are counted.
    TrapManager_AddRecord(100, 200, 8, 13);
    ASSERT_EQ(TrapManager_CheckPlayer(0), 1u);
    Deliver(mark);
    EXPECT_EQ(man_->stepCountdown[0], 30);
    Frames(31);
    EXPECT_EQ(traps_->effect.state, 1);
    EXPECT_EQ(man_->stopReasons & 16, 0u) << "he walks with altered keys";
    // A pause drops the effect, not the catch.
    TrapManager_Pause();
    EXPECT_EQ(traps_->effectRunning, 0);
    EXPECT_EQ(traps_->ownKind, 13);
    TrapManager_Resume();
    TrapManager_OnCountEnded(0, 1);
    EXPECT_EQ(s_.Sent(TRAP_CMD_ENDED).back().data, (std::vector<u8> { 13, 0, 1, 0 }));
    Deliver(mark);
    EXPECT_EQ(traps_->effectRunning, 0);
    EXPECT_EQ(traps_->ownKind, 0);
    EXPECT_EQ(man_->stepCountdown[0], 0);
}

// Checks which ticker text each event gives and the order of the names. The message bank is built
// so that a text shows its own number, then both name placeholders.
TEST_F(TrapManagerTest, AnAlertGivesOnlyItsAlertTextAndOthersTellWhoCaughtWhom)
{
    // The bank needs an entry for each number up to the highest one used; those not under test are
    // a plain x, so a wrong choice does not match.
    std::vector<test::Codes> bank(140, test::GameText("x"));
    for (u32 m : { 90u, 98u, 99u, 100u, 116u, 117u, 118u }) {
        test::Codes text = test::GameChars("M" + std::to_string(m) + " ");
        const test::Codes a = test::Placeholder(0);
        const test::Codes b = test::Placeholder(1);
        text.insert(text.end(), a.begin(), a.end());
        text.insert(text.end(), b.begin(), b.end());
        text.push_back(0xFFFF);
        bank[m] = text;
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(bank, 1) } });
    test::SeamPlayerArrives(1, "ANNA");
    test::SeamPlayerArrives(2, "BO");
    GoDown();
    String *out = String_New(100, HEAP_ID_APPLICATION);
    const auto text = [&] {
        return std::vector<u16>(String_GetChars(out), String_GetChars(out) + String_GetLength(out));
    };
    // Finds the expected characters anywhere in the text, without comparing what comes before or
    // after them.
    const auto has = [&](const std::string &what) {
        const auto t = text();
        const auto w = test::GameChars(what);
        return std::search(t.begin(), t.end(), w.begin(), w.end()) != t.end();
    };
    size_t mark = s_.sent.size();
    // Player 1 in an alert of player 2's.
    Place(1, 100, 200, 0);
    TrapManager_AddRecord(100, 200, 2, 24);
    ASSERT_EQ(TrapManager_CheckPlayer(1), 1u);
    Deliver(mark);
    EXPECT_EQ(TrapManager_PollCatchText(out), 0u) << "no 99 or 100 for an alert";
    ASSERT_EQ(TrapManager_PollEventText(out), 1u);
    EXPECT_TRUE(has("M117 ANNA"));
    // Polling takes the event away, so the same one is not given twice.
    EXPECT_EQ(TrapManager_PollEventText(out), 0u);
    TrapManager_HandleTrapDone(1, 0, nullptr, nullptr);
    Deliver(mark);
    EXPECT_EQ(TrapManager_PollEventText(out), 0u) << "no escape text after an alert";
    // Player 1 in a sink of player 2's: both names; then the escape.
    TrapManager_AddRecord(100, 200, 2, 11);
    ASSERT_EQ(TrapManager_CheckPlayer(1), 1u);
    Deliver(mark);
    ASSERT_EQ(TrapManager_PollCatchText(out), 1u);
    // The caught player fills the first placeholder and the trap's owner the second. For a rescue
    // below it is the rescuer first and the freed player second, hence BOANNA.
    EXPECT_TRUE(has("M100 ANNABO"));
    TrapManager_Rescue(2, 1);
    Deliver(mark);
    ASSERT_EQ(TrapManager_PollCatchText(out), 1u);
    EXPECT_TRUE(has("M116 BOANNA"));
    // A natural one: one name.
    TrapManager_AddRecord(100, 200, 9, 13);
    ASSERT_EQ(TrapManager_CheckPlayer(1), 1u);
    Deliver(mark);
    ASSERT_EQ(TrapManager_PollCatchText(out), 1u);
    EXPECT_TRUE(has("M99 ANNA"));
    TrapManager_HandleTrapDone(1, 0, nullptr, nullptr);
    Deliver(mark);
    ASSERT_EQ(TrapManager_PollEventText(out), 1u);
    EXPECT_TRUE(has("M98 ANNA"));
    String_Free(out);
}

// Plays a player's machine, not the host's. A rescue must end the running effect on the spot
// without a report of its own, because the host already knows that the catch is over.
TEST_F(TrapManagerTest, AFreedPlayersEffectEndsWithoutAStepOffAndTheRescuerCountsIt)
{
    GoDown();
    // From here on this machine is player 2, and commands from link id 0 come from another
    // machine.
    s_.ownId = 2;
    Place(2, 100, 200, 0);
    // The host (id 0 here is another machine) caught player 2 in a sink.
    const TrapEventRecord caught { { 100, 200, 11, 0 }, 8, 2 };
    Send(TrapManager_HandleCaught, 0, std::vector<u8>(reinterpret_cast<const u8 *>(&caught),
                                          reinterpret_cast<const u8 *>(&caught) + 8));
    ASSERT_EQ(traps_->ownKind, 11);
    // Long enough to get past the opening and into the sunk state, so that there is a model and a
    // lowered avatar for the abort to put right.
    Frames(40);
    EXPECT_EQ(traps_->effectRunning, 1);
    EXPECT_EQ(s_.ModelsShown(), 1u) << "sunk into the model";
    const size_t before = s_.sent.size();
    // The bytes are the rescuer, the freed player and the kind. Here 4 frees this player; further
    // down 2 is the rescuer, so this machine counts it in record 9.
    Send(TrapManager_HandleRescued, 0, { 4, 2, 11 });
    EXPECT_EQ(traps_->ownKind, 0);
    EXPECT_EQ(traps_->effectRunning, 0);
    EXPECT_EQ(s_.ModelsShown(), 0u) << "the abort takes the model away";
    EXPECT_EQ(s_.avatarHeights.back(), 0);
    EXPECT_EQ(s_.sent.size(), before) << "nothing sent: no step off, no report";
    EXPECT_EQ(traps_->rescued[4], 2);
    // This machine frees another.
    Send(TrapManager_HandleRescued, 0, { 2, 6, 13 });
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 9), 1u);
    EXPECT_EQ(LastBoxMessage(), TRAP_MSG_FREED);
    // Ids above 7 drop the command.
    Send(TrapManager_HandleRescued, 0, { 9, 6, 13 });
    Send(TrapManager_HandleRescued, 0, { 2, 8, 13 });
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 9), 1u);
    // Only from link id 0.
    Send(TrapManager_HandleRescued, 3, { 2, 6, 13 });
    EXPECT_EQ(UndergroundBlock_GetRecord(block_, 9), 1u);
}

// A catch that does not come from a trap record is marked in its flags, and the mark bars a rescue
// until the host releases the player.
TEST_F(TrapManagerTest, ACatchWithoutARecordCannotBeRescuedUntilReleased)
{
    GoDown();
    Place(3, 100, 200, 0);
    TrapManager_CatchWithoutRecord(3, TRAP_NO_RECORD_OWNER, 12, 100, 200, 2);
    const TrapEventRecord event = LastEvent(TRAP_CMD_CAUGHT);
    // Shifts bind before the or: the player 3 in the low bits, the last argument 2 moved up by
    // four as 32, together 35, plus the mark for the absent record.
    EXPECT_EQ(event.flags, 3 | 2 << 4 | TRAP_EVENT_NO_RECORD);
    // Starting from 0 replays what was sent since the visit began, including the catch above,
    // which went out before mark existed.
    size_t mark = 0;
    Deliver(mark);
    EXPECT_EQ(TrapManager_IsNoRescueCatch(3), 1u);
    TrapManager_HandleRelease(3, 0, nullptr, nullptr);
    EXPECT_EQ(TrapManager_IsNoRescueCatch(3), 0u);
    EXPECT_EQ(Hold(3), 0u);
}

// Dropping player 4 removes the traps of his group and ends his own catch. Of the four records the
// catch has used up one and the drop takes two, which leaves the natural one at 102.
TEST_F(TrapManagerTest, ALeavingPlayersGroupGoesAndHeIsLetGo)
{
    GoDown();
    TrapManager_AddRecord(100, 100, 4, 5);
    TrapManager_AddRecord(101, 100, 4, 6);
    TrapManager_AddRecord(102, 100, 9, 6);
    Place(4, 120, 100, 0);
    TrapManager_AddRecord(120, 100, 9, 12);
    ASSERT_EQ(TrapManager_CheckPlayer(4), 1u);
    TrapManager_DropPlayer(4);
    EXPECT_EQ(TrapManager_CountIndexed(), 1u);
    EXPECT_EQ(TrapManager_HasTrapAt(102, 100), 1u);
    EXPECT_EQ(Hold(4), 0u);
    EXPECT_EQ(man_->escapeCount[4], 0);
    EXPECT_EQ(traps_->caughtKind[4], 0);
    // These ids belong to no player. No state is checked afterwards; the calls only have to
    // return.
    TrapManager_DropPlayer(8);
    TrapManager_DropPlayer(255);
}

// Fills the saved trap entries with random bytes and loads them for 30 rounds. What cannot be a
// trap must be left out of the records, yet stay in the save byte for byte. The seed is fixed, so
// a failing round can be repeated.
TEST_F(TrapManagerTest, SavedTrapEntriesOfAnyBytesLoadOnlyWhatCanBeAndKeepTheSave)
{
    std::mt19937 random(12);
    for (u32 round = 0; round < 30; round++) {
        SCOPED_TRACE(round);
        for (u32 i = 0; i < 64; i++) {
            block_->naturalTrapKinds[i] = static_cast<u8>(random());
        }
        for (u8 &b : block_->naturalTrapPositions) {
            b = static_cast<u8>(random());
        }
        for (u32 i = 0; i < 16; i++) {
            block_->ownTrapKinds[i] = static_cast<u8>(random());
            block_->ownTrapSlots[i] = static_cast<u8>(random());
        }
        for (u8 &b : block_->ownTrapPositions) {
            b = static_cast<u8>(random());
        }
        // Copied before the visit starts, so in round 0 the comparison covers the start as well as
        // the reset.
        std::vector<u8> saved(reinterpret_cast<u8 *>(block_), reinterpret_cast<u8 *>(block_) + sizeof *block_);
        if (round == 0) {
            GoDown();
        }
        TrapManager_Reset(0);
        EXPECT_EQ(std::memcmp(saved.data(), block_, sizeof *block_), 0) << "nothing of the save is lost";
        u32 loadable = 0;
        for (u32 i = 0; i < 64; i++) {
            u16 x = 0;
            u16 z = 0;
            UndergroundBlock_UnpackPosition(block_->naturalTrapPositions + 3 * i, &x, &z);
            loadable += block_->naturalTrapKinds[i] >= 1 && block_->naturalTrapKinds[i] <= 35 && x < 960 && z < 960;
        }
        // An upper limit and not an exact count, since a usable entry can still be refused, for
        // example when its tile is already taken.
        EXPECT_LE(TrapManager_CountIndexed(), loadable);
        for (u32 i = 0; i < TrapManager_CountIndexed(); i++) {
            EXPECT_GE(traps_->index[i]->kind, 1);
            EXPECT_LE(traps_->index[i]->kind, 35);
        }
        for (const TrapRecord &own : traps_->ownTraps) {
            // Kind 0 is allowed here because the own list keeps its empty places; the index above
            // holds no such entries.
            EXPECT_LE(own.kind, 35);
        }
        // Everything that can be caught catches safely.
        for (u32 i = 0; i < TrapManager_CountIndexed() && i < 4; i++) {
            // The first entry is taken each time, since a catch removes it and moves another to
            // the front. r is read before the check only: afterwards it may point to a different
            // trap.
            const TrapRecord *r = traps_->index[0];
            Place(1, r->x, r->z, 0);
            size_t mark = s_.sent.size();
            TrapManager_CheckPlayer(1);
            Deliver(mark);
            // Lets player 1 go again, so that the next trap meets a free player.
            TrapManager_HandleTrapDone(1, 0, nullptr, nullptr);
            Deliver(mark);
        }
    }
}

// Sends random commands to the handlers, first as the host and then as player 3. It expects no
// particular answers, only that the calls return and that the records stay within their limits.
TEST_F(TrapManagerTest, AFuzzingPeerGetsDefinedAnswersOnly)
{
    GoDown();
    const Handler handlers[] = { TrapManager_HandlePlaceRequest, TrapManager_HandlePlaceResult,
        TrapManager_HandleTrapList, TrapManager_HandleTrapListAck, TrapManager_HandleDisarmed,
        TrapManager_HandleCaught, TrapManager_HandlePushStart, TrapManager_HandleSinkEscape,
        TrapManager_HandleTrapDone, TrapManager_HandleTrapEnded, TrapManager_HandleRelease,
        TrapManager_HandleRescued, TrapManager_HandleCaughtMask };
    std::mt19937 random(5);
    for (u32 own : { 0u, 3u }) {
        s_.ownId = own;
        for (u32 i = 0; i < 4'000; i++) {
            // Sizes from 0 to 99 include the 96 of a trap list as well as the short commands, so
            // some get past the size checks.
            const u32 size = random() % 100;
            std::vector<u8> data(size);
            for (u8 &b : data) {
                // About a quarter of the bytes stay below 40, so that valid kinds and player ids
                // turn up often enough to reach the code behind the range checks.
                b = static_cast<u8>(random() % 4 == 0 ? random() % 40 : random());
            }
            // Coordinates run to 999, a little past the map's last tile at 959.
            Place(random() % 8, static_cast<u16>(random() % 1'000), static_cast<u16>(random() % 1'000), random() % 4);
            const Handler handler = handlers[random() % std::size(handlers)];
            // Senders 8 to 11 are no players, and an empty command comes with a null pointer about
            // half the time.
            handler(random() % 12, size, size == 0 && random() % 2 == 0 ? nullptr : data.data(), nullptr);
            // Now and then the effect and the trap check run on whatever state the commands have
            // left behind.
            if (i % 50 == 0) {
                Frames(1);
                TrapManager_CheckPlayer(random() % 8);
            }
        }
    }
    EXPECT_LE(TrapManager_CountIndexed(), TRAP_RECORDS);
    for (u32 i = 0; i < TrapManager_CountIndexed(); i++) {
        EXPECT_LE(traps_->index[i]->kind, 35);
        EXPECT_LT(traps_->index[i]->x, 960);
    }
    EXPECT_LE(traps_->ownKind, 35);
}

// Uses no fixture, so no visit has been started and there is no manager. Each entry point must
// notice that before it touches any state.
TEST(TrapManagerAbsent, EveryEntryPointAnswersNothingWithoutAVisit)
{
    ASSERT_EQ(TrapManager_Get(), nullptr);
    // The sizes passed below are those the handlers expect, such as 96 for a list and 8 for an
    // event, so a wrong size is not what turns them away.
    const u8 data[96] = {};
    TrapManager_HandlePlaceRequest(0, 1, data, nullptr);
    TrapManager_HandleTrapList(0, 96, data, nullptr);
    TrapManager_HandleCaught(0, 8, data, nullptr);
    TrapManager_HandleRescued(0, 3, data, nullptr);
    TrapManager_HandleTrapEnded(0, 4, data, nullptr);
    TrapManager_HandleDisarmed(0, 8, data, nullptr);
    EXPECT_EQ(TrapManager_HasTrapAt(1, 1), 0u);
    EXPECT_EQ(TrapManager_CheckPlayer(0), 0u);
    EXPECT_EQ(TrapManager_TryDisarm(0, 1, 1, 0), 0u);
    // The null string is harmless as long as the missing manager is noticed before the text is
    // written.
    EXPECT_EQ(TrapManager_PollCatchText(nullptr), 0u);
    EXPECT_EQ(TrapManager_PollEventText(nullptr), 0u);
    EXPECT_EQ(TrapManager_IsTrapListAcked(), 0u);
    // These return nothing to compare; the test passes if they come back.
    TrapManager_Rescue(0, 1);
    TrapManager_AbortOwnEffect(0, 1);
    TrapManager_Update();
}

} // namespace
