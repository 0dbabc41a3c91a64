/*
 * Runs the battle controller's input step by hand, one pass at a time, and checks where a reply
 * leads. A test puts a battler in some inputState, writes a reply byte, calls Pass, then reads
 * back the state, the chosen action and the messages left in queue1. State 14 means done, and once
 * the battlers taking part are done controllerStep goes from 5 to 6, so tests park the foe at 14
 * to watch battler 0 alone. State 15 waits on a message, and inputResumeState says where to go on
 * from there. Further tests cover link battles and playbacks of recordings.
 */
#include "game/battle/engine/turn_controller.h"

#include "game/battle/presentation_log.h"
#include "script_fixture.h"
#include "support/sound_layer.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_controller.h"
#include "game/data/records/battle_recording.h"

#include <algorithm>
#include <string_view>
#include <vector>


namespace {

// Starts at controllerStep 5 with a move and 5 PP in the first slot. Without PP a fight choice
// runs into the no-usable-move path, so tests that want it take the PP away themselves.
class CommandInputTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        c_->controllerStep = 5;
        c_->turnCount = 1;
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            c_->battlers[b].moves[0] = 33;
            c_->battlers[b].pp[0] = 5;
        }
    }
    // Writes one byte after clearing the reply, so a longer reply has to add its other bytes after
    // this call.
    void Reply(u32 b, u8 value)
    {
        BattleContext_ClearReply(c_, b);
        c_->replyArea[b][0] = value;
    }
    void Pass() { BattleController_CollectInput(&system_, c_); }
};

// Reply 255 is back. The action menu of a single battle has no earlier battler to return to, so
// neither the state nor the reply changes.
TEST_F(CommandInputTest, ASingleBattlesBackKeepsTheBattlerWaitingWithTheReply)
{
    c_->inputState[0] = 1;
    Reply(0, 255);
    Pass();
    EXPECT_EQ(c_->inputState[0], 1);
    EXPECT_EQ(c_->replyArea[0][0], 255);
}

