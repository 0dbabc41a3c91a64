// The club's gathering room over a small in-process network: up to four
// rooms (the host net id 0 and its guests), each with its own player-info
// table, a command bus that delivers every command to every room (the
// sender's included) after the frame, sync points reached once every player
// in the match started them, and shared blocks per receiver.
#include "game/online_club/club_gather_app.h"
#include "game/online_club/club_gather_display.h"
#include "tests/game/online_club/club_gather_data.h"

#include "game/link/club_room_comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_command.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/frame/system.h"
#include "game/system/memory/sys_task.h"
#include "game/system/frame/vram_transfer.h"
#include "reg/reg_memory.h"
#include "game/system/records/trainer_info.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "support/message_bank_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

// One command on the in-process bus. The bytes are copied in at send time, so the sender's buffer
// may be reused or go out of scope before delivery.
struct Sent {
    u32 from;
    u32 command;
    std::vector<u8> data;
};

// One room and what its player alone can see. The link ops read and write these fields through
// Me(), so two players may disagree about the same net id until the records and commands have
// travelled.
struct Player {
    bool inMatch = false;
    std::array<u8, 4> info {};       // player-info states as this player sees them
    // Friend number per net id; 32 stands for somebody who is not in the roster, the host itself
    // included.
    std::array<u32, 4> roster { 32, 32, 32, 32 };
    // Records of 36 bytes: the own one first, then friend f at (f + 1) * 36. Friend 0 therefore
    // starts at byte 36.
    std::array<u8, 33 * 36> status {};
    // Empty until a block has been sent; the read op then answers null, which the room has to
    // treat as data still to come.
    std::array<std::optional<std::array<u8, COMM_SHARED_BLOCK_SIZE>>, 4> shared;
    u32 sync = 0;
    u32 journal = 0;
    u32 restarts = 0;
    u32 voiceStarts = 0;
    u32 musicLowered = 0;
    // Polled by the key op with this player's work, so a script can react to the state it sees. An
    // empty function means no key is held.
    std::function<u32(const ClubRoomWork &)> keys;
    ClubRoomWork work {};
    // Set once ClubRoom_Frame reports the end. Frame and Deliver then pass the player over, so
    // tests also set it by hand to freeze a room that stays connected.
    bool closed = false;
};

// The state shared by the rooms. The ops take no player argument and act for whoever current
// names, so current has to be set before any direct call into room code.
struct Net {
    std::array<Player, 4> players;
    u32 current = 0;
    // Commands waiting for Deliver, which empties this. The log beside it keeps every accepted
    // send for the tests to inspect afterwards.
    std::vector<Sent> queue;
    std::vector<Sent> log;
    u32 onlineStep = 1;
    u32 error = 0;
    // Separate from inMatch: a player can drop out of the connection while its room and its tables
    // stay as they were.
    std::array<bool, 4> connected { true, true, true, true };
    bool refuseSends = false;
    bool online = true;
    std::array<const TrainerInfo *, 4> profiles {};
};

// The ops are lambdas without captures, so they reach the fixture's network through this pointer.
// It is set in SetUp and cleared in TearDown.
Net *gNet = nullptr;

Player &Me()
{
    return gNet->players[gNet->current];
}

// Counts players who are both in the match and connected: with three in the match and guest 1
// disconnected the result is 2.
u32 InMatch()
{
    u32 n = 0;
    for (u32 i = 0; i < 4; i++) {
        n += gNet->players[i].inMatch && gNet->connected[i] ? 1 : 0;
    }
    return n;
}

// The initialisers are positional, so their order has to follow the members of ClubRoomLinkOps.
// Ids from 4 up get a neutral answer instead of indexing past the four-entry tables.
const ClubRoomLinkOps kOps = {
    [] { return gNet->online ? 1u : 0u; },
    [] { return gNet->current; },
    [] { return 1u; },
    [](u32 id) { return id < 4 ? static_cast<u32>(Me().info[id]) : 0u; },
    [](u32 id) {
        if (id < 4) {
            Me().info[id] = COMM_INFO_EMPTY;
        }
    },
    [](u32 id) {
        if (id < 4) {
            Me().info[id] = COMM_INFO_ACCEPTED;
        }
    },
    [] {
        u32 n = 0;
        // Only admitted players and the host's own final entry count; an applicant who has merely
        // arrived does not. The table { 3, 2, 1, 0 } gives 2.
        for (u8 state : Me().info) {
            n += state == COMM_INFO_ACCEPTED || state == COMM_INFO_FINAL ? 1 : 0;
        }
        return n;
    },
    [] {
        // The lowest arrived id wins, which is what makes the host ask about guest 1 before guest
        // 2. 255 means that no applicant is waiting.
        for (u32 i = 0; i < 4; i++) {
            if (Me().info[i] == COMM_INFO_ARRIVED) {
                return i;
            }
        }
        return 255u;
    },
    [](u32 id) { return id < 4 ? Me().roster[id] : 32u; },
    [] { return 0u; },
    [] {},
    [] {
        // The own record reaches everyone; the host's record is relayed back.
        const u32 own = gNet->current;
        for (u32 q = 0; q < 4; q++) {
            Player &p = gNet->players[q];
            // Only an empty entry becomes arrived. Without this test a record sent again would
            // turn an already accepted guest back into an applicant.
            if (p.inMatch && q != own && p.info[own] == COMM_INFO_EMPTY) {
                p.info[own] = COMM_INFO_ARRIVED;
            }
        }
        Me().info[own] = COMM_INFO_ARRIVED;
        // Only lower ids are filled in here. A player with a higher id puts its own record into
        // this table when it sends it, in the loop above.
        for (u32 q = 0; q < own; q++) {
            if (gNet->players[q].inMatch && Me().info[q] == COMM_INFO_EMPTY) {
                Me().info[q] = COMM_INFO_ARRIVED;
            }
        }
    },
    [](u32 id) -> const TrainerInfo * { return id < 4 ? gNet->profiles[id] : nullptr; },
    [](u32 command, const void *data, u32 size) {
        if (gNet->refuseSends) {
            return 0u;
        }
        Sent sent { gNet->current, command, {} };
        if (data != nullptr) {
            sent.data.assign(static_cast<const u8 *>(data), static_cast<const u8 *>(data) + size);
        }
        // Nothing is handled during the send itself: the command waits until Deliver runs, after
        // all rooms have had their frame.
        gNet->queue.push_back(sent);
        gNet->log.push_back(sent);
        return 1u;
    },
    [](u32) { return 0u; },
    [](u32 id) { return id < 4 && gNet->connected[id] && gNet->players[id].inMatch ? 1u : 0u; },
    [] {
        // A player alone counts as no match, so the answer goes from 0 straight to 2 and is never
        // 1.
        const u32 n = InMatch();
        return n >= 2 ? n : 0u;
    },
    [](u32 point) { Me().sync = point; },
    [](u32 point) {
        // A point is reached when no connected player in the match is below it, so having started
        // a later point also satisfies an earlier one. Closed players are still counted, and a
        // frozen guest thus holds the others back.
        for (u32 i = 0; i < 4; i++) {
            const Player &p = gNet->players[i];
            if (p.inMatch && gNet->connected[i] && p.sync < point) {
                return 0u;
            }
        }
        return 1u;
    },
    [](u32 own, const void *block) {
        // Every player gets a copy of its own, the sender included. The block has to hold
        // COMM_SHARED_BLOCK_SIZE readable bytes, because that many are copied whatever the sender
        // filled in.
        for (Player &p : gNet->players) {
            std::array<u8, COMM_SHARED_BLOCK_SIZE> copy {};
            std::memcpy(copy.data(), block, copy.size());
            p.shared[own & 3] = copy;
        }
        return 1u;
    },
    [](u32 id) -> const void * { return id < 4 && Me().shared[id] ? Me().shared[id]->data() : nullptr; },
    [] {
        // Clears the blocks this player has received; the copies held by the other players remain.
        for (auto &block : Me().shared) {
            block.reset();
        }
    },
    [] { return gNet->onlineStep; },
    [] { return gNet->error; },
    [](u32, u32) {},
    [] { Me().restarts++; },
    [] {},
    [] { return Me().status.data(); },
    [](const u8 *) {},
    [](u32) {},
    [] { Me().voiceStarts++; },
    [] {},
    [](u32 lowered) { Me().musicLowered = lowered; },
    [](u32) {},
    [] {},
    [] { return 1u; },
    [](SaveData *) { Me().journal++; },
    [] { return Me().keys ? Me().keys(Me().work) : 0u; },
    [](u32) {},
};

