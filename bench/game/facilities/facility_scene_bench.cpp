// The complex's room: the frame that comes back from a child (the scene
// made again and its 24 looks and 32 actors restored), and one frame of
// the scene's tasks with 32 actors walking.
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/facility_room_archive.h"
#include "support/game_heaps.h"
#include "support/grid_world_archives.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

namespace {

// Fills a room scene with looks and actors, then times two uses of it. Room owns the system and
// its arguments, which outlive any one scene: the return benchmark saves, destroys, creates and
// restores the scene under the same system, while the display benchmark keeps one scene and hands
// walks to idle actors before running its tasks. The set-up has a fixed order, as heaps and task
// lists come before the archives, the scene before the looks, and the looks before the actors that
// wear them.
constexpr u32 kFieldHeapSize = 0x38000;
const u16 kLooks[FACILITY_GRAPHICS_SLOTS] = { 0, 97, 3, 5, 11, 31, 50, 51, 62, 70, 6, 7, 13, 14, 35, 37, 42, 63,
    4, 8, 52, 53, 2, 15 };

void Silent(const char *) {}

// The destructor body takes the scene down while args and the data files still exist; dir is
// declared first, so it is destroyed after the other members.
struct Room {
    test::TempDir dir;
    FacilityAppArgs args {};
    FacilitySystem system {};

    Room()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, FACILITY_HEAP, kFieldHeapSize);
        test::WriteWindowFrameArchive();
        test::WriteLetterFontArchive();
        test::WriteFacilityRoomArchives();
        std::vector<test::GridCharacterSpec> looks;
        // The archive is built from kLooks itself, so the looks loaded into the scene below are
        // the ones written here.
        for (u16 look : kLooks) {
            looks.push_back({ look });
        }
        test::WriteGridCharacterArchive(looks);
        GameLog_SetSink(GAME_LOG_SCRIPT, Silent);
        GameLog_SetSink(GAME_LOG_GRAPHICS, Silent);
        args.sceneId = 5;
        // The system holds a pointer to args in the same Room, so a copied Room would still point
        // into the first one.
        system.args = &args;
        FacilitySystem_ClearActors(&system);
        FacilitySystem_CreateScene(&system);
        for (u32 i = 0; i < FACILITY_GRAPHICS_SLOTS; i++) {
            // 24 standing sheets and the player's walking one fill most of the 64 KiB.
            const FacilityActorGraphics graphics { kLooks[i], GRID_CHAR_KIND_STANDING };
            FacilityScene_LoadActorGraphics(system.scene, &graphics);
        }
        // Actor i takes look i % 24, so actors 24 to 31 share the looks of 0 to 7. They stand 8 to
        // a row, 32 apart across and 48 between rows: actor 13 gets 16 * 5 * 2 = 160 and 16 * 1 *
        // 3 = 48.
        for (u16 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
            const FacilityActorDesc desc { kLooks[i % FACILITY_GRAPHICS_SLOTS], 0, i,
                static_cast<s16>(16 * (i % 8) * 2), static_cast<s16>(16 * (i / 8) * 3), 1, 1, 0 };
            FacilityScene_AddActor(system.scene, &desc, static_cast<s32>(i));
        }
    }
    ~Room()
    {
        FacilitySystem_DestroyScene(&system);
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }
};

void BM_ReturnFromChild_24Looks32Actors(benchmark::State &state)
{
    Room room;
    for (auto _ : state) {
        // The save must come before the destroy, because the restore works on a new scene. The
        // scene pointer is read from the system each time, since the create replaces it.
        FacilityScene_SaveState(room.system.scene);
        FacilitySystem_DestroyScene(&room.system);
        FacilitySystem_CreateScene(&room.system);
        FacilityScene_RestoreState(room.system.scene);
        benchmark::DoNotOptimize(room.system.scene);
    }
    state.counters["actors"] = FacilityScene_CountActors(room.system.scene);
    // Counting sprites beside actors shows whether the last restore brought back the drawing too.
    u32 drawn = 0;
    for (u32 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
        drawn += FacilityScene_GetActorSprite(room.system.scene, i) != nullptr ? 1 : 0;
    }
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_ReturnFromChild_24Looks32Actors)->Unit(benchmark::kMillisecond);

void BM_DisplayFrame_32WalkingActors(benchmark::State &state)
{
    Room room;
    // A move right is paired with a move left, so repeating the list does not carry an actor off
    // across the room.
    const u16 walk[] = { 7, 1, 6, 1, FACILITY_MARK_LIST_END, 0 }; // right, left
    for (auto _ : state) {
        for (u16 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
            // A null list marks an actor with nothing left to do, so a walk still under way is not
            // cut short.
            if (room.system.actors[i].commandList == nullptr) {
                FacilityScene_StartCommandList(&room.system, i, walk, 6);
            }
        }
        FacilityScene_RunTasks(room.system.scene);
    }
}
BENCHMARK(BM_DisplayFrame_32WalkingActors)->Unit(benchmark::kMicrosecond);

} // namespace
