/*
 * Runs the bounce game as a process with init, main and exit callbacks. Init makes the heap and
 * the app record; each call of main checks the link, retries a refused send and runs one function
 * of the state table, which moves on by writing the next number to app->state. The command
 * handlers in bounce_commands.cpp never change that number: they set started, ended and the score
 * bits, and the waiting states poll them. Leaving goes through the end sync in main, then frees
 * everything and meets the other players at the exit sync.
 */
#include "game/plaza_games/bounce/bounce_app.h"

#include "game/plaza_games/bounce/bounce_level_up.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/online/online_match.h"
#include "game/plaza_games/plaza_games.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

enum : u32 {
    WIPE_IN = 27,
    WIPE_OUT = 26,
    SE_PLAY_LOOP = 1393,
    SE_FINISH_LOOP = 1395,
};

BounceWatch sWatch;
void *sWatchContext;

enum LinkCheck : s32 {
    LINK_FINE = 0,
    LINK_SHUTTING_DOWN = 1,
    LINK_ENDED = 2,
};

void StartWipe(u32 type)
{
    ScreenWipe_Start(0, type, type, 0, 6, 1, HEAP_ID_BOUNCE);
}

// There is one pending slot in the app. An accepted send empties it, a refused one fills it, and
// BounceMain offers it again through RetrySend before the next state runs. StateWaitScores also
// reads pendingCommand to learn whether the own score has gone out.
void Send(BounceApp *app, u32 command, const void *data, u32 size)
{
    if (Comm_SendCommand(command, data, size) != 0) {
        app->pendingCommand = 0;
        return;
    }
    // Refused (the queue was full): again next frame, or every player
    // would wait for it for ever.
    // The end command has no payload (and no data pointer); a payload is
    // never longer than the kept copy.
    if (size > sizeof app->pendingData || (size != 0 && data == nullptr)) {
        size = 0;
    }
    app->pendingCommand = static_cast<u8>(command);
    app->pendingSize = static_cast<u8>(size);
    if (size != 0) {
        std::memcpy(app->pendingData, data, size);
    }
}

void RetrySend(BounceApp *app)
{
    if (app->pendingCommand != 0) {
        Send(app, app->pendingCommand, app->pendingData, app->pendingSize);
    }
}

// Runs from CheckLink when a broken link has closed and again from BounceExit. Clearing the two
// screen pointers keeps the second run from freeing the same screens again.
void FreeScreens(BounceApp *app)
{
    if (app->game != nullptr) {
        BounceScene_TearDown(app);
    }
    MinigameTool_FreeResults(app->resultScreen);
    app->resultScreen = nullptr;
    MinigameTool_FreeIntro(app->intro);
    app->intro = nullptr;
}

// A break is handled over several frames. The first call that sees it stops the wipe and sets
// errorShown, later calls poll the shutdown, and only when that reports done are the screens freed
// and LINK_ENDED returned. Until then BounceMain returns early, so no state function runs on a
// broken link.
s32 CheckLink(BounceApp *app)
{
    if (MinigameTool_CheckLinkBroken(&app->players) == 0) {
        return LINK_FINE;
    }
    if (app->errorShown == 0) {
        ScreenWipe_Abort();
        ScreenWipe_SetBothBrightnessToColor(0);
        app->errorShown = 1;
        return LINK_SHUTTING_DOWN;
    }
    if (MinigameTool_ShutDownLink(&app->players) == 0) {
        return LINK_SHUTTING_DOWN;
    }
    FreeScreens(app);
    return LINK_ENDED;
}

using StateFn = void (*)(BounceApp *app);

void StateIntroNew(BounceApp *app)
{
    app->intro = MinigameTool_NewBounceIntro(&app->players, HEAP_ID_BOUNCE);
    // Without memory for the intro the round cannot start: leave together.
    app->state = app->intro != nullptr ? 1 : 19;
}

void StateIntro(BounceApp *app)
{
    MinigameTool_StepIntro(app->intro);
    if (MinigameTool_IsIntroDone(app->intro) != 0) {
        app->state = 2;
    }
}

