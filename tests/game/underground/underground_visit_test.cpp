// The visit's commands as the link layer hands them over: who may send
// each, the host's arbitration of an A press, the ping and its lists, the
// spiral they are collected in, the ticker's news; and a peer that sends
// anything at all.
#include "game/link/comm_command.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "game/underground/trap_manager.h"
#include "game/underground/dig_sites.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The tests write the host's player tables through man_ and read what was sent from the seam.
// Nothing carries a sent command on to its handler, so a test that wants it handled dispatches it
// itself, as the ping test does with both lists.
class UndergroundVisitTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        seam_.GoDown();
        man_ = CommPlayer_GetMan();
        // Place() writes through this pointer without a check. A fatal failure here keeps the test
        // body from running at all.
        ASSERT_NE(man_, nullptr);
    }
    // A player standing at (x, z) facing the given way (0 up, 1 down, 2
    // left, 3 right), free to act.
    void Place(u32 id, u16 x, u16 z, u8 direction)
    {
        man_->present[id] = 1;
        man_->ruling[id] = { x, z, direction, 0, 0, 0 };
        // Both places are set alike, so the player stands on the same tile whichever of the two is
        // read.
        man_->shown[id] = man_->ruling[id];
        man_->inputState[id] = 1;
        man_->movable[id] = 1;
    }
    // A command without a case of its own goes to the player state handler, which is how
    // UNDERGROUND_CMD_PLAYER_STATE gets there. A test for a further command needs a case here
    // first, or it exercises the wrong handler.
    void Dispatch(u32 netId, u32 command, const std::vector<u8> &data)
    {
        const auto handlerOf = [](u32 c) {
            switch (c) {
            case UNDERGROUND_CMD_TALK_TO_OBJECT: return UndergroundVisit_HandleTalkToObject;
            case UNDERGROUND_CMD_ACTION_REQUEST: return UndergroundVisit_HandleActionRequest;
            case UNDERGROUND_CMD_PLAYER_JOINED: return UndergroundVisit_HandlePlayerJoined;
            case UNDERGROUND_CMD_PING: return UndergroundVisit_HandlePing;
            case UNDERGROUND_CMD_PING_TRAPS: return UndergroundVisit_HandlePingTraps;
            case UNDERGROUND_CMD_PING_SITES: return UndergroundVisit_HandlePingSites;
            default: return UndergroundVisit_HandlePlayerState;
            }
        };
        handlerOf(command)(netId, static_cast<u32>(data.size()), data.data(), nullptr);
    }
    // The banks a test writes are its own: the tests run side by side.
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    CommPlayerMan *man_ = nullptr;
};

TEST_F(UndergroundVisitTest, EachCommandCountsOnlyFromWhoMaySendIt)
{
    struct Case {
        const char *name;
        u32 ownId;
        u32 from;
        bool taken;
    };
    // 31 and 70 are a player's to the host: ids 0-7, on the host only.
    const Case players[] = {
        { "host from 0", 0, 0, true },
        { "host from 7", 0, 7, true },
        { "host from 8", 0, 8, false },
        { "host from 255", 0, 255, false },
        { "child from 0", 3, 0, false },
        { "child from 3", 3, 3, false },
    };
    for (const Case &c : players) {
        SCOPED_TRACE(c.name);
        s_.ownId = c.ownId;
        // The join mark of the previous case is taken away first, so the count below is 1 or 0 by
        // this command alone. Senders past 7 have no slot, and player 0 is cleared in their place.
        UndergroundVisit_OnPlayerLeft(c.from < 8 ? c.from : 0);
        Dispatch(c.from, UNDERGROUND_CMD_PLAYER_JOINED, {});
        EXPECT_EQ(UndergroundVisit_CountJoinedPlayers(), c.taken ? 1u : 0u);
        UndergroundVisit_OnPlayerLeft(c.from < 8 ? c.from : 0);
        // Two bytes each for x and z, low byte first, then the facing and the digging flag: x 40,
        // z 80, facing 2, digging.
        Dispatch(c.from, UNDERGROUND_CMD_PLAYER_STATE, { 40, 0, 80, 0, 2, 1 });
        u16 x = 0;
        u16 z = 0;
        u8 facing = 0;
        // A dropped state leaves the default return spot.
        UndergroundBases_GetReturnSpot(c.from < 8 ? c.from : 0, &x, &z, &facing);
        EXPECT_EQ(UndergroundDig_IsPlayerDigging(c.from), c.taken ? 1u : 0u);
        EXPECT_EQ(x, c.taken ? 40 : UNDERGROUND_BASE_RETURN_X);
        EXPECT_EQ(z, c.taken ? 80 : UNDERGROUND_BASE_RETURN_Z);
        EXPECT_EQ(facing, c.taken ? 2 : UNDERGROUND_BASE_RETURN_FACING);
        // The spot and the digging flag would otherwise carry over. Player 0 is used as the host's
        // own sender in the first case and again as a refused one in the fifth, which must find
        // the default spot.
        UndergroundBases_ClearPlayer(c.from);
        UndergroundDig_SetPlayerDigging(c.from, 0);
    }
}

