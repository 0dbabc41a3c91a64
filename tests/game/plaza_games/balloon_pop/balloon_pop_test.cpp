// Balloon pop's rules and link protocol: whole games of two to four players
// stepped together in one process over a hub that delivers every command
// to every player (the sender too) and holds each sync point until all
// have reached it, with scripted stylus strokes on every pump; then the
// host's script, the seats, the queues and peers that send what no game
// sends.
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A command on its way, with its own copy of the bytes, so the sender may reuse its buffer as soon
// as the send returns.
struct Delivery {
    u32 sender;
    u32 command;
    std::vector<u8> data;
};

struct Hub;

// One simulated console. It is also the context pointer of its game's link callbacks and pop log,
// so it has to stay at one address for as long as the game runs. The hub pointer is borrowed.
struct Player {
    Hub *hub;
    // The link id, which need not equal the player's index in the hub: with the ids 0, 2 and 3,
    // index 1 has id 2.
    u32 id;
    // The sync point reached last; -1 matches no point a game can ask for in these tests.
    s32 syncPoint = -1;
    bool refuseSends = false;
    std::unique_ptr<BalloonPopGame> game;
    std::vector<u32> pops;
};

// Owns the players through pointers, so a growing vector moves the pointers and leaves the Player
// objects, which the games refer to, where they are.
struct Hub {
    std::vector<std::unique_ptr<Player>> players;
    // Commands sent since the last delivery, in the order of sending.
    std::vector<Delivery> inFlight;
};

// Takes a command for later delivery and returns 1, or returns 0 and keeps nothing if the player
// is set to refuse. Nothing reaches a game from inside a send; DeliverAll hands the commands out.
u32 HubSend(void *context, u32 command, const void *data, u32 size)
{
    auto *p = static_cast<Player *>(context);
    if (p->refuseSends) {
        return 0;
    }
    const u8 *bytes = static_cast<const u8 *>(data);
    p->hub->inFlight.push_back({ p->id, command, std::vector<u8>(bytes, bytes + size) });
    return 1;
}

void HubStartSync(void *context, u32 point)
{
    static_cast<Player *>(context)->syncPoint = static_cast<s32>(point);
}

// A point counts as reached when every player's latest point equals it. The comparison is for
// equality, so a player that has gone on to another point no longer counts for the earlier one.
u32 HubIsSyncReached(void *context, u32 point)
{
    for (const auto &p : static_cast<Player *>(context)->hub->players) {
        if (p->syncPoint != static_cast<s32>(point)) {
            return 0;
        }
    }
    return 1;
}

u32 HubOwnId(void *context)
{
    return static_cast<Player *>(context)->id;
}

// Records the number the game reports at a pop. The first pop reports 1, the number of the balloon
// that follows balloon 0.
u32 LogPop(void *context, u32 number)
{
    static_cast<Player *>(context)->pops.push_back(number);
    return 0;
}

// Stands in for the command table by calling the game's handlers directly. The handlers take the
// size before the data, the other way round from this function. Commands of other kinds are
// ignored.
void Deliver(BalloonPopGame *game, u32 sender, u32 command, const void *data, u32 size)
{
    switch (command) {
    case BALLOON_POP_CMD_READY:
        BalloonPop_OnReady(sender, size, data, game);
        break;
    case BALLOON_POP_CMD_MESSAGE:
        BalloonPop_OnMessage(sender, size, data, game);
        break;
    case BALLOON_POP_CMD_END:
        BalloonPop_OnEnd(sender, size, data, game);
        break;
    default:
        break;
    }
}

class BalloonPopTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE), 0);
    }

    // The order matters: the wipe's tasks and the countdowns live in the game heap, so they have
    // to go before Heap_Destroy takes their memory away.
    void TearDown() override
    {
        // The games' wipe out holds tasks from their heap.
        ScreenWipe_Abort();
        for (auto &p : hub_.players) {
            MinigameTool_FreeCountdown(p->game->countdown);
        }
        CommCmd_ClearTable();
        Heap_Destroy(HEAP_ID_BALLOON_POP);
    }

    // Players with the given link ids, each with its own record.
    void Seat(const std::vector<u32> &ids, u32 pumpKind = 0)
    {
        // The players are appended to the hub further down, not replaced, so a test that seats
        // more than one group has to clear the hub between them.
        app_ = {};
        app_.count = static_cast<u8>(ids.size());
        for (u32 i = 0; i < ids.size(); i++) {
            app_.presentIds[i] = static_cast<u8>(ids[i]);
        }
        // The pump kind reaches the games through introDraw, which has to be set before
        // BalloonPop_InitGame is given app_.
        app_.introDraw = pumpKind;
        for (u32 id : ids) {
            auto p = std::make_unique<Player>();
            p->hub = &hub_;
            p->id = id;
            p->game = std::make_unique<BalloonPopGame>();
            BalloonPop_InitGame(p->game.get(), &app_, id);
            p->game->link = { HubSend, HubStartSync, HubIsSyncReached, HubOwnId, p.get() };
            p->game->countdown = MinigameTool_NewCountdown(HEAP_ID_BALLOON_POP);
            p->game->popLog = LogPop;
            p->game->popLogContext = p.get();
            hub_.players.push_back(std::move(p));
        }
    }

    // Takes the index in the hub, not the link id.
    BalloonPopGame *G(u32 i) { return hub_.players[i]->game.get(); }

    // Hands each waiting command to every player. The queue is swapped out first, so whatever a
    // handler sends during delivery waits for the next call and cannot disturb the loop.
    void DeliverAll()
    {
        std::vector<Delivery> batch;
        batch.swap(hub_.inFlight);
        for (const Delivery &d : batch) {
            for (auto &p : hub_.players) {
                Deliver(p->game.get(), d.sender, d.command, d.data.data(), static_cast<u32>(d.data.size()));
            }
        }
    }

    // Sync 211, the ready values and the election, as the main step runs them.
    void Start(const std::vector<s32> &readyValues = {})
    {
        // Every player is put at the ready point before the first ready value goes out, so the
        // sync already counts as reached for all of them.
        for (auto &p : hub_.players) {
            HubStartSync(p.get(), BALLOON_POP_SYNC_READY);
        }
        for (u32 i = 0; i < hub_.players.size(); i++) {
            // With no values given, the games send their own ready value; otherwise readyValues
            // has to hold one entry for each player, in hub order, and the raw four bytes go
            // through the hub in place of the game's message.
            if (readyValues.empty()) {
                ASSERT_EQ(BalloonPop_SendReady(G(i)), 1u);
            } else {
                u8 bytes[4];
                std::memcpy(bytes, &readyValues[i], 4);
                HubSend(hub_.players[i].get(), BALLOON_POP_CMD_READY, bytes, 4);
            }
        }
        DeliverAll();
        for (u32 i = 0; i < hub_.players.size(); i++) {
            // The election compares the ready values, so it runs only after each game has counted
            // all of them.
            ASSERT_EQ(G(i)->readyCount, hub_.players.size());
            BalloonPop_ElectHost(G(i));
            // Puts the game straight into the sub-state in which Frame steps it; Frame passes over
            // a game in another one.
            G(i)->subState = 5;
        }
    }

    // One frame for everyone; a player strokes when its script says so.
    void Frame(u32 frame, bool strokes, u32 strokers = 0xF)
    {
        // Delivery comes before the first game is stepped, so what was sent in the frame before
        // reaches all players at the same time, whatever their order in the loop.
        DeliverAll();
        for (u32 i = 0; i < hub_.players.size(); i++) {
            BalloonPopGame *g = G(i);
            if (g->subState != 5) {
                continue;
            }
            BalloonPop_PlayFrame(g);
            // Each player presses from y 100 to 150 in its own rhythm.
            const u32 t = (frame + i * 7) % 40; // room for the spring back
            s32 x = 0, y = 0, held = 0, fresh = 0;
            // PlayFrame has run by now, so displayPhase and the demo's stylus are those of this
            // frame. In phase 2 the demo moves the pump and the script's strokes are left out.
            if (g->displayPhase == 2) {
                x = g->demo.touchX, y = g->demo.touchY, held = g->demo.held, fresh = g->demo.newTouch;
            } else if (strokes && (strokers >> i & 1) != 0 && g->running != 0 && t < 6) {
                // A stroke lasts six frames, with y going 100, 110 and on to 150, and then pauses
                // for 34. Player 1 is seven frames ahead of player 0 and so begins strokes at
                // frames 33, 73 and so on. The x values are 88, 118, 148 and 178 by index; bit i
                // of strokers lets player i take part.
                x = 128 + static_cast<s32>(i) * 30 - 40;
                y = 100 + static_cast<s32>(t) * 10;
                held = 1;
                fresh = t == 0 ? 1 : 0;
            }
            BalloonPop_FrameTask(g, x, y, held, fresh);
        }
    }

    // Plays until every player has received the end; the frames it took.
    u32 PlayWhole(bool strokes, u32 maxFrames = 4000)
    {
        u32 frame = 0;
        // The end is looked for before each frame, so the result is the number of frames played. A
        // game that does not end gives maxFrames, which the caller has to test for.
        for (; frame < maxFrames; frame++) {
            bool allEnded = true;
            for (u32 i = 0; i < hub_.players.size(); i++) {
                allEnded = allEnded && G(i)->endReceived != 0;
            }
            if (allEnded) {
                break;
            }
            Frame(frame, strokes);
        }
        return frame;
    }

    // A message as the wire carries it.
    static std::vector<u8> Wire(u32 kind, std::vector<u8> payload)
    {
        // The kind goes first as four bytes, lowest byte first, then up to 16 bytes of payload.
        // What the payload leaves free stays 0, and bytes beyond the sixteenth are dropped.
        std::vector<u8> bytes(BALLOON_POP_MESSAGE_SIZE, 0);
        for (u32 i = 0; i < 4; i++) {
            bytes[i] = static_cast<u8>(kind >> (8 * i));
        }
        for (u32 i = 0; i < payload.size() && i < 16; i++) {
            bytes[4 + i] = payload[i];
        }
        return bytes;
    }

    // Encodes an air record exactly as given, without tripling or limiting the amount, so that
    // tests can also build records that the receiver has to refuse. Base amount and amount are the
    // same.
    static std::vector<u8> AirWire(u32 sender, s32 amount, u32 bonus = 0, u32 balloon = 0)
    {
        BalloonPopAirRecord record {};
        record.sender = static_cast<u8>(sender);
        record.bonusKind = static_cast<u8>(bonus);
        record.balloonNumber = static_cast<u16>(balloon);
        record.baseAmount = amount;
        record.amount = amount;
        u8 bytes[BALLOON_POP_AIR_RECORD_SIZE];
        BalloonPop_EncodeAirRecord(&record, bytes);
        return Wire(BALLOON_POP_MSG_AIR, std::vector<u8>(bytes, bytes + sizeof bytes));
    }

    Hub hub_;
    BalloonPopApp app_ {};
};

