// The ball toss application: intro screen, the match over the link, the
// result screen and a replay, and the break steps of a lost link.
#include "game/plaza_games/ball_toss/ball_toss_app.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_marks.h"
#include "game/plaza_games/ball_toss/ball_toss_scene.h"
#include "game/plaza_games/ball_toss/ball_toss_screens.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/plaza_games.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "oam_manager/oam_manager.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/sound/sound.h"

#include <cstring>

namespace {

// Called from the main step ahead of the state handler while a game exists, so it sees the game as
// the previous frame left it. Null turns it off.
BallTossWatch sWatch;
void *sWatchContext;

constexpr u32 HEAP_ID = HEAP_ID_BALL_TOSS;
constexpr u32 HEAP_SIZE = 0x60000;
constexpr u32 STAGE_ARCHIVE = 189;
// Each number names one meeting point of all players. A state starts the sync once and a later
// state polls the same number, so the two uses must stay paired.
constexpr u32 SYNC_SET_UP = 1;
constexpr u32 SYNC_DEMONSTRATED = 2;
constexpr u32 SYNC_OVER = 3;
constexpr u32 SYNC_EXIT = 4;
constexpr u32 WIPE_IN = 27;
constexpr u32 WIPE_OUT = 26;
constexpr u32 MUSIC_HANDLE = 7;
// Compared before the count drops, while READY_SOUND_AT is compared after. From a start of 65 the
// first sound falls on frame 15 and the second on frame 45.
constexpr s32 WIND_UP_SOUND_AT = 51;
constexpr u32 WIND_UP_SOUND = 1562;
constexpr s32 READY_SOUND_AT = 20;
constexpr u32 READY_SOUND = 1598;
constexpr u32 COUNTDOWN_SOUND = 1501;
constexpr s32 NORMAL_TEMPO = 256;

// Zeroed in BallToss_Init, which the code relies on: state 0 is APP_INTRO_NEW, and a null pointer
// means that part is not open.
struct BallTossApp {
    MinigameIntro *intro;
    MinigameResults *results;
    MinigamePlayerTable players;
    MinigameScores scores;
    // Filled in on link id 0 alone; match.host points here there and stays null on the other
    // machines.
    BallTossHostState hostRecord;
    BallTossGame *game;
    BallTossMatch match;
    u8 *stageData;
    // Reads from the bytes in stageData, and both the game and the host record point to this
    // table, so stageData has to outlive every match. It is loaded once and serves replays too.
    BallTossStageTable stages;
    u32 introChoice;
    // Once non-zero, the main step stays on the break path whatever the link check says
    // afterwards.
    u32 breakStep;
    u32 state;
    u32 startStep;
    s32 startCount;
    u32 finishStep;
    s32 finishCount;
    u32 finishFade;  // frames of the touch screen's darkening
    u32 sampling;
    MinigameCountdown *countdown;
    MinigameGfx *screen; // the countdown's and banner's sprites
    BallTossView *view;  // the arena in 3D
    BallTossSprites *sprites;  // the touch screen's
    BallTossUpperSprites *upper;  // score markers and the combo plate
    BallTossPlates *plates;  // the message window and the others' names
    u8 transfersUp;  // the match's own sprite transfers
    BallTossMarkerSet markers[BALL_TOSS_PLAYERS];
    BallTossComboDisplay combo;
    BallTossFlash flash;
    BallTossTap taps[BALL_TOSS_TAPS];
    BallTossDemo demo;
    BallTossAnnouncement announcement;
    // The values of the previous play frame. StepEffects finds landings, combo changes and the
    // ends of strokes by comparing them with the game.
    s32 lastScore;
    s32 lastCombo;
    s32 lastRecording;
    BallTossTouchPoint lastTouch;  // where the stylus was last down
    u8 lastBallState[BALL_TOSS_BALLS];
    // Handed to the touch sampler as its buffer, so it lives in the application record and not in
    // a handler's locals.
    TpSample history[8];
};

void OpenPlates(BallTossApp *app, BgConfig *bg)
{
    BallTossPlayerLabel labels[BALL_TOSS_PLAYERS] = {};
    const u32 count = app->match.playerCount < BALL_TOSS_PLAYERS ? app->match.playerCount : BALL_TOSS_PLAYERS;
    for (u32 i = 0; i < count; i++) {
        // Labels are ordered by player index, but profile and VIP status are looked up by link id,
        // so the index is translated first.
        const u32 linkId = MinigameTool_GetPlayerLinkId(&app->players, i);
        labels[i].profile = MinigameTool_GetPlayerProfile(&app->players, linkId);
        labels[i].vip = MinigameTool_IsPlayerVip(&app->players, linkId) != 0 ? 1 : 0;
    }
    app->plates = BallToss_NewPlates(bg, app->match.ownIndex, count, labels, HEAP_ID);
}

// The match's screen: sprite transfers for the countdown and the banner.
void OpenScreen(BallTossApp *app)
{
    // Does nothing when the screen is already open. Without the minigame archive the match still
    // runs, with the 2D parts left null.
    if (app->screen == nullptr && Archive_Exists(MINIGAME_ARCHIVE)) {
        // Room for the countdown's, the touch screen's and the upper screen's sets.
        if (!CharTransfer_Exists() && !PlttTransfer_Exists()) {
            // Reached when neither transfer manager exists yet; transfersUp then records that the
            // match owns them, so CloseScreen tears down what was set up here and leaves another
            // owner's managers alone.
            OamManager_ResetAll();
            GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, HEAP_ID);
            const CharTransferTemplate chars { 16, 0x20000, 0x4000, HEAP_ID };
            CharTransfer_InitWithCurrentModes(&chars);
            CharTransfer_ResetAll();
            PlttTransfer_Init(16, HEAP_ID);
            PlttTransfer_ResetAll();
            app->transfersUp = 1;
        }
        auto *gfx = static_cast<MinigameGfx *>(Heap_AllocFromHead(HEAP_ID, sizeof(MinigameGfx)));
        if (gfx != nullptr && !MinigameGfx_Init(gfx, BALL_TOSS_LAYERS, BALL_TOSS_LAYER_COUNT, 4, HEAP_ID)) {
            // A failed set-up leaves screen null, and the background, plates and sprites below,
            // which need it, are then not created.
            Heap_Free(gfx);
            gfx = nullptr;
        }
        app->screen = gfx;
        if (gfx != nullptr) {
            BallToss_LoadTouchBackground(gfx->bg, app->match.ownIndex, HEAP_ID);
            OpenPlates(app, gfx->bg);
            app->sprites = BallToss_NewSprites(app->match.ownIndex, HEAP_ID);
            app->upper = BallToss_NewUpperSprites(gfx->bg, HEAP_ID);
        }
    }
    // After the toolkit's banks: the arena's own take the texture banks too.
    if (app->view == nullptr) {
        app->view = BallToss_NewView(app->game, HEAP_ID);
    }
}