TEST_F(UndergroundVisitTest, APlayerStateWithAFacingAboveThreeOrTooShortIsDropped)
{
    // Facings run from 0 to 3, so 4 is the first one refused. The rest of the command is valid,
    // and x must stay at its default too: the command is dropped as a whole.
    for (u8 facing : { 4, 5, 200, 255 }) {
        Dispatch(1, UNDERGROUND_CMD_PLAYER_STATE, { 40, 0, 80, 0, facing, 0 });
        u16 x = 0;
        u16 z = 0;
        u8 f = 0;
        ASSERT_EQ(UndergroundBases_GetReturnSpot(1, &x, &z, &f), 1u);
        EXPECT_EQ(x, UNDERGROUND_BASE_RETURN_X) << int(facing);
        EXPECT_EQ(f, UNDERGROUND_BASE_RETURN_FACING) << int(facing);
    }
    // Three bytes end in the middle of z, with its high byte and the facing missing. The part that
    // did arrive must not be stored either.
    Dispatch(1, UNDERGROUND_CMD_PLAYER_STATE, { 40, 0, 80 });
    u16 x = 0;
    u16 z = 0;
    u8 f = 0;
    ASSERT_EQ(UndergroundBases_GetReturnSpot(1, &x, &z, &f), 1u);
    EXPECT_EQ(x, UNDERGROUND_BASE_RETURN_X);
    EXPECT_EQ(z, UNDERGROUND_BASE_RETURN_Z);
    // A return of 1 comes with the default spot for a player who has sent nothing; 0 is kept for
    // an id that is no player.
    EXPECT_EQ(UndergroundBases_GetReturnSpot(8, &x, &z, &f), 0u);
}

TEST_F(UndergroundVisitTest, PingListsTakeAtMostEightPositionsOnlyFromTheHostAndForTheOwnPlayer)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    struct Case {
        const char *name;
        u32 from;
        std::vector<u8> data;
        u8 count;
    };
    // The first byte names the player the list is for, here 0, and the other 39 are positions of
    // value 7. The count must come out as 8 and not as 39.
    std::vector<u8> long_(40, 7);
    long_[0] = 0;
    const Case cases[] = {
        { "one position", 0, { 0, 9 }, 1 },
        { "none", 0, { 0 }, 0 },
        { "eight", 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 8 },
        { "39 bytes offered, 8 taken", 0, long_, 8 },
        { "from a player", 1, { 0, 9, 9 }, 0xEE },
        { "for another player", 0, { 3, 9, 9 }, 0xEE },
        { "empty", 0, {}, 0xEE },
    };
    for (u32 command : { UNDERGROUND_CMD_PING_TRAPS, UNDERGROUND_CMD_PING_SITES }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(command));
            // The mark 0xEE is a count no list can give. It tells a dropped command, which leaves
            // it standing, from an accepted list without positions, which sets 0.
            visit->pingTrapCount = visit->pingSiteCount = 0xEE;
            Dispatch(c.from, command, c.data);
            const u8 count = command == UNDERGROUND_CMD_PING_TRAPS ? visit->pingTrapCount : visit->pingSiteCount;
            EXPECT_EQ(count, c.count);
        }
    }
    // The case of eight positions put 8 into this last slot and the long list then overwrote it
    // with 7. The cases after that are refused and change nothing.
    EXPECT_EQ(visit->pingTraps[7], 7) << "the list ends inside its eight bytes";
}

