/*
 * Runs a battle whose displays draw nothing and checks that they still log, acknowledge and answer
 * what the engine sends. A command goes into a message ring, is delivered to the battler's command
 * area and handled there; the answer travels back through the other ring into the context's reply
 * area, so it needs a second pass to arrive. Requests are answered from a registered source, a
 * queue of test replies or the battle's own rules. Further cases cover the local and the link
 * frame, the values written back to the party, and the battle's result.
 */
#include "support/display_log.h"

#include "../battle_fixture.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/undrawn_answers.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using test::Battler;

class UndrawnBattleTest : public test::BattleFixture {
protected:
    BattleSystem *system_ = nullptr;

    void SetUp() override
    {
        // The order matters: the heap has to exist before the battle system is taken from it, and
        // the block is zeroed before the init fills it, since the allocation is raw memory.
        BattleFixture::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
    }

    void TearDown() override
    {
        // The objects go first because they are reached through the system's block, which is freed
        // next. The base's teardown comes last.
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        BattleFixture::TearDown();
    }

    void Send(u32 battler, u8 command, u32 value = 0)
    {
        // As a request's sender: the reply area is cleared first.
        BattleContext_ClearReply(system_->ctx, battler);
        // The value is sent low byte first in bytes 1 and 2, so a value shifted left by 8 lands in
        // byte 2 alone: 0xB << 8 gives 15, 0, 11, 0, 0.
        const u8 payload[5] = { command, static_cast<u8>(value), static_cast<u8>(value >> 8), 0, 0 };
        BattleChannel_Send(system_, BATTLE_CHANNEL_COMMAND, battler, payload, sizeof payload);
    }

    // One pass of the local run step without the controller, then the
    // tasks the displays started (the input handlers answer from them).
    void Pass()
    {
        // Delivery comes before the tasks, so a reply that a task sends stays in its ring until
        // the next pass. Cases that read an answer therefore call this twice.
        BattleApp_DeliverMessages(system_);
        SysTask_RunList(SysTask_GetMainList());
    }
};

TEST_F(UndrawnBattleTest, CommandsAreLoggedAcknowledgedAndRequestsAnsweredAtOnce)
{
    // Slot 0 is empty and slot 2 holds move 33 with 5 points left. In the mask 0xB the bits 0, 1
    // and 3 are set and bit 2 is clear, so slot 2 is the one left to use and the answer is 2 + 1 =
    // 3.
    system_->ctx->battlers[1].moves[0] = 0;
    system_->ctx->battlers[1].moves[2] = 33;
    system_->ctx->battlers[1].pp[2] = 5;
    Send(0, 30); // the status icon's redraw: acknowledged at once
    Pass();
    Send(1, 15, 0xB << 8); // the usable-move mask as the engine sends it: slot 3 alone
    Pass();
    Pass(); // the reply is behind the acknowledgement in ring 0
    const test::DisplayCommandLog *log = test::DisplayLog();
    ASSERT_EQ(log->count, 2u);
    EXPECT_EQ(log->entries[0].battler, 0);
    EXPECT_EQ(log->entries[0].command, 30);
    EXPECT_EQ(log->acknowledged, 2u);
    EXPECT_EQ(system_->ctx->replyArea[1][0], 3) << "the AI fights with its first usable slot";
    EXPECT_EQ(log->entries[1].answer, 3u) << "the choice shows in the log";
    EXPECT_EQ(log->entries[0].answer, 0u) << "no request, no answer";
    EXPECT_EQ(system_->battlers[0]->commandArea[0], 0) << "the area is free again";
}