// Frees the sprite sets and plates before the screen and the transfer managers they were built on.
// Each pointer is cleared, so a second call finds nothing left to free. The countdown loses its
// graphics here, but the object itself is kept for a replay.
void CloseScreen(BallTossApp *app)
{
    BallToss_FreeSprites(app->sprites);
    app->sprites = nullptr;
    BallToss_FreeView(app->view);
    app->view = nullptr;
    MinigameTool_ReleaseCountdownGraphics(app->countdown);
    BallToss_FreeUpperSprites(app->upper);
    app->upper = nullptr;
    BallToss_FreePlates(app->plates);
    app->plates = nullptr;
    if (app->screen != nullptr) {
        MinigameGfx_Free(app->screen);
        Heap_Free(app->screen);
        app->screen = nullptr;
    }
    if (app->transfersUp != 0) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        app->transfersUp = 0;
    }
}

void DrawScreen(BallTossApp *app)
{
    BallToss_DrawFrame(app->view, app->game);
    // The aim follows the demonstration's hand, then the stylus of a stroke.
    const bool demo = app->demo.active != 0;
    const bool stroke = app->game != nullptr && app->game->trail.recording != 0;
    // During the demonstration the player's own stylus position is ignored, both for the aim's
    // place and for whether it shows.
    const BallTossPoint aim = demo ? app->demo.aim : BallTossPoint { app->lastTouch.x, app->lastTouch.y };
    BallToss_PlaceHand(app->sprites, &app->demo);
    BallToss_PlaceSprites(app->sprites, app->view, app->game, app->taps, demo ? app->demo.aimShown != 0 : stroke, aim);
    BallToss_PlaceUpperSprites(app->upper, app->markers, app->match.playerCount, &app->combo);
    if (app->screen != nullptr) {
        MinigameTool_DrawCountdown(app->countdown);
        MinigameGfx_VBlank(app->screen);
    }
}

