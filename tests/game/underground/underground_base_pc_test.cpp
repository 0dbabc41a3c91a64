// The bases' PCs on the link: the tile-to-base rule, the host's decision
// when a PC is checked (owner, visitor with or without a flag, an owner
// handing a flag in, an unlinked owner), the checks at the door of
// commands 83, 89 and 90, and what each side then does.
#include "game/link/room/comm_player.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/underground_base_pc.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UndergroundBasePcTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        seam_.GoDown();
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
        for (u32 id = 0; id < 4; id++) {
            test::SeamPlayerArrives(id, "P" + std::to_string(id));
        }
        // The mask has one bit per link id: 0x0F is binary 1111, so ids 0 to 3 are linked. The
        // case of the unlinked owner below rests on bit 5 being clear.
        s_.connected = 0x0F;
    }
    // Closes a menu or question that a test leaves open. It runs before the members are destroyed,
    // so the seam is still there for it.
    void TearDown() override { UndergroundVisit_CancelInteraction(); }
    test::UndergroundSeam seam_;
    // A reference into seam_, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    test::UndergroundSeamState &s_ = seam_.State();
};

TEST(UndergroundBasePcTileTest, PcTilesGiveTheirBaseAndOthersNone)
{
    struct Case {
        u32 x;
        u32 z;
        s32 mode;
        u32 slot;
    };
    // A PC covers x 15 and 16 of its 32-tile block, at z 12 of the block. With mode 0, tile (80,
    // 44) gives block column 80 / 32 = 2 and row 44 / 32 = 1, so slot 2 - 1 + 8 = 9. Block column
    // 0 gives slot 0 in both rows. Tile 303 has the right offset, 303 % 32 = 15, but lies in
    // column 9, past the eight bases of a row. Slot 255 stands for no PC; modes 1 and -2 give it
    // even on a PC's tile.
    const Case cases[] = {
        { 15, 12, 0, 0 }, { 16, 12, 0, 0 }, { 15, 44, 0, 0 }, { 16, 44, -1, 0 }, { 47, 12, 0, 0 },
        { 48, 12, -1, 0 }, { 79, 12, 0, 1 }, { 80, 44, 0, 9 }, { 271, 12, 0, 7 }, { 272, 44, 0, 15 },
        { 17, 12, 0, 255 }, { 49, 12, 0, 255 }, { 303, 12, 0, 255 }, { 47, 13, 0, 255 }, { 15, 11, 0, 255 },
        { 47, 12, 1, 255 }, { 47, 12, -2, 255 }, { 0xFFFF, 44, 0, 255 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UndergroundBasePc_GetSlotAtTile(c.x, c.z, c.mode), c.slot) << c.x << "," << c.z << " " << c.mode;
    }
}

TEST_F(UndergroundBasePcTest, TheHostDecidesByOwnerAndFlag)
{
    // Base 1's PC at (79, 12); players 1 and 2 are linked, 5 is not.
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(2, 79, 12), 1u);
    auto sent = s_.Sent(UNDERGROUND_CMD_PC_CHECKED);
    ASSERT_EQ(sent.size(), 1u);
    // The three bytes are the checking player, the base's owner and whether the player may take
    // the flag.
    EXPECT_EQ(sent[0].data, (std::vector<u8> { 2, 1, 1 })) << "a visitor without a flag may take it";
    EXPECT_TRUE(sent[0].server);
    ASSERT_EQ(UndergroundFlags_Give(2, 3), 1u);
    // Player 2 now carries player 3's flag. The check uses x 80, the right half of the same PC, so
    // both halves must lead to base 1.
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(2, 80, 12), 1u);
    // The earlier list is a copy taken before this check, so it has to be fetched again to see the
    // new command.
    sent = s_.Sent(UNDERGROUND_CMD_PC_CHECKED);
    EXPECT_EQ(sent.back().data, (std::vector<u8> { 2, 1, 0 })) << "one already holding a flag may not";
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(1, 79, 12), 1u);
    // The third byte is 0 here as for the visitor already holding a flag. A receiver tells the two
    // apart by comparing the first two bytes: equal means the owner.
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_PC_CHECKED).back().data, (std::vector<u8> { 1, 1, 0 })) << "the owner";
    // An unlinked owner's PC is no PC; nor is a tile beside it.
    s_.sent.clear();
    // Tile 207 is 32 * 6 + 15, so block column 6 and base 5, whose owner's bit is not set in the
    // link mask. Tile 81 has offset 17, one past the PC's right half.
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(2, 207, 12), 0u);
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(2, 81, 12), 0u);
    EXPECT_TRUE(s_.sent.empty());
    // The owner holding another's flag hands it in: flag event 3, no 83.
    ASSERT_EQ(UndergroundFlags_Give(1, 3), 1u);
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(1, 79, 12), 1u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_PC_CHECKED).empty());
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_EVENT).size(), 1u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_EVENT)[0].data[0], UNDERGROUND_FLAG_EVENT_DELIVER);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_EVENT)[0].data[1], 1u);
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 0u) << "no menu opens";
    // Only the host decides.
    s_.ownId = 1;
    s_.sent.clear();
    // The same player and tile were accepted at the top of this test; only the machine's own id
    // has changed.
    EXPECT_EQ(UndergroundBasePc_OnCheckTile(2, 79, 12), 0u);
    EXPECT_TRUE(s_.sent.empty());
}

