// The minigame toolkit over a link session played by the test: the player
// table and its bounds, ranking, the broken-link latch, the commands 22-26
// from friendly and hostile senders, the vote, the draw, the countdown's
// shutter and sounds, the panels' places and homes, and the result
// screen's reveal, item raise, report and balloon counter.
#include "game/plaza_games/minigame_tool.h"

#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/plaza_games/plaza_games_calls.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = 99;

// Every test starts from fresh heaps, an empty sound log, a cleared news report and zeroed
// arguments. Link hands the table a pointer to args_, so a test can fill in slots, marks or
// profiles after linking and the toolkit calls made on table_ still see them.
class MinigameToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x8000), 0);
        Sound_ResetEffectLog();
        MinigameNews_Reset();
        args_ = {};
    }

    void TearDown() override
    {
        // Tests that loop over cases end their own session, and the countdown test never starts
        // one, so CommSession_End must accept being called with no session running. The command
        // table is emptied first, and the heap goes last because the screens are allocated from
        // it.
        CommCmd_ClearTable();
        CommSession_End();
        Heap_Destroy(kHeap);
    }

    // A session seen from own with the given players' infos arrived.
    void Link(u32 own, const std::vector<u32> &ids, const std::vector<u8> &countries = {})
    {
        CommSession_Start(own);
        for (u32 i = 0; i < ids.size(); i++) {
            CommSessionInfo info {};
            // The trainer id is derived from the link id, so a profile can be traced to its
            // player: link id 0 carries 100, link id 2 carries 102.
            info.trainer.id = 100 + ids[i];
            info.country = i < countries.size() ? countries[i] : 0;
            info.region = static_cast<u8>(ids[i] + 1);
            // The own info is set locally, while every other player must join before the info
            // arrives as a received command. Receive has to return 1, meaning the command was
            // taken.
            if (ids[i] == own) {
                CommSession_SetOwnInfo(&info);
                continue;
            }
            CommSession_Join(ids[i]);
            ASSERT_EQ(CommSession_Receive(ids[i], COMM_CMD_PLAYER_INFO, &info, sizeof info), 1u);
        }
        // The second argument selects a plaza game here. A test that needs a club game initialises
        // the table again with false, or builds its session by hand.
        MinigameTool_InitPlayerTable(&table_, true, nullptr, false, &args_);
    }

    std::vector<u32> SentCommands()
    {
        std::vector<u32> sent;
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const u32 command = CommSession_GetSent(i).command;
            // Commands below the first table id are the session's own traffic, such as sync
            // points. Leaving them out lets a test compare the exact list of minigame commands.
            if (command >= COMM_FIRST_TABLE_ID) {
                sent.push_back(command);
            }
        }
        return sent;
    }

    // Peers reach the sync point too.
    void PeersSync(u32 point)
    {
        // The sync point travels as two bytes, low byte first. The own player is skipped below
        // because the code under test has to reach the point itself; with a single player nothing
        // is sent at all.
        const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
        for (u32 i = 0; i < table_.count; i++) {
            if (i != table_.ownIndex) {
                CommSession_Receive(table_.linkId[i], COMM_CMD_SYNC, bytes, 2);
            }
        }
    }

    MinigameArgs args_ {};
    MinigamePlayerTable table_ {};
};

// A player's index is the position in the table and not the link id. With ids 0, 2 and 3 seen from
// 2, the own index is 1. With six players the count is 4, the number stored, so loops up to count
// stay inside linkId.
TEST_F(MinigameToolTest, PlayerTableHoldsThePlayersInLinkIdOrderAndAtMostFour)
{
    struct Case {
        const char *name;
        u32 own;
        std::vector<u32> ids;
        std::vector<u8> table;
        u32 ownIndex;
    };
    const Case cases[] = {
        { "ids 0, 2, 3", 2, { 0, 2, 3 }, { 0, 2, 3 }, 1 },
        { "alone", 0, { 0 }, { 0 }, 0 },
        { "six accepted, four stored", 1, { 0, 1, 2, 3, 4, 5 }, { 0, 1, 2, 3 }, 1 },
    };
    for (const Case &c : cases) {
        Link(c.own, c.ids);
        ASSERT_EQ(table_.count, c.table.size()) << c.name;
        EXPECT_EQ(std::vector<u8>(table_.linkId, table_.linkId + table_.count), c.table) << c.name;
        EXPECT_EQ(table_.ownIndex, c.ownIndex) << c.name;
        // Link id 1 is in the table only in the case where it is also the own id, and there it
        // sits at index 1. A new case that contains id 1 with another own id needs a different
        // expectation here.
        EXPECT_EQ(MinigameTool_GetPlayerIndex(&table_, 1), c.own == 1 ? 1u : MINIGAME_NO_PLAYER) << c.name;
        EXPECT_EQ(MinigameTool_GetPlayerIndex(&table_, 9), MINIGAME_NO_PLAYER) << c.name;
        // The fallback link id is 0, which is also a real player's id, so this result alone does
        // not tell a caller that the index was bad. The profile lookup returns null instead.
        EXPECT_EQ(MinigameTool_GetPlayerLinkId(&table_, 7), 0u) << c.name << ": an index past the table";
        EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 5), nullptr) << c.name;
        CommSession_End();
    }
}

TEST_F(MinigameToolTest, ProfilesComeFromTheSaveAndLinkInAClubGameAndFromTheArgumentsInAPlaza)
{
    Link(2, { 0, 2 });
    TrainerInfo plazaProfile {};
    args_.profiles[0] = &plazaProfile;
    EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 0), &plazaProfile);
    EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 2), nullptr);

    // The same session is read again as a club game. The plaza profile is still in the arguments,
    // yet the lookup now returns the profile held by the session, recognised by id 100 for link id
    // 0.
    MinigameTool_InitPlayerTable(&table_, false, nullptr, false, &args_);
    EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 0), CommSession_GetPlayerProfile(0));
    ASSERT_NE(MinigameTool_GetPlayerProfile(&table_, 0), nullptr);
    EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 0)->id, 100u);
}