void Wipe(u32 type)
{
    ScreenWipe_Start(0, type, type, SCREEN_WIPE_LAST_COLOR, 6, 1, HEAP_ID);
}

// The start sequence without its demonstration figure: the sync that all
// players are ready, the bucket's wind-up, then the toolkit's 3-2-1.
u32 StartStep(BallTossApp *app, bool go)
{
    // Returns 1 while the sequence runs and 0 on the frame it ends. WipeIn and WaitStart call it
    // with go false, so it advances behind the wipe but can't pass step 4 until Start passes true.
    BallTossGame *game = app->game;
    // After the wind-up the bucket turns 120 angle units a frame, backwards when the spin is
    // reversed. The cast to u16 wraps the angle, so a full turn of 65,536 units takes about 546
    // frames.
    if (app->startStep > 3) {
        game->bucket.angle = static_cast<u16>(game->bucket.angle + (game->spinReversed != 0 ? -120 : 120));
    }
    switch (app->startStep) {
    case 0:
        // The hand's two throws, then everyone waits for the others' ends.
        if (app->demo.active == 0) {
            BallToss_StartDemo(&app->demo);
        }
        if (BallToss_StepDemo(&app->demo, game) != 0) {
            app->startStep = 1;
        }
        break;
    case 1:
        // The demonstration may end on different frames on different machines, so the wind-up
        // waits until all of them have come this far.
        CommTiming_StartSync(SYNC_DEMONSTRATED);
        app->startStep = 2;
        break;
    case 2:
        if (CommTiming_IsSyncReached(SYNC_DEMONSTRATED) != 0) {
            app->startCount = 65;
            app->startStep = 3;
        }
        break;
    case 3:
        // The bucket winds up before the 3-2-1.
        if (app->startCount == WIND_UP_SOUND_AT) {
            Sound_PlayEffect(WIND_UP_SOUND);
        }
        app->startCount--;
        if (app->startCount == READY_SOUND_AT) {
            Sound_PlayEffect(READY_SOUND);
        }
        BallToss_StepStartCountdown(app->view);
        if (app->startCount <= 0) {
            BallToss_EndStartCountdown(app->view);
            app->startStep = 4;
        }
        break;
    case 4:
        // The start command can arrive while the demonstration or wind-up is still running. The
        // flag is kept in the match, and the sequence passes straight through here once it gets
        // this far.
        if (go) {
            app->startStep = 5;
        }
        break;
    case 5:
        BallToss_ShowPlates(app->plates);
        MinigameTool_StartCountdown(app->countdown);
        Sound_PlayEffect(COUNTDOWN_SOUND);
        app->startStep = 6;
        break;
    case 6:
        if (MinigameTool_IsCountdownDone(app->countdown) != 0) {
            // Keeps the plates up a little longer after the countdown has finished.
            app->startCount = 8;
            app->startStep = 7;
        }
        break;
    case 7:
        if (--app->startCount <= 0) {
            BallToss_EndPlates(app->plates);
            app->startStep = 8;
        }
        break;
    default:
        // This last call activates the bucket and returns without drawing; the next frame is the
        // first one of play.
        game->bucket.active = 1;
        return 0;
    }
    BallToss_PlaceBucketModels(app->view, game, false);
    MinigameTool_StepCountdown(app->countdown);
    DrawScreen(app);
    return 1;
}