TEST_F(UndergroundBasePcTest, CommandsOfTheWrongSizeSenderOrNameAreDropped)
{
    struct Case {
        const char *name;
        u32 command;
        u32 own;
        u32 from;
        std::vector<u8> data;
        bool acted;
    };
    // Most refused rows differ from an accepted row of the same command in one detail, so the
    // refusal can be traced to that detail. The row from link id 9 also names taker 9: sender and
    // taker agree, which leaves the id's range as the reason.
    const Case cases[] = {
        { "89 from its taker", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 2, 1, 1 }, true },
        { "89 naming another taker", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 3, 1, 1 }, false },
        { "89 too short", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 2, 1 }, false },
        { "89 too long", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 2, 1, 1, 0 }, false },
        { "89 from link id 9", UNDERGROUND_CMD_TAKE_FLAG, 0, 9, { 9, 1, 1 }, false },
        { "89 to a child", UNDERGROUND_CMD_TAKE_FLAG, 3, 2, { 2, 1, 1 }, false },
        { "89 for the own flag", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 2, 2, 1 }, false },
        { "89 for an owner past 7", UNDERGROUND_CMD_TAKE_FLAG, 0, 2, { 2, 200, 1 }, false },
        { "90 from the host", UNDERGROUND_CMD_FLAG_TAKEN, 3, 0, { 2, 1, 1 }, true },
        { "90 from a child", UNDERGROUND_CMD_FLAG_TAKEN, 3, 1, { 2, 1, 1 }, false },
        { "90 of size 2", UNDERGROUND_CMD_FLAG_TAKEN, 3, 0, { 2, 1 }, false },
        { "90 naming id 8", UNDERGROUND_CMD_FLAG_TAKEN, 3, 0, { 8, 1, 1 }, false },
        { "83 from a child", UNDERGROUND_CMD_PC_CHECKED, 2, 1, { 2, 1, 1 }, false },
        { "83 of size 4", UNDERGROUND_CMD_PC_CHECKED, 2, 0, { 2, 1, 1, 1 }, false },
        { "83 for another player", UNDERGROUND_CMD_PC_CHECKED, 2, 0, { 3, 1, 1 }, false },
        { "83 for the own player", UNDERGROUND_CMD_PC_CHECKED, 2, 0, { 2, 1, 1 }, true },
    };
    for (const Case &c : cases) {
        // Each row starts clean. Without this, the first row would leave player 2 carrying a flag,
        // and the refused rows after it would seem to have acted.
        UndergroundVisit_CancelInteraction();
        CommPlayer_ClearStopReasons();
        for (u32 id = 0; id < 8; id++) {
            UndergroundFlags_Drop(id);
        }
        s_.ownId = c.own;
        s_.sent.clear();
        const u32 size = static_cast<u32>(c.data.size());
        switch (c.command) {
        case UNDERGROUND_CMD_TAKE_FLAG: UndergroundFlag_HandleTakeRequest(c.from, size, c.data.data(), nullptr); break;
        case UNDERGROUND_CMD_FLAG_TAKEN: UndergroundFlag_HandleTaken(c.from, size, c.data.data(), nullptr); break;
        default: UndergroundBasePc_HandlePcCommand(c.from, size, c.data.data(), nullptr); break;
        }
        if (c.command == UNDERGROUND_CMD_PC_CHECKED) {
            // Command 83 gives nobody a flag by itself; on the visitor's machine it only opens the
            // question, so that is what shows it was accepted.
            EXPECT_EQ(UndergroundFlag_IsAsking() != 0, c.acted) << c.name;
        } else {
            // A taker id past 7 is replaced by 0 for the lookup. Player 0 carries nothing after
            // the reset, so a refused row with taker 8 or 9 still expects no flag.
            EXPECT_EQ(UndergroundFlags_IsCarrying(c.data[0] < 8 ? c.data[0] : 0) != 0, c.acted) << c.name;
        }
        if (c.command == UNDERGROUND_CMD_TAKE_FLAG) {
            // The host answers an accepted 89 with one command 90, and a refused one with nothing.
            EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_TAKEN).size(), c.acted ? 1u : 0u) << c.name;
        }
    }
}

