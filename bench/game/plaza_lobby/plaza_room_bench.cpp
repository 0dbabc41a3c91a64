// One plaza room frame in the real window: the room's step (its people's
// update with nineteen visitors wandering their homes, four fixed persons
// and the own player, the figures' poses and 3D draw, the windows) and the
// host frame that composes both screens, once with each compositor.
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/archive_builder.h"
#include "support/bench_window.h"
#include "support/frame_percentiles.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr s32 kOwn = 4;

s32 OwnSlot()
{
    return kOwn;
}

// Slot s owns a 5 x 3 block of cells, the fixed persons stand along the
// top row, and the player returns to the middle of the floor.
test::PlazaRoomDataOptions RoomData()
{
    test::PlazaRoomDataOptions data;
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        const u32 left = (slot % 5) * 7;
        const u32 top = 2 + (slot / 5) * 8;
        for (u32 row = top; row < top + 3; row++) {
            for (u32 column = left; column < left + 5; column++) {
                data.cells[row * PLAZA_MAP_WIDTH + column] = (PLAZA_MARKER_SLOT_HOME + slot) << 16;
            }
        }
    }
    const u32 fixed[] = { PLAZA_MARKER_FIXED_LEFT, PLAZA_MARKER_FIXED_DOWN, PLAZA_MARKER_FIXED_OTHER,
        PLAZA_MARKER_GUIDE };
    for (u32 i = 0; i < 4; i++) {
        data.cells[i * 4] = fixed[i] << 16;
    }
    return data;
}

void RoomFrame(benchmark::State &state, SimCompositorKind compositor)
{
    test::TempDir dir;
    static bool open = test::OpenBenchWindow();
    if (!open) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(compositor);
    test::ResetGameHeaps();
    SaveData *save = test::StartSaveContainer();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    test::WritePlazaRoomData(RoomData());
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE);
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
    PlazaRoomArgs args {};
    args.save = save;
    args.lobby = lobby;
    args.entry = { 17, 20, GRID_DIR_DOWN, 3, 0 };
    Process *room = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    test::RunGameFrame(room);
    PlazaPeople *people = PlazaRoom_GetPeople(static_cast<PlazaRoomWork *>(Process_GetData(room)));
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        if (slot != kOwn) {
            PlazaPerson *person = PlazaPeople_AddVisitor(people, slot, slot % 2 == 0 ? 3 : 235);
            PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_WANDER);
        }
    }
    // Past the fade-in and the return's first steps.
    for (int i = 0; i < 60; i++) {
        test::RunGameFrame(room);
    }
    state.counters["persons"] = PlazaPeople_GetCount(people);
    std::vector<double> micros;
    micros.reserve(1 << 12);
    u32 ended = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The room stays (the player stands); one that ended would not be run.
        if (ended == 0) {
            ended = static_cast<u32>(test::RunGameFrame(room));
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["ended"] = ended;
    if (ended == 0) {
        Process_End(room);
    }
    Process_Free(room);
    PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    LobbySystem_Delete(lobby);
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
}

void PlazaRoomFrameShader(benchmark::State &state)
{
    RoomFrame(state, SIM_COMPOSITOR_SHADER);
}

void PlazaRoomFrameCpu(benchmark::State &state)
{
    RoomFrame(state, SIM_COMPOSITOR_CPU);
}

} // namespace

BENCHMARK(PlazaRoomFrameShader)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlazaRoomFrameCpu)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