u32 FinishStep(BallTossApp *app, bool go)
{
    BallTossGame *game = app->game;
    // The same turn as in StartStep, so the bucket keeps moving while the results are collected
    // and the screen wipes out.
    game->bucket.angle = static_cast<u16>(game->bucket.angle + (game->spinReversed != 0 ? -120 : 120));
    if (app->finishStep == 0) {
        BallToss_StartFinish(app->view);
    }
    BallToss_StepFinish(app->view);
    BallToss_PlaceBucketModels(app->view, game, false);
    MinigameTool_StepCountdown(app->countdown);
    DrawScreen(app);
    switch (app->finishStep) {
    case 0:
        // Own balls still in flight become remote, so none of them can score once the final score
        // has gone out.
        BallToss_DisownBalls(game);
        BallToss_ResetCombo(game);
        BallToss_CloseCombo(&app->combo);
        // The announcement's wind-up may have raised this handle's tempo ratio as far as 406; this
        // puts it back to 256.
        Sound_SetHandleTempoRatio(MUSIC_HANDLE, NORMAL_TEMPO);
        app->finishFade = 0;
        MinigameTool_StartFinishBanner(app->countdown);
        app->finishCount = 0;
        app->finishStep = 1;
        break;
    case 1:
        BallToss_StepFinishFade(&app->finishFade);
        BallToss_StepBalls(game);
        BallToss_UpdateBucket(game);
        BallToss_FinishBalls(game);
        app->finishCount++;
        // Holds for at least 60 frames, then until no ball is active, the banner is done and the
        // darkening is complete. Collect and WaitResults pass go as false, so the sequence also
        // waits here for the results to arrive.
        if (app->finishCount > 59 && !BallToss_AnyBallActive(game) && MinigameTool_IsCountdownDone(app->countdown) != 0
            && BallToss_StepFinishFade(&app->finishFade) != 0 && go) {
            app->finishCount = 64;
            app->finishStep = 2;
        }
        break;
    case 2:
        if (--app->finishCount <= 0) {
            app->finishStep = 3;
        }
        break;
    default:
        // Step 3 is kept, so further calls during the wipe still animate and draw, and again
        // return 0.
        return 0;
    }
    return 1;
}

BallTossTouchFrame ReadTouch(BallTossApp *app)
{
    BallTossTouchFrame touch = {};
    TouchFrameSamples samples = {};
    // Without sampling the frame carries no samples, but the touched flag and the current position
    // still come from the normal input state.
    if (app->sampling != 0) {
        TouchScreen_Update(&samples, TOUCH_HISTORY_MOVED_WRAP, 0);
    }
    const SystemInput *input = Input_GetState();
    touch.touched = input->touchHeld != 0 ? 1 : 0;
    touch.current = { input->touchX, input->touchY };
    // The touch frame has room for eight samples; a larger count is cut to the first eight.
    touch.count = samples.count > 8 ? 8 : samples.count;
    for (u32 i = 0; i < touch.count; i++) {
        touch.samples[i] = { samples.samples[i].x, samples.samples[i].y };
    }
    return touch;
}

void FreeGame(BallTossApp *app)
{
    if (app->game == nullptr) {
        return;
    }
    if (app->sampling != 0) {
        TouchScreen_StopSampling();
        app->sampling = 0;
    }
    // The command table goes before the game is freed, so that no peer command can reach the game
    // through the match afterwards.
    CommCmd_ClearTable();
    Heap_Free(app->game);
    app->game = nullptr;
    app->match.game = nullptr;
    app->match.host = nullptr;
}

// The 2D effects' state for this match's seats.
void InitEffects(BallTossApp *app)
{
    const u32 count = app->match.playerCount;
    const u32 own = app->match.ownIndex;
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        // Positions are worked out from the own seat, so the same player's marker may sit in a
        // different place on each machine.
        BallToss_InitMarkers(&app->markers[i], BallToss_MarkerPos(own, count, i), i == own);
    }
    BallToss_InitCombo(&app->combo);
    BallToss_InitFlash(&app->flash, own);
    std::memset(app->taps, 0, sizeof app->taps);
    std::memset(&app->demo, 0, sizeof app->demo);
    app->announcement = {};
    // Zero is BALL_TOSS_BALL_FREE, so a ball landing in any slot counts as a change.
    std::memset(app->lastBallState, 0, sizeof app->lastBallState);
    app->lastScore = 0;
    app->lastCombo = 0;
    app->lastRecording = 0;
}