// Little-endian, and the data has to hold at least two bytes. An admission command carries its
// target id here: bytes 2, 0 give 2.
u32 ReadU16(const std::vector<u8> &data)
{
    return data[0] | data[1] << 8;
}

u32 ReadU32(const std::vector<u8> &data, u32 at)
{
    // The top byte is widened before the shift because a u8 promotes to a signed int, where a
    // value of 0x80 or more shifted by 24 would reach the sign bit.
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<u32>(data[at + 3]) << 24;
}

// Indexed by the activity. Open writes the entry into each player's status, and the rooms compare
// these codes with each other before the start.
constexpr u8 kJoiningCodes[4] = { 18, 22, 24, 26 };

// Drives up to four rooms in one thread. A test opens the players, scripts their keys, runs frames
// until a condition holds and then reads the works, the tables and the command log.
class ClubGatherTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The network pointer goes in before the ops, since each op dereferences it.
        gNet = &net_;
        ClubRoom_SetLinkOps(&kOps);
    }

    void TearDown() override
    {
        // The ops are removed first, so none is left installed once the pointer is null and net_
        // is about to be destroyed.
        ClubRoom_SetLinkOps(nullptr);
        gNet = nullptr;
    }

    // Players 0..count-1 in the match with the given activity; the host
    // knows guests 1-3 as roster friends 0-2; every status code the
    // activity's joining code.
    void Open(u32 count, u8 activity = 0)
    {
        args_.activity = activity;
        args_.minPlayers = 2;
        // Activity 0 takes three players and the others four. With three players activity 0 is
        // therefore full, while activity 1 leaves the host waiting for one more.
        args_.maxPlayers = activity == 0 ? 3 : 4;
        for (u32 i = 0; i < 4; i++) {
            Player &p = net_.players[i];
            // All four works are initialised even when fewer players take part, so a test can
            // bring a guest in later simply by setting inMatch.
            p.inMatch = i < count;
            p.status[CLUB_STATUS_CODE] = kJoiningCodes[activity];
            // Set before the initialisation so that an op used in it answers for player i and not
            // for the previous one.
            net_.current = i;
            ClubRoom_InitWork(&p.work, &args_);
        }
        // The host starts with its own entry final; a guest's table starts empty and fills as the
        // records arrive.
        net_.players[0].info[0] = COMM_INFO_FINAL;
        net_.players[0].roster = { 32, 0, 1, 2 };
    }

    // The host and guest 1, then guest 2 once guest 1 is admitted (two
    // applicants at once would see the second refused out of turn).
    void GatherThree()
    {
        // The caller has to set the host's keys first. Without a yes in state 5 guest 1 is not
        // accepted, and the wait below fails after 600 frames.
        Open(2);
        ASSERT_TRUE(RunUntil([&] { return P(0).info[1] == COMM_INFO_ACCEPTED; }));
        P(2).inMatch = true;
    }

    // Hands each queued command to every connected, open room in the match, its sender included,
    // in the order of sending.
    void Deliver()
    {
        std::vector<Sent> queue;
        // The queue is taken out before the loop. A handler that sends something appends to the
        // new, empty queue, so the vector being walked stays intact and the answer goes out with
        // the next delivery.
        queue.swap(net_.queue);
        for (const Sent &sent : queue) {
            for (u32 q = 0; q < 4; q++) {
                Player &p = net_.players[q];
                if (!p.inMatch || !net_.connected[q] || p.closed) {
                    continue;
                }
                // The handlers use the link ops, which have to act for the receiver here and not
                // for the sender.
                net_.current = q;
                const void *data = sent.data.empty() ? nullptr : sent.data.data();
                if (sent.command == CLUB_ROOM_CMD_ANSWER) {
                    ClubRoom_OnAdmission(&p.work, sent.from, data);
                } else if (sent.command == CLUB_ROOM_CMD_START) {
                    // Only a start that the room takes, the first one from the host, moves the
                    // player to the started point. A repeated start returns 0 and leaves the sync
                    // value alone.
                    if (ClubRoom_OnStartCommand(&p.work, sent.from) != 0) {
                        p.sync = CLUB_ROOM_SYNC_STARTED;
                    }
                } else if (sent.command == CLUB_ROOM_CMD_VALUE) {
                    ClubRoom_OnVoice(&p.work, sent.from, data);
                }
            }
        }
    }

    // One frame of the whole network: each room runs once, then the commands go out. A command
    // sent in frame n is thus acted on by every room's step in frame n + 1, whatever the order of
    // the players.
    void Frame()
    {
        for (u32 i = 0; i < 4; i++) {
            Player &p = net_.players[i];
            if (!p.inMatch || p.closed || !net_.connected[i]) {
                continue;
            }
            net_.current = i;
            // A result other than 0 means the room has ended. Its work stays readable, so the
            // tests can check the result and the last message.
            if (ClubRoom_Frame(&p.work) != 0) {
                p.closed = true;
            }
        }
        Deliver();
    }

    // Frames until the condition holds (at most limit); true when it did.
    bool RunUntil(const std::function<bool()> &done, u32 limit = 600)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // also runs once per frame, which lets a test record states that pass quickly.
        for (u32 i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            Frame();
        }
        // Tested once more because the last frame of the loop may be the one that fulfilled the
        // condition.
        return done();
    }

    // Reads the log and not the queue, so delivered commands are found too. The result keeps the
    // order of sending, which the admission tests rely on.
    std::vector<Sent> SentOf(u32 command) const
    {
        std::vector<Sent> out;
        for (const Sent &sent : net_.log) {
            if (sent.command == command) {
                out.push_back(sent);
            }
        }
        return out;
    }

    Player &P(u32 i)
    {
        return net_.players[i];
    }

    Net net_;
    // One object for all four rooms, as Open passes its address to each work. It has to outlive
    // them, which the fixture ensures.
    ClubRoomArgs args_ {};
};

// Presses A once the room shows the given state.
std::function<u32(const ClubRoomWork &)> YesIn(std::vector<u8> states)
{
    // The states are captured by value because the returned function is stored in a player and
    // outlives the parameter.
    return [states](const ClubRoomWork &work) {
        for (u8 state : states) {
            // The state alone is not enough: A counts only while a question is open, so the key is
            // not spent on a frame before the choice appears.
            if (work.state == state && work.yesNoOpen != 0) {
                return static_cast<u32>(INPUT_KEY_A);
            }
        }
        return 0u;
    };
}

