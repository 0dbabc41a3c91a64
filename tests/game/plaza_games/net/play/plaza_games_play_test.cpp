// The three plaza games played by two to four real processes, each with
// its stylus driven by a script: a field opened once, then forked into the
// players beside the program's match server on 127.0.0.1. The players meet
// in the online club and its gathering room starts the game on the real
// link (StartGameFromClub, the one place that knows how a game is
// reached). During play every process strokes its own pattern; each prints
// what it saw (the result screen's scores and ranks, balloon pop's pops in
// order, bounce's falls and the others' icon drops) and the parent compares
// the processes' accounts.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online_club/online_club_session.h"
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_app.h"
#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "game/plaza_games/bounce/bounce_app.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "game/plaza_games/minigame_tool.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/club_matching_script.h"
#include "support/fork_run.h"
#include "support/minigame_tool_archive.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/signature_pad_data.h"
#include "support/stylus_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;
constexpr u32 kBallTossStageArchive = 189;

// The club's side of a start: the matching screen's stand-in logs in and
// holds until every player is matched and accepted; back from the game it
// ends the link and leaves.
SaveData *sSave;
std::string sAskedMark;
u32 sIndex;
u32 sPlayers;
bool sJoining;
bool sEnding;
onlinetest::Records sRecords;

bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0) {
            if (CommState_StartOnlineClub(sSave, kClubWorkSize) == nullptr) {
                std::printf("the club's link did not start\n");
                return true;
            }
            // Two players take the club's two-player mode; more stay in
            // the group mode.
            if (sPlayers == 2) {
                CommState_SetOnlineMode19();
            }
            test::Touch(sAskedMark);
        }
        if (OnlineMatch_Exists() != 0) {
            onlinetest::PollFriends();
        }
        onlinetest::ClubJoinStep(sIndex, &sJoining);
        if (CommState_GetState() != CommStateId::Matched || Comm_GetConnectedCount() != sPlayers) {
            return false;
        }
        if (CommInfo_Exists() == 0) {
            CommInfo_Init(sSave, nullptr);
            CommInfo_SendOwnInfo();
            return false;
        }
        for (u32 id = 0; id < sPlayers; id++) {
            if (CommInfo_GetPlayerProfile(id) == nullptr) {
                return false;
            }
        }
        for (u32 id = 0; id < sPlayers; id++) {
            CommInfo_Accept(id);
        }
        return CommInfo_CountAcceptedPlayers() == sPlayers;
    }
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

// What one process saw of its game.
struct Seen {
    std::vector<u32> pops;      // balloon numbers in the order they popped
    u32 ownLinkId = 0;
    u32 ownFalls = 0;
    u32 drops[4] = {};          // the others' icons dropped, by link id
    bool playing = false;
    u32 throws = 0;             // own balls thrown
    s32 ownScore = 0;
    u8 ballStates[BALL_TOSS_BALLS] = {};
    // Balloon pop: every shot that reached the balloon (sender, balloon,
    // air, bonus), and the pick-up signs that rose over another's seat.
    std::vector<std::string> shots;
    std::vector<std::string> signs;
    bool shotActive[BALLOON_POP_SHOTS] = {};
    BalloonPopShot lastShots[BALLOON_POP_SHOTS] = {};
    bool signActive[BALLOON_POP_SIGNS] = {};
};
Seen sSeen;

u32 NotePop(void *, u32 balloonNumber)
{
    sSeen.pops.push_back(balloonNumber);
    return 0;
}

