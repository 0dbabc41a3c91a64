// A hostile or vanishing partner in the link room: noise of every room
// command with any length and content, garbage answers to what the game
// sends, and a partner that leaves once the room's error check is on.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_room_harness.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

// Each test calls Enter itself, because the harness must be built after SetUp has reset the heaps
// and the task lists it runs on. The tests then disturb the link through the harness's seam and
// check what the game still holds.
class FieldCommHostileTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
    }
    void TearDown() override { room_.reset(); }

    // In the room, roaming, the partner's figure made.
    void Enter()
    {
        // The own player starts at tile (7, 10), away from the seat the table tests use, so the
        // flow settles in roaming instead of asking for a seat.
        room_ = std::make_unique<test::LinkRoomHarness>(0, 0, 7, 10, 0);
        FieldComm_Init(nullptr);
        FieldComm_EnterBattleRoom(nullptr);
        ASSERT_TRUE(room_->FramesUntil([] { return FieldComm_GetState() == FieldCommState::RoomWaitSeated; }, 900));
        // Reaching the state is not enough: the partner's figure is made separately and may come
        // some frames later.
        ASSERT_TRUE(room_->FramesUntil([&] { return room_->FigureOf(1) != nullptr; }, 60));
    }

    // Every figure the room made stands on the map.
    void ExpectFiguresOnTheMap() const
    {
        for (const auto &figure : room_->Figures()) {
            EXPECT_LT(figure->x, test::LinkRoomHarness::kMapTiles);
            EXPECT_LT(figure->z, test::LinkRoomHarness::kMapTiles);
            // Local ids are a base plus a player id, so the upper bound is exclusive.
            EXPECT_GE(figure->localId, COMM_PLAYER_LOCAL_ID_BASE);
            EXPECT_LT(figure->localId, COMM_PLAYER_LOCAL_ID_BASE + COMM_PLAYER_IDS);
        }
    }

    std::unique_ptr<test::LinkRoomHarness> room_;
};

TEST_F(FieldCommHostileTest, NoiseOfEveryRoomCommandChangesNothingOutsideTheRecords)
{
    // Fixed seeds make a failing run repeatable, and the seed is printed with most checks.
    for (const u32 seed : { 1u, 7u, 42u, 1234u }) {
        Enter();
        room_->SetPartnerQuiet(true);
        std::mt19937 noise(seed);
        // Blocks go by reference: they stay here until the seam is gone.
        std::deque<std::vector<u8>> blocks;
        for (u32 frame = 0; frame < 240; frame++) {
            const u32 command = FIELD_COMM_FIRST_COMMAND + noise() % FIELD_COMM_COMMANDS;
            const u32 size = FieldComm_GetCommandSize(command);
            // A command of fixed size gets exactly that many random bytes; a variable one gets 0
            // to 39, so empty blocks occur too.
            std::vector<u8> data(size == COMM_SIZE_VARIABLE ? noise() % 40 : size);
            for (u8 &byte : data) {
                byte = static_cast<u8>(noise());
            }
            // Senders 0-3 are the link's; the partner also names others.
            blocks.push_back(std::move(data));
            // The vector was moved into the deque, so pointer and size come from the stored block
            // and not from the emptied local.
            room_->Seam().PeerSendByRef(1, command, blocks.back().data(), static_cast<u32>(blocks.back().size()));
            room_->Frame();
            if (frame % 16 == 0) {
                const u8 id = static_cast<u8>(noise());
                const u8 update[4] = { static_cast<u8>(noise()), static_cast<u8>(noise()), static_cast<u8>(noise()),
                    static_cast<u8>(noise()) };
                // These go straight to the dispatcher, past the seam, so the sender can be 0 to
                // 15. It happens on frames 0, 16 and so on up to 224, 15 times per seed.
                CommCmd_Dispatch(noise() % 16, COMM_CMD_PLAYER_UPDATE, 4, update);
                // One byte is both sender and content: 0x25 arrives from sender 5 with the payload
                // 0x25.
                CommCmd_Dispatch(id % 16, COMM_CMD_SEAT_STATE, 1, &id);
                CommCmd_Dispatch(id % 16, COMM_CMD_PLAYER_INPUT, 1, &id);
            }
        }
        room_->Frames(30);
        EXPECT_EQ(Comm_HasError(), 0u) << seed;
        ASSERT_NE(FieldComm_GetMan(), nullptr) << seed;
        EXPECT_LT(static_cast<u32>(FieldComm_GetState()), static_cast<u32>(FieldCommState::Count));
        // The player records may be absent by now, so they are checked only if they exist.
        if (const CommPlayerMan *man = CommPlayer_GetMan()) {
            for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
                EXPECT_LE(man->inputState[id], 1) << seed;
                // The remainder keeps the index within 0 to 3 while the loop runs over the larger
                // range of ids.
                EXPECT_LE(man->seatCheck[id % 4], 1) << seed;
            }
        }
        ExpectFiguresOnTheMap();
        // The room goes before the blocks, which are destroyed at the end of this pass of the
        // loop.
        room_.reset();
    }
}

TEST_F(FieldCommHostileTest, GarbageAnswersNeitherFaultNorMoveAnybodyOffTheMap)
{
    for (const u32 seed : { 3u, 99u, 2026u }) {
        Enter();
        room_->Seam().SendGarbage(seed);
        room_->Frames(300);
        ExpectFiguresOnTheMap();
        room_.reset();
    }
}

TEST_F(FieldCommHostileTest, APartnerLostInTheRoomIsALinkError)
{
    Enter();
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
    // A kind of 0 beforehand shows that the later change comes from the partner leaving.
    EXPECT_EQ(CommState_GetErrorKind(), 0u);
    room_->Seam().Leave(1);
    ASSERT_TRUE(room_->FramesUntil([] { return CommState_GetErrorKind() != 0; }, 120));
    EXPECT_EQ(CommState_GetErrorKind(), 1u) << "the communication error screen's kind";
    EXPECT_EQ(room_->FigureOf(1), nullptr) << "the partner's figure goes";
}

} // namespace
