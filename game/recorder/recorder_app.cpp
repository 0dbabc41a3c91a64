// The recorder application's run: what one run of the process builds and
// frees, and the per-frame dispatch over the top states
// (recorder_internal.h).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_box_view.h"
#include "game/recorder/recorder_rankings.h"
#include "game/recorder/recorder_facility_screen.h"
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_panels.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/records/game_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "soft_sprite/soft_sprite.h"

#include <cstring>
#include <initializer_list>

namespace {

const VramBankTemplate kBanks = { 1, 0, 4, 0, 0x10, 0, 0x100, 0, 2, 0x60 };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 4, 124, 0, 32 } };
const SpriteCharTemplate kChars { 128, 0x10000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 128, 32, 128, 128, 16, 16 };
// Screen and character bases are indexed by layer 0-7, priorities by layer % 4, so layer 6 takes
// priority 2 just as layer 2 does. Entry 0 goes unread because InitBgLayers starts at layer 1.
constexpr u8 kScreenBases[8] = { 4, 5, 6, 7, 24, 25, 26, 27 };
constexpr u8 kCharBases[8] = { 4, 5, 6, 7, 0, 1, 2, 0 };
constexpr u8 kPriorities[4] = { 1, 3, 2, 1 };

// Runs on the VBlank task list and brings the sprite handles into line with the app's button and
// decoration records before the OAM goes out. Code that creates or frees sprites sets spritesBusy
// to 1 around the work; this task then skips the frame, since it could otherwise meet half-built
// sprites. vblankBusy keeps a second run from starting inside the first.
void SpriteTask(SysTask *, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    if (app->spriteManager == nullptr || app->spritesBusy == 1 || app->vblankBusy == 1) {
        return;
    }
    app->vblankBusy = 1;
    if (app->creatureSprites != nullptr) {
        CreatureSprite_UploadToVram(app->creatureSprites);
    }
    // The sync has to come before the update and the OAM transfer, or changed positions and
    // animations would show a frame late.
    RecorderApp_SyncSprites(app);
    SpriteSystem_UpdateSprites(app->spriteManager);
    SpriteSystem_TransferOam();
    app->vblankBusy = 0;
}

// Online starts: the strength icon over the tail of OBJ characters and
// OBJ palettes 14 and 15 of both engines, its colours at colour 224.
void ShowWirelessIcon(RecorderAppContext *app)
{
    for (s32 screen : { SPRITE_SCREEN_MAIN, SPRITE_SCREEN_SUB }) {
        SpriteRenderer_ReserveObjCharTail(screen, G2D_MAPPING_1D_128K);
        SpriteRenderer_ReservePalettes14And15(screen);
    }
    WirelessIcon_Show();
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    void *colours = WirelessIcon_LoadPalette(RECORDER_HEAP);
    if (colours == nullptr) {
        return;
    }
    if (app->paletteData != nullptr) {
        for (u32 kind : { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ }) {
            // Colour 224 is 14 * 16, the first colour of OBJ palette 14. The colours go into the
            // palette buffers because RecorderApp_VBlank transfers those to VRAM.
            PaletteData_LoadBuffer(app->paletteData, colours, kind, 224, WIRELESS_ICON_COLOUR_BYTES);
        }
    }
    Heap_Free(colours);
}

// One-shot task: applies the value in screenSwapRequest[0], marks the request done in [1] and
// removes itself. The app's pointer is cleared so that the next request creates a new task and
// RecorderApp_Free does not remove this one again.
void ScreenSwapTask(SysTask *task, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    RecorderApp_SetScreenSwap(app, app->screenSwapRequest[0]);
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    app->screenSwapRequest[1] = 1;
    app->screenSwapTask = nullptr;
    SysTask_Remove(task);
}

