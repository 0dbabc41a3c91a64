/*
 * Builds the creature index, steps it once a frame and takes it down, as a process with init, main
 * and exit steps. The record made by IndexApp_New owns the shared state, the drawing objects, the
 * modules, the runners and the dispatchers. In a step the runners move their modules on, the
 * dispatchers then act on the request words, and the drawing follows; the words are cleared at the
 * end. When the end flag is 1 the step deletes the record itself, so a caller must drop its
 * pointer once the step answers 1. The V-blank callback reaches the same record through the
 * process data.
 */
#include "game/creature_index/index_app.h"

#include "game/creature_index/area/index_area.h"
#include "game/creature_index/cry/index_cry.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/forms/index_forms_page.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/search/index_search.h"
#include "game/creature_index/size/index_size_pages.h"
#include "game/creature_index/index_screen.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/index_progress.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "game/graphics/sprites/sprite_system.h"

#include <cstring>

namespace {

// Modules not built yet have no constructor: their records stay empty and
// every switch naming them is left out of the tables.
const IndexModuleConstructor kLogicConstructors[INDEX_LOGIC_MODULE_COUNT] = {
    IndexListPage_New, IndexSearchPage_New, IndexInfoPage_New, IndexFormsPage_New, IndexLanguagePage_New,
    IndexTabController_New, IndexAreaPage_New, IndexCryPage_New, IndexHeightPage_New, IndexWeightPage_New,
};
// Row i must undo row i of the constructors above, as both are handed the same logicModules[i].
const IndexModuleDestructor kLogicDestructors[INDEX_LOGIC_MODULE_COUNT] = {
    IndexListPage_Delete, IndexSearchPage_Delete, IndexInfoPage_Delete, IndexFormsPage_Delete, IndexLanguagePage_Delete,
    IndexTabController_Delete, IndexAreaPage_Delete, IndexCryPage_Delete, IndexHeightPage_Delete, IndexWeightPage_Delete,
};
// The position is the module's number: the forms button, display module 7, is the eighth row.
// Inserting a row in the middle renumbers the modules after it.
const IndexModuleConstructor kDisplayConstructors[INDEX_DISPLAY_MODULE_COUNT] = {
    IndexListDial_New, IndexSearchPanel_New, IndexInfoPanel_New, IndexTabBar_New, IndexAreaPanel_New,
    IndexCryControls_New, IndexSizeSwitch_New, IndexFormsButton_New,
};
const IndexModuleDestructor kDisplayDestructors[INDEX_DISPLAY_MODULE_COUNT] = {
    IndexListDial_Delete, IndexSearchPanel_Delete, IndexInfoPanel_Delete, IndexTabBar_Delete, IndexAreaPanel_Delete,
    IndexCryControls_Delete, IndexSizeSwitch_Delete, IndexFormsButton_Delete,
};

// The dispatchers run in this order, each only while the others are idle.
constexpr u32 kDispatchOrder[INDEX_RUNNER_COUNT] = { 2, 0, 3, 1 };
// Used for the logic pass and again for the display pass. It differs from the dispatch order, so
// the two tables cannot be merged.
constexpr u32 kStepOrder[INDEX_RUNNER_COUNT] = { 2, 3, 0, 1 };
constexpr u32 kAllPlanes = 63;
constexpr u32 kMainScreen = 0;
constexpr u32 kSubScreen = 1;
constexpr u32 kTouchSamples = 4;
constexpr u32 kForms487 = 487;

// No bank is named twice, since a video memory bank serves one purpose at a time.
const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E | GX_VRAM_F, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_G };

// Set as the last act of a successful IndexApp_New and cleared by IndexApp_Delete.
IndexApp *sRunning;

// The process data: one pointer, also the V-blank callback's data, so the
// callback can tell when the index is gone.
struct IndexSlot {
    // Null until IndexApp_New has returned and again after the index has ended; Main, Exit and the
    // callback test for it.
    IndexApp *app;
};

// The callback is installed before the record is built, so it has to work with a null app. Queued
// transfers run in either case.
void VBlank(void *data)
{
    auto *slot = static_cast<IndexSlot *>(data);
    if (slot != nullptr && slot->app != nullptr) {
        IndexDrawing_VBlank(&slot->app->drawing);
        SpriteSystem_TransferOam();
    }
    VramTransfer_RunAll();
}