void WatchBalloonPop(BalloonPopGame *game, void *)
{
    game->popLog = NotePop;
    sSeen.ownLinkId = game->ownId;
    sSeen.playing = game->running != 0 && game->gameOver == 0;
    // A sign rises with the peer's shot that carries the bonus: the shot
    // that set off since the last frame names whose seat it stands over.
    for (u32 i = 0; i < BALLOON_POP_SIGNS; i++) {
        const BalloonPopPickupSign &sign = game->signs[i];
        if (sign.active != 0 && !sSeen.signActive[i]) {
            s32 sender = -1;
            for (u32 k = 0; k < BALLOON_POP_SHOTS; k++) {
                const BalloonPopShot &shot = game->shots[k];
                if (shot.active != 0 && !sSeen.shotActive[k] && shot.bonusKind == sign.kind && shot.sender != game->ownId) {
                    sender = shot.sender;
                }
            }
            char text[64];
            std::snprintf(text, sizeof text, "%u/%d/%u", sign.kind, sender,
                sender < 0 ? 9u : BalloonPop_GetSeat(game, static_cast<u32>(sender)));
            sSeen.signs.push_back(text);
        }
        sSeen.signActive[i] = sign.active != 0;
    }
    // A shot is noted as it reaches the balloon: an own shot takes its
    // bonus on the way, where it passes an item at the own seat.
    for (u32 i = 0; i < BALLOON_POP_SHOTS; i++) {
        const BalloonPopShot &shot = game->shots[i];
        // A slot freed and taken again within one frame: the new shot
        // starts from a seat, more than one step away.
        const BalloonPopShot &before = sSeen.lastShots[i];
        const bool jumped = shot.active != 0 && std::abs(shot.x - before.x) + std::abs(shot.y - before.y) > 5;
        if ((shot.active == 0 || jumped) && sSeen.shotActive[i]) {
            const BalloonPopShot &last = sSeen.lastShots[i];
            char text[64];
            std::snprintf(text, sizeof text, "%u/%u/%d/%u", last.sender, last.balloonNumber, last.amount, last.bonusKind);
            sSeen.shots.push_back(text);
        }
        sSeen.shotActive[i] = shot.active != 0;
        sSeen.lastShots[i] = shot;
    }
}

void WatchBallToss(BallTossGame *game, void *)
{
    for (u32 i = 0; i < BALL_TOSS_BALLS; i++) {
        if (game->balls[i].state == BALL_TOSS_BALL_OWN && sSeen.ballStates[i] != BALL_TOSS_BALL_OWN) {
            sSeen.throws++;
        }
        sSeen.ballStates[i] = game->balls[i].state;
    }
    sSeen.ownScore = game->score;
    sSeen.playing = game->counting != 0 && game->frame < game->length;
}

void WatchBounce(BounceApp *app, void *)
{
    if (app->game == nullptr) {
        return;
    }
    const BounceGame *game = app->game;
    sSeen.ownLinkId = static_cast<u32>(game->ownNetId);
    sSeen.ownFalls = game->effects.ownFalls;
    for (u32 id = 0; id < 4; id++) {
        sSeen.drops[id] = game->effects.iconDrops[id];
    }
    sSeen.playing = app->state == 10;
}

struct Case {
    const char *name;
    u32 choice; // the matching screen's choice: 13-15
    u32 kind;
    u32 players;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Each player's own pattern, so that their scores differ.
test::StylusScript StylusFor(u32 kind, u32 index)
{
    test::StylusScript s;
    const u16 i = static_cast<u16>(index);
    switch (kind) {
    case MINIGAME_BALL_TOSS:
        // Straight flicks from the bottom edge that reach the still
        // bucket, at a pace of the player's own.
        s.Stroke(128, 180, 128, 30, 6).Up(10 + 12 * i);
        break;
    case MINIGAME_BOUNCE:
        // Player 0 leaves the figure alone (it tips and falls); the
        // others steer it in small circles of their own size.
        if (index == 0) {
            s.Up(1);
        } else {
            for (u32 t = 0; t < 40; t++) {
                const s32 r = 6 + 4 * static_cast<s32>(i);
                s.Hold(static_cast<u16>(128 + (t % 2 == 0 ? r : -r) * (t % 4 < 2 ? 1 : -1) / 2),
                    static_cast<u16>(128 + (t % 8 < 4 ? r : -r) / 2), 1);
            }
        }
        break;
    default:
        // Full presses of the pump, more often for later players; player 1
        // pumps as fast as it can, so that its shots cross the ring in
        // every rest of the items at its seat.
        if (index == 1) {
            s.Stroke(128, 40, 128, 150, 3).Up(2);
        } else {
            s.Stroke(128, 40, 128, 150, 10).Up(4 + 10 * (3 - i));
        }
        break;
    }
    return s.Repeating();
}

class PlazaGamesPlayTest : public test::SceneField, public testing::WithParamInterface<Case> {
protected:
    void WriteExtraData() override
    {
        test::WriteMinigameToolArchive();
        test::WriteBattleFrameArchive();
        test::WriteTouchPanelArchive();
        // Ball toss's stage table: one stage whose bucket turns a full
        // round in about four seconds, so that every seat's flicks score.
        const s32 stage[6] = { 1000, 300, 0, 0, 0, 2500 };
        std::vector<u8> bytes;
        for (s32 word : stage) {
            for (u32 b = 0; b < 4; b++) {
                bytes.push_back(static_cast<u8>(static_cast<u32>(word) >> (8 * b)));
            }
        }
        test::WriteDataFile(Archive_GetPath(kBallTossStageArchive), test::BuildArchive({ bytes }));
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::MinigameToolBanks(); }