// The full path without trouble. The host says yes in state 5 to each guest and in state 10 to the
// start, and all three rooms have to reach the last sync point and close.
TEST_F(ClubGatherTest, TheHostAdmitsTwoGuestsInTurnAndAllStartWithResultOne)
{
    P(0).keys = YesIn({ 5, 10 });
    GatherThree();
    ASSERT_TRUE(RunUntil([&] { return P(0).closed && P(1).closed && P(2).closed; }));
    for (u32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(P(i).work.result, 1u);
        EXPECT_EQ(P(i).journal, 1u) << "one journal entry each";
        EXPECT_EQ(P(i).work.characters[0].state, CLUB_CHARACTER_STANDING);
        EXPECT_NE(P(i).work.characters[1].state, CLUB_CHARACTER_NONE);
        EXPECT_NE(P(i).work.characters[2].state, CLUB_CHARACTER_NONE);
        // The confirmed point is reached only after the status codes were found equal, so this
        // shows that the check took place in each room.
        EXPECT_EQ(P(i).sync, CLUB_ROOM_SYNC_CONFIRMED);
        EXPECT_EQ(std::vector<u8>(P(i).work.listRows, P(i).work.listRows + 4), (std::vector<u8> { 1, 1, 1, 0 }));
    }
    EXPECT_EQ(P(0).status[CLUB_STATUS_CODE], 18u) << "the berry mixing joining code";
    const std::vector<Sent> admissions = SentOf(CLUB_ROOM_CMD_ANSWER);
    // One answer per guest. Target and answer are read from bytes 0 and 4 of each command, and the
    // first admission has to be guest 1's.
    ASSERT_EQ(admissions.size(), 2u);
    EXPECT_EQ(ReadU16(admissions[0].data), 1u);
    EXPECT_EQ(ReadU16(admissions[1].data), 2u);
    EXPECT_EQ(ReadU32(admissions[0].data, 4), CLUB_ADMISSION_ADMITTED);
    EXPECT_EQ(SentOf(CLUB_ROOM_CMD_START).size(), 1u);
    // Three admitted of three: straight to the start question.
    EXPECT_EQ(P(1).work.answer, CLUB_ANSWER_ADMITTED);
}

// A starting table for the host alone, and what it should have asked, refused and cleared after a
// few frames. Info values are 0 empty, 1 arrived, 2 accepted and 3 final.
struct HostCase {
    const char *name;
    std::array<u8, 4> info;   // the host's table
    std::array<u32, 4> roster;
    u32 connections;          // players in the match
    u8 lastAdmitted;
    // 255 when no question is open.
    u8 applicant;             // what the host asks about after a few frames
    // Compared in order and in full, so an additional or repeated refusal fails the case as well.
    std::vector<std::pair<u32, u32>> refusals; // command 22 {target, answer}
    std::array<u8, 4> infoAfter;
};

class ClubGatherHostTest : public ClubGatherTest, public testing::WithParamInterface<HostCase> {};

TEST_P(ClubGatherHostTest, ApplicantsAreAskedInTurnAndRefusedOtherwise)
{
    const HostCase &c = GetParam();
    Open(c.connections);
    // These overwrite what Open has set, so they have to come after it.
    P(0).info = c.info;
    P(0).roster = c.roster;
    P(0).work.lastAdmitted = c.lastAdmitted;
    for (u32 i = 1; i < 4; i++) {
        P(i).inMatch = false; // only the host runs; the guests are its table
    }
    for (u32 i = 1; i < c.connections; i++) {
        P(i).inMatch = true;
        // In the match but closed: the guests count as connections, yet they run no frame and
        // receive no command, so they cannot change the host's table.
        P(i).closed = true;
    }
    for (u32 i = 0; i < 6; i++) {
        Frame();
    }
    EXPECT_EQ(P(0).work.applicant, c.applicant);
    std::vector<std::pair<u32, u32>> refusals;
    for (const Sent &sent : SentOf(CLUB_ROOM_CMD_ANSWER)) {
        refusals.emplace_back(ReadU16(sent.data), ReadU32(sent.data, 4));
    }
    // No key is pressed in these frames, so nobody can have been admitted and each answer in the
    // log is a refusal.
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_EQ(P(0).info, c.infoAfter);
    if (c.applicant != CLUB_ROOM_NONE) {
        EXPECT_EQ(P(0).work.message, 108u) << "the question about the applicant";
        EXPECT_EQ(P(0).work.applicantShown, 1u);
    }
}

// In the first case guests 1 and 2 have both arrived. Guest 1 is asked about, guest 2 gets answer
// 2 (out of turn) and its entry falls from 1 to 0. A stranger gets answer 0 instead, without a
// question.
const HostCase kHostCases[] = {
    { "TwoApplicantsWithNobodyAdmitted", { 3, 1, 1, 0 }, { 32, 0, 1, 32 }, 3, 0, 1, { { 2, 2 } }, { 3, 1, 0, 0 } },
    { "OneNotInTheRosterIsRefusedWithoutAQuestion", { 3, 1, 0, 0 }, { 32, 32, 32, 32 }, 2, 0, 255, { { 1, 0 } },
        { 3, 0, 0, 0 } },
    { "AfterOneAdmittedTheNextIsAskedAndTheThirdRefused", { 3, 2, 1, 1 }, { 32, 0, 1, 2 }, 4, 1, 2, { { 3, 2 } },
        { 3, 2, 1, 0 } },
};

INSTANTIATE_TEST_SUITE_P(Host, ClubGatherHostTest, testing::ValuesIn(kHostCases),
    [](const testing::TestParamInfo<HostCase> &info) { return std::string(info.param.name); });

// Follows the states 2, 7 and 21 with no guest present. Each wait is limited to ten frames, so a
// room stuck in one of the messages fails quickly.
TEST_F(ClubGatherTest, AloneTheHostHearsTooFewAndIsAskedWhetherToClose)
{
    Open(1);
    P(0).keys = [](const ClubRoomWork &work) { return work.state == 2 ? static_cast<u32>(INPUT_KEY_A) : 0u; };
    ASSERT_TRUE(RunUntil([&] { return P(0).work.state == 7; }, 10));
    EXPECT_EQ(P(0).work.message, 119u);
    // The key is released here, otherwise the A meant for state 2 would also answer the question
    // that opens in state 21.
    P(0).keys = nullptr;
    ASSERT_TRUE(RunUntil([&] { return P(0).work.state == 21; }, 10));
    EXPECT_EQ(P(0).work.message, 120u);
    EXPECT_EQ(P(0).work.yesNoOpen, 2u) << "the cursor on no";
    // A on the cursor (no) goes back to the room's first message.
    P(0).keys = [](const ClubRoomWork &) { return static_cast<u32>(INPUT_KEY_A); };
    Frame();
    EXPECT_EQ(P(0).work.state, 1u);
    EXPECT_FALSE(P(0).closed);
}

// Three players are the maximum of activity 0. The keys answer state 5 only, so the host stops at
// the start question and its table can be read before anything begins.
TEST_F(ClubGatherTest, AdmittingUpToTheMaximumGoesStraightToTheStartQuestion)
{
    P(0).keys = YesIn({ 5 });
    GatherThree();
    ASSERT_TRUE(RunUntil([&] { return P(0).work.state == 9 || P(0).work.state == 10; }));
    EXPECT_EQ(P(0).work.message, 111u);
    EXPECT_EQ(SentOf(CLUB_ROOM_CMD_ANSWER).size(), 2u) << "two admissions, no other question";
    EXPECT_EQ(P(0).info, (std::array<u8, 4> { 3, 2, 2, 0 }));
}

