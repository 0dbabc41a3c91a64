// Ball toss's match over a link the test plays in one process: every
// command reaches every player, the sender included. Whole matches of two
// and four players with scripted strokes, the score-report handshake with
// a late reporter, refused sends tried again, and hostile peers.
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "fx/fx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One accepted command in transit. It owns a copy of the payload, so the sender may reuse its
// buffer as soon as Send returns; from is the player index that was current at that moment.
struct Sent {
    u32 from;
    u32 command;
    std::vector<u8> data;
};

struct Link;
// BallTossMatch's send is a plain function pointer with no context argument, so Send finds its
// link through this pointer. It allows one live Link at a time; the destructor sets it back to
// null.
Link *sLink = nullptr;

// Holds one game and one match per player. The matches point at the games, and match 0 at host, so
// a Link has to stay where it was built and must not be copied or moved.
struct Link {
    explicit Link(u32 count)
    {
        FX_Init();
        for (s32 i = 0; i < 6; i++) {
            // One record of six words in the table's field order: hit threshold, spin, camera
            // height, camera pitch, bucket offset, bucket scale. The thresholds run 2, 4, 6 up to
            // 12, low enough for a scripted match to climb through stages.
            for (s32 v : { 2 + i * 2, 300 + i * 100, 0, 0x1000, 0, 4096 - 256 * i }) {
                for (u32 b = 0; b < 4; b++) {
                    // Low byte first, whatever the machine's own order: a spin of 300, or 0x12C,
                    // is stored as 2C 01 00 00.
                    stageBytes.push_back(static_cast<u8>(static_cast<u32>(v) >> (8 * b)));
                }
            }
        }
        BallToss_SetStageTable(&stages, stageBytes.data(), static_cast<u32>(stageBytes.size()));
        for (u32 i = 0; i < count; i++) {
            auto game = std::make_unique<BallTossGame>();
            BallToss_InitGame(game.get(), BALL_TOSS_MATCH_FRAMES, static_cast<s32>(count), static_cast<s32>(i),
                &stages);
            BallToss_ApplyVariant(game.get(), false, false);
            game->bucket.active = 1;
            BallTossMatch m = {};
            m.send = Send;
            m.playerCount = count;
            m.ownIndex = i;
            m.ownLinkId = i;
            // Link ids equal player indices here, so the sender of a command can be read directly
            // as a player in the tests.
            for (u32 j = 0; j < count; j++) {
                m.linkIdOfIndex[j] = static_cast<u8>(j);
            }
            m.sendingAllowed = 1;
            m.game = game.get();
            // Index 0 is the parent. It alone gets the host record, and its report cycle starts at
            // 1 while the others keep the zero from the initializer.
            if (i == 0) {
                BallToss_InitHostState(&host, BALL_TOSS_MATCH_FRAMES, static_cast<s32>(count), &stages);
                m.host = &host;
                m.reportCycle = 1;
            }
            // The games sit behind unique_ptr so that the pointer stored in m.game stays good when
            // this vector grows and moves its elements.
            games.push_back(std::move(game));
            matches.push_back(m);
        }
        sLink = this;
    }
    ~Link() { sLink = nullptr; }

    // Takes a command for the link without delivering it. The sender is whatever current says, so
    // current must be set before calling into a match. A refusal returns 0 and leaves no trace in
    // the queue or the log.
    static u32 Send(u32 command, const void *data, u32 size)
    {
        Link &link = *sLink;
        if (link.refuse == command && link.refusals > 0) {
            link.refusals--;
            return 0;
        }
        const u8 *bytes = static_cast<const u8 *>(data);
        link.queue.push_back({ link.current, command, std::vector<u8>(bytes, bytes + size) });
        link.log.push_back(link.queue.back());
        return 1;
    }

    void Deliver()
    {
        std::vector<Sent> now;
        // The queue is taken away before the loop because handlers may call Send, which appends to
        // it. Their replies therefore wait for the next Deliver, as the resume does in the
        // handshake test.
        now.swap(queue);
        for (const Sent &s : now) {
            // A held command reaches no player at all, not even its sender, though it is already
            // in the log.
            if (hold && hold(s)) {
                held.push_back(s);
                continue;
            }
            // A handler's own sends come from the machine it runs on.
            for (u32 k = 0; k < matches.size(); k++) {
                current = k;
                BallToss_OnCommand(&matches[k], s.command, s.from, static_cast<u32>(s.data.size()), s.data.data());
            }
        }
    }