TEST_F(BalloonPopTest, EveryPlayerPopsTheSameBalloonsInOrderAndReportsTheSameTotal)
{
    // The group 0, 2, 3 has a gap, so code that takes a link id for a present index would fail
    // with it.
    for (const std::vector<u32> &ids : std::vector<std::vector<u32>> { { 0, 1 }, { 0, 2, 3 }, { 0, 1, 2, 3 } }) {
        SCOPED_TRACE(ids.size());
        Seat(ids);
        Start();
        const u32 frames = PlayWhole(true);
        ASSERT_LT(frames, 4000u) << "the game never ended";
        // Player 0's log is checked on its own first, as 1, 2, 3 and so on, and then serves as the
        // measure for the others.
        const std::vector<u32> &pops = hub_.players[0]->pops;
        EXPECT_GE(pops.size(), 3u) << "strokes popped balloons";
        for (u32 i = 0; i < pops.size(); i++) {
            EXPECT_EQ(pops[i], i + 1) << "the new number of each pop, in order";
        }
        for (u32 i = 0; i < ids.size(); i++) {
            EXPECT_EQ(hub_.players[i]->pops, pops) << "player " << i;
            EXPECT_EQ(G(i)->balloonsPopped, pops.size());
            EXPECT_EQ(G(i)->gameOver, 1);
            EXPECT_EQ(G(i)->playTimer, BALLOON_POP_PLAY_FRAMES);
            EXPECT_GT(G(i)->ownTotal, 0u) << "every player's strokes reached a balloon";
            EXPECT_EQ(G(i)->droppedMessages, 0u) << "no sound message refused";
            EXPECT_EQ(G(i)->demoDone, 1);
            EXPECT_EQ(G(i)->displayPhase, 8);
        }
        // TearDown sees only the players still in the hub, so each group but the last needs its
        // wipe and countdowns released here, before clear destroys the games that hold the
        // countdown pointers.
        ScreenWipe_Abort();
        for (auto &p : hub_.players) {
            MinigameTool_FreeCountdown(p->game->countdown);
        }
        hub_.players.clear();
        // Without this, commands left from the finished game would be delivered to the next group.
        hub_.inFlight.clear();
    }
}

TEST_F(BalloonPopTest, WithoutStrokesNoBalloonPopsAndTheEndComesNinetyFramesAfterTheBanner)
{
    Seat({ 1, 3 });
    Start();
    u32 frame = 0;
    u32 bannerOver = 0;
    u32 endSent = 0;
    for (; frame < 4000 && G(0)->endReceived == 0; frame++) {
        Frame(frame, false);
        // Keeps the first frame after which player 0 is in display phase 8; 0 means not seen yet.
        if (bannerOver == 0 && G(0)->displayPhase == 8) {
            bannerOver = frame;
        }
        // Frame empties the queue at its start, so what lies in it now was sent during this very
        // frame. That gives the exact frame of the end command, one delivery before a player
        // receives it.
        for (const Delivery &d : hub_.inFlight) {
            if (d.command == BALLOON_POP_CMD_END && endSent == 0) {
                endSent = frame;
            }
        }
    }
    EXPECT_EQ(hub_.players[0]->pops.size(), 0u);
    EXPECT_EQ(G(1)->balloonsPopped, 0u);
    ASSERT_NE(bannerOver, 0u);
    // The host sees the banner's end a frame later, then counts 90.
    EXPECT_EQ(endSent - bannerOver, 1 + BALLOON_POP_END_DELAY);
    EXPECT_EQ(G(1)->endReceived, 1) << "every player, the host too, gets the end";
    EXPECT_EQ(BalloonPop_GetFillPercent(G(0)), 0);
}