TEST_F(UndergroundVisitTest, TheHostArbitratesAnAPressFacingAnotherPlayer)
{
    // P (1) at (50, 100) faces right at Q (2) on (51, 100).
    struct Case {
        const char *name;
        bool pMovable;
        bool qMovable;
        bool qDigging;
        std::vector<u8> answer; // command 30, empty: none
        u8 pAfter;
        u8 qAfter;
    };
    // The answer is {kind, requester, target}. When accepted, both players are held. With a busy
    // or digging target the requester is held as well, while a digging target keeps the state it
    // had.
    const Case cases[] = {
        { "accepted", true, true, false, { 1, 1, 2 }, 0, 0 },
        { "the target is busy", true, false, false, { 2, 1, 2 }, 0, 0 },
        { "the target is digging", true, true, true, { 4, 1, 2 }, 0, 1 },
        { "the requester is already busy: a second A does nothing", false, true, false, {}, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.sent.clear();
        Place(1, 50, 100, 3);
        Place(2, 51, 100, 2);
        // Place() frees both players, so the busy ones have to be marked after it and not before.
        man_->inputState[1] = c.pMovable ? 1 : 0;
        man_->inputState[2] = c.qMovable ? 1 : 0;
        UndergroundDig_SetPlayerDigging(2, c.qDigging ? 1 : 0);
        // The two zero bytes do not name the tile in front, which packed would be (51 % 16) << 4 |
        // 100 % 16 = 52. The host finds the target from its own table of positions and facings.
        Dispatch(1, UNDERGROUND_CMD_ACTION_REQUEST, { 0, 0 });
        const auto answers = s_.Sent(UNDERGROUND_CMD_TALK_ANSWER);
        if (c.answer.empty()) {
            EXPECT_TRUE(answers.empty());
        } else {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].data, c.answer);
            EXPECT_TRUE(answers[0].server);
        }
        EXPECT_EQ(man_->inputState[1], c.pAfter);
        EXPECT_EQ(man_->inputState[2], c.qAfter);
        UndergroundDig_SetPlayerDigging(2, 0);
    }
    // Accepted, the target turns to face the requester.
    Place(1, 50, 100, 3);
    Place(2, 51, 100, 0);
    Dispatch(1, UNDERGROUND_CMD_ACTION_REQUEST, { 0, 0 });
    // The target was placed facing up, so the 2 can only come from the turn: from (51, 100) the
    // requester on (50, 100) is to the left.
    EXPECT_EQ(man_->ruling[2].direction, 2);
}

