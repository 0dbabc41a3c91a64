// The tower's entries 40-42 of the complex's link table: senders past
// link id 1 are dropped, short blocks counted and not read, and a freed
// tower leaves no table behind.
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "tower_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

class TowerLinkTableTest : public test::TowerFixture {};

TEST_F(TowerLinkTableTest, BlocksCountBySenderAndAnswerOnlyWhenWhole)
{
    BattleTower *tower = New(0, TOWER_MODE_LINK_MULTI);
    // Our own species are 5 and 9; the block below names 5 as well, which is the clash the first
    // case answers with 1.
    tower->species[0] = 5;
    tower->species[1] = 9;
    BattleTower_SetLinkTable(tower);
    std::vector<u8> block(600, 0);
    block[2] = 5; // the partner's first species clashes with ours
    // Command 62 is tried at 70 bytes and at 69 to pin the exact size, and senders 0, 1 and 2 to
    // pin the limit on link ids.
    const struct {
        u32 command;
        u32 sender;
        u32 size;
        u8 counted;
        u16 answer;
        const char *what;
    } cases[] = {
        { 62, 1, 70, 1, 1, "partner info names the clash" },
        { 62, 1, 69, 1, 0xAAAA, "a short block counts and is not read" },
        { 62, 0, 70, 1, 0xAAAA, "the own copy only counts" },
        { 62, 2, 70, 0, 0xAAAA, "a third sender is dropped" },
        { 64, 1, 70, 1, 0, "retire: neither side retires" },
        { 64, 6, 70, 0, 0xAAAA, "a sender of 6 likewise" },
        { 64, 0, 70, 1, 0xAAAA, "the own retire leaves the partner's answer" },
        { 63, 1, 70, 1, 0, "the parent keeps its trainer ids and answers 0" },
    };
    for (const auto &c : cases) {
        // The cases share one tower, so both fields are reset each time. No case expects 0xAAAA as
        // a real answer, so finding it afterwards means the handler wrote none.
        tower->receiveCount = 0;
        tower->answer = 0xAAAA;
        // The sender goes first here, while the rows above list the command first.
        CommCmd_Dispatch(c.sender, c.command, c.size, block.data());
        EXPECT_EQ(tower->receiveCount, c.counted) << c.what;
        EXPECT_EQ(tower->answer, c.answer) << c.what;
    }
    EXPECT_EQ(tower->trainerIds[0], TOWER_NO_TRAINER) << "block bytes 0 name trainer 0, not taken";
}

TEST_F(TowerLinkTableTest, TheChildTakesTrainerIdsOfTwentyEightOrSeventyBytes)
{
    BattleTower *tower = New(0, TOWER_MODE_FRIEND_MULTI);
    std::vector<u8> block(80, 0);
    for (u32 i = 0; i < TOWER_TRAINERS; ++i) {
        // Ids are two bytes each, low byte first, so id i becomes 10 + i with a zero high byte.
        // The last one in 28 bytes is index 13, with the value 23 checked below.
        block[2 * i] = static_cast<u8>(10 + i);
    }
    // The size must be exactly 28 or 70; 27, 40 and 80 are refused although two of them could hold
    // all the ids. The last row has a good size but own id 0, the parent, which keeps its ids.
    const struct {
        u32 size;
        u32 ownNetId;
        bool taken;
    } cases[] = { { 28, 1, true }, { 70, 1, true }, { 40, 1, false }, { 27, 1, false }, { 80, 1, false },
        { 28, 0, false } };
    for (const auto &c : cases) {
        std::fill(std::begin(tower->trainerIds), std::end(tower->trainerIds), TOWER_NO_TRAINER);
        BattleTower_ReceiveTrainerIds(tower, block.data(), c.size, c.ownNetId);
        EXPECT_EQ(tower->trainerIds[13], c.taken ? 23 : TOWER_NO_TRAINER) << c.size << " bytes, own id " << c.ownNetId;
    }
    // An id past the trainer archive: the child keeps its own.
    block[2] = 0xFF;
    block[3] = 0x7F;
    std::fill(std::begin(tower->trainerIds), std::end(tower->trainerIds), TOWER_NO_TRAINER);
    // The bad id 0x7FFF sits at index 1, yet index 0, a usable 10, is not taken either: the block
    // is checked as a whole before any id is stored. The call still answers 1.
    EXPECT_EQ(BattleTower_ReceiveTrainerIds(tower, block.data(), 28, 1), 1);
    EXPECT_EQ(tower->trainerIds[0], TOWER_NO_TRAINER);
}

TEST_F(TowerLinkTableTest, FreeingTheTowerUninstallsTheTable)
{
    // Made without New, so tower_ stays null and TearDown does not free this tower a second time.
    BattleTower *tower = BattleTower_New(save_, 0, TOWER_MODE_LINK_MULTI);
    ASSERT_NE(tower, nullptr);
    BattleTower_SetLinkTable(tower);
    EXPECT_TRUE(FacilityLink_IsInstalledFor(tower));
    EXPECT_TRUE(CommCmd_IsKnown(64));
    BattleTower_Free(tower);
    EXPECT_FALSE(FacilityLink_IsInstalledFor(tower));
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
    // At 70 bytes the block is whole, so its size is no reason for it to be ignored.
    std::vector<u8> block(70, 0);
    CommCmd_Dispatch(1, 64, 70, block.data()); // reaches nothing
}

} // namespace
