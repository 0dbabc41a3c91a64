/*
 * Exercises the display commands that take a message from a battler's command area and, for the
 * requests, hand a record to the input handler in the battler's slot. A test puts payload bytes in
 * the area, calls the command and runs the task list, because handlers work as tasks and their
 * results appear only afterwards. The layout tests install a handler that copies the record into
 * sSeen. The others look at what was sent, where an acknowledgement carries the command number and
 * a reply carries the answer, and at the log, the heap's free space or the tasks still in use.
 */
#include "game/battle/display/display_request_commands.h"

#include "display_command_fixture.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/presentation_log.h"
#include "game/system/memory/heap.h"

#include <string>
#include <vector>

namespace {

using test::SentMessage;

// What a test handler saw of its request record.
std::vector<u8> sSeen;

// Stands in for a real input handler and keeps the record's raw bytes. The same pointer is read as
// Record and as DisplayRequest, so a record type used here has to begin with the common request
// part. The copy comes before DisplayRequest_End because the record must not be read once its
// request has ended.
template <typename Record> void CaptureTask(SysTask *task, void *data)
{
    const auto *record = static_cast<Record *>(data);
    const auto *bytes = reinterpret_cast<const u8 *>(record);
    sSeen.assign(bytes, bytes + sizeof(Record));
    DisplayRequest_End(task, static_cast<DisplayRequest *>(data));
}

class DisplayRequestCommandsTest : public test::DisplayCommandFixture {
protected:
    // Sends one payload through a command and returns the record its handler received. The slot
    // has to be the one that command uses, otherwise CaptureTask is not started and sSeen stays
    // empty.
    template <typename Record> Record Capture(u32 battler, u32 slot, const std::vector<u8> &payload,
        void (*command)(BattleSystem *, BattlerDisplay *))
    {
        // Without this, a handler that did not run would leave the previous capture in place and
        // the size check below could pass on old bytes.
        sSeen.clear();
        Display(battler)->inputHandlers[slot] = CaptureTask<Record>;
        Put(battler, payload);
        command(system_, Display(battler));
        // Checked before any task runs: the command itself must release the area, not the handler
        // that runs later.
        EXPECT_EQ(Display(battler)->commandArea[0], 0) << "the area is free once the command returns";
        RunTasks();
        Record record {};
        EXPECT_EQ(sSeen.size(), sizeof(Record));
        std::memcpy(&record, sSeen.data(), sizeof record);
        return record;
    }
};

// Builds the 44-byte message of command 14. Each group of six bytes has one entry per party slot:
// progress from 2, own conditions from 8, foe conditions from 14.
std::vector<u8> ActionPayload()
{
    std::vector<u8> p(44, 0);
    p[0] = 14;
    p[1] = 3;
    for (u32 i = 0; i < 6; i++) {
        p[2 + i] = static_cast<u8>(10 + i); // progress
        p[8 + i] = i == 1 || i == 4 ? 2 : 1; // own conditions: 1 and 4 fainted
        p[14 + i] = 3;
    }
    // Moves are two bytes each, low byte first, from offset 20: move 1 is at 22 and 23, and 0x2D
    // with 0x01 gives 0x012D, which is 301. The first PP is at 28, the first maximum PP at 32, HP
    // at 36 and maximum HP at 38.
    p[20] = 33;
    p[22] = 0x2D;
    p[23] = 0x01; // move 301
    p[28] = 35;
    p[32] = 40;
    p[36] = 17;
    p[38] = 20;
    p[40] = 3;
    p[41] = 0x6;
    return p;
}

TEST_F(DisplayRequestCommandsTest, TheActionRequestZeroesTheProgressOfFaintedCreaturesAndCopiesTheRest)
{
    const ActionRequest r
        = Capture<ActionRequest>(0, BATTLER_INPUT_ACTION, ActionPayload(), BattleDisplay_ChooseActionCommand);
    EXPECT_EQ(r.head.command, 14);
    EXPECT_EQ(r.head.battler, 0);
    EXPECT_EQ(r.partySlot, 3);
    // The payload held 10 to 15. Slots 1 and 4 have condition 2, so their 11 and 14 become 0 while
    // the others come through unchanged.
    const u8 progress[6] = { 10, 0, 12, 13, 0, 15 };
    EXPECT_EQ(std::vector<u8>(r.progress, r.progress + 6), std::vector<u8>(progress, progress + 6));
    EXPECT_EQ(r.foeConditions[5], 3);
    EXPECT_EQ(r.moves[0], 33);
    EXPECT_EQ(r.moves[1], 301);
    EXPECT_EQ(r.pp[0], 35);
    EXPECT_EQ(r.maxPp[0], 40);
    EXPECT_EQ(r.hp, 17);
    EXPECT_EQ(r.maxHp, 20);
    EXPECT_EQ(r.hpState, 3);
    EXPECT_EQ(r.unavailableMask, 0x6);
}

TEST_F(DisplayRequestCommandsTest, TheTargetRequestCopiesOnlyTheEntriesOfTheBattlersThereAre)
{
    std::vector<u8> p(36, 0);
    p[0] = 16;
    p[1] = 1;
    p[2] = 0x08;
    // Every byte from 4 on equals its own offset, so a value read back tells where it came from.
    // Entries are eight bytes long: entries[1][7] is at 4 + 8 + 7 = 19.
    for (u32 i = 4; i < 36; i++) {
        p[i] = static_cast<u8>(i);
    }
    const TargetRequest r = Capture<TargetRequest>(0, BATTLER_INPUT_TARGET, p, BattleDisplay_ChooseTargetCommand);
    EXPECT_EQ(r.targetMode, 0x08);
    EXPECT_EQ(r.singleSided, 1);
    EXPECT_EQ(r.entries[1][7], 19) << "battler 1's entry";
    // The payload has 20 at this place and 35 at entries[3][7], so the zeros show that these
    // entries were left out rather than copied from zero bytes.
    EXPECT_EQ(r.entries[2][0], 0) << "no battler 2 in a battle of two";
    EXPECT_EQ(r.entries[3][7], 0);
}

TEST_F(DisplayRequestCommandsTest, ThePartyAndPromptRequestsKeepTheFieldsTheirHandlersCheck)
{
    std::vector<u8> p(40, 0);
    p[0] = 18;
    p[1] = 1;
    p[2] = 1;
    p[3] = 2;
    p[4] = 0;
    p[5] = 4;
    p[32] = 1;
    p[36] = 0x2;
    // partySlots starts at offset 4, so the 4 stored at p[5] is expected in partySlots[1].
    const PartyRequest party
        = Capture<PartyRequest>(1, BATTLER_INPUT_PARTY, p, BattleDisplay_ChoosePartyMemberCommand);
    EXPECT_EQ(party.mode, 1);
    EXPECT_EQ(party.excludedSlot, 2);
    EXPECT_EQ(party.partySlots[1], 4);
    EXPECT_EQ(party.trapped, 1u);
    EXPECT_EQ(party.absentMask, 0x2);

    // Multi-byte fields are low byte first: A4 04 is 0x04A4, or 1188; 34 12 78 56 is 0x56781234,
    // of which the menu argument keeps 0x1234; FE FF FF FF is -2 as a signed 32-bit number.
    const PromptRequest prompt = Capture<PromptRequest>(0, BATTLER_INPUT_PROMPT,
        { 19, 2, 0xA4, 0x04, 0x34, 0x12, 0x78, 0x56, 0xFE, 0xFF, 0xFF, 0xFF }, BattleDisplay_PromptCommand);
    EXPECT_EQ(prompt.kind, 2);
    EXPECT_EQ(prompt.messageId, 1188u);
    EXPECT_EQ(prompt.menuArgument, 0x1234) << "the low 16 bits";
    EXPECT_EQ(prompt.messageArgument, -2);
}

TEST_F(DisplayRequestCommandsTest, TheWaitMessageRepliesByWhoAnswersTheBattler)
{
    struct Case {
        const char *name;
        u8 kind;
        u32 type;
        // An empty list means that no reply may be sent; the acknowledgement is expected in every
        // case.
        std::vector<u32> replies;
        u32 frames;
    };
    // This process's player reads the message first: its pause ends the
    // printed message's 40 frames later.
    const Case cases[] = {
        { "this process's player", BATTLER_CONTROLLER_PLAYER, 0, { 1 }, 41 },
        { "the AI", BATTLER_CONTROLLER_AI, 0, { 1 }, 1 },
        { "another process in a link battle", BATTLER_CONTROLLER_LINK, BATTLE_BIT_LINK | BATTLE_BIT_TRAINER, {}, 1 },
        { "another process outside a link battle", BATTLER_CONTROLLER_LINK, BATTLE_BIT_TRAINER, { 1 }, 1 },
    };
    // The last two cases differ only in the link bit, which alone decides whether a reply is sent
    // for a battler answered by another process.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_->battleType = k.type;
        Display(0)->controllerKind = k.kind;
        Put(0, { 37, 0, 0, 0, 0, 0, 0x9B, 0x03 });
        BattleDisplay_WaitMessageCommand(system_, Display(0));
        // Messages are read once, after these frames, so the count has to cover the whole wait: 40
        // frames of pause and one more make 41 for the player.
        RunTasks(k.frames);
        const auto sent = Sent();
        EXPECT_EQ(Replies(sent), k.replies);
        EXPECT_EQ(Acks(sent), std::vector<u32> { 37 });
        EXPECT_EQ(Display(0)->commandArea[0], 0);
    }
}

