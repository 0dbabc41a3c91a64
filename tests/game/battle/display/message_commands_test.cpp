// The message commands choose their message by battle type and side, and
// every one of them is acknowledged once its printer is done (here, with
// no message window, in the wait task's first frame); the sound commands
// acknowledge at once.
#include "display_command_fixture.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/message_commands.h"
#include "game/battle/display/screen_tasks.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/message_bank_builder.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Checks the message commands on two paths. The table tests hand a payload straight to a builder
// and compare the id, kind and args it writes; the command tests place the payload with Put, call
// the handler, step its task with RunTasks where there is one, and read the acknowledgements from
// Sent. Battle type and outcome live in the shared system_, so a test sets the one it varies
// before each call.
class MessageCommandsTest : public test::DisplayCommandFixture {
protected:
    // The payload is padded with zeros to the whole command area, so a builder can read any offset
    // in it and finds 0 where a case gives no byte. The message starts zeroed too, so an arg the
    // builder leaves alone reads as 0.
    BattleMessage Build(void (*build)(BattleSystem *, BattlerDisplay *, const u8 *, BattleMessage *), u32 battler,
        u32 type, std::vector<u8> payload)
    {
        system_->battleType = type;
        payload.resize(BATTLER_COMMAND_AREA_SIZE, 0);
        BattleMessage message {};
        build(system_, Display(battler), payload.data(), &message);
        return message;
    }

    // Gives gtest a vector it can compare and print as a whole; count is not checked, so it must
    // stay within the args array.
    static std::vector<s32> Args(const BattleMessage &m, u32 count)
    {
        return std::vector<s32>(m.args, m.args + count);
    }
};

constexpr u32 kDouble = BATTLE_BIT_DOUBLE;
constexpr u32 kLink = BATTLE_BIT_LINK;
constexpr u32 kMulti = BATTLE_BIT_FOUR_PLAYERS;
constexpr u32 kTwoFoes = BATTLE_BIT_TWO_OPPONENTS;
constexpr u32 kFixed = BATTLE_BIT_FIXED_LINK;