void StateSetUp(BounceApp *app)
{
    // The draw has to be read before the intro is freed. Each player stores its own here, but
    // OnStart overwrites the whole message with the parent's, so everyone ends up with the same
    // draw.
    app->startMessage.introDraw = static_cast<u8>(MinigameTool_GetIntroDraw(app->intro) != 0 ? 1 : 0);
    MinigameTool_FreeIntro(app->intro);
    app->intro = nullptr;
    // Without memory for the game the round cannot run: leave through the
    // end sync as after a game.
    app->state = BounceScene_SetUp(app) != 0 ? 3 : 19;
}

void StateWipeIn(BounceApp *app)
{
    StartWipe(WIPE_IN);
    app->nameWindowsShown = 1;
    app->state = 4;
}

void StateWaitWipeIn(BounceApp *app)
{
    if (ScreenWipe_IsDone()) {
        app->state = 5;
    }
}

void StateShowHelp(BounceApp *app)
{
    app->helpShown = 1;
    app->metersRunning = 1;
    BounceEffects_StartMeters(app->game);
    app->state = 6;
}

// Every player runs the demo at its own pace and then waits in state 7. The parent waits there
// too: sending does not set started, only OnStart does when the command arrives.
void StateDemo(BounceApp *app)
{
    if (BounceGame_RunDemo(app->game) == 0) {
        return;
    }
    if (app->ownNetId == 0) {
        app->startMessage.seed = app->savedSeed;
        Send(app, BOUNCE_CMD_START, &app->startMessage, sizeof app->startMessage);
    }
    app->state = 7;
}

void StateWaitStart(BounceApp *app)
{
    if (app->started != 0) {
        // Taken from the received message and not from the own intro, so the value agrees between
        // players.
        app->game->large = app->startMessage.introDraw;
        app->state = 8;
    }
}

void StateCountdown(BounceApp *app)
{
    MinigameTool_StartCountdown(app->countdown);
    app->state = 9;
}

void StateWaitCountdown(BounceApp *app)
{
    MinigameTool_StepCountdown(app->countdown);
    if (MinigameTool_IsCountdownDone(app->countdown) != 0) {
        app->nameWindowsShown = 0;
        app->helpShown = 0;
        app->state = 10;
    }
}

// Play ends only when the parent's end command has arrived and this player has counted all its own
// frames. A player running behind gets the command early and plays on to frame 1200; one running
// ahead keeps stepping until the command comes.
void StatePlay(BounceApp *app)
{
    BounceGame *game = app->game;
    const bool counted = game->frame >= BOUNCE_PLAY_FRAMES;
    if (app->ended != 0 && counted) {
        app->state = 11;
        return;
    }
    // Once the timer is at 0 this branch is taken each frame, so the end command is sent again
    // until the parent's own copy sets ended.
    if (app->timer != nullptr && BounceTimer_Tick(app->timer) == 0) {
        Sound_StopEffect(SE_PLAY_LOOP, 0);
        Send(app, BOUNCE_CMD_END, nullptr, 0);
    }
    const SystemInput *input = Input_GetState();
    // The touch is copied in before the step so that the step works on this frame's input.
    game->touchHeld = input->touchHeld != 0 ? 1 : 0;
    game->touchX = input->touchX;
    game->touchY = input->touchY;
    BounceGame_Step(game);
}

// Effect 1395 is the one StepBurst plays with each particle burst, so both the bursts and the run
// loop may still sound here. The countdown object is used again for the finish banner, which is
// why the next state polls it with the countdown calls.
void StateFinish(BounceApp *app)
{
    Sound_StopEffect(SE_FINISH_LOOP, 0);
    Sound_StopEffect(SE_PLAY_LOOP, 0);
    MinigameTool_StartFinishBanner(app->countdown);
    app->state = 12;
}

void StateWaitFinish(BounceApp *app)
{
    MinigameTool_StepCountdown(app->countdown);
    if (MinigameTool_IsCountdownDone(app->countdown) != 0) {
        app->state = 13;
    }
}

void StateSendScore(BounceApp *app)
{
    app->scoreMessage.score = Bounce_OwnScore(app->game->total, app->game->touched);
    app->scoreMessage.reserved = 0;
    Send(app, BOUNCE_CMD_SCORE, &app->scoreMessage, sizeof app->scoreMessage);
    app->state = 14;
}

void StateWaitScores(BounceApp *app)
{
    // Both conditions count: the own score must have been accepted by the link, and the score of
    // each player in the table must have arrived.
    if (app->pendingCommand == 0 && Bounce_AllScoresIn(app) != 0) {
        app->state = 15;
    }
}