TEST_F(DisplayRequestCommandsTest, TheMenuAndLineupCommandsAcknowledgeAtOnceWhoeverAnswers)
{
    // The index i is shared by commands, numbers and playerCalls: 0 and 1 are the menu commands, 2
    // and 3 the lineup ones. The arrays must stay in the same order.
    void (*const commands[])(BattleSystem *, BattlerDisplay *) = { BattleDisplay_MenuScrollCommand,
        BattleDisplay_RestoreMenuCommand, BattleDisplay_LineupGraphicsLoadCommand,
        BattleDisplay_LineupGraphicsUnloadCommand };
    const u8 numbers[] = { 40, 47, 52, 53 };
    // The menu's screen is this process's player's only; the lineup's
    // graphics (party_lineup_test.cpp) are loaded and unloaded whoever
    // answers and log nothing here.
    using Calls = std::vector<std::string>;
    const Calls playerCalls[] = { {}, {}, {}, {} };
    system_->bottomScreen = BattleMenu_New(nullptr, nullptr, system_, 0, nullptr);
    ASSERT_NE(system_->bottomScreen, nullptr);
    const u32 menuTasks = SysTask_GetUsedCount(SysTask_GetMainList()); // the menu's own, life-long
    for (u8 kind : { BATTLER_CONTROLLER_PLAYER, BATTLER_CONTROLLER_AI, BATTLER_CONTROLLER_LINK }) {
        Display(0)->controllerKind = kind;
        for (u32 i = 0; i < 4; i++) {
            SCOPED_TRACE(numbers[i]);
            SCOPED_TRACE(static_cast<int>(kind));
            BattlePresentation_ResetLog();
            // A marker set before each command, so that the check at the end of the pass can tell
            // a command that changed the screen from one that left it alone.
            system_->bottomScreen->screen = -1;
            Put(0, { numbers[i] });
            commands[i](system_, Display(0));
            const auto sent = Sent();
            EXPECT_EQ(Acks(sent), std::vector<u32> { numbers[i] });
            EXPECT_TRUE(Replies(sent).empty());
            // Compared with the count taken after the menu was created, not with zero, since the
            // menu's own task stays in the list.
            EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), menuTasks) << "nothing left running";
            const BattlePresentationLog *log = BattlePresentation_GetLog();
            const Calls calls(log->calls, log->calls + log->count);
            const bool own = kind == BATTLER_CONTROLLER_PLAYER || i >= 2;
            EXPECT_EQ(calls, own ? playerCalls[i] : Calls {});
            // 47 puts the player's menu back on its blank screen.
            const bool blank = kind == BATTLER_CONTROLLER_PLAYER && numbers[i] == 47;
            EXPECT_EQ(system_->bottomScreen->screen, blank ? BATTLE_MENU_BLANK : -1);
        }
    }
    SysTask_RunList(SysTask_GetIrqList());
    BattleMenu_Delete(system_->bottomScreen);
    system_->bottomScreen = nullptr;
}

