// The egg hatch application's shell: it makes the heap, the 3D engine, the
// picture manager, the palettes and the screen, runs a sequence every
// frame and frees it all again.
#include "game/scenes/egg_hatch/egg_hatch_scene.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/egg_hatch/egg_hatch_screen.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/text_printer.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

namespace {

// Owns the lifetime of everything the hatch screen uses. Init makes a private heap, a zeroed
// EggHatchApp and the graphics managers, then installs the VBlank callback last. Main picks a
// sequence from the creature's species, advances it one step a frame and draws pictures before
// particles. Exit hands the block to Free and then drops the block and the heap. Managers that
// could not be made stay null, and the rest of the code checks for that, so a run with absent
// graphics still goes through its steps.
constexpr u32 kHeapSize = 0x80000;
constexpr u32 kVramTransfers = 64;
// 512 bytes hold 256 colours of 2 bytes, a full palette for one kind.
constexpr u32 kPaletteBytes = 512;
constexpr u8 kNoPrinter = 0xFF;

// Kept outside the process block so that it can still be read after the application has ended and
// its heap is gone.
u32 sLastSequence = 0;

void Free(EggHatchApp *app)
{
    // The callback goes first because it reads the pictures, sprites, palettes and layers released
    // below.
    VBlank_SetCallback(nullptr, nullptr);
    EggHatch_FreeSprites(app);
    if (app->animPlayer != nullptr) {
        CreatureSpriteAnim_Stop(app->animPlayer, 0);
        CreatureSpriteAnim_FreePlayer(app->animPlayer);
        app->animPlayer = nullptr;
    }
    if (app->pictures != nullptr) {
        CreatureSprite_FreeManager(app->pictures);
        app->pictures = nullptr;
    }
    if (app->animData != nullptr) {
        Archive_Close(app->animData);
        app->animData = nullptr;
    }
    if (app->paletteData != nullptr) {
        for (u32 kind = 0; kind < 4; ++kind) {
            PaletteData_FreeBuffers(app->paletteData, kind);
        }
        PaletteData_Free(app->paletteData);
        app->paletteData = nullptr;
    }
    if (app->bgConfig != nullptr) {
        // Layers 1 to 4 are the ones EggHatch_SetupBg initialises. Their buffers go before the
        // configuration that holds them.
        for (u32 layer = 1; layer <= 4; ++layer) {
            Bg_FreeTilemapBuffer(app->bgConfig, layer);
        }
        Heap_Free(app->bgConfig);
        app->bgConfig = nullptr;
    }
    // Needs no check: Init calls VramTransfer_Init on every path that leaves a data block behind,
    // and Free runs only when there is one.
    VramTransfer_Free();
    if (app->render3d != nullptr) {
        Render3D_Free(app->render3d);
        app->render3d = nullptr;
        Gfd_ResetVramHooks();
    }
    Display_ResetMainLayers();
    Display_WriteMainLayerBits(0);
}

} // namespace

u32 EggHatchScene_LastSequence()
{
    return sLastSequence;
}

s32 EggHatchApp_Init(Process *process, u32 *)
{
    if (!Heap_Create(HEAP_ID_APPLICATION, EGG_HATCH_HEAP, kHeapSize)) {
        return 1;
    }
    auto *app = static_cast<EggHatchApp *>(Process_AllocData(process, sizeof(EggHatchApp), EGG_HATCH_HEAP));
    if (app == nullptr) {
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    app->task = static_cast<EggHatchTask *>(Process_GetArgs(process));
    // The zeroed block would otherwise hold 0, which EggHatch_RemoveMessageWindow would take for a
    // real printer number.
    app->printer = kNoPrinter;
    // Without a task or options the text delay is 1 and the frame style 0. Main ends at once when
    // the task is missing.
    const Options *options = app->task != nullptr ? app->task->options : nullptr;
    app->textSpeed = options != nullptr ? static_cast<s32>(Options_GetTextFrameDelay(options)) : 1;
    app->frameStyle = options != nullptr ? static_cast<s32>(Options_GetFrame(options)) : 0;
    app->render3d = EggHatch_New3D(EGG_HATCH_HEAP);
    // The manager draws the shadow strip with every picture: without it none.
    app->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(EGG_HATCH_HEAP) : nullptr;
    app->animData = Archive_Exists(CREATURE_ANIM_ARCHIVE) ? Archive_Open(CREATURE_ANIM_ARCHIVE, EGG_HATCH_HEAP)
                                                          : nullptr;
    app->bgConfig = Bg_NewConfig(EGG_HATCH_HEAP);
    VramTransfer_Init(kVramTransfers, EGG_HATCH_HEAP);
    app->animPlayer = CreatureSpriteAnim_NewPlayer(EGG_HATCH_HEAP, 1, 0);
    app->paletteData = PaletteData_New(EGG_HATCH_HEAP);
    if (app->paletteData != nullptr) {
        PaletteData_SetTransferAll(app->paletteData, 1);
        for (u32 kind = 0; kind < 4; ++kind) {
            PaletteData_AllocBuffers(app->paletteData, kind, kPaletteBytes, EGG_HATCH_HEAP);
        }
    }
    EggHatch_ResetDisplay();
    EggHatch_SetBlends();
    if (app->render3d != nullptr) {
        // Comes before the sprites and effects are set up, since the reservation has to be the
        // first taken from texture memory.
        EggHatch_ReserveVram();
    }
    EggHatch_SetupBg(app);
    EggHatch_SetupSprites(app);
    // Installed last, when the objects it transfers from exist or are known to be null.
    VBlank_SetCallback(EggHatch_VBlank, app);
    return 1;
}

s32 EggHatchApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<EggHatchApp *>(Process_GetData(process));
    if (app == nullptr || app->task == nullptr || app->task->creature == nullptr) {
        return 1;
    }
    // Runs while the sequence is still in state 0, before its first step, because the step depends
    // on the choice. Species 490 gives special 1 and last sequence 2; other species give 0 and 1.
    if (app->state == 0) {
        const u32 kind = Creature_GetValue(app->task->creature, CREATURE_VALUE_SPECIES, nullptr);
        app->special = kind == EGG_HATCH_SECOND_SEQUENCE_KIND ? 1 : 0;
        sLastSequence = app->special != 0 ? 2 : 1;
        if (app->animData != nullptr) {
            CreatureAnim_GetKind(app->animData, &app->animKind, kind, 2);
        }
    }
    // A result of 0 means the sequence is over. Nothing is drawn on that frame and the process
    // moves on to Exit.
    if (EggHatch_RunSequence(app) == 0) {
        return 1;
    }
    if (app->pictures != nullptr) {
        CreatureSprite_DrawAll(app->pictures);
    }
    // Has to follow the pictures, because it ends by requesting the buffer swap that closes the
    // frame.
    EggHatch_Draw3D();
    return 0;
}

s32 EggHatchApp_Exit(Process *process, u32 *)
{
    // Free needs the block, so it runs before the block is released, and the heap that holds both
    // goes last.
    if (auto *app = static_cast<EggHatchApp *>(Process_GetData(process)); app != nullptr) {
        Free(app);
    }
    Process_FreeData(process);
    Heap_Destroy(EGG_HATCH_HEAP);
    return 1;
}

const ProcessTemplate EggHatchAppTemplate { EggHatchApp_Init, EggHatchApp_Main, EggHatchApp_Exit, -1 };
