/*
 * Checks which input handlers each battler gets for a battle type, and what those handlers send
 * back when a request reaches them. The first test fills bare battle structures and compares the
 * assigned function pointers with the ones from ShapeOf. The other tests use the fixture: Assign
 * sets the battle type and record flags and picks the handlers again, then Ask runs one request
 * through its command and returns the messages it caused. Assign has to come before Ask, since it
 * decides who answers. Cases in a loop share one battle, so the random seed or recording position
 * is set again for each case that uses it.
 */
#include "game/battle/display/battler_input_controllers.h"

#include "display_command_fixture.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "support/sound_layer.h"

#include <algorithm>
#include <string>

namespace {

using test::Battler;
using test::SentMessage;

// Short names for the expected handler sets, so that a row of the table below can list one per
// battler. ShapeOf turns each into real function pointers.
enum Set : u8 { PLAYER, AI, LINK, PLAYBACK, FIXED, CHANCE, CHANCE_PLAYER, PARK_PLAYER };

// What one assignment must leave in a battler's display: a task for each of the three handler
// entries compared, and the controller kind. A null task means that the entry must be empty.
struct SetShape {
    SysTaskFunc action;
    SysTaskFunc move;
    SysTaskFunc prompt;
    u8 kind;
};

SetShape ShapeOf(Set set)
{
    switch (set) {
    case PLAYER:
        return { BattleDisplay_PlayerActionTask, BattleDisplay_PlayerMoveTask, BattleDisplay_PlayerPromptTask, 0 };
    case AI:
        return { BattleDisplay_AiActionTask, BattleDisplay_AiMoveTask, BattleDisplay_AiPromptTask, 1 };
    case LINK:
        return { BattleDisplay_LinkActionTask, BattleDisplay_LinkMoveTask, BattleDisplay_LinkPromptTask, 2 };
    // Playback has tasks of its own but keeps kind 0, the same as the player, so the kind alone
    // can't tell the two apart.
    case PLAYBACK:
        return { BattleDisplay_PlaybackActionTask, BattleDisplay_PlaybackMoveTask, BattleDisplay_PlaybackPromptTask,
            0 };
    case FIXED:
        return { BattleDisplay_FixedActionTask, nullptr, nullptr, 1 };
    case CHANCE:
        return { BattleDisplay_ChanceActionTask, nullptr, nullptr, 1 };
    // The two special player sets reuse the ordinary player's action task and differ in what they
    // leave empty: this one lacks only the move task, the next one lacks the prompt task too.
    case CHANCE_PLAYER:
        return { BattleDisplay_PlayerActionTask, nullptr, BattleDisplay_PlayerPromptTask, 0 };
    case PARK_PLAYER:
        return { BattleDisplay_PlayerActionTask, nullptr, nullptr, 0 };
    }
    // Reached only by a value outside the enum; it yields three null tasks and kind 0.
    return {};
}

TEST(BattlerInputAssignmentTest, EachBattleTypeGivesEveryBattlerItsHandlersAndControllerKind)
{
    struct Case {
        const char *name;
        u32 type;
        u32 recordFlags;
        u16 ownNetId;
        u8 isHost;
        // Entry i of kinds and of sets belongs to battler i, so both lists need the same length.
        // The length of kinds also gives the battler count.
        std::vector<u8> kinds;
        std::vector<Set> sets;
    };
    const u32 playback = BATTLE_RECORD_PLAYBACK;
    // Rows with the same type differ in flags, net id or host, which shows what each of these
    // changes. For type 0x5 with own net id 1, the battler of kind 0 is the local player and the
    // other is the link; with the playback flag both become playback. For type 0x8F the host gives
    // battlers 1 and 3 to the AI, while the machine that is not host leaves them to the link.
    const Case cases[] = {
        { "a wild battle", 0x0, 0, 0, 1, { 0, 1 }, { PLAYER, AI } },
        { "a plain trainer battle", 0x1, 0, 0, 1, { 0, 1 }, { PLAYER, AI } },
        { "a trainer double battle", 0x3, 0, 0, 1, { 2, 3, 4, 5 }, { PLAYER, AI, PLAYER, AI } },
        { "a trainer battle played back", 0x1, playback, 0, 1, { 0, 1 }, { PLAYBACK, AI } },
        { "with an AI partner", 0x4B, 0, 0, 1, { 2, 3, 4, 5 }, { PLAYER, AI, AI, AI } },
        { "with an AI partner played back", 0x4B, playback, 0, 1, { 2, 3, 4, 5 }, { PLAYBACK, AI, AI, AI } },
        { "a fixed four-player link, host", 0x8F, 0, 1, 1, { 2, 3, 4, 5 }, { LINK, AI, PLAYER, AI } },
        { "a fixed four-player link, not host", 0x8F, 0, 0, 0, { 2, 3, 4, 5 }, { PLAYER, LINK, LINK, LINK } },
        { "a fixed four-player link played back", 0x8F, playback, 0, 1, { 2, 3, 4, 5 },
            { PLAYBACK, AI, PLAYBACK, AI } },
        { "a four-player link, player 2", 0xF, 0, 2, 0, { 2, 5, 4, 3 }, { LINK, LINK, PLAYER, LINK } },
        { "a four-player link played back", 0xF, playback, 2, 0, { 2, 5, 4, 3 },
            { PLAYBACK, PLAYBACK, PLAYBACK, PLAYBACK } },
        { "a two-player link", 0x5, 0, 1, 0, { 1, 0 }, { LINK, PLAYER } },
        { "a two-player link played back", 0x5, playback, 1, 0, { 1, 0 }, { PLAYBACK, PLAYBACK } },
        { "the park", 0x200, 0, 0, 1, { 0, 1 }, { PARK_PLAYER, FIXED } },
        { "the catching zone", 0x20, 0, 0, 1, { 0, 1 }, { CHANCE_PLAYER, CHANCE } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleSystem system {};
        BattlerDisplay displays[BATTLE_MAX_BATTLERS] {};
        system.battleType = k.type;
        system.recordFlags = k.recordFlags;
        system.ownNetId = k.ownNetId;
        system.isHost = k.isHost;
        system.battlerCount = static_cast<u32>(k.kinds.size());
        // All displays are filled in and entered in the system before the first assignment, so the
        // second loop works on a complete battle whichever battler it is at.
        for (u32 i = 0; i < system.battlerCount; i++) {
            displays[i].battler = static_cast<u8>(i);
            displays[i].battlerType = k.kinds[i];
            system.battlers[i] = &displays[i];
        }
        for (u32 i = 0; i < system.battlerCount; i++) {
            SCOPED_TRACE("battler " + std::to_string(i));
            BattlerDisplay_AssignInputHandlers(&system, &displays[i]);
            const SetShape want = ShapeOf(k.sets[i]);
            EXPECT_EQ(displays[i].inputHandlers[BATTLER_INPUT_ACTION], want.action);
            EXPECT_EQ(displays[i].inputHandlers[BATTLER_INPUT_MOVE], want.move);
            EXPECT_EQ(displays[i].inputHandlers[BATTLER_INPUT_PROMPT], want.prompt);
            EXPECT_EQ(displays[i].controllerKind, want.kind);
        }
    }
}

class BattlerInputHandlersTest : public test::DisplayCommandFixture {
protected:
    // Request 14-19 for the battler through its command, then one frame
    // of tasks; what it sent.
    std::vector<SentMessage> Ask(u32 battler, const std::vector<u8> &payload, u32 frames = 1)
    {
        // The result is dropped on purpose: messages from an earlier request must not be counted
        // among those returned at the end.
        Sent();
        Put(battler, payload);
        // The first payload byte is the request number, so the payload can't be empty. Any number
        // other than 14-18 goes to the prompt command, which is how 19 gets there.
        switch (payload[0]) {
        case 14:
            BattleDisplay_ChooseActionCommand(system_, Display(battler));
            break;
        case 15:
            BattleDisplay_ChooseMoveCommand(system_, Display(battler));
            break;
        case 16:
            BattleDisplay_ChooseTargetCommand(system_, Display(battler));
            break;
        case 17:
            BattleDisplay_ChooseItemCommand(system_, Display(battler));
            break;
        case 18:
            BattleDisplay_ChoosePartyMemberCommand(system_, Display(battler));
            break;
        default:
            BattleDisplay_PromptCommand(system_, Display(battler));
            break;
        }
        // The answer comes from a task that the command starts, so without a frame of tasks there
        // would be no reply to collect.
        RunTasks(frames);
        return Sent();
    }

    // Changing the type or flags alone would leave the handlers of the previous battle type in
    // place, so every battler is assigned again here.
    void Assign(u32 type, u32 recordFlags = 0)
    {
        system_->battleType = type;
        system_->recordFlags = recordFlags;
        for (u32 i = 0; i < system_->battlerCount; i++) {
            BattlerDisplay_AssignInputHandlers(system_, Display(i));
        }
    }
};

// The request carries a mask with one bit per move slot, where a set bit rules the slot out.
// Replies count slots from 1.
TEST_F(BattlerInputHandlersTest, AWildCreaturePicksAUsableSlotWithOneDrawAndWithNoneAnswers1WithoutADraw)
{
    Assign(0);
    system_->ctx->battlers[1].moves[0] = 33;
    system_->ctx->battlers[1].moves[1] = 45;
    system_->ctx->battlers[1].moves[2] = 10;
    struct Case {
        const char *name;
        u16 unusable;
        std::vector<u32> allowed;
        u32 draws;
    };
    // 0xB is binary 1011, which leaves only bit 2 and so reply 3. 0xC is 1100, which leaves bits 0
    // and 1 and so reply 1 or 2. A pick that drew again after hitting a ruled-out slot would
    // sometimes need more than one draw, so the draw count is checked as well as the slot.
    const Case cases[] = {
        { "only slot 3 usable", 0xB, { 3 }, 1 },
        { "slots 1 and 2 usable", 0xC, { 1, 2 }, 1 },
        { "no slot usable", 0xF, { 1 }, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (u32 seed : { 1u, 77u, 4'242u }) {
            system_->randomState = seed;
            // Only the low byte of the mask is filled, which is enough for four slots.
            const auto sent = Ask(1, { 15, 0, static_cast<u8>(k.unusable), 0 });
            const auto replies = Replies(sent);
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_NE(std::find(k.allowed.begin(), k.allowed.end(), replies[0]), k.allowed.end()) << replies[0];
            EXPECT_EQ(Acks(sent), std::vector<u32> { 15 });
            // The target choice of a single battle draws nothing.
            EXPECT_EQ(Draws(seed, system_->randomState), k.draws);
        }
    }
}

TEST_F(BattlerInputHandlersTest, TheAiAnswersEachRequestAndItsPromptOnlyAcknowledges)
{
    Assign(0);
    BattleContext *c = system_->ctx;
    // Value 11 of battler 1 supplies the target for request 16: 0 stored here comes back as reply
    // 1.
    BattleContext_SetValue(system_, c, 11, 1, 0);
    CreatureRecord able = test::MakeBattler({ .species = 9 });
    // The creature joins behind the one the party already has, so it sits at index 1 and is
    // answered as 2.
    Party_AddCreature(system_->parties[1], &able);
    c->pendingSlot[1] = BATTLE_NO_SLOT;
    struct Case {
        const char *name;
        std::vector<u8> payload;
        std::vector<u32> replies;
    };
    // An empty reply list means that the request must bring an acknowledgement and no answer at
    // all, as for the prompt.
    const Case cases[] = {
        { "a wild foe always fights", { 14 }, { 1 } },
        { "the target it chose, + 1", { 16 }, { 1 } },
        { "the bag answers 1", { 17 }, { 1 } },
        { "the first creature able to come in, + 1", { 18, 1, 0, 6 }, { 2 } },
        { "a prompt is only acknowledged", { 19, 1 }, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto sent = Ask(1, k.payload);
        EXPECT_EQ(Replies(sent), k.replies);
        EXPECT_EQ(Acks(sent), std::vector<u32> { k.payload[0] });
    }
}

TEST_F(BattlerInputHandlersTest, AnAiTargetOutsideTheBattlersIsReportedAndAnsweredWithTheFoeOpposite)
{
    Assign(0);
    // With no valid target stored, the reply must fall back to battler 0, which stands opposite
    // battler 1.
    BattleContext_SetValue(system_, system_->ctx, 11, 1, BATTLE_NO_BATTLER);
    EXPECT_EQ(Replies(Ask(1, { 16 })), std::vector<u32> { 1 }) << "battler 0 + 1, never a first byte of 0";
}

TEST_F(BattlerInputHandlersTest, LinkHandlersOnlyAcknowledgeAndFreeTheirRecords)
{
    Assign(BATTLE_BIT_TRAINER | BATTLE_BIT_LINK);
    ASSERT_EQ(Display(1)->controllerKind, BATTLER_CONTROLLER_LINK);
    // The link tasks run (their send flag is handed over): the other
    // machine answers; without them this machine alone answers as the AI.
    u8 sendFlag = 0;
    BattleSystem_SetLinkSendFlag0(system_, &sendFlag);
    // Taken once before all six requests, so that memory kept by any one of them shows in the
    // comparison after the loop.
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    for (u8 request : { 14, 15, 16, 17, 18, 19 }) {
        SCOPED_TRACE(request);
        const auto sent = Ask(1, { request });
        EXPECT_TRUE(Replies(sent).empty());
        EXPECT_EQ(Acks(sent), std::vector<u32> { request });
    }
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before) << "the bag's three attached records freed too";
    // Each handler's task must have ended itself within its single frame; one still waiting would
    // be counted here.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    // The flag is a local variable, so the system must let go of its address before the test
    // returns. Handlers are not assigned again afterwards: the next line shows that the same link
    // handler decides at request time whether to answer.
    BattleSystem_SetLinkSendFlag0(system_, nullptr);
    EXPECT_EQ(Replies(Ask(1, { 14 })), std::vector<u32> { 1 }) << "one machine alone: as the AI";
}

// A recorded byte is sent on unchanged even when it is not a legal answer; the report is a
// separate effect that stops the playback. Each case therefore checks the reply and the report
// side by side.
TEST_F(BattlerInputHandlersTest, APlaybackForwardsEachRecordedByteAndReportsBadOrMissingOnes)
{
    test::SoundLayer sound(test::SparseSoundArchive(4)); // a report silences the sound
    BattleContext *c = system_->ctx;
    // Slot 1 holds a move and slot 2 none, which makes recorded byte 1 legal and byte 2 bad for
    // request 15.
    c->battlers[0].moves[0] = 33;
    c->battlers[0].moves[1] = 0;
    CreatureRecord fainted = test::MakeBattler({ .species = 8, .hp = 0 });
    CreatureRecord able = test::MakeBattler({ .species = 9 });
    // The party already has the creature on the field as answer 1, so the fainted one becomes 2
    // and the able one 3. Answer 4 is then the first past the party.
    Party_AddCreature(system_->parties[0], &fainted);
    Party_AddCreature(system_->parties[0], &able);
    struct Case {
        const char *name;
        std::vector<u8> payload;
        std::vector<u8> recorded; // empty: the recording is used up
        u32 reply;
        u32 report; // 0 none, 1 bad byte, 2 used up
    };
    // In request 16 the last two bytes form the mode, low byte first: 0x00, 0x02 is 0x200. In
    // request 18 the fourth byte is the excluded slot counted from 0, so 2 bars answer 3, while 6
    // bars none. The bag's bytes 0x34, 0x01, 0x13 give 0x030134, as only the low four bits of the
    // third byte enter the reply. Cut short after 0x34, the two missing bytes read as 0xFF and
    // give 0x0FFF34.
    const Case cases[] = {
        { "fight", { 14 }, { 1 }, 1, 0 },
        { "switch", { 14 }, { 3 }, 3, 0 },
        { "run", { 14 }, { 4 }, 4, 0 },
        { "action 2 is not recorded", { 14 }, { 2 }, 2, 1 },
        { "action 0", { 14 }, { 0 }, 0, 1 },
        { "action 5", { 14 }, { 5 }, 5, 1 },
        { "a slot with a move", { 15 }, { 1 }, 1, 0 },
        { "a slot without a move", { 15 }, { 2 }, 2, 1 },
        { "slot 5", { 15 }, { 5 }, 5, 1 },
        { "target the foe with mode 0", { 16, 0, 0, 0 }, { 2 }, 2, 0 },
        { "itself with mode 0", { 16, 0, 0, 0 }, { 1 }, 1, 1 },
        { "its own side with mode 0x200", { 16, 0, 0x00, 0x02 }, { 1 }, 1, 0 },
        { "the foe with mode 0x200", { 16, 0, 0x00, 0x02 }, { 2 }, 2, 1 },
        { "any with another mode", { 16, 0, 0x08, 0 }, { 1 }, 1, 0 },
        { "target 5", { 16, 0, 0x08, 0 }, { 5 }, 5, 1 },
        { "a creature able to come in", { 18, 0, 0, 6, 0 }, { 3 }, 3, 0 },
        { "the creature on the field", { 18, 0, 0, 6, 0 }, { 1 }, 1, 1 },
        { "a fainted creature", { 18, 0, 0, 6, 0 }, { 2 }, 2, 1 },
        { "the excluded slot", { 18, 0, 0, 2, 0 }, { 3 }, 3, 1 },
        { "past the party", { 18, 0, 0, 6, 0 }, { 4 }, 4, 1 },
        { "yes", { 19 }, { 1 }, 1, 0 },
        { "no", { 19 }, { 255 }, 255, 0 },
        { "prompt answer 2", { 19 }, { 2 }, 2, 1 },
        { "the bag's three bytes", { 17 }, { 0x34, 0x01, 0x13 }, 0x03'0134, 0 },
        { "a used-up recording", { 14 }, {}, 255, 2 },
        { "a bag cut short", { 17 }, { 0x34 }, 0xFF'FF34 & 0x0F'FFFF, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The recorded bytes end the battler's recording; none: used up.
        BattleRecording_ClearInputs();
        // One recorded byte goes into the last place of the recording, so a second read runs past
        // the end. With no bytes the position already equals BATTLE_RECORDED_INPUTS and the first
        // read fails.
        system_->inputPos[0] = static_cast<u16>(BATTLE_RECORDED_INPUTS - k.recorded.size());
        for (u32 i = 0; i < k.recorded.size(); i++) {
            BattleRecording_SetInput(0, system_->inputPos[0] + i, k.recorded[i]);
        }
        // A report in an earlier case leaves the playback stopped and the step at 42, so both are
        // put back. The 5 only has to differ from 42, to show that a good byte leaves the step
        // alone.
        system_->playbackState = 0;
        c->controllerStep = 5;
        Assign(BATTLE_BIT_TRAINER, BATTLE_RECORD_PLAYBACK);
        ASSERT_EQ(Display(0)->controllerKind, BATTLER_CONTROLLER_PLAYER);
        const auto sent = Ask(0, k.payload);
        EXPECT_EQ(Replies(sent), std::vector<u32> { k.reply });
        EXPECT_EQ(Acks(sent), std::vector<u32> { k.payload[0] });
        // Both kinds of report have the same effect here. A recorded "no" and a used-up recording
        // both reply 255, so this check is what tells them apart.
        EXPECT_EQ(BattleSystem_IsPlaybackStopped(system_), k.report != 0);
        EXPECT_EQ(c->controllerStep, k.report != 0 ? 42 : 5) << "the controller goes to its end";
    }
}

// The foe runs when the draw is at most the scaled rate, so minDraw is that rate plus 1: rate 100
// at stage 0 scales to 25, and draws from 26 up stay. A draw modulo 255 is at most 254, so a
// minDraw of 256 means that the foe runs every time.
TEST_F(BattlerInputHandlersTest, TheCatchingZonesFoeRunsWhenItsScaledFleeRateReachesTheDraw)
{
    Assign(BATTLE_BIT_CATCHING_ZONE);
    struct Case {
        const char *name;
        u32 rate;
        u32 stage;
        u32 minDraw; // draws modulo 255 from here up stay
    };
    const Case cases[] = {
        { "rate 0 runs only on a draw of 0", 0, 6, 1 },
        { "rate 64 at stage 12 always runs", 64, 12, 256 },
        { "rate 100 at stage 0: 25", 100, 0, 26 },
        { "rate 100 at stage 7: 150", 100, 7, 151 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        test::WriteCreatureDataTree({ .fleeRate = static_cast<u8>(k.rate) });
        system_->ctx->scriptStage = static_cast<u8>(k.stage);
        for (u32 seed = 1; seed < 4'000; seed += 37) {
            // A second system with the same seed shows in advance which number the handler will
            // draw. This holds only while the flee check is the handler's first use of the
            // generator.
            BattleSystem probe {};
            probe.randomState = seed;
            const u32 draw = BattleSystem_Random(&probe) % 255;
            system_->randomState = seed;
            const auto replies = Replies(Ask(1, { 14 }));
            ASSERT_EQ(replies.size(), 1u);
            // Reply 4 is running and 5 is staying.
            EXPECT_EQ(replies[0], draw < k.minDraw ? 4u : 5u) << "draw " << draw;
        }
    }
}

// The park's fixed handler gives the answer for running, 4, without a flee rate or a seed being
// set up.
TEST_F(BattlerInputHandlersTest, TheParksFoeAlwaysRuns)
{
    Assign(BATTLE_BIT_PARK);
    EXPECT_EQ(Replies(Ask(1, { 14 })), std::vector<u32> { 4 });
}

} // namespace