TEST_F(BalloonPopTest, TheHostIsTheHighestReadyValueAndTheFirstOfEqualOnes)
{
    struct Case {
        std::vector<u32> ids;
        // By present index, while host below is a link id.
        std::vector<s32> values;
        u32 host;
    };
    // The values compare as signed numbers: with -5 and 7 the player with 7 wins, while an
    // unsigned comparison would choose -5. For 100, 100, 101, 101 the first 101 belongs to index
    // 2, which has link id 2.
    const Case cases[] = {
        { { 0, 1 }, { 100, 100 }, 0 },
        { { 1, 2, 3 }, { 100, 100, 100 }, 1 },
        { { 0, 1, 2, 3 }, { 100, 100, 101, 101 }, 2 },
        { { 0, 2 }, { -5, 7 }, 2 },
        { { 0, 1, 3 }, { 1, 0, 1 }, 0 },
    };
    for (const Case &c : cases) {
        Seat(c.ids);
        Start(c.values);
        for (u32 i = 0; i < c.ids.size(); i++) {
            EXPECT_EQ(G(i)->host, c.host);
            EXPECT_EQ(BalloonPop_IsHost(G(i)), c.ids[i] == c.host ? 1u : 0u);
        }
        for (auto &p : hub_.players) {
            MinigameTool_FreeCountdown(p->game->countdown);
        }
        hub_.players.clear();
    }
}

TEST_F(BalloonPopTest, SeatsGoRoundTheTableFromEachOwnIndex)
{
    // seats[own index][present index]
    struct Case {
        u32 count;
        std::vector<std::vector<u32>> seats;
    };
    // With four players, going from the bottom by left, top and right, each screen meets the
    // present indices in the same circular order 0, 3, 1, 2. Own index 1 therefore has index 2 at
    // the left (seat 1), index 0 at the top (seat 2) and index 3 at the right (seat 3).
    const Case cases[] = {
        { 2, { { 0, 1 }, { 1, 0 } } },
        { 3, { { 0, 2, 1 }, { 1, 0, 2 }, { 2, 1, 0 } } },
        { 4, { { 0, 2, 3, 1 }, { 2, 0, 1, 3 }, { 1, 3, 0, 2 }, { 3, 1, 2, 0 } } },
    };
    for (const Case &c : cases) {
        BalloonPopGame game {};
        game.count = static_cast<u8>(c.count);
        for (u32 i = 0; i < c.count; i++) {
            game.presentIds[i] = static_cast<u8>(i * 2 + 1); // ids 1, 3, 5, 7
        }
        for (u32 own = 0; own < c.count; own++) {
            game.ownId = game.presentIds[own];
            for (u32 other = 0; other < c.count; other++) {
                EXPECT_EQ(BalloonPop_GetSeat(&game, game.presentIds[other]), c.seats[own][other])
                    << c.count << " players, own " << own << ", other " << other;
            }
        }
        // Seat 0 is also the own seat, so the result alone does not tell an absent player from the
        // own one.
        EXPECT_EQ(BalloonPop_GetSeat(&game, 200), 0u) << "an absent id sits nowhere else";
    }
}

TEST_F(BalloonPopTest, BalloonsGrowBySizeClassAndCapacityFollowsTheCount)
{
    const struct {
        u32 number;
        u32 size;
    } sizes[] = { { 0, 0 }, { 4, 0 }, { 5, 1 }, { 9, 1 }, { 10, 2 }, { 65535, 2 } };
    for (const auto &s : sizes) {
        EXPECT_EQ(BalloonPop_GetSizeClass(s.number), s.size) << s.number;
    }
    EXPECT_EQ(BalloonPop_GetCapacity(2, 0), 6566);
    EXPECT_EQ(BalloonPop_GetCapacity(3, 1), 10836);
    EXPECT_EQ(BalloonPop_GetCapacity(4, 2), 15400);
    // A player count or a size class outside the table gives 0 instead of a read past it.
    EXPECT_EQ(BalloonPop_GetCapacity(5, 0), 0);
    EXPECT_EQ(BalloonPop_GetCapacity(2, 3), 0);
}

TEST_F(BalloonPopTest, PhaseOneEndsAtTheTimeLimitAfterAPendingPopButNeverPopsAFillingBalloon)
{
    Seat({ 0, 1 });
    Start();
    BalloonPopGame *host = G(0);
    host->script = { 1, 2, 0, 9 };
    host->balloonActive = 1;
    BalloonPop_NewBalloon(host, 0);
    // One unit short of full, the closest a balloon can come without being due to pop.
    host->balloon.air = host->balloon.capacity - 1;
    host->playTimer = BALLOON_POP_PLAY_FRAMES;
    BalloonPop_RunHostScript(host);
    EXPECT_EQ(host->script.phase, 2) << "the time is up";
    EXPECT_EQ(host->outControl.kind, 0u) << "no pop for a balloon still filling";

    // A pop announced before the limit is completed first.
    host->script = { 1, 2, 0, 9 };
    // One frame before the limit with a full balloon, so this single step of the script queues the
    // pop. The clock is then moved to the limit while the pop is still on its way.
    host->playTimer = BALLOON_POP_PLAY_FRAMES - 1;
    host->balloon.air = host->balloon.capacity;
    BalloonPop_RunHostScript(host);
    EXPECT_EQ(host->outControl.kind, BALLOON_POP_MSG_POP);
    host->playTimer = BALLOON_POP_PLAY_FRAMES;
    u32 frames = 0;
    // The pop has to travel to both players and pass its sync before the phase may change, which
    // takes several frames; 200 bounds the wait.
    while (host->script.phase == 1 && frames < 200) {
        Frame(frames++, false);
    }
    EXPECT_EQ(host->script.phase, 2);
    EXPECT_EQ(hub_.players[1]->pops, std::vector<u32> { 1 }) << "the pending pop reached everyone";
    EXPECT_EQ(host->script.syncNumber, 10) << "its sync was passed";
}