// Activity 1 has room for four, so a host with one guest is not sent to the start question by
// itself and has to ask for it with A in state 2.
TEST_F(ClubGatherTest, AGuestInTheVoiceQuestionWhenTheStartComesTakesPart)
{
    Open(2, 1);
    P(0).keys = [](const ClubRoomWork &work) {
        // Admit, then wait for the guest to open its question before starting.
        if (work.state == 5) {
            return static_cast<u32>(INPUT_KEY_A);
        }
        // The host looks at the guest's state directly. This fixes the order of the two rooms: the
        // guest's question is open before the host moves towards the start.
        if (work.state == 2 && gNet->players[1].work.state == 20) {
            return static_cast<u32>(INPUT_KEY_A);
        }
        return work.state == 10 ? static_cast<u32>(INPUT_KEY_A) : 0u;
    };
    // X in state 10 opens the guest's question about the voice chat, which is state 20.
    P(1).keys = [](const ClubRoomWork &work) { return work.state == 10 ? static_cast<u32>(INPUT_KEY_X) : 0u; };
    ASSERT_TRUE(RunUntil([&] { return P(1).work.state == 20; }));
    // With no keys left the guest cannot answer, so only the arriving start can close its
    // question.
    P(1).keys = nullptr;
    ASSERT_TRUE(RunUntil([&] { return P(0).closed && P(1).closed; }));
    EXPECT_EQ(P(0).work.result, 1u);
    EXPECT_EQ(P(1).work.result, 1u);
    EXPECT_EQ(P(1).work.yesNoOpen, 0u) << "the question was closed by the start";
}

// Guest 2 holds code 22 and the others 18. The start is begun, the comparison fails, and each room
// has to end with result 0 and without a journal entry.
TEST_F(ClubGatherTest, AStatusMismatchSendsTheHostAndEveryGuestToTheirErrors)
{
    P(0).keys = YesIn({ 5, 10 });
    GatherThree();
    P(2).status[CLUB_STATUS_CODE] = 22;
    bool hostError = false;
    // Kept across frames, because the error state passes and is gone by the time all three rooms
    // have closed.
    bool guestsError = false;
    ASSERT_TRUE(RunUntil([&] {
        hostError = hostError || P(0).work.state == CLUB_ROOM_HOST_ERROR;
        guestsError = guestsError || (P(1).work.state == CLUB_ROOM_GUEST_ERROR);
        return P(0).closed && P(1).closed && P(2).closed;
    }));
    EXPECT_TRUE(hostError);
    EXPECT_TRUE(guestsError);
    for (u32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(P(i).work.result, 0u);
        EXPECT_EQ(P(i).work.message, 118u);
        EXPECT_EQ(P(i).journal, 0u);
        EXPECT_GE(P(i).restarts, 1u) << "back to the club's matchmaking";
        EXPECT_NE(P(i).sync, CLUB_ROOM_SYNC_CONFIRMED) << "no activity without sync 18";
    }
    // The host told every admitted guest answer 0.
    u32 refusals = 0;
    // Both admitted guests have to be told, not just the one whose code differs, so at least two
    // refusals are expected.
    for (const Sent &sent : SentOf(CLUB_ROOM_CMD_ANSWER)) {
        refusals += ReadU32(sent.data, 4) == CLUB_ADMISSION_REFUSED ? 1 : 0;
    }
    EXPECT_GE(refusals, 2u);
}

// One way for a complete gathering to break, and which side's ending is checked.
struct BreakCase {
    const char *name;
    u32 breaker;  // 0 the host disconnects, 1 admitted guest 1 leaves, 2 the countdown
    // True when the host's result is checked, false for the two guests'. A host that has itself
    // lost the connection runs no more frames and cannot close.
    bool hostSeen;
};

