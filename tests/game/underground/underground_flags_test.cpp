// The carried flags as every process keeps them: giving, moving, robbing
// and delivering, the flag table a group exchanges, the host's answers to
// the menu key and to a carrier's actions; and a peer that sends the flag
// commands anything at all.
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_block.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/trap_manager.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Calls the flag, menu and talk command handlers directly inside one process and compares what
// that process keeps, shows and sends. The seam records outgoing commands in s_.sent and carries
// none of them, so a test passes a host's answer on by hand. Setting s_.ownId changes whose view
// the same process takes, which lets one test act as host and then as child. Time moves when a
// test runs the main task list, so message boxes and the robbery watch advance through Frames and
// Press. Flags are recognised by their owner's trainer id, which SetUp derives from the player id.
class UndergroundFlagsTest : public testing::Test {
protected:
    // Only ids 0 to 3 get a profile. That is enough for the groups used here and leaves id 6 as an
    // owner whose flag cannot be given.
    void SetUp() override
    {
        s_.save = test::StartSaveContainer();
        ASSERT_NE(s_.save, nullptr);
        seam_.Install();
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        seam_.GoDown();
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
        for (u32 i = 0; i < 4; i++) {
            s_.profiles[i] = {};
            s_.profiles[i].name[0] = static_cast<u16>('A' + i);
            // OwnerOf reverses this sum, so trainer id 1003 means player 3. Change both together,
            // along with the tests that compare 1001, 1002 or 1003 directly.
            s_.profiles[i].id = 1000 + i;
            s_.hasProfile[i] = true;
        }
    }
    // Tells which flag message was chosen last. It does not tell whether the box is still open; a
    // test that cares asks UndergroundMessageBox_IsOpen as well.
    u32 FlagMessage() const
    {
        return UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[1]);
    }
    // Delivers an event as if host 0 had sent it, skipping the request that would normally come
    // first. For a robbery a is the robber and b the robbed player; for a delivery a is the
    // carrier.
    void Event(u8 event, u8 a, u8 b)
    {
        const u8 data[3] = { event, a, b };
        UndergroundFlags_HandleEvent(0, 3, data, nullptr);
    }
    // Leaves the input registers alone, so frames run here bring no new button press. Use Press
    // where a message waits for a button.
    static void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            SysTask_RunList(SysTask_GetMainList());
        }
    }
    // One frame with the button newly down.
    static void Press(SimButton button)
    {
        test::HoldButtons({ button });
        // The update has to come before the tasks run, since it turns the held button into the
        // newly pressed one they look for.
        Input_Update();
        SysTask_RunList(SysTask_GetMainList());
        test::ReleaseAllInput();
        // A second update records the release. Without it the next Press of the same button would
        // look like one long hold instead of a new press.
        Input_Update();
    }
    // Answers 255 for a player who carries nothing, a value no player id can take. The case tables
    // use the same 255 for empty hands.
    u32 OwnerOf(u32 carrier) const
    {
        const TrainerInfo *flag = UndergroundFlags_GetFlag(carrier);
        return flag != nullptr ? flag->id - 1000 : 255;
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // Bound to seam_ when the fixture is built, so it must stay declared after seam_: members are
    // initialised in the order of their declaration.
    test::UndergroundSeamState &s_ = seam_.State();
    CommPlayerMan *man_ = nullptr;
};

TEST_F(UndergroundFlagsTest, GiveMoveAndDropKeepOneFlagPerPlayer)
{
    // The carrier comes first and the owner second: player 1 now holds player 2's flag.
    EXPECT_EQ(UndergroundFlags_Give(1, 2), 1u);
    EXPECT_EQ(UndergroundFlags_GetMark(1), UNDERGROUND_MARK_CARRYING);
    EXPECT_EQ(UndergroundFlags_GetCarrierRecord(1).carrier, 1u);
    EXPECT_EQ(UndergroundFlags_Give(1, 3), 0u) << "already carrying";
    // The refused second gift must leave the first flag as it was, so the owner is still 2 and not
    // 3.
    EXPECT_EQ(OwnerOf(1), 2u);
    EXPECT_EQ(UndergroundFlags_Give(2, 6), 0u) << "an owner without a profile";
    // 8 is the first id past the eight players. The next line does the same for the owner, with an
    // id far outside the range.
    EXPECT_EQ(UndergroundFlags_Give(8, 2), 0u);
    EXPECT_EQ(UndergroundFlags_Give(2, 200), 0u);
    // The receiver comes first and the giver second, the reverse of what one may expect. A move
    // needs a giver with a flag and a receiver without one; either failing gives 0.
    EXPECT_EQ(UndergroundFlags_Move(3, 2), 0u) << "the giver carries none";
    EXPECT_EQ(UndergroundFlags_Give(3, 0), 1u);
    EXPECT_EQ(UndergroundFlags_Move(3, 1), 0u) << "the receiver carries one";
    EXPECT_EQ(UndergroundFlags_Move(2, 1), 1u);
    EXPECT_EQ(OwnerOf(2), 2u);
    EXPECT_EQ(UndergroundFlags_IsCarrying(1), 0u);
    // Moving a flag empties the giver's slot completely: its record names no carrier, so the flag
    // exists once in the table.
    EXPECT_EQ(UndergroundFlags_GetCarrierRecord(1).carrier, UNDERGROUND_NO_CARRIER);
    EXPECT_EQ(UndergroundFlags_GetMark(2), UNDERGROUND_MARK_CARRYING);
    EXPECT_EQ(UndergroundFlags_Drop(2), 1u);
    EXPECT_EQ(UndergroundFlags_IsCarrying(2), 0u);
    EXPECT_EQ(UndergroundFlags_GetMark(2), UNDERGROUND_MARK_NONE);
}