    // The way into the game: this process goes online, meets the others in
    // the club and takes the game the case names from the gathering room;
    // false when the online parts could not start. The script runs on from
    // here; the game is on once a launch is noted.
    bool StartGameFromClub(u32 index, const Case &c)
    {
        if (!onlinetest::StartOnlineParts(index)) {
            return false;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, c.players, sRecords);
        sIndex = index;
        sPlayers = c.players;
        sJoining = false;
        sEnding = false;
        sSave = save_;
        sAskedMark = base_ + "/asked_" + std::to_string(index);
        test::ClubMatchingScript_Set({ c.choice, ONLINE_CLUB_CHOICE_LEAVE });
        OnlineClubRoom_SetStandInAnswers({ { 1, 0 } });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        return true;
    }

    // One player's whole run; prints what it saw.
    int Play(u32 index, const Case &c)
    {
        test::StartPxiChannelInChild();
        Input_Init();
        MinigameTool_ResetProgress();
        PlazaGames_ResetLaunches();
        sSeen = {};
        BalloonPop_SetWatchForTests(WatchBalloonPop, nullptr);
        Bounce_SetWatchForTests(WatchBounce, nullptr);
        BallToss_SetWatchForTests(WatchBallToss, nullptr);
        if (!StartGameFromClub(index, c)) {
            std::printf("no socket layer\n");
            return 1;
        }
        const test::StylusScript stylus = StylusFor(c.kind, index);
        u64 stroke = 0;
        u32 tick = 0;
        bool inGame = false;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(300);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
            inGame = inGame || PlazaGames_GetLastLaunch().launches != 0;
            const MinigameProgress progress = MinigameTool_GetProgress();
            // The pen works only in play: the result screen's vote is
            // answered with the keys.
            const bool play = inGame && progress.resultPlayers == 0 && sSeen.playing;
            Input_SetTouchAutoSampling(1);
            if (play) {
                stylus.Apply(stroke++);
            } else {
                test::StylusUp();
            }
            std::vector<SimButton> keys;
            if (MinigameTool_IsVoteWaiting() != 0 && ++tick % 2 == 0) {
                keys = { SIM_BUTTON_B };
            }
            Comm_Update();
            Frame(keys);
            const bool login = CommState_GetState() == CommStateId::OnlineLogin;
            std::this_thread::sleep_for(std::chrono::milliseconds(login ? 16 : inGame ? 8 : 2));
        }
        BalloonPop_SetWatchForTests(nullptr, nullptr);
        Bounce_SetWatchForTests(nullptr, nullptr);
        BallToss_SetWatchForTests(nullptr, nullptr);
        const auto now = std::chrono::steady_clock::now();
        const MinigameProgress p = MinigameTool_GetProgress();
        std::printf("took %lld s, stylus frames %llu\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()),
            static_cast<unsigned long long>(stroke));
        std::printf("game kind %u launches %u ended %u after %u\n", PlazaGames_GetLastLaunch().kind,
            PlazaGames_GetLastLaunch().launches, p.ended, Var(kAfter));
        std::printf("result players %u scores", p.resultPlayers);
        for (u32 i = 0; i < 4; i++) {
            std::printf(" %u", p.results.score[i]);
        }
        std::printf(" ranks");
        for (u32 i = 0; i < 4; i++) {
            std::printf(" %u", p.results.rank[i]);
        }
        std::printf(" joint %u\n", p.results.gameData);
        std::printf("pops %zu:", sSeen.pops.size());
        for (u32 n : sSeen.pops) {
            std::printf(" %u", n);
        }
        std::printf("\nthrows %u own score %d", sSeen.throws, sSeen.ownScore);
        // The shots sorted: each screen takes a peer's shot when its
        // message arrives, so only the set is shared, not the order.
        std::sort(sSeen.shots.begin(), sSeen.shots.end());
        std::printf("\nshots %zu:", sSeen.shots.size());
        for (const std::string &shot : sSeen.shots) {
            std::printf(" %s", shot.c_str());
        }
        std::printf("\nown link %u signs %zu:", sSeen.ownLinkId, sSeen.signs.size());
        for (const std::string &sign : sSeen.signs) {
            std::printf(" %s", sign.c_str());
        }
        std::printf("\nfalls link %u own %u drops %u %u %u %u\n", sSeen.ownLinkId, sSeen.ownFalls, sSeen.drops[0],
            sSeen.drops[1], sSeen.drops[2], sSeen.drops[3]);
        std::fflush(stdout);
        return 0;
    }