// After a play frame: a landing raises the own marker, the combo display
// follows the combo, strokes count towards the cross-fade, a touch that
// threw nothing leaves a tap marker.
void StepEffects(BallTossApp *app, const BallTossTouchFrame &touch)
{
    const BallTossGame *game = app->game;
    if (game == nullptr) {
        return;
    }
    // Keeps the index inside markers even if the own index is out of range.
    const u32 own = app->match.ownIndex < BALL_TOSS_PLAYERS ? app->match.ownIndex : 0;
    // An own landing shows as a rise in score. lastCombo still holds the combo from before this
    // frame, so the marker gets the combo that went into the landing.
    if (game->score > app->lastScore) {
        BallToss_ShowLanding(&app->markers[own], own, app->lastCombo, game->phase);
    }
    // The others' landed balls arrive on their markers.
    for (u32 slot = 0; slot < BALL_TOSS_BALLS; slot++) {
        const BallTossBall &ball = game->balls[slot];
        const u32 thrower = ball.thrown.thrower;
        // The old state is compared so that a ball which stays in the landing state for several
        // frames raises its marker once. Own balls are left out, as the score check above handles
        // them; the thrower index is bounded before it is used.
        if (ball.state == BALL_TOSS_BALL_LANDING && app->lastBallState[slot] != BALL_TOSS_BALL_LANDING
            && thrower != own && thrower < app->match.playerCount && thrower < BALL_TOSS_PLAYERS) {
            BallToss_ShowLanding(&app->markers[thrower], thrower, ball.thrown.combo, game->phase);
        }
        app->lastBallState[slot] = ball.state;
    }
    if (game->combo != app->lastCombo) {
        // Going from 2 to 3 opens the display, 3 to 4 updates it and a reset to 0 closes it.
        if (game->combo == 3) {
            BallToss_OpenCombo(&app->combo, game->combo);
        } else if (game->combo == 0) {
            BallToss_CloseCombo(&app->combo);
        } else {
            BallToss_UpdateCombo(&app->combo, game->combo);
        }
    }
    // Counts a stroke on the frame recording begins, not on each frame it lasts.
    if (game->trail.recording != 0 && app->lastRecording == 0) {
        BallToss_CountStroke(&app->flash);
    }
    if (game->trail.recording == 0 && app->lastRecording != 0 && touch.touched == 0) {
        // A release throws a ball that has flown one frame by now.
        bool threw = false;
        for (const BallTossBall &ball : game->balls) {
            threw = threw || (ball.state == BALL_TOSS_BALL_OWN && ball.age == 1);
        }
        if (!threw) {
            // Uses the last position with the stylus down, because lastTouch isn't updated on the
            // release frame.
            BallToss_StartTap(app->taps, app->lastTouch.x, app->lastTouch.y);
        }
    }
    if (touch.touched != 0) {
        app->lastTouch = touch.current;
    }
    // Stored after all the comparisons above; moving these up would hide this frame's changes from
    // them.
    app->lastScore = game->score;
    app->lastCombo = game->combo;
    app->lastRecording = game->trail.recording;
    // Stepped after the new effects are raised, so an effect started in this frame takes its first
    // step at once.
    for (BallTossMarkerSet &set : app->markers) {
        BallToss_StepMarkers(&set);
    }
    BallToss_StepTaps(app->taps);
    BallToss_StepCombo(&app->combo);
    BallToss_StepFlash(&app->flash);
    if (app->screen != nullptr) {
        BallToss_ApplyFlash(app->screen->bg, &app->flash);
    }
}

void SetUpMatch(BallTossApp *app)
{
    BallTossMatch &match = app->match;
    // Clears the flags, results and pending sends of the previous match; without this a replay
    // would find startReceived and resultsReceived already set.
    match = {};
    // The table holds the accepted players in index order (at most four);
    // a link that counts fewer than it holds plays with those it counts.
    const u32 accepted = CommInfo_CountAcceptedPlayers();
    match.playerCount = app->players.count;
    // With four players in the table and three accepted the match has three; an accepted count of
    // 0 is ignored and the table's count stands.
    if (accepted != 0 && accepted < match.playerCount) {
        match.playerCount = accepted;
    }
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        match.linkIdOfIndex[i] = app->players.linkId[i];
    }
    match.ownLinkId = Comm_GetCurrentNetId();
    match.ownIndex = app->players.ownIndex;
    match.sendingAllowed = 1;
    // Link id 0 is the parent, which runs the match clock and gathers the final scores. A null
    // host is how Collect later tells the other machines apart.
    if (match.ownLinkId == 0) {
        BallToss_InitHostState(&app->hostRecord, BALL_TOSS_MATCH_FRAMES, static_cast<s32>(match.playerCount),
            &app->stages);
        match.host = &app->hostRecord;
        match.reportCycle = 1;
    }
    auto *game = static_cast<BallTossGame *>(Heap_AllocFromHead(HEAP_ID, sizeof(BallTossGame)));
    if (game != nullptr) {
        BallToss_InitGame(game, BALL_TOSS_MATCH_FRAMES, static_cast<s32>(match.playerCount),
            static_cast<s32>(match.ownIndex), &app->stages);
        // Choice 1 reverses the spin, 2 the scale; anything else plays plain.
        BallToss_ApplyVariant(game, app->introChoice == 2, app->introChoice == 1);
    }
    app->game = game;
    match.game = game;
    app->sampling = TouchScreen_StartSamplingWithHistory(app->history, 8, 4) == TOUCH_SAMPLING_DONE ? 1 : 0;
    // A replay passes through here again, so both sequences go back to their first step.
    app->startStep = 0;
    app->finishStep = 0;
    InitEffects(app);
    // Done last, when the match already holds its player table, host record and game for the
    // commands to work on.
    BallToss_SetCommands(&match);
}

