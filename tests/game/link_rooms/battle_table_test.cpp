// The battle room's table driven over the link: the plain table, the party
// menu's path and the swap variant, with the partner's hostile commands.
#include "battle_room_fixture.h"

#include "game/field/process/field_system.h"
#include "game/link/room/field_comm.h"
#include "game/system/records/entry_rules.h"
#include "port/port_game.h"

#include "game/graphics/bg/bg_config.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test::kNever;

constexpr u32 kPlainService = 1;
constexpr u32 kTeamService = 4;
constexpr u32 kMessageLayer = 3;

class BattleTableTest : public test::BattleRoomFixture {};

// B in state 3 asks to back out; a partner reaching 93 within the five
// frames that follow still starts the battle. The callback comes once.
TEST_F(BattleTableTest, BackingOutLetsTheBattleStartOnlyWhenThePartnerArrivesWithinTheCountdown)
{
    struct Case {
        const char *name;
        bool pressB;
        int partnerDelay; // frames after the game's 93
        u32 ok;
        bool viaState8;
    };
    const Case cases[] = {
        { "the partner comes, no B", false, 8, 1, false },
        { "B, 93 reached within the countdown", true, 3, 1, false },
        { "B, 93 reached after the countdown", true, 30, 0, true },
        { "B, 93 never reached", true, kNever, 0, true },
    };
    Link(kPlainService);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        states_.clear();
        const u32 restarts = restartCount_;
        PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, c.partnerDelay);
        ASSERT_TRUE(StartTable());
        ASSERT_TRUE(RunTo(3));
        EXPECT_GE(faceCount_, 1u) << "turned to the table";
        EXPECT_EQ(BattleRoomTable_GetLastMessage(), 1);
        if (c.pressB) {
            Step({ SIM_BUTTON_B });
            ASSERT_EQ(BattleRoomTable_GetState(), 4);
        }
        ASSERT_TRUE(RunTable());
        EXPECT_EQ(sOutcome.calls, 1u);
        EXPECT_EQ(sOutcome.ok, c.ok);
        EXPECT_TRUE(sOutcome.party.empty()) << "no swap party outside the swap";
        EXPECT_EQ(Visited(8), c.viaState8);
        EXPECT_EQ(Visited(4), c.pressB);
        // A battle follows state 7: the field's input stays stopped.
        EXPECT_EQ(restartCount_ - restarts, c.viaState8 ? 1u : 0u);
        if (c.viaState8) {
            // Back to walking: the table's message box is gone from the screen.
            const auto *tilemap = static_cast<const u16 *>(Bg_GetTilemapBuffer(fieldSystem_->bgConfig, kMessageLayer));
            ASSERT_NE(tilemap, nullptr);
            EXPECT_TRUE(std::all_of(tilemap, tilemap + 32 * 24, [](u16 entry) { return entry == 0; }));
        }
        // The next table starts from a fresh point.
        PartnerReaches(200, 0);
        CommTiming_StartSync(200);
        for (int i = 0; i < 8; i++) {
            Step();
        }
        ASSERT_EQ(CommTiming_IsSyncReached(200), 1u);
    }
}

// A field that ended under its table (a reset after a link error) leaves
// no task: the next table starts all the same.
TEST_F(BattleTableTest, ATableLostWithItsFieldDoesNotBlockTheNext)
{
    Link(kPlainService);
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTo(2));
    fieldSystem_->task = nullptr;
    ASSERT_TRUE(StartTable());
    EXPECT_EQ(BattleRoomTable_GetState(), 0);
    PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, 0);
    ASSERT_TRUE(RunTable());
    EXPECT_EQ(sOutcome.calls, 1u);
    EXPECT_EQ(sOutcome.ok, 1u);
}

TEST_F(BattleTableTest, NoTableStartsWhileAnotherFieldTaskRuns)
{
    Link(kPlainService);
    ASSERT_TRUE(StartTable());
    EXPECT_FALSE(StartTable());
    PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, 0);
    ASSERT_TRUE(RunTable());
    EXPECT_EQ(sOutcome.calls, 1u);
}

