// The online club room's commands 22-24 between the game and a partner
// played by the seam: with the room's record installed each reaches the
// room (an answer for a link id past the members dropped, the start's sync
// point started once), installed bare none changes anything.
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

struct RoomCase {
    const char *name;
    bool withRoom;
    std::vector<Send> sends;
    u8 answered;
    u32 kindOfMember1;
    u8 started;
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
        for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(Comm_IsRelayMode(), 1u);
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam_->Frames(3);
    }

    void TearDown() override
    {
        CommCmd_SetTable(nullptr, 0, nullptr);
        seam_.reset();
    }

    u32 SyncSends(u32 point) const
    {
        u32 count = 0;
        for (const test::LinkBlock &block : seam_->Received()) {
            count += block.command == COMM_CMD_SYNC_NO && block.data.size() == 1 && block.data[0] == point ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_P(ClubRoomCommTest, ThePartnersCommandsReachTheRoomOnlyWhileItsRecordIsInstalled)
{
    const RoomCase &c = GetParam();
    OnlineClubRoomLink room {};
    if (c.withRoom) {
        ClubRoomComm_SetTable(&room);
    } else {
        ClubRoomComm_SetTableBare();
    }
    for (const Send &send : c.sends) {
        ASSERT_EQ(seam_->PeerSend(1, send.command, send.data.empty() ? nullptr : send.data.data(),
                      static_cast<u32>(send.data.size())),
            1u);
        seam_->Frames(4);
    }
    seam_->Frames(4);
    EXPECT_EQ(Comm_HasError(), 0u) << "every command parsed with its size";
    EXPECT_EQ(room.answered, c.answered);
    EXPECT_EQ(room.kinds[1], c.kindOfMember1);
    EXPECT_EQ(room.started, c.started);
    EXPECT_EQ(room.value, c.value);
    EXPECT_EQ(room.values, c.values);
    EXPECT_EQ(SyncSends(CLUB_ROOM_SYNC_START), c.syncSends);
}

const RoomCase kRoomCases[] = {
    { "AnAnswerIsKeptForItsMember", true, { { CLUB_ROOM_CMD_ANSWER, Words(1, 5) } }, 0x02, 5, 0, 0, 0, 0 },
    { "AnAnswerForALinkIdPastTheMembersIsDropped", true,
        { { CLUB_ROOM_CMD_ANSWER, Words(8, 5) }, { CLUB_ROOM_CMD_ANSWER, Words(0xFFFF'FFFF, 5) } }, 0, 0, 0, 0, 0, 0 },
    { "TwoStartsStartTheSyncPointOnce", true, { { CLUB_ROOM_CMD_START, {} }, { CLUB_ROOM_CMD_START, {} } }, 0, 0, 1, 0,
        0, 1 },
    { "AValueReplacesTheLast", true,
        { { CLUB_ROOM_CMD_VALUE, { 1, 0, 0, 0 } }, { CLUB_ROOM_CMD_VALUE, { 0x78, 0x56, 0x34, 0x12 } } }, 0, 0, 0,
        0x1234'5678, 2, 0 },
    { "InstalledBareNothingChanges", false,
        { { CLUB_ROOM_CMD_ANSWER, Words(1, 5) }, { CLUB_ROOM_CMD_START, {} }, { CLUB_ROOM_CMD_VALUE, { 9, 0, 0, 0 } } },
        0, 0, 0, 0, 0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Room, ClubRoomCommTest, testing::ValuesIn(kRoomCases),
    [](const testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

TEST(ClubRoomCommTable, ThreeCommandsOf8_0And4BytesFrom22)
{
    ClubRoomComm_SetTableBare();
    ASSERT_EQ(CommCmd_GetRoomTableSize(), 3u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_ANSWER), 8u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_START), 0u);
    EXPECT_EQ(CommCmd_GetSize(CLUB_ROOM_CMD_VALUE), 4u);
    EXPECT_EQ(CommCmd_IsKnown(25), 0u);
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
    CommCmd_SetTable(nullptr, 0, nullptr);
    Comm_ClearCommandError();
}

} // namespace