TEST_F(MinigameToolTest, VipMarksFollowTheLobbySlotAndAClubLaunchHasNone)
{
    Link(0, { 0, 1 });
    // The mark is found in two steps: player 1 is in lobby slot 7, and vipMark[7] is set. Player 0
    // has slot 0, whose mark is clear, and index 4 lies past the two players.
    args_.lobbySlot[1] = 7;
    args_.vipMark[7] = 1;
    EXPECT_EQ(MinigameTool_IsPlayerVip(&table_, 1), 1u);
    EXPECT_EQ(MinigameTool_IsPlayerVip(&table_, 0), 0u);
    EXPECT_EQ(MinigameTool_IsPlayerVip(&table_, 4), 0u);
    args_.lobbySlot[1] = 200; // past the list: no VIP, nothing read past it
    EXPECT_EQ(MinigameTool_IsPlayerVip(&table_, 1), 0u);
    // Zeroed arguments put every player in slot 0 with no mark set, so the same lookup gives no
    // VIP without a separate test for a club launch.
    MinigameArgs club {};
    table_.args = &club;
    EXPECT_EQ(MinigameTool_IsPlayerVip(&table_, 1), 0u);
}

TEST_F(MinigameToolTest, RankingSharesTheBetterRankAndSkipsTheNext)
{
    struct Case {
        const char *name;
        std::vector<u32> scores;
        std::vector<u8> ranks;
    };
    // Each expected rank equals the number of strictly higher scores. In 9 5 5 2 both fives have
    // one score above them and get 1, and the 2 has three above it and gets 3, so rank 2 is not
    // given out. The case with the top bit set needs an unsigned comparison: as a signed number
    // 0xFFFFFFFF would be -1 and rank below 5 instead of first.
    const Case cases[] = {
        { "9 5 5 2", { 9, 5, 5, 2 }, { 0, 1, 1, 3 } },
        { "four equal", { 3, 3, 3, 3 }, { 0, 0, 0, 0 } },
        { "top bit set", { 5, 0x80000000u, 1, 0xFFFFFFFFu }, { 2, 1, 3, 0 } },
        { "two players", { 0, 4 }, { 1, 0 } },
        { "ascending", { 1, 2, 3 }, { 2, 1, 0 } },
    };
    for (const Case &c : cases) {
        MinigameScores scores {};
        // Ranks start as 0xEE because zero is a valid rank, and an entry that was never written
        // would otherwise look like a winner.
        std::memset(scores.rank, 0xEE, sizeof scores.rank);
        for (u32 i = 0; i < c.scores.size(); i++) {
            scores.score[i] = c.scores[i];
        }
        MinigameTool_RankScores(&scores, static_cast<u32>(c.scores.size()));
        EXPECT_EQ(std::vector<u8>(scores.rank, scores.rank + c.ranks.size()), c.ranks) << c.name;
    }
    MinigameScores bounded {};
    // The value in gameData is a sentinel that would change if ranking nine players wrote over it.
    bounded.gameData = 0x5A5A5A5A;
    MinigameTool_RankScores(&bounded, 9);
    EXPECT_EQ(bounded.gameData, 0x5A5A5A5Au) << "a count above four ranks only the four entries";
}

TEST_F(MinigameToolTest, ABrokenLinkLatchesEvenWhenTheCountRecovers)
{
    Link(0, { 0, 1 });
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&table_), 0u);
    EXPECT_EQ(args_.linkBroken, 0);
    // One departure drops the connected count below the table's two players. The result is stored
    // in args_.linkBroken, so the return of player 1 brings the count back to two without clearing
    // it.
    CommSession_Leave(1);
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&table_), 1u);
    EXPECT_EQ(args_.linkBroken, 1);
    CommSession_Join(1);
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&table_), 1u) << "latched";
    EXPECT_EQ(MinigameTool_ShutDownLink(&table_), 1u) << "no link state to settle";

    // The copy has the same players but nowhere to keep the latch, and the check must then report
    // 0 instead of following the null pointer.
    MinigamePlayerTable bare = table_;
    bare.args = nullptr;
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&bare), 0u) << "without arguments";

    // Six players connected, four in the table: the game ends.
    CommSession_End();
    // Clearing the arguments also clears the latch. Without this the last check would return 1
    // because of the earlier departure and prove nothing about six players against four entries.
    args_ = {};
    Link(0, { 0, 1, 2, 3, 4, 5 });
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&table_), 1u);
}

// Here the players come from the link's player info exchange and not from the session's infos.
// Profile ids start at 500, so 503 shows that the fourth entry leads to the info accepted for link
// id 3.
TEST_F(MinigameToolTest, WithTheLinksPlayerInfoTheTableStoresFourOfSixAndTheShutdownEndsTheExchange)
{
    CommSession_Start(0);
    CommInfo_Init(nullptr, nullptr);
    ASSERT_EQ(CommInfo_Exists(), 1u);
    for (u32 id = 0; id < 6; id++) {
        if (id != 0) {
            CommSession_Join(id);
        }
        CommPlayerInfo info {};
        info.trainer.id = 500 + id;
        info.country = static_cast<u8>(id);
        // Each info is handed over before its player is accepted, and the table takes its players
        // from the accepted ones.
        CommInfo_OnOwnInfo(id, COMM_INFO_SIZE, &info, nullptr);
        CommInfo_Accept(id);
    }
    ASSERT_EQ(CommInfo_CountAcceptedPlayers(), 6u);
    MinigameTool_InitPlayerTable(&table_, false, nullptr, false, &args_);
    EXPECT_EQ(table_.count, 4u) << "the count is what was stored";
    EXPECT_EQ(std::vector<u8>(table_.linkId, table_.linkId + 4), (std::vector<u8> { 0, 1, 2, 3 }));
    ASSERT_NE(MinigameTool_GetPlayerProfile(&table_, 3), nullptr);
    EXPECT_EQ(MinigameTool_GetPlayerProfile(&table_, 3)->id, 503u);

    // Six connected against four in the table: broken, then the exchange ends.
    EXPECT_EQ(MinigameTool_CheckLinkBroken(&table_), 1u);
    // The shutdown takes more than one call: the first returns 0 while it ends the exchange, and
    // the next returns 1 because nothing is left. A caller repeats it until it gets 1.
    EXPECT_EQ(MinigameTool_ShutDownLink(&table_), 0u);
    EXPECT_EQ(CommInfo_Exists(), 0u);
    EXPECT_EQ(MinigameTool_ShutDownLink(&table_), 1u);
}

