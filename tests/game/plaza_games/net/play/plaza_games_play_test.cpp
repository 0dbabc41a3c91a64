// The three plaza games played by two to four real processes, each with
// its stylus driven by a script. Each process is a lobby application of
// its own over the link's lobby (support/plaza_players.h): the plaza room
// runs through the sub-application manager, the player walks up onto the
// game's entrance and joins (player 0 opens the recruit, the others join
// it), the real match forms, the room ends with the game's exit code and
// the manager starts the game on the matched link (support/plaza_entrance.h
// is the road there). During play every process strokes its own pattern;
// back in the plaza, in front of the entrance, each prints what it saw (the
// result screen's scores and ranks, the own plaza item before and after,
// balloon pop's pops in order and each pop's confetti, bounce's falls and
// the others' icon drops) and the parent compares the processes' accounts.
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_match.h"
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_app.h"
#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "game/plaza_games/bounce/bounce_app.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "game/plaza_games/minigame_tool.h"
#include "game/plaza_games/plaza_games.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_app_calls.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/minigame_tool_archive.h"
#include "support/online_link_game.h"
#include "support/online_service.h"
#include "support/plaza_entrance.h"
#include "support/plaza_players.h"
#include "support/plaza_players_online.h"
#include "support/signature_pad_data.h"
#include "support/stylus_script.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define REQUIRE(cond)                                                                                           \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            std::printf("failed at line %d: %s (link state %d, match state %u, peers %u, screen %u)\n",        \
                __LINE__, #cond, static_cast<int>(CommState_GetState()), OnlineMatch_GetState(),              \
                OnlineMatch_GetConnectionCount(),                                                             \
                test::PlazaEntrance_Manager() != nullptr ? test::PlazaEntrance_Manager()->current : 99u);     \
            std::fflush(stdout);                                                                              \
            return 1;                                                                                         \
        }                                                                                                     \
    } while (0)

namespace {

constexpr u32 kBallTossStageArchive = 189;
constexpr u32 kJoined = 0; // board slot: 1 once the player's entry asked for the match
constexpr u32 kBack = 1;   // board slot: 1 once back in the plaza
const s32 kUsers[4] = { 760, 761, 762, 763 };
// The confetti's colour (its animation) by player count 2-4 and seat.
const u8 kConfettiColour[3][4] = { { 22, 23 }, { 22, 24, 23 }, { 22, 21, 23, 24 } };

// A pop as this screen saw it: who brought how much air from which seat.
struct PopAir {
    bool waiting = false;
    u32 number = 0;
    s64 total = 0;
    u32 row = 0;
    u32 count = 0;
    u32 ids[4] = {};
    u32 seats[4] = {};
    s64 air[4] = {};
};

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
    s32 ownIndex = -1;
    // Balloon pop: each pop's confetti, "number:total:id.seat.air.pieces,...:stray"
    // ("number:busy" when the last burst still ran), and the pop whose
    // pieces are counted at the next look.
    std::vector<std::string> confetti;
    PopAir pop;
};
Seen sSeen;

// The air each present player brought is read before the pop clears it.
u32 NotePop(void *context, u32 balloonNumber)
{
    sSeen.pops.push_back(balloonNumber);
    const auto *game = static_cast<const BalloonPopGame *>(context);
    if (game->explosion.active != 0) {
        sSeen.confetti.push_back(std::to_string(balloonNumber) + ":busy");
        return 0;
    }
    PopAir &pop = sSeen.pop;
    pop = {};
    pop.waiting = true;
    pop.number = balloonNumber;
    pop.total = static_cast<s64>(game->balloon.air) + game->balloon.pending;
    pop.row = std::clamp<u32>(game->count, 2, 4) - 2;
    pop.count = std::min<u32>(game->count, 4);
    for (u32 j = 0; j < pop.count; j++) {
        pop.ids[j] = game->presentIds[j];
        pop.seats[j] = BalloonPop_GetSeat(game, pop.ids[j]) & 3;
        pop.air[j] = game->balloon.airBySeat[pop.seats[j]];
    }
    return 0;
}