// The values index kStates, so a new state has to be added at the same place in both.
// APP_INTRO_NEW must stay 0, because a zeroed record starts there.
enum AppState : u32 {
    APP_INTRO_NEW,
    APP_INTRO,
    APP_SET_UP,
    APP_WAIT_SET_UP,
    APP_WIPE_IN,
    APP_WAIT_START,
    APP_START,
    APP_PLAY,
    APP_COLLECT,
    APP_WAIT_RESULTS,
    APP_FINISH,
    APP_WIPE_OUT,
    APP_WAIT_WIPE_OUT,
    APP_WAIT_OVER,
    APP_RESULTS_NEW,
    APP_RESULTS,
    APP_ENDED,
};

// Each handler returns the next state.
using Handler = u32 (*)(BallTossApp *app);

u32 IntroNew(BallTossApp *app)
{
    app->intro = MinigameTool_NewBallTossIntro(&app->players, HEAP_ID);
    return app->intro != nullptr ? APP_INTRO : APP_ENDED;
}

u32 Intro(BallTossApp *app)
{
    MinigameTool_StepIntro(app->intro);
    if (MinigameTool_IsIntroDone(app->intro) == 0) {
        return APP_INTRO;
    }
    // The draw is read before the intro is freed, since it comes from the intro's own record.
    app->introChoice = MinigameTool_GetIntroDraw(app->intro);
    MinigameTool_FreeIntro(app->intro);
    app->intro = nullptr;
    return APP_SET_UP;
}

u32 SetUp(BallTossApp *app)
{
    // The key that closed the intro must not carry into the match.
    if ((Input_GetState()->held & INPUT_KEY_A) != 0) {
        return APP_SET_UP;
    }
    SetUpMatch(app);
    if (app->game == nullptr) {
        return APP_ENDED;
    }
    // Follows the command registration in SetUpMatch, so when the sync is reached the players have
    // their match commands in place.
    CommTiming_StartSync(SYNC_SET_UP);
    return APP_WAIT_SET_UP;
}

u32 WaitSetUp(BallTossApp *app)
{
    if (CommTiming_IsSyncReached(SYNC_SET_UP) == 0) {
        return APP_WAIT_SET_UP;
    }
    // The intro left the main screen on black; the match's own screen shows.
    ScreenWipe_ResetBrightness(0);
    // Opened before the wipe starts, so that there is a picture to reveal.
    OpenScreen(app);
    Wipe(WIPE_IN);
    return APP_WIPE_IN;
}

u32 WipeIn(BallTossApp *app)
{
    StartStep(app, false);
    if (!ScreenWipe_IsDone()) {
        return APP_WIPE_IN;
    }
    // The parent sends the start command once its wipe is done. A result of 0 keeps it in this
    // state, and the send is tried again next frame.
    if (app->match.ownLinkId == 0 && Comm_SendCommand(BALL_TOSS_CMD_START, nullptr, 0) == 0) {
        return APP_WIPE_IN;
    }
    return APP_WAIT_START;
}

u32 WaitStart(BallTossApp *app)
{
    StartStep(app, false);
    // The parent passes through here as well and waits for the same flag as everyone else.
    return app->match.startReceived != 0 ? APP_START : APP_WAIT_START;
}

u32 Start(BallTossApp *app)
{
    return StartStep(app, true) != 0 ? APP_START : APP_PLAY;
}

u32 Play(BallTossApp *app)
{
    const BallTossTouchFrame touch = ReadTouch(app);
    // The rules run first; the announcement, effects and models then follow the new state, and
    // drawing comes last. The frame that ends play is still drawn in full.
    const u32 over = BallToss_PlayFrame(&app->match, &touch);
    BallToss_StepAnnouncement(&app->announcement, app->view, app->game);
    StepEffects(app, touch);
    BallToss_PlaceBucketModels(app->view, app->game, true);
    MinigameTool_StepCountdown(app->countdown);
    DrawScreen(app);
    return over != 0 ? APP_COLLECT : APP_PLAY;
}