TEST_F(UndrawnBattleTest, TheAiAimsWhereTheRulesAimAMovePickedAfresh)
{
    BattleContext *c = system_->ctx;
    c->battlers[1].moves[0] = 33;
    c->battlers[1].pp[0] = 5;
    c->aiArea.moveTable[33].bytes[8] = 0x10; // the user itself
    Send(1, 15);
    Pass();
    Pass();
    EXPECT_EQ(c->replyArea[1][0], 1);
    // Value 11 keeps the target chosen along with the move. The target request that follows is
    // answered from it, as index + 1: battler 1 becomes 2.
    EXPECT_EQ(BattleContext_GetValue(system_, c, 11, 1), 1u) << "kept as the AI's target";
    Send(1, 16);
    Pass();
    Pass();
    EXPECT_EQ(c->replyArea[1][0], 2) << "the target's index + 1";

    c->aiArea.moveTable[33].bytes[8] = 0;
    // With the foe at 0 HP there is no target to keep. The target request must still get a usable
    // answer, here battler 0 + 1 = 1, since the engine waits for one.
    c->battlers[0].hp = 0;
    Send(1, 15);
    Pass();
    Pass();
    EXPECT_EQ(BattleContext_GetValue(system_, c, 11, 1), BATTLE_NO_BATTLER) << "no living foe";
    Send(1, 16);
    Pass();
    Pass();
    EXPECT_EQ(c->replyArea[1][0], 1) << "an answer all the same: the foe opposite";
}

TEST_F(UndrawnBattleTest, ThePlayersRequestsTakeTheTestQueueFirstThenAnswerAsTheAi)
{
    // One reply is queued and two requests follow: the first takes it, the second finds the queue
    // empty and gets the battle's own choice.
    BattleDisplay_QueueReply(4);
    Send(0, 14);
    Pass();
    Pass();
    EXPECT_EQ(system_->ctx->replyArea[0][0], 4);
    Send(0, 14);
    Pass();
    Pass();
    EXPECT_EQ(system_->ctx->replyArea[0][0], 1) << "fight";
    Send(0, 43);
    Pass();
    Pass();
    EXPECT_EQ(system_->ctx->replyArea[0][0], 255) << "the forget-move choice";
}

// A source that answers only the move request and notes every question.
struct AskedQuestion {
    u32 battler;
    u32 input;
};
// Shared by the cases and cleared before each request, so that entry 0 is the first question put
// for that request.
std::vector<AskedQuestion> sAsked;

// Returning false leaves the answer untouched and hands the question back to the battle. The 4
// given for a move goes into the reply as it is.
bool AnswerMovesOnly(BattleSystem *, u32 battler, u32 input, u32 *answer)
{
    sAsked.push_back({ battler, input });
    if (input != BATTLER_INPUT_MOVE) {
        return false;
    }
    *answer = 4;
    return true;
}

// Registered by address, so they are constants that outlive the test using them.
const BattleAnswerSource kMovesOnly = { AnswerMovesOnly };
const BattleAnswerSource kEmptySource = { nullptr };