void InitBgLayer(RecorderAppContext *app, u32 layer)
{
    BgTemplate t {};
    // A 32 x 32 text tilemap holds 1024 entries of 2 bytes, hence 2048.
    t.bufferSize = 2048;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = kScreenBases[layer];
    t.charBase = kCharBases[layer];
    t.priority = kPriorities[layer % 4];
    Bg_InitLayer(app->bgConfig, layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(app->bgConfig, layer);
    // A cleared tilemap shows tile 0: what the screen before left there
    // would show through.
    Bg_ClearTilesRange(layer, 32, 0, RECORDER_HEAP);
}

void InitBgLayers(RecorderAppContext *app)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    // BG0 shows the 3D engine.
    for (u32 layer = 1; layer < 8; ++layer) {
        InitBgLayer(app, layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    RecorderApp_SetScreenSwap(app, 1);
    // The weights are in sixteenths: BG2 at 7/16 over BG1 or sprites at 8/16. They add up to
    // 15/16, so two equal colours blend to a slightly darker one.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
}

// 128 KB of textures and 32 KB of texture palettes, each a linked list,
// and the creature pictures drawn in the 2D view on it.
void Init3D(RecorderAppContext *app)
{
    // A failure here only sets setUpFailed; RecorderApp_Init carries on, and RecorderApp_Main then
    // quits instead of running a screen.
    app->render3d = Render3D_New(RECORDER_HEAP, 0, 1, 0, 4, nullptr);
    if (app->render3d == nullptr) {
        app->setUpFailed = true;
        return;
    }
    // The manager reads the shadow strip when made; without its archive
    // there are no pictures to draw.
    if (Archive_Exists(CREATURE_SHADOW_ARCHIVE)) {
        app->creatureSprites = CreatureSprite_NewManager(RECORDER_HEAP);
        if (app->creatureSprites == nullptr) {
            app->setUpFailed = true;
        }
    }
    Sprite2D_SetupView();
}

// Undoes Init3D in reverse order, the pictures before the 3D state. Each pointer is tested because
// Init3D may have made neither or only the first.
void Free3D(RecorderAppContext *app)
{
    if (app->creatureSprites != nullptr) {
        CreatureSprite_FreeManager(app->creatureSprites);
        app->creatureSprites = nullptr;
    }
    if (app->render3d != nullptr) {
        Render3D_Free(app->render3d);
        app->render3d = nullptr;
    }
}

// Every frame whatever the state: the pictures into a fresh 3D scene.
void Draw3D(RecorderAppContext *app)
{
    // The flag tells that a screen has drawn its own scene. It is used up here, so it must be set
    // again for each such frame.
    if (app->screenDraws3D) {
        app->screenDraws3D = false;
        return;
    }
    if (app->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    if (app->creatureSprites != nullptr) {
        CreatureSprite_DrawAll(app->creatureSprites);
    }
    // Requested even without a picture manager, so that an empty scene replaces the last one
    // shown.
    Render3D_RequestSwapBuffers(1, 0);
}

// Returns false when the system, the manager, the sprite list or the resources fail. What was
// already made stays in the app for FreeSprites, which copes with a missing manager.
bool InitSprites(RecorderAppContext *app)
{
    app->spriteSystem = SpriteSystem_New(RECORDER_HEAP);
    if (app->spriteSystem == nullptr) {
        return false;
    }
    SpriteSystem_InitRendering(app->spriteSystem, &kRendering, &kChars, 32);
    app->spriteManager = SpriteSystem_NewManager(app->spriteSystem);
    if (app->spriteManager == nullptr) {
        return false;
    }
    const bool list = SpriteSystem_InitSpriteList(app->spriteSystem, app->spriteManager, 192) != 0
        && SpriteSystem_GetSpriteList(app->spriteManager) != nullptr;
    const bool resources = SpriteSystem_InitResources(app->spriteSystem, app->spriteManager, kCapacities);
    // Positions are fixed point with 12 fraction bits, so 4096 is one pixel. SyncButton and
    // RecorderApp_SyncSprites add the same RECORDER_SUB_OFFSET to sub-screen sprites; if the two
    // differed, those sprites would be displaced.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(app->spriteSystem), 0,
        RECORDER_SUB_OFFSET * 4096);
    return list && resources;
}

void FreeSprites(RecorderAppContext *app)
{
    if (app->spriteSystem != nullptr) {
        if (app->spriteManager != nullptr) {
            // The manager goes first because freeing it still needs the system.
            SpriteSystem_FreeManager(app->spriteSystem, app->spriteManager);
        }
        SpriteSystem_Free(app->spriteSystem);
    }
    app->spriteSystem = nullptr;
    app->spriteManager = nullptr;
}

// After a failed set-up the ring is given null sprite objects instead of possibly half-built ones,
// and the calls below still run on it. It starts inactive and hidden until a screen turns it on.
RecorderCursor *NewRing(RecorderAppContext *app, s32 screen)
{
    const RecorderCursorTemplate t { RECORDER_RING_SPRITES, RECORDER_HEAP, screen, app->startKind,
        RECORDER_SUB_OFFSET * 4096 };
    RecorderCursor *ring = RecorderCursor_New(app->setUpFailed ? nullptr : app->spriteSystem,
        app->setUpFailed ? nullptr : app->spriteManager, app->paletteData, &t);
    RecorderCursor_Load(ring, app->themeIndex);
    RecorderCursor_SetActive(ring, 0);
    RecorderCursor_SetVisible(ring, 0);
    return ring;
}

void SyncButton(const MenuButtonSprite &b)
{
    const s16 offset = b.screen == RECORDER_SCREEN_SUB ? RECORDER_SUB_OFFSET : 0;
    if (b.sprite != nullptr) {
        // Surface coordinates: the sub screen's sprites sit below the main's.
        SpriteHandle_SetPositionFx(b.sprite, b.x << 12, (b.y + offset) << 12);
        SpriteHandle_SetDrawFlag(b.sprite, b.drawn ? 1 : 0);
        SpriteHandle_SetPaletteOffset(b.sprite, b.paletteOffset);
        // An index past the sprite's animations is skipped, and the present animation stays.
        if (b.animation < SpriteHandle_GetAnimationCount(b.sprite)) {
            SpriteHandle_SetAnimationIfChanged(b.sprite, b.animation);
        }
    }
    // The label needs the button's sprite as well, and shows only while both drawn and labelShown
    // are set.
    if (b.label != nullptr && b.sprite != nullptr) {
        TextSprite_SetPosition(b.label, b.labelX, b.labelY);
        TextSprite_SetDrawFlag(b.label, b.drawn && b.labelShown ? 1 : 0);
    }
}

// Screens of later work: back to the menu at once, as every screen leaves.
s32 ScreenReturn(RecorderAppContext *app)
{
    RecorderMenu_Hide(app);
    RecorderMenu_Rebuild(app);
    // This clears subState to 0, so the 5 has to be set after it; the other way round the menu
    // would start at sub-state 0.
    RecorderApp_GotoScreenIfDone(app, 1, 1, app->topState);
    RecorderApp_SetSubState(app, 5);
    return 0;
}

} // namespace

// Copies the button and decoration records into their sprite handles. Entries without a sprite are
// skipped, so the fixed-size arrays may be partly filled.
void RecorderApp_SyncSprites(RecorderAppContext *app)
{
    for (const MenuButtonSprite *set : { app->menuButtons, app->pathButtons }) {
        for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
            SyncButton(set[i]);
        }
    }
    for (const Decoration &d : app->decorations) {
        for (u32 k = 0; k < 2; ++k) {
            if (d.sprites[k] != nullptr) {
                // d.x is already fixed point, while y is built from pixels: 96 is the middle of
                // the 192-line screen. The second sprite of a decoration reaches the sub screen
                // through the offset.
                SpriteHandle_SetPositionFx(d.sprites[k], d.x, (96 + (k == 1 ? RECORDER_SUB_OFFSET : 0)) << 12);
                SpriteHandle_SetAffineScale(d.sprites[k], d.scaleX, 1.0f);
            }
        }
    }
}

