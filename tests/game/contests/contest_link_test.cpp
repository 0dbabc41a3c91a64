// The contest's side of the timed dressing: time and done reports, and
// the received time and done blocks, including blocks no contestant could
// have sent.
#include "game/contests/contest_link.h"

#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/creature.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/files/archive.h"
#include "support/contest_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<u8> Block(u32 seconds, u32 done)
{
    std::vector<u8> block(8);
    for (u32 i = 0; i < 4; ++i) {
        block[i] = static_cast<u8>(seconds >> (8 * i));
        block[4 + i] = static_cast<u8>(done >> (8 * i));
    }
    return block;
}

TEST(ContestLinkTest, UnlinkedReportsAreKeptAtOnce)
{
    ContestDressUpLink link {};
    EXPECT_EQ(ContestLink_ReportTime(&link, 42), 1u);
    EXPECT_EQ(link.seconds, 42u);
    EXPECT_EQ(ContestLink_ReportDone(&link, 1), 1u);
    EXPECT_EQ(link.doneFlags[0], 1);
    EXPECT_EQ(ContestLink_ReportTime(nullptr, 1), 0u);
    EXPECT_EQ(ContestLink_ReportDone(nullptr, 1), 0u);
}

TEST(ContestLinkTest, LinkedOnlyTheHostReportsTime)
{
    ContestDressUpLink link {};
    link.linked = 1;
    link.players = 2;
    link.hostId = 0;
    link.ownId = 1;
    link.seconds = 60;
    EXPECT_EQ(ContestLink_ReportTime(&link, 30), 0u) << "a guest sends nothing";
    EXPECT_EQ(link.sendSeconds, 0u);
    EXPECT_EQ(link.seconds, 60u) << "and changes nothing it shows";
    link.ownId = 0;
    ContestLink_ReportTime(&link, 30);
    EXPECT_EQ(link.sendSeconds, 30u) << "the host's block carries its seconds";
    EXPECT_EQ(link.seconds, 60u) << "shown only when its own message comes back";
    ContestLink_ReportDone(&link, 1);
    EXPECT_EQ(link.sendDone, 1u);
}

TEST(ContestLinkTest, ReceivedTimeIsTheHostsAndHeldToTheClock)
{
    struct Case {
        u32 sender;
        u32 seconds;
        u32 shown;
    };
    for (const Case &c : std::vector<Case> { { 0, 30, 30 }, { 0, 0, 0 }, { 0, 60, 60 }, { 0, 61, 60 },
             { 0, 99, 60 }, { 0, 0xFFFFFFFB, 0 }, { 0, 0x80000000, 0 }, { 1, 30, 60 }, { 7, 30, 60 },
             { 255, 30, 60 } }) {
        ContestDressUpLink link {};
        link.linked = 1;
        link.seconds = 60;
        const std::vector<u8> block = Block(c.seconds, 5);
        ContestLink_OnTime(c.sender, 8, block.data(), &link);
        EXPECT_EQ(link.seconds, c.shown) << c.sender << " sent " << c.seconds;
        EXPECT_EQ(link.doneEcho, c.sender == 0 ? 5u : 0u);
    }
    ContestDressUpLink link {};
    link.seconds = 60;
    const std::vector<u8> block = Block(10, 0);
    ContestLink_OnTime(0, 7, block.data(), &link);
    ContestLink_OnTime(0, 8, nullptr, &link);
    ContestLink_OnTime(0, 8, block.data(), nullptr);
    EXPECT_EQ(link.seconds, 60u) << "a short block is dropped";
}

TEST(ContestLinkTest, DoneFlagsAreSetBySenderAndIdsPastFourAreIgnored)
{
    ContestDressUpLink link {};
    link.hostId = 9; // the host byte stays as it is
    for (u32 sender : { 0u, 3u, 4u, 7u, 255u, 0x10000u }) {
        const std::vector<u8> block = Block(0, 0x0101);
        ContestLink_OnDone(sender, 8, block.data(), &link);
    }
    EXPECT_EQ(link.doneFlags[0], 1);
    EXPECT_EQ(link.doneFlags[1], 0);
    EXPECT_EQ(link.doneFlags[2], 0);
    EXPECT_EQ(link.doneFlags[3], 1);
    EXPECT_EQ(link.hostId, 9) << "nothing written past the flags";
    EXPECT_EQ(link.ownId, 0);
    const std::vector<u8> undone = Block(0, 0x0100);
    ContestLink_OnDone(3, 8, undone.data(), &link);
    EXPECT_EQ(link.doneFlags[3], 0) << "the done word's low byte";
    ContestLink_OnDone(0, 4, undone.data(), &link);
    EXPECT_EQ(link.doneFlags[0], 1) << "a short block is dropped";
}