TEST_F(UndrawnBattleTest, ARegisteredSourceIsAskedFirstWithTheBattlerAndInputKindThenTheBattleAnswersAlone)
{
    BattleDisplay_SetAnswerSource(&kMovesOnly);
    // The source declines the target request, so the battle falls back on this kept target:
    // battler 1, answered as 2.
    BattleContext_SetValue(system_, system_->ctx, 11, 0, 1); // the AI's target: the foe
    struct Case {
        const char *name;
        u8 command;
        u32 input;
        u8 reply;
    };
    // Commands 19 and 43 reach the source as the same kind of input, yet the battle's own answers
    // differ: 1 for the prompt and 255 for the move to forget.
    const Case cases[] = {
        { "the action: fight", 14, BATTLER_INPUT_ACTION, 1 },
        { "the move: the source's", 15, BATTLER_INPUT_MOVE, 4 },
        { "the target: the foe's", 16, BATTLER_INPUT_TARGET, 2 },
        { "the bag: nothing", 17, BATTLER_INPUT_ITEM, 255 },
        { "a switch: cancelled", 18, BATTLER_INPUT_PARTY, 255 },
        { "a prompt: yes", 19, BATTLER_INPUT_PROMPT, 1 },
        { "the move to forget: none", 43, BATTLER_INPUT_PROMPT, 255 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sAsked.clear();
        Send(0, c.command);
        Pass();
        Pass();
        EXPECT_EQ(system_->ctx->replyArea[0][0], c.reply);
        ASSERT_FALSE(sAsked.empty()) << "the source is asked";
        EXPECT_EQ(sAsked[0].battler, 0u);
        EXPECT_EQ(sAsked[0].input, c.input);
    }

    // A source without its function, or none, leaves the battle to answer alone.
    for (const BattleAnswerSource *none : { &kEmptySource, static_cast<const BattleAnswerSource *>(nullptr) }) {
        // The null source comes last and so also leaves nothing registered for the tests that
        // follow.
        BattleDisplay_SetAnswerSource(none);
        Send(0, 15);
        Pass();
        Pass();
        EXPECT_EQ(system_->ctx->replyArea[0][0], 1) << "the first usable move";
    }
}

TEST_F(UndrawnBattleTest, ABusyCommandAreaKeepsTheMessageForALaterFrame)
{
    // A first byte other than 0 marks the area as taken. The message for it is refused and stays
    // at the head of its ring until the dispatch has handled the old command and emptied the area.
    system_->battlers[0]->commandArea[0] = 9;
    Send(0, 7);
    BattleChannel_ReceiveOne(system_, 1);
    EXPECT_NE(BattleRing_Peek(&system_->queue1), nullptr) << "refused, still at the head";
    BattleDisplay_Dispatch(system_, system_->battlers[0]);
    BattleChannel_ReceiveOne(system_, 1);
    EXPECT_EQ(system_->battlers[0]->commandArea[0], 7);
}

TEST_F(UndrawnBattleTest, APlaybackCountsNoRecord)
{
    GameRecords records {};
    system_->gameRecords = &records;
    // 0 means that the record was counted, anything else that it was refused. During a playback
    // the count stays at 1, both by the direct call and by command 54.
    EXPECT_EQ(BattleSystem_IncrementRecord(system_, 20), 0u);
    EXPECT_EQ(GameRecords_Get(&records, 20), 1u);
    system_->recordFlags = BATTLE_RECORD_PLAYBACK;
    EXPECT_NE(BattleSystem_IncrementRecord(system_, 20), 0u);
    Send(0, 54, 20);
    Pass();
    EXPECT_EQ(GameRecords_Get(&records, 20), 1u) << "nor through the display's count command";
}

TEST_F(UndrawnBattleTest, ALocalFrameRunsTheEngineAndDisplaysTwiceUnlessTheFirstPassEndsIt)
{
    test::WriteScriptedBattle({ .outcome = 1, .waits = 10 });
    // Three messages for two frames, because a pass delivers one of them: the first frame makes
    // two passes and takes two, the second takes the last.
    Send(0, 3);
    Send(0, 7);
    Send(0, 4);
    EXPECT_EQ(BattleApp_RunFrame(system_), 0u);
    EXPECT_EQ(test::DisplayLog()->count, 2u) << "two passes: two deliveries";
    EXPECT_EQ(BattleApp_RunFrame(system_), 0u);
    EXPECT_EQ(test::DisplayLog()->count, 3u);

    // Two messages are waiting again, but the count rises by just one, from 3 to 4: the battle is
    // over after the first pass, so the second is not made.
    system_->ctx->controllerStep = 44; // the controller's last step: over at its next run
    Send(0, 3);
    Send(0, 7);
    EXPECT_EQ(BattleApp_RunFrame(system_), 1u);
    EXPECT_EQ(test::DisplayLog()->count, 4u) << "the pass that ended the battle was the only one";
}

TEST_F(UndrawnBattleTest, TheWriteBackPutsTheBattlersValuesIntoItsPartyCreature)
{
    BattlerRecord &b = system_->ctx->battlers[0];
    b.hp = 7;
    // 0x310 on the battler becomes 0x10 in the party, as the bits of 0x300 are dropped on the way
    // back.
    b.status = 0x10 | 0x300; // bits 8-11 are the battle's own
    b.heldItem = 0;
    b.moves[0] = 33;
    b.pp[0] = 3;
    b.moves[1] = 44;
    b.pp[1] = 2;
    // The slots to leave out are a bit mask starting at bit 2. The 0x2 here is bit 1 of it, so
    // slot 1's move 44 must not show up in the party while slot 0's move 33 does.
    b.counterWordB = 0x2u << 2; // slot 1's move is not written back
    // Bit 26 alone: the form goes back, the ability (and the stats with it) stays.
    system_->ctx->battleFlags2 = 1u << 26;
    BattleChannel_SendWriteBackCreature(system_, system_->ctx, 0);
    EXPECT_EQ(system_->ctx->battleFlags2, 0u) << "read once";
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(system_->ctx), 0u) << "waiting for the display";
    // The first pass writes the values and sends the acknowledgement, the second brings it back to
    // the context. Until then the engine counts the command as pending.
    Pass();
    Pass();
    EXPECT_EQ(BattleContext_ArePendingCommandsDone(system_->ctx), 1u) << "acknowledged";
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system_, 0, 0);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), 7u);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr), 0x10u);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr), 33u);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_PP_1, nullptr), 3u);
    EXPECT_NE(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + 1, nullptr), 44u);
    const test::DisplayCommandLog *log = test::DisplayLog();
    ASSERT_EQ(log->count, 1u);
    EXPECT_EQ(log->entries[0].command, 39);
    EXPECT_EQ(test::ReadField(log->entries[0], 2, 2), 7u);
    EXPECT_EQ(test::ReadField(log->entries[0], 40, 2), 0u);
    EXPECT_EQ(test::ReadField(log->entries[0], 42, 2), 1u);

    // The battler still has its status of 0x310, so the 0 found in the party comes from its HP
    // being 0.
    b.hp = 0;
    BattleChannel_SendWriteBackCreature(system_, system_->ctx, 0);
    Pass();
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr), 0u) << "a fainted creature keeps no status";
}

