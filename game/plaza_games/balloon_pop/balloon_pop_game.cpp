/*
 * Runs the linked minigame as a process: start-up, a handshake between the players, the frames of
 * play and the teardown. Two state machines drive the play: the host steps a script that queues
 * messages and waits for their sync numbers, while each player steps display phases for the demo,
 * the countdown and the finish. A frame of play handles script, display and link first, then
 * chooses the touch input, moves the game's objects and draws. All of this shares one game block,
 * zeroed at the start.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

u32 LinkSend(void *, u32 command, const void *data, u32 size)
{
    return Comm_SendCommand(command, data, size);
}

void LinkStartSync(void *, u32 point)
{
    CommTiming_StartSync(point);
}

u32 LinkIsSyncReached(void *, u32 point)
{
    return CommTiming_IsSyncReached(point);
}

u32 LinkOwnId(void *)
{
    return Comm_GetCurrentNetId();
}

// These functions ignore their context argument, so it is null here.
const BalloonPopLinkOps kLinkOps = { LinkSend, LinkStartSync, LinkIsSyncReached, LinkOwnId, nullptr };
// BalloonPop_InitGame copies the table, so a change of this pointer reaches the next game and not
// one already running.
const BalloonPopLinkOps *sLinkOps = &kLinkOps;
BalloonPopWatch sWatch;
void *sWatchContext;

// Asks once per frame and does not block. The number goes up as soon as its sync is done, so the
// next message carries a new one.
u32 HostWait(BalloonPopGame *game)
{
    if (BalloonPop_IsHostSyncDone(game, game->script.syncNumber) == 0) {
        return 0;
    }
    game->script.syncNumber++;
    return 1;
}

// Each phase runs its current step; 1 when the phase is done.
u32 RunStartPhase(BalloonPopGame *game)
{
    BalloonPopHostScript &s = game->script;
    // Steps 0, 2 and 4 queue the sync, demo and countdown messages; steps 1, 3 and 5 use the
    // default case to wait for them. The end of step 5 ends the phase.
    switch (s.step) {
    case 0:
        BalloonPop_QueueSyncMessage(game, BALLOON_POP_SYNC_AT_ONCE, s.syncNumber);
        s.step++;
        return 0;
    case 2:
        BalloonPop_QueueDemoMessage(game, s.syncNumber);
        s.step++;
        return 0;
    case 4:
        BalloonPop_QueueCountdownMessage(game, s.syncNumber);
        s.step++;
        return 0;
    default:
        if (HostWait(game) == 0) {
            return 0;
        }
        return s.step++ == 5 ? 1 : 0;
    }
}

u32 RunBalloonPhase(BalloonPopGame *game)
{
    BalloonPopHostScript &s = game->script;
    // The time limit can end the phase at any step, but not while a sync is set or a control
    // message is held in either direction.
    if (game->playTimer >= BALLOON_POP_PLAY_FRAMES && game->syncType == BALLOON_POP_SYNC_NONE
        && game->outControl.kind == 0 && game->inControl.kind == 0) {
        return 1;
    }
    switch (s.step) {
    case 0:
        BalloonPop_QueueNewBalloonMessage(game, static_cast<u32>(game->balloonNumber),
            BalloonPop_GetSizeClass(static_cast<u32>(game->balloonNumber)), s.syncNumber);
        s.step++;
        break;
    case 2:
        // With a capacity of 0 any amount of air would count as full, so that case is left out.
        if (game->balloon.capacity != 0 && game->balloon.air >= game->balloon.capacity) {
            // The number goes up before the message is queued, so the pop message already carries
            // the next balloon's number, and step 0 then announces that same number.
            game->balloonNumber++;
            BalloonPop_QueuePopMessage(game, static_cast<u32>(game->balloonNumber), s.syncNumber);
            s.step++;
        }
        break;
    default:
        if (HostWait(game) != 0) {
            // The wait after a new balloon, step 1, leads to 2; the wait after a pop, step 3,
            // returns to 0 for the next balloon.
            s.step = s.step == 3 ? 0 : s.step + 1;
        }
        break;
    }
    return 0;
}

u32 RunFinishPhase(BalloonPopGame *game)
{
    BalloonPopHostScript &s = game->script;
    switch (s.step) {
    case 0:
        BalloonPop_QueueFinishMessage(game, s.syncNumber);
        s.step++;
        return 0;
    case 1:
        if (HostWait(game) != 0) {
            s.step++;
        }
        return 0;
    case 2:
        // The host's own finish banner has to be over before the end delay starts to count.
        if (game->displayPhase == 8) {
            s.step++;
        }
        return 0;
    default:
        // The count stays past the delay, so BalloonPop_SendEnd is called again each frame until
        // it returns nonzero.
        if (++s.frames < static_cast<s32>(BALLOON_POP_END_DELAY)) {
            return 0;
        }
        return BalloonPop_SendEnd(game);
    }
}

using PhaseFn = u32 (*)(BalloonPopGame *);
// Indexed by script.phase. After the last phase the value is 3, and BalloonPop_RunHostScript does
// nothing more.
const PhaseFn kHostPhases[] = { RunStartPhase, RunBalloonPhase, RunFinishPhase };

// Display phases 0-8, as set by the host's announcements.
void PhaseNothing(BalloonPopGame *) {}

void PhaseDemoStart(BalloonPopGame *game)
{
    BalloonPop_DeleteStillDigits(game);
    // Set before the first demo step, so that GameMain already takes the demo's touches in this
    // frame.
    game->displayPhase = 2;
    if (BalloonPop_RunDemo(game) != 0) {
        game->demoDone = 1;
        game->displayPhase = 0;
    }
}

void PhaseDemo(BalloonPopGame *game)
{
    if (BalloonPop_RunDemo(game) != 0) {
        game->demoDone = 1;
        game->displayPhase = 0;
    }
}

// Without a countdown (no memory for it) its steps end at once.
u32 CountdownDone(BalloonPopGame *game)
{
    if (game->countdown == nullptr) {
        return 1;
    }
    // Stepping and asking belong together, so this must be called once per frame and not just to
    // look.
    MinigameTool_StepCountdown(game->countdown);
    return MinigameTool_IsCountdownDone(game->countdown);
}

void PhaseCountdownStart(BalloonPopGame *game)
{
    if (game->countdown != nullptr) {
        MinigameTool_StartCountdown(game->countdown);
    }
    game->displayPhase = 4;
}

void PhaseCountdown(BalloonPopGame *game)
{
    if (CountdownDone(game) != 0) {
        // From here on the play timer counts and the player's real touches reach the pump.
        game->running = 1;
        game->ring.control.stopped = 0; // every screen passed the countdown's sync: the rings turn alike
        BalloonPop_ClearMessageBox(game);
        BalloonPop_BlankNamePanels(game, 1);
        game->displayPhase = 5;
    }
}

void PhaseFinishStart(BalloonPopGame *game)
{
    if (game->countdown != nullptr) {
        MinigameTool_StartFinishBanner(game->countdown);
    }
    game->displayPhase = 7;
}

void PhaseFinish(BalloonPopGame *game)
{
    if (CountdownDone(game) != 0) {
        game->displayPhase = 8;
    }
}

using DisplayFn = void (*)(BalloonPopGame *);
// Indexed by displayPhase, so the order is fixed. In 5, the play, and 8, the end, there is nothing
// to step.
const DisplayFn kDisplayPhases[] = { PhaseNothing, PhaseDemoStart, PhaseDemo, PhaseCountdownStart, PhaseCountdown,
    PhaseNothing, PhaseFinishStart, PhaseFinish, PhaseNothing };

void DemoNext(BalloonPopDemo &demo)
{
    demo.step++;
}

// The game's sprite transfers hold the upper screen's set beside the
// countdown's and the banner's; the toolkit's screen uses them as they are.
void StartTransfers(BalloonPopGame *game)
{
    // Transfers that exist already are shared: ownTransfers stays 0, and CloseScreen then leaves
    // them alone.
    if (CharTransfer_Exists() || PlttTransfer_Exists()) {
        return;
    }
    OamManager_ResetAll();
    GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, HEAP_ID_BALLOON_POP);
    const CharTransferTemplate chars { 8, 0x10000, 0x4000, HEAP_ID_BALLOON_POP };
    CharTransfer_InitWithCurrentModes(&chars);
    CharTransfer_ResetAll();
    PlttTransfer_Init(8, HEAP_ID_BALLOON_POP);
    PlttTransfer_ResetAll();
    game->ownTransfers = 1;
}

// Without the archive nothing is opened and game->screen stays null. DrawScreen then returns at
// once, while the game's logic and link run on.
void OpenScreen(BalloonPopGame *game)
{
    if (!Archive_Exists(MINIGAME_ARCHIVE)) {
        return;
    }
    StartTransfers(game);
    auto *gfx = static_cast<MinigameGfx *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(MinigameGfx)));
    // A block that fails to initialise is freed at once, so game->screen ends up either null or
    // initialised.
    if (gfx != nullptr && !MinigameGfx_Init(gfx, nullptr, 0, 4, HEAP_ID_BALLOON_POP)) {
        Heap_Free(gfx);
        gfx = nullptr;
    }
    game->screen = gfx;
    // The main engine drives the lower screen (the pump's), the sub engine
    // the upper (the balloon's).
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    BalloonPop_OpenBg(game);
    BalloonPop_OpenScene(game);
    BalloonPop_LoadLowerSprites(game);
    BalloonPop_LoadUpperSprites(game);
    BalloonPop_ColourUpperSprites(game);
    ScreenWipe_ResetBrightness(0);
}

// Sprites, scene and backgrounds are released before the screen block and the transfers beneath
// them. Clearing the pointer and the flag keeps a second call from freeing those again.
void CloseScreen(BalloonPopGame *game)
{
    if (game->countdown != nullptr) {
        MinigameTool_ReleaseCountdownGraphics(game->countdown);
    }
    BalloonPop_FreeUpperSprites(game);
    BalloonPop_FreeLowerSprites(game);
    BalloonPop_CloseScene(game);
    BalloonPop_CloseBg(game);
    if (game->screen != nullptr) {
        MinigameGfx_Free(game->screen);
        Heap_Free(game->screen);
        game->screen = nullptr;
        System_SetTopScreen(0);
        Display_ApplyScreenSwap();
    }
    if (game->ownTransfers != 0) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        game->ownTransfers = 0;
    }
}

void DrawScreen(BalloonPopGame *game)
{
    if (game->screen == nullptr) {
        return;
    }
    MinigameTool_DrawCountdown(game->countdown);
    BalloonPop_DrawScene(game);
    BalloonPop_DrawUpperSprites(game);
    BalloonPop_DrawLowerSprites(game);
    BalloonPop_UploadPumpPalette(game);
    BalloonPop_BgVBlank(game);
    MinigameGfx_VBlank(game->screen);
}

s32 GameInit(Process *process, u32 *)
{
    auto *app = static_cast<BalloonPopApp *>(Process_GetArgs(process));
    auto *game = static_cast<BalloonPopGame *>(Process_AllocData(process, sizeof(BalloonPopGame), HEAP_ID_BALLOON_POP));
    // A failed allocation still ends the init step; GameMain then finds no game data and returns 1
    // at once.
    if (game == nullptr) {
        return 1;
    }
    // This zeroes the whole block, so the countdown can be stored only afterwards.
    BalloonPop_InitGame(game, app, sLinkOps->ownId(sLinkOps->context));
    game->countdown = MinigameTool_NewCountdown(HEAP_ID_BALLOON_POP);
    OpenScreen(game);
    ScreenWipe_Start(0, 27, 27, 0, 6, 1, HEAP_ID_BALLOON_POP);
    return 1;
}

s32 GameMain(Process *process, u32 *)
{
    auto *game = static_cast<BalloonPopGame *>(Process_GetData(process));
    if (game == nullptr || game->app == nullptr) {
        return 1;
    }
    BalloonPopApp *app = game->app;
    if (sWatch != nullptr) {
        sWatch(game, sWatchContext);
    }
    // A broken link takes over from whatever state the game is in. breakStep lets the wipe be
    // aborted and the brightness set just once; after that the result of the link's shutdown
    // decides each frame whether the process is done.
    if (app->linkBroken != 0) {
        if (app->breakStep == 0) {
            ScreenWipe_Abort();
            ScreenWipe_SetBothBrightnessToColor(0);
            app->breakStep = 1;
        }
        return MinigameTool_ShutDownLink(&app->players);
    }
    // States 0 to 4 wait for the opening wipe, the ready sync, the sending of the own ready
    // message and the ready count. State 5 plays, and 6 waits for the closing wipe.
    switch (game->subState) {
    case 0:
        if (ScreenWipe_IsDone()) {
            game->subState++;
        }
        break;
    case 1:
        game->link.startSync(game->link.context, BALLOON_POP_SYNC_READY);
        game->subState++;
        break;
    case 2:
        if (game->link.isSyncReached(game->link.context, BALLOON_POP_SYNC_READY) != 0) {
            game->subState++;
        }
        break;
    case 3:
        // The state stays at 3 until the send returns nonzero, so a send that fails is repeated
        // next frame.
        if (BalloonPop_SendReady(game) != 0) {
            game->subState++;
        }
        break;
    case 4:
        // The host is elected once the ready count covers all players, and before the first frame
        // of play, which runs the host's script.
        if (game->readyCount >= game->count) {
            BalloonPop_ElectHost(game);
            game->subState++;
        }
        break;
    case 5:
        BalloonPop_PlayFrame(game);
        {
            const SystemInput *input = Input_GetState();
            // Worked out after BalloonPop_PlayFrame, which may have changed the phase or the
            // running flag in this same frame.
            const bool live = game->running != 0 && game->gameOver == 0;
            if (game->displayPhase == 2) {
                BalloonPop_FrameTask(game, game->demo.touchX, game->demo.touchY, game->demo.held, game->demo.newTouch);
            } else if (live && input != nullptr) {
                BalloonPop_FrameTask(game, input->touchX, input->touchY, input->touchHeld, input->touchNew);
            } else {
                // Outside the demo and the live play the pump sees a released stylus, but
                // everything else keeps moving.
                BalloonPop_FrameTask(game, 0, 0, 0, 0);
            }
        }
        DrawScreen(game);
        break;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
    return 0;
}

// The number of popped balloons is handed to the app before the game block is freed. Marks and
// digits are deleted while the screen is still open, and the command table is cleared while the
// game data still exists.
s32 GameExit(Process *process, u32 *)
{
    auto *game = static_cast<BalloonPopGame *>(Process_GetData(process));
    if (game != nullptr) {
        if (game->app != nullptr) {
            game->app->scores.gameData = game->balloonsPopped;
        }
        BalloonPop_DeleteExplosion(game);
        BalloonPop_FreeQueueIcons(game);
        BalloonPop_FreePickupSigns(game);
        BalloonPop_DeleteStillDigits(game);
        CloseScreen(game);
        MinigameTool_FreeCountdown(game->countdown);
        CommCmd_ClearTable();
        Process_FreeData(process);
    }
    return 1;
}

} // namespace

const ProcessTemplate BalloonPop_GameTemplate = { GameInit, GameMain, GameExit, -1 };

// Null brings back the real link. Just the pointer is kept, so the table must live at least until
// a game has copied it.
void BalloonPop_SetLinkOpsForTests(const BalloonPopLinkOps *ops)
{
    sLinkOps = ops != nullptr ? ops : &kLinkOps;
}

// The watch is called at the start of GameMain while the game has its data and app, even with a
// broken link. Null turns it off.
void BalloonPop_SetWatchForTests(BalloonPopWatch watch, void *context)
{
    sWatch = watch;
    sWatchContext = context;
}

// Sets up the state without needing any graphics, which open afterwards. A null app is accepted
// and leaves a game with no players.
void BalloonPop_InitGame(BalloonPopGame *game, BalloonPopApp *app, u32 ownId)
{
    std::memset(game, 0, sizeof *game);
    game->app = app;
    game->link = *sLinkOps;
    game->ownId = ownId;
    if (app != nullptr) {
        // The seat tables hold at most four players, so a larger count is cut to 4.
        game->count = app->count <= 4 ? app->count : 4;
        std::memcpy(game->presentIds, app->presentIds, sizeof game->presentIds);
        BalloonPop_InitPump(&game->pump, app->introDraw);
    } else {
        BalloonPop_InitPump(&game->pump, 0);
    }
    BalloonPop_InitRing(game);
    BalloonPop_InitQueueIcons(game);
    BalloonPop_NewPickupSigns(game);
    // Has to come before the still digits, because it zeroes the whole counter with stillShown.
    // There is no text manager yet, so the digits are only noted and get their sprites in
    // BalloonPop_NewCounterLabel.
    BalloonPop_InitCounter(&game->counter);
    BalloonPop_DrawStillDigits(game);
    BalloonPop_SetCommands(game);
}

// Does nothing for players who are not the host, or after the last phase. step and frames start
// again at 0 with each phase, as the phases share them.
void BalloonPop_RunHostScript(BalloonPopGame *game)
{
    if (BalloonPop_IsHost(game) == 0 || game->script.phase < 0 || game->script.phase > 2) {
        return;
    }
    if (kHostPhases[game->script.phase](game) != 0) {
        game->script.phase++;
        game->script.step = 0;
        game->script.frames = 0;
    }
}

// A phase outside 0 to 8 is ignored, which keeps the index within the nine entries of the table.
void BalloonPop_StepDisplayPhase(BalloonPopGame *game)
{
    if (game->displayPhase >= 0 && game->displayPhase <= 8) {
        kDisplayPhases[game->displayPhase](game);
    }
}

// Plays two equal strokes, steps 0 to 4 and 5 to 9, as touch values that the pump receives like
// real ones. A stroke takes 1 + 16 + 11 + 1 + 30 = 59 calls, so from the start the 119th call is
// the first to return 1.
u32 BalloonPop_RunDemo(BalloonPopGame *game)
{
    BalloonPopDemo &demo = game->demo;
    switch (demo.step) {
    case 0:
    case 5:
        demo.stylusShown = 1;
        demo.stylusY = 16;
        DemoNext(demo);
        break;
    case 1:
    case 6:
        if (++demo.frames >= 16) {
            demo.frames = 0;
            demo.held = 1;
            // Lasts for one frame: the next step clears it, while held stays set until the stroke
            // ends.
            demo.newTouch = 1;
            demo.touchX = 128;
            demo.touchY = 32;
            DemoNext(demo);
        }
        break;
    case 2:
    case 7:
        demo.newTouch = 0;
        demo.touchY += 6;
        demo.stylusY += 6;
        // At 6 pixels a call the touch goes from 32 to 98 in 11 calls, while the stylus goes from
        // 16 to 82.
        if (demo.touchY > 96) {
            DemoNext(demo);
        }
        break;
    case 3:
    case 8:
        demo.held = 0;
        demo.stylusShown = 0;
        // The pause counts on from 1 until it passes 30, which takes 30 calls.
        demo.frames = 1;
        DemoNext(demo);
        break;
    case 4:
    case 9:
        if (++demo.frames > 30) {
            demo.frames = 0;
            DemoNext(demo);
        }
        break;
    default:
        return 1;
    }
    return 0;
}

void BalloonPop_PlayFrame(BalloonPopGame *game)
{
    // The move to state 6 makes this condition false from then on, so the closing wipe is started
    // once.
    if (game->endReceived != 0 && game->subState == 5) {
        ScreenWipe_Start(0, 26, 26, 0, 6, 1, HEAP_ID_BALLOON_POP);
        game->subState = 6;
    }
    BalloonPop_RunHostScript(game);
    BalloonPop_StepDisplayPhase(game);
    BalloonPop_UpdateSyncRequest(game);
    BalloonPop_ReceiveStep(game);
    // Once the game is over, messages are still received and the script and display still run, but
    // the regular send step and the play timer stop.
    if (game->gameOver != 0) {
        return;
    }
    if (BalloonPop_SendStep(game) != 0) {
        game->sendDelay = BALLOON_POP_SEND_DELAY;
    }
    // The timer stops at the limit, which RunBalloonPhase reads as the end of play.
    if (game->running != 0 && game->playTimer < BALLOON_POP_PLAY_FRAMES) {
        game->playTimer++;
    }
}

// Advances the game's objects by one frame, with touches from the player, the demo or none at all.
// It runs in all display phases, so pieces, icons, signs and counter can finish their motion when
// the play is not live.
void BalloonPop_FrameTask(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch)
{
    // Puffs advance before the pump, as a stroke's new puff shows at frame 0.
    BalloonPop_AdvancePuffs(game);
    BalloonPop_UpdatePump(game, touchX, touchY, held, newTouch);
    BalloonPop_UpdateShots(game);
    // BalloonPop_StartExplosion clears balloonActive, so a burst balloon is no longer inflated or
    // zoomed while its pieces fly.
    if (game->balloonActive != 0) {
        BalloonPop_InflateStep(&game->balloon);
        if (game->balloon.shown != 0) {
            s32 x;
            s32 y;
            BalloonPop_ZoomBalloon(&game->balloon, game->count, &x, &y);
            BalloonPop_ScheduleBalloonZoom(game, x, y);
        }
    }
    BalloonPop_RunRing(game);
    BalloonPop_RunExplosion(game);
    BalloonPop_RunQueueIcons(game);
    BalloonPop_RunPickupSigns(game);
    BalloonPop_RunCounter(&game->counter);
}