// Leaves dispatcher except out of the check. Passing INDEX_RUNNER_COUNT matches no index, so then
// all of them are checked.
bool AnyDispatcherBusy(const IndexApp *app, u32 except)
{
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        if (i != except && IndexRequestDispatcher_IsBusy(app->dispatchers[i])) {
            return true;
        }
    }
    return false;
}

} // namespace

// The resume pointer is kept, not copied: IndexApp_Delete writes through it, so it must outlive
// the record. Answers null when the record cannot be allocated.
IndexApp *IndexApp_New(u32 heapId, const IndexStartRecord *start, u32 *resume)
{
    auto *app = IndexModule_New<IndexApp>(heapId);
    if (app == nullptr) {
        return nullptr;
    }
    app->heapId = static_cast<s32>(heapId);
    app->resume = resume;
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        app->dispatchers[i] = IndexRequestDispatcher_New(heapId);
    }
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        app->runners[i] = IndexModuleRunner_New(heapId);
    }
    // Shared state and drawing come before the modules, whose constructors are given the whole
    // app.
    IndexShared_Init(&app->shared, start, heapId);
    IndexDrawing_Init(&app->drawing, heapId);
    for (u32 i = 0; i < INDEX_LOGIC_MODULE_COUNT; i++) {
        if (kLogicConstructors[i] != nullptr) {
            kLogicConstructors[i](&app->logicModules[i], app, heapId);
        }
    }
    for (u32 i = 0; i < INDEX_DISPLAY_MODULE_COUNT; i++) {
        if (kDisplayConstructors[i] != nullptr) {
            kDisplayConstructors[i](&app->displayModules[i], app, heapId);
        }
    }
    // A second pass over the modules, so that the constructors of both tables have run before the
    // first request is built.
    for (IndexModule &module : app->logicModules) {
        IndexModule_BuildRequests(&module, app, heapId);
    }
    for (IndexModule &module : app->displayModules) {
        IndexModule_BuildRequests(&module, app, heapId);
    }
    IndexRequest_InitBoot(&app->bootEntry, 1, app, heapId);
    // The entry count is 0 when the boot entry got no step, which leaves the dispatcher nothing to
    // run.
    IndexRequestDispatcher_Bind(app->dispatchers[0], &app->bootEntry, app->bootEntry.step != nullptr ? 1 : 0);
    // Raises the boot request for the first step. The words are cleared at the end of that step,
    // so it is raised once.
    app->requestWords[0] = 1;
    sRunning = app;
    return app;
}

