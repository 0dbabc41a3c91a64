#pragma once
// The plaza minigames' shared toolkit: the launch record, the player table
// over the link, ranking, the broken-link latch, the toolkit's own link
// commands 22-26 (the intro's draw and the replay vote), the countdown and
// finish banner, and the intro and result screens' step machines. Player
// index 0 is the parent of every shared decision.
//
// Bounds: at most four players (link ids 0-3); commands count only from
// link ids in the table, the decisions and the draw only from index 0;
// every per-player table has four entries and nothing indexes past them.
// The screens draw from archive 171 when it is there; a missing or short
// member is logged and leaves that piece undrawn, never the flow stopped.
// Main thread only.
//
// Sources: minigame_players.cpp, minigame_commands.cpp, minigame_kit.cpp,
// minigame_countdown.cpp, minigame_intro.cpp, minigame_results.cpp,
// minigame_graphics.cpp, minigame_screens_draw.cpp.
#include "zul/types.h"

#include <cstddef>

struct LobbySystem;
struct SaveData;
struct TrainerInfo;

inline constexpr u32 MINIGAME_PLAYERS = 4;
inline constexpr u32 MINIGAME_NO_PLAYER = 4;
inline constexpr u32 MINIGAME_LOBBY_SLOTS = 20;
inline constexpr u32 MINIGAME_ARGS_SIZE = 88;

enum MinigameKind : u32 {
    MINIGAME_BALL_TOSS = 0,
    MINIGAME_BOUNCE = 1,
    MINIGAME_BALLOON_POP = 2,
};

// The launch record. The tail's order differs per game and both launchers
// fill it the way the game reads it.
struct MinigameArgs {
    s32 itemValue;
    u8 lobbySlot[MINIGAME_PLAYERS]; // by link id
    u8 vipMark[MINIGAME_LOBBY_SLOTS]; // by lobby slot
    s32 linkBroken;
    TrainerInfo *profiles[MINIGAME_PLAYERS]; // by link id; null in a club launch
    LobbySystem *lobby;
    SaveData *save;
    union {
        struct {
            u8 voiceChat;
            u8 fromPlaza;
        } common; // ball toss and balloon pop
        struct {
            u32 fromPlaza;
            u32 voiceChat;
        } bounce;
    } flags;
};
static_assert(sizeof(MinigameArgs) == MINIGAME_ARGS_SIZE);
static_assert(offsetof(MinigameArgs, linkBroken) == 28);
static_assert(offsetof(MinigameArgs, flags) == 80);

// The tail, as the kind reads it.
bool MinigameArgs_IsFromPlaza(const MinigameArgs *args, u32 kind);
bool MinigameArgs_IsVoiceChatOn(const MinigameArgs *args, u32 kind);
void MinigameArgs_SetFlags(MinigameArgs *args, u32 kind, bool fromPlaza, bool voiceChat);

struct MinigamePlayerTable {
    SaveData *save;
    u8 linkId[MINIGAME_PLAYERS]; // by player index, ascending
    u8 count;                    // the number stored, never above 4
    u8 ownIndex;
    u8 voiceChat;
    u8 profilesFromLink;
    MinigameArgs *args;
};

struct MinigameScores {
    u32 score[MINIGAME_PLAYERS];
    u8 rank[MINIGAME_PLAYERS];
    u32 gameData; // balloon pop: the joint total
};

void MinigameTool_InitPlayerTable(MinigamePlayerTable *table, bool fromPlaza, SaveData *save, bool voiceChat,
    MinigameArgs *args);
// 4 when the link id is not in the table.
u32 MinigameTool_GetPlayerIndex(const MinigamePlayerTable *table, u32 linkId);
// Link id 0 for an index outside the table.
u32 MinigameTool_GetPlayerLinkId(const MinigamePlayerTable *table, u32 index);
u32 MinigameTool_IsPlayerVip(const MinigamePlayerTable *table, u32 linkId);
const TrainerInfo *MinigameTool_GetPlayerProfile(const MinigamePlayerTable *table, u32 linkId);
// Ranks the first count (at most four) players: equal scores share the
// better rank and the next ranks are skipped.
void MinigameTool_RankScores(MinigameScores *scores, u32 count);
// 1 once the link is seen broken; latched in the arguments.
u32 MinigameTool_CheckLinkBroken(const MinigamePlayerTable *table);
// 1 once the link has settled after a break.
u32 MinigameTool_ShutDownLink(const MinigamePlayerTable *table);

