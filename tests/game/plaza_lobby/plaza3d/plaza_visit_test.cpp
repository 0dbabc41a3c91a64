// The plaza room's own use of its 3D map: the sub-application manager
// reads the layout and variant from the lobby service's schedule and the
// room builds its 3D map from that resource list (layout 2, variant 3:
// member 14 of the plaza map archive); the player, facing up at an object
// cell, presses A and the touch object above it spins.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_input.h"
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

// Two checks drive the plaza room by hand, over archives written to a temporary directory. The
// first lets the sub-application manager pass through stubbed screens into a room whose main step
// only copies the 3D scene's choices into a shared record, which is read once everything is torn
// down. The second runs the real room template and feeds it keys through the simulated keypad
// register. In both, the heaps, save and archives come before the lobby system, and the lobby
// system before the room; teardown goes the other way.
constexpr u32 kHeap = 104;

struct Seen {
    u32 started = 0;
    // 99 is neither the expected layout 2 nor the variant 3, so a room that ran without a scene
    // cannot pass by accident.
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
        // Model 0 is the floor, which is missing when the scene was built from one of the bare
        // lists.
        sSeen.floor = scene->mapModels[0].model != nullptr ? 1 : 0;
    }
    static_cast<PlazaRoomArgs *>(Process_GetArgs(process))->exitCode = 0;
    return 1;
}

// Only the main step is replaced, so the 3D map is still built and released by the room's own
// code.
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

// Entered stands in the init place, so the flag is set before the main step ends the screen.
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
    // This word is the one difference between the bare list and the full one, so the floor model
    // tells which of them was read.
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
    // The stubs go in first, because this loop would otherwise overwrite the entry and plaza
    // templates set below it.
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
    // The frame limit keeps a manager that never finishes from hanging the test; a room that was
    // not reached then shows as started 0.
    for (int frame = 0; frame < 100 && LobbySubAppManager_Update(manager) == 0; frame++) {
    }
    // The manager was given both the lobby system and the heap, so it goes first, then the lobby
    // system, then the heap.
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

TEST(PlazaVisitTest, AFacingUpAtAnObjectCellSpinsTheTouchObjectAboveIt)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    SysTask_InitSystemLists();
    test::WritePlazaRoomData();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    // Back from the questionnaire counter at (8, 7) the player steps up to
    // (8, 6), facing the object cell (8, 5); the touch object stands on (8, 4),
    // another one off to the right on (10, 4).
    test::PlazaGrid grid;
    // Cells lie row by row, 35 to a row, so (8, 5) is index 5 * 35 + 8 = 183. The value 2 << 1 | 1
    // is 5: the low bit set and attribute 2 above it, which the last check reads back.
    grid.cells[5 * 35 + 8] = 2u << 1 | 1;
    grid.Mark(8, 4, 25);
    grid.Mark(10, 4, 26);
    test::WritePlazaMapArchive(grid, { { 1, test::PlazaResourceList() } });
    test::WritePlazaSceneArchive();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, LOBBY_SYSTEM_HEAP_SIZE), 0u);
    LobbySystem *lobby = LobbySystem_Create(save, kHeap);
    ASSERT_NE(lobby, nullptr);
    PlazaRoom_SetOwnSlotSourceForTests(SlotTwo);
    KeypadImage = SIM_KEYPAD_RELEASED;
    Input_Init();
    PlazaRoomArgs args {};
    args.save = save;
    args.lobby = lobby;
    args.entry = { 8, 7, GRID_DIR_UP, 3, 0 };
    Process *process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    auto frame = [&](u16 held) {
        // Keypad bits are active low, so a held key is a cleared bit. The input is sampled before
        // the process runs, which lets the room see a key in the same frame.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~held);
        Input_Update();
        const s32 done = Process_Run(process);
        ScreenWipe_Update();
        return done;
    };
    auto room = [&] { return static_cast<PlazaRoomWork *>(Process_GetData(process)); };
    auto touchObject = [&](u32 kind) -> PlazaObject3D * {
        PlazaMap3D *map3d = PlazaRoom_GetMap3D(room());
        for (u32 i = 0; i < PlazaMap3D_GetObjectCount(map3d); ++i) {
            if (PlazaObject3D_GetKind(PlazaMap3D_GetObject(map3d, i)) == kind) {
                return PlazaMap3D_GetObject(map3d, i);
            }
        }
        return nullptr;
    };
    ASSERT_EQ(frame(0), 0);
    int frames = 0;
    // Control has arrived when slot 2 runs the player routine with nothing saved beneath it. A key
    // pressed earlier would fall into the arrival steps.
    while (frames < 200
        && !(PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(room()), 2) == &PlazaPlayerControl
            && PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(room()), 2) == 0)) {
        ASSERT_EQ(frame(0), 0);
        frames++;
    }
    ASSERT_LT(frames, 200) << "the player gets control";
    ASSERT_NE(touchObject(1), nullptr);
    // The animation must be off beforehand, or the later 1 would not prove that A started it.
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(touchObject(1), 0), 0u);
    frame(0);
    frame(0);
    // A is down for a single frame, after idle frames, so that it counts as a new press.
    frame(SIM_KEY_A);
    frame(0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(touchObject(1), 0), 1u) << "spinning";
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(touchObject(2), 0), 0u) << "not above the cell";
    EXPECT_EQ(PlazaRoom_GetLastEventAttribute(room()), 2u);
    Process_End(process);
    Process_Free(process);
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    KeypadImage = SIM_KEYPAD_RELEASED;
    LobbySystem_Delete(lobby);
    Heap_Destroy(kHeap);
}

} // namespace