TEST_F(UndergroundVisitTest, TheHostIgnoresRequestsWithoutAPositionFromAHeldPlayerOrFromOutside)
{
    auto *table = static_cast<UndergroundHolds *>(man_->undergroundBlock);
    struct Case {
        const char *name;
        u32 from;
        bool held;
        bool placed;
    };
    // Each case has one reason for being ignored. For id 8 a valid player 1 is in place, so a
    // handler that mapped the sender onto a real player would find a target and send something.
    const Case cases[] = {
        { "no position", 1, false, false },
        { "held", 1, true, true },
        { "id 8", 8, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.sent.clear();
        if (c.placed) {
            Place(c.from < 8 ? c.from : 1, 50, 100, 3);
        } else {
            man_->present[1] = 0;
            // No position is written as 0xFFFF in both coordinates, with the player marked as not
            // present.
            man_->ruling[1] = { 0xFFFF, 0xFFFF, 0, 0, 0, 0 };
        }
        Place(2, 51, 100, 2);
        table->entries[1].state = c.held ? 2 : 0;
        Dispatch(c.from, UNDERGROUND_CMD_ACTION_REQUEST, { 0, 0 });
        // The ping gets the same refusals as the action request. Its four bytes are x 50 and z
        // 100, low byte first.
        Dispatch(c.from, UNDERGROUND_CMD_PING, { 50, 0, 100, 0 });
        EXPECT_TRUE(s_.sent.empty());
        EXPECT_EQ(man_->inputState[2], 1);
    }
    table->entries[1].state = 0;
}

TEST_F(UndergroundVisitTest, AnAPressAtAnObjectAsksThatPlayerToTalkToIt)
{
    // Nothing in front: the request is left as it was.
    Place(1, 50, 100, 1);
    // Player 1 faces down, at (50, 101), where nobody stands. A request that finds no target must
    // not hold the player, or he could not move again.
    Dispatch(1, UNDERGROUND_CMD_ACTION_REQUEST, { 0, 0 });
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_TALK_TO_OBJECT).empty());
    EXPECT_EQ(man_->inputState[1], 1) << "nothing took it: the movable flag stays";
    // The 24 of another player is ignored; one that names the own player
    // answers with 25 (the dialog cannot open without the field's layers,
    // so the player is free again at once).
    UndergroundVisit_HandleTalkToObject(0, 1, std::vector<u8> { 4 }.data(), nullptr);
    // The first byte names the own player this time, but the sender is 1. The call before it had
    // the right sender and another player's id, so each of the two checks is tested alone.
    UndergroundVisit_HandleTalkToObject(1, 1, std::vector<u8> { 0 }.data(), nullptr);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_OBJECT_ANSWER).empty()) << "another player's, or not from the host";
    UndergroundVisit_HandleTalkToObject(0, 1, std::vector<u8> { 0 }.data(), nullptr);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_OBJECT_ANSWER).size(), 1u);
}

TEST_F(UndergroundVisitTest, ATalkAnswerStartsTheAddressedSidesOnlyFromTheHost)
{
    // The requester becomes the initiator, the target the receiver; an
    // answer from anyone but the host, or too short, starts nothing.
    s_.ownId = 2;
    struct Case {
        const char *name;
        u32 from;
        std::vector<u8> data;
        u32 initiator;
        u32 receiver;
    };
    // The states are read with no frame in between: an initiator begins in state 1 and a receiver
    // directly in 2. With own id 2, {1, 2, 5} makes this player the initiator and {1, 5, 2} the
    // receiver.
    const Case cases[] = {
        { "the requester", 0, { 1, 2, 5 }, 1, 0 },
        { "the target", 0, { 1, 5, 2 }, 0, 2 },
        { "another pair", 0, { 1, 4, 5 }, 0, 0 },
        { "from a player", 3, { 1, 2, 5 }, 0, 0 },
        { "too short", 0, { 1, 2 }, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndergroundTalk_HandleStart(c.from, static_cast<u32>(c.data.size()), c.data.data(), nullptr);
        EXPECT_EQ(UndergroundTalk_GetInitiatorState(), c.initiator);
        EXPECT_EQ(UndergroundTalk_GetReceiverState(), c.receiver);
        UndergroundTalk_EndAll();
    }
}

TEST(UndergroundSpiral, RingsFromTheCentreCoverTheDiamondOfRadiusSix)
{
    // The fields are the running index and the largest ring.
    SpiralIterator spiral { 0, 6 };
    std::vector<std::pair<s32, s32>> offsets;
    s32 dx = 0;
    s32 dz = 0;
    while (Underground_SpiralNext(&spiral, &dx, &dz) != 0) {
        offsets.push_back({ dx, dz });
        // A spiral that never reports its end would loop here for ever, so the walk is cut off
        // well above the 85 expected steps.
        ASSERT_LT(offsets.size(), 200u);
    }
    // The centre is one tile and ring r has 4 * r tiles, so radius 6 gives 1 + 4 * (1 + 2 + 3 + 4
    // + 5 + 6) = 85. The set further down has to reach the same number, which rules out a tile
    // visited twice.
    ASSERT_EQ(offsets.size(), 85u);
    const std::vector<std::pair<s32, s32>> first { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 0, -1 }, { -1, 0 }, { 0, 2 },
        { 1, 1 }, { 2, 0 }, { 1, -1 }, { 0, -2 }, { -1, -1 }, { -2, 0 }, { -1, 1 }, { 0, 3 } };
    EXPECT_EQ(std::vector(offsets.begin(), offsets.begin() + 14), first);
    std::set<std::pair<s32, s32>> seen(offsets.begin(), offsets.end());
    EXPECT_EQ(seen.size(), 85u);
    s32 ring = 0;
    for (const auto &[x, z] : offsets) {
        const s32 r = std::abs(x) + std::abs(z);
        EXPECT_LE(r, 6);
        EXPECT_GE(r, ring) << "nearest rings first";
        ring = r;
    }
    EXPECT_EQ(Underground_SpiralNext(&spiral, &dx, &dz), 0u) << "stays exhausted";
}