TEST_F(UndrawnBattleTest, ATransformedBattlerKeepsItsCreaturesOwnMoves)
{
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system_, 0, 0);
    // Noted before the battler's moves are changed, as these are the values that have to survive
    // the write-back.
    const u32 ownMove = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr);
    const u32 ownPp = Creature_GetValue(creature, CREATURE_VALUE_PP_1, nullptr);
    BattlerRecord &b = system_->ctx->battlers[0];
    // Bit 21 marks the battler as transformed: its moves belong to the copied shape, so they stay
    // out of the party while the HP goes through.
    b.volatileStatus = 1u << 21;
    b.moves[0] = 99;
    b.pp[0] = 5;
    b.hp = 9;
    BattleChannel_SendWriteBackCreature(system_, system_->ctx, 0);
    Pass();
    Pass();
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr), ownMove);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_PP_1, nullptr), ownPp);
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), 9u) << "its HP still goes back";

    // The counter-check: with the bit cleared, the same move 99 does reach the party.
    b.volatileStatus = 0;
    BattleChannel_SendWriteBackCreature(system_, system_->ctx, 0);
    Pass();
    EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1, nullptr), 99u);
}

TEST_F(UndrawnBattleTest, ThePartyCureClearsEveryStatusButAbility43sAgainstMove215)
{
    Party *party = system_->parties[0];
    const CreatureRecord second = test::MakeBattler({ .species = 7 });
    Party_AddCreature(party, &second);
    CreatureRecord *first = Party_GetCreature(party, 0);
    CreatureRecord *guarded = Party_GetCreature(party, 1);
    const u32 ability43 = 43;
    const u32 other = 5;
    Creature_SetValue(first, CREATURE_VALUE_ABILITY, &other);
    Creature_SetValue(guarded, CREATURE_VALUE_ABILITY, &ability43);
    CreatureRecord *foe = Party_GetCreature(system_->parties[1], 0);
    const u32 paralysed = 0x40;
    Creature_SetValue(foe, CREATURE_VALUE_STATUS, &paralysed);
    struct Case {
        u8 senderAbility;
        u32 move;
        bool guardedCured;
    };
    // Ability 43 holds off the cure just for move 215, and not when the sender has ability 104.
    // With move 33 the whole party is cured.
    for (const Case &k : { Case { 0, 215, false }, Case { 104, 215, true }, Case { 0, 33, true } }) {
        SCOPED_TRACE(testing::Message() << "ability " << +k.senderAbility << " move " << k.move);
        const u32 poisoned = 0x8;
        // Set again for each case, because the case before has cured at least the first creature.
        Creature_SetValue(first, CREATURE_VALUE_STATUS, &poisoned);
        Creature_SetValue(guarded, CREATURE_VALUE_STATUS, &poisoned);
        system_->ctx->battlers[0].ability = k.senderAbility;
        BattleChannel_SendCureParty(system_, system_->ctx, 0, k.move);
        Pass();
        Pass();
        EXPECT_EQ(BattleContext_ArePendingCommandsDone(system_->ctx), 1u) << "acknowledged at once";
        EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_STATUS, nullptr), 0u);
        EXPECT_EQ(Creature_GetValue(guarded, CREATURE_VALUE_STATUS, nullptr), k.guardedCured ? 0u : poisoned);
    }
    EXPECT_EQ(Creature_GetValue(foe, CREATURE_VALUE_STATUS, nullptr), 0x40u) << "only the battler's own party";
}