// The pieces of the burst the last pop started, by colour: each present
// player's seat colour, and those of no present seat.
void CountConfetti(const BalloonPopGame *game)
{
    PopAir &pop = sSeen.pop;
    if (!pop.waiting) {
        return;
    }
    pop.waiting = false;
    u32 pieces[4] = {};
    u32 stray = 0;
    for (u32 i = 0; i < BALLOON_POP_CONFETTI; i++) {
        const BalloonPopMark &mark = game->explosion.pieces[i].mark;
        if (mark.made == 0) {
            continue;
        }
        bool known = false;
        for (u32 j = 0; j < pop.count; j++) {
            if (mark.animation == kConfettiColour[pop.row][pop.seats[j]]) {
                pieces[j]++;
                known = true;
            }
        }
        stray += known ? 0 : 1;
    }
    std::string text = std::to_string(pop.number) + ":" + std::to_string(pop.total) + ":";
    for (u32 j = 0; j < pop.count; j++) {
        text += (j == 0 ? "" : ",") + std::to_string(pop.ids[j]) + "." + std::to_string(pop.seats[j]) + "."
            + std::to_string(pop.air[j]) + "." + std::to_string(pieces[j]);
    }
    sSeen.confetti.push_back(text + ":" + std::to_string(stray));
}

void WatchBalloonPop(BalloonPopGame *game, void *)
{
    CountConfetti(game);
    game->popLog = NotePop;
    game->popLogContext = game;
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
    sSeen.ownIndex = game->ownIndex;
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

// The games' data beside the plaza's: the toolkit's archive, the frames,
// the touch panel, the window frames and fonts, the sprites' default
// animation, and ball toss's stage table with one stage whose
// bucket turns a full round in about four seconds, so that every seat's
// flicks score.
void WriteGameData()
{
    test::WriteMinigameToolArchive();
    test::WriteBattleFrameArchive();
    test::WriteTouchPanelArchive();
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    test::WriteDataFile("data/clact_default.NANR", test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)));
    const s32 stage[6] = { 1000, 300, 0, 0, 0, 2500 };
    std::vector<u8> bytes;
    for (s32 word : stage) {
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(static_cast<u32>(word) >> (8 * b)));
        }
    }
    test::WriteDataFile(Archive_GetPath(kBallTossStageArchive), test::BuildArchive({ bytes }));
}

const LobbyAttractionTemplates kGames { nullptr, &BallToss_ProcessTemplate, &BounceGame_ProcessTemplate,
    &BalloonPop_ProcessTemplate };

bool AllBack(test::PlazaPlayer &p, u32 players)
{
    for (u32 i = 0; i < players; i++) {
        if (!p.WaitFor(i, kBack, 1, 60000)) {
            return false;
        }
    }
    return true;
}