// A screen's result can be passed straight in: 0 leaves everything alone, anything else moves to
// next and restarts the three counters at 0. With a null state only the counters are reset.
void RecorderApp_GotoScreenIfDone(RecorderAppContext *app, u32 next, s32 result, u32 *state)
{
    if (result == 0) {
        return;
    }
    if (state != nullptr) {
        *state = next;
    }
    app->subState = 0;
    app->step = 0;
    app->subStep = 0;
}

// The position inside a screen has three levels: subState, step and subStep. Setting one restarts
// those below it, so a new sub-state begins at step 0.
void RecorderApp_SetSubState(RecorderAppContext *app, s32 n)
{
    app->subState = n;
    app->step = 0;
    app->subStep = 0;
}

void RecorderApp_SetStep(RecorderAppContext *app, s32 n)
{
    app->step = n;
    app->subStep = 0;
}

// Only the value 1 selects the swapped arrangement; another value, 2 for instance, counts as 0.
void RecorderApp_SetScreenSwap(RecorderAppContext *app, s32 value)
{
    app->mainOnLower = value == 1;
    System_SetTopScreen(value == 1 ? 1 : 0);
    Display_ApplyScreenSwap();
}

// Leaves the swap to a VBlank task. screenSwapRequest holds the value in [0] and a done flag in
// [1]. If a task is still waiting, only the value changes: a request for 1 followed by one for 0
// before the task runs gives a single swap, to 0.
void RecorderApp_RequestScreenSwap(RecorderAppContext *app, s32 value)
{
    app->screenSwapRequest[0] = value;
    app->screenSwapRequest[1] = 0;
    if (app->screenSwapTask == nullptr) {
        app->screenSwapTask = SysTask_CreateOnVBlankList(ScreenSwapTask, app, 4);
    }
    if (app->screenSwapTask == nullptr) {
        // No task to wait for: swap now rather than leave a screen waiting
        // for ever on a swap that never comes.
        RecorderApp_SetScreenSwap(app, value);
        app->screenSwapRequest[1] = 1;
    }
}