u32 Collect(BallTossApp *app)
{
    FinishStep(app, false);
    // The parent alone sends the results and repeats this state until BallToss_SendResults
    // succeeds; the others go straight on to wait for them.
    if (app->match.host == nullptr) {
        return APP_WAIT_RESULTS;
    }
    return BallToss_SendResults(&app->match) != 0 ? APP_WAIT_RESULTS : APP_COLLECT;
}

u32 WaitResults(BallTossApp *app)
{
    FinishStep(app, false);
    return app->match.resultsReceived != 0 ? APP_FINISH : APP_WAIT_RESULTS;
}

u32 Finish(BallTossApp *app)
{
    return FinishStep(app, true) != 0 ? APP_FINISH : APP_WIPE_OUT;
}

u32 WipeOut(BallTossApp *app)
{
    // This state lasts a single frame, so the wipe is started once; FinishStep keeps the picture
    // moving underneath.
    Wipe(WIPE_OUT);
    FinishStep(app, true);
    return APP_WAIT_WIPE_OUT;
}

u32 WaitWipeOut(BallTossApp *app)
{
    FinishStep(app, true);
    if (!ScreenWipe_IsDone()) {
        return APP_WAIT_WIPE_OUT;
    }
    CommTiming_StartSync(SYNC_OVER);
    return APP_WAIT_OVER;
}

u32 WaitOver(BallTossApp *app)
{
    if (CommTiming_IsSyncReached(SYNC_OVER) == 0) {
        return APP_WAIT_OVER;
    }
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        app->scores.score[i] = static_cast<u32>(app->match.results[i]);
    }
    // The view was created on the game, so the screen is closed before the game is freed. The
    // results are copied out first for the ranking.
    CloseScreen(app);
    FreeGame(app);
    return APP_RESULTS_NEW;
}

u32 ResultsNew(BallTossApp *app)
{
    // Ranked before the result screen is created, because that screen takes the same scores
    // record.
    MinigameTool_RankScores(&app->scores, app->match.playerCount);
    app->results = MinigameTool_NewBallTossResults(&app->players, &app->scores, HEAP_ID);
    return app->results != nullptr ? APP_RESULTS : APP_ENDED;
}

u32 Results(BallTossApp *app)
{
    MinigameTool_StepResults(app->results);
    if (MinigameTool_IsResultsDone(app->results) == 0) {
        return APP_RESULTS;
    }
    // Read before the screen that holds the decision is freed.
    const u32 again = MinigameTool_GetReplayDecision(app->results);
    MinigameTool_FreeResults(app->results);
    app->results = nullptr;
    if (again == 0) {
        return APP_ENDED;
    }
    app->scores = {};
    return APP_INTRO_NEW;
}

u32 Ended(BallTossApp *)
{
    return APP_ENDED;
}

// In the order of AppState. The assertion below checks the number of entries but can't notice two
// handlers that have changed places.
const Handler kStates[] = { IntroNew, Intro, SetUp, WaitSetUp, WipeIn, WaitStart, Start, Play, Collect, WaitResults,
    Finish, WipeOut, WaitWipeOut, WaitOver, ResultsNew, Results, Ended };
static_assert(std::size(kStates) == APP_ENDED + 1);

// Runs when the main step ends, after a broken link and again from BallToss_Exit. The pointers are
// cleared as things are freed, so the later pass doesn't free anything twice.
void FreeScreens(BallTossApp *app)
{
    MinigameTool_FreeIntro(app->intro);
    app->intro = nullptr;
    CloseScreen(app);
    FreeGame(app);
    MinigameTool_FreeResults(app->results);
    app->results = nullptr;
}

// 1 once the lost link has settled and everything is freed.
u32 BreakStep(BallTossApp *app)
{
    switch (app->breakStep) {
    case 0:
        // A wipe could be halfway when the link drops, so it is stopped and both screens are set
        // to colour 0 before anything is torn down.
        ScreenWipe_Abort();
        ScreenWipe_SetBothBrightnessToColor(0);
        app->breakStep = 1;
        return 0;
    case 1:
        // Polled once a frame; the match's memory stays in place until the link has shut down.
        if (MinigameTool_ShutDownLink(&app->players) != 0) {
            app->breakStep = 2;
        }
        return 0;
    default:
        FreeScreens(app);
        app->state = APP_ENDED;
        return 1;
    }
}

} // namespace