TEST_F(BalloonPopTest, ControlMessagesOfOneKindCollapseAndGoBeforeAirAtOneEveryFourteenFrames)
{
    Seat({ 0, 1 });
    Start();
    BalloonPopGame *g = G(0);
    BalloonPop_QueueCountdownMessage(g, 3);
    BalloonPop_QueueCountdownMessage(g, 4);
    EXPECT_EQ(g->outControl.kind, BALLOON_POP_MSG_COUNTDOWN);
    EXPECT_EQ(g->outControl.payload[1], 3) << "the first one waits";
    // Control messages have a slot of their own, so queueing them does not move the write position
    // of the air ring.
    EXPECT_EQ(g->outWrite, 0);
    BalloonPopAirRecord record;
    for (s32 amount : { 100, 200 }) {
        BalloonPop_MakeAirRecord(g, 0, amount, &record);
        BalloonPop_QueueAirMessage(g, &record);
    }
    std::vector<u32> sentAt;
    std::vector<u32> kinds;
    for (u32 frame = 0; frame < 60; frame++) {
        if (BalloonPop_SendStep(g) != 0) {
            // The caller sets the delay after a successful send, not SendStep itself. Sends at
            // frames 0, 14 and 28 show that the step counts the delay down once per call.
            g->sendDelay = BALLOON_POP_SEND_DELAY;
            sentAt.push_back(frame);
            // The kind is stored lowest byte first, so byte 0 is enough to tell the small kinds
            // apart.
            kinds.push_back(hub_.inFlight.back().data[0]);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<u32> { 0, 14, 28 }));
    EXPECT_EQ(kinds, (std::vector<u32> { BALLOON_POP_MSG_COUNTDOWN, BALLOON_POP_MSG_AIR, BALLOON_POP_MSG_AIR }));

    // A refused send waits and goes out in a later frame.
    hub_.players[0]->refuseSends = true;
    BalloonPop_QueueSyncMessage(g, 1, 5);
    // With the delay at 0, the refusal is the only thing that can hold the message back.
    g->sendDelay = 0;
    EXPECT_EQ(BalloonPop_SendStep(g), 0u);
    hub_.players[0]->refuseSends = false;
    // Success on the very next call shows that a refused send keeps its message and starts no new
    // delay.
    EXPECT_EQ(BalloonPop_SendStep(g), 1u);
}

TEST_F(BalloonPopTest, AFrameWithAControlMessageDispatchesNoAirAndOwnAirIsIgnored)
{
    Seat({ 0, 1 });
    Start();
    BalloonPopGame *g = G(0);
    std::vector<u8> air = AirWire(1, 500);
    std::vector<u8> own = AirWire(0, 500);
    std::vector<u8> sync = Wire(BALLOON_POP_MSG_SYNC, { 1, 0 });
    // The air arrives before the sync, so the order of arrival alone would put it first; the sync
    // still has to win the frame.
    BalloonPop_OnMessage(1, 20, air.data(), g);
    BalloonPop_OnMessage(0, 20, own.data(), g);
    BalloonPop_OnMessage(0, 20, sync.data(), g);
    BalloonPop_ReceiveStep(g);
    EXPECT_EQ(g->syncType, BALLOON_POP_SYNC_AT_ONCE);
    u32 shots = 0;
    for (const BalloonPopShot &s : g->shots) {
        shots += s.active != 0 ? 1 : 0;
    }
    EXPECT_EQ(shots, 0u) << "air waits for the next frame";
    BalloonPop_ReceiveStep(g);
    shots = 0;
    for (const BalloonPopShot &s : g->shots) {
        // The player's own air comes back from the hub as well. Its shot was made when it was
        // sent, so acting on the copy would count that air twice.
        shots += s.active != 0 ? 1 : 0;
        if (s.active != 0) {
            EXPECT_EQ(s.sender, 1u) << "only the peer's shot: the own copy changes nothing";
            EXPECT_EQ(s.y, -16) << "from the top seat";
        }
    }
    EXPECT_EQ(shots, 1u);
}

