// The club room's commands 22-24 between the game and a partner played by
// the seam: with a room's work installed each reaches the registered
// receivers with its sender (the start's sync point started once, as the
// receiver answers), installed bare none reaches them.
#include "game/link/club_room_comm.h"

#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lays out two words low byte first: Words(1, 5) gives 1 0 0 0 5 0 0 0, the eight bytes an answer
// carries.
std::vector<u8> Words(u32 first, u32 second)
{
    std::vector<u8> bytes;
    for (u32 word : { first, second }) {
        for (u32 i = 0; i < 4; i++) {
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

struct Send {
    u32 command;
    std::vector<u8> data;
};

// What the receivers saw, kept in the work record they were installed with.
struct Room {
    u32 answers = 0;
    // 99 is no player's id here, so a later 1 can only have been written by the receiver.
    u32 lastSender = 99;
    std::vector<u8> lastAnswer;
    u32 starts = 0;
    u32 values = 0;
    u32 value = 0;
};

// The lambdas capture nothing, so they convert to plain function pointers and must reach their
// Room through the work pointer.
const ClubRoomReceivers kReceivers = {
    [](void *work, u32 sender, const void *data) {
        auto *room = static_cast<Room *>(work);
        room->answers++;
        room->lastSender = sender;
        // No length comes with the data. The 8 has to match the size the command table gives an
        // answer, which the table test below checks.
        room->lastAnswer.assign(static_cast<const u8 *>(data), static_cast<const u8 *>(data) + 8);
    },
    [](void *work, u32) {
        auto *room = static_cast<Room *>(work);
        // Answers 1 to the first start and 0 to later ones. Two starts thus count as 2 here while
        // the sync point is announced once.
        return ++room->starts == 1 ? 1u : 0u;
    },
    [](void *work, u32, const void *data) {
        auto *room = static_cast<Room *>(work);
        const auto *bytes = static_cast<const u8 *>(data);
        // The top byte is widened before its shift, since 24 places could reach the sign bit of an
        // int. Bytes 78 56 34 12 become 0x12345678.
        room->value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
        room->values++;
    },
};

struct RoomCase {
    const char *name;
    bool withRoom;
    std::vector<Send> sends;
    u32 answers;
    std::vector<u8> lastAnswer;
    u32 starts;
    u32 value;
    u32 values;
    u32 syncSends; // the game's announcements of point 13
};

class ClubRoomCommTest : public testing::TestWithParam<RoomCase> {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->SetTakeServices(true);
        seam_->Start();
        Comm_RequestRelayMode();
        // The switch to relay mode takes some frames of exchange, so it is polled for at most 30.
        // If the check below fails, the test body is skipped but TearDown still runs.
        for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(Comm_IsRelayMode(), 1u);
        // Replies are emptied only now, so the switch above still ran with the seam's own.
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam_->Frames(3);
    }

    void TearDown() override
    {
        // The installed work pointer refers to a Room local to the test body, which no longer
        // exists here, so the table goes before the seam does.
        CommCmd_SetTable(nullptr, 0, nullptr);
        ClubRoomComm_SetReceivers(nullptr);
        seam_.reset();
    }

    u32 SyncSends(u32 point) const
    {
        u32 count = 0;
        for (const test::LinkBlock &block : seam_->Received()) {
            // The whole && chain is the condition: a sync block for another point or of another
            // length adds 0.
            count += block.command == COMM_CMD_SYNC_NO && block.data.size() == 1 && block.data[0] == point ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_P(ClubRoomCommTest, ThePartnersCommandsReachTheRoomOnlyWhileItsWorkIsInstalled)
{
    const RoomCase &c = GetParam();
    Room room;
    ClubRoomComm_SetReceivers(&kReceivers);
    if (c.withRoom) {
        ClubRoomComm_SetTable(&room);
    } else {
        // The receivers are registered in this case too, so it is the lack of a work record that
        // keeps the room unchanged.
        ClubRoomComm_SetTableBare();
    }
    for (const Send &send : c.sends) {
        // A start has no data, and is sent as a null pointer with length 0.
        ASSERT_EQ(seam_->PeerSend(1, send.command, send.data.empty() ? nullptr : send.data.data(),
                      static_cast<u32>(send.data.size())),
            1u);
        // Lets each command arrive before the next is sent, so that the last answer or value is
        // well defined.
        seam_->Frames(4);
    }
    seam_->Frames(4);
    EXPECT_EQ(Comm_HasError(), 0u) << "every command parsed with its size";
    EXPECT_EQ(room.answers, c.answers);
    EXPECT_EQ(room.lastAnswer, c.lastAnswer);
    // Without an answer the sender stays 99 and there is nothing to compare.
    if (c.answers != 0) {
        EXPECT_EQ(room.lastSender, 1u) << "the sender's net id";
    }
    EXPECT_EQ(room.starts, c.starts);
    EXPECT_EQ(room.value, c.value);
    EXPECT_EQ(room.values, c.values);
    EXPECT_EQ(SyncSends(CLUB_ROOM_SYNC_START), c.syncSends);
}

// After the sends come the expected answers, last answer, starts, value, value count and sync
// announcements. The bare case expects zeros throughout although it sends all three commands.
const RoomCase kRoomCases[] = {
    { "AnAnswerReachesTheRoomWithItsSender", true, { { CLUB_ROOM_CMD_ANSWER, Words(1, 5) } }, 1, Words(1, 5), 0, 0, 0,
        0 },
    { "AnAnswerForAnyTargetIsTheRoomsToJudge", true,
        { { CLUB_ROOM_CMD_ANSWER, Words(8, 5) }, { CLUB_ROOM_CMD_ANSWER, Words(0xFFFF'FFFF, 300) } }, 2,
        Words(0xFFFF'FFFF, 300), 0, 0, 0, 0 },
    { "TwoStartsStartTheSyncPointOnce", true, { { CLUB_ROOM_CMD_START, {} }, { CLUB_ROOM_CMD_START, {} } }, 0, {}, 2,
        0, 0, 1 },
    { "AValueReplacesTheLast", true,
        { { CLUB_ROOM_CMD_VALUE, { 1, 0, 0, 0 } }, { CLUB_ROOM_CMD_VALUE, { 0x78, 0x56, 0x34, 0x12 } } }, 0, {}, 0,
        0x1234'5678, 2, 0 },
    { "InstalledBareNothingChanges", false,
        { { CLUB_ROOM_CMD_ANSWER, Words(1, 5) }, { CLUB_ROOM_CMD_START, {} }, { CLUB_ROOM_CMD_VALUE, { 9, 0, 0, 0 } } },
        0, {}, 0, 0, 0, 0 },
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Room, ClubRoomCommTest, testing::ValuesIn(kRoomCases),
    [](const testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

TEST(ClubRoomCommTable, ThreeCommandsOf8_0And4BytesFrom22)
{
    ClubRoomComm_SetTableBare();
    ASSERT_EQ(CommCmd_GetRoomTableSize(), 3u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_ANSWER), 8u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_START), 0u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_VALUE), 4u);
    // Three commands from 22 end at 24, so 25 is the first unknown id.
    EXPECT_EQ(CommCmd_IsKnown(25), 0u);
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
    // There is no fixture to clean up after this test, so it removes the table itself.
    CommCmd_SetTable(nullptr, 0, nullptr);
    Comm_ClearCommandError();
}

} // namespace
