/*
 * Runs the film as a process: Init makes two heaps, copies both creatures into the data block and
 * readies text and sprites, Main steps through the scene table, and Exit takes everything down.
 * Scenes get at the driver's objects through the small getters, and the driver knows a scene only
 * by its three table functions. Blocks that V-blank tasks give up wait in a static list, which is
 * emptied after each scene step and again before the heaps are destroyed. The list and the heap
 * flags are file statics, so two films cannot run at once.
 */
#include "game/scenes/trade_film/trade_anim.h"

#include "game/data/creature/box_creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/link/comm_field.h"
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "oam_manager/oam_manager.h"
#include "os/os_irq.h"

#include <cstring>

namespace {

constexpr u32 kHeap = TRADE_ANIM_HEAP_ID;
constexpr u32 kSceneHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kSoundScene = 3;
constexpr u32 kSprites = 64;
// 40 rows below the main screen's 192: a sprite leaving one screen reaches
// the other after that gap.
constexpr s32 kSubSurfaceY = 232;

// The order is the playing order, and the last number is a mask over the trade modes: 3 is
// exchange plus send, 1 exchange alone, 5 exchange plus receive. Mode 4 therefore passes over the
// first four rows and plays the last three.
const TradeSceneTemplate kScenes[TRADE_ANIM_SCENE_COUNT] = {
    { TradeFarewellScene_Init, TradeFarewellScene_Main, TradeFarewellScene_Exit, 3 },
    { TradeDepartureScene_Init, TradeDepartureScene_Main, TradeDepartureScene_Exit, 3 },
    { TradeFlightUp_Init, TradeFlightUp_Main, TradeFlightUp_Exit, 3 },
    { TradeCross_Init, TradeCross_Main, TradeCross_Exit, 1 },
    { TradeFlightDown_Init, TradeFlightDown_Main, TradeFlightDown_Exit, 5 },
    { TradeLanding_Init, TradeLanding_Main, TradeLanding_Exit, 5 },
    { TradeArrival_Init, TradeArrival_Main, TradeArrival_Exit, 5 },
};

// Which of the two heaps this film made, so that exit never destroys a
// heap of someone else's.
bool sHeapMade = false;
bool sSceneHeapMade = false;
// Kept outside the data block because Exit empties the list after that block has been freed.
void *sDeferred[TRADE_ANIM_DEFERRED_FREES];
u32 sDeferredCount = 0;

// Sprites are updated before OAM is applied, so the frame shows their new state. The interrupt
// flag set at the end is what code waiting for the V-blank through the OS looks at.
void SpriteTask(SysTask *, void *data)
{
    auto *app = static_cast<TradeAnimApp *>(data);
    SpriteList_Update(app->sprites);
    GlobalOam_ApplyAll();
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

// Inverts the table value: 0 gives 1, and anything else gives 0.
u32 FlipClearOf(const BoxCreatureRecord *creature)
{
    const u32 species = BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const u32 form = BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    return Species_GetFormValue(species, form, SPECIES_VALUE_NO_FLIP) == 0 ? 1 : 0;
}

// A record whose kind names no species (nor is an egg) plays as a bad egg:
// its picture, cry and name are never looked up by that kind.
void CopyChecked(BoxCreatureRecord *copy, const BoxCreatureRecord *creature)
{
    // The flag below goes into a copy, so the caller's record stays as it was.
    std::memcpy(copy, creature, sizeof *copy);
    const u32 species = BoxCreature_GetValue(copy, CREATURE_VALUE_SPECIES, nullptr);
    // The egg kind alone is not enough, as the record's egg value must be set too. Otherwise a
    // kind of 0 or one above SPECIES_COUNT gets the flag.
    const bool egg = species == SPECIES_EGG && BoxCreature_GetValue(copy, CREATURE_VALUE_IS_EGG, nullptr) != 0;
    if ((species < 1 || species > SPECIES_COUNT) && !egg) {
        copy->flags |= CREATURE_FLAG_BAD_CHECKSUM;
    }
}

// Template slots keep their meaning in each mode: 0 the sent nickname, 1 the received one, 2 the
// partner's name. A receive-only film fills just slot 1, so its messages must not use the other
// two.
void FillTemplate(TradeAnimApp *app)
{
    const TradeAnimArgs *args = app->args;
    if (app->stringTemplate == nullptr) {
        return;
    }
    switch (args->mode) {
    case TRADE_ANIM_MODE_EXCHANGE:
        StringTemplate_SetNickname(app->stringTemplate, 0, &app->sent);
        StringTemplate_SetNickname(app->stringTemplate, 1, &app->received);
        if (args->partner != nullptr) {
            StringTemplate_SetPlayerName(app->stringTemplate, 2, args->partner);
        }
        break;
    case TRADE_ANIM_MODE_SEND:
        StringTemplate_SetNickname(app->stringTemplate, 0, &app->sent);
        break;
    case TRADE_ANIM_MODE_RECEIVE:
        StringTemplate_SetNickname(app->stringTemplate, 1, &app->received);
        break;
    default:
        break;
    }
}

void ReadKinds(TradeAnimApp *app)
{
    const TradeAnimArgs *args = app->args;
    // In a send-only film flipClear keeps the 0 it got when the data block was cleared.
    if (args->mode == TRADE_ANIM_MODE_EXCHANGE || args->mode == TRADE_ANIM_MODE_RECEIVE) {
        app->flipClear = static_cast<s32>(FlipClearOf(&app->received));
    }
    app->sentSpecies = static_cast<u16>(BoxCreature_GetValue(&app->sent, CREATURE_VALUE_SPECIES, nullptr));
    app->sentForm = static_cast<u16>(BoxCreature_GetValue(&app->sent, CREATURE_VALUE_FORM, nullptr));
    app->receivedSpecies = static_cast<u16>(BoxCreature_GetValue(&app->received, CREATURE_VALUE_SPECIES, nullptr));
    app->receivedForm = static_cast<u16>(BoxCreature_GetValue(&app->received, CREATURE_VALUE_FORM, nullptr));
}

// Drops both callbacks so that none set earlier goes on running during the film, then turns the
// layers of both screens off. Scenes switch on the ones they need.
void HideDisplays()
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

} // namespace

s32 TradeAnim_Init(Process *process, u32 *)
{
    // Returning 0 has Init called again. Nothing has been made by this point, so waiting here
    // leaves nothing to undo.
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    const auto *args = static_cast<const TradeAnimArgs *>(Process_GetArgs(process));
    process->data = nullptr;
    // Without the heaps, the record or both creatures the film cannot play:
    // no data block, and main ends at once.
    if (args == nullptr || args->sentCreature == nullptr || args->receivedCreature == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    sHeapMade = Heap_Create(HEAP_ID_APPLICATION, kHeap, TRADE_ANIM_HEAP_SIZE * HEAP_HOST_SIZE_FACTOR) != 0;
    // The second heap is tried only after the first succeeded. If just the second fails, sHeapMade
    // stays true and Exit still destroys the first.
    sSceneHeapMade
        = sHeapMade && Heap_Create(HEAP_ID_APPLICATION, kSceneHeap, TRADE_ANIM_HEAP_SIZE * HEAP_HOST_SIZE_FACTOR) != 0;
    if (!sSceneHeapMade) {
        Debug_AssertFailed();
        return 1;
    }
    TradeAnim_ResetDeferredFrees();
    Sound_SetSceneAndPlayBgm(kSoundScene, TRADE_ANIM_MUSIC, 1);
    auto *app = static_cast<TradeAnimApp *>(Process_AllocData(process, sizeof(TradeAnimApp), kHeap));
    if (app == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    // The zeros matter: sceneIndex 0 with a null scene makes the first step call the first
    // eligible scene's init, and Exit tests the pointers for null.
    std::memset(app, 0, sizeof *app);
    app->args = args;
    CopyChecked(&app->sent, args->sentCreature);
    CopyChecked(&app->received, args->receivedCreature);
    app->bgConfig = Bg_NewConfig(kHeap);
    app->text = String_New(TRADE_ANIM_TEXT_LENGTH, kHeap);
    // Without the archive messages stays null, so a scene has to test the loader before it reads
    // text.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        app->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TRADE_ANIM_MESSAGE_BANK, kHeap);
    }
    app->stringTemplate = StringTemplate_New(kHeap);
    FillTemplate(app);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 1, 127, 0, 32, kHeap);
    app->sprites = SpriteRenderer_NewSpriteList(kSprites, &app->renderer, kHeap);
    // Positions are fixed point with 12 fraction bits, so 232 rows become 950272.
    SpriteRenderer_SetSubSurfacePosition(&app->renderer, 0, kSubSurfaceY * 4096);
    ReadKinds(app);
    HideDisplays();
    if (app->sprites != nullptr) {
        // Made last, when the record it reads is complete, and only with a sprite list, which
        // SpriteTask uses without a test.
        app->spriteTask = SysTask_CreateOnPrintList(SpriteTask, app, 1);
    }
    return 1;
}

// Handles one table row per call and returns 1 only when the index has left the table. In mode 2,
// once the third scene is over, the four remaining rows take one call each to be passed over, and
// the call after that ends the film.
s32 TradeAnim_StepScenes(TradeAnimApp *app, const TradeSceneTemplate *table, u32 *step)
{
    if (app->sceneIndex < 0 || app->sceneIndex >= static_cast<s32>(TRADE_ANIM_SCENE_COUNT)) {
        return 1;
    }
    const TradeSceneTemplate &scene = table[app->sceneIndex];
    if ((scene.modeMask & app->args->mode) != 0) {
        // Init runs once per scene, and the scene's first main call follows in the same frame.
        if (app->scene == nullptr) {
            app->scene = scene.init(app);
        }
        // An init that could not make its state skips the scene.
        if (app->scene == nullptr) {
            Debug_AssertFailed();
        } else if (scene.main(app->scene, step) == 0) {
            TradeAnim_FlushDeferredFrees();
            return 0;
        } else {
            scene.exit(app->scene);
            app->scene = nullptr;
        }
    }
    // Scenes share the one step word, so it returns to 0 here for the next scene to begin at its
    // first step.
    app->sceneIndex++;
    *step = 0;
    TradeAnim_FlushDeferredFrees();
    return 0;
}

void TradeAnim_EndScene(TradeAnimApp *app, const TradeSceneTemplate *table)
{
    // The index moves on only after a scene's exit, so while scene is not null the index still
    // names the row that made it.
    if (app->scene != nullptr && app->sceneIndex >= 0 && app->sceneIndex < static_cast<s32>(TRADE_ANIM_SCENE_COUNT)) {
        table[app->sceneIndex].exit(app->scene);
    }
    app->scene = nullptr;
}

s32 TradeAnim_Main(Process *process, u32 *subState)
{
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    return TradeAnim_StepScenes(app, kScenes, subState);
}

s32 TradeAnim_Exit(Process *process, u32 *)
{
    auto *app = static_cast<TradeAnimApp *>(Process_GetData(process));
    if (app != nullptr) {
        // A film cut short (a reset) still ends its scene's tasks before
        // the heaps they use go.
        TradeAnim_EndScene(app, kScenes);
        // The task uses the sprite list and the data block, so it has to go before either is
        // freed.
        if (app->spriteTask != nullptr) {
            SysTask_Remove(app->spriteTask);
        }
        WirelessIcon_Destroy();
        if (app->stringTemplate != nullptr) {
            StringTemplate_Free(app->stringTemplate);
        }
        if (app->messages != nullptr) {
            MessageLoader_Free(app->messages);
        }
        if (app->text != nullptr) {
            String_Free(app->text);
        }
        if (app->bgConfig != nullptr) {
            Heap_Free(app->bgConfig);
        }
        // Deleted after the scene's exit, which removes the scene's own sprites from this list.
        if (app->sprites != nullptr) {
            SpriteList_Delete(app->sprites);
        }
        GlobalOam_Free();
        Process_FreeData(process);
    }
    // Listed blocks can lie on the heaps destroyed below, so they are freed first.
    TradeAnim_FlushDeferredFrees();
    if (sHeapMade) {
        Heap_Destroy(kHeap);
        // Init can return before it sets the heap flags, so they must not stay true from an
        // earlier film.
        sHeapMade = false;
    }
    if (sSceneHeapMade) {
        Heap_Destroy(kSceneHeap);
        sSceneHeapMade = false;
    }
    return 1;
}

const ProcessTemplate TradeAnim_ProcessTemplate { TradeAnim_Init, TradeAnim_Main, TradeAnim_Exit, -1 };

const TradeSceneTemplate *TradeAnim_GetSceneTable()
{
    return kScenes;
}

BgConfig *TradeAnim_GetBgConfig(TradeAnimApp *app)
{
    return app->bgConfig;
}

StringTemplate *TradeAnim_GetStringTemplate(TradeAnimApp *app)
{
    return app->stringTemplate;
}

MessageLoader *TradeAnim_GetMessageLoader(TradeAnimApp *app)
{
    return app->messages;
}

// Points at the checked copy inside the data block, so it is valid only until Exit frees that
// block.
const BoxCreatureRecord *TradeAnim_GetSentCreature(TradeAnimApp *app)
{
    return &app->sent;
}

const BoxCreatureRecord *TradeAnim_GetReceivedCreature(TradeAnimApp *app)
{
    return &app->received;
}

// Read through the caller's argument record each time, as are the mode and the options; only the
// creatures are copied.
u32 TradeAnim_GetBgVariant(TradeAnimApp *app)
{
    return app->args->timeOfDay;
}

u32 TradeAnim_GetMode(TradeAnimApp *app)
{
    return app->args->mode;
}

u32 TradeAnim_GetFrameStyle(TradeAnimApp *app)
{
    return app->args->options != nullptr ? Options_GetFrame(app->args->options) : 0;
}

u16 TradeAnim_GetSentSpecies(TradeAnimApp *app)
{
    return app->sentSpecies;
}

u16 TradeAnim_GetSentForm(TradeAnimApp *app)
{
    return app->sentForm;
}

u16 TradeAnim_GetReceivedSpecies(TradeAnimApp *app)
{
    return app->receivedSpecies;
}

u16 TradeAnim_GetReceivedForm(TradeAnimApp *app)
{
    return app->receivedForm;
}

u32 TradeAnim_GetFlipClear(TradeAnimApp *app)
{
    return static_cast<u32>(app->flipClear);
}

// Takes up to 32 blocks between flushes. Duplicates are not filtered, so a block may be handed in
// only once.
void *TradeAnim_DeferFree(void *block)
{
    if (block == nullptr) {
        return nullptr;
    }
    if (sDeferredCount >= TRADE_ANIM_DEFERRED_FREES) {
        // Everything here runs on the main thread: freeing now is safe.
        Debug_AssertFailed();
        Heap_Free(block);
        return nullptr;
    }
    sDeferred[sDeferredCount++] = block;
    return block;
}

void TradeAnim_FlushDeferredFrees()
{
    for (u32 i = 0; i < sDeferredCount; ++i) {
        Heap_Free(sDeferred[i]);
        sDeferred[i] = nullptr;
    }
    sDeferredCount = 0;
}

// Forgets the entries without freeing them, unlike the flush. A block still listed would stay
// allocated as long as its heap lives.
void TradeAnim_ResetDeferredFrees()
{
    std::memset(sDeferred, 0, sizeof sDeferred);
    sDeferredCount = 0;
}

u32 TradeAnim_GetDeferredFreeCount()
{
    return sDeferredCount;
}