// Commands 22 and 23 are the yes and no answers, 24 announces another round and 25 the end. Link
// id 0 is the parent and announces only once every player in the table has answered; a single no
// is enough for 25.
TEST_F(MinigameToolTest, TheParentCountsEachTablePlayersFirstAnswerAndAnnouncesTheOutcome)
{
    struct Answer {
        u32 sender;
        u32 command;
    };
    struct Case {
        const char *name;
        std::vector<u32> ids;
        u32 own;
        std::vector<Answer> answers;
        std::vector<u32> sent;
    };
    // In the third case player 1 answers three times but counts once, and player 2 never answers,
    // so nothing is sent. In the fourth the first answer of player 1 is no, the later yes is
    // ignored, and the yes of player 0 completes the vote with 25. In the sixth only player 0
    // belongs to the table of 0 and 2, so player 2 is still awaited after five answers.
    const Case cases[] = {
        { "two yes", { 0, 1 }, 0, { { 0, 22 }, { 1, 22 } }, { 24 } },
        { "one no of four", { 0, 1, 2, 3 }, 0, { { 1, 22 }, { 3, 23 }, { 0, 22 }, { 2, 22 } }, { 25 } },
        { "repeated answers count once", { 0, 1, 2 }, 0, { { 1, 22 }, { 1, 23 }, { 1, 22 }, { 0, 22 } }, {} },
        { "a repeated no keeps it no", { 0, 1 }, 0, { { 1, 23 }, { 1, 22 }, { 0, 22 } }, { 25 } },
        { "not the parent", { 0, 1 }, 1, { { 0, 22 }, { 1, 22 } }, {} },
        { "strangers 4-15 and absent ids", { 0, 2 }, 0, { { 4, 22 }, { 15, 22 }, { 1, 22 }, { 3, 22 }, { 0, 22 } },
            {} },
        { "a stranger's no changes nothing", { 0, 2 }, 0, { { 9, 23 }, { 1, 23 }, { 0, 22 }, { 2, 22 } }, { 24 } },
    };
    for (const Case &c : cases) {
        Link(c.own, c.ids);
        MinigameScores scores {};
        MinigameResults *results = MinigameTool_NewResults(&table_, &scores, MINIGAME_BALL_TOSS, kHeap);
        ASSERT_NE(results, nullptr);
        // Linking and opening the screen may already have sent something, so the log is emptied to
        // leave only what the answers cause.
        CommSession_ClearSent();
        for (const Answer &a : c.answers) {
            CommCmd_Dispatch(a.sender, a.command, 0, nullptr);
        }
        EXPECT_EQ(SentCommands(), c.sent) << c.name;
        MinigameTool_FreeResults(results);
        // Freeing the results must also take them out of the command table's context, or a late
        // command would be handled with a pointer to freed memory.
        EXPECT_EQ(CommCmd_GetContext(), nullptr) << c.name;
        CommSession_End();
    }
}

TEST_F(MinigameToolTest, DecisionsAndTheDrawCountOnlyFromTheParentAndOfTheRightSize)
{
    Link(1, { 0, 1, 2 });
    MinigameScores scores {};
    MinigameResults *results = MinigameTool_NewResults(&table_, &scores, MINIGAME_BOUNCE, kHeap);
    // None of these senders is link id 0. Players 1 and 2 are in the table, 1 even being the own
    // player, and a decision from them still has to be ignored.
    for (u32 sender : { 1u, 2u, 3u, 7u, 15u }) {
        CommCmd_Dispatch(sender, MINIGAME_CMD_PLAY_AGAIN, 0, nullptr);
    }
    EXPECT_EQ(MinigameTool_GetVote(results)->decided, 0u);
    const u32 value = 1;
    // A draw has no meaning for the result screen even from the parent, so the vote changes only
    // with the end command that follows: decided becomes 1 and playAgain stays 0.
    CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &value); // the intro's command while results are up
    CommCmd_Dispatch(0, MINIGAME_CMD_END, 0, nullptr);
    EXPECT_EQ(MinigameTool_GetVote(results)->decided, 1u);
    EXPECT_EQ(MinigameTool_GetVote(results)->playAgain, 0u);
    MinigameTool_FreeResults(results);

    MinigameIntro *intro = MinigameTool_NewIntro(&table_, MINIGAME_BOUNCE, kHeap);
    ASSERT_NE(intro, nullptr);
    // Eight bytes that begin with a valid 1 are refused because the size must be exactly 4. The
    // two bytes sent before are refused too, and so are correctly sized draws from player 2, who
    // is in the table, and from 5, who is not.
    const u8 wide[8] = { 1, 0, 0, 0, 0, 0, 0, 0 };
    CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 2, &value);
    CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 8, wide);
    CommCmd_Dispatch(2, MINIGAME_CMD_DRAW, 4, &value);
    CommCmd_Dispatch(5, MINIGAME_CMD_DRAW, 4, &value);
    CommCmd_Dispatch(0, MINIGAME_CMD_ANSWER_YES, 0, nullptr); // the result screen's command while the intro is up
    EXPECT_EQ(MinigameTool_IsIntroDone(intro), 0u);
    // 0x101 is 257, far beyond any variant. Only its low byte is kept, which gives variant 1.
    const u32 parent = 0x101;
    CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &parent);
    EXPECT_EQ(MinigameTool_GetIntroDraw(intro), 1u) << "the low byte";
    MinigameTool_FreeIntro(intro);
}