TEST_F(UndrawnBattleTest, AReplacementRequestTakesTheFirstCreatureAbleToComeIn)
{
    // Slot 0 is on the field with 0 HP, slot 1 gets a creature without HP and slot 2 one that can
    // fight. The search has to pass the first two, and the answer is the slot + 1.
    CreatureRecord fainted = test::MakeBattler({ .species = 8, .hp = 0 });
    CreatureRecord able = test::MakeBattler({ .species = 9 });
    Party_AddCreature(system_->parties[0], &fainted);
    Party_AddCreature(system_->parties[0], &able);
    system_->ctx->battlers[0].hp = 0;
    // List mode 1: a forced replacement, which the player may not cancel.
    Send(0, 18, 1 << 8);
    Pass();
    Pass();
    EXPECT_EQ(system_->ctx->replyArea[0][0], 3) << "slot 2 (+ 1): neither on the field nor fainted";
}

TEST_F(UndrawnBattleTest, WithoutAQueuedAnswerTheBagAndACancellableListAnswer255)
{
    CreatureRecord able = test::MakeBattler({ .species = 9 });
    Party_AddCreature(system_->parties[0], &able);
    struct Case {
        const char *name;
        u8 command;
        u32 value;
    };
    // The list mode travels in byte 2, hence 6 << 8. Modes 0 and 6 may be declined, so they answer
    // 255 although an able creature is waiting, unlike mode 1 above.
    const Case cases[] = {
        { "the bag", 17, 0 },
        { "a switch of the player's choosing (list mode 0)", 18, 0 },
        { "the offer to switch (list mode 6)", 18, 6 << 8 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Send(0, c.command, c.value);
        Pass();
        Pass();
        EXPECT_EQ(system_->ctx->replyArea[0][0], 255);
    }
    BattleDisplay_QueueReply(2);
    Send(0, 18);
    Pass();
    Pass();
    EXPECT_EQ(system_->ctx->replyArea[0][0], 2) << "a queued answer is taken as it is";
}

TEST_F(UndrawnBattleTest, TheAisReplacementIsTheSlotItKeptElseTheReplacementRulesElsePartyCountPlusOne)
{
    CreatureRecord able = test::MakeBattler({ .species = 9 });
    CreatureRecord fainted = test::MakeBattler({ .species = 8, .hp = 0 });
    Party_AddCreature(system_->parties[1], &able);
    Party_AddCreature(system_->parties[1], &fainted);
    BattleContext *c = system_->ctx;
    auto ask = [&]() {
        Send(1, 18);
        Pass();
        Pass();
        return c->replyArea[1][0];
    };
    // Slot 2 holds the fainted creature and is answered all the same: a slot kept from the action
    // choice is not checked again, it is just given as 2 + 1 = 3.
    c->pendingSlot[1] = 2;
    EXPECT_EQ(ask(), 3) << "the slot the action choice kept, as it is";
    c->pendingSlot[1] = BATTLE_NO_SLOT;
    EXPECT_EQ(ask(), 2) << "the replacement rule's only candidate";
    const u32 zero = 0;
    // With slot 1 at 0 HP as well, no creature is left to bring in. The party has three, so the
    // answer 4 names a place past its end.
    Creature_SetValue(Party_GetCreature(system_->parties[1], 1), CREATURE_VALUE_HP, &zero);
    EXPECT_EQ(ask(), 4) << "no creature can come in: the party count + 1";
}

} // namespace