void StateWipeOut(BounceApp *app)
{
    StartWipe(WIPE_OUT);
    app->state = 16;
}

void StateWaitWipeOut(BounceApp *app)
{
    if (ScreenWipe_IsDone()) {
        BounceScene_TearDown(app);
        app->state = 17;
    }
}

// The results are filled before they are ranked, and ranked before the result screen is made from
// them.
void StateResults(BounceApp *app)
{
    Bounce_BuildResults(app);
    MinigameTool_RankScores(&app->results, app->players.count);
    app->resultScreen = MinigameTool_NewBounceResults(&app->players, &app->results, HEAP_ID_BOUNCE);
    app->state = app->resultScreen != nullptr ? 18 : 19;
}

void StateWaitResults(BounceApp *app)
{
    MinigameTool_StepResults(app->resultScreen);
    if (MinigameTool_IsResultsDone(app->resultScreen) == 0) {
        return;
    }
    // The decision lives in the result screen, so it is read before the screen is freed. A replay
    // returns to state 0 with the same heap, player table and countdown; Bounce_ResetRound must
    // come first, or the old started flag would let state 7 pass at once.
    const u32 again = MinigameTool_GetReplayDecision(app->resultScreen);
    MinigameTool_FreeResults(app->resultScreen);
    app->resultScreen = nullptr;
    if (again != 0) {
        Bounce_ResetRound(app);
        if (MinigameArgs_IsVoiceChatOn(app->args, MINIGAME_BOUNCE)) {
            OnlineMatch_StopVoiceChat();
        }
        app->state = 0;
        return;
    }
    app->state = 19;
}

void StateEndSync(BounceApp *app)
{
    CommTiming_StartSync(BOUNCE_SYNC_END);
    if (MinigameArgs_IsVoiceChatOn(app->args, MINIGAME_BOUNCE)) {
        OnlineMatch_StopVoiceChat();
    }
    app->state = 20;
}

// Only fills slot 20 of the table. BounceMain polls the end sync and returns before it would call
// this.
void StateWaitEndSync(BounceApp *)
{
}

// The position in this table is the state number, and the functions write those numbers as
// literals. Adding or moving an entry shifts the literals, the fallback to 19, the test for 20 and
// the drawing range 3 to 15 in BounceMain.
const StateFn kStates[] = {
    StateIntroNew, StateIntro, StateSetUp, StateWipeIn, StateWaitWipeIn, StateShowHelp, StateDemo,
    StateWaitStart, StateCountdown, StateWaitCountdown, StatePlay, StateFinish, StateWaitFinish,
    StateSendScore, StateWaitScores, StateWipeOut, StateWaitWipeOut, StateResults, StateWaitResults,
    StateEndSync, StateWaitEndSync,
};
constexpr u32 STATE_COUNT = sizeof kStates / sizeof kStates[0];

s32 BounceInit(Process *process, u32 *)
{
    auto *args = static_cast<MinigameArgs *>(Process_GetArgs(process));
    PlazaGames_NoteLaunch(MINIGAME_BOUNCE, args);
    // Without memory the game ends at once (its main step sees no record).
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BOUNCE, BOUNCE_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *app = static_cast<BounceApp *>(Process_AllocData(process, sizeof(BounceApp), HEAP_ID_BOUNCE));
    if (app == nullptr) {
        // BounceExit destroys the heap only when there is an app record, so on this path it has to
        // happen here.
        Heap_Destroy(HEAP_ID_BOUNCE);
        return 1;
    }
    // Zero is the starting value the rest relies on: state 0, no pending command, no error shown
    // and null pointers.
    std::memset(app, 0, sizeof *app);
    app->args = args;
    app->ownNetId = static_cast<s32>(Comm_GetCurrentNetId());
    // Packs the link ids of the present players to the front in rising order. With ids 0 and 2
    // present the order becomes 0, 2, 255, 255.
    u32 stored = 0;
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        if (CommInfo_GetPlayerProfile(id) != nullptr) {
            app->playerOrder[stored++] = static_cast<s32>(id);
        }
    }
    while (stored < BOUNCE_PLAYERS) {
        app->playerOrder[stored++] = static_cast<s32>(BOUNCE_NO_PLAYER);
    }
    MinigameTool_InitPlayerTable(&app->players, MinigameArgs_IsFromPlaza(args, MINIGAME_BOUNCE),
        args != nullptr ? args->save : nullptr, MinigameArgs_IsVoiceChatOn(args, MINIGAME_BOUNCE), args);
    // May be null; BounceMain then ends on its first call.
    app->countdown = MinigameTool_NewCountdown(HEAP_ID_BOUNCE);
    return 1;
}

