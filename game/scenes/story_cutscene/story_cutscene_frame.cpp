// The story cutscene's application and the frame its three scenes share:
// layers, palettes, the 3D engine and camera, sub-screen sprites and the
// message box.
#include "fs/fs_file.h"
#include "fx/fx_vec.h"
#include "g3/g3_engine.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "global3d/global3d.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = STORY_CUTSCENE_HEAP;
constexpr u32 kFontArchive = 14;
constexpr u32 kPaletteBytes = 512;
constexpr u8 kMessageLayer = 1;
constexpr u16 kFrameTile = 500;
constexpr u8 kFramePalette = 15;
constexpr u8 kTextPalette = 14;
constexpr u8 kFill = 15;
constexpr u32 kTextCapacity = 511;
constexpr u32 kNameMessage = 22;
constexpr u32 kSprites = 128;
constexpr s32 kLightSet = 50000;
constexpr u32 kMainPlanes = 0x31;
constexpr u32 kSubPlanes = 0x33;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, 0x100010, 0x10 };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 16, 16 };

struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Only layers 0 to 5 are set up. The layer number is the one Bg_InitLayer takes, so a window or
// tilemap for any other layer needs a row here first.
constexpr LayerRow kLayers[] = {
    { 0, 4, 4, 1 },
    { 1, 5, 5, 0 },
    { 2, 6, 6, 3 },
    { 3, 7, 6, 0 },
    { 4, 6, 1, 0 },
    { 5, 7, 1, 2 },
};

// Play order: StoryCutsceneApp_Data::scene indexes this table, and StoryCutscene_Main ends after
// index 2.
const CutsceneSceneOps *const kScenes[3] = { &CutsceneScene1_Ops, &CutsceneScene2_Ops, &CutsceneScene3_Ops };

// The pointer is kept, not a copy of the hooks, so the registered structure must outlive its use
// here.
const StoryCutsceneBlurHooks *sBlurHooks = nullptr;
StoryCutsceneSoundLog sSoundLog {};
s32 sFrame = 0;

void Log(StoryCutsceneSoundKind kind, u32 id, s32 pan, s32 value, s32 variant)
{
    // Entries past the log's capacity are dropped, so the log holds the start of the run and not
    // its end.
    if (sSoundLog.count < STORY_CUTSCENE_SOUND_LOG_SIZE) {
        sSoundLog.sounds[sSoundLog.count++] = { kind, id, pan, value, variant, sFrame };
    }
}

// Sets modes and VRAM banks, clears the four images, then builds the layers. Without a background
// configuration the modes and banks are still set, so the 3D scenes can run.
void SetupBg(CutsceneFrame *frame)
{
    Bg_SetGraphicsModes(&kModes);
    Display_SetVramBanks(&kBanks);
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    if (frame->bgConfig != nullptr) {
        for (const LayerRow &row : kLayers) {
            BgTemplate t {};
            // 0x800 bytes is a 32x32 tilemap with 2 bytes per entry.
            t.bufferSize = 0x800;
            t.screenSize = BG_SCREEN_SIZE_32x32;
            t.screenBase = row.screenBase;
            t.charBase = row.charBase;
            t.priority = row.priority;
            Bg_InitLayer(frame->bgConfig, row.layer, &t, BG_TYPE_TEXT);
            Bg_ClearTilemap(frame->bgConfig, row.layer);
            Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
        }
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 0);
}

