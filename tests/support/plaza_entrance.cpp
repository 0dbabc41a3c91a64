/*
 * Drops a plaza player in front of one minigame's entrance and drives it through the join menu.
 * Open writes the archives, makes the manager kept in sManager and starts the plaza; from then on
 * the player's frames must call Update, since that is what steps the room. Join and the state
 * queries look the running room up afresh through sManager, and Close deletes the manager so that
 * Open can be used again.
 */
#include "support/plaza_entrance.h"

#include "game/link/comm_state.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/plaza_players.h"

#include <cstdio>
#include <vector>

namespace test {

namespace {

constexpr u32 kFirstEntranceAttribute = 30;
LobbySubAppManager *sManager = nullptr;

// A map cell's word: the step attribute above the collision bit.
u32 Cell(u32 attribute)
{
    // Bit 0 stays clear, so the cell can be walked onto: attribute 30 gives the word 60.
    return attribute << 1;
}

} // namespace

void PlazaEntrance_WriteMap(u32 minigame)
{
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    PutU32(bytes, ((PLAZA_ENTRANCE_ROW - 1) * PLAZA_MAP_WIDTH + PLAZA_ENTRANCE_COLUMN) * 4,
        Cell(kFirstEntranceAttribute + minigame));
    WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), BuildArchive({ bytes }));
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), BuildArchive({ std::vector<u8>(400, 0) }));
}

PlazaRoomArgs *PlazaEntrance_Open(PlazaPlayer &p, u32 minigame, const LobbyAttractionTemplates *games)
{
    // A second Open without a Close returns null at once, without running a frame.
    if (sManager != nullptr
        || !p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000)) {
        return nullptr;
    }
    PlazaEntrance_WriteMap(minigame);
    // Static, so the address given to the manager stays valid after this function returns.
    static s64 entryTime = 0;
    sManager = LobbySubAppManager_Create(1, p.save, &entryTime, p.lobby, HEAP_ID_APPLICATION);
    if (sManager == nullptr) {
        return nullptr;
    }
    LobbySubAppManager_SetAttractions(games);
    auto *plaza = static_cast<PlazaRoomArgs *>(sManager->args[LOBBY_SUBAPP_PLAZA]);
    plaza->exitCode = 77;
    // The arrival from a sub-room walks one step on as the record faces:
    // from two cells below the entrance to the one in front of it.
    plaza->entry = { PLAZA_ENTRANCE_COLUMN, static_cast<u16>(PLAZA_ENTRANCE_ROW + 1), GRID_DIR_UP, 3, 0 };
    LobbySubAppManager_Start(sManager, LOBBY_SUBAPP_PLAZA);
    return plaza;
}

bool PlazaEntrance_Update()
{
    return sManager != nullptr && LobbySubAppManager_Update(sManager) != 0;
}

void PlazaEntrance_Close(PlazaPlayer &p)
{
    // Cleared first, so that no later frame steps the manager deleted below.
    p.onFrame = nullptr;
    if (sManager != nullptr) {
        LobbySubAppManager_Delete(sManager);
        sManager = nullptr;
    }
    LobbySubAppManager_SetAttractions(nullptr);
}

LobbySubAppManager *PlazaEntrance_Manager()
{
    return sManager;
}

PlazaRoomWork *PlazaEntrance_Room()
{
    // The process data is taken as a PlazaRoomWork only while the plaza is the current
    // application; under another one the cast would be wrong.
    if (sManager == nullptr || sManager->process == nullptr || sManager->current != LOBBY_SUBAPP_PLAZA) {
        return nullptr;
    }
    return static_cast<PlazaRoomWork *>(Process_GetData(sManager->process));
}

PlazaPerson *PlazaEntrance_Own()
{
    PlazaRoomWork *room = PlazaEntrance_Room();
    return room != nullptr ? PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room)) : nullptr;
}

u32 PlazaEntrance_Row()
{
    PlazaPerson *own = PlazaEntrance_Own();
    // Sixteen units make a row: y 96 to 111 is row 6. The 999 can't match the row Join waits for.
    return own != nullptr ? PlazaPerson_GetParam(own, GRID_PARAM_Y) / 16 : 999;
}

bool PlazaEntrance_HasControl()
{
    PlazaRoomWork *room = PlazaEntrance_Room();
    if (room == nullptr) {
        return false;
    }
    // Tested for a negative value below before the casts to u32 are used.
    const s32 own = PlazaRoom_GetOwnSlot(room);
    PlazaEventSlots *slots = PlazaRoom_GetEventSlots(room);
    return own >= 0 && PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaPlayerControl
        && PlazaEventSlots_HasSaved(slots, static_cast<u32>(own)) == 0;
}

bool PlazaEntrance_Join(PlazaPlayer &p, int limitMs)
{
    const char *missed = nullptr;
    // The arrival may have walked the player onto the entrance already.
    if (!p.FramesUntil([] { return PlazaEntrance_HasControl() || PlazaCalls_IsMenuOpen() != 0; }, limitMs)) {
        missed = "control";
    } else {
        // With the menu already open the player stands on the entrance, so no key is held and the
        // row wait ends at once.
        p.keys = PlazaCalls_IsMenuOpen() != 0 ? 0 : SIM_KEY_UP;
        const bool up = p.FramesUntil([] { return PlazaEntrance_Row() == PLAZA_ENTRANCE_ROW - 1u; }, 5000);
        p.keys = 0;
        if (!up) {
            missed = "the step up";
        } else if (!p.FramesUntil([] { return PlazaCalls_IsMenuOpen() != 0; }, 5000)) {
            missed = "the join menu";
        } else {
            p.keys = SIM_KEY_A;
            // A is down for one frame only, a single press.
            p.Frame();
            p.keys = 0;
            if (!p.FramesUntil([] { return CommState_GetLobbyRoomStep() != 0; }, 5000)) {
                missed = "the link's recruit";
            }
        }
    }
    if (missed != nullptr) {
        // Without a manager the screen prints as 99 and the row as 999.
        std::printf("player %d: no way in at the entrance: %s (screen %u, row %u, control %d)\n", p.userId, missed,
            sManager != nullptr ? sManager->current : 99u, PlazaEntrance_Row(), PlazaEntrance_HasControl() ? 1 : 0);
        std::fflush(stdout);
    }
    return missed == nullptr;
}

} // namespace test