TEST_F(MinigameToolTest, ARefusedSendIsTriedAgainNextFrame)
{
    MinigamePendingSend pending {};
    const u32 value = 2;
    // With no session the send is refused, and the command stays in pending for later. After the
    // retry gets through, pending is empty, which is why a second retry adds nothing to the log.
    MinigameTool_Send(&pending, MINIGAME_CMD_DRAW, &value, 4); // no link yet: refused
    EXPECT_EQ(pending.command, MINIGAME_CMD_DRAW);
    Link(0, { 0, 1 });
    // The log is emptied after linking so that entry 0 read below is the retried draw and not
    // traffic from setting up the session.
    CommSession_ClearSent();
    MinigameTool_RetrySend(&pending);
    EXPECT_EQ(SentCommands(), std::vector<u32> { MINIGAME_CMD_DRAW });
    EXPECT_EQ(CommSession_GetSent(0).firstByte, 2u);
    MinigameTool_RetrySend(&pending);
    EXPECT_EQ(SentCommands().size(), 1u) << "sent once";
}

// The three cases are the parent, the child and a player alone. In each the intro stops at step 10
// until all players reach the sync point, and then it still needs the draw to arrive as a command.
TEST_F(MinigameToolTest, TheIntroRunsToTheSyncAndWaitsForTheParentsDraw)
{
    struct Case {
        u32 own;
        std::vector<u32> ids;
    };
    for (const Case &c : { Case { 0, { 0, 1 } }, Case { 1, { 0, 1 } }, Case { 0, { 0 } } }) {
        const u32 own = c.own;
        Link(own, c.ids);
        MinigameIntro *intro = MinigameTool_NewBalloonPopIntro(&table_, kHeap);
        ASSERT_NE(intro, nullptr);
        CommSession_ClearSent();
        u32 frames = 0;
        // The frame limit turns an intro that gets stuck into a failed assertion instead of a test
        // that never ends.
        while (MinigameTool_GetIntroStep(intro) != 10 && frames < 1000) {
            MinigameTool_StepIntro(intro);
            frames++;
        }
        ASSERT_EQ(MinigameTool_GetIntroStep(intro), 10u) << own;
        EXPECT_EQ(Sound_CountLoggedEffect(1382), c.ids.size()) << "every panel slid in";
        PeersSync(MINIGAME_SYNC_INTRO);
        for (u32 i = 0; i < 40; i++) {
            MinigameTool_StepIntro(intro);
        }
        // Even the parent, which has just chosen the value, is not done here. It uses the draw
        // only when its own command comes back over the link, the same way the child gets it.
        EXPECT_EQ(MinigameTool_IsIntroDone(intro), 0u) << "the value is not here yet";
        const std::vector<u32> sent = SentCommands();
        EXPECT_EQ(sent, own == 0 ? std::vector<u32> { MINIGAME_CMD_DRAW } : std::vector<u32> {}) << own;
        // The parent's draw is random, so it is read back from the last entry of the sent log and
        // then delivered. The child sends nothing, so the test makes up a 1 for it.
        const u32 value = own == 0 ? CommSession_GetSent(CommSession_GetSentCount() - 1).firstByte : 1;
        EXPECT_LT(value, 2u) << "balloon pop never draws 2";
        CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &value);
        MinigameTool_StepIntro(intro);
        EXPECT_EQ(MinigameTool_IsIntroDone(intro), 1u);
        EXPECT_EQ(MinigameTool_GetIntroDraw(intro), value);
        MinigameTool_FreeIntro(intro);
        CommSession_End();
        // The sound log carries over between sessions, and the next case counts its panel sounds
        // from zero.
        Sound_ResetEffectLog();
    }
}

TEST(MinigameDrawTest, WeightsPickTheFirstVariantWhoseRunningSumExceedsTheRoll)
{
    struct Case {
        u32 kind;
        std::vector<u32> counts; // over rolls 0-99
    };
    // For ball toss the running sums are 75, 90 and 100: roll 74 gives variant 0, 75 to 89 give 1,
    // and 90 to 99 give 2. Balloon pop has sums 85, 100 and 100, so variant 2 cannot come from a
    // roll below 100.
    const Case cases[] = {
        { MINIGAME_BALL_TOSS, { 75, 15, 10 } },
        { MINIGAME_BOUNCE, { 85, 15 } },
        { MINIGAME_BALLOON_POP, { 85, 15, 0 } },
    };
    for (const Case &c : cases) {
        std::vector<u32> counts(c.counts.size());
        for (u32 r = 0; r < 100; r++) {
            const u32 drawn = MinigameTool_DrawFromWeights(c.kind, r);
            // The drawn number indexes counts, so it must be checked before use. It also fails
            // when bounce, which has two variants, returns a third.
            ASSERT_LT(drawn, counts.size());
            counts[drawn]++;
        }
        EXPECT_EQ(counts, c.counts) << c.kind;
    }
    EXPECT_EQ(MinigameTool_DrawFromWeights(MINIGAME_BALLOON_POP, 100), 2u) << "past the weights: the last index";
}