// Leaves spriteSystem and spriteManager either both set or both null, so later code can test just
// one of them.
void SetupSprites(CutsceneFrame *frame)
{
    // Rendering reads the default animation file: without it no sprites.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        std::fprintf(stderr, "story cutscene: %s is missing\n", SPRITE_DEFAULT_ANIM_PATH);
        return;
    }
    frame->spriteSystem = SpriteSystem_New(kHeap);
    if (frame->spriteSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteSystem_InitRendering(frame->spriteSystem, &kRendering, &kChars, 32);
    frame->spriteManager = SpriteSystem_NewManager(frame->spriteSystem);
    if (frame->spriteManager == nullptr) {
        Debug_AssertFailed();
        // The system is released again when the manager fails; a system left without a manager
        // would break that pairing.
        SpriteSystem_Free(frame->spriteSystem);
        frame->spriteSystem = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(frame->spriteSystem, frame->spriteManager, kSprites);
    SpriteSystem_InitResources(frame->spriteSystem, frame->spriteManager, kCapacities);
}

// Builds the shared frame in dependency order. Objects that could not be made stay null, and the
// helpers below test for that, so a scene can run with parts of the frame absent.
void CutsceneFrame_Setup(CutsceneFrame *frame)
{
    // The previous VBlank and HBlank handlers are removed first so that neither runs while the
    // display is being rebuilt.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // A tree without the archive plays the scenes with nothing to draw.
    frame->archive = Archive_Exists(STORY_CUTSCENE_ARCHIVE) ? Archive_Open(STORY_CUTSCENE_ARCHIVE, kHeap) : nullptr;
    frame->bgConfig = Bg_NewConfig(kHeap);
    frame->paletteData = PaletteData_New(kHeap);
    frame->render3d = Render3D_New(kHeap, 0, 1, 0, 4, Render3D_SetupDefault);
    frame->camera = Camera_New(kHeap);
    frame->messages = Archive_Exists(ARCHIVE_ID_MESSAGES)
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, STORY_CUTSCENE_BANK, kHeap)
        : nullptr;
    if (frame->paletteData != nullptr) {
        PaletteData_SetTransferAll(frame->paletteData, 1);
        // Four buffers, one per palette kind, each with 512 bytes: 256 colours of 2 bytes.
        // CutsceneFrame_Free releases the same four kinds.
        for (u32 kind = 0; kind < 4; ++kind) {
            PaletteData_AllocBuffers(frame->paletteData, kind, kPaletteBytes, kHeap);
        }
    }
    SetupBg(frame);
    SetupSprites(frame);
    GX_SetAlphaBlend(1);
    // CutsceneFrame_Free does not touch this allocator; its memory goes when StoryCutscene_Exit
    // destroys the heap.
    Heap_InitAllocator(&frame->allocator, kHeap, 32);
}

// Undoes CutsceneFrame_Setup. Each pointer is tested and cleared, so it also works on a partly
// built frame. The message window is not handled here: it draws through bgConfig, so
// StoryCutscene_Exit removes it first.
void CutsceneFrame_Free(CutsceneFrame *frame)
{
    Display_ShowMainLayers(0x0F, 0);
    Display_ShowSubLayers(0x0F, 0);
    if (frame->bgConfig != nullptr) {
        // Tilemap buffers are released before the configuration that holds them.
        for (u32 layer = 0; layer < 8; ++layer) {
            Bg_FreeTilemapBuffer(frame->bgConfig, layer);
        }
        Heap_Free(frame->bgConfig);
        frame->bgConfig = nullptr;
    }
    if (frame->paletteData != nullptr) {
        for (u32 kind = 0; kind < 4; ++kind) {
            PaletteData_FreeBuffers(frame->paletteData, kind);
        }
        PaletteData_Free(frame->paletteData);
        frame->paletteData = nullptr;
    }
    if (frame->archive != nullptr) {
        Archive_Close(frame->archive);
        frame->archive = nullptr;
    }
    if (frame->render3d != nullptr) {
        Render3D_Free(frame->render3d);
        frame->render3d = nullptr;
        Gfd_ResetVramHooks();
    }
    if (frame->camera != nullptr) {
        // The active camera must be dropped before it is freed, or Camera_UpdateActive would go on
        // using released memory.
        if (Camera_GetActive() == frame->camera) {
            Camera_ClearActive();
        }
        Camera_Free(frame->camera);
        frame->camera = nullptr;
    }
    if (frame->spriteSystem != nullptr) {
        // The manager goes before the system, because freeing it takes the system as an argument.
        if (frame->spriteManager != nullptr) {
            SpriteSystem_FreeManager(frame->spriteSystem, frame->spriteManager);
        }
        SpriteSystem_Free(frame->spriteSystem);
        frame->spriteSystem = nullptr;
        frame->spriteManager = nullptr;
    }
    if (frame->messages != nullptr) {
        MessageLoader_Free(frame->messages);
        frame->messages = nullptr;
    }
    GX_SetAlphaBlend(0);
}