// Answers 1 for a null record as well as for an ended one, so a caller's loop stops in both cases.
s32 IndexApp_Step(IndexApp *app)
{
    if (app == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    IndexShared_UpdateInputMode(&app->shared);
    // Sampled once before the runners move, so they all get the same answer for this frame even if
    // a dispatcher changes state later in the step.
    const s32 busy = AnyDispatcherBusy(app, INDEX_RUNNER_COUNT) ? 1 : 0;
    for (IndexModuleRunner *runner : app->runners) {
        IndexModuleRunner_SetSwitchBusy(runner, busy);
    }
    // The logic of all runners goes first, so the display pass below works from this frame's
    // state.
    for (u32 i : kStepOrder) {
        IndexModuleRunner_StepLogic(app->runners[i]);
    }
    for (u32 i : kStepOrder) {
        IndexModuleRunner_StepDisplay(app->runners[i]);
    }
    for (u32 i : kDispatchOrder) {
        // Checked afresh for each dispatcher: if 2 becomes busy in this pass, 0, 3 and 1 are
        // passed over for the frame.
        if (!AnyDispatcherBusy(app, i)) {
            IndexRequestDispatcher_Run(app->dispatchers[i], app->requestWords[i]);
        }
    }
    // The geometry is reset before anything is drawn and the buffer swap is requested after; both
    // are left out when the 3D set-up was not made.
    if (app->drawing.render3d != nullptr) {
        Render3D_ResetGeometry();
    }
    IndexDrawing_Draw(&app->drawing);
    if (app->drawing.render3d != nullptr) {
        Render3D_RequestSwapBuffers(0, 0);
    }
    // A request lives for one step. One whose dispatcher was passed over is dropped here and has
    // to be raised again.
    std::memset(app->requestWords, 0, sizeof(app->requestWords));
    // Tested last, so the final frame is still drawn. The record is gone after the delete and must
    // not be touched.
    if (app->endFlag == 1) {
        IndexApp_Delete(app);
        return 1;
    }
    return 0;
}

// Modules are taken down before the shared state and the drawing, because they hold pointers into
// both.
void IndexApp_Delete(IndexApp *app)
{
    if (app == nullptr) {
        return;
    }
    if (app->bootEntry.params != nullptr) {
        Heap_Free(app->bootEntry.params);
    }
    for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
        if (app->dispatchers[i] != nullptr) {
            Heap_Free(app->dispatchers[i]);
        }
        if (app->runners[i] != nullptr) {
            Heap_Free(app->runners[i]);
        }
    }
    for (u32 i = 0; i < INDEX_LOGIC_MODULE_COUNT; i++) {
        if (kLogicDestructors[i] != nullptr) {
            kLogicDestructors[i](&app->logicModules[i]);
        }
    }
    for (u32 i = 0; i < INDEX_DISPLAY_MODULE_COUNT; i++) {
        if (kDisplayDestructors[i] != nullptr) {
            kDisplayDestructors[i](&app->displayModules[i]);
        }
    }
    // Must come before IndexShared_Release, as both values are read from the shared state. The
    // mode is kept only with the national list enabled; otherwise the next opening gets
    // INDEX_MODE_UNDECIDED.
    if (app->resume != nullptr) {
        app->resume[0] = IndexShared_GetRememberedSpecies(&app->shared);
        app->resume[1] = IndexShared_IsNationalEnabled(&app->shared) ? IndexShared_GetRememberedMode(&app->shared)
                                                                     : INDEX_MODE_UNDECIDED;
    }
    IndexShared_Release(&app->shared);
    IndexDrawing_Free(&app->drawing);
    // A record that is not the running one leaves the pointer alone.
    if (sRunning == app) {
        sRunning = nullptr;
    }
    Heap_Free(app);
}

IndexApp *IndexApp_GetRunning()
{
    return sRunning;
}