TEST_F(UndergroundFlagsTest, TheOwnerRetakesItsFlagWhileAnotherStealsIt)
{
    struct Case {
        const char *name;
        u32 own;
        u8 robber;
        u32 message; // on the own process
        // When player 2 robs its own flag back, the flag is home again and nobody carries it,
        // hence 255. When player 3 takes it, the flag changes hands and its owner stays 2.
        u32 robberCarries;
    };
    // Player 1 carries player 2's flag; the robber is 2 (the owner) or 3.
    const Case cases[] = {
        { "owner's view of a retake", 2, 2, 13, 255 },
        { "carrier's view of a retake", 1, 2, 11, 255 },
        { "thief's view of a theft", 3, 3, 12, 2 },
        { "carrier's view of a theft", 1, 3, 10, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table, because after a theft the robber still holds a flag that would carry
        // over into the next case.
        UndergroundFlags_Init();
        s_.ownId = c.own;
        ASSERT_EQ(UndergroundFlags_Give(1, 2), 1u);
        Event(UNDERGROUND_FLAG_EVENT_ROB, c.robber, 1);
        EXPECT_EQ(UndergroundFlags_IsCarrying(1), 0u);
        EXPECT_EQ(OwnerOf(c.robber), c.robberCarries);
        EXPECT_EQ(FlagMessage(), c.message);
    }
}

// Follows one delivery through its four commands: request, event, level request and level-up. Each
// recorded command is checked and then handed to the next handler by hand.
TEST_F(UndergroundFlagsTest, TheThirdDeliveryRaisesTheBaseFromLevelOneToTwo)
{
    UndergroundBaseRecord *base = UndergroundBaseRecord_Get(s_.save);
    ASSERT_NE(base, nullptr);
    // Two deliveries are written straight into the save's counter, so the one made below is the
    // third.
    for (u32 i = 0; i < 2; i++) {
        UndergroundBaseRecord_AddToWord(base, BASE_RECORD_WORD_FLAGS_DELIVERED);
    }
    ASSERT_EQ(UndergroundFlags_GetCapturedCount(), 2u);
    ASSERT_EQ(UndergroundFlags_Give(0, 1), 1u);
    s_.sent.clear();
    const u8 deliver = UNDERGROUND_FLAG_EVENT_DELIVER;
    // The request is the event byte alone. The host answers with the full three bytes, here 3, 0,
    // 0, and nothing is delivered until that event is handled.
    UndergroundFlags_HandleEventRequest(0, 1, &deliver, nullptr);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_EVENT).size(), 1u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_FLAG_EVENT)[0].data, (std::vector<u8> { 3, 0, 0 }));
    Event(UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0);
    EXPECT_EQ(UndergroundFlags_GetCapturedCount(), 3u) << "the delivery is in the save";
    EXPECT_EQ(UndergroundFlags_IsCarrying(0), 0u);
    EXPECT_EQ(UndergroundFlags_GetDeliveredThisVisit(), 1u);
    ASSERT_NE(UndergroundFlags_GetDelivered(0), nullptr);
    EXPECT_EQ(UndergroundFlags_GetDelivered(0)->id, 1001u);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_LEVEL_REQUEST).size(), 1u);
    const std::vector<u8> level = s_.Sent(UNDERGROUND_CMD_LEVEL_REQUEST)[0].data;
    // The request holds one byte, 1. The host puts the player's id in front of it, so the level-up
    // goes out as 0, 1.
    EXPECT_EQ(level, std::vector<u8> { 1 });
    UndergroundFlags_HandleLevelRequest(0, 1, level.data(), nullptr);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_LEVEL_UP).size(), 1u);
    const std::vector<u8> up = s_.Sent(UNDERGROUND_CMD_LEVEL_UP)[0].data;
    EXPECT_EQ(up, (std::vector<u8> { 0, 1 }));
    UndergroundFlags_HandleLevelUp(0, 2, up.data(), nullptr);
    Frames(3);
    EXPECT_EQ(FlagMessage(), 7u);
    // Message 7 waits for a button, and reading it brings up message 15. The PC prop changes only
    // when that second message is read too, which is why the model is checked on both sides of the
    // last press.
    Press(SIM_BUTTON_A);
    Frames(3);
    EXPECT_EQ(FlagMessage(), 15u) << "the new level's message";
    EXPECT_EQ(UndergroundFlags_GetPcModel(), 0u);
    EXPECT_TRUE(s_.pcModels.empty()) << "the PC stays until the message is read";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(UndergroundFlags_GetPcModel(), 318u);
    EXPECT_EQ(s_.pcModels, std::vector<u32> { 318 }) << "the map's PC prop replaced";
    EXPECT_EQ(UndergroundMessageBox_IsOpen(UndergroundVisit_Get()->boxes[1]), 0u);
}