    std::vector<test::ChildResult> Run(const Case &c)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        base_ = dir_.file("marks");
        std::filesystem::create_directory(base_);
        onlinetest::MakeRecords(&sRecords, c.players);
        auto service = onlinetest::StartLinkService();
        if (!service->Ready()) {
            ADD_FAILURE() << "the online service did not start";
            return {};
        }
        std::vector<std::function<int()>> bodies;
        for (u32 i = 0; i < c.players; i++) {
            bodies.push_back([&, i]() -> int {
                // Player 0 hosts the match; the others join it.
                if (i != 0 && !test::WaitUntil([&] { return test::PathExists(base_ + "/asked_0"); }, 60000)) {
                    return 2;
                }
                return Play(i, c);
            });
        }
        return test::ForkRunSideBySide(bodies, 360);
    }

    std::string base_;
};

// The line of a process's output that starts with the key, without it.
std::string LineOf(const std::string &out, const std::string &key)
{
    const size_t at = out.find("\n" + key);
    if (at == std::string::npos) {
        return {};
    }
    const size_t from = at + 1 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

// Every process came through its game to the club and back to the field.
void ExpectAllPlayed(const std::vector<test::ChildResult> &results, const Case &c)
{
    ASSERT_EQ(results.size(), c.players);
    char game[64];
    std::snprintf(game, sizeof game, "game kind %u launches 1 ended 1 after 1\n", c.kind);
    for (u32 i = 0; i < c.players; i++) {
        const std::string &out = results[i].output;
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        EXPECT_NE(out.find(game), std::string::npos) << "player " << i << ":\n" << out;
        std::printf("player %u took %s\n  result players %s\n  pops %s\n  throws %s\n  falls %s\n", i,
            LineOf("\n" + out, "took ").c_str(), LineOf("\n" + out, "result players ").c_str(),
            LineOf("\n" + out, "pops ").c_str(), LineOf("\n" + out, "throws ").c_str(),
            LineOf("\n" + out, "falls ").c_str());
    }
}

// The same result line on every process, naming every player.
void ExpectSameResults(const std::vector<test::ChildResult> &results, const Case &c)
{
    const std::string first = LineOf("\n" + results[0].output, "result players ");
    EXPECT_EQ(first.substr(0, 2), std::to_string(c.players) + " ") << results[0].output;
    for (u32 i = 1; i < results.size(); i++) {
        EXPECT_EQ(LineOf("\n" + results[i].output, "result players "), first)
            << "player 0:\n" << results[0].output << "player " << i << ":\n" << results[i].output;
    }
}

// The numbers of a line after the key, up to the next word.
std::vector<s64> NumbersAfter(const std::string &line, const std::string &key)
{
    std::vector<s64> out;
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return out;
    }
    std::istringstream in(line.substr(at + key.size()));
    s64 n;
    while (in >> n) {
        out.push_back(n);
    }
    return out;
}

class PlazaGamesBallTossTest : public PlazaGamesPlayTest {};

// Ball toss: the flicks score, every process shows the same scores and
// ranks, and each player's own count is among them.
TEST_P(PlazaGamesBallTossTest, EveryProcessEndsWithTheSameRanking)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c);
    ExpectAllPlayed(results, c);
    if (HasFailure()) {
        return;
    }
    ExpectSameResults(results, c);
    const std::vector<s64> scores = NumbersAfter(LineOf("\n" + results[0].output, "result players "), "scores ");
    ASSERT_GE(scores.size(), 4u);
    for (u32 i = 0; i < c.players; i++) {
        const std::vector<s64> own = NumbersAfter(LineOf("\n" + results[i].output, "throws "), "own score ");
        ASSERT_EQ(own.size(), 1u) << results[i].output;
        EXPECT_GT(own[0], 0) << "player " << i << " never scored:\n" << results[i].output;
        EXPECT_NE(std::find(scores.begin(), scores.begin() + c.players, own[0]), scores.begin() + c.players)
            << "player " << i << ":\n" << results[i].output;
    }
}