    // A stroke up the screen every 25 frames from each player's own spot.
    BallTossTouchFrame Stroke(u32 player, u32 frame) const
    {
        BallTossTouchFrame t = {};
        // Touched for four frames in 25, at y 180, 150, 120 and 90; the untouched frame after that
        // ends the stroke. The offset of 7 staggers the players: player 0 starts at frame 0,
        // player 1 at frame 18.
        const u32 phase = (frame + player * 7) % 25;
        if (phase < 4) {
            t.touched = 1;
            t.count = 1;
            const u16 x = static_cast<u16>(120 + player * 4);
            t.samples[0] = { x, static_cast<u16>(180 - phase * 30) };
            t.current = t.samples[0];
        }
        return t;
    }

    // Every player's frame, then the link's delivery. 1 once all are done.
    bool Frame(u32 frame)
    {
        bool done = true;
        for (u32 i = 0; i < matches.size(); i++) {
            current = i;
            // A player whose match has ended is not stepped again. From the next frame on, player
            // 0 instead offers the results each frame until the send is accepted.
            if (finished[i] == 0) {
                const BallTossTouchFrame t = Stroke(i, frame);
                finished[i] = static_cast<u8>(BallToss_PlayFrame(&matches[i], &t));
            } else if (i == 0 && resultsSent == 0) {
                resultsSent = static_cast<u8>(BallToss_SendResults(&matches[0]));
            }
            // This looks at results delivered by earlier frames, since Deliver runs below. The
            // frame that carries the results still returns false and the one after it returns
            // true.
            done = done && finished[i] != 0 && matches[i].resultsReceived != 0;
        }
        Deliver();
        return done;
    }

    std::vector<u8> stageBytes;
    BallTossStageTable stages {};
    BallTossHostState host {};
    std::vector<std::unique_ptr<BallTossGame>> games;
    std::vector<BallTossMatch> matches;
    std::vector<Sent> queue;
    // Every accepted command since the start, held ones included. It is not cleared, so tests
    // remember its size and look at what came later.
    std::vector<Sent> log;
    std::vector<Sent> held;
    // A plain function pointer, so a test can set only a lambda without captures; null holds
    // nothing back.
    bool (*hold)(const Sent &) = nullptr;
    u32 current = 0;
    u32 refuse = 0;
    // How many more sends of the refuse command fail. It counts down, so later tries of the same
    // command go through.
    u32 refusals = 0;
    u8 finished[4] = {};
    u8 resultsSent = 0;
};

class BallTossMatchCounts : public testing::TestWithParam<u32> {};

TEST_P(BallTossMatchCounts, AWholeMatchEndsWithTheSameScoresEverywhere)
{
    Link link(GetParam());
    u32 frame = 0;
    // A match lasts 1200 frames and the rest up to 1500 is room for the closing exchange. If the
    // results do not come, frame reaches 1500 and the assertion below ends the test before any
    // score is compared.
    while (!link.Frame(frame) && frame < 1500) {
        frame++;
    }
    ASSERT_LT(frame, 1500u);
    u32 throws = 0;
    u32 stages = 0;
    for (const Sent &s : link.log) {
        // A throw is logged once however many players receive it, so this count must equal the
        // hits the parent counted.
        throws += s.command == BALL_TOSS_CMD_THROW ? 1 : 0;
        stages += s.command == BALL_TOSS_CMD_STAGE ? 1 : 0;
    }
    s32 total = 0;
    for (u32 i = 0; i < GetParam(); i++) {
        const BallTossMatch &m = link.matches[i];
        EXPECT_GE(m.game->frame, 1199) << i;
        for (u32 j = 0; j < GetParam(); j++) {
            EXPECT_EQ(m.results[j], link.games[j]->score) << i << "/" << j;
        }
        total += link.games[i]->score;
    }
    // The strokes land balls, the parent counts them and the stage rises.
    EXPECT_GT(total, 0);
    EXPECT_EQ(link.host.totalHits, throws);
    EXPECT_GT(stages, 0u);
    EXPECT_EQ(link.games[1]->stage, link.host.stageIndex);
}

INSTANTIATE_TEST_SUITE_P(Players, BallTossMatchCounts, testing::Values(2u, 4u));