// Does the frame's VRAM, sprite, palette and background transfers during VBlank. It reads the
// application data, so it is registered after the setup and cleared before CutsceneFrame_Free.
void StoryCutscene_VBlank(void *data)
{
    auto *app = static_cast<StoryCutsceneApp_Data *>(data);
    VramTransfer_RunAll();
    if (app->frame.spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    if (app->frame.paletteData != nullptr) {
        PaletteData_TransferToVram(app->frame.paletteData);
    }
    if (app->frame.bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->frame.bgConfig);
    }
}

// Loads the box's tiles and palettes once and leaves the box cleared. CutsceneFrame_PrintMessage
// then only has to draw the frame again.
void SetupMessageBox(StoryCutsceneApp_Data *app)
{
    CutsceneFrame *frame = &app->frame;
    if (frame->bgConfig == nullptr) {
        return;
    }
    const Options *options = app->args != nullptr ? app->args->options : nullptr;
    const u32 style = options != nullptr ? Options_GetFrame(options) : 0;
    // The window is 27 by 4 tiles, 108 in all, counted from tile 1. That ends at tile 108, well
    // below the frame's own tiles from kFrameTile (500).
    Window_Add(frame->bgConfig, &frame->window, kMessageLayer, 2, 19, 27, 4, kTextPalette, 1);
    if (!Window_IsInUse(&frame->window)) {
        return;
    }
    Window_FillColor(&frame->window, kFill);
    Window_PutAndCopy(&frame->window);
    const bool frames = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES);
    if (frames) {
        WindowFrame_LoadMessageBoxGraphics(frame->bgConfig, kMessageLayer, kFrameTile, kFramePalette,
            static_cast<u8>(style), kHeap);
        if (frame->paletteData != nullptr) {
            // 32 bytes are one 16-colour palette. The offset 240 is 15 * 16 and must agree with
            // kFramePalette.
            PaletteData_LoadFromArchive(frame->paletteData, ARCHIVE_ID_WINDOW_FRAMES,
                WindowFrame_GetMessageBoxPaletteMember(style), kHeap, PALETTE_KIND_MAIN_BG, 32, 240);
        }
    }
    if (frame->paletteData != nullptr && Archive_Exists(kFontArchive)) {
        // The text palette goes to colour 224, which is 14 * 16, and must agree with kTextPalette.
        PaletteData_LoadFromArchive(frame->paletteData, kFontArchive, 7, kHeap, PALETTE_KIND_MAIN_BG, 32, 224);
    }
    if (frames) {
        WindowFrame_DrawMessageBox(&frame->window, 0, kFrameTile, kFramePalette);
    }
    CutsceneFrame_ClearMessage(frame);
}

// Returns 1 even on failure. A failed start shows as missing process data, which
// StoryCutscene_Main and StoryCutscene_Exit both test.
s32 StoryCutscene_Init(Process *process, u32 *)
{
    // The heap comes first because the process data and everything in the frame are allocated from
    // it.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, STORY_CUTSCENE_HEAP_SIZE)) {
        Debug_AssertFailed();
        return 1;
    }
    auto *app = static_cast<StoryCutsceneApp_Data *>(Process_AllocData(process, sizeof(StoryCutsceneApp_Data), kHeap));
    if (app == nullptr) {
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    app->args = static_cast<const StoryCutsceneArgs *>(Process_GetArgs(process));
    // Must follow the memset: the field needs the named value, not zero, to say that no printer
    // exists.
    app->frame.printer = CUTSCENE_NO_PRINTER;
    sSoundLog = {};
    // StoryCutscene_Main increments before it runs a scene step, so starting at -1 makes the first
    // main step frame 0.
    sFrame = -1;
    CutsceneFrame_Setup(&app->frame);
    CutsceneFrame_FadeIn(0, 12);
    // Registered only now, when the objects the callback looks at have been built.
    VBlank_SetCallback(StoryCutscene_VBlank, app);
    app->frame.pulseLevel = 31;
    Sound_SetKeepPreviousCry(true);
    SetupMessageBox(app);
    return 1;
}