// One player's whole road: the plaza, the entrance, the match, the game
// with the scripted pen, and back in front of the entrance; prints what
// it saw.
int PlayFromTheEntrance(test::PlazaPlayer &p, const Case &c)
{
    WriteGameData();
    onlinetest::StartSoundDriver(true);
    MinigameTool_ResetProgress();
    PlazaGames_ResetLaunches();
    sSeen = {};
    BalloonPop_SetWatchForTests(WatchBalloonPop, nullptr);
    Bounce_SetWatchForTests(WatchBounce, nullptr);
    BallToss_SetWatchForTests(WatchBallToss, nullptr);
    const s32 itemBefore = LobbyAppCalls_GetOwnItem(p.lobby);
    PlazaRoomArgs *plaza = test::PlazaEntrance_Open(p, c.kind, &kGames);
    REQUIRE(plaza != nullptr);
    LobbySubAppManager *manager = test::PlazaEntrance_Manager();
    // Whatever way the body ends, the frame hook that holds its locals goes
    // with the manager (the harness runs frames after the body).
    struct Closer {
        test::PlazaPlayer &p;
        ~Closer() { test::PlazaEntrance_Close(p); }
    } closer { p };
    const u32 game = LOBBY_SUBAPP_BALL_TOSS + c.kind;
    const test::StylusScript stylus = StylusFor(c.kind, p.index);
    u64 stroke = 0;
    u32 gameFrames = 0;
    bool ended = false;
    p.onFrame = [&] {
        ended = test::PlazaEntrance_Update() || ended;
        if (manager->current == game) {
            gameFrames++;
            // The game keeps a quicker pace than the recruit, whose
            // minute had to keep time with the match's own waits.
            p.frameMs = 8;
        }
        // The pen works only in play, set for the next frame.
        const bool play = manager->current == game && MinigameTool_GetProgress().resultPlayers == 0 && sSeen.playing;
        const test::StylusFrame f = play ? stylus.At(stroke++) : test::StylusFrame {};
        p.touch = f.down;
        p.touchX = f.x;
        p.touchY = f.y;
    };
    // The arrival in front of the entrance ends before anyone recruits.
    REQUIRE(p.FramesUntil([] { return test::PlazaEntrance_HasControl(); }, 20000));
    if (p.index != 0) {
        REQUIRE(p.FramesUntil([&c] { return LobbyClient_HasRecruit(c.kind) != 0; }, 30000));
        // One after another, so that each joins a recruit the one before
        // already joined.
        REQUIRE(p.WaitFor(p.index - 1, kJoined, 1));
    }
    const auto start = std::chrono::steady_clock::now();
    REQUIRE(test::PlazaEntrance_Join(p));
    p.Publish(kJoined, 1);
    REQUIRE(p.FramesUntil([&] { return gameFrames != 0; }, 120000));
    const u32 code = plaza->exitCode;
    const auto gameStart = std::chrono::steady_clock::now();
    REQUIRE(p.FramesUntil([&] { return manager->current != game; }, 200000));
    const auto gameEnd = std::chrono::steady_clock::now();
    REQUIRE(p.FramesUntil([] { return test::PlazaEntrance_HasControl(); }, 30000));
    const u32 row = test::PlazaEntrance_Row();
    const s32 itemAfter = LobbyAppCalls_GetOwnItem(p.lobby);
    BalloonPop_SetWatchForTests(nullptr, nullptr);
    Bounce_SetWatchForTests(nullptr, nullptr);
    BallToss_SetWatchForTests(nullptr, nullptr);
    const MinigameProgress progress = MinigameTool_GetProgress();
    const PlazaGameLaunch launch = PlazaGames_GetLastLaunch();
    const auto seconds = [](auto from, auto to) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(to - from).count());
    };
    std::printf("took %lld s to the game, %lld s in it (%u frames), stylus frames %llu\n", seconds(start, gameStart),
        seconds(gameStart, gameEnd), gameFrames, static_cast<unsigned long long>(stroke));
    std::printf("room code %u back at row %u ended %d\n", code, row, ended ? 1 : 0);
    std::printf("game kind %u launches %u from plaza %u votes %u\n", launch.kind, launch.launches, launch.fromPlaza,
        progress.votesAsked);
    std::printf("item before %d after %d\n", itemBefore, itemAfter);
    std::printf("result players %u scores", progress.resultPlayers);
    for (u32 i = 0; i < 4; i++) {
        std::printf(" %u", progress.results.score[i]);
    }
    std::printf(" ranks");
    for (u32 i = 0; i < 4; i++) {
        std::printf(" %u", progress.results.rank[i]);
    }
    std::printf(" joint %u\n", progress.results.gameData);
    std::printf("pops %zu:", sSeen.pops.size());
    for (u32 n : sSeen.pops) {
        std::printf(" %u", n);
    }
    std::printf("\nconfetti %zu:", sSeen.confetti.size());
    for (const std::string &pop : sSeen.confetti) {
        std::printf(" %s", pop.c_str());
    }
    std::printf("\nthrows %u own score %d own index %d", sSeen.throws, sSeen.ownScore, sSeen.ownIndex);
    // The shots sorted: each screen takes a peer's shot when its message
    // arrives, so only the set is shared, not the order.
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
    p.Publish(kBack, 1);
    // Nobody leaves the lobby before all are back.
    REQUIRE(AllBack(p, c.players));
    return 0;
}

