// The bag, the summary screen and the naming keyboard run inside the box:
// the display and heap 10 give their memory to the child while it runs.
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "sim/sim_assert.h"

void StorageBox_FreeDisplay(StorageBoxApp *app)
{
    BoxDisplay_Free(app->display);
    app->display = nullptr;
    Heap_Destroy(STORAGE_BOX_DISPLAY_HEAP);
}

void StorageBox_StartChild(StorageBoxApp *app, const ProcessTemplate *processTemplate, void *args)
{
    StorageBox_FreeDisplay(app);
    app->child = Process_Create(processTemplate, args, STORAGE_BOX_WORK_HEAP);
    if (app->child == nullptr) {
        SIM_DebugLog("storage box: no room for the child application\n");
    }
}

u32 StorageBox_RunChild(StorageBoxApp *app)
{
    // A child that could not be made has ended at once.
    if (app->child == nullptr) {
        return 1;
    }
    return Process_StepChild(&app->child) != 0 ? 1 : 0;
}

u32 StorageBox_ReturnFromChild(StorageBoxApp *app)
{
    if (Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_DISPLAY_HEAP, STORAGE_BOX_DISPLAY_HEAP_SIZE) == 0
        || BoxDisplay_Init(&app->display, app, app) == 0) {
        Debug_AssertFailed();
        app->failed = 1;
        return 0;
    }
    return 1;
}