TEST(MinigameShutterTest, TheSlitWidensFromThreeLinesToNothingMasked)
{
    struct Case {
        u32 openStep;
        u32 opening;
        u32 masked;
    };
    const Case cases[] = { { 0, 0, 46 }, { 1, 2, 42 }, { 4, 11, 24 }, { 8, 23, 0 }, { 12, 23, 0 } };
    for (const Case &c : cases) {
        u8 lines[MINIGAME_SCREEN_LINES];
        const u32 opening = MinigameShutter_Opening(c.openStep);
        EXPECT_EQ(opening, c.opening);
        MinigameShutter_BuildLines(lines, opening);
        u32 masked = 0;
        for (u32 line = 0; line < MINIGAME_SCREEN_LINES; line++) {
            // The sum counts masked lines only because an entry is 1 when masked and 0 otherwise.
            masked += lines[line];
            if (line < 73 || line > 121 || (line >= 96 - opening && line <= 98 + opening)) {
                EXPECT_EQ(lines[line], 0u) << "line " << line << " step " << c.openStep;
            }
        }
        EXPECT_EQ(masked, c.masked) << c.openStep;
    }
}

TEST_F(MinigameToolTest, TheCountdownBeatsFourTimesThenStartsAndIsBusyToItsLastFrame)
{
    MinigameCountdown *countdown = MinigameTool_NewCountdown(kHeap);
    ASSERT_NE(countdown, nullptr);
    // A countdown that was never started counts as done, and it does so again after each run. That
    // lets the same object play the countdown first and the finish banner afterwards.
    EXPECT_EQ(MinigameTool_IsCountdownDone(countdown), 1u);
    MinigameTool_StartCountdown(countdown);
    u32 frames = 0;
    u32 fullyOpen = 0;
    while (MinigameTool_IsCountdownDone(countdown) == 0 && frames < 1000) {
        MinigameTool_StepCountdown(countdown);
        // Step 8 is the fully open shutter. Counting its frames shows that the shutter stays open
        // through the beats instead of only passing that step on the way to closing.
        fullyOpen += MinigameTool_GetShutterOpenStep(countdown) == 8 ? 1 : 0;
        frames++;
    }
    const SoundEffectLog *log = Sound_GetEffectLog();
    EXPECT_EQ(std::vector<u32>(log->effects, log->effects + log->count),
        (std::vector<u32> { 1501, 1501, 1501, 1501, 1603 }));
    EXPECT_GT(fullyOpen, 100u);
    // Closing leaves step 1 (a 7-line slit) until the end two frames later.
    EXPECT_EQ(MinigameTool_GetShutterOpenStep(countdown), 1u);

    Sound_ResetEffectLog();
    MinigameTool_StartFinishBanner(countdown);
    EXPECT_EQ(Sound_GetEffectLog()->count, 1u);
    EXPECT_EQ(Sound_GetEffectLog()->effects[0], 1521u);
    frames = 0;
    while (MinigameTool_IsCountdownDone(countdown) == 0 && frames < 1000) {
        MinigameTool_StepCountdown(countdown);
        frames++;
    }
    // 1 start + 8 open + 50 hold + 8 close + 2 trailing.
    EXPECT_EQ(frames, 69u);
    MinigameTool_FreeCountdown(countdown);
}

TEST(MinigamePanelTest, PlacesFollowTheSeatsAndBounceItsOwnRule)
{
    struct Case {
        u32 kind;
        u32 count;
        u32 own;
        std::vector<u32> places;
        std::vector<u32> rows;
    };
    // The own player is at place 0 in every case, which is row 18 with four players and row 14
    // with two or three. With four players the places do not run in row order: places 0, 1, 2 and
    // 3 are rows 18, 12, 0 and 6. The same seats differ by game: seen from player 2 of four,
    // player 1 gets place 3 in ball toss but place 2 in bounce.
    const Case cases[] = {
        { MINIGAME_BALL_TOSS, 1, 0, { 0 }, { 0 } },
        { MINIGAME_BALL_TOSS, 2, 1, { 1, 0 }, { 4, 14 } },
        { MINIGAME_BALLOON_POP, 3, 0, { 0, 2, 1 }, { 14, 2, 8 } },
        { MINIGAME_BALL_TOSS, 4, 0, { 0, 2, 3, 1 }, { 18, 0, 6, 12 } },
        { MINIGAME_BALL_TOSS, 4, 2, { 1, 3, 0, 2 }, { 12, 6, 18, 0 } },
        { MINIGAME_BOUNCE, 2, 1, { 1, 0 }, { 4, 14 } },
        { MINIGAME_BOUNCE, 4, 2, { 1, 2, 0, 3 }, { 12, 0, 18, 6 } },
    };
    for (const Case &c : cases) {
        for (u32 i = 0; i < c.count; i++) {
            const u32 place = MinigameTool_PanelPlace(c.kind, c.count, i, c.own);
            EXPECT_EQ(place, c.places[i]) << c.kind << "/" << c.count << "/" << c.own << " player " << i;
            EXPECT_EQ(MinigameTool_PanelRow(c.count, place), c.rows[i]);
        }
    }
    // An out of range count or player falls back to 0, a valid place and row, so drawing can go on
    // with it.
    EXPECT_EQ(MinigameTool_PanelPlace(MINIGAME_BALL_TOSS, 7, 5, 6), 0u) << "out of range";
    EXPECT_EQ(MinigameTool_PanelRow(9, 2), 0u);
}