// To be polled after RecorderApp_RequestScreenSwap, which resets the flag to 0 until the swap has
// been made.
s32 RecorderApp_IsScreenSwapDone(const RecorderAppContext *app)
{
    return app->screenSwapRequest[1];
}

// Only records where to resume. The run has to be ended separately, as RecorderApp_RequestPlayback
// does by writing RECORDER_TOP_QUIT.
void RecorderApp_RequestResume(RecorderAppContext *app, u32 topState)
{
    app->resumeRequested = 1;
    app->resumeTopState = topState;
}

void RecorderApp_ClearResume(RecorderAppContext *app)
{
    app->resumeRequested = 0;
    app->resumeTopState = RECORDER_TOP_DONE;
}

// Ends the run for a video, leaving behind the slot, the state to resume at and the menu path.
// RecorderApp_Main sets topState; while it is null the request is dropped.
void RecorderApp_RequestPlayback(RecorderAppContext *app, s32 slot)
{
    if (app->topState == nullptr) {
        return;
    }
    // The init after the video pops one level, which lands on this menu.
    if (app->menuDepth >= 0 && app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1
        && app->currentMenu != nullptr) {
        app->menuStack[app->menuDepth] = app->currentMenu;
        app->pathEntries[app->menuDepth] = &app->currentMenu[app->chosenIndex];
        ++app->menuDepth;
    }
    app->videoSlot = slot;
    RecorderApp_RequestResume(app, 1);
    RecorderHost_SetPlayRequest(app->playRequest, 1, 0);
    *app->topState = RECORDER_TOP_QUIT;
}

// Stays installed from RecorderApp_Init to the end of RecorderApp_Free. The pointers are tested
// because set-up may have failed and because RecorderApp_Free sets them to null while the callback
// is still in place.
void RecorderApp_VBlank(void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    VramTransfer_RunAll();
    if (app->paletteData != nullptr) {
        PaletteData_TransferToVram(app->paletteData);
    }
    if (app->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->bgConfig);
    }
}

void RecorderApp_ResetLayer2(RecorderAppContext *app)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    // The old buffer has to go first, since InitBgLayer sets the layer up afresh.
    Bg_FreeTilemapBuffer(app->bgConfig, 2);
    InitBgLayer(app, 2);
}

void RecorderApp_AddScore(RecorderAppContext *app, u32 event)
{
    if (app->saveData != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(app->saveData), event);
    }
}