TEST_F(UndergroundVisitTest, APingWithNothingAroundSendsBothListsWithOneByteAndFreesThePlayer)
{
    s_.ownId = 0;
    // Own id 0 makes this player the host and the one who pings, so the request and both answers
    // can be handled in the same process.
    Place(0, 100, 200, 0);
    // Touch the radar picture: the ping goes out once, then waits 30 frames.
    EXPECT_EQ(UndergroundVisit_SendPing(1, 100, 60), 1u);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_PING).size(), 1u);
    const std::vector<u8> ping = s_.Sent(UNDERGROUND_CMD_PING)[0].data;
    ASSERT_EQ(ping.size(), 4u);
    EXPECT_EQ(UndergroundVisit_SendPing(1, 100, 60), 0u) << "cooling down";
    Dispatch(0, UNDERGROUND_CMD_PING, ping);
    EXPECT_EQ(man_->inputState[0], 0) << "the host took the ping";
    const auto traps = s_.Sent(UNDERGROUND_CMD_PING_TRAPS);
    const auto sites = s_.Sent(UNDERGROUND_CMD_PING_SITES);
    ASSERT_EQ(traps.size(), 1u);
    ASSERT_EQ(sites.size(), 1u);
    // The single byte is the addressee and no positions follow. An empty list is still sent,
    // because the display below starts after both have been handled.
    EXPECT_EQ(traps[0].data, std::vector<u8> { 0 });
    EXPECT_EQ(sites[0].data, std::vector<u8> { 0 });
    Dispatch(0, UNDERGROUND_CMD_PING_TRAPS, traps[0].data);
    Dispatch(0, UNDERGROUND_CMD_PING_SITES, sites[0].data);
    EXPECT_EQ(UndergroundVisit_Get()->pingSphereCount, 0);
    // The display runs with three empty lists and holds him for its 21
    // frames (the set-up takes two before them, the end one after).
    ASSERT_NE(TrapManager_Get()->ping, nullptr);
    // Two frames of set-up and 21 of display make 23 in which the player has to stay held. The one
    // run after the loop ends the display and frees him.
    for (int i = 0; i < 23; i++) {
        SysTask_RunList(SysTask_GetMainList());
        EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u) << "frame " << i;
    }
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(TrapManager_Get()->ping, nullptr);
    EXPECT_EQ(CommPlayer_GetOwnInputState(), 1u) << "free again once the display is over";
    // Outside the radar's picture nothing is sent; a second ping while the
    // host has the player busy is refused there.
    for (int i = 0; i < 40; i++) {
        // Calls without a touch let the cooldown run out. Forty are more than the 30 frames it
        // lasts, so the refusal that follows is due to the place touched and not to the waiting
        // time.
        UndergroundVisit_SendPing(0, 0, 0);
    }
    s_.sent.clear();
    EXPECT_EQ(UndergroundVisit_SendPing(1, 5, 5), 0u);
    EXPECT_TRUE(s_.sent.empty());
    // With the player marked as held the host has to refuse the same ping bytes it accepted above.
    man_->inputState[0] = 0;
    Dispatch(0, UNDERGROUND_CMD_PING, ping);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_PING_TRAPS).empty());
}