TEST(MinigamePanelTest, HomesShowRegionsOnlyWhenEveryoneSharesACountry)
{
    struct Case {
        std::vector<u32> countries;
        std::vector<u32> lines;
    };
    // Country 0 means there is nothing to show, so two zeros give no line although they are equal.
    // With 5 and 0 the countries differ, so the first player shows the country and the second
    // shows nothing. A player alone has nobody to differ from and shows the region.
    const Case cases[] = {
        { { 0, 0 }, { MINIGAME_HOME_NONE, MINIGAME_HOME_NONE } },
        { { 5, 5 }, { MINIGAME_HOME_REGION, MINIGAME_HOME_REGION } },
        { { 5, 7 }, { MINIGAME_HOME_COUNTRY, MINIGAME_HOME_COUNTRY } },
        { { 5, 0 }, { MINIGAME_HOME_COUNTRY, MINIGAME_HOME_NONE } },
        { { 5 }, { MINIGAME_HOME_REGION } },
    };
    for (const Case &c : cases) {
        const u32 differ = MinigameTool_CountriesDiffer(c.countries.data(), static_cast<u32>(c.countries.size()));
        for (u32 i = 0; i < c.countries.size(); i++) {
            EXPECT_EQ(MinigameTool_HomeLine(differ, c.countries[i]), c.lines[i]) << i;
        }
    }
}

TEST(MinigameKitTest, EasedMotionLandsExactlyOnItsTarget)
{
    MinigameMotion motion;
    MinigameMotion_Start(&motion, -200 * 4096, 0, 0, 16);
    for (s32 t = 0; t < 16; t++) {
        EXPECT_EQ(MinigameMotion_Step(&motion, t), 0u);
        // From rest the distance covered grows with the square of the frame: after 8 of 16 frames
        // it is 64/256, a quarter, so the position is -150 * 4096. The largest product, 200 * 4096
        // * 225, is about 184 million and fits in 32 bits.
        EXPECT_EQ(motion.position, -200 * 4096 + 200 * 4096 * t * t / 256) << t;
    }
    EXPECT_EQ(MinigameMotion_Step(&motion, 16), 1u);
    EXPECT_EQ(motion.position, 0);
    // Stepping past the last frame must hold the target. The same formula at frame 40 would
    // overshoot far beyond it.
    EXPECT_EQ(MinigameMotion_Step(&motion, 40), 1u);
    EXPECT_EQ(motion.position, 0);
    // At 28 units a frame the start speed covers 224 of the 247 units in 8 frames, so the
    // acceleration has to make up the remaining 23 for the motion to end exactly on -8.
    MinigameMotion_Start(&motion, -255 * 4096, -8 * 4096, 28 * 4096, 8);
    MinigameMotion_Step(&motion, 8);
    EXPECT_EQ(motion.position, -8 * 4096) << "with a start speed";
    MinigameMotion_Start(&motion, 0, 100, 0, 0);
    EXPECT_EQ(MinigameMotion_Step(&motion, 1), 1u) << "no frames: no division by zero";
}

TEST(MinigameKitTest, OnlyFourMessagesHaveVipVariantsAndItemsRiseWithinTheirGroupOfThree)
{
    const u32 messages[][3] = { { 2, 2, 20 }, { 10, 10, 21 }, { 17, 17, 22 }, { 18, 18, 23 }, { 0, 0, 0 },
        { 3, 3, 3 } };
    for (const auto &m : messages) {
        EXPECT_EQ(MinigameTool_VipMessage(m[0], false), m[1]);
        EXPECT_EQ(MinigameTool_VipMessage(m[0], true), m[2]);
    }
    // Items 0 to 2 form one group, 3 to 5 the next, and so on up to 26. An item moves up by one
    // inside its group and stays put at the top, so 4 becomes 5 but 5 does not become 6.
    const s32 items[][2] = { { 0, 1 }, { 1, 2 }, { 2, 2 }, { 4, 5 }, { 5, 5 }, { 26, 26 }, { 25, 26 } };
    for (const auto &item : items) {
        EXPECT_EQ(MinigameTool_RaiseItem(item[0]), item[1]) << item[0];
    }
}

class MinigameResultsTest : public MinigameToolTest {
protected:
    // Runs the screen to its end, the peers joining each sync; the frames.
    u32 Run(MinigameResults *results, std::vector<s32> *messages = nullptr)
    {
        u32 frames = 0;
        s32 last = -1;
        while (MinigameTool_IsResultsDone(results) == 0 && frames < 5000) {
            MinigameTool_StepResults(results);
            PeersSync(MINIGAME_SYNC_RESULTS);
            const s32 message = MinigameTool_GetResultsMessage(results, 0);
            if (messages != nullptr && message != last && message >= 0) {
                messages->push_back(message);
            }
            last = message;
            frames++;
        }
        return frames;
    }
};