TEST_F(DisplayRequestCommandsTest, ARequestWithNoHandlerIsStillAnsweredAndItsRecordFreed)
{
    // The catching zone's foe has only an action handler.
    system_->battleType = BATTLE_BIT_CATCHING_ZONE;
    BattlerDisplay_AssignInputHandlers(system_, Display(1));
    // Measured after the handlers are assigned, so the comparison at the end covers just the
    // request.
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    Put(1, { 15 });
    BattleDisplay_ChooseMoveCommand(system_, Display(1));
    RunTasks();
    const auto sent = Sent();
    EXPECT_EQ(Replies(sent), std::vector<u32> { 1 }) << "the engine's wait ends";
    EXPECT_EQ(Acks(sent), std::vector<u32> { 15 });
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before);
}

std::vector<std::string> sLogged;
// The log sink is a plain function with no context argument, so the lines are gathered in a
// variable outside the test.
void KeepLine(const char *line) { sLogged.emplace_back(line); }

// A full battle heap leaves a request without its record: the engine still
// gets its answer, the cancel (255) of the requests where 1 would be a
// choice (an item, a creature, a yes, a move slot to forget), 1 for the
// rest, and the log says so.
TEST_F(DisplayRequestCommandsTest, ARequestWithoutRoomForItsRecordIsAnsweredAsItsCancel)
{
    system_->battleType = BATTLE_BIT_TRAINER;
    BattlerDisplay_AssignInputHandlers(system_, Display(0));
    const struct {
        u8 number;
        void (*command)(BattleSystem *, BattlerDisplay *);
        u32 answer;
    } cases[] = {
        { 14, BattleDisplay_ChooseActionCommand, 1 },
        { 15, BattleDisplay_ChooseMoveCommand, 1 },
        { 16, BattleDisplay_ChooseTargetCommand, 1 },
        { 17, BattleDisplay_ChooseItemCommand, 255 },
        { 18, BattleDisplay_ChoosePartyMemberCommand, 255 },
        { 19, BattleDisplay_PromptCommand, 255 },
        { 43, BattleDisplay_ChooseMoveToForgetCommand, 255 },
    };
    std::vector<void *> taken;
    // Fills the heap with ever smaller blocks: each size is taken until it fails, then halved,
    // from 1 MiB down to 4 bytes. Stopping at a larger size could leave a gap big enough for a
    // record.
    for (u32 size = 1u << 20; size >= 4; size /= 2) {
        while (void *block = Heap_AllocFromHead(BATTLE_HEAP, size)) {
            taken.push_back(block);
        }
    }
    BattleScript_SetLogSink(KeepLine);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Emptied on each pass, as exactly one line is expected per request.
        sLogged.clear();
        Put(0, { c.number });
        c.command(system_, Display(0));
        RunTasks();
        const auto sent = Sent();
        EXPECT_EQ(Replies(sent), std::vector<u32> { c.answer });
        EXPECT_EQ(Acks(sent), std::vector<u32> { c.number });
        ASSERT_EQ(sLogged.size(), 1u);
        // The space after the number makes it match whole: "request 14 " is not found in a line
        // about request 140.
        EXPECT_NE(sLogged[0].find("request " + std::to_string(c.number) + " "), std::string::npos) << sLogged[0];
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
    BattleScript_SetLogSink(nullptr);
    for (void *block : taken) {
        Heap_Free(block);
    }
}

