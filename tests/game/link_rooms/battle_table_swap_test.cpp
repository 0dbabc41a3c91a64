// The swap variant of the battle room's table (service 3): both teams of
// three cross with 106, each side picks with 107, the picked creatures
// change sides; every way it is called off ends with message 15 and the
// callback (0). The partner's hostile commands change nothing else.
#include "battle_room_fixture.h"

#include "game/field/process/field_system.h"

#include <gtest/gtest.h>

namespace {

using test::kNever;

// Drives the swap from start to end against a scripted partner and checks what was sent, which
// states were passed and what the callback received. SetUp links for the swap service and scripts
// a partner that follows the sync points and a party menu that confirms three creatures. A test
// then sets the partner's team and pick and the keys, starts the table, and runs it to the end or
// to a chosen state. Those answers are read when the game's command arrives, so they may also
// change while the table runs. Each test must let the table finish, because the fixture's TearDown
// expects state -1.
constexpr u32 kSwapService = BATTLE_ROOM_TABLE_SWAP_SERVICE;

class BattleTableSwapTest : public test::BattleRoomFixture {
protected:
    void SetUp() override
    {
        Link(kSwapService);
        menuAnswers_ = { { { 1, 2, 3 }, PARTY_MENU_SLOT_CONFIRM } };
        // The partner announces each of these points one frame after the game's number for it. A
        // point without an entry is never announced, so a table waiting on one would stay there.
        for (u32 point : { 0u, 1u, 2u, 4u, u32 { BATTLE_ROOM_SYNC_BATTLE } }) {
            PartnerReaches(point, 1);
        }
    }

    // Returns the data of the first block with this command that the seam received from the game.
    // An empty result stands for "not sent". TearDown drops the seam, so blocks from an earlier
    // link are not found.
    std::vector<u8> SentCommand(u32 command) const
    {
        for (const test::LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                return block.data;
            }
        }
        return {};
    }
};

TEST_F(BattleTableSwapTest, EachSideKeepsTheCreatureItPickedAndGivesUpTheOneThePartnerPicked)
{
    partnerTeam_ = test::TeamBlock(test::kPartnerSpecies, 1);
    // The partner takes own slot 2. With own species 1, 4, 7 and the partner's 25, 26, 27, species
    // 7 leaves and the picked 26 moves into its slot, giving 1, 4, 26.
    partnerPick_ = 2;
    // Down to the partner's second, A; then "choose" in the choice window.
    menuKeys_ = { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A };
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTable());
    EXPECT_EQ(sOutcome.calls, 1u);
    EXPECT_EQ(sOutcome.ok, 1u);
    EXPECT_EQ(sOutcome.party, (std::vector<u32> { 1, 4, 26 })) << "own slot 2 went, the partner's second came";
    const std::vector<u8> team = SentCommand(BATTLE_ROOM_TABLE_COMMAND_TEAM);
    ASSERT_EQ(team.size(), BattleRoomTable_GetTeamSize());
    CreatureRecord first;
    std::memcpy(&first, team.data(), sizeof first);
    EXPECT_EQ(test::SpeciesOf(&first), 1u);
    // The offered word follows the three creature records directly, so its first byte is at 3 *
    // sizeof(CreatureRecord).
    EXPECT_EQ(team[3 * sizeof(CreatureRecord)], 1) << "offered";
    EXPECT_EQ(SentCommand(BATTLE_ROOM_TABLE_COMMAND_PICK), (std::vector<u8> { 1 }));
    EXPECT_GE(faceCount_, 2u);
    EXPECT_TRUE(Visited(19) && Visited(26) && Visited(30) && Visited(36) && Visited(41) && Visited(2));
}

TEST_F(BattleTableSwapTest, TheSummaryFromTheChoiceShowsThePartnersOfferAtThePick)
{
    partnerTeam_ = test::TeamBlock(test::kPartnerSpecies, 1);
    partnerPick_ = 0;
    summaryLast_ = 2;
    // Third row, A; "summary"; after it "choose".
    menuKeys_ = { SIM_BUTTON_UP, SIM_BUTTON_UP, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A };
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTable());
    EXPECT_EQ(summaryOpenings_, 1u);
    EXPECT_EQ(seenSummary_.mode, SUMMARY_MODE_VIEW_NO_REORDER);
    EXPECT_EQ(seenSummary_.index, 2) << "up twice from the first row wraps to the third";
    EXPECT_EQ(seenSummary_.count, 3);
    EXPECT_EQ(sOutcome.ok, 1u);
    // The partner picked own slot 0, so species 27 replaces species 1 there and the other two keep
    // their places.
    EXPECT_EQ(sOutcome.party, (std::vector<u32> { 27, 4, 7 }));
}