TEST_F(UndergroundBasePcTest, EachSideOf83And90)
{
    // The owner: the PC menu opens.
    s_.ownId = 1;
    // Player and owner are both 1, the machine's own id, and that is what selects the menu rather
    // than the flag question.
    const std::vector<u8> own { 1, 1, 0 };
    UndergroundBasePc_HandlePcCommand(0, 3, own.data(), nullptr);
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 1u);
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u) << "input stays blocked while the menu is open";
    UndergroundVisit_CancelInteraction();
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 0u) << "a closing link shuts it";
    // A visitor holding a flag: notice 9 and no question.
    s_.ownId = 2;
    const std::vector<u8> held { 2, 1, 0 };
    UndergroundBasePc_HandlePcCommand(0, 3, held.data(), nullptr);
    EXPECT_EQ(UndergroundFlag_IsAsking(), 0u);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Underground_GetNoticeMessageBox()), UNDERGROUND_NOTICE_FLAG_HELD);
    // A visitor that may take it: the question, and yes sends 89.
    UndergroundVisit_CancelInteraction();
    const std::vector<u8> free { 2, 1, 1 };
    UndergroundBasePc_HandlePcCommand(0, 3, free.data(), nullptr);
    EXPECT_EQ(UndergroundFlag_IsAsking(), 1u);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Underground_GetMenuMessageBox()), UNDERGROUND_NOTICE_TAKE_ASK);
    // 90 for the own player: notice 8 and the flag on every side.
    UndergroundVisit_CancelInteraction();
    // The bytes made for command 83 serve for 90 as well: both begin with the player and the
    // owner.
    UndergroundFlag_HandleTaken(0, 3, free.data(), nullptr);
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Underground_GetNoticeMessageBox()), UNDERGROUND_NOTICE_FLAG_TAKEN);
    EXPECT_EQ(UndergroundFlags_IsCarrying(2), 1u);
    const std::vector<u8> other { 3, 1, 1 };
    // The machine's own id is still 2, so this is news about someone else; the carrier has to be
    // recorded all the same.
    UndergroundFlag_HandleTaken(0, 3, other.data(), nullptr);
    EXPECT_EQ(UndergroundFlags_IsCarrying(3), 1u) << "another taker is recorded too";
}

TEST_F(UndergroundBasePcTest, TheHostsActionRequestChecksThePcAndPcTilesAreWalls)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    ASSERT_NE(man, nullptr);
    // Player 2 below base 1's PC, facing up.
    man->present[2] = 1;
    // Direction 0 faces towards smaller z, so the tile in front of (79, 13) is the PC at (79, 12).
    // The request itself carries no tile: the host works it out from the ruling position.
    man->ruling[2] = { 79, 13, 0, 0, 0, 0 };
    man->shown[2] = man->ruling[2];
    man->inputState[2] = 1;
    man->movable[2] = 1;
    // The temporary vector lives until the end of this full expression, so its pointer stays valid
    // during the call.
    UndergroundVisit_HandleActionRequest(2, 2, std::vector<u8> { 0, 0 }.data(), nullptr);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_PC_CHECKED).size(), 1u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_PC_CHECKED)[0].data, (std::vector<u8> { 2, 1, 1 }));
    // The two tiles cover both cases of the tile rule: the left half of a linked base's PC, and
    // the right half in block column 0 of the second row.
    EXPECT_EQ(CommPlayer_IsTileBlocked(79, 12, 2), 1u);
    EXPECT_EQ(CommPlayer_IsTileBlocked(16, 44, 2), 1u);
}

} // namespace
