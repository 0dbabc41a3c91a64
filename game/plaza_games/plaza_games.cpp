#include "game/plaza_games/plaza_games.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

// Room for a screen's layers, windows, sprites and the archive members
// it loads while the screen is built.
constexpr u32 GAME_HEAP_SIZE = 0x30000;
constexpr u32 PLAY_FRAMES = 60;

enum GameStep : u8 {
    GAME_INTRO_NEW = 0,
    GAME_INTRO,
    GAME_COUNTDOWN,
    GAME_PLAY,
    GAME_FINISH,
    GAME_RESULTS,
    GAME_SHUT_DOWN,
    GAME_ENDED,
};

struct MinigameGame {
    u32 kind;
    u32 heapId;
    u8 step;
    u16 frames;
    MinigamePlayerTable table;
    MinigameScores scores;
    MinigameIntro *intro;
    MinigameResults *results;
    MinigameCountdown *countdown;
    MinigameGfx *play; // the stand-in play's screen: the countdown's sprites
};

PlazaGameLaunch sLastLaunch;

u32 HeapOf(u32 kind)
{
    static const u32 kHeaps[] = { HEAP_ID_BALL_TOSS, HEAP_ID_BOUNCE, HEAP_ID_BALLOON_POP };
    return kHeaps[kind < 3 ? kind : 0];
}

