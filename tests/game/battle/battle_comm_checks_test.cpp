// The battle link set's checks on a running link (the seam plays the
// partner): the rings' wrap and overflow, the senders waiting for an empty
// send ring, the order of many records, and the start-up blocks of players
// the battle does not have.
#include "display/display_system_fixture.h"

#include "battle_fixture.h"
#include "game/battle/battle_comm.h"
#include "game/battle/battle_setup_access.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "support/link_seam.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A running two-player link in relay mode whose partner answers nothing:
// every display message the game sends comes back through the frames.
std::unique_ptr<test::LinkSeam> RelayLink()
{
    // Frames only move once the seam has started, so the relay request and the reply hook come
    // after Start. The empty reply list keeps the partner from adding blocks of its own, which
    // lets the tests count traffic exactly.
    auto seam = std::make_unique<test::LinkSeam>(0, 1);
    seam->Start();
    // With the link state machine's context gone, a raised link error does not stop the exchange,
    // so a test can set off the error and still run frames.
    CommState_Destroy();
    Comm_RequestRelayMode();
    seam->Frames(3);
    seam->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    return seam;
}

// Runs a linked battle on top of the relay link. queue0 is the ring the send task empties towards
// the link; queue1 takes what command 23 brings in. The tests set the ring indices directly and
// run the task list by hand, so each step between queueing and delivery can be checked alone.
class BattleCommRingsTest : public test::DisplaySystemFixture {
protected:
    std::unique_ptr<test::LinkSeam> seam_;

    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        seam_ = RelayLink();
        // The link has to be running before the battle system is built, since building it attaches
        // the link tasks; the assertion below stops the test if it came up unlinked.
        Build(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        ASSERT_TRUE(BattleChannel_IsLinked(system_));
        // The drop counter and the aux flag are not part of system_, so a fresh system does not
        // clear what an earlier test left in them.
        BattleComm_ResetDroppedMessages();
        CommState_SetAuxFlag(0);
    }

    void TearDown() override
    {
        // SetUp can stop at its assertions, hence the null check. The battle lets go of its tasks
        // and command table while the link still exists; only then is the seam destroyed.
        if (system_ != nullptr) {
            BattleComm_Finish(system_);
        }
        seam_.reset();
        DisplaySystemFixture::TearDown();
    }

    // Returns copies of the display blocks the partner has received since the link started. The
    // list keeps growing, so callers compare sizes before and after a step or expect a running
    // total.
    std::vector<std::vector<u8>> SentDisplayBlocks() const
    {
        std::vector<std::vector<u8>> sent;
        for (const test::LinkBlock &b : seam_->Received()) {
            if (b.command == BATTLE_COMM_DISPLAY) {
                sent.push_back(b.data);
            }
        }
        return sent;
    }
};

// A record that would pass byte 4,095 starts at 0 and the end mark keeps
// where the reader turns back; one that just fits stays where it is.
TEST_F(BattleCommRingsTest, ASendRecordPastTheRingsEndWrapsToTheStartAndTheReaderFollows)
{
    struct Case {
        u32 payload;
        u16 writeAfter;
        s16 endMark;
    };
    // Each record has a 4-byte header. From 4,000, a payload of 92 needs 96 bytes and would end at
    // 4,096, so it goes to 0, the writer stops at 96 and 4,000 becomes the end mark. A payload of
    // 91 ends at 4,095 and stays in place with no mark.
    const Case cases[] = { { 92, 96, 4'000 }, { 91, 4'095, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        BattleRing &ring = system_->queue0;
        ring.read = 4'000;
        ring.write = 4'000;
        ring.end = 0;
        std::vector<u8> payload(c.payload, 0);
        // A marker in the first payload byte, found at offset 4 of the sent block behind the
        // header. It tells the wrapped record from stale bytes at the old position.
        payload[0] = 7;
        BattleComm_QueueMessage(system_, BATTLE_CHANNEL_DONE, 1, payload.data(), c.payload);
        EXPECT_EQ(ring.write, c.writeAfter);
        EXPECT_EQ(ring.end, c.endMark);
        EXPECT_EQ(CommState_GetAuxFlag(), 0u);
        const size_t before = SentDisplayBlocks().size();
        SysTask_RunList(SysTask_GetMainList());
        seam_->Frames(3);
        const std::vector<std::vector<u8>> sent = SentDisplayBlocks();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().size(), 4 + c.payload);
        EXPECT_EQ(sent.back()[4], 7) << "the record itself went, not what lay at 4,000";
        EXPECT_EQ(ring.read, ring.write) << "the reader caught up";
        // Let the echoes go through the receive ring.
        for (int i = 0; i < 4; i++) {
            // The relay returns the sent record to this machine too. Four rounds of tasks and
            // frames drain that copy, so it does not reach into the next case.
            SysTask_RunList(SysTask_GetMainList());
            seam_->Frame();
        }
    }
}

