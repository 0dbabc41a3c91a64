// A plaza visit's start: the sub-application manager reads the layout and
// variant from the lobby service's schedule and the plaza room builds its
// 3D map from that resource list (layout 2, variant 3: member 14 of the
// plaza map archive).
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/plaza3d_data.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr u32 kHeap = 104;

struct Seen {
    u32 started = 0;
    u32 layout = 99;
    u32 variant = 99;
    u32 floor = 0;
};
Seen sSeen;

s32 SlotTwo()
{
    return 2;
}

// The real room's init and exit; its main step notes the 3D map and ends.
s32 NoteMap3D(Process *process, u32 *)
{
    auto *room = static_cast<PlazaRoomWork *>(Process_GetData(process));
    PlazaScene3D *scene = PlazaMap3D_GetScene(PlazaRoom_GetMap3D(room));
    sSeen.started++;
    if (scene != nullptr) {
        sSeen.layout = scene->layout;
        sSeen.variant = scene->variant;
        sSeen.floor = scene->mapModels[0].model != nullptr ? 1 : 0;
    }
    static_cast<PlazaRoomArgs *>(Process_GetArgs(process))->exitCode = 0;
    return 1;
}

const ProcessTemplate kRoom = { PlazaRoom_Init, NoteMap3D, PlazaRoom_Exit, -1 };

s32 Done(Process *, u32 *)
{
    return 1;
}

// The other screens end at once; the entry screen says the player went in.
s32 Entered(Process *process, u32 *)
{
    static_cast<LobbyEntryArgs *>(Process_GetArgs(process))->entered = 1;
    return 1;
}

const ProcessTemplate kEntry = { Entered, Done, Done, -1 };
const ProcessTemplate kOther = { Done, Done, Done, -1 };

TEST(PlazaVisitTest, TheSchedulesLayoutAndVariantChooseTheScenesResourceList)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    SysTask_InitSystemLists();
    test::WritePlazaRoomData();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(4'000, 0) }));
    // Only member 14 names the floor model.
    test::PlazaGrid grid;
    grid.Mark(5, 5, 25);
    std::vector<u32> bare = test::PlazaResourceList();
    bare[96] = 0xFFFF;
    std::map<u32, std::vector<u32>> lists;
    for (u32 member = 1; member <= 25; ++member) {
        lists[member] = member == 14 ? test::PlazaResourceList() : bare;
    }
    test::WritePlazaMapArchive(grid, lists);
    test::WritePlazaSceneArchive();

    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, LOBBY_SYSTEM_HEAP_SIZE), 0u);
    LobbySystem *lobby = LobbySystem_Create(save, kHeap);
    ASSERT_NE(lobby, nullptr);
    // The service's schedule: variant in byte 12, layout in byte 13.
    LobbyClientWork *client = LobbyClient_GetWork();
    client->state = LOBBY_CLIENT_CONNECTED;
    client->schedule[12] = 3;
    client->schedule[13] = 2;
    client->scheduleSize = 16;
    ASSERT_EQ(LobbySystem_GetPlazaLayout(lobby), 2u);
    ASSERT_EQ(LobbySystem_GetPlazaVariant(lobby), 3u);

    sSeen = {};
    for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
        LobbySubAppManager_SetTemplateForTests(n, &kOther);
    }
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_ENTRY, &kEntry);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &kRoom);
    PlazaRoom_SetOwnSlotSourceForTests(SlotTwo);
    s64 entryTime = 0;
    LobbySubAppManager *manager = LobbySubAppManager_Create(0, save, &entryTime, lobby, kHeap);
    ASSERT_NE(manager, nullptr);
    LobbySubAppManager_Start(manager, LOBBY_SUBAPP_ENTRY);
    for (int frame = 0; frame < 100 && LobbySubAppManager_Update(manager) == 0; frame++) {
    }
    LobbySubAppManager_Delete(manager);
    for (u32 n = 0; n < LOBBY_SUBAPP_COUNT; n++) {
        LobbySubAppManager_SetTemplateForTests(n, nullptr);
    }
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    client->state = LOBBY_CLIENT_NONE;
    LobbySystem_Delete(lobby);
    Heap_Destroy(kHeap);

    EXPECT_EQ(sSeen.started, 1u);
    EXPECT_EQ(sSeen.layout, 2u);
    EXPECT_EQ(sSeen.variant, 3u);
    EXPECT_EQ(sSeen.floor, 1u) << "member 14's list was read";
}

} // namespace