TEST_F(CommandInputTest, RepliesOutsideTheirRangesCountAsBack)
{
    struct Case {
        const char *name;
        u8 state;
        u8 reply;
        u8 after;
    };
    const Case cases[] = {
        { "action 6", 1, 6, 1 },
        { "move 6", 4, 6, 0 },
        { "move 0xFE", 4, 0xFE, 0 },
        { "target 5", 6, 5, 3 },
        { "party 7", 10, 7, 0 },
        { "move 5 is the escape button", 4, 5, 11 },
        { "move 1", 4, 1, 5 },
        { "target 4", 6, 4, 14 },
        { "party 6", 10, 6, 14 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A row that ends at 14 also ends the step, because battler 1 is already done, so the step
        // is put back here.
        c_->controllerStep = 5;
        c_->inputState[0] = k.state;
        c_->inputState[1] = 14;
        Reply(0, k.reply);
        c_->actions[0] = {};
        Pass();
        // State 13 is the stop just before 14, and the extra pass lets the table list the settled
        // state.
        if (c_->inputState[0] == 13) {
            Pass();
        }
        EXPECT_EQ(c_->inputState[0], k.after);
    }
    // Left by the last row: party replies count from 1, so 6 becomes slot 5. The row has to stay
    // last for this check.
    EXPECT_EQ(c_->switchSlot[0], 5);
}

// The first two reply bytes are the item number, low byte first. An accepted item keeps the third
// byte in the upper half of the choice: 17 and 2 give 17 + 131072 = 131089.
TEST_F(CommandInputTest, AnItemOutsideTheItemDataCountsAsBack)
{
    c_->inputState[0] = 8;
    c_->inputState[1] = 14;
    Reply(0, 0x0F);
    c_->replyArea[0][1] = 0x27; // item 9999
    Pass();
    EXPECT_EQ(c_->inputState[0], 0);
    c_->inputState[0] = 8;
    Reply(0, 17);
    c_->replyArea[0][2] = 2;
    Pass();
    EXPECT_EQ(c_->actions[0].choice, 17 | (2 << 16));
}

// Battlers 0 and 2 share a side. The first pass only notes the escape as handlerStep 16; the
// second finishes battler 0 and its partner together.
TEST_F(CommandInputTest, InADoubleBattleAnEscapeMarksThePartnerDone)
{
    Double();
    c_->turnCount = 1;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    c_->inputState[3] = 14;
    Reply(0, 4);
    Pass();
    EXPECT_EQ(c_->actions[0].handlerStep, 16);
    Pass();
    EXPECT_EQ(c_->inputState[0], 14);
    EXPECT_EQ(c_->inputState[2], 14) << "battler 2 is done without being asked";
    EXPECT_EQ(c_->actions[2].handlerStep, 0);
    EXPECT_EQ(c_->controllerStep, 6);
}

TEST_F(CommandInputTest, EscapingATrainerBattleFollowsRunFromTrainerBattles)
{
    system_.battleType = BATTLE_BIT_TRAINER;
    for (s32 option : { 0, 1 }) {
        SCOPED_TRACE(option);
        // The option is passed as a pointer to the loop variable, so the pass that depends on it
        // runs in the same round.
        BattleController_SetRunFromTrainerBattles(&option);
        c_->controllerStep = 5;
        c_->inputState[0] = 11;
        c_->inputState[1] = 14;
        Pass();
        if (option == 0) {
            EXPECT_EQ(c_->inputState[0], 15) << "message 793";
            EXPECT_EQ(c_->inputResumeState[0], 0);
        } else {
            EXPECT_EQ(c_->inputState[0], 14);
            EXPECT_EQ(c_->controllerStep, 6);
        }
    }
    // Leaves no pointer to the ended loop variable behind for later tests.
    BattleController_SetRunFromTrainerBattles(nullptr);
}

// The values of every command sent to ring 1 with the given number.
std::vector<u32> Sent(BattleSystem *system, u8 command)
{
    // Empties the ring while reading, so a second call returns only what was sent in between.
    // Messages of other commands are advanced past as well, or the loop would not end.
    std::vector<u32> values;
    while (const u8 *m = BattleRing_Peek(&system->queue1)) {
        const u8 *p = m + BATTLE_RING_HEADER_SIZE;
        if (p[0] == command && command == 37) {
            values.push_back(p[6] | (p[7] << 8)); // the message record's id
        } else if (p[0] == command) {
            values.push_back(p[1] | (p[2] << 8) | (p[3] << 16) | (static_cast<u32>(p[4]) << 24));
        }
        BattleRing_Advance(&system->queue1);
    }
    return values;
}

TEST_F(CommandInputTest, AnEscapeBlockedByAFoesAbilityShowsMessage39)
{
    c_->battlers[1].hp = 10;
    c_->battlers[1].ability = 23;
    c_->inputState[0] = 11;
    c_->inputState[1] = 14;
    Pass();
    EXPECT_EQ(c_->inputState[0], 15);
    EXPECT_EQ(c_->inputResumeState[0], 0);
    EXPECT_EQ(Sent(&system_, 37), (std::vector<u32> { 39 }));
    c_->battlers[1].ability = 0;
    c_->inputState[0] = 11;
    Pass();
    EXPECT_EQ(c_->controllerStep, 6) << "free to run";
}

TEST_F(CommandInputTest, TheTurnsChoicesAreRecordedWhenEveryBattlerIsDone)
{
    BattleRecording_ClearInputs();
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    // Battler 1 is done without an action, which is why its input position is still 0 at the end.
    c_->actions[1].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
    c_->battlers[0].moves[1] = 34;
    c_->battlers[0].pp[1] = 5;
    Reply(0, 1);
    for (u32 n = 0; n < 10 && c_->controllerStep == 5; n++) {
        Pass();
        // State 4 with an empty reply means the move menu is waiting for an answer. The bound of
        // ten passes keeps a stuck controller from hanging the test.
        if (c_->inputState[0] == 4 && c_->replyArea[0][0] == 0) {
            Reply(0, 2);
        }
    }
    ASSERT_EQ(c_->controllerStep, 6);
    ASSERT_EQ(system_.inputPos[0], 2u) << "a single battle asks no target";
    EXPECT_EQ(BattleRecording_GetInput(0, 0), 1) << "fight";
    EXPECT_EQ(BattleRecording_GetInput(0, 1), 2) << "the second slot, counted from 1";
    EXPECT_EQ(system_.inputPos[1], 0u);
}

// The fight reply goes straight to state 17 with the held move already chosen, and resumes at 13.
// The two further passes go through 13 to 14 and end the step.
TEST_F(CommandInputTest, ABattlerHeldToAMoveSkipsTheMenus)
{
    c_->battlers[0].moves[2] = 99;
    c_->battlers[0].pp[2] = 5;
    c_->battlers[0].forcedMove = 99;
    c_->battlers[0].forcedMoveSlot = 2;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    Reply(0, 1);
    Pass();
    EXPECT_EQ(c_->inputState[0], 17);
    EXPECT_EQ(c_->inputResumeState[0], 13);
    EXPECT_EQ(c_->chosenMove[0], 99);
    EXPECT_EQ(c_->chosenSlot[0], 2);
    Pass();
    Pass();
    EXPECT_EQ(c_->controllerStep, 6);
}

// Move replies count from 1, so reply 2 picks slot 1, the one with 0 PP.
TEST_F(CommandInputTest, ASlotWithoutPpIsRefusedWithMessage823)
{
    c_->battlers[0].moves[1] = 34;
    c_->battlers[0].pp[1] = 0;
    c_->inputState[0] = 4;
    c_->inputState[1] = 14;
    Reply(0, 2);
    Pass();
    EXPECT_EQ(c_->inputState[0], 15);
    EXPECT_EQ(c_->inputResumeState[0], 3) << "back to the move menu";
    const u8 *message = BattleRing_Peek(&system_.queue1);
    ASSERT_NE(message, nullptr);
    const u8 *payload = message + BATTLE_RING_HEADER_SIZE;
    EXPECT_EQ(payload[0], 37) << "the wait message";
    EXPECT_EQ(payload[6] | (payload[7] << 8), 823) << "the message record's id";
}

// The only move has no PP, so choosing to fight sets bit 0 of the move state flags instead of
// opening the move menu. After the message is answered the battler still ends with a fight action,
// handlerStep 13.
TEST_F(CommandInputTest, NoUsableMoveShowsItsMessageAndFights)
{
    c_->battlers[0].pp[0] = 0;
    c_->inputState[0] = 1;
    c_->inputState[1] = 14;
    Reply(0, 1);
    Pass();
    EXPECT_EQ(c_->moveStates[0].flags & 1, 1);
    Pass(); // the menu comes back
    Pass(); // message 608
    EXPECT_EQ(c_->inputState[0], 15);
    Reply(0, 1);
    Pass();
    Pass();
    EXPECT_EQ(c_->inputState[0], 14);
    EXPECT_EQ(c_->actions[0].handlerStep, 13);
}

} // namespace