TEST_F(MinigameResultsTest, ARankedPlazaGameRaisesTheWinnersItemAndReportsTheWinners)
{
    struct Case {
        const char *name;
        std::vector<u32> scores;
        u32 own;
        s32 item;
        s32 itemAfter;
        std::vector<s32> messages;
        u32 reportCount;
        bool vip;
    };
    // Item 4 rises to 5 with message 2, while 5 is already the top of its group and gets message
    // 19 instead. When all scores are 0 everyone shares rank 0, yet nobody counts as a winner, so
    // the item stays and no report goes out. For a VIP, 17, 18 and 2 turn into 22, 23 and 20,
    // while 19 and 9 are not among the messages with a variant.
    const Case cases[] = {
        { "winner with 4", { 8, 3 }, 0, 4, 5, { 1, 17, 2 }, 1, false },
        { "winner with 5", { 8, 3 }, 0, 5, 5, { 1, 17, 19 }, 1, false },
        { "loser", { 8, 3 }, 1, 4, 4, { 1, 18, 9 }, 0, false },
        { "all scores 0", { 0, 0, 0, 0 }, 0, 4, 4, { 1, 18, 9 }, 0, false },
        { "tied winners", { 6, 6, 1 }, 0, 0, 1, { 1, 17, 2 }, 2, false },
        { "a VIP winner", { 8, 3 }, 0, 4, 5, { 1, 22, 20 }, 1, true },
        { "a VIP loser", { 8, 3 }, 1, 4, 4, { 1, 23, 9 }, 0, true },
    };
    for (const Case &c : cases) {
        std::vector<u32> ids;
        for (u32 i = 0; i < c.scores.size(); i++) {
            ids.push_back(i);
        }
        Link(c.own, ids);
        for (u32 i = 0; i < MINIGAME_PLAYERS; i++) {
            // Lobby slots start at 10 so that they differ from the table indexes. A report naming
            // slot 10 therefore proves that the winner's index was translated.
            args_.lobbySlot[i] = static_cast<u8>(10 + i);
        }
        args_.itemValue = c.item;
        args_.vipMark[10 + c.own] = c.vip ? 1 : 0;
        MinigameScores scores {};
        for (u32 i = 0; i < c.scores.size(); i++) {
            scores.score[i] = c.scores[i];
        }
        MinigameTool_RankScores(&scores, table_.count);
        MinigameNews_Reset();
        MinigameResults *results = MinigameTool_NewBallTossResults(&table_, &scores, kHeap);
        std::vector<s32> messages;
        Run(results, &messages);
        EXPECT_EQ(MinigameTool_IsResultsDone(results), 1u) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(args_.itemValue, c.itemAfter) << c.name;
        // A plaza game holds no vote, so the decision stays 0 even after the screen has finished.
        EXPECT_EQ(MinigameTool_GetReplayDecision(results), 0u) << c.name;
        const MinigameNewsReport report = MinigameNews_GetLastReport();
        EXPECT_EQ(report.sent, c.reportCount != 0 ? 1u : 0u) << c.name;
        EXPECT_EQ(report.count, c.reportCount) << c.name;
        if (c.reportCount != 0) {
            EXPECT_EQ(report.slots[0], 10u) << c.name;
        }
        EXPECT_EQ(Sound_CountLoggedEffect(1382), c.scores.size()) << c.name << ": every panel slid in";
        MinigameTool_FreeResults(results);
        CommSession_End();
        Sound_ResetEffectLog();
    }
}

struct RegisteredNews {
    LobbySystem *lobby;
    u32 kind;
    u32 count;
    u8 slots[4];
    u32 calls;
};
// The sender registered below is a lambda without captures, so it can record what it was given
// only in a variable with static storage.
RegisteredNews sRegisteredNews;

TEST_F(MinigameResultsTest, APlazaWinnerReachesTheRegisteredNewsSenderWithTheArgumentsLobby)
{
    sRegisteredNews = {};
    PlazaGames_RegisterResultNews([](LobbySystem *lobby, u32 kind, u32 count, u8 a, u8 b, u8 c, u8 d) {
        // The new record is built in full before it is assigned, so calls + 1 reads the old count
        // and a second report would show as 2.
        sRegisteredNews = { lobby, kind, count, { a, b, c, d }, sRegisteredNews.calls + 1 };
    });
    Link(0, { 0, 1, 2 });
    for (u32 i = 0; i < MINIGAME_PLAYERS; i++) {
        args_.lobbySlot[i] = static_cast<u8>(3 + i);
    }
    // Only the lobby's identity matters here: the sender is the test's.
    alignas(8) u8 lobbyStandIn[8] = {};
    args_.lobby = reinterpret_cast<LobbySystem *>(lobbyStandIn);
    MinigameScores scores {};
    // Players 0 and 2 tie for first with 4 points. Their lobby slots are 3 and 5, so the sender
    // must get a count of 2 and the slots 3, 5, 0, 0, with the unused places zero.
    scores.score[0] = 4;
    scores.score[1] = 1;
    scores.score[2] = 4;
    MinigameTool_RankScores(&scores, table_.count);
    MinigameResults *results = MinigameTool_NewBounceResults(&table_, &scores, kHeap);
    Run(results);
    MinigameTool_FreeResults(results);
    // The sender is global, so it is removed again to keep later tests from reporting into this
    // record.
    PlazaGames_RegisterResultNews(nullptr);
    EXPECT_EQ(sRegisteredNews.calls, 1u);
    EXPECT_EQ(sRegisteredNews.lobby, args_.lobby);
    EXPECT_EQ(sRegisteredNews.kind, 1u);
    EXPECT_EQ(sRegisteredNews.count, 2u);
    const u8 slots[4] = { 3, 5, 0, 0 };
    EXPECT_EQ(std::memcmp(sRegisteredNews.slots, slots, 4), 0);
}

TEST_F(MinigameResultsTest, RanksPastThePlayersAreShownLastInsteadOfWaitedForEver)
{
    Link(0, { 0, 1 });
    MinigameScores scores {};
    scores.score[0] = 3;
    scores.score[1] = 1;
    scores.rank[0] = 0;
    // The rank is written by hand because MinigameTool_RankScores gives no value above 3. Panels
    // appear by rank, and a screen waiting for a place that never comes up would run to the frame
    // limit; both slide-in sounds show that this player was still revealed.
    scores.rank[1] = 200;
    MinigameResults *results = MinigameTool_NewBallTossResults(&table_, &scores, kHeap);
    EXPECT_LT(Run(results), 5000u);
    EXPECT_EQ(MinigameTool_IsResultsDone(results), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1382), 2u);
    MinigameTool_FreeResults(results);
}