TEST_F(UndergroundVisitTest, TheActionRequestCarriesThePackedFrontTileAndCoolsDown)
{
    s_.avatarX = 100;
    s_.avatarZ = 200;
    s_.facing = 3; // right: the tile in front is (101, 200)
    UndergroundVisit_SendActionRequest(0);
    ASSERT_EQ(s_.Sent(UNDERGROUND_CMD_ACTION_REQUEST).size(), 1u);
    // The second byte packs the front tile's place within a block of 16 by 16: 101 % 16 is 5 and
    // 200 % 16 is 8, so it is 5 * 16 + 8 = 88.
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_ACTION_REQUEST)[0].data, (std::vector<u8> { 0, (101 % 16) << 4 | 200 % 16 }));
    EXPECT_EQ(UndergroundVisit_Get()->actionCooldown, UNDERGROUND_ACTION_COOLDOWN);
    // Two ticks more than needed: the counter has to stop at 0 and not run on below it. It being 0
    // also means that the refusal for facing 9 cannot come from the cooldown.
    for (u32 i = 0; i < UNDERGROUND_ACTION_COOLDOWN + 2; i++) {
        UndergroundVisit_TickActionCooldown();
    }
    EXPECT_EQ(UndergroundVisit_Get()->actionCooldown, 0);
    s_.facing = 9; // no such facing: nothing is sent
    UndergroundVisit_SendActionRequest(0);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_ACTION_REQUEST).size(), 1u);
    UndergroundVisit_RequestMenu();
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_MENU_REQUEST).size(), 1u);
}

// Copies exactly the string's length, so no terminator gets in the way when the tests search for a
// name inside the text.
std::vector<u16> Chars(const String *s)
{
    return std::vector<u16>(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
}

TEST_F(UndergroundVisitTest, TheTickerGivesAtMostOneTextEverySecondPollLowerIdsFirst)
{
    test::WriteUndergroundArrivalBank();
    // The higher id arrives first on purpose. If the ticker went by arrival, BO would be the first
    // text and not ANNA.
    test::SeamPlayerArrives(5, "BO");
    test::SeamPlayerArrives(2, "ANNA");
    String *out = String_New(100, HEAP_ID_APPLICATION);
    ASSERT_EQ(UndergroundVisit_PollTickerText(out), 1u);
    const std::vector<u16> anna = test::GameChars("ANNA");
    std::vector<u16> text = Chars(out);
    EXPECT_NE(std::search(text.begin(), text.end(), anna.begin(), anna.end()), text.end()) << "id 2 first";
    EXPECT_EQ(s_.infoState[2], 3u) << "announced";
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u) << "every second poll";
    ASSERT_EQ(UndergroundVisit_PollTickerText(out), 1u);
    const std::vector<u16> bo = test::GameChars("BO");
    text = Chars(out);
    EXPECT_NE(std::search(text.begin(), text.end(), bo.begin(), bo.end()), text.end());
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u);
    // The pause comes after a poll that gave a text, not after an empty one. This fifth poll finds
    // nothing, and so the sixth, below, looks again and reaches player 6.
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u) << "nothing left";
    // A profile that went missing lets the next player speak.
    s_.infoState[6] = 2;
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u);
    // Player 6 has news waiting but no profile to name him by. He is marked as announced without a
    // text, since he would otherwise be tried again at each poll and hold up those after him.
    EXPECT_EQ(s_.infoState[6], 3u);
    String_Free(out);
}