TEST(BallTossHandshake, ALateReporterHoldsEveryoneUntilTheParentResumes)
{
    Link link(3);
    // Player 2's report is logged but stays off the link, which leaves the parent one report short
    // of a full cycle.
    link.hold = [](const Sent &s) { return s.command == BALL_TOSS_CMD_SCORE_REPORT && s.from == 2; };
    u32 frame = 0;
    for (; frame < 30; frame++) {
        link.Frame(frame);
    }
    for (const BallTossMatch &m : link.matches) {
        EXPECT_EQ(m.sendingAllowed, 0);
    }
    // A ball landed meanwhile waits instead of being lost.
    BallTossThrow landed = {};
    landed.thrower = 1;
    landed.hit = 1;
    // Puts a ball straight into the state of one that has landed and waits to be sent, so the test
    // does not depend on a stroke landing during the pause.
    const s32 slot = BallToss_SpawnBall(link.games[1].get(), &landed, BALL_TOSS_BALL_TO_SEND);
    ASSERT_GE(slot, 0);
    const size_t before = link.log.size();
    for (; frame < 50; frame++) {
        link.Frame(frame);
    }
    EXPECT_EQ(link.log.size(), before); // nothing at all went out
    EXPECT_EQ(link.games[1]->balls[slot].state, BALL_TOSS_BALL_TO_SEND);
    const u16 hits = link.host.totalHits;
    // The hold is lifted first, or Deliver would take the report out again. The queue can be
    // overwritten because each Frame ends with a Deliver and nothing has been sent since.
    link.hold = nullptr;
    link.queue = link.held;
    link.Deliver();
    bool resumed = false;
    for (const Sent &s : link.log) {
        resumed = resumed || s.command == BALL_TOSS_CMD_RESUME;
    }
    EXPECT_TRUE(resumed);
    EXPECT_EQ(link.matches[0].reportCycle, 2u);
    // The first Deliver gave the parent the missing report and made it queue the resume; this
    // second one carries the resume to the players.
    link.Deliver();
    for (const BallTossMatch &m : link.matches) {
        EXPECT_EQ(m.sendingAllowed, 1);
    }
    const size_t resumedAt = link.log.size();
    link.Frame(frame);
    link.Frame(frame + 1);
    bool sent = false;
    for (size_t i = resumedAt; i < link.log.size(); i++) {
        sent = sent || (link.log[i].command == BALL_TOSS_CMD_THROW && link.log[i].from == 1);
    }
    EXPECT_TRUE(sent);
    EXPECT_GT(link.host.totalHits, hits);
}

TEST(BallTossHandshake, RefusedReportsAndResumesAreTriedAgain)
{
    Link link(2);
    link.refuse = BALL_TOSS_CMD_SCORE_REPORT;
    link.refusals = 1;
    u32 frame = 0;
    for (; frame < 30; frame++) {
        link.Frame(frame);
    }
    // Player 0's report was refused: it keeps sending and tries again.
    EXPECT_EQ(link.matches[0].sendingAllowed, 1);
    EXPECT_EQ(link.matches[0].reportPending, 1);
    link.refuse = BALL_TOSS_CMD_RESUME;
    link.refusals = 1;
    // In this one frame the report is tried again and delivered, the cycle completes, and the
    // resume that follows meets the refusal set just above.
    link.Frame(frame++);
    EXPECT_EQ(link.matches[0].reportPending, 0);
    EXPECT_EQ(link.matches[0].resumePending, 1);
    link.Frame(frame++);
    link.Frame(frame++);
    for (const BallTossMatch &m : link.matches) {
        EXPECT_EQ(m.sendingAllowed, 1);
    }
    EXPECT_EQ(link.matches[0].resumePending, 0);
}