// Runs each scene through init (0), main (1) and exit (2), one step per call, then goes to 3 and
// ends. Missing process data ends it at once.
s32 StoryCutscene_Main(Process *process, u32 *subState)
{
    auto *app = static_cast<StoryCutsceneApp_Data *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    // The index only grows through state 2, which ends at 3.
    const CutsceneSceneOps *ops = kScenes[app->scene < 3 ? app->scene : 2];
    // Counted before the scene step, so sounds logged during the step carry its own number.
    sFrame++;
    switch (*subState) {
    case 0:
        // The scene's init returns its private state, which is passed to its main and exit and
        // forgotten after the exit.
        app->state = ops->init(app);
        *subState = 1;
        break;
    case 1:
        // Scene steps return 0 when finished, the reverse of the process functions, where 1 means
        // done.
        if (ops->main(app->state) == 0) {
            *subState = 2;
        }
        break;
    case 2:
        if (ops->exit(app->state) == 0) {
            app->state = nullptr;
            // The next scene's init runs on the following call. After the third scene the index
            // becomes 3 and subState 3 ends the process on that call.
            app->scene++;
            *subState = app->scene >= 3 ? 3 : 0;
        }
        break;
    case 3:
        return 1;
    default:
        Debug_AssertFailed();
        return 1;
    }
    // Sprites advance in every state that keeps the process running, including a scene's init and
    // exit steps.
    if (app->frame.spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(app->frame.spriteManager);
    }
    return 0;
}

// Takes everything down in reverse: callbacks, printer and window, frame, process data, then the
// heap. The screen, heap and cry settings are restored even when there is no application data.
s32 StoryCutscene_Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<StoryCutsceneApp_Data *>(Process_GetData(process)); app != nullptr) {
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        if (Window_IsInUse(&app->frame.window)) {
            // A running printer still draws into the window, so it must be removed before the
            // window is.
            if (app->frame.printer != CUTSCENE_NO_PRINTER && TextPrinter_IsActive(app->frame.printer) != 0) {
                TextPrinter_Remove(app->frame.printer);
            }
            WindowFrame_ClearMessageBox(&app->frame.window, 0);
            Window_ClearAndCopyToVram(&app->frame.window);
            Window_Remove(&app->frame.window);
        }
        CutsceneFrame_Free(&app->frame);
        // The process data lives in this heap, so it has to be freed before the heap is destroyed
        // below.
        Process_FreeData(process);
    }
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    if (Heap_Exists(kHeap)) {
        Heap_Destroy(kHeap);
    }
    Sound_SetKeepPreviousCry(false);
    return 1;
}

} // namespace

const ProcessTemplate StoryCutsceneApp { StoryCutscene_Init, StoryCutscene_Main, StoryCutscene_Exit, -1 };

const StoryCutsceneSoundLog *StoryCutscene_GetSoundLog()
{
    return &sSoundLog;
}

// The pan is logged as passed even when panned is false and the effect is played without it.
void CutsceneSound_Effect(u32 effect, s32 pan, bool panned)
{
    Log(CUTSCENE_SOUND_EFFECT, effect, pan, 0, 0);
    if (panned) {
        Sound_PlayEffectWithPan(effect, pan);
    } else {
        Sound_PlayEffect(effect);
    }
}

void CutsceneSound_Cry(u32 variant, u32 species, s32 pan, s32 volume)
{
    // In the log, value holds the volume and variant the cry variant; the id is the species.
    Log(CUTSCENE_SOUND_CRY, species, pan, volume, static_cast<s32>(variant));
    Sound_PlayCreatureCryEx(variant, species, pan, volume, kHeap, 0);
}

void CutsceneSound_Pitch(u32 effect, s32 pitch)
{
    Log(CUTSCENE_SOUND_PITCH, effect, 0, pitch, 0);
    Sound_SetEffectPitch(effect, 0xFFFF, pitch);
}

void CutsceneSound_Music(u32 music)
{
    Log(CUTSCENE_SOUND_MUSIC, music, 0, 0, 0);
    Sound_PlayBgm(music);
}

void StoryCutscene_RegisterMotionBlur(const StoryCutsceneBlurHooks *hooks)
{
    sBlurHooks = hooks;
}

// Null is a normal result, meaning no hooks or no blur. The scene keeps it as its handle and
// passes it to CutsceneMotionBlur_Stop later.
void *CutsceneMotionBlur_Start(const MotionBlurParams *params)
{
    return sBlurHooks != nullptr && sBlurHooks->start != nullptr ? sBlurHooks->start(params) : nullptr;
}