// Every way the swap is called off: message 15, the callback once with 0
// and no party.
TEST_F(BattleTableSwapTest, EveryCalledOffSwapEndsWithMessage15AndNotAgreed)
{
    // One way to call the swap off, with what must be seen of it. In sentPick, 255 is the "none"
    // this side sends after backing out, 0 is a real pick of the first row, and 0xEE means the
    // table ended before picking.
    struct Case {
        const char *name;
        std::vector<u8> team;
        std::optional<u8> pick;
        std::vector<SimButton> keys;
        u8 ownMenuSlot;
        bool listShown;
        u8 sentPick; // 0xEE: none sent
    };
    const std::vector<u8> offer = test::TeamBlock(test::kPartnerSpecies, 1);
    std::vector<u8> corrupt = offer;
    // An XOR with a non-zero value always changes the byte. It lies in the second record, so the
    // first creature is still intact and a check of that one alone would miss it.
    corrupt[sizeof(CreatureRecord) + 40] ^= 0x5A;
    const Case cases[] = {
        { "own back in the list", offer, 0, { SIM_BUTTON_B }, PARTY_MENU_SLOT_CONFIRM, true, 255 },
        { "own back on the list's last row", offer, 0, { SIM_BUTTON_UP, SIM_BUTTON_A }, PARTY_MENU_SLOT_CONFIRM, true,
            255 },
        { "the partner picks none", offer, 255, { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A },
            PARTY_MENU_SLOT_CONFIRM, true, 0 },
        { "the partner's pick above 2", offer, 7, { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A },
            PARTY_MENU_SLOT_CONFIRM, true, 0 },
        { "the partner offers nothing", test::TeamBlock(test::kPartnerSpecies, 0), 0, {}, PARTY_MENU_SLOT_CONFIRM,
            false, 0xEE },
        { "the partner's offered word is 2", test::TeamBlock(test::kPartnerSpecies, 2), 0, {},
            PARTY_MENU_SLOT_CONFIRM, false, 0xEE },
        { "a creature of the offer fails its check", corrupt, 0, {}, PARTY_MENU_SLOT_CONFIRM, false, 0xEE },
        { "own party menu cancelled", offer, 0, {}, PARTY_MENU_SLOT_CANCEL, false, 0xEE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each round first tears down the
        // previous link and then builds a new one. The framework's own TearDown ends the last
        // round.
        TearDown();
        // Neither SetUp nor TearDown clears the visited states, and a list shown in an earlier
        // case would make Visited(32) true here.
        states_.clear();
        SetUp();
        // Set after SetUp, which writes its own menu answer and would overwrite this case's.
        partnerTeam_ = c.team;
        partnerPick_ = c.pick;
        menuKeys_ = c.keys;
        // The count of menu openings runs on through the cases, but the last answer is repeated,
        // so a list of one entry serves every opening.
        menuAnswers_ = { { { 1, 2, 3 }, c.ownMenuSlot } };
        ASSERT_TRUE(StartTable());
        ASSERT_TRUE(RunTable());
        EXPECT_EQ(sOutcome.calls, 1u);
        EXPECT_EQ(sOutcome.ok, 0u);
        EXPECT_TRUE(sOutcome.party.empty());
        EXPECT_EQ(BattleRoomTable_GetLastMessage(), 15);
        EXPECT_EQ(Visited(32), c.listShown);
        const std::vector<u8> pick = SentCommand(BATTLE_ROOM_TABLE_COMMAND_PICK);
        if (c.sentPick == 0xEE) {
            EXPECT_TRUE(pick.empty());
        } else {
            EXPECT_EQ(pick, (std::vector<u8> { c.sentPick }));
        }
        const std::vector<u8> team = SentCommand(BATTLE_ROOM_TABLE_COMMAND_TEAM);
        ASSERT_EQ(team.size(), BattleRoomTable_GetTeamSize());
        // A cancelled party menu still sends a full-size team block; just its offered word is 0.
        EXPECT_EQ(team[3 * sizeof(CreatureRecord)], c.ownMenuSlot == PARTY_MENU_SLOT_CONFIRM ? 1 : 0);
        EXPECT_GE(restartCount_, 1u) << "the field's input comes back";
    }
}

// Called off by the partner, the message stays 60 frames once printed
// before the players meet at point 4.
TEST_F(BattleTableSwapTest, TheCalledOffMessageWaitsSixtyFramesAfterItIsPrinted)
{
    partnerTeam_ = test::TeamBlock(test::kPartnerSpecies, 0);
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTable());
    // Checked before the subtraction because operator[] would insert a missing state with frame 0.
    // RunTable alone records these frames, so the table must not be advanced with RunTo here.
    ASSERT_EQ(enteredAt_.count(43), 1u);
    ASSERT_EQ(enteredAt_.count(44), 1u);
    const u32 frames = enteredAt_[44] - enteredAt_[43];
    EXPECT_GE(frames, 61u);
    EXPECT_LE(frames, 61u + 20u) << "the short message prints in a few frames";
}

