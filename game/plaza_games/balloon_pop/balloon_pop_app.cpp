/*
 * Runs a session of the minigame as a chain of child processes: an intro screen, the game, then a
 * results screen, which may lead back to the intro. Main steps one child at a time, and the
 * screens hand the intro draw and the replay choice back through the shared app. A broken link is
 * latched there too, so a running child can close down before Main ends. Otherwise the session
 * finishes with a sync between the players.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

struct BalloonPopScreens {
    BalloonPopApp *app;
    MinigameIntro *intro;
    MinigameResults *results;
    u32 subState;
};

// Packs the ids that have a profile without gaps: with players 0, 2 and 3 present, presentIds
// starts 0, 2, 3 and count is 3. The args pointer is kept, not copied, so it has to outlive the
// app.
void FillPlayers(BalloonPopApp *app, MinigameArgs *args)
{
    app->count = 0;
    for (u32 id = 0; id < 4; id++) {
        if (CommInfo_GetPlayerProfile(id) != nullptr) {
            app->presentIds[app->count++] = static_cast<u8>(id);
        }
    }
    const bool voice = MinigameArgs_IsVoiceChatOn(args, MINIGAME_BALLOON_POP);
    app->voice = voice ? 1 : 0;
    app->args = args;
    MinigameTool_InitPlayerTable(&app->players, MinigameArgs_IsFromPlaza(args, MINIGAME_BALLOON_POP),
        args != nullptr ? args->save : nullptr, voice, args);
}

// The break is remembered for good, but 1 is returned only once no child is left, which gives a
// running child time to see linkBroken and end.
u32 CheckLinkBroken(BalloonPopApp *app)
{
    if (app->linkBroken == 0 && MinigameTool_CheckLinkBroken(&app->players) != 0) {
        app->linkBroken = 1;
    }
    return app->linkBroken != 0 && app->child == nullptr ? 1 : 0;
}

s32 ScreensInit(Process *process, u32 *)
{
    auto *screens = static_cast<BalloonPopScreens *>(
        Process_AllocData(process, sizeof(BalloonPopScreens), HEAP_ID_BALLOON_POP));
    if (screens != nullptr) {
        std::memset(screens, 0, sizeof *screens);
        screens->app = static_cast<BalloonPopApp *>(Process_GetArgs(process));
    }
    return 1;
}

void FreeScreens(BalloonPopScreens *screens)
{
    MinigameTool_FreeIntro(screens->intro);
    // Cleared because ScreensExit calls this again, and the same screen must not be freed twice.
    screens->intro = nullptr;
    MinigameTool_FreeResults(screens->results);
    screens->results = nullptr;
}

s32 ScreensMain(Process *process, u32 *)
{
    auto *screens = static_cast<BalloonPopScreens *>(Process_GetData(process));
    if (screens == nullptr) {
        return 1;
    }
    BalloonPopApp *app = screens->app;
    if (app->linkBroken != 0) {
        // These steps run over several frames: the wipe and brightness are settled first, then the
        // link shutdown is called on each run until it reports done, and only then are the screens
        // freed.
        switch (app->breakStep) {
        case 0:
            if (!ScreenWipe_IsDone()) {
                ScreenWipe_Abort();
            }
            ScreenWipe_SetBothBrightnessToColor(0);
            app->breakStep = 1;
            return 0;
        case 1:
            if (MinigameTool_ShutDownLink(&app->players) != 0) {
                app->breakStep = 2;
            }
            return 0;
        default:
            FreeScreens(screens);
            return 1;
        }
    }
    switch (screens->subState) {
    case 0:
        // Stage 0 shows the intro, any other stage the results. A screen that can't be created
        // leads straight to 5, which ends the process.
        screens->subState = app->stage == 0 ? 1 : 3;
        break;
    case 1:
        screens->intro = MinigameTool_NewBalloonPopIntro(&app->players, HEAP_ID_BALLOON_POP);
        screens->subState = screens->intro != nullptr ? 2 : 5;
        break;
    case 2:
        MinigameTool_StepIntro(screens->intro);
        if (MinigameTool_IsIntroDone(screens->intro) != 0) {
            // The draw has to be read before FreeScreens releases the intro.
            app->introDraw = MinigameTool_GetIntroDraw(screens->intro);
            FreeScreens(screens);
            screens->subState = 5;
        }
        break;
    case 3:
        screens->results = MinigameTool_NewBalloonPopResults(&app->players, &app->scores, HEAP_ID_BALLOON_POP);
        screens->subState = screens->results != nullptr ? 4 : 5;
        break;
    case 4:
        MinigameTool_StepResults(screens->results);
        if (MinigameTool_IsResultsDone(screens->results) != 0) {
            app->replay = MinigameTool_GetReplayDecision(screens->results);
            FreeScreens(screens);
            screens->subState = 5;
        }
        break;
    default:
        return 1;
    }
    return 0;
}

s32 ScreensExit(Process *process, u32 *)
{
    if (auto *screens = static_cast<BalloonPopScreens *>(Process_GetData(process))) {
        FreeScreens(screens);
        Process_FreeData(process);
    }
    return 1;
}

const ProcessTemplate kScreensTemplate = { ScreensInit, ScreensMain, ScreensExit, -1 };

s32 Init(Process *process, u32 *)
{
    auto *args = static_cast<MinigameArgs *>(Process_GetArgs(process));
    PlazaGames_NoteLaunch(MINIGAME_BALLOON_POP, args);
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *app = static_cast<BalloonPopApp *>(Process_AllocData(process, sizeof(BalloonPopApp), HEAP_ID_BALLOON_POP));
    if (app == nullptr) {
        // Exit destroys the heap only when there is app data, so this path has to do it here.
        Heap_Destroy(HEAP_ID_BALLOON_POP);
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    FillPlayers(app, args);
    return 1;
}

// Runs the child; 1 once it has ended (and is freed).
u32 RunChild(BalloonPopApp *app)
{
    // A child that could not be created counts as ended, so its stage is skipped.
    if (app->child == nullptr) {
        return 1;
    }
    if (Process_Run(app->child) == 0) {
        return 0;
    }
    Process_Free(app->child);
    app->child = nullptr;
    return 1;
}

void StartChild(BalloonPopApp *app, const ProcessTemplate *child, u8 stage)
{
    app->stage = stage;
    app->child = Process_Create(child, app, HEAP_ID_BALLOON_POP);
}

s32 Main(Process *process, u32 *subState)
{
    auto *app = static_cast<BalloonPopApp *>(Process_GetData(process));
    if (app == nullptr || CheckLinkBroken(app) != 0) {
        return 1;
    }
    // Steps 0, 2 and 4 start a child and the step after each runs it to its end; 6 and 7 close the
    // session.
    switch (*subState) {
    case 0:
        StartChild(app, &kScreensTemplate, 0);
        break;
    case 1:
    case 3:
        if (RunChild(app) == 0) {
            return 0;
        }
        break;
    case 2:
        StartChild(app, &BalloonPop_GameTemplate, 1);
        break;
    case 4:
        StartChild(app, &kScreensTemplate, 2);
        break;
    case 5:
        if (RunChild(app) == 0) {
            return 0;
        }
        if (app->replay == 1) {
            // Cleared so that an old yes can't restart the session again if the next results
            // screen can't be created.
            app->replay = 0;
            *subState = 0;
            return 0;
        }
        break;
    case 6:
        CommState_SetErrorCheck(0, 1);
        CommTiming_StartSync(BALLOON_POP_SYNC_CLOSE);
        break;
    case 7:
        // The wait ends when the sync is reached or when fewer players are connected than were
        // accepted, so a player who left can't hold up the rest.
        if (CommTiming_IsSyncReached(BALLOON_POP_SYNC_CLOSE) == 0
            && Comm_GetConnectedCount() >= CommInfo_CountAcceptedPlayers()) {
            return 0;
        }
        break;
    default:
        return 1;
    }
    ++*subState;
    return 0;
}

s32 Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<BalloonPopApp *>(Process_GetData(process))) {
        // The child and the app data were allocated from the minigame's heap, so both are released
        // before it is destroyed.
        if (app->child != nullptr) {
            Process_End(app->child);
            Process_Free(app->child);
        }
        Process_FreeData(process);
        Heap_Destroy(HEAP_ID_BALLOON_POP);
    }
    return 1;
}

} // namespace

const ProcessTemplate BalloonPop_ProcessTemplate = { Init, Main, Exit, -1 };