// Builds one run. A failed part sets setUpFailed rather than stopping, so RecorderApp_Free has one
// path for whole and partial runs. A missing recorder or message archive does not count as a
// failure; what would be read from it is simply not loaded.
void RecorderApp_Init(RecorderAppContext *app)
{
    // Callbacks and layers are switched off first, so that nothing runs on or shows the graphics
    // while they are rebuilt.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    app->setUpFailed = false;
    VramTransfer_Init(4, RECORDER_HEAP);
    app->archive = Archive_Exists(RECORDER_ARCHIVE) ? Archive_Open(RECORDER_ARCHIVE, RECORDER_HEAP) : nullptr;
    app->bgConfig = Bg_NewConfig(RECORDER_HEAP);
    app->paletteData = PaletteData_New(RECORDER_HEAP);
    Init3D(app);
    if (app->paletteData != nullptr) {
        PaletteData_SetTransferAll(app->paletteData, 1);
        for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_BG, PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ }) {
            // 512 bytes are 256 colours of 2 bytes each.
            PaletteData_AllocBuffers(app->paletteData, kind, 512, RECORDER_HEAP);
            u16 *unfaded = PaletteData_GetUnfadedBuffer(app->paletteData, kind);
            u16 *faded = PaletteData_GetFadedBuffer(app->paletteData, kind);
            if (unfaded == nullptr || faded == nullptr) {
                app->setUpFailed = true;
                continue;
            }
            // Zero is black in 15-bit colour, so both copies start as a black palette until
            // colours are loaded.
            std::memset(unfaded, 0, 512);
            std::memset(faded, 0, 512);
        }
    }
    if (app->bgConfig == nullptr || app->paletteData == nullptr) {
        app->setUpFailed = true;
    }
    if (app->bgConfig != nullptr) {
        InitBgLayers(app);
    }
    if (!InitSprites(app)) {
        app->setUpFailed = true;
    }
    TouchScreen_StopSampling();
    TouchScreen_StartSampling(4);
    RecorderMenu_InitTouch(app);
    // Installed only now that the transfer queue, the palette buffers and the layers have been set
    // up.
    VBlank_SetCallback(RecorderApp_VBlank, app);
    // Only online starts set up the station and the icon, yet RecorderApp_Main and
    // RecorderApp_Free call RecorderStation_Update and RecorderStation_Free whatever the start
    // kind.
    if (app->startKind != 0) {
        RecorderStation_Init(app);
        ShowWirelessIcon(app);
    }
    // The rings must follow InitSprites, because NewRing reads setUpFailed and the sprite objects.
    app->cursorRingMain = NewRing(app, RECORDER_SCREEN_MAIN);
    app->cursorRingSub = NewRing(app, RECORDER_SCREEN_SUB);
    app->textSprites = TextSprite_NewManager(20, RECORDER_HEAP);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        app->messages = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, RECORDER_BANK, RECORDER_HEAP);
        app->messages2 = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, RECORDER_BANK2, RECORDER_HEAP);
    }
    RecorderApp_LoadStoredVideos(app);
    RecorderMenu_CountEnabled(app);
    RecorderApp_LoadBackgrounds(app);
    // Created last, so that the task does not run while the sprites and menu records are being
    // built.
    app->vblankTask = SysTask_CreateOnVBlankList(SpriteTask, app, 5);
}

// Runs one frame and returns 1 once the state is above RECORDER_TOP_ERROR, 0 until then.
s32 RecorderApp_Main(RecorderAppContext *app, u32 *state)
{
    // Kept for code that is given only the app, such as BoxBrowse_OnTouch and
    // RecorderApp_RequestPlayback.
    app->topState = state;
    if (*state > RECORDER_TOP_ERROR) {
        return 1;
    }
    // QUIT is let through to the switch, which turns it into DONE; without the second test a
    // failed run would be set back to QUIT each frame and never end.
    if (app->setUpFailed && *state != RECORDER_TOP_QUIT) {
        // Nothing may run on a half-built run: back to the field.
        RecorderHost_SetPlayRequest(app->playRequest, 0, 0);
        *state = RECORDER_TOP_QUIT;
        return 0;
    }
    // Some screens report their end with a nonzero result, which leads to QUIT. The results of
    // others, such as BoxBrowse_Run, are ignored, so those have to change the state themselves.
    switch (*state) {
    case 0:
        if (RecorderOpening_Run(app) != 0) {
            RecorderApp_GotoScreenIfDone(app, 1, 1, state);
        }
        break;
    case 1:
        if (RecorderMenuScreen_Run(app) != 0) {
            *state = RECORDER_TOP_QUIT;
        }
        break;
    // Quitting takes a frame of its own: this call still draws and returns 0, and the next one
    // sees DONE.
    case RECORDER_TOP_QUIT:
        *state = RECORDER_TOP_DONE;
        break;
    case RECORDER_TOP_ERROR:
        RecorderApp_ErrorScreen(app);
        break;
    case 2:
        if (StoredVideo_Run(app) != 0) {
            *state = RECORDER_TOP_QUIT;
        }
        break;
    case 17:
        EraseVideo_Run(app);
        break;
    case RECORDER_TOP_FACILITY:
        FacilityRecord_Run(app);
        break;
    case 4:
        PhotoUpload_Run(app);
        break;
    case 5:
        PhotoBrowse_Run(app);
        break;
    case 6:
        BoxUpload_Run(app);
        break;
    case 7:
        BoxBrowse_Run(app);
        break;
    case 8:
    case 9:
        Rankings_Run(app);
        break;
    case 10:
    case 11:
    case 12:
        if (VideoList_Run(app) != 0) {
            *state = RECORDER_TOP_QUIT;
        }
        break;
    case 13:
        if (VideoSearch_Run(app) != 0) {
            *state = RECORDER_TOP_QUIT;
        }
        break;
    case 14:
        if (VideoNumber_Run(app) != 0) {
            *state = RECORDER_TOP_QUIT;
        }
        break;
    case 15:
        VideoUpload_Run(app);
        break;
    // States up to RECORDER_TOP_ERROR without a case of their own land back in the menu.
    default:
        ScreenReturn(app);
        break;
    }
    // Comes after the screen's step, so that a screenDraws3D set there counts for this same frame.
    Draw3D(app);
    RecorderStation_Update(app);
    return 0;
}