// The toolkit's link commands, numbered from 22.
enum MinigameCommand : u32 {
    MINIGAME_CMD_ANSWER_YES = 22,
    MINIGAME_CMD_ANSWER_NO = 23,
    MINIGAME_CMD_PLAY_AGAIN = 24,
    MINIGAME_CMD_END = 25,
    MINIGAME_CMD_DRAW = 26,
};
inline constexpr u32 MINIGAME_SYNC_INTRO = 129;
inline constexpr u32 MINIGAME_SYNC_RESULTS = 130;

// A send the link refused is kept and tried again each frame.
struct MinigamePendingSend {
    u8 command; // 0: none
    u8 size;
    u8 data[4];
};
void MinigameTool_Send(MinigamePendingSend *pending, u32 command, const void *data, u32 size);
void MinigameTool_RetrySend(MinigamePendingSend *pending);

// The replay vote's counting, kept by each result screen.
struct MinigameVote {
    u8 answeredMask;
    u8 allYes;
    u8 decided;
    u8 playAgain;
    MinigamePendingSend send;
};
void MinigameVote_Init(MinigameVote *vote);

struct MinigameIntro;
struct MinigameResults;
void MinigameTool_SetIntroCommands(MinigameIntro *intro);
void MinigameTool_SetResultsCommands(MinigameResults *results);
void MinigameTool_OnIntroDraw(MinigameIntro *intro, u32 value);
void MinigameTool_OnReplayAnswer(MinigameResults *results, u32 senderLinkId, bool yes);
void MinigameTool_OnReplayDecision(MinigameResults *results, bool again);

// Weighted draw of the intro's variant (r in 0-99).
u32 MinigameTool_DrawFromWeights(u32 kind, u32 r);

// Eased motion in 20.12 fixed point: reaches the target exactly at the
// last frame.
struct MinigameMotion {
    s32 position;
    s32 start;
    s32 speed;
    s32 accel;
    s32 frames;
    s32 target;
};
void MinigameMotion_Start(MinigameMotion *motion, s32 from, s32 to, s32 speed, s32 frames);
// 1 once t reached the duration.
u32 MinigameMotion_Step(MinigameMotion *motion, s32 t);

// Messages 2, 10, 17 and 18 have VIP variants.
u32 MinigameTool_VipMessage(u32 message, bool vip);

// The countdown's shutter: a masked band of lines 73-121 with a slit that
// widens as it opens (open step 0-8).
inline constexpr u32 MINIGAME_SCREEN_LINES = 192;
u32 MinigameShutter_Opening(u32 openStep);
void MinigameShutter_BuildLines(u8 *lines, u32 opening);

// The countdown and finish banner over the game's frames.
struct MinigameCountdown;
MinigameCountdown *MinigameTool_NewCountdown(u32 heapId);
void MinigameTool_StartCountdown(MinigameCountdown *countdown);
void MinigameTool_StartFinishBanner(MinigameCountdown *countdown);
// One frame of the running countdown or banner.
void MinigameTool_StepCountdown(MinigameCountdown *countdown);
u32 MinigameTool_IsCountdownDone(const MinigameCountdown *countdown);
u32 MinigameTool_GetShutterOpenStep(const MinigameCountdown *countdown);
const u8 *MinigameTool_GetShutterLines(const MinigameCountdown *countdown);
// The countdown's sprites (archive 171 members 0-3) are loaded at its first
// start once the game's sprite transfers are up; the game updates them
// with its frame and releases them before its sprite transfers go.
void MinigameTool_DrawCountdown(MinigameCountdown *countdown);
// The main-screen palette slot of the countdown's palette; -1 before its
// sprites are loaded.
s32 MinigameTool_GetCountdownPalette(const MinigameCountdown *countdown);
void MinigameTool_ReleaseCountdownGraphics(MinigameCountdown *countdown);
// The H-blank work for one line: window 0 on masked lines, the band's
// outside setting and window 1 off on lines 73-121.
void MinigameTool_ApplyShutterLine(MinigameCountdown *countdown, u32 line);
void MinigameTool_FreeCountdown(MinigameCountdown *countdown);