// For battler 0 in a single battle the brackets are 0, 1 to 24, 25 to 49, 50 to 74 and 75 up, and
// their ids are not in rising order. The double and link rows expect 985 for losses of 0 and 80,
// where a single battle would give 984 and 987.
TEST_F(MessageCommandsTest, TheSendOutMessageFollowsTheFoesHpLostOnlyInASingleBattle)
{
    struct Case {
        u32 battler;
        u32 type;
        u32 lost;
        u16 id;
        u8 kind;
        std::vector<s32> args;
    };
    // Battler 0 from party slot 2: mon = 0 + 256 x 2.
    const Case cases[] = {
        { 0, 0, 0, 984, 2, { 512 } },
        { 0, 0, 1, 985, 2, { 512 } },
        { 0, 0, 24, 985, 2, { 512 } },
        { 0, 0, 25, 988, 2, { 512 } },
        { 0, 0, 49, 988, 2, { 512 } },
        { 0, 0, 50, 986, 2, { 512 } },
        { 0, 0, 74, 986, 2, { 512 } },
        { 0, 0, 75, 987, 2, { 512 } },
        { 0, 0, 0xFFF6, 987, 2, { 512 } }, // a healed foe: -10 per cent as 16 bits
        { 0, kDouble, 0, 985, 2, { 512 } },
        { 0, kLink, 80, 985, 2, { 512 } },
        { 1, kLink, 0, 990, 27, { 1, 513 } },
        { 1, 0, 0, 989, 50, { 1, 1, 513 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "battler " << k.battler << " type " << k.type << " lost " << k.lost);
        // The party slot goes to offset 1 and the loss to offsets 2 and 3, low byte first. 0xFFF6
        // becomes F6 FF and must be read back unsigned, as 65526, to land in the bracket from 75
        // up; a signed -10 would not reach it.
        const BattleMessage m = Build(BattleDisplay_BuildSendOutMessage, k.battler, k.type,
            { 32, 2, static_cast<u8>(k.lost), static_cast<u8>(k.lost >> 8) });
        EXPECT_EQ(m.id, k.id);
        EXPECT_EQ(m.kind, k.kind);
        EXPECT_EQ(Args(m, static_cast<u32>(k.args.size())), k.args);
    }
}

// The brackets for battler 0 in a single battle start at 0, 100, 325, 550 and 775, and each limit
// is tested from both sides: 324 gives 983, 325 gives 981. Double and link battles give 979 even
// for 10.
TEST_F(MessageCommandsTest, TheRecallMessageFollowsTheFoesHpLeftInPerMille)
{
    struct Case {
        u32 battler;
        u32 type;
        u32 left;
        u16 id;
        u8 kind;
    };
    const Case cases[] = {
        { 0, 0, 0, 982, 2 },
        { 0, 0, 99, 982, 2 },
        { 0, 0, 100, 983, 2 },
        { 0, 0, 324, 983, 2 },
        { 0, 0, 325, 981, 2 },
        { 0, 0, 549, 981, 2 },
        { 0, 0, 550, 980, 2 },
        { 0, 0, 774, 980, 2 },
        { 0, 0, 775, 979, 2 },
        { 0, 0, 1000, 979, 2 }, // a fainted foe
        { 0, kDouble, 10, 979, 2 },
        { 0, kLink, 10, 979, 2 },
        { 1, 0, 500, 972, 50 },
        { 1, kLink, 500, 974, 27 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "battler " << k.battler << " type " << k.type << " left " << k.left);
        const BattleMessage m = Build(BattleDisplay_BuildRecallMessage, k.battler, k.type,
            { 33, 1, static_cast<u8>(k.left), static_cast<u8>(k.left >> 8) });
        EXPECT_EQ(m.id, k.id);
        EXPECT_EQ(m.kind, k.kind);
        // The creature's place depends on the kind: args[0] for kind 2, args[1] for kind 27,
        // args[2] for kind 50. The party slot is 1 in every row, so battler 0 gives 256 and
        // battler 1 gives 257.
        EXPECT_EQ(m.args[k.battler == 0 ? 0 : k.kind == 50 ? 2 : 1], static_cast<s32>(k.battler + 256));
    }
}

// The encounter message depends on bits in combination: kLink alone gives 970, but kLink with
// kFixed gives 992, the same as kTwoFoes. In these rows the result message changes with kMulti
// alone, from 785 to 786.
TEST_F(MessageCommandsTest, TheEncounterAndResultMessagesFollowTheBattleType)
{
    struct Case {
        u32 type;
        u16 encounter;
        u8 encounterKind;
        u16 won;
    };
    const Case cases[] = {
        { 0, 969, 30, 785 },
        { kTwoFoes, 992, 59, 785 },
        { kMulti, 992, 59, 786 },
        { kLink, 970, 8, 785 },
        { kLink | kMulti, 971, 26, 786 },
        { kLink | kFixed, 992, 59, 785 },
        { kLink | kFixed | kMulti, 992, 59, 786 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type);
        system_->battleType = k.type;
        BattleMessage m {};
        BattleDisplay_BuildEncounterMessage(system_, Display(0), &m);
        EXPECT_EQ(m.id, k.encounter);
        EXPECT_EQ(m.kind, k.encounterKind);
        // The outcome is stored first because the result builder has no parameter for it and takes
        // it from the system.
        BattleSystem_SetOutcome(system_, 1);
        ASSERT_TRUE(BattleDisplay_BuildResultMessage(system_, Display(0), &m));
        EXPECT_EQ(m.id, k.won);
        EXPECT_EQ(m.kind, k.won == 785 ? 8 : 26);
    }
    // The single wild battle names the foe (battler 1) in both slots.
    system_->battleType = 0;
    BattleMessage m {};
    BattleDisplay_BuildEncounterMessage(system_, Display(0), &m);
    EXPECT_EQ(Args(m, 2), (std::vector<s32> { 1, 1 }));
    for (u8 result : { 2, 3 }) {
        BattleSystem_SetOutcome(system_, result);
        ASSERT_TRUE(BattleDisplay_BuildResultMessage(system_, Display(0), &m));
        EXPECT_EQ(m.id, 785 + 2 * (result - 1));
        EXPECT_EQ(m.args[0], 1);
    }
    // For an outcome without a message the builder returns false. The result command still has to
    // acknowledge then, which the test of every message command checks with outcome 9.
    for (u8 result : { 0, 4, 193 }) {
        BattleSystem_SetOutcome(system_, result);
        EXPECT_FALSE(BattleDisplay_BuildResultMessage(system_, Display(0), &m)) << int(result);
    }
}

// Rows with two bits pin which one wins: for battler 1, kLink | kMulti gives 976, neither the 974
// of kLink nor the 991 of kMulti, while kLink | kFixed shares that 991. Battler 0 has ids of its
// own, with 993 for kMulti alone.
TEST_F(MessageCommandsTest, TheFoeSendOutMessageFollowsTheBattleTypeAndSide)
{
    struct Case {
        u32 battler;
        u32 type;
        u16 id;
        u8 kind;
    };
    const Case cases[] = {
        { 1, 0, 972, 50 },
        { 1, kDouble, 973, 57 },
        { 1, kTwoFoes, 991, 60 },
        { 1, kMulti, 991, 60 },
        { 1, kLink | kFixed, 991, 60 },
        { 1, kLink | kMulti, 976, 56 },
        { 1, kLink | kDouble, 975, 49 },
        { 1, kLink, 974, 27 },
        { 0, 0, 979, 2 },
        { 0, kDouble, 978, 9 },
        { 0, kLink, 979, 2 },
        { 0, kMulti, 993, 57 },
        { 0, kLink | kMulti, 977, 49 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "battler " << k.battler << " type " << k.type);
        const BattleMessage m = Build(BattleDisplay_BuildFoeSendOutMessage, k.battler, k.type, { 35, 0, 0, 0, 3, 4 });
        EXPECT_EQ(m.id, k.id);
        EXPECT_EQ(m.kind, k.kind);
    }
    // Each battler's party slot comes from offset 4 + battler.
    BattleMessage m = Build(BattleDisplay_BuildFoeSendOutMessage, 1, 0, { 35, 0, 0, 0, 3, 4 });
    // Battler 1 reads byte 5, which is 4, so its creature is 1 + 256 x 4 = 1025; battler 0 reads
    // byte 4, which is 3, and gives 768.
    EXPECT_EQ(Args(m, 3), (std::vector<s32> { 1, 1, 1 + 256 * 4 }));
    m = Build(BattleDisplay_BuildFoeSendOutMessage, 0, 0, { 35, 0, 0, 0, 3, 4 });
    EXPECT_EQ(m.args[0], 256 * 3);
}

// Bit 0 of the ran byte decides. Without it the message is 791, or 792 with kMulti, and the result
// is 193. With it the message is 781, and bit 1 then moves the result from 194 to 195.
TEST_F(MessageCommandsTest, TheEndAndForfeitMessagesSetTheResult)
{
    struct Case {
        u32 type;
        u8 ran;
        u16 id;
        u8 kind;
        u8 result;
    };
    const Case cases[] = {
        { 0, 0, 791, 8, 193 }, // nobody ran: the first row
        { 0, 0x2, 791, 8, 193 },
        { kDouble, 0, 791, 8, 193 },
        { kMulti, 0, 792, 26, 193 },
        { 0, 0x1, 781, 0, 194 },
        { 0, 0x3, 781, 0, 195 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " ran " << int(k.ran));
        system_->battleType = k.type;
        std::vector<u8> payload(BATTLER_COMMAND_AREA_SIZE, 0);
        payload[0] = 60;
        payload[1] = k.ran;
        BattleMessage m {};
        EXPECT_EQ(BattleDisplay_BuildEndMessage(system_, Display(0), payload.data(), &m), k.result);
        EXPECT_EQ(m.id, k.id);
        EXPECT_EQ(m.kind, k.kind);
    }
    system_->battleType = 0;
    BattleMessage m {};
    BattleDisplay_BuildForfeitMessage(system_, Display(0), &m);
    EXPECT_EQ(m.id, 956);
    EXPECT_EQ(m.kind, 8);
    EXPECT_EQ(m.args[0], 0) << "outside a link battle: the battler itself";

    // Through the handlers: the result is set and the task acknowledges.
    Put(0, { 60, 0x1 });
    BattleDisplay_EndMessageCommand(system_, Display(0));
    EXPECT_EQ(BattleSystem_GetOutcome(system_), 194);
    Put(0, { 61 });
    // Cleared because the end message left 194 here, the very value the forfeit must set;
    // otherwise the next check would pass on the old one.
    BattleSystem_SetOutcome(system_, 0);
    BattleDisplay_ForfeitMessageCommand(system_, Display(0));
    EXPECT_EQ(BattleSystem_GetOutcome(system_), 194);
    RunTasks();
    EXPECT_EQ(Acks(Sent()), (std::vector<u32> { 60, 61 }));
}

TEST_F(MessageCommandsTest, EveryMessageCommandIsAcknowledgedOnceItsPrinterIsDone)
{
    struct Case {
        const char *name;
        std::vector<u8> payload;
        u8 result;
    };
    const Case cases[] = {
        { "move use", { 20, 0, 33, 0 }, 0 },
        { "message", { 21, 0, 0x10, 0 }, 0 },
        { "trainer message", { 31, 2 }, 0 },
        { "send out", { 32, 0, 10, 0 }, 0 },
        { "recall", { 33, 0, 0xE8, 0x03 }, 0 },
        { "encounter", { 34 }, 0 },
        { "foe send out", { 35 }, 0 },
        { "result", { 59 }, 1 },
        { "a facility's own result: nothing printed", { 59 }, 9 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleSystem_SetOutcome(system_, k.result);
        Put(0, k.payload);
        BattleDisplay_GetHandler(k.payload[0])(system_, Display(0));
        // The handler frees the command area at once, while the message is still pending, so the
        // later acknowledgement cannot take its command number from there.
        EXPECT_EQ(Display(0)->commandArea[0], 0);
        EXPECT_TRUE(Acks(Sent()).empty()) << "the wait task acknowledges";
        RunTasks();
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.payload[0] }) << "a message printed at once: the first frame";
        // The wait task must remove itself with the acknowledgement, or it would run on into the
        // next case.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
}

// The pan depends on whether the battler's number is even or odd, also for 4 and 5. A hit index
// past 2 gives sound 0 and not a read past the known three.
TEST_F(MessageCommandsTest, TheSoundCommandsAcknowledgeAtOnceAndPanBySide)
{
    EXPECT_EQ(BattleDisplay_GetSoundPan(0), -117);
    EXPECT_EQ(BattleDisplay_GetSoundPan(1), 117);
    EXPECT_EQ(BattleDisplay_GetSoundPan(4), -117);
    EXPECT_EQ(BattleDisplay_GetSoundPan(5), 117);
    const u32 hits[][2] = { { 0, 1790 }, { 1, 1789 }, { 2, 1788 }, { 3, 0 }, { 255, 0 } };
    for (const auto &h : hits) {
        EXPECT_EQ(BattleDisplay_GetHitSound(h[0]), h[1]) << h[0];
    }
    for (const std::vector<u8> &payload :
        { std::vector<u8> { 27, 0, 0x10, 0x06 }, std::vector<u8> { 63, 7 }, std::vector<u8> { 64, 0, 0x20, 0x04 },
            std::vector<u8> { 66 } }) {
        SCOPED_TRACE(int(payload[0]));
        Put(1, payload);
        // No RunTasks follows in this loop: the acknowledgement must come from the handler itself,
        // and the empty task list shows that it started no wait task.
        BattleDisplay_GetHandler(payload[0])(system_, Display(1));
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { payload[0] });
        EXPECT_EQ(Display(1)->commandArea[0], 0);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
}

TEST_F(MessageCommandsTest, AWaitMessageForThePlayerPausesFortyFramesAfterItsPrinter)
{
    Display(0)->controllerKind = BATTLER_CONTROLLER_PLAYER;
    Put(0, { 37, 0, 0, 0, 0, 0, 0x9B, 0x03 });
    BattleDisplay_WaitMessageCommand(system_, Display(0));
    RunTasks(); // the printer is done: the count starts
    // With a pause of forty, this loop makes 39 silent passes and the RunTasks after it is the
    // fortieth, which sends the reply and the acknowledgement together. The pass before the loop
    // is not counted, since it only finds the printer done.
    for (u32 frame = 1; frame < BATTLE_MESSAGE_PAUSE_FRAMES; frame++) {
        RunTasks();
        ASSERT_TRUE(Sent().empty()) << frame;
    }
    RunTasks();
    const auto sent = Sent();
    EXPECT_EQ(Replies(sent), std::vector<u32> { 1 });
    EXPECT_EQ(Acks(sent), std::vector<u32> { 37 });
    // The AI's answer needs no pause.
    Display(1)->controllerKind = BATTLER_CONTROLLER_AI;
    // The tasks are not run after this, so both the reply and the acknowledgement have to be sent
    // by the handler itself.
    Put(1, { 37 });
    BattleDisplay_WaitMessageCommand(system_, Display(1));
    const auto atOnce = Sent();
    EXPECT_EQ(Replies(atOnce), std::vector<u32> { 1 });
    EXPECT_EQ(Acks(atOnce), std::vector<u32> { 37 });
}

TEST_F(MessageCommandsTest, TheFadeOutEndsTheFrameAfterThePalettesAreDone)
{
    Put(0, { 28 });
    BattleDisplay_FadeOutCommand(system_, Display(0));
    RunTasks();
    EXPECT_TRUE(Acks(Sent()).empty()) << "no palettes to fade: done, and the next frame acknowledges";
    RunTasks();
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 28 });
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(MessageCommandsTest, AMessagePastItsBankOrNamingASlotPastThePartyPrintsNothingAndIsAcknowledged)
{
    // A bank of three entries: every message the commands choose lies past it.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 0, test::BuildMessageBank({ test::GameText("a") }, 0x11) },
            { 368, test::BuildMessageBank({ test::GameText("a"), test::GameText("b"), test::GameText("c") }, 0x22) } });
    // The loaders are made after the archive is written, so that they find the short banks. Both
    // are needed: the move-use message comes from bank 0, the others from bank 368.
    system_->msgLoader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, 368, BATTLE_HEAP);
    system_->msgLoaderBank0 = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, 0, BATTLE_HEAP);
    system_->strTemplate = StringTemplate_New(BATTLE_HEAP);
    system_->msgBuffer = String_New(256, BATTLE_HEAP);
    ASSERT_NE(system_->msgLoader, nullptr);
    // The move-use row names move 30000 (0x7530, low byte first), and party slots 200, 250 and 251
    // lie far past a party of six.
    for (const std::vector<u8> &payload :
        { std::vector<u8> { 34 }, std::vector<u8> { 20, 0, 0x30, 0x75 }, std::vector<u8> { 21, 0, 0xFF, 0xFF },
            std::vector<u8> { 32, 200, 0, 0 } /* a party slot past the party */,
            std::vector<u8> { 35, 0, 0, 0, 250, 251 } }) {
        SCOPED_TRACE(int(payload[0]));
        Put(0, payload);
        BattleDisplay_GetHandler(payload[0])(system_, Display(0));
        // The rows share one buffer, so text left by any of them would show up here.
        EXPECT_EQ(String_GetLength(system_->msgBuffer), 0u) << "an empty message";
        RunTasks();
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { payload[0] });
    }
    std::ifstream log("DbgLog.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("message 969 of command 34 is not in the bank"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("of command 20 is not in the bank"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("message 65535 of command 21 is not in the bank"), std::string::npos) << text.str();
    MessageLoader_Free(system_->msgLoader);
    MessageLoader_Free(system_->msgLoaderBank0);
    StringTemplate_Free(system_->strTemplate);
    String_Free(system_->msgBuffer);
    // Cleared after the free so that later users of system_ find null and not a freed object.
    system_->msgLoader = nullptr;
    system_->msgLoaderBank0 = nullptr;
    system_->strTemplate = nullptr;
    system_->msgBuffer = nullptr;
}

} // namespace