TEST_F(UndergroundFlagsTest, ADeliveryWithinALevelShowsMessageSevenOnly)
{
    ASSERT_EQ(UndergroundFlags_Give(0, 1), 1u);
    s_.sent.clear();
    Event(UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0);
    EXPECT_EQ(UndergroundFlags_GetCapturedCount(), 1u);
    // 0 → 1 is a level change too; the second one stays at level 1.
    ASSERT_EQ(UndergroundFlags_Give(0, 2), 1u);
    // Drops the level request of the first delivery, which went from level 0 to 1. The empty list
    // below then speaks for the second delivery alone.
    s_.sent.clear();
    Event(UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0);
    EXPECT_EQ(FlagMessage(), 7u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_LEVEL_REQUEST).empty());
}

TEST_F(UndergroundFlagsTest, ATrapHoldsAndFreesTheMarkOfAPlayerWithoutAFlag)
{
    ASSERT_EQ(UndergroundFlags_Give(3, 1), 1u);
    // The mark's one-frame life is counted by this hook. The test takes it from the table and
    // calls it itself, so exactly one frame passes for each player.
    const auto perPlayer = UndergroundComm_GetHooks().perPlayer;
    ASSERT_NE(perPlayer, nullptr) << "the linked players' frame updates the marks";
    for (u32 id : { 2u, 3u }) {
        TrapManager_MarkCaught(id, 1);
    }
    EXPECT_EQ(UndergroundFlags_GetMark(2), UNDERGROUND_MARK_HELD);
    // Carrying outranks being held: player 3 is caught like player 2 but keeps the carrying mark,
    // and still has it after being freed.
    EXPECT_EQ(UndergroundFlags_GetMark(3), UNDERGROUND_MARK_CARRYING);
    for (u32 id : { 2u, 3u }) {
        TrapManager_UnmarkCaught(id, 1);
    }
    EXPECT_EQ(UndergroundFlags_GetMark(2), UNDERGROUND_MARK_FREED);
    perPlayer(2);
    perPlayer(3);
    EXPECT_EQ(UndergroundFlags_GetMark(2), UNDERGROUND_MARK_NONE) << "freed lasts one frame";
    EXPECT_EQ(UndergroundFlags_GetMark(3), UNDERGROUND_MARK_CARRYING);
}

TEST_F(UndergroundFlagsTest, EachMarkStateShowsItsEffectOverTheFigureOnce)
{
    // Figures for ids 2 and 3 (the seam's door never looks inside them).
    u8 figures[2] = {};
    man_->avatars[2] = reinterpret_cast<PlayerAvatar *>(&figures[0]);
    man_->avatars[3] = reinterpret_cast<PlayerAvatar *>(&figures[1]);
    // Collects the kinds of mark shown over one figure, in the order they were made, so a mark
    // made twice would appear twice.
    const auto kinds = [&](void *avatar) {
        std::vector<u32> out;
        for (const auto &[figure, kind] : s_.marks) {
            if (figure == avatar) {
                out.push_back(kind);
            }
        }
        return out;
    };
    ASSERT_EQ(UndergroundFlags_Give(3, 1), 1u);
    TrapManager_MarkCaught(2, 1);
    // Three updates must still give one mark per figure: an effect is made when the state changes,
    // not on each frame.
    for (u32 frame = 0; frame < 3; frame++) {
        for (u32 id : { 2u, 3u, 4u }) {
            UndergroundPlayers_UpdateMark(id);
        }
    }
    EXPECT_EQ(kinds(&figures[0]), std::vector<u32> { 6 }) << "held";
    EXPECT_EQ(kinds(&figures[1]), std::vector<u32> { 5 }) << "carrying";
    EXPECT_EQ(UndergroundPlayers_GetMarkObject(4), nullptr) << "no figure, no mark";
    void *held = UndergroundPlayers_GetMarkObject(2);
    TrapManager_UnmarkCaught(2, 1);
    // Unmarking removes the object at once, before any further UpdateMark. The next update then
    // makes the freed mark, kind 7, and the one after that removes it.
    EXPECT_EQ(s_.marksRemoved, std::vector<void *> { held }) << "freeing removes the held mark";
    UndergroundPlayers_UpdateMark(2);
    EXPECT_EQ(kinds(&figures[0]), (std::vector<u32> { 6, 7 }));
    void *freed = UndergroundPlayers_GetMarkObject(2);
    UndergroundPlayers_UpdateMark(2);
    EXPECT_EQ(UndergroundPlayers_GetMarkObject(2), nullptr);
    EXPECT_EQ(s_.marksRemoved.back(), freed) << "the freed mark goes the frame after";
    // A paused visit leaves the marks alone.
    UndergroundFlags_Drop(3);
    // Player 3 has already dropped its flag, yet its mark stays while the visit is paused. The
    // first update after the pause catches up and removes it.
    UndergroundVisit_Get()->paused = 1;
    UndergroundPlayers_UpdateMark(3);
    EXPECT_NE(UndergroundPlayers_GetMarkObject(3), nullptr);
    UndergroundVisit_Get()->paused = 0;
    UndergroundPlayers_UpdateMark(3);
    EXPECT_EQ(UndergroundPlayers_GetMarkObject(3), nullptr);
    // The figures are local bytes of this test, so the pointers must be cleared before the array
    // goes out of scope.
    man_->avatars[2] = nullptr;
    man_->avatars[3] = nullptr;
}