const Case kBallTossCases[] = {
    { "Two", 13, MINIGAME_BALL_TOSS, 2 },
    { "Four", 13, MINIGAME_BALL_TOSS, 4 },
};

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesBallTossTest, testing::ValuesIn(kBallTossCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

class PlazaGamesBounceTest : public PlazaGamesPlayTest {};

// Bounce: player 0 leaves its figure alone and it falls; all end with the
// same ranking, the steering players ahead of the idle one. A fall drops
// the player's icon on every other screen; with more than one other player
// a fall while another's drop runs shows only if the player is still down
// when that one is up again, so there each fall shows at most once and
// every player who fell shows at least once.

TEST_P(PlazaGamesBounceTest, EveryProcessEndsWithTheSameRankingAndSeesTheOthersFalls)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c);
    ExpectAllPlayed(results, c);
    if (HasFailure()) {
        return;
    }
    ExpectSameResults(results, c);
    std::vector<s64> link(c.players), falls(c.players);
    std::vector<std::vector<s64>> drops(c.players);
    for (u32 i = 0; i < c.players; i++) {
        const std::string line = LineOf("\n" + results[i].output, "falls ");
        const std::vector<s64> l = NumbersAfter(line, "link ");
        ASSERT_EQ(l.size(), 1u) << results[i].output;
        link[i] = l[0];
        falls[i] = NumbersAfter(line, "own ")[0];
        drops[i] = NumbersAfter(line, "drops ");
        ASSERT_EQ(drops[i].size(), 4u) << results[i].output;
        ASSERT_LT(link[i], 4) << results[i].output;
    }
    EXPECT_GT(falls[0], 0) << results[0].output;
    for (u32 i = 0; i < c.players; i++) {
        for (u32 j = 0; j < c.players; j++) {
            if (j == i) {
                continue;
            }
            if (c.players == 2) {
                EXPECT_EQ(drops[j][link[i]], falls[i])
                    << "player " << i << "'s falls on player " << j << "'s screen:\n" << results[j].output;
            } else {
                EXPECT_LE(drops[j][link[i]], falls[i])
                    << "player " << i << "'s falls on player " << j << "'s screen:\n" << results[j].output;
                EXPECT_GE(drops[j][link[i]], falls[i] > 0 ? 1 : 0)
                    << "player " << i << "'s falls on player " << j << "'s screen:\n" << results[j].output;
            }
        }
    }
    const std::vector<s64> scores = NumbersAfter(LineOf("\n" + results[0].output, "result players "), "scores ");
    ASSERT_GE(scores.size(), 4u);
    EXPECT_NE(scores[link[1]], 0) << results[0].output;
}

const Case kBounceCases[] = {
    { "Two", 14, MINIGAME_BOUNCE, 2 },
    { "Four", 14, MINIGAME_BOUNCE, 4 },
};

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesBounceTest, testing::ValuesIn(kBounceCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

class PlazaGamesBalloonTest : public PlazaGamesPlayTest {};

// Balloon pop: the same balloons pop in the same order on every process,
// and every result screen shows the same joint total.
TEST_P(PlazaGamesBalloonTest, EveryProcessPopsTheSameBalloonsInOrderAndShowsTheSameTotal)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c);
    ExpectAllPlayed(results, c);
    if (HasFailure()) {
        return;
    }
    ExpectSameResults(results, c);
    const std::string pops = LineOf("\n" + results[0].output, "pops ");
    EXPECT_NE(pops.substr(0, 2), "0:") << "no balloon popped:\n" << results[0].output;
    for (u32 i = 1; i < results.size(); i++) {
        EXPECT_EQ(LineOf("\n" + results[i].output, "pops "), pops) << "player " << i << ":\n" << results[i].output;
    }
}