// The displays cannot stay in step once a message is lost: a send ring
// without room, or a message longer than a record carries, raises link
// error kind 1 and writes nothing.
TEST_F(BattleCommRingsTest, AMessageTheSendRingCannotTakeRaisesTheLinkError)
{
    struct Case {
        const char *name;
        u16 read;
        u16 write;
        s16 end;
        u32 payload;
        bool raised;
    };
    // With the 4-byte header, the second row needs 104 bytes from 100 and would end at 204, past
    // the reader at 200. The third needs 64 bytes at 4,050, which runs past the ring; starting
    // over at 0 would cover the unread data from 10 on.
    const Case cases[] = {
        { "room enough", 0, 0, 0, 100, false },
        { "the writer would reach the reader", 200, 100, 4'000, 100, true },
        { "a second wrap over unread records", 10, 4'050, 0, 60, true },
        { "255 bytes fit", 0, 0, 0, 255, false },
        { "256 bytes are no record", 0, 0, 0, 256, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag stays raised once set, so it is cleared for each case; otherwise a row that
        // expects no error would see the previous row's.
        CommState_SetAuxFlag(0);
        BattleRing &ring = system_->queue0;
        ring.read = c.read;
        ring.write = c.write;
        ring.end = c.end;
        const std::vector<u8> payload(c.payload, 0x33);
        BattleComm_QueueMessage(system_, BATTLE_CHANNEL_DONE, 0, payload.data(), c.payload);
        EXPECT_EQ(CommState_GetAuxFlag(), c.raised ? 1u : 0u);
        if (c.raised) {
            EXPECT_EQ(ring.write, c.write) << "nothing written";
        } else {
            EXPECT_EQ(ring.write, c.write + 4 + c.payload);
        }
        // Equal indices and no end mark make the ring empty again, so these made-up positions are
        // not left for a task to read as records.
        ring.read = ring.write = 0;
        ring.end = 0;
    }
}

// The send task and the start-up senders wait while the link's send ring
// holds anything at all.
TEST_F(BattleCommRingsTest, NothingIsSentWhileTheLinksSendRingHoldsAnything)
{
    // SendValue also waits for this sync point. Reaching it first leaves the occupied send ring as
    // the one reason for the refusals below.
    CommTiming_StartSync(BATTLE_SYNC_VALUE);
    const u8 point = BATTLE_SYNC_VALUE;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &point, 1), 1u);
    seam_->Frames(4);
    ASSERT_EQ(CommTiming_IsSyncReached(BATTLE_SYNC_VALUE), 1u);
    ASSERT_EQ(Comm_GetSendRingFree(), COMM_SEND_RING_SIZE);

    // The filler stays in the link's ring until a frame runs. SendDone then queues a record in
    // queue0, which gives the send task something to hold back.
    const std::vector<u8> filler(40, 0x11);
    ASSERT_EQ(Comm_SendCommand(BATTLE_COMM_DISPLAY, filler.data(), static_cast<u32>(filler.size())), 1u);
    ASSERT_LT(Comm_GetSendRingFree(), COMM_SEND_RING_SIZE);
    BattleChannel_SendDone(system_, 0, 9);
    const u16 read = system_->queue0.read;
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(system_->queue0.read, read) << "the send task waits";
    BattleLinkWork work {};
    EXPECT_EQ(BattleComm_PrepareParty(&work), 0u);
    EXPECT_EQ(BattleComm_SendValue(&work, 320), 0u);

    seam_->Frame();
    ASSERT_EQ(Comm_GetSendRingFree(), COMM_SEND_RING_SIZE);
    // A successful SendValue fills the link's ring again, so another frame must pass before the
    // send task can hand over its record.
    EXPECT_EQ(BattleComm_SendValue(&work, 320), 1u) << "the ring empty and the point reached";
    seam_->Frame();
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_NE(system_->queue0.read, read) << "the ring empty, the record goes";
}

// A thousand records: every one arrives, in order, and neither task hands
// over more than one a frame.
TEST_F(BattleCommRingsTest, AThousandRecordsArriveInOrderOneATaskAFrame)
{
    BattleChannel_ResetLog();
    u32 queued = 0;
    u32 lastSent = 0;
    // The frame limit ends the loop if delivery stalls; the exact counts after it then report the
    // failure.
    for (int frame = 0; frame < 6'000 && BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_DONE] < 1'000; frame++) {
        // The engine's pace: a few records whenever the ring has room.
        for (int i = 0; i < 2 && queued < 1'000; i++) {
            // The record's number goes in low byte first: 999 is 0x03E7, stored as E7 03. The
            // two-byte log read at the end rebuilds it, so a lost, doubled or swapped record shows
            // up as a wrong number.
            const u8 payload[4] = { static_cast<u8>(queued), static_cast<u8>(queued >> 8), 0, 0 };
            BattleComm_QueueMessage(system_, BATTLE_CHANNEL_DONE, 0, payload, sizeof payload);
            queued++;
        }
        const u32 delivered = BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_DONE];
        SysTask_RunList(SysTask_GetMainList());
        EXPECT_LE(BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_DONE] - delivered, 1u);
        const size_t sent = SentDisplayBlocks().size();
        seam_->Frame();
        EXPECT_LE(SentDisplayBlocks().size() - sent, 2u) << "one a frame, two in flight at most";
        lastSent = static_cast<u32>(SentDisplayBlocks().size());
        // One broken frame would otherwise repeat its failure for thousands more.
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(CommState_GetAuxFlag(), 0u) << "the ring never overflowed";
    EXPECT_EQ(lastSent, 1'000u);
    const BattleChannelLog *log = BattleChannel_GetLog();
    ASSERT_EQ(log->delivered[BATTLE_CHANNEL_DONE], 1'000u);
    // The bound on log->count keeps the check within the entries the log holds; the delivered
    // counter above has already covered the total.
    for (u32 n = 0; n < 1'000 && n < log->count; n++) {
        ASSERT_EQ(BattleChannel_ReadLogField(log->entries[n], 0, 2), n) << "record " << n;
    }
}

// The command's handler sets battleOver and writes 255 to both stop bytes. The tasks do not vanish
// at that moment: each sees its byte on the next run of the task list and clears its entry in
// linkTasks.
TEST_F(BattleCommRingsTest, ThePartnersEndCommandStopsBothTasksInTheFrameItArrives)
{
    ASSERT_EQ(seam_->PeerSend(1, BATTLE_COMM_END, nullptr, 0), 1u);
    // Arrival takes some frames, so the loop stops at the first one that sets battleOver. No task
    // list runs before the stop bytes are checked, which shows that the command itself set them.
    for (int i = 0; i < 6 && system_->battleOver == 0; i++) {
        seam_->Frame();
    }
    ASSERT_EQ(system_->battleOver, 1);
    EXPECT_EQ(*system_->linkSendFlag0, 255);
    EXPECT_EQ(*system_->linkSendFlag1, 255);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(system_->linkTasks[0], nullptr);
    EXPECT_EQ(system_->linkTasks[1], nullptr);
}

// Command 23 with a length byte past 255 or past its own data is no record.
TEST_F(BattleCommRingsTest, AReceivedRecordLongerThan255OrThanItsCommandIsDropped)
{
    struct Case {
        const char *name;
        u32 claimed;
        u32 carried;
        bool taken;
    };
    // A taken record advances the writer by header plus payload: 255 gives 259, and 0 gives 4,
    // since a bare header is still a record.
    const Case cases[] = {
        { "255 of 255", 255, 255, true },
        { "256 of 256", 256, 256, false },
        { "40 claimed, 39 carried", 40, 39, false },
        { "0 of 0", 0, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BattleRing &ring = system_->queue1;
        ring.read = ring.write = 0;
        ring.end = 0;
        std::vector<u8> block(4 + c.carried, 0);
        block[0] = BATTLE_CHANNEL_DONE;
        // The size is split low byte first, so 256 becomes 00 01. A check of the low byte alone
        // would take it for an empty record.
        block[2] = static_cast<u8>(c.claimed);
        block[3] = static_cast<u8>(c.claimed >> 8);
        // Dispatching directly skips the frames, so the handler gets a block whose length and
        // claimed size are set independently.
        CommCmd_Dispatch(1, BATTLE_COMM_DISPLAY, static_cast<u32>(block.size()), block.data());
        EXPECT_EQ(ring.write, c.taken ? 4 + c.claimed : 0u);
    }
}

// The start-up blocks of players the battle has no slot for.
class BattleCommSlotsTest : public test::BattleFixture {
protected:
    // The command table is installed with this object as its context, so it has to outlive the
    // table; TearDown removes the table before the fixture goes away.
    BattleLinkWork work_ {};
    std::unique_ptr<test::LinkSeam> seam_;

    void SetUp() override
    {
        test::BattleFixture::SetUp();
        CommState_SetAuxFlag(0);
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x8000), 0u);
        seam_ = RelayLink();
    }

    void TearDown() override
    {
        BattleComm_FreeLinkRecords(&work_);
        CommCmd_SetTable(nullptr, 0, nullptr);
        seam_.reset();
        Heap_Destroy(BATTLE_HEAP);
        test::BattleFixture::TearDown();
    }

    // Starts a case with a new setup of the given battle type and zeroed counters. The table is
    // set last because it ties work_ to the setup just made.
    void Install(u32 type)
    {
        NewSetup(type);
        work_ = {};
        BattleComm_SetTable(&work_, setup_);
    }

    // Builds the raw bytes of a TrainerInfo as the command carries them. The four bytes of the id
    // all differ, so a shifted or partial copy would not compare equal.
    static std::vector<u8> InfoBlock()
    {
        TrainerInfo info {};
        info.name[0] = 0x130;
        info.name[1] = 0xFFFF;
        info.id = 0x0102'0304;
        std::vector<u8> block(sizeof info);
        std::memcpy(block.data(), &info, sizeof info);
        return block;
    }
};

TEST_F(BattleCommSlotsTest, BlocksFromPlayersOutsideTheBattleOrItsSlotsAreDropped)
{
    struct Case {
        const char *name;
        u32 type;
        u32 command;
        u32 from;
    };
    const u32 fixed = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY;
    const u32 plain = BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK;
    // Blocks are refused for who sent them under the given battle type, not for their shape: size
    // and command are valid in each row.
    const Case cases[] = {
        { "trainer info from link id 2 with 0x80", fixed, BATTLE_COMM_TRAINER_INFO, 2 },
        { "trainer info from link id 3 with 0x80", fixed, BATTLE_COMM_TRAINER_INFO, 3 },
        { "trainer info from link id 2, not linked", plain, BATTLE_COMM_TRAINER_INFO, 2 },
        { "a value from link id 3, not linked", plain, BATTLE_COMM_VALUE, 3 },
        { "a link record from link id 5", plain, BATTLE_COMM_LINK_RECORD, 5 },
        { "partner record 1 from a child", fixed, BATTLE_COMM_PARTNER_RECORD_1, 1 },
        { "partner record 3 from a child", fixed, BATTLE_COMM_PARTNER_RECORD_3, 1 },
        { "partner party 1 from a child", fixed, BATTLE_COMM_PARTNER_PARTY_1, 1 },
        { "partner party 3 from a child", fixed, BATTLE_COMM_PARTNER_PARTY_3, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.type);
        // The size comes from the installed table, so Install must run first.
        const u32 size = CommCmd_GetSize(c.command);
        std::vector<u8> block(size, 0);
        if (c.command == BATTLE_COMM_TRAINER_INFO) {
            block = InfoBlock();
        }
        BattleSetupView before;
        Battle_ReadSetup(setup_, &before);
        std::vector<std::vector<u8>> infos;
        for (TrainerInfo *info : before.trainerInfos) {
            const auto *bytes = reinterpret_cast<const u8 *>(info);
            // An empty slot yields an empty vector, which keeps the snapshot's indices in line
            // with the slots compared below.
            infos.emplace_back(bytes, bytes + (info != nullptr ? sizeof(TrainerInfo) : 0));
        }
        CommCmd_Dispatch(c.from, c.command, size, block.data());
        EXPECT_EQ(work_.receivedCount, 0) << "not counted";
        EXPECT_EQ(work_.dropped, 1u);
        for (u32 slot = 0; slot < BATTLE_SETUP_VIEW_SLOTS; slot++) {
            const auto *bytes = reinterpret_cast<const u8 *>(before.trainerInfos[slot]);
            if (bytes != nullptr) {
                EXPECT_EQ(std::vector<u8>(bytes, bytes + sizeof(TrainerInfo)), infos[slot]) << "slot " << slot;
            }
        }
        BattleSetup_Free(setup_);
        // Cleared so that setup_ does not point at freed memory until the next Install.
        setup_ = nullptr;
    }
    // Link id 1 with 0x80 still lands in slot 2.
    Install(fixed);
    // The counter-check under the same battle type that refused ids 2 and 3: an accepted block
    // raises receivedCount and its id can be read back. The temporary block lives until the call
    // returns.
    CommCmd_Dispatch(1, BATTLE_COMM_TRAINER_INFO, sizeof(TrainerInfo), InfoBlock().data());
    EXPECT_EQ(work_.receivedCount, 1);
    EXPECT_EQ(setup_->trainerInfos[2]->id, 0x0102'0304u);
}

} // namespace