// The stop hook also sets the graphics mode, so when no blur is running the mode is set directly.
// Either way the display ends in the requested mode and *handle ends null. The handle pointer
// itself must not be null.
void CutsceneMotionBlur_Stop(void **handle, u32 displayMode, u32 bgMode, u32 bg0Is3d)
{
    if (sBlurHooks != nullptr && sBlurHooks->stop != nullptr && *handle != nullptr) {
        sBlurHooks->stop(handle, displayMode, bgMode, bg0Is3d);
    } else {
        GX_SetGraphicsMode(displayMode, bgMode, bg0Is3d);
    }
    *handle = nullptr;
}

// Prints one bank entry into the message window and returns the printer, or CUTSCENE_NO_PRINTER if
// nothing was started. The request is logged even when there is no window.
u8 CutsceneFrame_PrintMessage(CutsceneFrame *frame, const StoryCutsceneArgs *args, u32 message)
{
    Log(CUTSCENE_SOUND_MESSAGE, message, 0, 0, 0);
    // The old number is overwritten without stopping its printer, so the previous message should
    // have finished before the next one is printed.
    frame->printer = CUTSCENE_NO_PRINTER;
    if (!Window_IsInUse(&frame->window)) {
        return frame->printer;
    }
    String *text = String_New(kTextCapacity, kHeap);
    // A bank without the entry prints an empty box.
    String *source = frame->messages != nullptr ? MessageLoader_GetNewString(frame->messages, message) : nullptr;
    if (text != nullptr && source != nullptr) {
        // Only entry 22 goes through a template, with the player's name in slot 0. Without trainer
        // data it is copied unformatted, like the other entries.
        if (message == kNameMessage && args != nullptr && args->trainerInfo != nullptr) {
            if (StringTemplate *slots = StringTemplate_New(kHeap); slots != nullptr) {
                StringTemplate_SetPlayerName(slots, 0, args->trainerInfo);
                StringTemplate_Format(slots, text, source);
                StringTemplate_Free(slots);
            }
        } else {
            String_Copy(text, source);
        }
    }
    const Options *options = args != nullptr ? args->options : nullptr;
    // Without options the delay falls back to 1.
    const u32 speed = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    // Clears the previous message's pixels before the new printer starts drawing over them.
    Window_FillColor(&frame->window, kFill);
    if (text != nullptr && source != nullptr) {
        frame->printer = TextPrinter_Add(&frame->window, 1, text, 0, 0, speed, nullptr);
    }
    Window_PutAndCopy(&frame->window);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // CutsceneFrame_ClearMessage wipes the frame along with the text, so it is drawn again for
        // each message.
        WindowFrame_DrawMessageBox(&frame->window, 0, kFrameTile, kFramePalette);
    }
    for (String *s : { text, source }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    return frame->printer;
}

// A printer number may outlive its printer, so both the number and the printer's activity are
// tested.
s32 CutsceneFrame_IsPrinting(const CutsceneFrame *frame)
{
    return frame->printer != CUTSCENE_NO_PRINTER && TextPrinter_IsActive(frame->printer) != 0 ? 1 : 0;
}

// Clears the box and its pixels but leaves the printer alone; wait for CutsceneFrame_IsPrinting to
// return 0 first, or the text will go on being drawn.
void CutsceneFrame_ClearMessage(CutsceneFrame *frame)
{
    if (!Window_IsInUse(&frame->window)) {
        return;
    }
    WindowFrame_ClearMessageBox(&frame->window, 1);
    Window_ClearAndCopyToVram(&frame->window);
}

void CutsceneFrame_WriteMainBrightness(s32 level)
{
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kMainPlanes, level);
}

void CutsceneFrame_WriteSubBrightness(s32 level)
{
    GX_SetBlendBrightness(&DisplayRegisters.sub.blend, kSubPlanes, level);
}

// Also records the level in the frame. The two write functions above change only the registers, so
// after them frame->level may differ from what is shown.
void CutsceneFrame_SetBrightness(CutsceneFrame *frame, s32 level)
{
    frame->level = static_cast<s8>(level);
    CutsceneFrame_WriteMainBrightness(level);
    CutsceneFrame_WriteSubBrightness(level);
}