// Returns 1 on each path, since set-up takes a single call. A failure shows as missing process
// data, which both the main step and the exit check for.
s32 BallToss_Init(Process *process, u32 *)
{
    auto *args = static_cast<MinigameArgs *>(Process_GetArgs(process));
    // Without memory the game ends at once (its main step sees no record).
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID, HEAP_SIZE) == 0) {
        return 1;
    }
    auto *app = static_cast<BallTossApp *>(Process_AllocData(process, sizeof(BallTossApp), HEAP_ID));
    if (app == nullptr) {
        // Destroyed here because BallToss_Exit destroys the heap only when it finds the
        // application record.
        Heap_Destroy(HEAP_ID);
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    MinigameTool_InitPlayerTable(&app->players, MinigameArgs_IsFromPlaza(args, MINIGAME_BALL_TOSS),
        args != nullptr ? args->save : nullptr, MinigameArgs_IsVoiceChatOn(args, MINIGAME_BALL_TOSS), args);
    // A missing stage member plays on one still stage of zeros.
    if (Archive_Exists(STAGE_ARCHIVE) && Archive_GetMemberCountById(STAGE_ARCHIVE) > 0) {
        const u32 size = Archive_GetMemberSizeById(STAGE_ARCHIVE, 0);
        app->stageData = static_cast<u8 *>(Archive_LoadMemberById(STAGE_ARCHIVE, 0, HEAP_ID));
        // A failed load passes size 0, which makes an empty table instead of one that claims
        // records it has no bytes for.
        BallToss_SetStageTable(&app->stages, app->stageData, app->stageData != nullptr ? size : 0);
    }
    // Created once and used by every match of this run, replays included; BallToss_Exit frees it.
    app->countdown = MinigameTool_NewCountdown(HEAP_ID);
    return 1;
}

// Returns 1 when the application is over and 0 while it goes on. The break check comes before the
// state handler, so a lost link interrupts any state.
s32 BallToss_Main(Process *process, u32 *)
{
    auto *app = static_cast<BallTossApp *>(Process_GetData(process));
    if (app == nullptr || app->state == APP_ENDED) {
        return 1;
    }
    if (app->breakStep != 0 || MinigameTool_CheckLinkBroken(&app->players) != 0) {
        return static_cast<s32>(BreakStep(app));
    }
    if (sWatch != nullptr && app->game != nullptr) {
        sWatch(app->game, sWatchContext);
    }
    app->state = kStates[app->state < APP_ENDED ? app->state : APP_ENDED](app);
    // Frees the screens in the same call that reaches the end, whether through a normal finish or
    // a failed allocation.
    if (app->state == APP_ENDED) {
        FreeScreens(app);
        return 1;
    }
    return 0;
}

void BallToss_SetWatchForTests(BallTossWatch watch, void *context)
{
    sWatch = watch;
    sWatchContext = context;
}

// Runs in two stages kept in *state: stage 0 frees everything and starts the exit sync, stage 1
// waits for it. With a broken link or no record it ends at once, as there is nobody to wait for.
s32 BallToss_Exit(Process *process, u32 *state)
{
    if (*state == 0) {
        auto *app = static_cast<BallTossApp *>(Process_GetData(process));
        u32 broken = 1;
        if (app != nullptr) {
            // Asked while the player table still exists, because it is freed with the process data
            // below.
            broken = MinigameTool_CheckLinkBroken(&app->players);
            FreeScreens(app);
            MinigameTool_FreeCountdown(app->countdown);
            if (app->stageData != nullptr) {
                // Comes after FreeScreens, since the game reads its stages from these bytes.
                Heap_Free(app->stageData);
            }
            // The record lies in the game's heap, so it goes first and the heap last.
            Process_FreeData(process);
            Heap_Destroy(HEAP_ID);
        }
        CommState_SetErrorCheck(0, 1);
        if (broken != 0) {
            return 1;
        }
        CommTiming_StartSync(SYNC_EXIT);
        *state = 1;
        return 0;
    }
    // Also ends when fewer machines are connected than were accepted. With four accepted and three
    // connected the sync might never be reached, and the exit would hang.
    return CommTiming_IsSyncReached(SYNC_EXIT) != 0 || Comm_GetConnectedCount() < CommInfo_CountAcceptedPlayers()
        ? 1
        : 0;
}