s32 Init(Process *process, u32 kind)
{
    const u32 heapId = HeapOf(kind);
    auto *args = static_cast<MinigameArgs *>(Process_GetArgs(process));
    PlazaGames_NoteLaunch(kind, args);
    // Without memory the game ends at once (its main step sees no record).
    if (Heap_Create(HEAP_ID_APPLICATION, heapId, GAME_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *game = static_cast<MinigameGame *>(Process_AllocData(process, sizeof(MinigameGame), heapId));
    if (game == nullptr) {
        Heap_Destroy(heapId);
        return 1;
    }
    std::memset(game, 0, sizeof *game);
    game->kind = kind;
    game->heapId = heapId;
    MinigameTool_InitPlayerTable(&game->table, MinigameArgs_IsFromPlaza(args, kind),
        args != nullptr ? args->save : nullptr, MinigameArgs_IsVoiceChatOn(args, kind), args);
    game->countdown = MinigameTool_NewCountdown(heapId);
    return 1;
}

s32 BallTossInit(Process *process, u32 *)
{
    return Init(process, MINIGAME_BALL_TOSS);
}

s32 BounceInit(Process *process, u32 *)
{
    return Init(process, MINIGAME_BOUNCE);
}

// The play's screen: sprite transfers for the countdown and the banner.
void OpenPlayScreen(MinigameGame *game)
{
    if (!Archive_Exists(MINIGAME_ARCHIVE)) {
        return;
    }
    auto *gfx = static_cast<MinigameGfx *>(Heap_AllocFromHead(game->heapId, sizeof(MinigameGfx)));
    if (gfx != nullptr && !MinigameGfx_Init(gfx, nullptr, 0, 4, game->heapId)) {
        Heap_Free(gfx);
        gfx = nullptr;
    }
    game->play = gfx;
    // The intro left the main screen on black; the play's own screen shows.
    ScreenWipe_ResetBrightness(0);
}

void ClosePlayScreen(MinigameGame *game)
{
    MinigameTool_ReleaseCountdownGraphics(game->countdown);
    if (game->play != nullptr) {
        MinigameGfx_Free(game->play);
        Heap_Free(game->play);
        game->play = nullptr;
    }
}

void DrawPlay(MinigameGame *game)
{
    if (game->play == nullptr) {
        return;
    }
    MinigameTool_DrawCountdown(game->countdown);
    MinigameGfx_VBlank(game->play);
}

void FreeScreens(MinigameGame *game)
{
    ClosePlayScreen(game);
    MinigameTool_FreeIntro(game->intro);
    game->intro = nullptr;
    MinigameTool_FreeResults(game->results);
    game->results = nullptr;
}

void StepCycle(MinigameGame *game)
{
    switch (game->step) {
    case GAME_INTRO_NEW:
        game->intro = MinigameTool_NewIntro(&game->table, game->kind, game->heapId);
        game->step = game->intro != nullptr ? GAME_INTRO : GAME_ENDED;
        break;
    case GAME_INTRO:
        MinigameTool_StepIntro(game->intro);
        if (MinigameTool_IsIntroDone(game->intro) != 0) {
            MinigameTool_GetIntroDraw(game->intro);
            MinigameTool_FreeIntro(game->intro);
            game->intro = nullptr;
            if (game->countdown == nullptr) {
                game->step = GAME_ENDED;
                break;
            }
            OpenPlayScreen(game);
            MinigameTool_StartCountdown(game->countdown);
            game->step = GAME_COUNTDOWN;
        }
        break;
    case GAME_COUNTDOWN:
        MinigameTool_StepCountdown(game->countdown);
        DrawPlay(game);
        if (MinigameTool_IsCountdownDone(game->countdown) != 0) {
            game->frames = 0;
            game->step = GAME_PLAY;
        }
        break;
    case GAME_PLAY:
        DrawPlay(game);
        if (++game->frames >= PLAY_FRAMES) {
            MinigameTool_StartFinishBanner(game->countdown);
            game->step = GAME_FINISH;
        }
        break;
    case GAME_FINISH:
        MinigameTool_StepCountdown(game->countdown);
        DrawPlay(game);
        if (MinigameTool_IsCountdownDone(game->countdown) != 0) {
            ClosePlayScreen(game);
            game->scores = {};
            MinigameTool_RankScores(&game->scores, game->table.count);
            game->results = MinigameTool_NewResults(&game->table, &game->scores, game->kind, game->heapId);
            game->step = game->results != nullptr ? GAME_RESULTS : GAME_ENDED;
        }
        break;
    case GAME_RESULTS:
        MinigameTool_StepResults(game->results);
        if (MinigameTool_IsResultsDone(game->results) != 0) {
            const u32 again = MinigameTool_GetReplayDecision(game->results);
            MinigameTool_FreeResults(game->results);
            game->results = nullptr;
            game->step = again != 0 ? GAME_INTRO_NEW : GAME_ENDED;
        }
        break;
    default:
        game->step = GAME_ENDED;
        break;
    }
}

s32 Main(Process *process, u32 *)
{
    auto *game = static_cast<MinigameGame *>(Process_GetData(process));
    if (game == nullptr) {
        return 1;
    }
    if (game->step == GAME_ENDED) {
        return 1;
    }
    if (game->step != GAME_SHUT_DOWN && MinigameTool_CheckLinkBroken(&game->table) != 0) {
        // Leave at once on black: nothing half-faded stays on screen.
        ScreenWipe_Abort();
        ScreenWipe_SetBothBrightnessToColor(0);
        game->step = GAME_SHUT_DOWN;
    }
    if (game->step == GAME_SHUT_DOWN) {
        if (MinigameTool_ShutDownLink(&game->table) != 0) {
            FreeScreens(game);
            game->step = GAME_ENDED;
            return 1;
        }
        return 0;
    }
    StepCycle(game);
    return game->step == GAME_ENDED ? 1 : 0;
}

s32 Exit(Process *process, u32 *)
{
    auto *game = static_cast<MinigameGame *>(Process_GetData(process));
    if (game != nullptr) {
        const u32 heapId = game->heapId;
        FreeScreens(game);
        MinigameTool_FreeCountdown(game->countdown);
        Process_FreeData(process);
        Heap_Destroy(heapId);
    }
    return 1;
}

} // namespace

MinigameArgs *PlazaGames_NewPlazaArgs(u32 kind, SaveData *save, u32 heapId)
{
    auto *args = static_cast<MinigameArgs *>(Heap_AllocFromHead(heapId, sizeof(MinigameArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof *args);
    MinigameArgs_SetFlags(args, kind, true, false);
    args->save = save;
    for (TrainerInfo *&profile : args->profiles) {
        profile = TrainerInfo_New(heapId);
        if (profile == nullptr) {
            PlazaGames_FreePlazaArgs(args);
            return nullptr;
        }
    }
    return args;
}

void PlazaGames_FreePlazaArgs(MinigameArgs *args)
{
    if (args == nullptr) {
        return;
    }
    for (TrainerInfo *profile : args->profiles) {
        if (profile != nullptr) {
            Heap_Free(profile);
        }
    }
    Heap_Free(args);
}

const ProcessTemplate *PlazaGames_GetTemplate(u32 kind)
{
    switch (kind) {
    case MINIGAME_BALL_TOSS:
        return &BallToss_ProcessTemplate;
    case MINIGAME_BOUNCE:
        return &BounceGame_ProcessTemplate;
    case MINIGAME_BALLOON_POP:
        return &BalloonPop_ProcessTemplate;
    default:
        return nullptr;
    }
}

void PlazaGames_NoteLaunch(u32 kind, const MinigameArgs *args)
{
    sLastLaunch.kind = kind;
    sLastLaunch.fromPlaza = MinigameArgs_IsFromPlaza(args, kind) ? 1 : 0;
    sLastLaunch.voiceChat = MinigameArgs_IsVoiceChatOn(args, kind) ? 1 : 0;
    sLastLaunch.save = args != nullptr ? args->save : nullptr;
    sLastLaunch.launches++;
}

PlazaGameLaunch PlazaGames_GetLastLaunch()
{
    return sLastLaunch;
}

void PlazaGames_ResetLaunches()
{
    sLastLaunch = {};
}

const ProcessTemplate BallToss_ProcessTemplate = { BallTossInit, Main, Exit, -1 };
const ProcessTemplate BounceGame_ProcessTemplate = { BounceInit, Main, Exit, -1 };