TEST_F(UndergroundVisitTest, TheTickerNamesTalkingPlayersAndAPlayersObjectDialog)
{
    test::WriteUndergroundArrivalBank();
    test::SeamPlayerArrives(1, "ANNA");
    test::SeamPlayerArrives(3, "BO");
    // State 3 means announced. Without it the two arrivals would be told first and take the polls
    // meant for the events.
    s_.infoState[1] = 3;
    s_.infoState[3] = 3;
    String *out = String_New(100, HEAP_ID_APPLICATION);
    // It reads the string at the moment of the call, so it is useful directly after a poll that
    // returned 1.
    const auto says = [&](const std::string &words) {
        const std::vector<u16> wanted = test::GameChars(words);
        const std::vector<u16> text = Chars(out);
        return std::search(text.begin(), text.end(), wanted.begin(), wanted.end()) != text.end();
    };
    // The host answers a player's object dialog (25) with 26 to everyone.
    s_.ownId = 0;
    // The request carries no data: the player is the sender himself. Sender 9 is no player, so the
    // two requests must produce a single event.
    UndergroundPlayers_HandleEventRequest(3, 0, nullptr, nullptr);
    UndergroundPlayers_HandleEventRequest(9, 0, nullptr, nullptr);
    const auto events = s_.Sent(UNDERGROUND_CMD_PLAYER_EVENT);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, std::vector<u8> { 3 });
    // From here on the process is a third player who takes part in neither event and merely hears
    // of them.
    s_.ownId = 2;
    const u8 fromHost[1] = { 3 };
    const u8 past[1] = { 200 };
    UndergroundPlayers_HandleEvent(0, 1, past, nullptr);
    UndergroundPlayers_HandleEvent(4, 1, fromHost, nullptr);
    // Both refused events have to leave no news behind. This empty poll causes no pause either, so
    // the valid event after it is told at the very next one.
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u) << "from a player, or an id past 7";
    UndergroundPlayers_HandleEvent(0, 1, fromHost, nullptr);
    ASSERT_EQ(UndergroundVisit_PollTickerText(out), 1u);
    EXPECT_TRUE(says("EVENT BO"));
    // A talk between 1 and 3, seen by a third player.
    const u8 talk[3] = { 1, 1, 3 };
    UndergroundTalk_HandleStart(0, 3, talk, nullptr);
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u) << "every second poll";
    ASSERT_EQ(UndergroundVisit_PollTickerText(out), 1u);
    // The names follow the order of the command {1, 1, 3}, the initiator's before the receiver's,
    // with no gap between them in this bank's wording.
    EXPECT_TRUE(says("TALK ANNABO"));
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u);
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u) << "told once";
    String_Free(out);
}

TEST_F(UndergroundVisitTest, ANewsTextLongerThanTheTickersStringIsNoNews)
{
    test::WriteUndergroundArrivalBank(std::string(120, 'A'));
    test::SeamPlayerArrives(1, "ANNA");
    // Room for 100 characters against a text with 120 letters in it. The text must be left out as
    // a whole and not cut to fit.
    String *out = String_New(100, HEAP_ID_APPLICATION);
    EXPECT_EQ(UndergroundVisit_PollTickerText(out), 0u);
    EXPECT_EQ(String_GetLength(out), 0u);
    EXPECT_EQ(s_.infoState[1], 3u) << "announced all the same: the next news may come";
    String_Free(out);
}

// A joining player waits for everybody's profile: the host's group update
// sends the new ones on; a child's sends nothing.
TEST_F(UndergroundVisitTest, TheHostsGroupUpdateRelaysNewProfilesAndAChildsDoesNot)
{
    struct Case {
        u32 ownId;
        u32 relays;
    };
    for (const Case c : { Case { 0, 1 }, Case { 1, 0 } }) {
        s_.ownId = c.ownId;
        s_.calls.clear();
        s_.infoToRelay = 1;
        // One new profile is waiting and the update runs twice. The host must pass it on once over
        // the two, not once for each update.
        UndergroundVisit_Update();
        UndergroundVisit_Update();
        EXPECT_EQ(s_.Calls("relay info"), c.relays) << c.ownId;
    }
}