TEST_F(BalloonPopTest, StrokesGiveTheirKindsAirAndTheMeterBonusComesOnTheNextStroke)
{
    const struct {
        u32 kind;
        s32 stroke;
        bool bonus;
        s32 air;
    } cases[] = {
        { 0, 98, false, 1200 }, { 1, 98, false, 1500 }, { 2, 98, false, 1056 }, { 0, 98, true, 1500 },
        { 0, 50, false, 500 }, { 2, 50, false, 440 }, { 7, 98, false, 1200 }, { 1, 120, true, 1875 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BalloonPop_GetStrokeAir(c.kind, c.stroke, c.bonus), c.air) << c.kind << " " << c.stroke;
    }
    // The best stroke with the bonus, 1875, tripled by the ring's item.
    EXPECT_EQ(BalloonPop_GetMaxAir(), 5625);

    Seat({ 0, 1 });
    Start();
    BalloonPopGame *g = G(0);
    g->running = 1;
    BalloonPopPump *pump = &g->pump;
    EXPECT_EQ(BalloonPop_GetPumpVolume(pump), 112) << "at rest";
    // Press from y pressY down by depth pixels, release, let it spring back.
    // The stroke ends at the lift or at the depth limit, whichever is first.
    auto stroke = [&](s32 x, s32 depth) {
        s32 s = 0;
        auto step = [&](s32 tx, s32 ty, s32 held, s32 fresh) {
            // The pump shows a stroke's length only for a short time, so the last value other than
            // 0 is kept while the steps go on.
            BalloonPop_UpdatePump(g, tx, ty, held, fresh);
            s = pump->stroke != 0 ? pump->stroke : s;
        };
        step(x, 40, 1, 1);
        for (s32 y = 40; y <= 40 + depth; y += 5) {
            step(x, y, 1, 0);
        }
        step(x, 0, 0, 0);
        // Sixty frames without a touch let the pump come to rest, so that each stroke starts from
        // the same position.
        for (int i = 0; i < 60; i++) {
            step(0, 0, 0, 0);
        }
        return s;
    };
    EXPECT_EQ(stroke(128, 20), 0) << "24 or less counts for nothing";
    EXPECT_EQ(pump->meter, 0);
    EXPECT_EQ(g->airWrite, 0);
    EXPECT_EQ(stroke(128, 60), 60);
    EXPECT_EQ(g->airQueue[0].amount, 600);
    EXPECT_EQ(stroke(128, 200), 100) << "the depth limit ends the stroke";
    EXPECT_EQ(g->airQueue[1].amount, 1200);
    // Starts close to the full meter of 800, so that one stroke fills it and the next spends it.
    pump->meter = 790;
    stroke(128, 60);
    EXPECT_EQ(pump->meter, 800);
    EXPECT_EQ(g->airQueue[2].amount, 600) << "the stroke that fills the meter gets no bonus";
    stroke(128, 60);
    // 600 for 60 pixels and a quarter more for the bonus; spending it empties the meter.
    EXPECT_EQ(g->airQueue[3].amount, 750) << "the next one does";
    EXPECT_EQ(pump->meter, 0);

    // Off-centre the pressed side goes deeper than the other.
    BalloonPop_UpdatePump(g, 60, 40, 1, 1);
    EXPECT_EQ(pump->pressing, 0) << "x 60 is outside kind 0's grab box";
    BalloonPop_UpdatePump(g, 80, 40, 1, 1);
    BalloonPop_UpdatePump(g, 80, 80, 1, 0);
    // Depths are negative here, so the signs are turned round for the comparison. x 80 lies left
    // of the stroke position 128 used above, which makes the left side the deeper one.
    EXPECT_GT(-pump->leftY[0], -pump->rightY[0]);
    BalloonPop_UpdatePump(g, 80, 60, 1, 0);
    // The stylus has moved up from 80 to 60 but is still held; the next step up to 50 has to leave
    // this depth as it is.
    const s32 held = pump->leftY[0];
    BalloonPop_UpdatePump(g, 80, 50, 1, 0);
    EXPECT_EQ(pump->leftY[0], held) << "moving up neither raises nor lowers it";
}

TEST_F(BalloonPopTest, TheAirQueueRefusesANinthRecordAndFillPercentIsZeroBeforeTheFirstBalloon)
{
    Seat({ 0, 1 });
    BalloonPopGame *g = G(0);
    EXPECT_EQ(BalloonPop_GetFillPercent(g), 0);
    BalloonPopAirRecord record;
    for (s32 i = 0; i < 8; i++) {
        BalloonPop_MakeAirRecord(g, 0, 10 + i, &record);
        EXPECT_EQ(BalloonPop_PushAirRecord(g, &record), 1u);
    }
    EXPECT_EQ(BalloonPop_PushAirRecord(g, &record), 0u);
    // The amounts run from 10 to 17, so 10 is the oldest record: the queue gives them back first
    // in, first out.
    EXPECT_EQ(BalloonPop_PopAirRecord(g)->amount, 10);
    EXPECT_EQ(BalloonPop_PushAirRecord(g, &record), 1u) << "room again after one left";

    BalloonPop_NewBalloon(g, 0);
    g->balloonActive = 1;
    // Half of the capacity of 6566 that the first balloon has with two players. The air goes in as
    // pending and the steps move it over, after which the fill reads 50.
    BalloonPop_AddAirToBalloon(g, 3283, 0);
    for (int i = 0; i < 10; i++) {
        BalloonPop_InflateStep(&g->balloon);
    }
    EXPECT_EQ(BalloonPop_GetFillPercent(g), 50);
    EXPECT_EQ(g->ownTotal, 3283u);
    // A share of 0 would move nothing by itself, so this checks that a remainder too small to be
    // split still reaches the balloon.
    g->balloon.pending = 5;
    g->balloon.share = 0;
    BalloonPop_InflateStep(&g->balloon);
    EXPECT_EQ(g->balloon.pending, 0) << "the last few units flow in too";
}