void CutsceneFrame_SetLights()
{
    // Light directions must have unit length. This one is (0, -1, -1) and becomes about (0, -2896,
    // -2896) in 20.12; the second, at length 4095.6, is already almost 4096.
    FixedVec3 first { 0, -CUTSCENE_ONE, -CUTSCENE_ONE };
    FX_VecNormalize(&first, &first);
    Global3D_SetLightVector(0, first.x, first.y, first.z);
    Global3D_SetLightColor(0, 0x7FFF);
    FixedVec3 second { -2043, -3548, 110 };
    FX_VecNormalize(&second, &second);
    Global3D_SetLightVector(1, second.x, second.y, second.z);
    // As a 15-bit colour this is red 23, green 23, blue 25, a slightly bluish grey next to the
    // full white of light 0.
    Global3D_SetLightColor(1, 0x66F7);
    Global3D_SetMaterialColorDiffAmb(0x4210, 0x39CE, 0);
    Global3D_SetMaterialColorSpecEmi(0x5294, 0x4210, 0);
}

// Writes the camera's own angle and position back through the setters. Both are read before either
// is written, so a change made by the first setter cannot reach the second value.
void CutsceneFrame_RefreshCamera(CutsceneFrame *frame)
{
    if (frame->camera == nullptr) {
        return;
    }
    const CameraAngle angles = Camera_GetAngle(frame->camera);
    const FixedVec3 position = Camera_GetPosition(frame->camera);
    Camera_SetPosition(&position, frame->camera);
    Camera_SetAngle(&angles, frame->camera);
}

// Call once before a scene draws its models and finish with CutsceneFrame_EndDraw. Lights and
// material colours are set again each time, so changes made while drawing do not carry over to the
// next frame.
void CutsceneFrame_BeginDraw(CutsceneFrame *frame)
{
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    CutsceneFrame_SetLights();
    CutsceneFrame_RefreshCamera(frame);
}

void CutsceneFrame_EndDraw()
{
    // Requests the buffer swap that shows what was drawn since CutsceneFrame_BeginDraw.
    Render3D_RequestSwapBuffers(0, 1);
}

void CutsceneFrame_SetMainBlend(u32 first, u32 second, u32 a, u32 b)
{
    GX_SetMainBlendAlpha(first, second, a, b);
}

void CutsceneFrame_SetSubBlend(u32 first, u32 second, u32 a, u32 b)
{
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, first, second, a, b);
}

void CutsceneFrame_ClearSubEffect()
{
    // Alpha blending and brightness for the sub screen share this register block, so this cancels
    // CutsceneFrame_SetSubBlend and CutsceneFrame_WriteSubBrightness alike.
    DisplayRegisters.sub.blend = {};
}

void CutsceneFrame_SetEdgeMarking(s32 on)
{
    static const u16 kEdges[8] = { 0x0842, 0x294A, 0x294A, 0x294A, 0x294A, 0x294A, 0x294A, 0x294A };
    // The edge colours are loaded only when marking is switched on; switching it off leaves the
    // table as it was.
    GX_SetEdgeMarking(on != 0 ? 1 : 0);
    if (on != 0) {
        GX_SetEdgeColorTable(kEdges);
    }
}

// The setting is stored first and then applied; without the second call the screens would not be
// swapped here.
void CutsceneFrame_SetTopScreen(u8 setting)
{
    System_SetTopScreen(setting);
    Display_ApplyScreenSwap();
}

void CutsceneFrame_InitFarCamera(CutsceneFrame *frame)
{
    if (frame->camera == nullptr) {
        return;
    }
    const CameraAngle angles { 0xD602, 0, 0, 0 };
    // The camera looks at frame->target, so the scene must fill that in before calling this.
    Camera_InitWithTarget(&frame->target, 0x13C805, &angles, 0xC01, CAMERA_PERSPECTIVE, 1, frame->camera);
    Camera_SetActive(frame->camera);
    // Near and far planes at 10 and 1008 units in 20.12; geometry outside that range is clipped.
    Camera_SetClipPlanes(10 * CUTSCENE_ONE, 1008 * CUTSCENE_ONE, frame->camera);
}

// Only starts the wipe and returns. The fade then runs over the given steps, and a scene that
// depends on its end has to wait for it.
void CutsceneFrame_FadeIn(u16 colour, u32 steps)
{
    ScreenWipe_Start(0, 1, 1, colour, steps, 1, kHeap);
}

void CutsceneFrame_FadeOut(u16 colour, u32 steps)
{
    ScreenWipe_Start(0, 0, 0, colour, steps, 1, kHeap);
}