// Without a link the hall's script goes on at once and nothing changes.
TEST(ContestLinkTest, StartWithoutALinkAnswersZeroAndChangesNothing)
{
    static ContestManager manager {};
    manager.theme = 3;
    EXPECT_EQ(ContestLink_Start(&manager), 0u);
    EXPECT_EQ(manager.linked, 0);
    EXPECT_EQ(manager.theme, 3);
    EXPECT_TRUE(ContestLink_IsTaskDone(&manager));
    EXPECT_EQ(ContestLink_Start(nullptr), 0u);
}

// A linked contest over the radio: the game is child 1 of four, the link
// relays every command to every player, and the played consoles leave the
// game's record alone.
class ContestCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // The contest's heap is carved from the field's.
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, CONTEST_PARENT_HEAP, 0x20000), 1u);
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(1, 4);
        seam_->Start();
        seam_->SetPeersListen(false);
        Comm_RequestRelayMode();
        seam_->Frames(3);
    }

    void TearDown() override
    {
        seam_.reset();
        CommCmd_SetTable(nullptr, 0, nullptr);
    }

    // As the hall's commands make it: created, then linked.
    ContestManager *LinkedContest()
    {
        test::WriteCreatureKindArchives({});
        test::WriteContestArchive(test::DefaultContestData(25));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::ContestMessageBanks());
        creature_ = test::MakeCreature({ .species = 25 });
        const ContestStartArgs args { 0, 0, 0, 0, 0, 0, &creature_, nullptr, &player_, nullptr, nullptr,
            reinterpret_cast<SaveData *>(&saveStandIn_), nullptr };
        ContestManager *contest = ContestManager_Create(&args);
        if (contest != nullptr && ContestLink_Start(contest) != 1) {
            ContestManager_Delete(contest);
            return nullptr;
        }
        // The played consoles take no part in the exchange: the dressing's
        // link is set as the exchange's end leaves it.
        ContestDressUpLink &link = contest->dressUpLink;
        link = ContestDressUpLink {};
        link.hostId = 0;
        link.ownId = 1;
        link.linked = 1;
        link.players = 4;
        return contest;
    }

    void Send(u32 from, u32 command, u32 seconds, u32 done)
    {
        const std::vector<u8> block = Block(seconds, done);
        ASSERT_EQ(seam_->PeerSend(from, command, block.data(), static_cast<u32>(block.size())), 1u) << "from " << from << ", command " << command;
        seam_->Frames(6);
    }

    test::TempDir dir_;
    std::unique_ptr<test::LinkSeam> seam_;
    CreatureRecord creature_ {};
    TrainerInfo player_ {};
    u8 saveStandIn_ = 0; // only its presence is checked
};

TEST_F(ContestCommandsTest, ReceivedFramesReachTheDressingThroughTheContestsTable)
{
    ASSERT_GE(seam_->Players(), 3u);
    ContestManager *contest = LinkedContest();
    ASSERT_NE(contest, nullptr);
    ContestDressUpLink *link = &contest->dressUpLink;
    EXPECT_EQ(CommCmd_GetSize(CONTEST_CMD_DRESS_UP_TIME), CONTEST_DRESS_UP_BLOCK);
    EXPECT_EQ(CommCmd_GetSize(CONTEST_CMD_DRESS_UP_DONE), CONTEST_DRESS_UP_BLOCK);
    EXPECT_EQ(CommCmd_IsKnown(37), 1u);
    EXPECT_EQ(CommCmd_IsKnown(38), 0u);
    link->seconds = 60;

    Send(0, CONTEST_CMD_DRESS_UP_TIME, 30, 0);
    EXPECT_EQ(link->seconds, 30u) << "the host's time";
    Send(2, CONTEST_CMD_DRESS_UP_TIME, 5, 0);
    EXPECT_EQ(link->seconds, 30u) << "a guest's time is ignored";
    Send(0, CONTEST_CMD_DRESS_UP_TIME, 99, 1);
    EXPECT_EQ(link->seconds, 60u) << "held to the clock";
    EXPECT_EQ(link->doneEcho, 1u);
    Send(2, CONTEST_CMD_DRESS_UP_DONE, 0, 1);
    EXPECT_EQ(link->doneFlags[2], 1) << "done by the sender's id";
    EXPECT_EQ(link->doneFlags[0], 0);
    // The game's own done comes back to it as every player's does.
    ASSERT_EQ(ContestLink_ReportDone(link, 1), 1u);
    seam_->Frames(6);
    EXPECT_EQ(link->doneFlags[1], 1);
    EXPECT_EQ(Comm_HasError(), 0u);

    // The host's time still on its way when the contest is freed: its
    // commands are unknown, and the late frame reaches no record (the
    // command error instead).
    const std::vector<u8> late = Block(20, 0);
    ASSERT_EQ(seam_->PeerSend(0, CONTEST_CMD_DRESS_UP_TIME, late.data(), 8), 1u);
    ContestManager_Delete(contest);
    EXPECT_EQ(CommCmd_IsKnown(CONTEST_CMD_DRESS_UP_TIME), 0u);
    seam_->Frames(6);
    EXPECT_EQ(Comm_HasError(), 1u);
}