void RecorderApp_Free(RecorderAppContext *app)
{
    // The open screen cleans up first, while the layers, sprites and work memory it may refer to
    // still exist.
    if (app->abandonScreen != nullptr) {
        app->abandonScreen(app);
        app->abandonScreen = nullptr;
    }
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // The window belongs to bgConfig, so it is removed before the config is freed.
    if (app->windowAdded) {
        Window_Remove(&app->messageWindow);
        app->windowAdded = false;
    }
    if (app->bgConfig != nullptr) {
        // Layers 1 to 7, as in InitBgLayers; layer 0 shows the 3D engine and was given no tilemap
        // there.
        for (u32 layer = 1; layer < 8; ++layer) {
            Bg_FreeTilemapBuffer(app->bgConfig, layer);
        }
        Heap_Free(app->bgConfig);
        app->bgConfig = nullptr;
    }
    if (app->paletteData != nullptr) {
        PaletteData_Free(app->paletteData);
        app->paletteData = nullptr;
    }
    if (app->startKind == 0 && app->saveData != nullptr) {
        MiscData_SetRecorderSetting(SaveData_GetMiscData(app->saveData), app->themeIndex);
    }
    if (app->archive != nullptr) {
        Archive_Close(app->archive);
        app->archive = nullptr;
    }
    // Has to be gone before FreeSprites, since SpriteTask works on the sprite manager from VBlank.
    if (app->vblankTask != nullptr) {
        SysTask_Remove(app->vblankTask);
        app->vblankTask = nullptr;
    }
    // A swap still waiting is dropped, not carried out; left alone, its task would run on with
    // this app after the clean-up.
    if (app->screenSwapTask != nullptr) {
        SysTask_Remove(app->screenSwapTask);
        app->screenSwapTask = nullptr;
    }
    RecorderMenu_FreeLabels(app);
    FreeSprites(app);
    WirelessIcon_Destroy();
    TouchScreen_StopSampling();
    if (app->menuTouchButtons != nullptr) {
        TouchButtons_Free(app->menuTouchButtons);
        app->menuTouchButtons = nullptr;
    }
    RecorderApp_FreeStoredVideos(app);
    RecorderStation_Free(app);
    if (app->textSprites != nullptr) {
        TextSprite_FreeManager(app->textSprites);
        app->textSprites = nullptr;
    }
    for (MessageLoader **loader : { &app->messages, &app->messages2 }) {
        if (*loader != nullptr) {
            MessageLoader_Free(*loader);
            *loader = nullptr;
        }
    }
    Free3D(app);
    // Frees the block alone; whatever a screen keeps inside it has to be released by its
    // abandonScreen call above.
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
    // The callback comes off before VramTransfer_Free, because RecorderApp_VBlank runs the
    // transfer queue.
    VBlank_SetCallback(nullptr, nullptr);
    VramTransfer_Free();
}
