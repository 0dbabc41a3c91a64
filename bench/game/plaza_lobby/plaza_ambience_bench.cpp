// One plaza room frame during the show and the finale: the lobby's
// timetable step, the ambience (a chase over 17 kind-13 show lights, the
// lighting, the procession of nine moving rides with riders' swings and
// cries) over the 3D map of the synthetic scene (its map models, show
// lights, gates, bursts and ride models with their animations), and 24
// persons wandering, updated and drawn. The counts reached are checked
// once before the timing.
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include "support/archive_builder.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/plaza3d_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr u32 kShowLights = 17;
constexpr u32 kGateMarker = 77;
constexpr u32 kStageMarkers[] = { 63, 62, 61 };

// Persons' homes as in the people's bench, 17 show lights along row 40 and
// the three stage markers on row 38.
test::PlazaGrid PlazaCells()
{
    test::PlazaGrid grid;
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        const u32 left = (slot % 5) * 7;
        const u32 top = 2 + (slot / 5) * 8;
        for (u32 row = top; row < top + 3; row++) {
            for (u32 column = left; column < left + 5; column++) {
                grid.Mark(column, row, PLAZA_MARKER_SLOT_HOME + slot);
            }
        }
    }
    for (u32 i = 0; i < kShowLights; i++) {
        grid.Mark(i * 2, 40, kGateMarker);
    }
    for (u32 j = 0; j < 3; j++) {
        grid.Mark(25 - j * 8, 38, kStageMarkers[j]);
    }
    return grid;
}

// The show at the given frame and all nine rides on the floor.
void HoldShowAndFinale(LobbySystem *lobby, u32 frame, s64 showFrames)
{
    LobbyShow &show = lobby->show;
    show.running = 1;
    show.duration = 3'000'000;
    show.frames = static_cast<u32>(showFrames);
    lobby->events.flags = static_cast<u8>((lobby->events.flags & ~0x0C) | 0x04 | 0x10 | 0x01);
    LobbyRides &rides = lobby->rides;
    rides.enabled = 1;
    rides.runTime = LOBBY_RIDES_LAST_RUN_TIME;
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        rides.rideState[ride] = LOBBY_RIDE_MOVING;
        rides.rideFrames[ride] = static_cast<s32>((ride * 130 + frame) % 1200);
        rides.seatPassed[ride * 3] = 0;
    }
    // A rider asks for a swing or a cry now and then.
    if (frame % 40 == 0) {
        rides.seatTriggered[(frame / 40) % LOBBY_RIDE_SEAT_COUNT] = 1;
    }
}

void PlazaRoomShowFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    // The scene's models, animations and resource list (layout 0, variant 0).
    test::WritePlazaMapArchive(PlazaCells(), { { 1, test::PlazaResourceList() } });
    test::WritePlazaSceneArchive();
    SaveData *save = test::StartSaveContainer();
    Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE);
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    PlazaMap *map = PlazaMap_Create(HEAP_ID_APPLICATION);
    PlazaPeople *people = PlazaPeople_Create(PLAZA_PEOPLE_ROOM_COUNT, 0, map, HEAP_ID_APPLICATION, HEAP_ID_APPLICATION);
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        PlazaPerson *person = PlazaPeople_AddVisitor(people, slot, slot % 2 == 0 ? 3 : 235);
        PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_WANDER);
    }
    PlazaMap3D *map3d = PlazaMap3D_Create(0, 0, map, HEAP_ID_APPLICATION, HEAP_ID_APPLICATION);
    HoldShowAndFinale(lobby, 0, state.range(0));
    const PlazaAmbienceParts parts { lobby, map3d, people, map, 0 };
    PlazaAmbience *ambience = PlazaAmbience_CreateWith(HEAP_ID_APPLICATION, &parts);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    u32 frame = 0;
    u32 mostReacting = 0;
    for (auto _ : state) {
        HoldShowAndFinale(lobby, frame++, state.range(0));
        const auto start = std::chrono::steady_clock::now();
        PlazaPeople_UpdateObjects(people);
        PlazaPeople_Update(people);
        PlazaAmbience_Update(ambience);
        PlazaMap3D_Update(map3d);
        PlazaMap3D_Draw(map3d);
        PlazaPeople_Draw(people);
        LobbySystem_Update(lobby);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        u32 reacting = 0;
        for (u32 i = 0; i < PlazaMap3D_GetListCount(map3d, 13); i++) {
            reacting += PlazaMap3D_GetReactionState(map3d, 13, i) != 0 ? 1 : 0;
        }
        mostReacting = reacting > mostReacting ? reacting : mostReacting;
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["objects"] = PlazaMap3D_GetObjectCount(map3d);
    state.counters["kind13"] = PlazaMap3D_GetListCount(map3d, 13);
    state.counters["kind13_most_reacting"] = mostReacting;
    state.counters["rides"] = PlazaMap3D_GetRideCount(map3d);
    state.counters["persons"] = PlazaPeople_GetCount(people);
    PlazaAmbience_Delete(ambience);
    PlazaMap3D_Delete(map3d);
    PlazaPeople_Delete(people);
    PlazaMap_Delete(map);
    LobbySystem_Delete(lobby);
    Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
}

} // namespace

// The show's frames of 3,000,000: half way is the chase (phase 3), 468,750
// the first phase with every show light on (phase 2).
BENCHMARK(PlazaRoomShowFrame)->Arg(1'500'000)->Arg(468'750)->Iterations(20'000);