TEST_F(BalloonPopTest, ForeignMessagesAreDroppedWhereTheyEnter)
{
    Seat({ 0, 1, 2 });
    Start();
    // Id 1 is not the host, so it has to check both where a control message comes from and what it
    // holds. Ids 0, 1 and 2 are present and 0 is the host.
    BalloonPopGame *g = G(1);
    struct Case {
        const char *name;
        u32 sender;
        std::vector<u8> bytes;
    };
    // The cases differ in what makes them unsound: the kind, the sender, the amount, the bonus or
    // the balloon size. A message dropped for one of these must not get as far as a ring, as the
    // receive step below confirms.
    std::vector<Case> cases = {
        { "kind 0", 0, Wire(0, {}) },
        { "kind 8", 0, Wire(8, {}) },
        { "kind 2^32-1", 0, Wire(0xFFFFFFFFu, {}) },
        { "air from sender byte 4", 0, AirWire(4, 100) },
        { "air from sender byte 255", 2, AirWire(255, 100) },
        { "air in another's name", 2, AirWire(0, 100) },
        { "air of 0", 2, AirWire(2, 0) },
        { "air of -1", 2, AirWire(2, -1) },
        { "air of 2^31-1", 2, AirWire(2, INT_MAX) },
        { "air of a bonus kind 4", 2, AirWire(2, 100, 4) },
        { "new balloon of size 3", 0, Wire(BALLOON_POP_MSG_NEW_BALLOON, { 0, 0, 3, 4, 0 }) },
        { "new balloon of size 255", 0, Wire(BALLOON_POP_MSG_NEW_BALLOON, { 0, 0, 255, 4, 0 }) },
        { "control from a non-host", 2, Wire(BALLOON_POP_MSG_FINISH, { 3, 0 }) },
        { "from link id 4", 4, AirWire(4, 100) },
        { "from link id 200", 200, Wire(BALLOON_POP_MSG_SYNC, { 1, 0 }) },
        { "from an absent player", 3, AirWire(3, 100) },
    };
    for (const Case &c : cases) {
        // The count is taken anew for each case, so a message that slips through is named and does
        // not upset the cases after it.
        const u32 dropped = g->droppedMessages;
        BalloonPop_OnMessage(c.sender, 20, c.bytes.data(), g);
        EXPECT_EQ(g->droppedMessages, dropped + 1) << c.name;
    }
    const std::vector<u8> sound = AirWire(2, 100, 0, 65535);
    // A message has to be exactly 20 bytes long; one byte less, one more or none at all is refused
    // although the contents are sound.
    for (u32 size : { 0u, 19u, 21u }) {
        BalloonPop_OnMessage(2, size, sound.data(), g);
    }
    BalloonPop_OnMessage(2, 20, nullptr, g);
    BalloonPop_OnEnd(2, 0, nullptr, g);
    EXPECT_EQ(g->endReceived, 0) << "the end comes from the host";
    BalloonPop_ReceiveStep(g);
    for (const BalloonPopShot &s : g->shots) {
        EXPECT_EQ(s.active, 0);
    }
    EXPECT_EQ(g->inControl.kind, 0u);
    EXPECT_EQ(g->gameOver, 0);

    // Amounts up to a tripled best stroke and any balloon number are sound.
    for (u32 balloon : { 0u, 65535u }) {
        // The highest amount, 5625, is itself still accepted; the limit refuses only what lies
        // above it.
        const std::vector<u8> most = AirWire(2, BalloonPop_GetMaxAir(), 3, balloon);
        BalloonPop_OnMessage(2, 20, most.data(), g);
    }
    BalloonPop_ReceiveStep(g);
    u32 shots = 0;
    for (const BalloonPopShot &s : g->shots) {
        shots += s.active != 0 ? 1 : 0;
    }
    EXPECT_EQ(shots, 2u);

    // A flood past 60 keeps the ring's 60 and writes nowhere else.
    const BalloonPopGame before = *g;
    for (u32 i = 0; i < 100; i++) {
        BalloonPop_OnMessage(2, 20, sound.data(), g);
    }
    // The read and write positions are compared by their difference, which is the number of
    // messages waiting for sender 2.
    EXPECT_EQ(g->inWrite[2] - g->inRead[2], 60);
    EXPECT_EQ(std::memcmp(g->inRings[0], before.inRings[0], sizeof g->inRings[0]), 0);
    EXPECT_EQ(std::memcmp(g->inRings[3], before.inRings[3], sizeof g->inRings[3]), 0);
    // Sixty waiting messages meet a table of 40 shots, so this step also shows that air without a
    // free slot writes no shot.
    BalloonPop_ReceiveStep(g);
    shots = 0;
    for (const BalloonPopShot &s : g->shots) {
        shots += s.active != 0 ? 1 : 0;
    }
    EXPECT_EQ(shots, BALLOON_POP_SHOTS) << "the 40 shots fill; the rest fly nowhere";
}