namespace {

TEST_F(UndrawnBattleTest, OnceTheLinkTasksRunALinkFrameStepsTheEngineOnceOnTheHostAndLeavesDeliveryToTheLink)
{
    test::WriteScriptedBattle({ .outcome = 1, .waits = 10 });
    system_->battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_LINK;
    // A set pointer to this flag is what tells the frame that the link tasks are running; the
    // flag's own value does not matter here.
    u8 senderFlag = 0;
    BattleSystem_SetLinkSendFlag0(system_, &senderFlag);
    for (u8 host : { 1, 0 }) {
        system_->isHost = host;
        // Emptied for each round, so the count holds the steps of this one frame: one on the host,
        // none on the other machine.
        BattleController_ResetStepTrace();
        Send(0, 3);
        EXPECT_EQ(BattleApp_RunFrame(system_), 0u);
        EXPECT_EQ(BattleController_GetStepTrace()->count, host != 0 ? 1u : 0u) << "one step, on the host only";
        EXPECT_EQ(test::DisplayLog()->count, 0u) << "the link's receiver delivers, not the frame";
        EXPECT_NE(BattleRing_Peek(&system_->queue0), nullptr) << "waiting in the send ring for the link";
    }
    system_->battleOver = 1; // as the link's battle-end command leaves it
    EXPECT_EQ(BattleApp_RunFrame(system_), 1u);

    // With the pointer gone the same link battle runs as a local one again, and the messages held
    // back in the rings above reach the displays.
    BattleSystem_SetLinkSendFlag0(system_, nullptr);
    system_->battleOver = 0;
    system_->isHost = 1;
    EXPECT_EQ(BattleApp_RunFrame(system_), 0u);
    EXPECT_GT(test::DisplayLog()->count, 0u) << "without the link tasks the messages stay here";
}

} // namespace