// The exchange's commands pass one check before they touch the record:
// exact size, a slot below 4, the phase's own command (from the host in
// its phases), each sender or host slot once. The game (link id 1) is in
// the phase each case names; the played consoles are 0 (the host), 2, 3.
TEST_F(ContestCommandsTest, ExchangeCommandsOutsideTheirLayoutPhaseOrSenderAreDropped)
{
    ContestManager *contest = LinkedContest();
    ASSERT_NE(contest, nullptr);
    ASSERT_EQ(contest->playerCount, 4);
    const std::vector<u8> entrant = [] {
        std::vector<u8> b(49, 0x5A);
        b[48] = 2;
        return b;
    }();
    auto withSlot = [](std::vector<u8> b, u8 slot) {
        b.back() = slot;
        return b;
    };
    auto shortOf = [](std::vector<u8> b) {
        b.pop_back();
        return b;
    };
    struct Case {
        const char *what;
        u32 command;
        bool fromHost; // the phase's sender
        u32 from;
        std::vector<u8> data;
        u32 counted; // receivedCount after it
        std::function<bool(const ContestManager *)> applied;
    };
    auto entrant2 = [](const ContestManager *m) { return m->entrants[2].bytes[0] == 0x5A; };
    auto entrant3 = [](const ContestManager *m) { return m->entrants[3].bytes[0] == 0x5A; };
    const std::vector<Case> cases {
        { "own slot, own phase", 29, false, 2, entrant, 1, entrant2 },
        { "one byte short", 29, false, 2, shortOf(entrant), 0, nullptr },
        { "slot 7", 29, false, 2, withSlot(entrant, 7), 0, nullptr },
        { "slot 255", 29, false, 2, withSlot(entrant, 255), 0, nullptr },
        { "another player's slot", 29, false, 2, withSlot(entrant, 3), 0, nullptr },
        { "not this phase's command", 31, false, 2, std::vector<u8>(20, 0), 0, nullptr },
        { "host's slot 3 in its phase", 29, true, 0, withSlot(entrant, 3), 1, entrant3 },
        { "a guest in the host's phase", 29, true, 2, withSlot(entrant, 3), 0, nullptr },
        { "election with theme 200", 26, false, 2, { 110, 2, 200, 0 }, 0, nullptr },
        { "election of 5 bytes", 26, false, 2, { 110, 2, 1, 0, 0 }, 0, nullptr },
        { "judges of a guest: counted, not kept", 30, false, 3, std::vector<u8>(25, 0x77), 1,
            [](const ContestManager *m) { return m->judges[0].bytes[0] != 0x77; } },
        { "judges of the host", 30, false, 0, std::vector<u8>(25, 1), 1,
            [](const ContestManager *m) { return m->judges[0].bytes[0] == 1 && m->headJudgeSlot == 1; } },
        { "judges naming head judge 9", 30, false, 0, std::vector<u8>(25, 9), 1,
            [](const ContestManager *m) { return m->headJudgeSlot != 9; } },
    };
    for (const Case &c : cases) {
        std::memset(contest->entrants, 0, sizeof contest->entrants);
        contest->expectedCommand = static_cast<u8>(c.command);
        contest->expectedFromHost = c.fromHost ? 1 : 0;
        contest->receivedCount = contest->receivedSenders = contest->receivedSlots = 0;
        ASSERT_EQ(seam_->PeerSend(c.from, c.command, c.data.data(), static_cast<u32>(c.data.size())), 1u) << c.what;
        seam_->Frames(6);
        EXPECT_EQ(contest->receivedCount, c.counted) << c.what;
        if (c.applied) {
            EXPECT_TRUE(c.applied(contest)) << c.what;
        }
        EXPECT_EQ(contest->entrants[0].bytes[0], 0) << c.what;
        EXPECT_EQ(Comm_HasError(), 0u) << c.what;
    }

    // A sender counts once a phase, and its repeat changes nothing.
    contest->expectedCommand = 29;
    contest->expectedFromHost = 0;
    contest->receivedCount = contest->receivedSenders = 0;
    std::vector<u8> again = entrant;
    ASSERT_EQ(seam_->PeerSend(2, 29, entrant.data(), 49), 1u);
    again[0] = 0x11;
    ASSERT_EQ(seam_->PeerSend(2, 29, again.data(), 49), 1u);
    seam_->Frames(6);
    EXPECT_EQ(contest->receivedCount, 1);
    EXPECT_EQ(contest->entrants[2].bytes[0], 0x5A);

    // A name of 8 characters without an end keeps what the string holds, ended.
    contest->expectedCommand = 31;
    contest->receivedCount = contest->receivedSenders = 0;
    std::vector<u8> name(20, 0);
    name[0] = 2;
    name[1] = 16;
    const test::Codes letters = test::GameChars("ABCDEFGH");
    for (u32 i = 0; i < 8; i++) {
        name[4 + 2 * i] = static_cast<u8>(letters[i]);
        name[5 + 2 * i] = static_cast<u8>(letters[i] >> 8);
    }
    ASSERT_EQ(seam_->PeerSend(2, 31, name.data(), 20), 1u);
    seam_->Frames(6);
    EXPECT_EQ(test::ContestText(contest->names[2]), "ABCDEFG");

    // A creature whose sum fails: the slot keeps its own and the link ends.
    contest->expectedCommand = 27;
    contest->receivedCount = contest->receivedSenders = 0;
    std::vector<u8> creature(237);
    std::memcpy(creature.data(), contest->creatures[3], 236);
    const std::vector<u8> before(creature.begin(), creature.begin() + 236);
    creature[0] ^= 0xFF;
    creature[100] ^= 0xFF;
    creature[236] = 2;
    ASSERT_EQ(seam_->PeerSend(2, 27, creature.data(), 237), 1u);
    seam_->Frames(6);
    EXPECT_EQ(std::memcmp(contest->creatures[2], creature.data(), 236) == 0, false);
    EXPECT_EQ(Comm_HasError(), 1u) << "the link error";
    ContestManager_Delete(contest);
}