// Like the getters below, asserts and answers null for a null app or a number out of range.
IndexModuleRunner *IndexApp_GetRunner(IndexApp *app, u32 n)
{
    if (app == nullptr || n >= INDEX_RUNNER_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return app->runners[n];
}

IndexRequestDispatcher *IndexApp_GetDispatcher(IndexApp *app, u32 n)
{
    if (app == nullptr || n >= INDEX_RUNNER_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return app->dispatchers[n];
}

// The pointer leads into the record, so a module can keep it while the app lives, but the word
// behind it is cleared at the end of each step.
u32 *IndexApp_GetRequestWord(IndexApp *app, u32 n)
{
    if (app == nullptr || n >= INDEX_RUNNER_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->requestWords[n];
}

// Writing exactly 1 through this pointer ends the index at the end of the step; other values do
// nothing.
s32 *IndexApp_GetEndFlag(IndexApp *app)
{
    if (app == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->endFlag;
}

IndexShared *IndexApp_GetShared(IndexApp *app)
{
    if (app == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->shared;
}

IndexDrawing *IndexApp_GetDrawing(IndexApp *app)
{
    if (app == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->drawing;
}

// Modules are stored inside the record, so their addresses stay the same for its whole life.
IndexModule *IndexApp_GetLogicModule(IndexApp *app, u32 i)
{
    if (app == nullptr || i >= INDEX_LOGIC_MODULE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->logicModules[i];
}

IndexModule *IndexApp_GetDisplayModule(IndexApp *app, u32 i)
{
    if (app == nullptr || i >= INDEX_DISPLAY_MODULE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &app->displayModules[i];
}

s32 IndexProcess_Init(Process *process, u32 *)
{
    Sound_SetSceneAndPlayBgm(54, 0, 0);
    Heap_Create(HEAP_ID_APPLICATION, INDEX_HEAP_ID, INDEX_HEAP_SIZE);
    auto *slot = static_cast<IndexSlot *>(Process_AllocData(process, sizeof(IndexSlot), INDEX_HEAP_ID));
    if (slot == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    // Has to be cleared before the callback is set below, since the callback reads it.
    slot->app = nullptr;
    VramTransfer_Init(8, INDEX_HEAP_ID);
    auto *args = static_cast<IndexScreenArgs *>(Process_GetArgs(process));
    IndexProgress *progress = args != nullptr ? args->progress : nullptr;
    // Variant 1 is chosen when the first seen form recorded for species 487 is not 0, and variant
    // 0 without a progress record. This is settled before the app is built.
    IndexData_SetVariant(progress != nullptr && IndexProgress_GetSeenForm(progress, kForms487, 0) != 0 ? 1 : 0);
    VBlank_SetCallback(VBlank, slot);
    HBlank_ClearCallback();
    TouchScreen_ResetSampling();
    if (TouchScreen_StartSampling(kTouchSamples) != 1) {
        Debug_AssertFailed();
    }
    Display_SetVramBanks(&kBanks);
    IndexStartRecord start {};
    start.progress = progress;
    if (args != nullptr) {
        start.trainer = args->trainerInfo;
        start.timeOfDay = static_cast<s32>(args->timeOfDay);
        for (u32 i = 0; i < 4; i++) {
            // Any non-zero unlock becomes 1, so a stored 3 is passed on as 1.
            start.areaUnlocks[i] = args->unlocks[i] != 0 ? 1 : 0;
        }
        if (args->viewState != nullptr) {
            start.resumeSpecies = static_cast<s32>(args->viewState[0]);
            start.resumeMode = static_cast<s32>(args->viewState[1]);
        } else {
            start.resumeMode = INDEX_MODE_UNDECIDED;
        }
    }
    // The view state is read above as the place to resume and handed on here as the place to write
    // the next one.
    slot->app = IndexApp_New(INDEX_HEAP_ID, &start, args != nullptr ? args->viewState : nullptr);
    Sound_SetPlayerVolume(1, INDEX_OPEN_VOLUME);
    return 1;
}

// Steps through *state: 0 starts the opening wipe, 1 runs the index, 2 starts the closing wipe and
// 3 waits for it. Answers 0 to be called again and 1 when finished.
s32 IndexProcess_Main(Process *process, u32 *state)
{
    auto *slot = static_cast<IndexSlot *>(Process_GetData(process));
    switch (*state) {
    case 0:
        ScreenWipe_Start(0, 1, 1, 0, 6, 1, INDEX_HEAP_ID);
        BlendFade_SetLevel(-16, kAllPlanes, BLEND_FADE_BOTH);
        *state = 1;
        return 0;
    case 1:
        // Without its record the index has nothing to show: it closes.
        if (slot == nullptr || slot->app == nullptr || IndexApp_Step(slot->app) == 1) {
            // The step has already freed the record, so only the pointer is dropped; left in
            // place, it would make Exit delete the record a second time.
            if (slot != nullptr) {
                slot->app = nullptr;
            }
            *state = 2;
        }
        return 0;
    case 2:
        ScreenWipe_Start(0, 0, 0, 0, 6, 1, INDEX_HEAP_ID);
        *state = 3;
        return 0;
    default:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // Windows and blending are reset on both screens only after the wipe is done, so that they
        // do not carry over into the next screen.
        ScreenWipe_DisableWindows(kMainScreen);
        ScreenWipe_DisableWindows(kSubScreen);
        DisplayRegisters.main.blend.bldcnt = 0;
        DisplayRegisters.sub.blend.bldcnt = 0;
        return 1;
    }
}

s32 IndexProcess_Exit(Process *process, u32 *)
{
    auto *slot = static_cast<IndexSlot *>(Process_GetData(process));
    if (slot != nullptr && slot->app != nullptr) {
        // Only reached when the process is ended from outside.
        IndexApp_Delete(slot->app);
        slot->app = nullptr;
    }
    // The callback goes first, because its data is the slot that Process_FreeData releases below.
    VBlank_SetCallback(nullptr, nullptr);
    if (TouchScreen_StopSampling() != 1) {
        Debug_AssertFailed();
    }
    VramTransfer_Free();
    Process_FreeData(process);
    // The heap goes after everything that was allocated from it.
    Heap_Destroy(INDEX_HEAP_ID);
    Sound_SetPlayerVolume(1, INDEX_FULL_VOLUME);
    return 1;
}

const ProcessTemplate IndexScreen_ProcessTemplate { IndexProcess_Init, IndexProcess_Main, IndexProcess_Exit, -1 };