namespace {

class UndrawnBattleResultTest : public UndrawnBattleTest {
protected:
    // Changes the party's creature and not the battler's record in the context, as the result is
    // weighed by what the parties have left.
    void SetPartyHp(u32 battler, u32 hp)
    {
        Creature_SetValue(BattleSystem_GetPartyCreature(system_, battler, 0), CREATURE_VALUE_HP, &hp);
    }
    // Puts the bytes into the ring as they are, past the engine's own senders. That way a case can
    // give a message as another machine would send it, with a wrong length too.
    void SendRaw(const std::vector<u8> &payload)
    {
        ASSERT_TRUE(BattleRing_Append(&system_->queue1, 1, 0, payload.data(), static_cast<u16>(payload.size())));
    }
};

TEST_F(UndrawnBattleResultTest, TheEndMessageSetsTheResultByTheBattlersThatRan)
{
    struct Case {
        const char *name;
        s32 step0;
        s32 step1;
        u8 result;
    };
    // Step 16 stands for a battler that ran. The player's flight gives 194, or 195 if the foe ran
    // too; the foe's alone does not change the 193.
    const Case cases[] = {
        { "nobody ran", 15, 15, 193 },
        { "only the foe ran", 15, 16, 193 },
        { "the player ran", 16, 15, 194 },
        { "both ran", 16, 16, 195 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_->outcome = 0;
        system_->ctx->actions[0].handlerStep = k.step0;
        system_->ctx->actions[1].handlerStep = k.step1;
        BattleChannel_SendEndMessage(system_, system_->ctx);
        Pass();
        EXPECT_EQ(system_->outcome, k.result);
    }
    system_->outcome = 0;
    // A forfeit needs no handler steps and ends with the same 194 as the player running away.
    BattleChannel_SendForfeitMessage(system_);
    Pass();
    EXPECT_EQ(system_->outcome, 194) << "a forfeit";
}

TEST_F(UndrawnBattleResultTest, TheSetResultCommandWeighsTheHpLeftOnEachSide)
{
    struct Case {
        const char *name;
        u32 nearHp;
        u32 farHp;
        u8 result;
    };
    const Case cases[] = {
        { "both sides stand", 20, 5, 1 },
        { "the far side is out", 20, 0, 1 },
        { "the near side is out", 0, 5, 2 },
        { "neither side has HP", 0, 0, 3 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SetPartyHp(0, k.nearHp);
        SetPartyHp(1, k.farHp);
        // 7 is no expected result. Since it is set while the message is sent and cleared before
        // delivery, it would show if the old outcome were passed on instead of the HP being
        // weighed.
        system_->outcome = 7;
        BattleChannel_SendSetResult(system_);
        system_->outcome = 0;
        Pass();
        EXPECT_EQ(system_->outcome, k.result);
    }
    system_->battleType |= BATTLE_BIT_FIXED_LINK;
    // The same trick the other way round: the outcome is 0 again when the message arrives, so the
    // 4 can only have been carried in it.
    system_->outcome = 4;
    BattleChannel_SendSetResult(system_);
    system_->outcome = 0;
    Pass();
    EXPECT_EQ(system_->outcome, 4) << "a fixed link battle takes the engine's result as sent";
}

TEST_F(UndrawnBattleResultTest, AMachineThatIsNotTheHostStoresTheInputsTheResultCommandsCarry)
{
    system_->battleType |= BATTLE_BIT_LINK;
    system_->isHost = 0;
    // {65, 0, u16 length, u32 result, groups {battler, count, inputs}}.
    SendRaw({ 65, 0, 4, 0, 1, 0, 0, 0, 1, 2, 9, 8 });
    Pass();
    // The group reads battler 1, two inputs, then 9 and 8. Both are stored in that order and the
    // battler's position moves on by two.
    EXPECT_EQ(system_->inputRecvPos[1], 2u);
    EXPECT_EQ(BattleRecording_GetInput(1, 0), 9);
    EXPECT_EQ(BattleRecording_GetInput(1, 1), 8);
    // A length past the 27 bytes of command 60 stops at them.
    std::vector<u8> end(32, 0);
    end[0] = 60;
    end[2] = 200;
    end[4] = 0;
    // Of the 27 bytes kept, battler and count already take two, so at most 25 inputs could follow
    // where 30 are announced. No part of the group is stored, and the position stays at 0.
    end[5] = 30; // a group longer than what is kept: dropped whole
    SendRaw(end);
    Pass();
    EXPECT_EQ(system_->inputRecvPos[0], 0u);
}

} // namespace