TEST_F(UndergroundFlagsTest, AChildLosingItsGroupKeepsItsFlagUnderIdZero)
{
    // The own id is still the old one when KeepOwnFlag runs. The flag in slot 3 moves to slot 0,
    // and slots 2 and 3 end up empty.
    s_.ownId = 3;
    ASSERT_EQ(UndergroundFlags_Give(3, 1), 1u);
    ASSERT_EQ(UndergroundFlags_Give(2, 0), 1u);
    UndergroundFlags_KeepOwnFlag();
    EXPECT_EQ(OwnerOf(0), 1u);
    // The record's carrier is rewritten to 0 as well. Copying the record unchanged would leave
    // slot 0 naming player 3.
    EXPECT_EQ(UndergroundFlags_GetCarrierRecord(0).carrier, 0u);
    EXPECT_EQ(UndergroundFlags_IsCarrying(2), 0u);
    EXPECT_EQ(UndergroundFlags_IsCarrying(3), 0u);
}

TEST_F(UndergroundFlagsTest, TheHostAnswersTheMenuKeyAndACarriersActions)
{
    man_->inputState[2] = 1;
    man_->inputState[3] = 1;
    ASSERT_EQ(UndergroundFlags_Give(2, 1), 1u);
    s_.sent.clear();
    UndergroundMenu_HandleRequest(2, 0, nullptr, nullptr);
    UndergroundMenu_HandleRequest(3, 0, nullptr, nullptr);
    const auto answers = s_.Sent(UNDERGROUND_CMD_MENU_ANSWER);
    ASSERT_EQ(answers.size(), 2u);
    // An answer is the menu's kind and then the player's id. The carrier, player 2, gets kind 3;
    // player 3, who carries nothing, gets kind 1.
    EXPECT_EQ(answers[0].data, (std::vector<u8> { 3, 2 })) << "the carrier's menu";
    EXPECT_EQ(answers[1].data, (std::vector<u8> { 1, 3 }));
    s_.sent.clear();
    EXPECT_EQ(UndergroundFlags_RefuseAction(3), 0u);
    EXPECT_EQ(UndergroundFlags_RefuseAction(2), 1u);
    EXPECT_EQ(UndergroundFlags_StartSteal(3, 255), 0u) << "an object, not a carrier";
    EXPECT_EQ(UndergroundFlags_StartSteal(3, 2), 1u);
    // A carrier who tries to steal is told that it already carries a flag: event 11 goes out
    // instead of a robbery, and the result is still 1.
    EXPECT_EQ(UndergroundFlags_StartSteal(2, 255), 1u);
    const auto events = s_.Sent(UNDERGROUND_CMD_FLAG_EVENT);
    // Five calls but three events: the two that returned 0, RefuseAction(3) and StartSteal(3,
    // 255), must send nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].data[0], UNDERGROUND_FLAG_EVENT_REFUSED);
    EXPECT_EQ(events[1].data, (std::vector<u8> { 5, 3, 2 }));
    EXPECT_EQ(events[2].data, (std::vector<u8> { 11, 2, 255 }));
    // From here the process plays child 3 and receives the same two bytes the host sent to that
    // player above.
    s_.ownId = 3;
    const u8 open[2] = { 1, 3 };
    UndergroundMenu_HandleAnswer(0, 2, open, nullptr);
    EXPECT_EQ(UndergroundMenu_GetOpenedKind(), 1u);
    EXPECT_EQ(UndergroundMenu_IsOpen(), 1u);
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_BUILD) << "the start menu opened";
    // Closing the start menu must also reset the underground menu's own state, or IsOpen would go
    // on answering 1 after the menu is gone.
    Underground_CloseMenus();
    EXPECT_EQ(UndergroundMenu_IsOpen(), 0u) << "its end is told back";
}