// The parent's side: the service with the lobby's chat and web beside the
// match's presence, master and NAT negotiation, all from the case's
// ZUL_NET_PORT (chat, web and names 30 to 32 above it), and one process per
// player.
std::vector<test::ChildResult> PlayAll(const Case &c)
{
    const u16 base = static_cast<u16>(onlinetest::kPresence - 1);
    const test::PlazaPlayersPorts ports { static_cast<u16>(base + 30), static_cast<u16>(base + 31),
        static_cast<u16>(base + 32) };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    if (!service.Ready()) {
        ADD_FAILURE() << "the online service did not start";
        return {};
    }
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds.assign(kUsers, kUsers + c.players);
    config.banks = test::MinigameToolBanks();
    config.online = test::PlazaLinkOnline();
    config.timeoutSeconds = 300;
    config.frameMs = 33;
    config.framesPerSecond = 30;
    return test::RunPlazaPlayers(config, [&c](test::PlazaPlayer &p) { return PlayFromTheEntrance(p, c); });
}

class PlazaGamesPlayTest : public testing::TestWithParam<Case> {};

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

// Every process went from the entrance through its game and came back in
// front of it.
void ExpectAllPlayed(const std::vector<test::ChildResult> &results, const Case &c)
{
    ASSERT_EQ(results.size(), c.players);
    char game[64];
    std::snprintf(game, sizeof game, "game kind %u launches 1 from plaza 1 votes 0\n", c.kind);
    char room[64];
    std::snprintf(room, sizeof room, "room code %u back at row %u ended 0\n", 3 + c.kind, test::PLAZA_ENTRANCE_ROW);
    for (u32 i = 0; i < c.players; i++) {
        const std::string &out = results[i].output;
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << out;
        EXPECT_NE(out.find(game), std::string::npos) << "player " << i << ":\n" << out;
        EXPECT_NE(out.find(room), std::string::npos) << "player " << i << ":\n" << out;
        std::printf("player %u took %s\n  item %s\n  result players %s\n  pops %s\n  confetti %s\n  throws %s\n"
                    "  falls %s\n",
            i, LineOf("\n" + out, "took ").c_str(), LineOf("\n" + out, "item ").c_str(),
            LineOf("\n" + out, "result players ").c_str(), LineOf("\n" + out, "pops ").c_str(),
            LineOf("\n" + out, "confetti ").c_str(), LineOf("\n" + out, "throws ").c_str(),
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

// The own plaza item before the game and back in the plaza.
std::pair<s64, s64> ItemOf(const std::string &out)
{
    const std::string line = LineOf("\n" + out, "item ");
    const std::vector<s64> before = NumbersAfter(line, "before ");
    const std::vector<s64> after = NumbersAfter(line, "after ");
    return { before.empty() ? -1 : before[0], after.empty() ? -1 : after[0] };
}

class PlazaGamesBallTossTest : public PlazaGamesPlayTest {};

// Ball toss: the flicks score, every process shows the same scores and
// ranks, and each player's own count is among them.
TEST_P(PlazaGamesBallTossTest, EveryProcessEndsWithTheSameRanking)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = PlayAll(c);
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
    // The winner's result screen raised its plaza item, which the manager
    // stored back into its profile; nobody else's rose.
    const std::vector<s64> ranks = NumbersAfter(LineOf("\n" + results[0].output, "result players "), "ranks ");
    ASSERT_GE(ranks.size(), 4u);
    u32 winners = 0;
    for (u32 i = 0; i < c.players; i++) {
        const std::vector<s64> index = NumbersAfter(LineOf("\n" + results[i].output, "throws "), "own index ");
        ASSERT_EQ(index.size(), 1u) << results[i].output;
        ASSERT_TRUE(index[0] >= 0 && index[0] < static_cast<s64>(c.players)) << results[i].output;
        const bool won = ranks[static_cast<size_t>(index[0])] == 0 && scores[static_cast<size_t>(index[0])] > 0;
        const auto [before, after] = ItemOf(results[i].output);
        // An item at the third of its group would stay: the fixture's is not.
        ASSERT_TRUE(before >= 0 && before % 3 != 2) << results[i].output;
        EXPECT_EQ(after, won ? before + 1 : before) << "player " << i << (won ? " won" : " lost") << ":\n"
                                                    << results[i].output;
        winners += won ? 1 : 0;
    }
    EXPECT_GE(winners, 1u);
}

const Case kBallTossCases[] = {
    { "Two", MINIGAME_BALL_TOSS, 2 },
    { "Four", MINIGAME_BALL_TOSS, 4 },
};

INSTANTIATE_TEST_SUITE_P(Plaza, PlazaGamesBallTossTest, testing::ValuesIn(kBallTossCases),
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
    const std::vector<test::ChildResult> results = PlayAll(c);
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
    // The winner's plaza item rose, nobody else's; the result screen's
    // players are in the order of their link ids.
    const std::vector<s64> ranks = NumbersAfter(LineOf("\n" + results[0].output, "result players "), "ranks ");
    ASSERT_GE(ranks.size(), 4u);
    for (u32 i = 0; i < c.players; i++) {
        const size_t index = static_cast<size_t>(std::count_if(link.begin(), link.end(), [&](s64 l) { return l < link[i]; }));
        const bool won = ranks[index] == 0 && scores[index] > 0;
        const auto [before, after] = ItemOf(results[i].output);
        ASSERT_TRUE(before >= 0 && before % 3 != 2) << results[i].output;
        EXPECT_EQ(after, won ? before + 1 : before) << "player " << i << (won ? " won" : " lost") << ":\n"
                                                    << results[i].output;
    }
}

const Case kBounceCases[] = {
    { "Two", MINIGAME_BOUNCE, 2 },
    { "Four", MINIGAME_BOUNCE, 4 },
};

INSTANTIATE_TEST_SUITE_P(Plaza, PlazaGamesBounceTest, testing::ValuesIn(kBounceCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// One pop's burst as a screen saw it.
struct Burst {
    s64 number = 0;
    bool busy = false;
    s64 total = 0;
    struct Share {
        s64 id, seat, air, pieces;
    };
    std::vector<Share> shares;
    s64 stray = 0;
};

std::vector<Burst> BurstsOf(const std::string &out)
{
    std::vector<Burst> bursts;
    const std::string line = LineOf("\n" + out, "confetti ");
    const size_t colon = line.find(':');
    std::istringstream in(colon == std::string::npos ? std::string() : line.substr(colon + 1));
    std::string word;
    while (in >> word) {
        Burst burst;
        std::replace(word.begin(), word.end(), ':', ' ');
        std::istringstream parts(word);
        std::string shares;
        parts >> burst.number;
        if (word.find("busy") != std::string::npos) {
            burst.busy = true;
            bursts.push_back(burst);
            continue;
        }
        parts >> burst.total >> shares >> burst.stray;
        std::replace(shares.begin(), shares.end(), ',', ' ');
        std::replace(shares.begin(), shares.end(), '.', ' ');
        std::istringstream each(shares);
        Burst::Share share {};
        while (each >> share.id >> share.seat >> share.air >> share.pieces) {
            burst.shares.push_back(share);
        }
        bursts.push_back(burst);
    }
    return bursts;
}

// Every pop bursts into confetti in the colours of the seats that brought
// air, each seat's share of the 36 pieces as its share of the air (whole
// pieces, a seat without air none), and no piece in another colour; on
// every screen, where each player's seat differs.
void ExpectConfettiByAirShare(const std::vector<test::ChildResult> &results, const Case &c)
{
    for (u32 i = 0; i < c.players; i++) {
        const std::string &out = results[i].output;
        const std::vector<Burst> bursts = BurstsOf(out);
        EXPECT_EQ(bursts.size(), NumbersAfter(LineOf("\n" + out, "pops "), "")[0]) << out;
        u32 mixed = 0;
        for (const Burst &burst : bursts) {
            if (burst.busy) {
                continue;
            }
            EXPECT_EQ(burst.stray, 0) << "pop " << burst.number << " on player " << i << ":\n" << out;
            EXPECT_EQ(burst.shares.size(), c.players) << out;
            s64 left = BALLOON_POP_CONFETTI;
            u32 colours = 0;
            for (const Burst::Share &share : burst.shares) {
                const s64 wanted = burst.total > 0 ? std::min(share.air * BALLOON_POP_CONFETTI / burst.total, left) : 0;
                left -= wanted;
                EXPECT_EQ(share.pieces, wanted)
                    << "pop " << burst.number << ", link " << share.id << " on player " << i << ":\n" << out;
                colours += share.pieces > 0 ? 1 : 0;
            }
            mixed += colours > 1 ? 1 : 0;
        }
        EXPECT_GE(mixed, 1u) << "no burst in more than one colour on player " << i << ":\n" << out;
    }
}

class PlazaGamesBalloonTest : public PlazaGamesPlayTest {};

// Balloon pop: the same balloons pop in the same order on every process,
// and every result screen shows the same joint total.
TEST_P(PlazaGamesBalloonTest, EveryProcessPopsTheSameBalloonsInOrderAndShowsTheSameTotal)
{
    const Case &c = GetParam();
    const std::vector<test::ChildResult> results = PlayAll(c);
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
    ExpectConfettiByAirShare(results, c);
    // A joint total of 10 or more raises every player's plaza item.
    const std::vector<s64> joint = NumbersAfter(LineOf("\n" + results[0].output, "result players "), "joint ");
    ASSERT_EQ(joint.size(), 1u);
    for (u32 i = 0; i < c.players; i++) {
        const auto [before, after] = ItemOf(results[i].output);
        ASSERT_TRUE(before >= 0 && before % 3 != 2) << results[i].output;
        EXPECT_EQ(after, joint[0] >= 10 ? before + 1 : before) << "player " << i << ":\n" << results[i].output;
    }
}

const Case kBalloonCases[] = {
    { "Two", MINIGAME_BALLOON_POP, 2 },
    { "Three", MINIGAME_BALLOON_POP, 3 },
    { "Four", MINIGAME_BALLOON_POP, 4 },
};

INSTANTIATE_TEST_SUITE_P(Plaza, PlazaGamesBalloonTest, testing::ValuesIn(kBalloonCases),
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
        if (std::sscanf(word.c_str(), "%" SCNd64 "/%" SCNd64 "/%" SCNd64 "/%" SCNd64, &shot.sender, &shot.balloon, &shot.amount, &shot.bonus) == 4) {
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
    const std::vector<test::ChildResult> results = PlayAll(c);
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
    { "Two", MINIGAME_BALLOON_POP, 2 },
    { "Four", MINIGAME_BALLOON_POP, 4 },
};

INSTANTIATE_TEST_SUITE_P(Plaza, PlazaGamesBalloonRingTest, testing::ValuesIn(kRingCases),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