TEST_F(MinigameResultsTest, TwoPlayersAppearTogetherAfterTheStartMessage)
{
    Link(0, { 0, 1 });
    MinigameScores scores {};
    scores.score[0] = 2;
    scores.score[1] = 1;
    MinigameTool_RankScores(&scores, 2);
    MinigameResults *results = MinigameTool_NewBounceResults(&table_, &scores, kHeap);
    u32 cleared = 0;
    u32 frames = 0;
    // The loop stops on the first frame with any slide-in sound, so a count of 2 right after it
    // means both panels started on that same frame.
    while (Sound_CountLoggedEffect(1382) == 0 && frames < 1000) {
        MinigameTool_StepResults(results);
        frames++;
        if (cleared == 0 && MinigameTool_GetResultsStep(results) == 5) {
            cleared = frames;
        }
    }
    EXPECT_EQ(Sound_CountLoggedEffect(1382), 2u) << "both at once";
    // The reveal's first frame, its 32 frames, then the panels' first move.
    EXPECT_EQ(frames - cleared, 34u);
    MinigameTool_FreeResults(results);
}

TEST_F(MinigameResultsTest, TheBalloonTotalIsCountedOutAndTenOrMoreRaisesAndReports)
{
    struct Case {
        u32 total;
        s32 itemAfter;
        u32 reports;
        u32 shownAtEnd;
        u32 animation;
        std::vector<s32> messages;
    };
    // The limit lies between 9 and 10: ten raises the item from 4 to 5 and reports all three
    // players, nine does neither. The counter shows at most 15 and then starts over, so 17 ends on
    // 17 - 15 = 2 with animation 2, while exactly 15 still shows 15 with animation 0.
    const Case cases[] = {
        { 9, 4, 0, 9, 0, { 1, 7, 9 } },
        { 10, 5, 1, 10, 0, { 1, 7, 8 } },
        { 17, 5, 1, 2, 2, { 1, 7, 8 } },
        { 15, 5, 1, 15, 0, { 1, 7, 8 } },
    };
    for (const Case &c : cases) {
        Link(0, { 0, 1, 2 });
        args_.itemValue = 4;
        MinigameScores scores {};
        // Balloon pop is judged by the shared total in gameData, so the individual scores stay
        // zero and are never ranked.
        scores.gameData = c.total;
        MinigameNews_Reset();
        MinigameResults *results = MinigameTool_NewBalloonPopResults(&table_, &scores, kHeap);
        std::vector<s32> messages;
        Run(results, &messages);
        EXPECT_EQ(MinigameTool_IsResultsDone(results), 1u) << c.total;
        EXPECT_EQ(Sound_CountLoggedEffect(1404), c.total) << c.total;
        EXPECT_EQ(MinigameTool_GetCounterShown(results), c.shownAtEnd) << c.total;
        EXPECT_EQ(MinigameTool_GetCounterAnimation(results), c.animation) << c.total;
        EXPECT_EQ(args_.itemValue, c.itemAfter) << c.total;
        EXPECT_EQ(MinigameNews_GetLastReport().sent, c.reports) << c.total;
        if (c.reports != 0) {
            EXPECT_EQ(MinigameNews_GetLastReport().count, 3u);
        }
        EXPECT_EQ(messages, c.messages) << c.total;
        MinigameTool_FreeResults(results);
        CommSession_End();
        Sound_ResetEffectLog();
    }
}

TEST_F(MinigameResultsTest, AClubGameNeverTouchesTheItemAndEndsInTheVote)
{
    struct Case {
        const char *name;
        bool yes;
        bool peerYes;
        u32 decision;
        bool endMessage;
    };
    const Case cases[] = {
        { "both yes", true, true, 1, false },
        { "one no", true, false, 0, true },
    };
    for (const Case &c : cases) {
        CommSession_Start(0);
        CommSessionInfo info {};
        CommSession_SetOwnInfo(&info);
        CommSession_Join(1);
        CommSession_Receive(1, COMM_CMD_PLAYER_INFO, &info, sizeof info);
        // The session is built by hand because Link makes a plaza table, and this test needs the
        // club setting.
        MinigameTool_InitPlayerTable(&table_, false, nullptr, false, &args_);
        args_.itemValue = 4;
        MinigameScores scores {};
        scores.score[0] = 5;
        MinigameTool_RankScores(&scores, 2);
        MinigameResults *results = MinigameTool_NewBallTossResults(&table_, &scores, kHeap);
        MinigameTool_AnswerReplay(results, c.yes);
        bool sawEnd = false;
        u32 frames = 0;
        while (MinigameTool_IsResultsDone(results) == 0 && frames < 5000) {
            // Emptying the log before each step keeps a command from an earlier frame from being
            // delivered a second time.
            CommSession_ClearSent();
            MinigameTool_StepResults(results);
            PeersSync(MINIGAME_SYNC_RESULTS);
            // The link hands every command back to its sender as well.
            for (std::vector<u32> sent = SentCommands(); !sent.empty(); sent = SentCommands()) {
                CommSession_ClearSent();
                for (u32 command : sent) {
                    CommCmd_Dispatch(0, command, 0, nullptr);
                    if (command == MINIGAME_CMD_ANSWER_YES || command == MINIGAME_CMD_ANSWER_NO) {
                        CommCmd_Dispatch(1, c.peerYes ? MINIGAME_CMD_ANSWER_YES : MINIGAME_CMD_ANSWER_NO, 0, nullptr);
                    }
                }
            }
            sawEnd = sawEnd || MinigameTool_GetResultsMessage(results, 1) == 6;
            frames++;
        }
        EXPECT_EQ(MinigameTool_IsResultsDone(results), 1u) << c.name;
        EXPECT_EQ(MinigameTool_GetReplayDecision(results), c.decision) << c.name;
        EXPECT_EQ(sawEnd, c.endMessage) << c.name;
        // The own player won with 5 against 0, which in a plaza would raise item 4 to 5 and send a
        // report. In a club game neither may happen.
        EXPECT_EQ(args_.itemValue, 4) << c.name;
        EXPECT_EQ(MinigameNews_GetLastReport().sent, 0u) << c.name;
        MinigameTool_FreeResults(results);
        CommSession_End();
    }
}

} // namespace