namespace {

class LinkWaitTest : public CommandInputTest {
protected:
    // The payload of the first link wait in ring 1, empty when none went.
    std::vector<u8> LinkWaitSent()
    {
        // Reads the ring to its end even after a match, so leftovers cannot reach the next table
        // row.
        std::vector<u8> sent;
        while (const u8 *message = BattleRing_Peek(&system_.queue1)) {
            const u32 size = message[2] | (message[3] << 8);
            if (sent.empty() && message[4] == 55) {
                sent.assign(message + 4, message + 4 + size);
            }
            BattleRing_Advance(&system_.queue1);
        }
        return sent;
    }
    // Leaves three inputs, 7, 8 and 9, recorded but not yet sent: the write position is 3 and the
    // sent position 0.
    void RecordThree(u32 battler)
    {
        for (u8 k = 0; k < 3; k++) {
            BattleRecording_SetInput(battler, k, static_cast<u8>(7 + k));
        }
        system_.inputPos[battler] = 3;
        system_.inputSentPos[battler] = 0;
    }
};

TEST_F(LinkWaitTest, ADoneBattlerSendsItsNewInputsOnlyInALiveLinkBattleThatIsRecorded)
{
    struct Case {
        const char *name;
        u32 type;
        u32 recordFlags;
        bool recording;
        bool sent;
    };
    const Case cases[] = {
        { "recorded link battle", BATTLE_BIT_TRAINER | BATTLE_BIT_LINK, 0, true, true },
        { "no recording", BATTLE_BIT_TRAINER | BATTLE_BIT_LINK, 0, false, false },
        { "playback", BATTLE_BIT_TRAINER | BATTLE_BIT_LINK, BATTLE_RECORD_PLAYBACK, true, false },
        { "local battle", BATTLE_BIT_TRAINER, 0, true, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Set up before RecordThree, so that the inputs are written after the recording has been
        // made or freed.
        k.recording ? (void)BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) : BattleRecording_Free();
        system_.battleType = k.type;
        system_.recordFlags = k.recordFlags;
        RecordThree(0);
        c_->controllerStep = 5;
        c_->inputState[0] = 13;
        c_->inputState[1] = 14;
        Pass();
        const std::vector<u8> sent = LinkWaitSent();
        if (k.sent) {
            ASSERT_EQ(sent.size(), 32u);
            // 55 is the command, 5 and 0 the data length with the low byte first, then come
            // battler 0, a count of 3 and the three inputs: 1 + 1 + 3 = 5 bytes.
            EXPECT_EQ(std::vector<u8>(sent.begin(), sent.begin() + 9), (std::vector<u8> { 55, 0, 5, 0, 0, 3, 7, 8, 9 }));
            EXPECT_EQ(system_.inputSentPos[0], 3u);
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(system_.inputSentPos[0], 0u) << "nothing was packed";
        }
    }
    BattleRecording_Free();
}

TEST_F(LinkWaitTest, InALinkDoubleBattleOfTwoPlayersOnlyThePlayersSecondDoneBattlerSendsIt)
{
    Double();
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK;
    BattleRecording_CreateEmpty(HEAP_ID_APPLICATION);
    c_->inputState[0] = 13;
    c_->inputState[1] = 14;
    c_->inputState[2] = 0;
    c_->inputState[3] = 14;
    c_->absentMask = 0;
    Pass();
    EXPECT_TRUE(LinkWaitSent().empty()) << "battler 2 has not chosen yet";
    c_->inputState[2] = 13;
    Pass();
    EXPECT_FALSE(LinkWaitSent().empty()) << "battler 0 is done: battler 2 sends it";
    BattleRecording_Free();
}

// The payload carries a group for battler 1 with three inputs, 4, 5 and 6. The second message
// claims 30 inputs, more than it can hold, so the receive position stays at 3.
TEST_F(LinkWaitTest, TheDisplaySideStoresTheCarriedInputsOnAMachineThatIsNotTheHost)
{
    system_.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_LINK;
    system_.isHost = 0;
    u8 payload[32] = { 55, 0, 5, 0, 1, 3, 4, 5, 6 };
    ASSERT_TRUE(BattleRing_Append(&system_.queue1, 1, 0, payload, sizeof payload));
    BattleApp_DeliverMessages(&system_);
    EXPECT_EQ(BattleRecording_GetInput(1, 0), 4);
    EXPECT_EQ(BattleRecording_GetInput(1, 2), 6);
    EXPECT_EQ(system_.inputRecvPos[1], 3u);
    payload[2] = 200; // a length past the command's 27 bytes reads only those
    payload[4] = 1;
    payload[5] = 30;
    ASSERT_TRUE(BattleRing_Append(&system_.queue1, 1, 0, payload, sizeof payload));
    BattleApp_DeliverMessages(&system_);
    EXPECT_EQ(system_.inputRecvPos[1], 3u) << "a group running past the data is not stored";
}

} // namespace