// Panels: the place of a player around the game (0 is the own player) and
// the tile row of that place.
u32 MinigameTool_PanelPlace(u32 kind, u32 count, u32 index, u32 ownIndex);
u32 MinigameTool_PanelRow(u32 count, u32 place);
// 1 when neighbouring countries differ or one is 0.
u32 MinigameTool_CountriesDiffer(const u32 *countries, u32 count);
enum MinigameHome : u32 {
    MINIGAME_HOME_NONE = 0,
    MINIGAME_HOME_COUNTRY = 1,
    MINIGAME_HOME_REGION = 2,
};
u32 MinigameTool_HomeLine(u32 countriesDiffer, u32 country);

// The plaza item raise: the third of each group of three stays.
s32 MinigameTool_RaiseItem(s32 value);
// The lobby slots of the winners to report; the count (0: send nothing).
u32 MinigameTool_CollectWinners(const MinigamePlayerTable *table, const MinigameScores *scores, u32 kind,
    u8 *slots);

// The intro screen: banner, panels, sync 129, the parent's draw.
MinigameIntro *MinigameTool_NewIntro(const MinigamePlayerTable *table, u32 kind, u32 heapId);
MinigameIntro *MinigameTool_NewBallTossIntro(const MinigamePlayerTable *table, u32 heapId);
MinigameIntro *MinigameTool_NewBounceIntro(const MinigamePlayerTable *table, u32 heapId);
MinigameIntro *MinigameTool_NewBalloonPopIntro(const MinigamePlayerTable *table, u32 heapId);
void MinigameTool_StepIntro(MinigameIntro *intro);
u32 MinigameTool_IsIntroDone(const MinigameIntro *intro);
u32 MinigameTool_GetIntroStep(const MinigameIntro *intro);
u32 MinigameTool_GetIntroDraw(const MinigameIntro *intro);
void MinigameTool_FreeIntro(MinigameIntro *intro);

// The result screen: reveal, item raise, report, sync 130, the club vote.
MinigameResults *MinigameTool_NewResults(const MinigamePlayerTable *table, const MinigameScores *scores, u32 kind,
    u32 heapId);
MinigameResults *MinigameTool_NewBallTossResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId);
MinigameResults *MinigameTool_NewBounceResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId);
MinigameResults *MinigameTool_NewBalloonPopResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId);
void MinigameTool_StepResults(MinigameResults *results);
u32 MinigameTool_IsResultsDone(const MinigameResults *results);
u32 MinigameTool_GetResultsStep(const MinigameResults *results);
u32 MinigameTool_GetReplayDecision(const MinigameResults *results);
const MinigameVote *MinigameTool_GetVote(const MinigameResults *results);
// The last message printed in the upper or lower window (0 or 1), or -1.
s32 MinigameTool_GetResultsMessage(const MinigameResults *results, u32 window);
// Balloon counter: the sprites shown (count within the current row of 15)
// and the animation of the set.
u32 MinigameTool_GetCounterShown(const MinigameResults *results);
u32 MinigameTool_GetCounterAnimation(const MinigameResults *results);
void MinigameTool_FreeResults(MinigameResults *results);

// How far the screens of this process came since the last reset: intros
// made, votes put to the own player, and the decisions heard (again or
// end). Tests of whole games over a real link read it from outside.
struct MinigameProgress {
    u32 intros;
    u32 votesAsked;
    u32 playAgain;
    u32 ended;
    // The scores and ranks the last result screen was given, by player
    // index, and its player count.
    MinigameScores results;
    u32 resultPlayers;
};
MinigameProgress MinigameTool_GetProgress();
void MinigameTool_ResetProgress();
// 1 while the shown vote waits for the own answer.
u32 MinigameTool_IsVoteWaiting();

// A local player's answer to the vote (the touch window's yes or no).
void MinigameTool_AnswerReplay(MinigameResults *results, bool yes);
