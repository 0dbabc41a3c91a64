/*
 * Runs the lobby as a process on a heap of its own: init creates the heap and the sub-application
 * manager, main updates the manager until it reports a nonzero result, and exit tears both down.
 * The steps share a small struct kept as the process data; when that is null, main ends at once
 * and exit does nothing.
 */
#include "game/plaza_lobby/plaza_lobby.h"

#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/memory/heap.h"

namespace {

struct PlazaLobby {
    LobbySubAppManager *manager;
};

s32 LobbyInit(Process *process, u32 *)
{
    process->data = nullptr;
    const auto *args = static_cast<const LobbyAppArgs *>(Process_GetArgs(process));
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *lobby = static_cast<PlazaLobby *>(Process_AllocData(process, sizeof(PlazaLobby), LOBBY_SYSTEM_HEAP_ID));
    if (lobby == nullptr) {
        // Exit returns early on null data, so the heap has to be destroyed here.
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        return 1;
    }
    lobby->manager = LobbySubAppManager_Create(args->skipQuestion, args->save, args->entryTimeStore, nullptr,
        LOBBY_SYSTEM_HEAP_ID);
    if (lobby->manager != nullptr) {
        LobbySubAppManager_Start(lobby->manager, LOBBY_SUBAPP_ENTRY);
    }
    return 1;
}

s32 LobbyMain(Process *process, u32 *)
{
    auto *lobby = static_cast<PlazaLobby *>(Process_GetData(process));
    return lobby == nullptr || lobby->manager == nullptr || LobbySubAppManager_Update(lobby->manager) != 0 ? 1 : 0;
}

s32 LobbyExit(Process *process, u32 *)
{
    auto *lobby = static_cast<PlazaLobby *>(Process_GetData(process));
    if (lobby == nullptr) {
        return 1;
    }
    LobbySubAppManager_Delete(lobby->manager);
    // The data was allocated from the lobby heap, so it goes before the heap does.
    Process_FreeData(process);
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    return 1;
}

} // namespace

const ProcessTemplate PlazaLobby_ProcessTemplate = { LobbyInit, LobbyMain, LobbyExit, -1 };