// Another feature's table installed since stays when the contest ends.
TEST_F(ContestCommandsTest, FreeingTheContestLeavesALaterTable)
{
    ContestManager *contest = LinkedContest();
    ASSERT_NE(contest, nullptr);
    static const CommCmdEntry kOther[] = { { nullptr, CommCmd_SizeZero, nullptr } };
    int other = 0;
    CommCmd_SetTable(kOther, 1, &other);
    ContestManager_Delete(contest);
    EXPECT_EQ(CommCmd_GetContext(), &other);
    EXPECT_EQ(CommCmd_IsKnown(22), 1u);
}

} // namespace

namespace {

std::vector<u8> RoundMessage(u16 size, u8 target, u8 id, u8 isAck = 0)
{
    std::vector<u8> m(size < 8 ? 8 : size, 0);
    m[0] = static_cast<u8>(size);
    m[1] = static_cast<u8>(size >> 8);
    m[4] = target;
    m[5] = id;
    m[6] = isAck;
    return m;
}

// Round messages that come while no round takes them (none open yet, or
// the last closing) wait in the record, checked and two at most, and the
// next round's channel gets them when it opens, in the order they came.
TEST(ContestLinkTest, RoundMessagesBeforeTheRoundOpensWaitForIt)
{
    auto manager = std::make_unique<ContestManager>();
    std::memset(manager.get(), 0, sizeof *manager);
    manager->linked = 1;
    manager->ownId = 1;
    manager->hostId = 0;
    manager->playerCount = 2;
    struct Case {
        const char *what;
        u32 from;
        std::vector<u8> message;
        u32 size; // as the link delivered it
        u8 waiting;
    };
    const std::vector<Case> cases {
        { "the host's request to all", 0, RoundMessage(12, CONTEST_TARGET_ALL, 3), 12, 1 },
        { "an ack for the host (not this machine)", 0, RoundMessage(8, CONTEST_TARGET_HOST, 3, 1), 8, 1 },
        { "for another player", 0, RoundMessage(8, 2, 4), 8, 1 },
        { "a header longer than what came", 0, RoundMessage(40, CONTEST_TARGET_ALL, 4), 20, 1 },
        { "a header under 8 bytes", 0, RoundMessage(4, CONTEST_TARGET_ALL, 4), 8, 1 },
        { "from sender 4", 4, RoundMessage(8, CONTEST_TARGET_ALL, 4), 8, 1 },
        { "past 512 bytes", 0, RoundMessage(520, CONTEST_TARGET_ALL, 4), 520, 1 },
        { "the host's next, to this player", 0, RoundMessage(8, 1, 5), 8, 2 },
        { "a third", 0, RoundMessage(8, CONTEST_TARGET_ALL, 6), 8, 2 },
    };
    for (const Case &c : cases) {
        ContestLink_OnRoundMessage(c.from, c.size, c.message.data(), manager.get());
        EXPECT_EQ(manager->earlyCount, c.waiting) << c.what;
    }

    // The round opens: the two that waited are in its channel, in order.
    auto round = std::make_unique<ContestVisualRoundWork>();
    std::memset(round.get(), 0, sizeof *round);
    const ContestChannelInit init { ContestVisualRound_GetRows(), CONTEST_VISUAL_ROWS, 1, 1, 0 };
    ContestChannel_Init(&round->channel, &init);
    manager->roundWork = round.get();
    manager->roundKind = CONTEST_ROUND_VISUAL;
    ContestLink_OpenRound(manager.get());
    EXPECT_EQ(manager->earlyCount, 0);
    ContestChannelHeader header {};
    const u8 *data = nullptr;
    ASSERT_EQ(round->channel.inPresent[0], 1);
    ContestChannel_GetSlot(&round->channel, 0, &header, &data);
    EXPECT_EQ(header.messageId, 3);
    EXPECT_EQ(header.size, 12);
    ASSERT_EQ(round->channel.waitingCount[0], 1);
    EXPECT_EQ(round->channel.waiting[0][0][5], 5);

    // While it runs, a message goes straight in; once it closes, it waits for the next.
    round->channel.inPresent[0] = 0;
    round->channel.waitingCount[0] = 0;
    round->mainState = 1;
    const std::vector<u8> now = RoundMessage(8, CONTEST_TARGET_ALL, 7);
    ContestLink_OnRoundMessage(0, 8, now.data(), manager.get());
    EXPECT_EQ(round->channel.inPresent[0], 1);
    EXPECT_EQ(manager->earlyCount, 0);
    round->mainState = 2;
    const std::vector<u8> next = RoundMessage(8, CONTEST_TARGET_ALL, 0);
    ContestLink_OnRoundMessage(0, 8, next.data(), manager.get());
    EXPECT_EQ(manager->earlyCount, 1) << "a closing round would lose it";
    EXPECT_EQ(round->channel.waitingCount[0], 0);
    manager->roundWork = nullptr;

    // Unlinked, nothing waits.
    manager->linked = 0;
    manager->earlyCount = 0;
    ContestLink_OnRoundMessage(0, 8, next.data(), manager.get());
    EXPECT_EQ(manager->earlyCount, 0);
}

} // namespace

TEST(ContestLinkTextModeTest, LinkedTextAdvancesByItselfAndTheResetClearsIt)
{
    struct Case {
        u32 flag;
        u8 set;
        u8 clear;
    };
    const Case cases[] = {
        { 1, TEXT_RENDER_AUTO_ADVANCE, TEXT_RENDER_CAN_SPEED_UP | TEXT_RENDER_TOUCH_ADVANCE },
        { 0, TEXT_RENDER_CAN_SPEED_UP | TEXT_RENDER_TOUCH_ADVANCE, TEXT_RENDER_AUTO_ADVANCE },
    };
    for (const Case &c : cases) {
        Contest_SetLinkTextMode(c.flag);
        EXPECT_EQ(TextRender_GetFlags() & c.set, c.set) << c.flag;
        EXPECT_EQ(TextRender_GetFlags() & c.clear, 0) << c.flag;
    }
    Contest_ResetTextPrinting();
    EXPECT_EQ(TextRender_GetFlags() & (TEXT_RENDER_AUTO_ADVANCE | TEXT_RENDER_CAN_SPEED_UP | TEXT_RENDER_TOUCH_ADVANCE), 0);
}