TEST_F(DisplayRequestCommandsTest, EveryRequestsRecordIsFreedByItsHandler)
{
    system_->battleType = BATTLE_BIT_TRAINER;
    for (u32 b = 0; b < 2; b++) {
        BattlerDisplay_AssignInputHandlers(system_, Display(b));
    }
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    void (*const commands[])(BattleSystem *, BattlerDisplay *) = { BattleDisplay_ChooseActionCommand,
        BattleDisplay_ChooseMoveCommand, BattleDisplay_ChooseTargetCommand, BattleDisplay_ChooseItemCommand,
        BattleDisplay_ChoosePartyMemberCommand, BattleDisplay_PromptCommand, BattleDisplay_ChooseMoveToForgetCommand };
    const u8 numbers[] = { 14, 15, 16, 17, 18, 19, 43 };
    for (u32 b = 0; b < 2; b++) {
        for (u32 i = 0; i < 7; i++) {
            SCOPED_TRACE(numbers[i]);
            Put(b, { numbers[i] });
            commands[i](system_, Display(b));
            // One frame more than BATTLE_AI_MOVE_RETRIES, so a handler that needs that many frames
            // has finished before the acknowledgement, and later the heap, are checked.
            RunTasks(BATTLE_AI_MOVE_RETRIES + 1);
            EXPECT_EQ(Acks(Sent()), std::vector<u32> { numbers[i] });
        }
    }
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

// Never ends its request, so the record and the task stay in use until something else ends them.
void WaitingTask(SysTask *, void *) { }

TEST_F(DisplayRequestCommandsTest, ARequestStillWaitingWhenTheBattleEndsEndsWithIt)
{
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    Display(1)->inputHandlers[BATTLER_INPUT_MOVE] = WaitingTask;
    Put(1, { 15 });
    BattleDisplay_ChooseMoveCommand(system_, Display(1));
    RunTasks(3);
    // Confirms that the request is still pending after three frames; otherwise
    // DisplayRequest_EndAll would have nothing to end and the checks after it would prove nothing.
    ASSERT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u);
    DisplayRequest_EndAll(system_);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before);
    DisplayRequest_EndAll(system_); // nothing left to end
}

} // namespace
