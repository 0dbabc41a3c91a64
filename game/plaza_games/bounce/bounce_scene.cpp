#include "game/plaza_games/bounce/bounce_app.h"

#include "game/graphics/display.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_games/bounce/bounce_models.h"
#include "game/plaza_games/bounce/bounce_scenery.h"
#include "game/online/online_match.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/touch_sampling.h"
#include "g2d_resource/g2d_records.h"
#include "g3/g3_engine.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/plaza_games/plaza_games.h"

// The scene: the toolkit's kit for the layers and the countdown, the 2D
// scenery of archive 164 over it.
namespace {

// The kit's transfers are sized for its own two sets; the scene's sets
// need the room of the full sprite system.
void WidenTransfers(MinigameGfx *gfx)
{
    if (gfx->transfersUp == 0) {
        return;
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    OamManager_ResetAll();
    GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, HEAP_ID_BOUNCE);
    const CharTransferTemplate chars { 128, 0x4000, 0x4000, HEAP_ID_BOUNCE };
    CharTransfer_InitWithCurrentModes(&chars);
    CharTransfer_ResetAll();
    PlttTransfer_Init(32, HEAP_ID_BOUNCE);
    PlttTransfer_ResetAll();
}

// The wireless icon's share of the main OBJ memory (the last 512 bytes,
// palettes 14 and 15) is kept from the sets, then the icon shows.
void ShowWirelessIcon()
{
    const u32 mapping = DisplayRegisters.main.dispcnt & G2D_MAPPING_BITS;
    // Only a one-dimensional mapping has a tail to keep.
    if (mapping != 0) {
        SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, mapping);
    }
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    WirelessIcon_Show();
}

// Outlines on the 3D scene: the first polygon id's edge black, the others
// a dark grey.
void SetUpEdges()
{
    static const u16 kEdges[8] = { 0x0000, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084 };
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(1);
    GX_SetEdgeColorTable(kEdges);
}

} // namespace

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
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    if (Archive_Exists(BOUNCE_BUCKET_ARCHIVE)) {
        app->bucket = Archive_Open(BOUNCE_BUCKET_ARCHIVE, HEAP_ID_BOUNCE);
    }
    if (Archive_Exists(MINIGAME_ARCHIVE) || Archive_Exists(BOUNCE_ARCHIVE)) {
        // The scene's transfers outgrow the toolkit's queue of 16; a queue
        // the screen before left up is used as it is.
        if (!VramTransfer_Exists()) {
            VramTransfer_Init(32, HEAP_ID_BOUNCE);
            app->ownsTransferQueue = 1;
        }
        auto *gfx = static_cast<MinigameGfx *>(Heap_AllocFromHead(HEAP_ID_BOUNCE, sizeof(MinigameGfx)));
        u32 rowCount = 0;
        const MinigameLayerRow *rows = BounceScenery_LayerRows(&rowCount);
        if (gfx != nullptr && !MinigameGfx_Init(gfx, rows, rowCount, 4, HEAP_ID_BOUNCE)) {
            Heap_Free(gfx);
            gfx = nullptr;
        }
        app->scene = gfx;
        if (gfx != nullptr) {
            WidenTransfers(gfx);
            ShowWirelessIcon();
            // The touch screen shows the main engine: the ball and figure.
            Display_SetTopEngine(0);
            // Semi-transparent sprites blend over the layers and sprites.
            GX_SetMainBlendAlpha(0, 30, 7, 10);
            GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, 17, 7, 10);
            app->scenery = BounceScenery_New(gfx, app->game, app->playerOrder, HEAP_ID_BOUNCE);
            // The lower screen's layer 0 carries the 3D scene.
            GX_SetGraphicsMode(1, 0, 1);
            Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
                    | DISPLAY_LAYER_OBJ,
                1);
            Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
                    | DISPLAY_LAYER_OBJ,
                1);
            s32 ownOrder = 0;
            for (u32 n = 0; n < BOUNCE_PLAYERS; n++) {
                if (app->playerOrder[n] == app->ownNetId) {
                    ownOrder = static_cast<s32>(n);
                }
            }
            app->models = BounceModels_New(app->game, ownOrder, HEAP_ID_BOUNCE);
            SetUpEdges();
        }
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
        Bounce_RemoveNameWindows(app->scenery, app->scene);
        Bounce_RemoveHelpWindow(app->scenery);
    }
    BounceModels_Free(app->models);
    app->models = nullptr;
    BounceScenery_Free(app->scenery);
    app->scenery = nullptr;
    if (app->scene != nullptr) {
        MinigameGfx_Free(app->scene);
        Display_SetTopEngine(1);
        GX_BlendNone();
        GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, 0, 0, 0);
        GX_SetAlphaBlend(0);
        GX_SetEdgeMarking(0);
        Heap_Free(app->scene);
        app->scene = nullptr;
    }
    if (app->ownsTransferQueue != 0) {
        VramTransfer_Free();
        app->ownsTransferQueue = 0;
    }
    if (app->bucket != nullptr) {
        Archive_Close(app->bucket);
        app->bucket = nullptr;
    }
    TouchScreen_StopSampling();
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
    // The windows follow the states' flags: names from state 3, the help
    // from state 5, both gone when the countdown ends.
    if (app->nameWindowsShown != 0) {
        Bounce_ShowNameWindows(app->scenery, app->scene, &app->players, app->game);
    } else {
        Bounce_RemoveNameWindows(app->scenery, app->scene);
    }
    if (app->helpShown != 0) {
        Bounce_ShowHelpWindow(app->scenery, app->scene);
    } else {
        Bounce_RemoveHelpWindow(app->scenery);
    }
    BounceModels_Draw(app->models, app->game);
    BounceScenery_Draw(app->scenery, app->game);
    MinigameTool_DrawCountdown(app->countdown);
    MinigameGfx_VBlank(app->scene);
}