class ClubGatherBreakTest : public ClubGatherTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(ClubGatherBreakTest, ABrokenGatheringEndsInTheErrorStatesWithResultZero)
{
    const BreakCase &c = GetParam();
    // Only the admissions are answered, so all three rooms come to rest in state 10 and the break
    // hits a known situation.
    P(0).keys = YesIn({ 5 });
    GatherThree();
    ASSERT_TRUE(RunUntil([&] { return P(0).work.state == 10 && P(1).work.state == 10 && P(2).work.state == 10; }));
    if (c.breaker == 0) {
        // Nobody is notified here: the guests have to find out from the link ops that the host is
        // gone.
        net_.connected[0] = false;
    } else if (c.breaker == 1) {
        net_.connected[1] = false;
        net_.current = 0;
        // The callback is called by hand, as the test network reports no disconnections. Each
        // survivor needs its own call, with current set to it first.
        ClubRoom_OnDisconnect(&P(0).work, 1);
        net_.current = 2;
        ClubRoom_OnDisconnect(&P(2).work, 1);
    } else {
        // The start begins but guest 2 never confirms its status.
        P(0).keys = YesIn({ 10 });
        P(2).status[CLUB_STATUS_CODE] = 18;
        net_.players[2].keys = nullptr;
        ASSERT_TRUE(RunUntil([&] { return P(0).work.startCountdownActive != 0; }));
        // Frame and Deliver skip it from now on while its sync value stays where it is. The point
        // op therefore keeps answering 0, and only the countdown can end the wait.
        P(2).closed = true; // frozen: it sends nothing more but stays connected
        const s32 left = P(0).work.startCountdown;
        EXPECT_GT(left, CLUB_ROOM_START_COUNTDOWN - 5);
        // Runs to one frame before the end. With 100 left that is 99 frames in which the host
        // still waits, and the single Frame below is the hundredth, in which the error has to
        // come.
        for (s32 i = 0; i < left - 1; i++) {
            Frame();
        }
        EXPECT_LT(P(0).work.state, CLUB_ROOM_HOST_ERROR) << "still waiting one frame before the end";
        EXPECT_FALSE(P(0).closed);
        Frame();
        EXPECT_GE(P(0).work.state, CLUB_ROOM_HOST_ERROR);
    }
    // The conditional covers the whole rest of the expression: either the host has closed, or both
    // guests have.
    ASSERT_TRUE(RunUntil([&] { return c.hostSeen ? P(0).closed : P(1).closed && P(2).closed; }, 2'000));
    if (c.hostSeen) {
        EXPECT_EQ(P(0).work.result, 0u);
        EXPECT_EQ(P(0).work.message, 118u);
    } else {
        EXPECT_EQ(P(1).work.result, 0u);
        EXPECT_EQ(P(1).work.message, 118u);
    }
}

const BreakCase kBreakCases[] = {
    { "ALostHost", 0, false },
    { "AnAdmittedPlayerLeaving", 1, true },
    { "TheStartCountdownRunningOut", 2, true },
};

INSTANTIATE_TEST_SUITE_P(Break, ClubGatherBreakTest, testing::ValuesIn(kBreakCases),
    [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

class ClubGatherKillTest : public ClubGatherTest, public testing::WithParamInterface<u8> {};

// Guest 1 vanishes at a different step of the start in each case. Whatever step the host is in,
// host and guest 2 both have to end with the error message and no journal entry.
TEST_P(ClubGatherKillTest, AGuestKilledDuringTheStartEndsTheOthersWithResultZero)
{
    const u8 hostState = GetParam();
    P(0).keys = YesIn({ 5, 10 });
    GatherThree();
    // The states are entered one after another during the start, and the condition is checked
    // every frame, so the break falls into exactly this state.
    ASSERT_TRUE(RunUntil([&] { return P(0).work.state == hostState; }));
    net_.connected[1] = false;
    for (u32 i : { 0u, 2u }) {
        net_.current = i;
        ClubRoom_OnDisconnect(&P(i).work, 1);
    }
    // Guest 1 is left out of the condition: it is disconnected, gets no more frames and so would
    // not close.
    ASSERT_TRUE(RunUntil([&] { return P(0).closed && P(2).closed; }, 3'000));
    for (u32 i : { 0u, 2u }) {
        SCOPED_TRACE(i);
        EXPECT_EQ(P(i).work.result, 0u);
        EXPECT_EQ(P(i).work.message, 118u);
        EXPECT_EQ(P(i).journal, 0u);
    }
}

// The host states from 11 to 17, each as a test of its own.
INSTANTIATE_TEST_SUITE_P(Kill, ClubGatherKillTest, testing::Values(11, 12, 13, 14, 15, 16, 17),
    [](const testing::TestParamInfo<u8> &info) { return "HostState" + std::to_string(info.param); });

TEST_F(ClubGatherTest, ALeavingApplicantNotYetAdmittedIsNoError)
{
    Open(2);
    P(0).info[1] = COMM_INFO_ARRIVED;
    net_.current = 0;
    // Guest 1 is only arrived and not accepted, so its leaving must neither be noted in the left
    // flags nor bring the host to its error state.
    ClubRoom_OnDisconnect(&P(0).work, 1);
    ClubRoom_OnDisconnect(&P(0).work, 9); // past the four ids: dropped
    ClubRoom_CheckConnections(&P(0).work);
    EXPECT_NE(P(0).work.state, CLUB_ROOM_HOST_ERROR);
    EXPECT_EQ(std::vector<u8>(P(0).work.left, P(0).work.left + 4), (std::vector<u8> { 0, 0, 0, 0 }));
}

// One admission command received by guest 1, with the effect on its own answer and on what it
// knows about net id 2.
struct AdmissionCase {
    const char *name;
    u32 target;
    u32 answer;
    u8 ownAnswer;          // guest 1's answer byte
    u8 noticeFor2;         // guest 1's admission notice for net id 2
    u8 info2After;         // guest 1's table entry of net id 2
};

class ClubGatherAdmissionTest : public ClubGatherTest, public testing::WithParamInterface<AdmissionCase> {};

TEST_P(ClubGatherAdmissionTest, CommandTwentyTwoReachesOnlyTheFourIds)
{
    const AdmissionCase &c = GetParam();
    Open(3);
    // The other entries are set to arrived, so a changed entry can only come from the command
    // under test.
    P(1).info = { 2, 1, 1, 1 };
    // The layout of the command: the target in two bytes, two unused ones, then the answer in
    // four, low byte first. All four answer bytes are filled so that large values arrive whole.
    u8 data[8] = { static_cast<u8>(c.target), static_cast<u8>(c.target >> 8), 0, 0, static_cast<u8>(c.answer),
        static_cast<u8>(c.answer >> 8), static_cast<u8>(c.answer >> 16), static_cast<u8>(c.answer >> 24) };
    net_.current = 1;
    ClubRoom_OnAdmission(&P(1).work, 0, data);
    EXPECT_EQ(P(1).work.answer, c.ownAnswer);
    EXPECT_EQ(P(1).work.admitted[2], c.noticeFor2);
    EXPECT_EQ(P(1).info[2], c.info2After);
    EXPECT_EQ(P(1).info[3], 1u) << "nothing past the target";
    // The host ignores every admission.
    net_.current = 0;
    // A full copy compared byte for byte, so that a change to any field of the host's work shows,
    // not just to the answer.
    const ClubRoomWork before = P(0).work;
    ClubRoom_OnAdmission(&P(0).work, 0, data);
    EXPECT_EQ(std::memcmp(&before, &P(0).work, sizeof before), 0);
}

// An answer to guest 1 itself sets its answer byte; one to id 2 leaves a notice or clears that
// entry. Target 257 has the low byte 1 and would pass for guest 1 if only eight bits were read.
// Answers other than 1 and 2 count as a refusal.
const AdmissionCase kAdmissionCases[] = {
    { "AdmittedSelf", 1, 1, CLUB_ANSWER_ADMITTED, 0, 1 },
    { "RefusedSelf", 1, 0, CLUB_ANSWER_REFUSED, 0, 1 },
    { "OutOfTurnSelf", 1, 2, CLUB_ANSWER_OUT_OF_TURN, 0, 1 },
    { "AnAnswerOfThreeIsARefusal", 1, 3, CLUB_ANSWER_REFUSED, 0, 1 },
    { "AnAnswerOf255IsARefusal", 1, 255, CLUB_ANSWER_REFUSED, 0, 1 },
    { "AHugeAnswerIsARefusal", 1, 0xFFFF'FFFF, CLUB_ANSWER_REFUSED, 0, 1 },
    { "AnotherAdmittedBecomesANotice", 2, 1, CLUB_ANSWER_NONE, 1, 1 },
    { "AnotherRefusedIsForgotten", 2, 0, CLUB_ANSWER_NONE, 0, 0 },
    { "AnotherWithAnAnswerOf200IsForgotten", 2, 200, CLUB_ANSWER_NONE, 0, 0 },
    { "TargetFourIsIgnored", 4, 1, CLUB_ANSWER_NONE, 0, 1 },
    { "Target65535IsIgnored", 65'535, 0, CLUB_ANSWER_NONE, 0, 1 },
    { "Target257IsIgnored", 257, 1, CLUB_ANSWER_NONE, 0, 1 },
};

INSTANTIATE_TEST_SUITE_P(Admission, ClubGatherAdmissionTest, testing::ValuesIn(kAdmissionCases),
    [](const testing::TestParamInfo<AdmissionCase> &info) { return std::string(info.param.name); });

TEST_F(ClubGatherTest, VoiceStatesGoFromTheHostToTheGuestsOnly)
{
    Open(2);
    const u8 voice[4] = { 1, 0, 1, 0 };
    net_.current = 1;
    ClubRoom_OnVoice(&P(1).work, 0, voice);
    EXPECT_EQ(std::memcmp(P(1).work.voice, voice, 4), 0);
    net_.current = 0;
    ClubRoom_OnVoice(&P(0).work, 1, voice);
    // The command carries 0 for id 1, so the 1 still found here shows that the host did not copy
    // it.
    EXPECT_EQ(P(0).work.voice[1], 1u) << "the host ignores command 24";
    // The start counts once.
    EXPECT_EQ(ClubRoom_OnStartCommand(&P(1).work, 0), 1u);
    EXPECT_EQ(ClubRoom_OnStartCommand(&P(1).work, 0), 0u);
    // A friend's voice change reaches the guests in the same frame.
    P(0).info = { 3, 2, 0, 0 };
    // Guest 1 is friend 0 in the host's roster, so its voice flag lies in the second record, 36
    // bytes in.
    P(0).status[(0 + 1) * 36 + CLUB_STATUS_VOICE_ACTIVE] = 0;
    ClubRoom_BroadcastVoiceStates(&P(0).work);
    const std::vector<Sent> sent = SentOf(CLUB_ROOM_CMD_VALUE);
    ASSERT_EQ(sent.size(), 1u);
    // One byte per net id. The host's own flag and guest 1's are 0, while ids 2 and 3, where
    // nobody has been admitted, stay at 1.
    EXPECT_EQ(sent[0].data, (std::vector<u8> { 0, 0, 1, 1 }));
}

// Sends guest 2 valid commands from senders other than the host. Only the sender id is wrong, so a
// command that has an effect was accepted without checking where it came from.
TEST_F(ClubGatherTest, CommandsFromAnyoneButTheHostChangeNothing)
{
    Open(3);
    P(2).info = { 2, 1, 1, 0 };
    net_.current = 2;
    const u8 admit[8] = { 2, 0, 0, 0, 1, 0, 0, 0 };
    const u8 refuseOther[8] = { 1, 0, 0, 0, 0, 0, 0, 0 };
    const u8 voice[4] = { 0, 0, 0, 0 };
    // Two other guest ids, the first id past the table, a larger one and the largest u32 value.
    for (u32 sender : { 1u, 3u, 4u, 200u, 0xFFFF'FFFFu }) {
        SCOPED_TRACE(sender);
        const ClubRoomWork before = P(2).work;
        ClubRoom_OnAdmission(&P(2).work, sender, admit);
        ClubRoom_OnAdmission(&P(2).work, sender, refuseOther);
        ClubRoom_OnVoice(&P(2).work, sender, voice);
        EXPECT_EQ(ClubRoom_OnStartCommand(&P(2).work, sender), 0u);
        EXPECT_EQ(std::memcmp(&before, &P(2).work, sizeof before), 0);
        // The table lies outside the work, so the byte comparison does not cover it. The refusal
        // for id 1 would have set its entry to 0.
        EXPECT_EQ(P(2).info, (std::array<u8, 4> { 2, 1, 1, 0 }));
    }
    // A null work and null data have to be tolerated. There is nothing to compare afterwards;
    // returning is the whole check.
    ClubRoom_OnAdmission(nullptr, 0, admit);
    ClubRoom_OnVoice(&P(2).work, 0, nullptr);
}

TEST_F(ClubGatherTest, SwitchingTheVoiceChatPublishesItAndLowersTheMusic)
{
    Open(2);
    net_.current = 1;
    ClubRoomWork &work = P(1).work;
    ClubRoom_ToggleVoice(&work);
    // Two flags change together: what the player asked for and what is in effect.
    EXPECT_EQ(P(1).status[CLUB_STATUS_VOICE_WANTED], 1u);
    EXPECT_EQ(P(1).status[CLUB_STATUS_VOICE_ACTIVE], 1u);
    EXPECT_EQ(work.voiceChatRunning, 1u);
    EXPECT_EQ(P(1).musicLowered, 1u);
    ClubRoom_ToggleVoice(&work);
    EXPECT_EQ(P(1).status[CLUB_STATUS_VOICE_ACTIVE], 0u);
    EXPECT_EQ(work.voiceChatRunning, 0u);
    EXPECT_EQ(P(1).musicLowered, 0u) << "the music back at its volume";
    // Alone there is nobody to talk to.
    Open(1);
    net_.current = 0;
    // With one player in the match the connection op answers 0, so the switch must not start the
    // chat.
    ClubRoom_ToggleVoice(&P(0).work);
    EXPECT_EQ(P(0).work.voiceChatRunning, 0u);
}

// The comparison has three results: 0 while a block is missing, 1 when all codes agree and -1 for
// a difference. Mixing up 0 and -1 would break off a start that only had to wait.
TEST_F(ClubGatherTest, MissingSharedDataWaitsAndAllSixteenBitsAreCompared)
{
    Open(3);
    P(0).info = { 3, 2, 2, 0 };
    net_.current = 0;
    P(0).status[CLUB_STATUS_CODE] = 18;
    EXPECT_EQ(ClubRoom_CompareStatus(&P(0).work), 0) << "no shared data yet";
    std::array<u8, COMM_SHARED_BLOCK_SIZE> block {};
    block[0] = 18;
    P(0).shared[1] = block;
    // Guest 1's block has come and matches, but guest 2 is accepted too and its block is still
    // missing.
    EXPECT_EQ(ClubRoom_CompareStatus(&P(0).work), 0);
    // The code read is 18 + 1 * 256 = 274. Its low byte alone would equal the host's 18 and hide
    // the difference.
    block[1] = 1; // 18 + 256: the whole 16 bits are compared
    P(0).shared[2] = block;
    EXPECT_EQ(ClubRoom_CompareStatus(&P(0).work), -1);
    block[1] = 0;
    P(0).shared[2] = block;
    EXPECT_EQ(ClubRoom_CompareStatus(&P(0).work), 1);
}

// A table and voice flags as one player sees them, and the rows and icons the list should then
// show.
struct ListCase {
    const char *name;
    u32 own;
    std::array<u8, 4> info;
    std::array<u8, 4> voice;
    // The own flag from the status record, which decides the own icon in place of the entry in
    // voice.
    u8 ownVoice;
    std::array<u8, 4> rows;
    std::array<u8, 4> icons;
};

class ClubGatherListTest : public ClubGatherTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ClubGatherListTest, TheHostsRowShowsWhenPresentTheOthersOnceAdmitted)
{
    const ListCase &c = GetParam();
    Open(4);
    Player &p = P(c.own);
    net_.current = c.own;
    p.info = c.info;
    std::memcpy(p.work.voice, c.voice.data(), 4);
    p.status[CLUB_STATUS_VOICE_ACTIVE] = c.ownVoice;
    // Drawn without running a frame, so the table is used exactly as the case gives it.
    ClubRoom_DrawPlayerList(&p.work);
    EXPECT_EQ(std::vector<u8>(p.work.listRows, p.work.listRows + 4), std::vector<u8>(c.rows.begin(), c.rows.end()));
    EXPECT_EQ(std::vector<u8>(p.work.listIcons, p.work.listIcons + 4), std::vector<u8>(c.icons.begin(), c.icons.end()));
}

// In the third case player 2 has voice[2] = 1 but its own record says 0, so its icon stays off. In
// the first case guest 1 has no row of its own, because it has only arrived and not been admitted.
const ListCase kListCases[] = {
    { "AGuestSeesTheArrivedHostOnly", 1, { 1, 1, 1, 0 }, { 1, 1, 1, 1 }, 0, { 1, 0, 0, 0 }, { 1, 0, 0, 0 } },
    { "TheHostSeesItsAdmittedGuests", 0, { 3, 2, 1, 0 }, { 0, 1, 1, 1 }, 1, { 1, 1, 0, 0 }, { 1, 1, 0, 0 } },
    { "TheOwnIconFollowsTheOwnRecord", 2, { 2, 2, 2, 2 }, { 0, 1, 1, 0 }, 0, { 1, 1, 1, 1 }, { 0, 1, 0, 0 } },
    { "NothingPresentNothingDrawn", 1, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, 1, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
};

INSTANTIATE_TEST_SUITE_P(List, ClubGatherListTest, testing::ValuesIn(kListCases),
    [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(ClubGatherTest, ThePaletteRowsCycleInSeventyTwoFrames)
{
    Open(1);
    ClubRoomWork &work = P(0).work;
    std::vector<u8> rows;
    for (u32 frame = 0; frame < 2 * 72; frame++) {
        // A step does not always transfer. Comparing the counter picks out the steps that do,
        // including those that transfer the same row again.
        const u32 before = work.paletteTransfers;
        ClubRoom_PaletteStep(&work);
        if (work.paletteTransfers != before) {
            rows.push_back(work.paletteRow);
        }
    }
    // A transfer every 4 frames; frame 0's row was applied at init.
    ASSERT_EQ(rows.size(), 36u);
    // 72 frames at one transfer in four make 18 rows. Starting from row 5 the cycle falls to 0,
    // rests there, climbs again and rests at 5.
    const std::vector<u8> cycle { 4, 3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5, 5 };
    EXPECT_EQ(std::vector<u8>(rows.begin(), rows.begin() + 18), cycle);
    EXPECT_EQ(std::vector<u8>(rows.begin() + 18, rows.end()), cycle) << "the same rows every 72 frames";
}

// With its display the room puts the cycling rows into BG palette 0, waits
// for the printer before a message counts as done and keeps one wait icon.
TEST_F(ClubGatherTest, TheDisplayCyclesTheColoursAndWaitsForItsPrinter)
{
    test::ResetGameHeaps();
    test::TempDir dir;
    test::WriteGatherRoomData();
    constexpr u32 kHeap = 96;
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x18000);
    Open(1);
    net_.current = 0;
    ClubRoomWork &work = P(0).work;
    ClubRoomDisplay *display = ClubRoomDisplay_Create(&work, kHeap);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(work.display, display);
    // Runs the pending transfers first, then reads colour 1 from bytes 2 and 3 of the palette,
    // since a colour takes two bytes.
    auto colourOne = [] {
        VramTransfer_RunAll();
        return static_cast<u32>(PaletteImage[MAIN_BG_PALETTE_OFFSET + 2] | PaletteImage[MAIN_BG_PALETTE_OFFSET + 3] << 8);
    };
    // The fixture's rows: colour 1 of row r is (2 + 2r, 10 + 2r, 14 + 2r).
    auto row = [](u32 r) { return 2 + 2 * r | (10 + 2 * r) << 5 | (14 + 2 * r) << 10; };
    // Row 5 is (12, 20, 24) with five bits per part, so the expected value is 12 + 20 * 32 + 24 *
    // 1024 = 25228.
    EXPECT_EQ(colourOne(), row(5)) << "frame 0's row at once";
    for (u32 frame = 0; frame < 4; frame++) {
        ClubRoom_PaletteStep(&work);
        ClubRoomDisplay_Palette(display, &work);
    }
    EXPECT_EQ(colourOne(), row(4));
    // Twenty more steps make 24 in all and so six transfers: 4, 3, 2, 1, 0, 0. The last one leaves
    // row 0.
    for (u32 frame = 0; frame < 4 * 5; frame++) {
        ClubRoom_PaletteStep(&work);
        ClubRoomDisplay_Palette(display, &work);
    }
    EXPECT_EQ(colourOne(), row(0));

    ClubRoom_ShowMessage(&work, 107);
    EXPECT_EQ(work.printing, 1u) << "printed at the text speed";
    u32 frames = 0;
    while (ClubRoom_IsMessageDone(&work) == 0 && frames < 300) {
        // The printer advances only when this list runs. Without it the message would stay
        // unfinished and the loop would stop at its limit of 300.
        SysTask_RunList(SysTask_GetPrintList());
        frames++;
    }
    EXPECT_GT(frames, 1u);
    EXPECT_LT(frames, 300u);
    // Once the message counts as done the display must no longer hold a printer id.
    EXPECT_EQ(display->printerId, CLUB_DISPLAY_NO_PRINTER);

    ClubRoom_AddWaitIcon(&work);
    WaitIcon *icon = display->waitIcon;
    EXPECT_NE(icon, nullptr);
    ClubRoom_AddWaitIcon(&work);
    // The same pointer shows that the second call added nothing, so one removal is enough to leave
    // no icon.
    EXPECT_EQ(display->waitIcon, icon) << "one icon at a time";
    ClubRoom_RemoveWaitIcon(&work);
    EXPECT_EQ(display->waitIcon, nullptr);

    // The question is still open when the display is freed, so freeing has to work without the
    // choice having been closed first.
    ClubRoom_OpenYesNo(&work, true);
    EXPECT_NE(display->yesNo, nullptr);
    ClubRoomDisplay_Free(&work);
    EXPECT_EQ(work.display, nullptr);
    // The display was created on this heap, so it has to be freed before the heap goes.
    Heap_Destroy(kHeap);
}

TEST_F(ClubGatherTest, TheFourSpotsAndTheirEntrances)
{
    // Position, facing and entrance length per net id, with each later player walking four frames
    // longer: 16, 20, 24 and 28.
    const ClubRoomSpot expected[4] = { { 208, 48, 1, 16 }, { 232, 72, 2, 20 }, { 208, 96, 0, 24 },
        { 184, 72, 3, 28 } };
    for (u32 i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const ClubRoomSpot &spot = ClubRoom_GetSpot(i);
        EXPECT_EQ(spot.x, expected[i].x);
        EXPECT_EQ(spot.y, expected[i].y);
        EXPECT_EQ(spot.facing, expected[i].facing);
        EXPECT_EQ(spot.entranceFrames, expected[i].entranceFrames);
    }
    Open(1);
    net_.current = 0;
    ClubRoom_AddCharacter(&P(0).work, 0);
    ClubRoom_AddCharacter(&P(0).work, 7); // past the four: nothing
    u32 frames = 0;
    // One update comes before the counting, so the loop tests the state that the character has
    // after its first step.
    ClubRoom_UpdateCharacters(&P(0).work);
    while (P(0).work.characters[0].state == CLUB_CHARACTER_ENTERING && frames < 100) {
        ClubRoom_UpdateCharacters(&P(0).work);
        frames++;
    }
    EXPECT_EQ(frames, 16u) << "facing 1 enters in 16 frames";
}

// A state past the table must not be used as an index. The step runs the error state instead, and
// that moves on by one within the same call.
TEST_F(ClubGatherTest, AStateOutsideTheTablesEndsInTheErrorState)
{
    Open(2);
    P(0).work.state = 200;
    net_.current = 0;
    ClubRoomHost_Step(&P(0).work);
    EXPECT_EQ(P(0).work.state, 28u) << "error state 27 ran";
    // For the host 21 is the question about closing; for a guest it already lies outside the
    // table.
    P(1).work.state = 21;
    net_.current = 1;
    ClubRoomGuest_Step(&P(1).work);
    EXPECT_EQ(P(1).work.state, 16u) << "error state 15 ran";
}

// One run of the application as a process, from its arguments to the answer that it hands back.
struct AppCase {
    const char *name;
    bool online;
    // When this is not empty the application takes the answer from here and does not open the
    // room.
    std::vector<OnlineClubRoomAnswer> queued;
    u8 result;
    u8 voiceChat;
    bool ranTheRoom;
};

class ClubGatherAppTest : public ClubGatherTest, public testing::WithParamInterface<AppCase> {};

// Runs the process to its end and then checks what is left: the answer in the arguments, the
// heaps, the command context and the return to matchmaking.
TEST_P(ClubGatherAppTest, TheApplicationHandsItsEndingToTheClubAndLeavesNothingBehind)
{
    const AppCase &c = GetParam();
    test::ResetGameHeaps();
    test::TempDir dir;
    test::WriteGatherRoomData();
    Open(1);
    net_.online = c.online;
    OnlineClubRoom_SetStandInAnswers(c.queued);
    // The host alone closes the room: B, then yes twice.
    static Process *sProcess = nullptr;
    // The application makes a work of its own, so the one passed in by the key op is not the one
    // running. The script asks the process for the right work instead, through a static that the
    // lambda can use without a capture.
    P(0).keys = [](const ClubRoomWork &) {
        const ClubRoomWork &work = *ClubRoom_GetProcessWork(sProcess);
        if (work.state == 2) {
            return static_cast<u32>(INPUT_KEY_B);
        }
        // Up moves the cursor to yes, and A is added only once it stands there (1). While it is on
        // no (2), A would cancel the closing.
        return work.yesNoOpen != 0 ? static_cast<u32>(INPUT_KEY_UP | (work.yesNoOpen == 1 ? static_cast<u32>(INPUT_KEY_A) : 0u)) : 0u;
    };
    // The 0xEE values are placeholders for the result and the voice chat. Finding one afterwards
    // would mean that the application had not written its answer.
    ClubRoomArgs args { 0, 2, 3, 0xEE, 0xEE, {}, nullptr };
    Process *process = Process_Create(&OnlineClubRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    // Has to be set before the first Process_Run, because the key script reads it as soon as the
    // room polls the keys.
    sProcess = process;
    net_.current = 0;
    u32 frames = 0;
    bool installed = false;
    while (Process_Run(process) == 0 && frames < 400) {
        // The text printers' list, as the main loop runs it.
        SysTask_RunList(SysTask_GetPrintList());
        const ClubRoomWork *work = ClubRoom_GetProcessWork(process);
        // Collected over the frames, since the context exists only while the room runs and is gone
        // again by the end.
        installed = installed || (work != nullptr && CommCmd_GetContext() == work);
        frames++;
    }
    EXPECT_EQ(installed, c.ranTheRoom) << "the room's commands reach its work while it runs";
    Process_Free(process);
    EXPECT_LT(frames, 400u);
    EXPECT_EQ(args.result, c.result);
    EXPECT_EQ(args.voiceChat, c.voiceChat);
    EXPECT_EQ(OnlineClubRoom_GetRuns(), 1u);
    EXPECT_EQ(OnlineClubRoom_GetKinds(), (std::vector<u8> { 0 }));
    EXPECT_FALSE(Heap_Exists(96));
    EXPECT_FALSE(Heap_Exists(97));
    EXPECT_EQ(CommCmd_GetContext(), nullptr) << "the room's commands left bare";
    EXPECT_EQ(P(0).restarts, c.ranTheRoom ? 1u : 0u) << "closing the room returns to matchmaking";
    // Closing the room takes many frames of messages and questions, while the two endings without
    // a room come within 30.
    EXPECT_EQ(frames > 30, c.ranTheRoom);
    // The answers are held outside the fixture, so they are cleared for the tests that follow.
    OnlineClubRoom_SetStandInAnswers({});
}

const AppCase kAppCases[] = {
    { "TheHostClosesTheRoom", true, {}, 0, 0, true },
    { "WithoutTheOnlineLinkNothingIsGathered", false, {}, 0, 0, false },
    { "AQueuedAnswerIsTakenAtOnce", true, { { 1, 1 } }, 1, 1, false },
};

// The host's room in the real window, compared with a PNG golden by both
// compositors: gathering for a minigame (room for four), the host (a boy)
// has admitted a girl and then a second boy and waits for more; the three
// stand at their spots, the list shows their names, numbers and voice
// icons.
TEST_F(ClubGatherTest, TheHostsRoomShowsThreeCharactersAndThePlayerList)
{
    test::TempDir dir;
    // Runs in a child process, which keeps the window and the global game state out of the other
    // tests. Only the exit code and the printed text come back, so the checks are made on those.
    test::ChildResult child = test::ForkRun(
        [&] {
            test::OpenCaptureWindow();
            test::WriteGatherRoomData();
            constexpr u32 kHeap = 96;
            Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x18000);
            const char *names[3] = { "ANN", "BEA", "CID" };
            const u32 ids[3] = { 12345, 7, 65536 + 402 };
            const u32 looks[3] = { 0, test::kGatherGuestLooks[0], test::kGatherGuestLooks[1] };
            for (u32 i = 0; i < 3; i++) {
                TrainerInfo *info = TrainerInfo_New(kHeap);
                TrainerInfo_SetNameChars(info, test::GameText(names[i]).data());
                TrainerInfo_SetId(info, ids[i]);
                TrainerInfo_SetAppearance(info, looks[i]);
                net_.profiles[i] = info;
            }
            P(0).keys = YesIn({ 5 });
            // Activity 1 holds four players, so with three present the host stays in state 2 and
            // the picture shows it waiting.
            Open(2, 1);
            // Guest 2 wants no voice chat.
            P(0).status[(1 + 2) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_VOICE_ACTIVE] = 0;
            P(0).status[(1 + 0) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_VOICE_ACTIVE] = 1;
            P(0).status[CLUB_STATUS_VOICE_WANTED] = 1;
            P(0).status[CLUB_STATUS_VOICE_ACTIVE] = 1;
            net_.current = 0;
            ClubRoomWork &host = P(0).work;
            if (ClubRoomDisplay_Create(&host, kHeap) == nullptr) {
                return 8;
            }
            VBlank_SetCallback(ClubRoomDisplay_VBlank, host.display);
            ClubRoom_DrawPlayerList(&host);
            auto frame = [&] { test::RunGameFrameWith([&] { Frame(); return 0; }); };
            u32 frames = 0;
            // Both loops share one counter, giving limits of 600 and 1200 frames in total. If a
            // limit is reached the run goes on, and the printed state shows how far the room came.
            for (; frames < 600 && P(0).info[1] != COMM_INFO_ACCEPTED; frames++) {
                frame();
            }
            P(2).inMatch = true;
            for (; frames < 1200 && (host.lastAdmitted != 2 || host.state != 2); frames++) {
                frame();
            }
            // The entrances take up to 24 frames for these three spots, so after 60 more the
            // characters have stopped walking.
            for (u32 i = 0; i < 60; i++) {
                frame();
            }
            // The rooms live in the child, so their state is printed for the parent to search
            // after the fork.
            std::printf("state %u rows %u %u %u %u icons %u %u %u characters %u %u %u %u\n", host.state,
                host.listRows[0], host.listRows[1], host.listRows[2], host.listRows[3], host.listIcons[0],
                host.listIcons[1], host.listIcons[2], host.characters[0].state, host.characters[1].state,
                host.characters[2].state, host.characters[3].state);
            // Each character's sprite shown at its spot.
            for (u32 i = 0; i < 3; i++) {
                GridSprite *gs = host.display->characters[i].sprite;
                Sprite *sp = gs != nullptr ? GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(gs)) : nullptr;
                // Positions carry 12 fraction bits, so dividing by 4096 gives pixels: 851968
                // becomes 208. A missing sprite prints -1 and cannot match a spot.
                std::printf("sprite %u shown %u at %d %d\n", i, gs != nullptr ? GridSprite_IsVisible(gs) : 0,
                    sp != nullptr ? Sprite_GetPosition(sp)->x / 4096 : -1,
                    sp != nullptr ? Sprite_GetPosition(sp)->y / 4096 : -1);
            }
            // Updates the characters without running the rooms, so no state or message moves on
            // between the pictures of the two compositors.
            auto still = [&] {
                test::RunGameFrameWith([&] {
                    ClubRoomDisplay_UpdateCharacters(host.display, &host);
                    return 0;
                });
            };
            const int failures = test::CompareEachCompositorWithGolden(still, __FILE__, "club_gather_room.png");
            std::fflush(stdout);
            // The callback holds the display's address, so it is removed before the display is
            // freed.
            VBlank_SetCallback(nullptr, nullptr);
            ClubRoomDisplay_Free(&host);
            return failures;
        },
        120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // State 2 is the waiting room; the fourth row and the fourth character are 0 because nobody
    // took that place. The third icon is off.
    EXPECT_NE(child.output.find("state 2 rows 1 1 1 0 icons 1 1 0 characters 3 3 3 0"), std::string::npos)
        << child.output;
    // The coordinates are those of the first three spots, so each sprite has reached its own place
    // and not just become visible.
    for (const char *line : { "sprite 0 shown 1 at 208 48", "sprite 1 shown 1 at 232 72", "sprite 2 shown 1 at 208 96" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

INSTANTIATE_TEST_SUITE_P(App, ClubGatherAppTest, testing::ValuesIn(kAppCases),
    [](const testing::TestParamInfo<AppCase> &info) { return std::string(info.param.name); });

} // namespace