const Case kBalloonCases[] = {
    { "Two", 15, MINIGAME_BALLOON_POP, 2 },
    { "Three", 15, MINIGAME_BALLOON_POP, 3 },
    { "Four", 15, MINIGAME_BALLOON_POP, 4 },
};

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesBalloonTest, testing::ValuesIn(kBalloonCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// One shot as a screen noted it.
struct Shot {
    s64 sender, balloon, amount, bonus;
    bool operator==(const Shot &) const = default;
};

std::vector<Shot> ShotsOf(const std::string &out)
{
    std::vector<Shot> shots;
    std::string line = LineOf("\n" + out, "shots ");
    const size_t colon = line.find(':');
    std::istringstream in(colon == std::string::npos ? std::string() : line.substr(colon + 1));
    std::string word;
    while (in >> word) {
        Shot shot {};
        if (std::sscanf(word.c_str(), "%lld/%lld/%lld/%lld", &shot.sender, &shot.balloon, &shot.amount, &shot.bonus) == 4) {
            shots.push_back(shot);
        }
    }
    return shots;
}

size_t CountOf(const std::vector<Shot> &shots, const Shot &shot)
{
    return static_cast<size_t>(std::count(shots.begin(), shots.end(), shot));
}

// Every shot flies on every screen with the same air and bonus: on the
// balloons popped in play exactly the same shots everywhere; on the last
// two (the one the finish pops and the one after it) a screen may lack a
// peer's last shots (they had not gone out, or came after that screen's
// end), but shows none its sender did not shoot. A triple item picked up by
// a player raises the triple sign over that player's seat on every other
// screen, and its shot carries the tripled air everywhere.
class PlazaGamesBalloonRingTest : public PlazaGamesPlayTest {};

TEST_P(PlazaGamesBalloonRingTest, BonusItemsShowOverThePickersSeatAndEveryScreenTakesTheSameAir)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c);
    ExpectAllPlayed(results, c);
    if (HasFailure()) {
        return;
    }
    std::vector<std::vector<Shot>> shots(c.players);
    std::vector<s64> link(c.players);
    for (u32 i = 0; i < c.players; i++) {
        shots[i] = ShotsOf(results[i].output);
        const std::vector<s64> own = NumbersAfter(LineOf("\n" + results[i].output, "own link "), "");
        ASSERT_FALSE(own.empty()) << results[i].output;
        link[i] = own[0];
    }
    const s64 popped = static_cast<s64>(NumbersAfter(LineOf("\n" + results[0].output, "pops "), "")[0]);
    std::vector<Shot> triples;
    for (u32 i = 0; i < c.players; i++) {
        for (const Shot &shot : shots[i]) {
            u32 sender = c.players;
            for (u32 k = 0; k < c.players; k++) {
                if (link[k] == shot.sender) {
                    sender = k;
                }
            }
            ASSERT_LT(sender, c.players) << results[i].output;
            for (u32 j = 0; j < c.players; j++) {
                if (shot.balloon + 1 < popped) {
                    EXPECT_EQ(CountOf(shots[j], shot), CountOf(shots[i], shot))
                        << "shot " << shot.sender << "/" << shot.balloon << "/" << shot.amount << "/" << shot.bonus
                        << " on players " << i << " and " << j << ":\n" << results[i].output << results[j].output;
                }
            }
            if (sender != i) {
                EXPECT_GE(CountOf(shots[sender], shot), CountOf(shots[i], shot)) << results[i].output << results[sender].output;
            }
            if (shot.bonus == 3 && sender == i) {
                triples.push_back(shot);
            }
        }
    }
    ASSERT_FALSE(triples.empty()) << "nobody picked up the triple item:\n" << results[1].output;
    for (const Shot &triple : triples) {
        EXPECT_EQ(triple.amount % 3, 0);
        for (u32 j = 0; j < c.players; j++) {
            if (link[j] == triple.sender) {
                continue;
            }
            EXPECT_GE(CountOf(shots[j], triple), 1u) << results[j].output;
            const std::string signs = LineOf("\n" + results[j].output, "own link ");
            const std::string wanted = " 3/" + std::to_string(triple.sender) + "/";
            const size_t at = signs.find(wanted);
            ASSERT_NE(at, std::string::npos) << "no triple sign on player " << j << ":\n" << results[j].output;
            // The seat it stands over is the picker's on that screen, never the own one.
            EXPECT_NE(signs.substr(at + wanted.size(), 1), "0") << results[j].output;
        }
    }
}

const Case kRingCases[] = {
    { "Two", 15, MINIGAME_BALLOON_POP, 2 },
    { "Four", 15, MINIGAME_BALLOON_POP, 4 },
};

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesBalloonRingTest, testing::ValuesIn(kRingCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
