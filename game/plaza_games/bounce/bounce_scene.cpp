#include "game/plaza_games/bounce/bounce_app.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/online_match.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/plaza_games/plaza_games.h"

// The scene's smallest form: the sprite transfers the countdown and the
// finish banner draw with. The ball, figure and icons are the rules'
// fields until the scene's models and sprites are built.
u32 BounceScene_SetUp(BounceApp *app)
{
    app->savedSeed = Random_GetSeed();
    app->game = BounceGame_New(app->players.count, app->ownNetId, app->scene, HEAP_ID_BOUNCE);
    if (app->game == nullptr) {
        return 0;
    }
    u8 mask = 0;
    for (s32 id : app->playerOrder) {
        if (id >= 0 && id < static_cast<s32>(BOUNCE_PLAYERS)) {
            mask = static_cast<u8>(mask | (1u << id));
        }
    }
    BounceGame_SetPlayers(app->game, mask);
    app->game->large = app->startMessage.introDraw != 0 ? 1 : 0;
    if (app->ownNetId == 0) {
        app->timer = BounceTimer_New(app->players.count, app->scene, HEAP_ID_BOUNCE);
    }
    Bounce_RegisterCommands(app);
    if (MinigameArgs_IsVoiceChatOn(app->args, MINIGAME_BOUNCE)) {
        OnlineMatch_StartVoiceChat(HEAP_ID_BOUNCE);
    }
    if (Archive_Exists(MINIGAME_ARCHIVE)) {
        auto *gfx = static_cast<MinigameGfx *>(Heap_AllocFromHead(HEAP_ID_BOUNCE, sizeof(MinigameGfx)));
        if (gfx != nullptr && !MinigameGfx_Init(gfx, nullptr, 0, 4, HEAP_ID_BOUNCE)) {
            Heap_Free(gfx);
            gfx = nullptr;
        }
        app->scene = gfx;
    }
    ScreenWipe_ResetBrightness(0);
    return 1;
}

void BounceScene_TearDown(BounceApp *app)
{
    if (app->countdown != nullptr) {
        MinigameTool_ReleaseCountdownGraphics(app->countdown);
    }
    if (app->scene != nullptr) {
        MinigameGfx_Free(app->scene);
        Heap_Free(app->scene);
        app->scene = nullptr;
    }
    BounceTimer_Free(app->timer);
    app->timer = nullptr;
    BounceGame_Free(app->game);
    app->game = nullptr;
    Random_SetSeed(app->savedSeed);
}

void BounceScene_Draw(BounceApp *app)
{
    if (app->scene == nullptr) {
        return;
    }
    MinigameTool_DrawCountdown(app->countdown);
    MinigameGfx_VBlank(app->scene);
}