TEST_F(UndergroundFlagsTest, TheFlagTableReachesEveryProcess)
{
    TrainerInfo carried = s_.profiles[1];
    UndergroundFlags_HandleFlagInfo(2, sizeof carried, &carried, nullptr);
    const auto records = s_.Sent(UNDERGROUND_CMD_FLAG_CARRIER);
    ASSERT_EQ(records.size(), 1u);
    // A record is 32 bytes of trainer info followed by the carrier's id in two bytes. Byte 32 is
    // therefore the low byte of the carrier, here the sender, 2.
    ASSERT_EQ(records[0].data.size(), 34u);
    EXPECT_EQ(records[0].data[32], 2u);
    EXPECT_EQ(UndergroundFlags_IsTableSending(), 1u);
    s_.ownId = 3;
    // The same process now stands in for child 3. Its table is emptied first, so the flag found
    // below can only have come from the record.
    UndergroundFlags_Init();
    UndergroundFlags_HandleCarrier(0, 34, records[0].data.data(), nullptr);
    EXPECT_EQ(OwnerOf(2), 1u);
    // The acknowledgement names the player it is meant for, here the own id.
    const u8 ack = 3;
    UndergroundFlags_HandleAcknowledge(0, 1, &ack, nullptr);
    EXPECT_EQ(UndergroundFlags_IsAcknowledged(), 1u);
}

TEST_F(UndergroundFlagsTest, APartnerCountsOnceUntilAPlayerLeaves)
{
    EXPECT_EQ(UndergroundFlags_CountTalk(2), 1u);
    EXPECT_EQ(UndergroundFlags_CountTalk(2), 0u);
    EXPECT_EQ(UndergroundFlags_CountTalk(3), 1u);
    // It is player 5 who leaves, yet partner 2 counts again: a departure clears the list for the
    // whole group.
    UndergroundVisit_OnPlayerLeft(5);
    EXPECT_EQ(UndergroundFlags_CountTalk(2), 1u);
    EXPECT_EQ(UndergroundFlags_CountTalk(9), 0u);
}

TEST_F(UndergroundFlagsTest, IdsAboveSevenAndLevelsAboveFourAreDropped)
{
    ASSERT_EQ(UndergroundFlags_Give(1, 2), 1u);
    // The robbed id is out of range here and the robber's in the next event. Both must be dropped
    // whole, leaving player 1 with player 2's flag.
    const u8 robFrom9[3] = { 5, 3, 9 };
    UndergroundFlags_HandleEvent(0, 3, robFrom9, nullptr);
    const u8 robBy200[3] = { 5, 200, 1 };
    UndergroundFlags_HandleEvent(0, 3, robBy200, nullptr);
    EXPECT_EQ(OwnerOf(1), 2u);
    u8 record[34] = {};
    record[0] = 'Z';
    // 8 is the first carrier id past the table. Setting both bytes to 0xFF below gives 65535,
    // which tests the full width of the field.
    record[32] = 8;
    UndergroundFlags_HandleCarrier(0, 34, record, nullptr);
    record[32] = 0xFF;
    record[33] = 0xFF;
    UndergroundFlags_HandleCarrier(0, 34, record, nullptr);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(UndergroundFlags_IsCarrying(i), i == 1 ? 1u : 0u) << i;
    }
    // 5 is the first level past the highest one, and 255 is the largest the byte can hold.
    const u8 level5[2] = { 0, 5 };
    UndergroundFlags_HandleLevelUp(0, 2, level5, nullptr);
    const u8 level255[2] = { 0, 255 };
    UndergroundFlags_HandleLevelUp(0, 2, level255, nullptr);
    // These frames and presses would carry a wrongly started level-up through both its messages to
    // the change of the PC model.
    Frames(2);
    Press(SIM_BUTTON_A);
    Frames(2);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(UndergroundFlags_GetPcModel(), 0u);
    EXPECT_NE(FlagMessage(), 7u) << "no level-up started";
    // Command 30's requester or target above 7.
    s_.ownId = 1;
    CommPlayer_StopInput();
    // The second byte is the requester and the third the target. Own id 1 is the target here and
    // the requester in the next command, so either one would concern this process if its ids were
    // accepted.
    const u8 talkFrom9[3] = { 1, 9, 1 };
    UndergroundTalk_HandleStart(0, 3, talkFrom9, nullptr);
    const u8 talkTo200[3] = { 1, 1, 200 };
    UndergroundTalk_HandleStart(0, 3, talkTo200, nullptr);
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 0u) << "a dropped talk starts nothing";
    EXPECT_EQ(UndergroundTalk_GetReceiverState(), 0u);
    // The same command with ids in range does start a talk, which shows that the ids were what
    // stopped the two before it.
    const u8 talk[3] = { 1, 1, 2 };
    UndergroundTalk_HandleStart(0, 3, talk, nullptr);
    EXPECT_EQ(UndergroundTalk_GetInitiatorState(), 1u);
    // Starting the talk has already counted partner 2, so counting it by hand gives 0.
    EXPECT_EQ(UndergroundFlags_CountTalk(2), 0u) << "counted by the talk";
}