TEST_F(BalloonPopTest, ReadyValuesCountOncePerPresentPlayer)
{
    Seat({ 0, 2, 3 });
    BalloonPopGame *g = G(0);
    const u8 value[4] = { 100, 0, 0, 0 };
    // Id 1 is below the player count of 3 but is not among the ids 0, 2 and 3, so a check against
    // the count alone would let it in.
    BalloonPop_OnReady(1, 4, value, g); // absent
    BalloonPop_OnReady(9, 4, value, g);
    BalloonPop_OnReady(2, 4, value, g);
    BalloonPop_OnReady(2, 4, value, g); // again
    BalloonPop_OnReady(3, 3, value, g); // short
    // Only the first value of id 2 has counted. A repeated one would otherwise bring the count to
    // 3 too soon and start the election with a value missing.
    EXPECT_EQ(g->readyCount, 1u) << "no early election";
    BalloonPop_OnReady(3, 4, value, g);
    BalloonPop_OnReady(0, 4, value, g);
    EXPECT_EQ(g->readyCount, 3u);
}

} // namespace

namespace {

// Player 0's screen holds the triple item at its own seat while the ring
// rests: its shot takes it, the record goes out tripled, the others show
// the sign over player 0's seat, and every screen's balloon takes the
// tripled air for player 0's seat.
TEST_F(BalloonPopTest, APickedTripleIsSentTripledSignedOverTheStrikersSeatAndFillsEveryBalloon)
{
    // All four places are taken, so player 0's seat differs on each screen: it is 0 on its own,
    // then 2, 1 and 3 on those of players 1, 2 and 3.
    Seat({ 0, 1, 2, 3 });
    Start();
    u32 frame = 0;
    for (; frame < 2000 && !(G(0)->running != 0 && G(0)->balloonActive != 0); frame++) {
        Frame(frame, false);
    }
    ASSERT_NE(G(0)->balloonActive, 0) << "play began";
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(G(i)->ring.control.stopped, 0) << "the ring started with the countdown's end, player " << i;
        BalloonPopRing &ring = G(i)->ring;
        // The same angle is set on all four screens, but the triple item only on player 0's, so no
        // other player can pick one up.
        ring.control.angle = 0;
        ring.control.stepFrames = 0;
        ring.control.pause = 250; // resting: the triple item faces the bottom spot
        ring.items[0].state = 0;
        ring.items[2].state = i == 0 ? 2 : 0;
    }
    s32 sentTripled = 0;
    u32 sentBonus = 0;
    bool signSeen[4] = {};
    for (u32 f = 0; f < 200; f++, frame++) {
        // Looks at the queue before Frame delivers it, so these are the commands of the frame
        // before, each seen once.
        for (const Delivery &d : hub_.inFlight) {
            if (d.sender != 0 || d.command != BALLOON_POP_CMD_MESSAGE || d.data.size() != BALLOON_POP_MESSAGE_SIZE
                || d.data[0] != BALLOON_POP_MSG_AIR) {
                continue;
            }
            BalloonPopAirRecord record;
            // The record begins after the four bytes of the kind.
            BalloonPop_DecodeAirRecord(d.data.data() + 4, &record);
            if (record.bonusKind == 3) {
                EXPECT_EQ(record.amount, record.baseAmount * 3);
                sentTripled += record.amount;
                sentBonus++;
            }
        }
        // Bit 0 alone: player 0 strokes and the others only watch, so air that reaches their
        // balloons has come over the link.
        Frame(frame, true, 0x1);
        for (u32 i = 1; i < 4; i++) {
            for (const BalloonPopPickupSign &sign : G(i)->signs) {
                if (sign.active != 0 && sign.kind == 3) {
                    signSeen[i] = true;
                    const u32 seat = BalloonPop_GetSeat(G(i), 0);
                    const s16 restingY[4] = { 140, 72, 4, 72 }; // seats 0-3: bottom, left, top, right
                    EXPECT_EQ(sign.restingY, restingY[seat]) << "over player 0's seat on player " << i << "'s screen";
                }
            }
        }
        // Stops early once the triple has gone out and the balloon is no longer active.
        if (sentBonus >= 1 && G(0)->balloonActive == 0) {
            break;
        }
    }
    ASSERT_GE(sentBonus, 1u) << "player 0's shot took the triple";
    for (u32 i = 1; i < 4; i++) {
        EXPECT_TRUE(signSeen[i]) << "player " << i << " saw the sign";
    }
    for (u32 i = 0; i < 4; i++) {
        for (const BalloonPopPickupSign &sign : G(i)->signs) {
            EXPECT_FALSE(i == 0 && sign.active != 0) << "no sign for the own pick-up";
        }
    }
    // Every screen holds the same air for player 0's seat.
    for (u32 f = 0; f < 60; f++, frame++) {
        // Frames without strokes let the shots still in flight arrive and the pending air flow in,
        // so that the screens can be compared at rest.
        Frame(frame, false);
    }
    // airBySeat is indexed by each screen's own seats, so player 0's share is at 0 here and has to
    // be looked up through GetSeat on the others.
    const s32 own = G(0)->balloon.airBySeat[0];
    for (u32 i = 1; i < 4; i++) {
        EXPECT_EQ(G(i)->balloon.airBySeat[BalloonPop_GetSeat(G(i), 0)], own) << "player " << i;
    }
    // Without this, four balloons that received nothing would also agree.
    EXPECT_GT(own, 0);
}

} // namespace