s32 BounceMain(Process *process, u32 *)
{
    auto *app = static_cast<BounceApp *>(Process_GetData(process));
    if (app == nullptr || app->countdown == nullptr) {
        return 1;
    }
    if (sWatch != nullptr) {
        sWatch(app, sWatchContext);
    }
    const s32 link = CheckLink(app);
    if (link == LINK_SHUTTING_DOWN) {
        return 0;
    }
    if (link == LINK_ENDED) {
        app->linkState = 1;
        return 1;
    }
    RetrySend(app);
    if (app->state == 20) {
        return CommTiming_IsSyncReached(BOUNCE_SYNC_END) != 0 ? 1 : 0;
    }
    kStates[app->state < STATE_COUNT ? app->state : 19](app);
    // The range is tested after the state function, so it uses the new number: the call that sets
    // up the game in state 2 already draws, and the one that starts the closing wipe, leaving 16,
    // does not.
    if (app->state >= 3 && app->state <= 15 && app->game != nullptr) {
        // The effects end with any wipe (the end of play) or a link break.
        const bool stop = !ScreenWipe_IsDone() || app->errorShown != 0;
        BounceLevelUp_Step(app->models, app->game, stop);
        BounceEffects_Step(app->game, stop);
        BounceScene_Draw(app);
    }
    return 0;
}

// Sub-state 0 frees everything and starts the exit sync; sub-state 1 polls it. With a broken link,
// or without an app record, there is nobody to meet, so it ends without the sync.
s32 BounceExit(Process *process, u32 *subState)
{
    auto *app = static_cast<BounceApp *>(Process_GetData(process));
    if (*subState == 0) {
        bool broken = true;
        if (app != nullptr) {
            broken = app->linkState != 0 || CheckLink(app) != LINK_FINE;
            FreeScreens(app);
            MinigameTool_FreeCountdown(app->countdown);
            // The app record was allocated from the bounce heap, so it goes before the heap does.
            Process_FreeData(process);
            Heap_Destroy(HEAP_ID_BOUNCE);
        }
        CommState_SetErrorCheck(0, 1);
        if (broken) {
            return 1;
        }
        CommTiming_StartSync(BOUNCE_SYNC_EXIT);
        *subState = 1;
        return 0;
    }
    // Also ends when fewer players are connected than were accepted, since a player who has left
    // would never reach the sync.
    if (CommTiming_IsSyncReached(BOUNCE_SYNC_EXIT) != 0
        || Comm_GetConnectedCount() < CommInfo_CountAcceptedPlayers()) {
        return 1;
    }
    return 0;
}

} // namespace

void Bounce_SetWatchForTests(BounceWatch watch, void *context)
{
    sWatch = watch;
    sWatchContext = context;
}

BounceTimer *BounceTimer_New(s32 playerCount, void *handles, u32 heapId)
{
    auto *timer = static_cast<BounceTimer *>(Heap_AllocFromHead(heapId, sizeof(BounceTimer)));
    if (timer != nullptr) {
        timer->playerCount = playerCount;
        timer->framesLeft = BOUNCE_PLAY_FRAMES;
        timer->handles = handles;
    }
    return timer;
}

// Returns 1 while frames remain. From 1200 the first 1199 calls return 1; call 1200 and all later
// ones return 0.
u32 BounceTimer_Tick(BounceTimer *timer)
{
    // Held at 0: the parent keeps sending the end until its own copy came.
    if (timer->framesLeft > 0) {
        timer->framesLeft -= 1;
    }
    return timer->framesLeft > 0 ? 1 : 0;
}

// Frees the timer alone; the handles it was given are not released here.
void BounceTimer_Free(BounceTimer *timer)
{
    if (timer != nullptr) {
        Heap_Free(timer);
    }
}

const ProcessTemplate BounceGame_ProcessTemplate = { BounceInit, BounceMain, BounceExit, -1 };