// A partner that stands up (its number 94) while this side waits for the
// teams ends the table without a callback.
TEST_F(BattleTableSwapTest, APartnerLeavingBeforeTheTeamsEndsTheTableWithoutACallback)
{
    partnerTeam_ = test::TeamBlock(test::kPartnerSpecies, 1);
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTo(16));
    // The block carries the link id of the player, here 0 for the partner, and then that player's
    // sync number.
    const u8 leaving[2] = { 0, BATTLE_ROOM_SYNC_LEAVING };
    ASSERT_EQ(seam_->PeerBroadcast(COMM_CMD_PLAYER_SYNC_NO, leaving, 2), 1u);
    ASSERT_TRUE(RunTable());
    EXPECT_EQ(sOutcome.calls, 0u);
    EXPECT_TRUE(Visited(26));
    // State 28 is the wait for the partner's team, so the table ended before the teams crossed and
    // this side sent none.
    EXPECT_FALSE(Visited(28));
    EXPECT_TRUE(SentCommand(BATTLE_ROOM_TABLE_COMMAND_TEAM).empty());
    EXPECT_EQ(restartCount_, 1u);
}

// Commands that enter from elsewhere or out of shape: dropped where they
// enter, nothing outside the team buffers written.
TEST_F(BattleTableSwapTest, TeamsAndPicksFromAnyoneButThePartnerOrOutOfShapeAreDropped)
{
    // With no team set the partner does not answer 106, which holds the table in state 28 while
    // the commands below come in.
    partnerTeam_ = std::nullopt;
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTo(28));
    const std::vector<u8> offer = test::TeamBlock(test::kPartnerSpecies, 1);
    struct Case {
        const char *name;
        u32 command;
        u32 from;
        std::vector<u8> data;
    };
    const Case cases[] = {
        { "a team from the own id", BATTLE_ROOM_TABLE_COMMAND_TEAM, 1, offer },
        { "a team from link id 2", BATTLE_ROOM_TABLE_COMMAND_TEAM, 2, offer },
        { "a team one byte short", BATTLE_ROOM_TABLE_COMMAND_TEAM, 0,
            std::vector<u8>(offer.begin(), offer.end() - 1) },
        { "a pick from link id 3", BATTLE_ROOM_TABLE_COMMAND_PICK, 3, { 1 } },
        { "a pick of two bytes", BATTLE_ROOM_TABLE_COMMAND_PICK, 0, { 1, 1 } },
        { "an empty pick", BATTLE_ROOM_TABLE_COMMAND_PICK, 0, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dispatched directly, because this allows any sender id and any length. Link id 0 is the
        // partner and 1 is this side.
        CommCmd_Dispatch(c.from, c.command, static_cast<u32>(c.data.size()), c.data.empty() ? nullptr : c.data.data());
        Step();
        EXPECT_EQ(BattleRoomTable_GetState(), 28) << "still waiting for the partner's team";
        EXPECT_EQ(BattleRoomTable_GetPartnerPick(), BATTLE_ROOM_TABLE_NO_PICK);
    }
    // The partner's own team over the link is taken once; a second is not.
    ASSERT_EQ(seam_->PeerBroadcast(BATTLE_ROOM_TABLE_COMMAND_TEAM, offer.data(), static_cast<u32>(offer.size())), 0u)
        << "longer than a copy can carry";
    partnerTeam_ = offer;
    ASSERT_TRUE(RunTo(32));
    // Right in size, sender and offered word, so it differs from the first team just by coming
    // second. Slot 0 must still hold species 25, not 1.
    const std::vector<u8> other = test::TeamBlock({ 1, 1, 1 }, 1);
    CommCmd_Dispatch(0, BATTLE_ROOM_TABLE_COMMAND_TEAM, static_cast<u32>(other.size()), other.data());
    EXPECT_EQ(test::SpeciesOf(Party_GetCreature(BattleRoomTable_GetSwapParty(), 0)), 25u);
    partnerPick_ = 0;
    // Backing out of the list calls the swap off, so the table reaches the end that TearDown
    // expects.
    menuKeys_ = { SIM_BUTTON_B };
    EXPECT_TRUE(RunTable());
}

} // namespace