TEST_F(UndergroundFlagsTest, TheRobberyWatchHoldsTheRobbedPlayerForSixtyFramesOrUntilItIsGone)
{
    struct Case {
        const char *name;
        u32 leavesAt; // frame the robbed player leaves (0 stays)
        u32 heldFrames;
    };
    const Case cases[] = {
        { "stays", 0, 60 },
        { "leaves", 10, 9 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndergroundFlags_Init();
        // Set again for each case, because the second one clears player 1's bit.
        s_.connected = 0xFF;
        ASSERT_EQ(UndergroundFlags_Give(1, 2), 1u);
        ASSERT_EQ(UndergroundFlags_StartSteal(3, 1), 1u);
        u32 held = 0;
        // 80 frames run well past the 60 of the watch, so a hold that lasted too long would show
        // in the sum.
        for (u32 frame = 1; frame <= 80; frame++) {
            if (frame == c.leavesAt) {
                // The bit is cleared before the tasks of frame 10 run, so that frame no longer
                // holds the player. Frames 1 to 9 remain, hence 9.
                s_.connected &= ~(1u << 1);
            }
            Frames(1);
            held += UndergroundFlags_IsRobbed(1);
        }
        EXPECT_EQ(held, c.heldFrames);
        EXPECT_EQ(UndergroundFlags_IsRobbed(3), 0u) << "the robber is not watched";
    }
    s_.connected = 0xFF;
}

TEST_F(UndergroundFlagsTest, AFlagMessageHoldsItsFreezeUntilTheBoxClosesAndNoLonger)
{
    struct Case {
        const char *name;
        u32 own;
        u8 event;
        u8 a;
        u8 b;
        u32 stopReason; // 0: the plain freeze
    };
    // Player 1 carries player 2's flag.
    const Case cases[] = {
        { "a refused action", 1, UNDERGROUND_FLAG_EVENT_REFUSED, 1, 0, 32 },
        { "already carrying", 1, UNDERGROUND_FLAG_EVENT_CARRYING, 1, 0, 2 },
        { "the thief", 3, UNDERGROUND_FLAG_EVENT_ROB, 3, 1, 1 },
        { "the robbed", 1, UNDERGROUND_FLAG_EVENT_ROB, 3, 1, 4 },
        { "the owner's retake", 2, UNDERGROUND_FLAG_EVENT_ROB, 2, 1, 0 },
        { "dropping", 1, UNDERGROUND_FLAG_EVENT_DROP, 1, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndergroundFlags_Init();
        // Lifts the freeze between cases, so that the frozen input checked below comes from this
        // case's event.
        CommPlayer_RestartInput();
        s_.ownId = c.own;
        ASSERT_EQ(UndergroundFlags_Give(1, 2), 1u);
        Event(c.event, c.a, c.b);
        if (c.stopReason != 0) {
            EXPECT_EQ(man_->stopReasons & c.stopReason, c.stopReason);
        }
        EXPECT_EQ(man_->ownInputByte, 0u) << "frozen while the message is up";
        // No button is pressed: these messages close by themselves within two frames, and the
        // freeze has to end with them.
        Frames(2);
        EXPECT_EQ(man_->stopReasons, 0u) << "the box closed: no stop reason is left";
        EXPECT_EQ(man_->ownInputByte, 1u);
    }
}

// The own player (id 0) in every event: each counts in its own record
// word, deliveries also in the save's last five owners and the news.
TEST_F(UndergroundFlagsTest, TheOwnRecordsCountTakingStealingRetakingAndDelivering)
{
    UndergroundBlock *block = UndergroundBlock_Get(s_.save);
    ASSERT_NE(block, nullptr);
    const auto record = [&](u32 word) { return UndergroundBlock_GetRecord(block, word); };
    // Player 2 takes player 3's flag. The own player, id 0, has no part in it, so its record stays
    // at 0.
    ASSERT_EQ(UndergroundFlags_Give(2, 3), 1u);
    EXPECT_EQ(record(UNDERGROUND_RECORD_OWN_FLAG_TAKEN), 0u) << "another's flag taken";
    ASSERT_EQ(UndergroundFlags_Give(1, 0), 1u);
    EXPECT_EQ(record(UNDERGROUND_RECORD_OWN_FLAG_TAKEN), 1u);
    // Player 1 carries the own flag, so robbing it counts as a retake and not as a theft. The
    // robbery of player 2 further down takes player 3's flag and counts the other way round.
    Event(UNDERGROUND_FLAG_EVENT_ROB, 0, 1);
    EXPECT_EQ(record(UNDERGROUND_RECORD_FLAGS_RETAKEN), 1u);
    EXPECT_EQ(record(UNDERGROUND_RECORD_FLAGS_STOLEN), 0u);
    // Ends the message of this event before the next one arrives, and the frame lets the tasks
    // notice that the box has closed.
    UndergroundMessageBox_Close(UndergroundVisit_Get()->boxes[1]);
    Frames(1);
    Event(UNDERGROUND_FLAG_EVENT_ROB, 0, 2);
    EXPECT_EQ(record(UNDERGROUND_RECORD_FLAGS_STOLEN), 1u);
    EXPECT_EQ(OwnerOf(0), 3u);
    UndergroundMessageBox_Close(UndergroundVisit_Get()->boxes[1]);
    Frames(1);
    Event(UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0);
    EXPECT_EQ(record(UNDERGROUND_RECORD_FLAGS_CAPTURED), 1u);
    TrainerInfo owner;
    ASSERT_EQ(UndergroundBlock_GetCapturedFlag(block, 0, &owner), 1u);
    EXPECT_EQ(owner.id, 1003u) << "the save keeps the owner";
    EXPECT_EQ(s_.flagTopics, (std::vector<std::pair<u32, u32>> { { 0, 1003 } }));
    // Another carrier brings the own flag home: the news tells of the loss.
    s_.flagTopics.clear();
    ASSERT_EQ(UndergroundFlags_Give(2, 0), 1u);
    Event(UNDERGROUND_FLAG_EVENT_DELIVER, 2, 0);
    // On a loss the topic names the carrier, trainer 1002, whereas the own delivery above names
    // the flag's owner, 1003.
    EXPECT_EQ(s_.flagTopics, (std::vector<std::pair<u32, u32>> { { 1, 1002 } }));
    EXPECT_EQ(record(UNDERGROUND_RECORD_FLAGS_CAPTURED), 1u);
}

// A visit's end reports more than four deliveries, capped at 999.
TEST_F(UndergroundFlagsTest, AVisitsEndReportsMoreThanFourDeliveries)
{
    for (u32 delivered : { 4u, 5u }) {
        SCOPED_TRACE(delivered);
        s_.flagTopics.clear();
        for (u32 i = 0; i < delivered; i++) {
            // The owners run 1, 2, 3, 1, 2: each has a profile and none is the own player.
            ASSERT_EQ(UndergroundFlags_Give(0, 1 + i % 3), 1u);
            Event(UNDERGROUND_FLAG_EVENT_DELIVER, 0, 0);
            UndergroundMessageBox_Close(UndergroundVisit_Get()->boxes[1]);
            Frames(1);
        }
        // This also checks that Free resets the count: if the first round's 4 were kept, the
        // second round would reach 9 instead of 5.
        ASSERT_EQ(UndergroundFlags_GetDeliveredThisVisit(), delivered);
        // Each delivery adds a topic of its own. They are cleared here so that only what the
        // visit's end reports is compared.
        s_.flagTopics.clear();
        UndergroundFlags_Free();
        const std::vector<std::pair<u32, u32>> expected =
            delivered > 4 ? std::vector<std::pair<u32, u32>> { { 2, delivered } } : std::vector<std::pair<u32, u32>> {};
        EXPECT_EQ(s_.flagTopics, expected);
    }
}

TEST_F(UndergroundFlagsTest, APositionIsTheShownTileAndATargetIsOneStepOnInItsFacing)
{
    man_->shown[0] = { 40, 50, 0 };
    man_->shown[3] = { 70, 80, 0 };
    EXPECT_EQ(UndergroundPlayers_GetX(0), 40u);
    EXPECT_EQ(UndergroundPlayers_GetZ(0), 50u);
    man_->present[3] = 0;
    EXPECT_EQ(UndergroundPlayers_GetX(3), 0xFFFFu) << "a remote player not yet shown";
    man_->present[3] = 1;
    if (CommPlayer_IsReady() != 0) {
        EXPECT_EQ(UndergroundPlayers_GetX(3), 70u);
        EXPECT_EQ(UndergroundPlayers_GetZ(3), 80u);
    }
    EXPECT_EQ(UndergroundPlayers_GetX(8), 0xFFFFu);
    EXPECT_EQ(UndergroundPlayers_GetZ(8), 0xFFFFu);
    struct Case {
        u32 facing;
        u16 x;
        u16 z;
    };
    // Facing 0 lowers z, 1 raises it, 2 lowers x and 3 raises it. Only the low two bits count, so
    // 6 acts as 2 and gives 19, 30.
    const Case cases[] = { { 0, 20, 29 }, { 1, 20, 31 }, { 2, 19, 30 }, { 3, 21, 30 }, { 6, 19, 30 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.facing);
        // Cleared first, so that a 1 afterwards must come from this call.
        man_->dirty[2] = 0;
        UndergroundPlayers_SetTarget(2, 20, 30, c.facing);
        EXPECT_EQ(man_->ruling[2].x, c.x);
        EXPECT_EQ(man_->ruling[2].z, c.z);
        EXPECT_EQ(man_->ruling[2].direction, c.facing & 3);
        EXPECT_EQ(man_->dirty[2], 1u) << "the host sends the ruled tile on";
    }
    // Slot 7 is the last one and the nearest to a write for id 8, so it is the one compared.
    const CommPlayerPos before = man_->ruling[7];
    UndergroundPlayers_SetTarget(8, 20, 30, 0);
    EXPECT_EQ(man_->ruling[7].x, before.x) << "an id above 7 touches nothing";
}

TEST_F(UndergroundFlagsTest, APlayerPutElsewherePuffsAtBothTilesAndLosesItsHeldMark)
{
    struct Case {
        const char *name;
        u8 paused;
        u32 bursts;
        u32 mark;
    };
    const Case cases[] = {
        { "playing", 0, 2, UNDERGROUND_MARK_NONE },
        { "paused", 1, 0, UNDERGROUND_MARK_HELD },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.trapBursts.clear();
        man_->shown[2].x = 40;
        man_->shown[2].z = 50;
        UndergroundFlags_ShowCaught(2);
        // Paused only around the move. The player is still put on the new tile, but there are no
        // puffs and the held mark stays.
        UndergroundVisit_Get()->paused = c.paused;
        EXPECT_EQ(UndergroundPlayers_SetShownPosition(2, 60, 70, 5), 1u);
        UndergroundVisit_Get()->paused = 0;
        EXPECT_EQ(man_->shown[2].x, 60u);
        EXPECT_EQ(man_->shown[2].z, 70u);
        EXPECT_EQ(man_->shown[2].direction, 1u) << "a facing past 3 keeps its low bits";
        ASSERT_EQ(s_.trapBursts.size(), c.bursts);
        if (c.bursts == 2) {
            // The old tile puffs first and the new one second, so the old position has to be read
            // before it is overwritten.
            EXPECT_EQ(s_.trapBursts[0], (std::pair<s32, s32> { 40, 50 }));
            EXPECT_EQ(s_.trapBursts[1], (std::pair<s32, s32> { 60, 70 }));
        }
        EXPECT_EQ(UndergroundFlags_GetMark(2), c.mark);
        // The paused case leaves its held mark in place, so it is cleared by hand.
        UndergroundFlags_ClearShown(2);
    }
    EXPECT_EQ(UndergroundPlayers_SetShownPosition(8, 1, 1, 0), 0u);
}

TEST_F(UndergroundFlagsTest, APeerSendingAnythingLeavesTheArraysAndTheSaveWhole)
{
    UndergroundBaseRecord *base = UndergroundBaseRecord_Get(s_.save);
    ASSERT_NE(base, nullptr);
    const CommCmdHandler handlers[] = { UndergroundFlags_HandleFlagInfo, UndergroundFlags_HandleCarrier,
        UndergroundFlags_HandleAcknowledge, UndergroundFlags_HandleEventRequest, UndergroundFlags_HandleEvent,
        UndergroundFlags_HandleLevelRequest, UndergroundFlags_HandleLevelUp, UndergroundMenu_HandleRequest,
        UndergroundMenu_HandleAnswer, UndergroundTalk_HandleStart };
    // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(195);
    for (u32 round = 0; round < 4000; round++) {
        // Lengths run from 0 to 39, which covers empty data, commands cut short and more than the
        // 34 bytes of a carrier record.
        std::vector<u8> data(random() % 40);
        for (u8 &byte : data) {
            byte = static_cast<u8>(random());
        }
        s_.ownId = random() % 4;
        // About one sender in three is any 32-bit number. The others are 0 to 8, so valid ids are
        // common and the first invalid one comes up too.
        const u32 from = random() % 3 == 0 ? random() : random() % 9;
        handlers[random() % std::size(handlers)](from, static_cast<u32>(data.size()), data.empty() ? nullptr : data.data(), nullptr);
    }
    // Whatever arrived, each slot must hold a known mark and a carrier that is either a real id or
    // the no-carrier value.
    for (u32 i = 0; i < 8; i++) {
        EXPECT_LE(UndergroundFlags_GetMark(i), UNDERGROUND_MARK_FREED);
        const u32 carrier = UndergroundFlags_GetCarrierRecord(i).carrier;
        EXPECT_TRUE(carrier < 8 || carrier == UNDERGROUND_NO_CARRIER) << carrier;
    }
    const u32 model = UndergroundFlags_GetPcModel();
    // 0 means that no PC model has been set; otherwise it must be one of the five from 317 to 321.
    EXPECT_TRUE(model == 0 || (model >= 317 && model <= 321)) << model;
    EXPECT_LE(UndergroundFlags_GetCapturedCount(), 999'999u);
}

} // namespace