// With entry rules the party menu chooses (the rules' party size both
// limits); a slot asks for the summary first, then the selection is
// confirmed and stored in the link state for the battle.
TEST_F(BattleTableTest, ThePartyMenuChoosesUnderTheRulesAndTheSummaryKeepsTheSlot)
{
    Link(kPlainService);
    EntryRules rules {};
    EntryRules_Init(&rules);
    rules.partySize = 2;
    fieldSystem_->entryRules = &rules;
    menuAnswers_ = { { { 2, 4 }, 3 }, { { 2, 4 }, PARTY_MENU_SLOT_CONFIRM } };
    summaryLast_ = 1;
    PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, 0);
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTable(1500));
    fieldSystem_->entryRules = nullptr;
    EXPECT_EQ(BattleRoomTable_GetLastMessage(), 1);
    EXPECT_EQ(menuOpenings_, 2u);
    EXPECT_EQ(seenMenu_.mode, PARTY_MENU_MODE_SELECT);
    EXPECT_EQ(seenMenu_.pickCounts, 0x22);
    EXPECT_EQ(seenMenu_.levelValue, 100);
    EXPECT_EQ(seenMenu_.rules, &rules);
    EXPECT_EQ(seenMenu_.slot, 1) << "the summary's last slot";
    EXPECT_EQ((std::vector<u8>(seenMenu_.selection, seenMenu_.selection + 2)), (std::vector<u8> { 2, 4 }))
        << "the earlier choice comes back";
    EXPECT_EQ(summaryOpenings_, 1u);
    EXPECT_EQ(seenSummary_.index, 3);
    EXPECT_EQ(seenSummary_.mode, SUMMARY_MODE_VIEW);
    EXPECT_EQ(seenSummary_.creatures, SaveData_GetParty(save_));
    u8 selection[6] {};
    CommState_GetPartySelection(selection);
    EXPECT_EQ(selection[0], 2);
    EXPECT_EQ(selection[1], 4);
    EXPECT_EQ(sOutcome.calls, 1u);
    EXPECT_EQ(sOutcome.ok, 1u);
    EXPECT_TRUE(Visited(13) && Visited(21) && Visited(0));
}

TEST_F(BattleTableTest, CancellingThePartyMenuGivesTheCallbackNotAgreed)
{
    Link(kTeamService);
    menuAnswers_ = { { {}, PARTY_MENU_SLOT_CANCEL } };
    PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, kNever);
    ASSERT_TRUE(StartTable());
    ASSERT_TRUE(RunTable(1500));
    EXPECT_EQ(seenMenu_.pickCounts, 0x33) << "three without rules";
    EXPECT_TRUE(Visited(20) && Visited(22) && Visited(8));
    EXPECT_EQ(sOutcome.calls, 1u);
    EXPECT_EQ(sOutcome.ok, 0u);
    EXPECT_GE(resumeCount_, 1u) << "the figures come back with the map";
}

// The room's seated state starts the table (registered by the port) with
// the room's completion: agreed goes on to the battle's start, not agreed
// back to roaming.
TEST_F(BattleTableTest, TheSeatedStateStartsTheTableAndItsAnswerDecidesTheRoomsNextState)
{
    Link(kPlainService);
    Port_OpenDoors();
    struct Case {
        int partnerDelay;
        bool battle;
    };
    const Case cases[] = { { 0, true }, { kNever, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.battle);
        states_.clear();
        ASSERT_NE(FieldComm_Init(fieldSystem_), nullptr);
        BattleRoomTable_SetCommandTable(fieldSystem_);
        PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, c.partnerDelay);
        FieldComm_SetState(FieldCommState::RoomSeated, 0);
        for (int i = 0; i < 10 && BattleRoomTable_GetState() < 0; i++) {
            Step();
        }
        ASSERT_GE(BattleRoomTable_GetState(), 0) << "the seated state started the table";
        EXPECT_EQ(FieldComm_GetState(), FieldCommState::RoomAtTable);
        if (c.partnerDelay == kNever) {
            RunTo(3);
            Step({ SIM_BUTTON_B });
        }
        ASSERT_TRUE(RunTable());
        if (c.battle) {
            // On to the battle's start: sync 3, relay mode, the battle.
            EXPECT_GE(static_cast<int>(FieldComm_GetState()), static_cast<int>(FieldCommState::StartBattle));
            EXPECT_EQ(FieldComm_IsRoaming(), 0u);
        } else {
            EXPECT_EQ(FieldComm_IsRoaming(), 1u) << "back to walking in the room";
        }
        FieldComm_Delete();
        for (int i = 0; i < 3; i++) {
            Step();
        }
        PartnerReaches(200, 0);
        CommTiming_StartSync(200);
        for (int i = 0; i < 8; i++) {
            Step();
        }
    }
}

} // namespace