TEST(BallTossPeers, MalformedAndForeignCommandsChangeNothing)
{
    Link link(2);
    BallTossMatch &parent = link.matches[0];
    BallTossMatch &other = link.matches[1];
    const u8 big[32] = {};
    struct Case {
        u32 command;
        u32 sender;
        u32 size;
    };
    // Each row breaks one rule: a parent's command from player 1, a size that does not fit, a
    // sender outside the two players, or a number outside 22 to 29. Both matches get every row, so
    // neither role may accept it.
    const Case cases[] = {
        { 22, 1, 0 }, { 23, 1, 0 }, { 26, 1, 16 }, { 27, 1, 4 }, { 29, 1, 0 }, // not the parent
        { 22, 0, 1 }, { 24, 0, 19 }, { 24, 0, 21 }, { 25, 1, 2 }, { 26, 0, 15 }, { 27, 0, 0 }, { 28, 0, 8 },
        { 22, 4, 0 }, { 24, 7, 20 }, { 28, 15, 4 }, { 28, 2, 4 }, // not in the match
        { 21, 0, 0 }, { 30, 0, 0 },
    };
    for (const Case &c : cases) {
        for (BallTossMatch *m : { &parent, &other }) {
            // Cleared for each row so that an accepted resume would show up as a 1 in the sum
            // below.
            m->sendingAllowed = 0;
            BallToss_OnCommand(m, c.command, c.sender, c.size, big);
            EXPECT_EQ(m->startReceived + m->endReceived + m->resultsReceived + m->sendingAllowed, 0)
                << c.command << " from " << c.sender;
            EXPECT_EQ(m->reportsReceived[0] + m->reportsReceived[1], 0) << c.command;
        }
    }
    EXPECT_EQ(link.games[1]->stage, 0);
    EXPECT_EQ(link.host.totalHits, 0);
    EXPECT_EQ(link.host.arrivedMask, 0u);
    EXPECT_FALSE(BallToss_AnyBallActive(link.games[1].get()));
}

TEST(BallTossPeers, ScoresAndStagesFromPeersAreHeldToTheirRanges)
{
    Link link(2);
    BallTossMatch &other = link.matches[1];
    // All four entries are sent and checked although two players take part, so the range of 0 to
    // 99999 also holds for the unused ones.
    const s32 results[4] = { -5, 100000, 2147483647, 1234 };
    BallToss_OnCommand(&other, BALL_TOSS_CMD_RESULTS, 0, 16, results);
    EXPECT_EQ(other.resultsReceived, 1);
    const s32 expected[4] = { 0, 99999, 99999, 1234 };
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(other.results[i], expected[i]);
    }
    const u32 stage = 255;
    BallToss_OnCommand(&other, BALL_TOSS_CMD_STAGE, 0, 4, &stage);
    EXPECT_EQ(link.games[1]->stage, 5);
    const s32 finalScore = 5000000;
    BallToss_OnCommand(&link.matches[0], BALL_TOSS_CMD_FINAL_SCORE, 1, 4, &finalScore);
    EXPECT_EQ(link.host.finalScore[1], 99999);
    // A non-parent ignores final scores: it keeps no match record.
    BallToss_OnCommand(&other, BALL_TOSS_CMD_FINAL_SCORE, 0, 4, &finalScore);
}

TEST(BallTossPeers, OwnThrowsAreNotShownButCountedAndAFloodStaysInTheSlots)
{
    Link link(2);
    BallTossMatch &parent = link.matches[0];
    BallTossThrow own = {};
    own.thrower = 0;
    own.hit = 1;
    own.start = { 0, 100 * FX_ONE, 0 };
    u8 message[BALL_TOSS_THROW_MESSAGE_SIZE];
    BallToss_WriteThrowMessage(&own, message);
    BallToss_OnCommand(&parent, BALL_TOSS_CMD_THROW, 0, sizeof message, message);
    EXPECT_FALSE(BallToss_AnyBallActive(link.games[0].get()));
    EXPECT_EQ(link.host.totalHits, 1);
    // A thousand in one frame, some from thrower indices outside the match.
    for (u32 i = 0; i < 1000; i++) {
        BallTossThrow t = own;
        // Every fourth throw names player 1, which makes 250 of the 1000. The rest name 63 and
        // upwards, up to 60941, which fits u16 and is outside a match of two.
        t.thrower = static_cast<u16>(i % 4 == 0 ? 1 : 2 + i * 61);
        t.speed = i % 2 == 0 ? 32767 * 6 : -32767 * 6;
        BallToss_WriteThrowMessage(&t, message);
        BallToss_OnCommand(&parent, BALL_TOSS_CMD_THROW, 1, sizeof message, message);
    }
    EXPECT_EQ(link.host.totalHits, 1 + 250);
    u32 shown = 0;
    for (const BallTossBall &ball : link.games[0]->balls) {
        shown += ball.state == BALL_TOSS_BALL_REMOTE ? 1 : 0;
    }
    // The 250 counted throws fill every ball slot; those arriving when the slots are taken still
    // count as hits but get no ball.
    EXPECT_EQ(shown, BALL_TOSS_BALLS);
}

} // namespace
