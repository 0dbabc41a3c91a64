#pragma once
// The bounce application around the rules of bounce_game.h: heap 106, the
// state machine from the intro screen through the demo, countdown, 1200
// frames of play, the finish banner, the score exchange and the result
// screen, the five link commands (22 start with the intro draw and the
// seed, 23 end, 24 a player's state, 25 a score, 26 unused) and the exit's
// sync point 231. Player link id 0 is the parent: its timer ends the play
// and only its 22 and 23 count.
//
// Bounds: commands are checked once where they enter: 22 and 23 only from
// link id 0, 24 and 25 only from link ids 0-3 of the player table, a state
// outside 0-2 is dropped, a score is capped at 100,000; command 22 counts
// once a round. A refused send of 22, 23, 24 or 25 is tried again next
// frame. Main thread only.
//
// Sources: bounce_app.cpp, bounce_commands.cpp, bounce_scene.cpp,
// bounce_scenery.cpp, bounce_backdrop.cpp, bounce_models.cpp,
// bounce_level_up.cpp.
#include "game/plaza_games/bounce/bounce_game.h"
#include "game/plaza_games/minigame_tool.h"

inline constexpr u32 BOUNCE_HEAP_SIZE = 0x65000;
inline constexpr u32 BOUNCE_NO_PLAYER = 255;
inline constexpr u32 BOUNCE_SYNC_END = 27;
inline constexpr u32 BOUNCE_SYNC_EXIT = 231;
inline constexpr u32 BOUNCE_SCORE_CAP = 100000;

enum BounceCommand : u32 {
    BOUNCE_CMD_START = 22,
    BOUNCE_CMD_END = 23,
    BOUNCE_CMD_PLAYER_STATE = 24,
    BOUNCE_CMD_SCORE = 25,
    BOUNCE_CMD_UNUSED = 26,
};

struct BounceTimer {
    s32 playerCount;
    s16 framesLeft;
    void *handles;
};

struct BounceStartMessage {
    u8 introDraw;
    u8 padding[3];
    u32 seed;
};
static_assert(sizeof(BounceStartMessage) == 8);

struct BounceScoreMessage {
    u32 score;
    u32 reserved;
};
static_assert(sizeof(BounceScoreMessage) == 8);

struct ArchiveHandle;
struct MinigameGfx;
struct BounceScenery;
struct BounceModels;

struct BounceApp {
    BounceTimer *timer;
    BounceGame *game;
    s32 started;
    s32 ended;
    BounceStartMessage startMessage;
    BounceScoreMessage scoreMessage;
    BounceScoreMessage receivedScores[BOUNCE_PLAYERS];
    u8 scoreReceived; // bit per link id
    s32 ownNetId;
    MinigameGfx *scene; // the countdown's sprite transfers
    u8 errorShown;
    u8 linkState; // 0 fine, 1 broken and shutting down
    u32 savedSeed;
    MinigameCountdown *countdown;
    MinigameArgs *args;
    MinigamePlayerTable players;
    MinigameIntro *intro;
    MinigameScores results;
    MinigameResults *resultScreen;
    s32 playerOrder[BOUNCE_PLAYERS];
    u32 state;
    // Sends the link refused, tried again each frame (command 0: none).
    u8 pendingCommand;
    u8 pendingData[8];
    u8 pendingSize;
    u8 nameWindowsShown;
    u8 helpShown;
    u8 metersRunning;
    BounceScenery *scenery; // archive 164's layers and sprites
    BounceModels *models;   // archive 164's 3D objects
    ArchiveHandle *bucket;  // archive 158, held for the round
    u8 ownsTransferQueue;   // the round made the VRAM transfer queue
};

void Bounce_RegisterCommands(BounceApp *app);
u32 Bounce_IndexOfNetId(const BounceApp *app, u32 netId);
void Bounce_ResetRound(BounceApp *app);
// (total / 10) * 100, capped at 100,000; 1 for a player who never touched.
u32 Bounce_OwnScore(s32 total, s32 touched);
// The received scores by the players' order; below 2 counts as 0.
void Bounce_BuildResults(BounceApp *app);
// 1 once every player of the table has sent its score.
u32 Bounce_AllScoresIn(const BounceApp *app);

BounceTimer *BounceTimer_New(s32 playerCount, void *handles, u32 heapId);
u32 BounceTimer_Tick(BounceTimer *timer);
void BounceTimer_Free(BounceTimer *timer);

// Set-up, teardown and drawing of the scene (bounce_scene.cpp).
u32 BounceScene_SetUp(BounceApp *app);
void BounceScene_TearDown(BounceApp *app);
void BounceScene_Draw(BounceApp *app);

// Tests of whole games over a real link look at the running game once a
// frame, before its step (null: nobody).
using BounceWatch = void (*)(BounceApp *app, void *context);
void Bounce_SetWatchForTests(BounceWatch watch, void *context);