namespace {

// The refusal that would show a message in a normal battle sends a playback to step 42 in the same
// pass. The later parts check that a stop has no effect without the playback flag or at step 43.
TEST_F(CommandInputTest, ARefusedChoiceDuringAPlaybackStopsItOnceAndSendsTheControllerToItsEnd)
{
    system_.battleType = BATTLE_BIT_TRAINER;
    system_.recordFlags = BATTLE_RECORD_PLAYBACK;
    test::SoundLayer sound(test::SparseSoundArchive(4)); // the stop silences the sound
    c_->battlers[0].pp[0] = 0; // the recorded move has no PP left
    c_->inputState[0] = 4;
    c_->inputState[1] = 14;
    Reply(0, 1);
    Pass();
    EXPECT_TRUE(BattleSystem_IsPlaybackStopped(&system_));
    EXPECT_EQ(c_->controllerStep, 42);
    EXPECT_FALSE(BattleSystem_CanStopPlayback(&system_)) << "a stop happens once, and its notice with it";

    system_.recordFlags = 0;
    system_.playbackState = 0;
    c_->controllerStep = 5;
    EXPECT_FALSE(BattleRules_CheckStopRequest(&system_, c_));
    EXPECT_EQ(c_->controllerStep, 5) << "a battle that is no playback is never stopped";

    system_.recordFlags = BATTLE_RECORD_PLAYBACK;
    c_->controllerStep = 43;
    BattleSystem_StopPlayback(&system_, 1);
    EXPECT_FALSE(BattleSystem_IsPlaybackStopped(&system_)) << "nor at the controller's end step";
}

// Step 3 goes on to step 4 either way; only the playback flag decides whether the buttons appear.
TEST_F(CommandInputTest, APlaybackShowsItsButtonsOnceAtTheEntryChecks)
{
    for (u32 flags : { 0u, BATTLE_RECORD_PLAYBACK }) {
        system_.recordFlags = flags;
        system_.playbackButtonsShown = false;
        c_->controllerStep = 3;
        WriteSubs();
        BattleController_RunStep(&system_, c_);
        EXPECT_EQ(c_->controllerStep, 4);
        EXPECT_EQ(system_.playbackButtonsShown, flags != 0) << flags;
    }
}

} // namespace
