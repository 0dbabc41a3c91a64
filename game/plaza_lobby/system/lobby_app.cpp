/*
 * Runs a visit to the lobby as one process. Init loads the overlays, creates a heap and builds the
 * app record, the lobby record and the screen manager in it; main advances the manager and then
 * the lobby; exit takes everything down. Init reports done even if something could not be made,
 * and main then finds the missing piece and ends the visit.
 */
#include "game/plaza_lobby/system/lobby_app.h"

#include "game/link/comm.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kParentHeap = 3;
constexpr s32 kLobbyOverlay = 0;
constexpr u32 kVBlankPriority = 0;

struct LobbyApp {
    SaveData *save;
    LobbySystem *lobby;
    LobbySubAppManager *manager;
    SysTask *vblankTask;
};

void LobbyApp_VBlankTask(SysTask *, void *data)
{
    auto *app = static_cast<LobbyApp *>(data);
    LobbySubAppManager_VBlank(app->manager);
    LobbySystem_VBlank(app->lobby);
}

void FreeApp(Process *process, LobbyApp *app)
{
    // The task goes first, since it uses the manager and the lobby deleted below. The manager goes
    // before the lobby, which its argument blocks point to, and the process data last, because app
    // lies in it.
    if (app->vblankTask != nullptr) {
        SysTask_Remove(app->vblankTask);
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    if (app->manager != nullptr) {
        LobbySubAppManager_Delete(app->manager);
    }
    LobbySystem_Delete(app->lobby);
    Process_FreeData(process);
}

} // namespace

s32 LobbyApp_Init(Process *process, u32 *)
{
    Overlay_Load(kLobbyOverlay, OVERLAY_LOAD_ASYNC);
    Overlay_LoadOnlineLib();
    Overlay_LoadOnlineLibSecond();
    // Must come before the process data, which is allocated from this heap.
    Heap_Create(kParentHeap, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE);
    auto *args = static_cast<LobbyAppArgs *>(Process_GetArgs(process));
    auto *app = static_cast<LobbyApp *>(Process_AllocData(process, sizeof(LobbyApp), LOBBY_SYSTEM_HEAP_ID));
    if (app == nullptr) {
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    app->save = args != nullptr ? args->save : nullptr;
    app->lobby = LobbySystem_Create(app->save, LOBBY_SYSTEM_HEAP_ID);
    if (app->lobby != nullptr && args != nullptr) {
        app->manager = LobbySubAppManager_Create(args->skipQuestion, app->save, args->entryTimeStore, app->lobby,
            LOBBY_SYSTEM_HEAP_ID);
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    app->vblankTask = SysTask_CreateOnVBlankList(LobbyApp_VBlankTask, app, kVBlankPriority);
    if (app->manager != nullptr) {
        LobbySubAppManager_Start(app->manager, LOBBY_SUBAPP_ENTRY);
    }
    return 1;
}

s32 LobbyApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<LobbyApp *>(Process_GetData(process));
    // Without its record or its manager the visit cannot run: it ends at once.
    if (app == nullptr || app->lobby == nullptr || app->manager == nullptr) {
        return 1;
    }
    // The result is held until the lobby has been updated too, so the lobby does not miss its
    // update on the last call.
    const u32 done = LobbySubAppManager_Update(app->manager);
    LobbySystem_Update(app->lobby);
    return done != 0 ? 1 : 0;
}

s32 LobbyApp_Exit(Process *process, u32 *)
{
    auto *app = static_cast<LobbyApp *>(Process_GetData(process));
    if (app != nullptr) {
        FreeApp(process, app);
    }
    // Outside the null test because Init creates the heap and loads the overlays before it
    // allocates the record. It has to follow FreeApp, which still frees blocks in this heap.
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    Overlay_Unload(kLobbyOverlay);
    Overlay_UnloadOnlineLibSecond();
    Overlay_UnloadOnlineLib();
    return 1;
}

const ProcessTemplate LobbyApp_ProcessTemplate = { LobbyApp_Init, LobbyApp_Main, LobbyApp_Exit, -1 };

LobbySubAppManager *LobbyApp_GetManager(Process *process)
{
    // The main step identifies the process as a lobby. Another process's data would not be a
    // LobbyApp, and the cast below would misread it.
    if (process == nullptr || process->steps.main != LobbyApp_Main) {
        return nullptr;
    }
    const auto *app = static_cast<const LobbyApp *>(Process_GetData(process));
    return app != nullptr ? app->manager : nullptr;
}