// Tells whether a member exists and has at least the given size. The tests run in this order
// because the size may only be asked for a member inside the archive. Loaders below pass 8, so
// empty or tiny members are skipped.
bool CutsceneFrame_HasMember(const CutsceneFrame *frame, u32 member, u32 bytes)
{
    return frame->archive != nullptr && member < Archive_GetMemberCount(frame->archive)
        && Archive_GetMemberSize(frame->archive, member) >= bytes;
}

void CutsceneFrame_LoadSubTilemap(CutsceneFrame *frame, u32 tilemap, u32 layer)
{
    if (frame->bgConfig != nullptr && CutsceneFrame_HasMember(frame, tilemap, 8)) {
        Graphics_LoadBgTilemapFromOpenArchive(frame->archive, tilemap, frame->bgConfig, layer, 0, 0, 0, kHeap);
    }
}

// Tiles and tilemap are tested separately, so a missing tile member does not keep the tilemap from
// loading.
void CutsceneFrame_LoadSubBg(CutsceneFrame *frame, u32 chars, u32 tilemap, u32 layer)
{
    if (frame->bgConfig != nullptr && CutsceneFrame_HasMember(frame, chars, 8)) {
        Graphics_LoadBgTilesFromOpenArchive(frame->archive, chars, frame->bgConfig, layer, 0, 0, 0, kHeap);
    }
    CutsceneFrame_LoadSubTilemap(frame, tilemap, layer);
}

void CutsceneFrame_LoadPalette(CutsceneFrame *frame, u32 member, u32 kind, u32 bytes)
{
    if (frame->paletteData != nullptr && CutsceneFrame_HasMember(frame, member, 8)) {
        // Loads by archive number, not through the open handle; the member test above still uses
        // the handle, so a missing archive never gets this far.
        PaletteData_LoadFromArchive(frame->paletteData, STORY_CUTSCENE_ARCHIVE, member, kHeap, kind, bytes, 0);
    }
}

void CutsceneFrame_LoadLightSprites(CutsceneFrame *frame)
{
    // The scenes share one frame, so the flag makes repeated calls harmless: the set is loaded
    // once and kept.
    if (frame->spriteManager == nullptr || frame->lightSpritesLoaded != 0) {
        return;
    }
    // All four members are checked before anything is loaded, so the set is never left half
    // registered.
    for (u32 member : { 47u, 48u, 49u, 50u }) {
        if (!CutsceneFrame_HasMember(frame, member, 8)) {
            return;
        }
    }
    SpriteSystem *system = frame->spriteSystem;
    SpriteManager *manager = frame->spriteManager;
    SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(frame->paletteData, PALETTE_KIND_SUB_OBJ, system, manager,
        frame->archive, 50, 0, 3, SPRITE_SCREEN_SUB, kLightSet);
    SpriteSystem_LoadCellBankFromOpenArchive(system, manager, frame->archive, 48, 0, kLightSet);
    SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, frame->archive, 47, 0, kLightSet);
    SpriteSystem_LoadCharsFromOpenArchive(system, manager, frame->archive, 49, 0, SPRITE_SCREEN_SUB, kLightSet);
    frame->lightSpritesLoaded = 1;
}

// Needs CutsceneFrame_LoadLightSprites first, because the template refers to its resources by
// kLightSet. The caller owns the returned handle; LightSprite_Remove deletes it for lights.
SpriteHandle *CutsceneFrame_AddLightSprite(CutsceneFrame *frame, s16 x, s16 y, u32 bgPriority, u32 paletteOffset,
    bool affine)
{
    if (frame->spriteManager == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.screen = SPRITE_SCREEN_SUB;
    t.bgPriority = static_cast<s32>(bgPriority);
    t.resourceIds[SPRITE_RESOURCE_CHARS] = kLightSet;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kLightSet;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kLightSet;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kLightSet;
    // These sprites have no multi-cell data, and -1 says so; the zero left by the initialiser
    // would be a resource number.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(frame->spriteSystem, frame->spriteManager, &t);
    // A handle can come back without a sprite inside. It is deleted here, so callers get either
    // null or a handle whose sprite can be used directly, as LightSprite_ScaleByHeight does.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // Lights that will be scaled must ask for affine mode here, since their scale is set
        // through the sprite's affine settings.
        if (affine) {
            SpriteHandle_SetAffineMode(handle, 2);
        }
        SpriteHandle_SetPaletteOffset(handle, paletteOffset);
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}