TEST(UndergroundVisitAbsent, EveryEntryPointAnswersNothingWithoutAVisit)
{
    // The seam is built here without GoDown(), so there is no visit. That is why this test does
    // not use the fixture, whose SetUp() goes down at once.
    test::UndergroundSeam seam;
    EXPECT_EQ(UndergroundVisit_Get(), nullptr);
    UndergroundVisit_TickActionCooldown();
    UndergroundVisit_SendActionRequest(0);
    UndergroundVisit_RequestMenu();
    EXPECT_EQ(UndergroundVisit_SendPing(1, 100, 60), 0u);
    UndergroundVisit_Update();
    UndergroundVisit_Pause();
    UndergroundVisit_Resume();
    EXPECT_EQ(UndergroundVisit_CancelInteraction(), 0u);
    EXPECT_EQ(UndergroundVisit_CountJoinedPlayers(), 0u);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(16), 0u);
    EXPECT_EQ(UndergroundVisit_GetRadarPointKind(3), 0u);
    // Without a visit the string must not be touched, so a null one is good enough.
    EXPECT_EQ(UndergroundVisit_PollTickerText(nullptr), 0u);
    // Eight zero bytes from sender 0 are long enough for the six of a player state and name player
    // 0. A handler is thus not merely stopped by a short command.
    const u8 data[8] = {};
    for (u32 command : { 24u, 28u, 31u, 48u, 49u, 50u, 70u }) {
        CommCmdHandler handler = command == 24 ? UndergroundVisit_HandleTalkToObject
            : command == 28                    ? UndergroundVisit_HandleActionRequest
            : command == 31                    ? UndergroundVisit_HandlePlayerJoined
            : command == 48                    ? UndergroundVisit_HandlePing
            : command == 49                    ? UndergroundVisit_HandlePingTraps
            : command == 50                    ? UndergroundVisit_HandlePingSites
                                               : UndergroundVisit_HandlePlayerState;
        handler(0, sizeof data, data, nullptr);
    }
    EXPECT_TRUE(seam.State().sent.empty());
}

// A peer that sends any of the field set's commands with any length and
// content, from any id, to a host and to a child: nothing crashes, reads
// past its data or locks the own player for good.
TEST_F(UndergroundVisitTest, AFuzzingPeerGetsDefinedAnswersOnly)
{
    // This test sends through CommCmd_Dispatch() and not through the fixture's Dispatch(), so the
    // field's command table has to be in place first.
    FieldComm_SetCommandTable(nullptr);
    std::mt19937 random(184);
    for (u32 own : { 0u, 2u }) {
        s_.ownId = own;
        for (int i = 0; i < 4'000; i++) {
            // Sixty numbers in a row, from 24 up to 83, which takes in 70, the player state, and
            // numbers with no part in the visit.
            const u32 command = UNDERGROUND_CMD_TALK_TO_OBJECT + random() % 60;
            const u32 size = random() % 48;
            std::vector<u8> data(size);
            for (u8 &b : data) {
                b = static_cast<u8>(random());
            }
            const u32 from = random() % 12;
            // Senders run to 11 while the tables have eight places, so sender 10 comes with player
            // 2 set down. Placing a player also frees him, which keeps an earlier command that
            // held him from blocking the later ones.
            Place(from % 8, static_cast<u16>(random() % 512), static_cast<u16>(random() % 512),
                static_cast<u8>(random() % 4));
            CommCmd_Dispatch(from, command, size, data.empty() ? nullptr : data.data());
            if (i % 50 == 0) {
                // A frame after every fiftieth command lets the tasks that the commands started
                // run on what they were given, 80 times for each own id.
                seam_.Frame();
            }
        }
    }
    UndergroundVisit *visit = UndergroundVisit_Get();
    ASSERT_NE(visit, nullptr);
    EXPECT_LE(visit->pingTrapCount, UNDERGROUND_PING_LIST);
    EXPECT_LE(visit->pingSiteCount, UNDERGROUND_PING_LIST);
    EXPECT_LE(UndergroundVisit_CountJoinedPlayers(), 8u);
}

} // namespace
