// The three plaza games as the online club starts them, in real processes:
// a field opened once, then forked into two players beside the program's
// match server on 127.0.0.1. Each player's club session (script command
// 163) logs in through the matching screen's stand-in, which holds until
// both are matched; the choice of a game and the gathering room's answer
// start the game through the session's launch record, on the real link.
// Nobody touches the play: each game runs its intro, countdown, play and
// finish banner to the results, where the vote is answered with the keys.
// Both yes plays the game again from its intro; one no ends it for both,
// and the session is back at the club's matching screen, which then ends
// the link and leaves.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online_club/online_club_session.h"
#include "game/plaza_games/minigame_tool.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/input/input.h"
#include "game/system/save/save_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/minigame_tool_archive.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/club_matching_script.h"
#include "support/signature_pad_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;

// The matching screen's part of the club's link, as in the club's own
// tests: the first run logs in and holds until both players are matched;
// a later run (back in the club after the game) notes the link it found,
// then ends it.
SaveData *sSave;
std::string sAskedMark;
bool sEnding;
bool sNoted;
u32 sIndex;
bool sJoining;
onlinetest::Records sRecords;
int sBackState = -1;
u32 sBackCount;

bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0) {
            if (CommState_StartOnlineClub(sSave, kClubWorkSize) == nullptr) {
                std::printf("the club's link did not start\n");
                return true;
            }
            CommState_SetOnlineMode19();
            test::Touch(sAskedMark);
        }
        if (OnlineMatch_Exists() != 0) {
            onlinetest::PollFriends();
        }
        onlinetest::ClubJoinStep(sIndex, &sJoining);
        if (CommState_GetState() != CommStateId::Matched || Comm_GetConnectedCount() != 2) {
            return false;
        }
        // What the matching screen and the room leave for the game: both
        // players' records sent and each accepted.
        if (CommInfo_Exists() == 0) {
            CommInfo_Init(sSave, nullptr);
            CommInfo_SendOwnInfo();
            return false;
        }
        for (u32 id = 0; id < 2; id++) {
            if (CommInfo_GetPlayerProfile(id) == nullptr) {
                return false;
            }
        }
        for (u32 id = 0; id < 2; id++) {
            CommInfo_Accept(id);
        }
        return CommInfo_CountAcceptedPlayers() == 2;
    }
    if (!sNoted) {
        sNoted = true;
        sBackState = CommState_Exists() != 0 ? static_cast<int>(CommState_GetState()) : -1;
        sBackCount = CommState_Exists() != 0 ? Comm_GetConnectedCount() : 0;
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

struct Case {
    const char *name;
    u32 choice; // the matching screen's choice: 13-15
    u32 kind;
    // Each player's answers to the votes in turn (true: yes).
    std::vector<bool> answers[2];
    u32 plays;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class PlazaGamesClubTest : public test::SceneField, public testing::WithParamInterface<Case> {
protected:
    void WriteExtraData() override
    {
        test::WriteMinigameToolArchive();
        test::WriteBattleFrameArchive();
        test::WriteTouchPanelArchive();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::MinigameToolBanks(); }

    // One player's session, to its end; prints what its case got.
    // Dropping: the process dies (kill -9) that many frames into its game.
    int Play(u32 index, const Case &c, u32 dropAt = 0)
    {
        if (!onlinetest::StartOnlineParts(index)) {
            std::printf("no socket layer\n");
            return 1;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, 2, sRecords);
        sIndex = index;
        sJoining = false;
        test::StartPxiChannelInChild();
        Input_Init();
        sSave = save_;
        sAskedMark = base_ + "/asked_" + std::to_string(index);
        sEnding = false;
        sNoted = false;
        MinigameTool_ResetProgress();
        PlazaGames_ResetLaunches();
        test::ClubMatchingScript_Set({ c.choice, ONLINE_CLUB_CHOICE_LEAVE });
        OnlineClubRoom_SetStandInAnswers({ { 1, 0 } });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        const std::vector<bool> &answers = c.answers[index];
        u32 tick = 0;
        bool inGame = false;
        u32 gameFrames = 0;
        const auto start = std::chrono::steady_clock::now();
        auto gameStart = start;
        const auto end = start + std::chrono::seconds(200);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
            if (!inGame && PlazaGames_GetLastLaunch().launches != 0) {
                inGame = true;
                gameStart = std::chrono::steady_clock::now();
            }
            if (inGame && dropAt != 0 && ++gameFrames == dropAt) {
                std::fflush(stdout);
                raise(SIGKILL);
            }
            std::vector<SimButton> keys;
            const MinigameProgress progress = MinigameTool_GetProgress();
            if (MinigameTool_IsVoteWaiting() != 0 && progress.votesAsked >= 1) {
                const u32 vote = progress.votesAsked - 1;
                const bool yes = vote < answers.size() ? answers[vote] : false;
                if (++tick % 2 == 0) {
                    keys = { yes ? SIM_BUTTON_A : SIM_BUTTON_B };
                }
            }
            // The main loop's link update, which the field's frame leaves out.
            Comm_Update();
            Frame(keys);
            // The login's frames last as long as on the handheld; the games
            // keep step at their sync points, so they may run at twice the
            // pace (a case with a second play stays within a minute).
            const bool login = CommState_GetState() == CommStateId::OnlineLogin;
            std::this_thread::sleep_for(std::chrono::milliseconds(login ? 16 : inGame ? 8 : 2));
        }
        const auto now = std::chrono::steady_clock::now();
        const MinigameProgress p = MinigameTool_GetProgress();
        const PlazaGameLaunch launch = PlazaGames_GetLastLaunch();
        std::printf("took %lld s, the games %lld s\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - gameStart).count()));
        std::printf("kind %u launches %u from plaza %u intros %u votes %u again %u ended %u\n", launch.kind,
            launch.launches, launch.fromPlaza, p.intros, p.votesAsked, p.playAgain, p.ended);
        std::printf("back in the club: link state %d players %u; runs %u link %u map %d after %u\n", sBackState,
            sBackCount, test::ClubMatchingScript_GetRuns(), CommState_Exists(), FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0,
            Var(kAfter));
        std::fflush(stdout);
        return 0;
    }

    std::vector<test::ChildResult> Run(const Case &c, u32 dropAt = 0)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        base_ = dir_.file("marks");
        std::filesystem::create_directory(base_);
        onlinetest::MakeRecords(&sRecords, 2);
        auto service = onlinetest::StartLinkService();
        if (!service->Ready()) {
            ADD_FAILURE() << "the online service did not start";
            return {};
        }
        std::vector<std::function<int()>> bodies;
        for (u32 i = 0; i < 2; i++) {
            bodies.push_back([&, i]() -> int {
                // Player 0 hosts the match; player 1 joins it.
                if (i != 0 && !test::WaitUntil([&] { return test::PathExists(base_ + "/asked_0"); }, 60000)) {
                    return 2;
                }
                return Play(i, c, i == 1 ? dropAt : 0);
            });
        }
        return test::ForkRunSideBySide(bodies, 240);
    }

    std::string base_;
};

const Case kCases[] = {
    { "BallTossOneNo", 13, MINIGAME_BALL_TOSS, { { true }, { false } }, 1 },
    { "BounceOneNo", 14, MINIGAME_BOUNCE, { { false }, { true } }, 1 },
    { "BalloonPopOneNo", 15, MINIGAME_BALLOON_POP, { { true }, { false } }, 1 },
    { "BallTossBothYesThenOneNo", 13, MINIGAME_BALL_TOSS, { { true, true }, { true, false } }, 2 },
    { "BounceBothYesThenOneNo", 14, MINIGAME_BOUNCE, { { true, false }, { true, true } }, 2 },
    { "BalloonPopBothYesThenOneNo", 15, MINIGAME_BALLOON_POP, { { true, true }, { true, false } }, 2 },
};

TEST_P(PlazaGamesClubTest, TheGamePlaysToTheVoteWhereBothYesPlayAgainAndOneNoEndsInTheClub)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c);
    ASSERT_EQ(results.size(), 2u);
    char game[96];
    std::snprintf(game, sizeof game, "kind %u launches 1 from plaza 0 intros %u votes %u again %u ended 1\n", c.kind,
        c.plays, c.plays, c.plays - 1);
    // Back at the club's matching screen with the pair still matched; it
    // then ends the link, the session leaves and the script goes on.
    char club[96];
    std::snprintf(club, sizeof club, "back in the club: link state %d players 2; runs 2 link 0 map 1 after 1\n",
        static_cast<int>(CommStateId::Matched));
    for (u32 i = 0; i < 2; i++) {
        const std::string &out = results[i].output;
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        EXPECT_NE(out.find(game), std::string::npos) << "player " << i << ":\n" << out;
        EXPECT_NE(out.find(club), std::string::npos) << "player " << i << ":\n" << out;
        const size_t took = out.find("took ");
        std::printf("player %u %s", i, took != std::string::npos ? out.substr(took, out.find('\n', took) - took + 1).c_str() : "-\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesClubTest, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

class PlazaGamesClubDropTest : public PlazaGamesClubTest {};

// The partner's process dies in the middle of the play: the per-frame link
// check ends the game through the shutdown, and the survivor is back at
// the club's matching screen, which ends the link and leaves.
TEST_P(PlazaGamesClubDropTest, APartnerGoneInThePlayEndsTheGameBackInTheClub)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = Run(c, 1200);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
    const std::string &out = results[0].output;
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << out;
    char game[96];
    std::snprintf(game, sizeof game, "kind %u launches 1 from plaza 0 intros 1 votes 0 again 0 ended 0\n", c.kind);
    EXPECT_NE(out.find(game), std::string::npos) << out;
    EXPECT_NE(out.find("runs 2 link 0 map 1 after 1\n"), std::string::npos) << out;
}

const Case kDropCases[] = {
    { "BallToss", 13, MINIGAME_BALL_TOSS, { {}, {} }, 1 },
    { "Bounce", 14, MINIGAME_BOUNCE, { {}, {} }, 1 },
    { "BalloonPop", 15, MINIGAME_BALLOON_POP, { {}, {} }, 1 },
};

INSTANTIATE_TEST_SUITE_P(Club, PlazaGamesClubDropTest, testing::ValuesIn(kDropCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
