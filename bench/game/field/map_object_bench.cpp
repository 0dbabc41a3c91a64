// The map objects' per-frame work: one pass of the object tasks with 63
// people and the player; the draw-kind lookup by an index on the graphics
// id against the search of the table's runs; and the frames until n new
// figures have actors (ten textures load a frame: ceil(n / 10) frames,
// the creating one first); the collision test of one step among 64
// objects, which moving objects run several times a frame.
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/map_object_archive.h"
#include "support/object_ground.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures map object work in separate parts: a task pass, collision checks, two ways to look up a
// draw kind, and the wait until new figures are drawn. The first two need just a manager with
// objects on a heap. The lookups need no set-up and walk the same ids, so their times compare
// directly. The drawing case builds the whole graphics side anew for each iteration, since
// textures left from an earlier run would shorten the wait.
void BM_MapObjects_TaskPass64(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    MapObjectManager *manager = MapObjectManager_New(nullptr, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    PlayerAvatar *avatar = PlayerAvatar_New(manager, 10, 10, 1, 0, 0, 0, nullptr);
    for (s32 n = 0; n < 63; n++) {
        // Places the objects 16 to a row, the last (n = 62) at 14, 3, so no two start on one tile.
        MapObjectManager_AddObject(manager, n % 16, n / 16, n & 3, 1 + static_cast<u32>(n) % 80,
            static_cast<u32>(n) % 68, 1);
    }
    for (auto _ : state) {
        SysTask_RunList(SysTask_GetMainList());
        // Tile 15, 3 is the first one the grid above leaves empty, so at the start the lookup has
        // no added object to find there.
        benchmark::DoNotOptimize(MapObjectManager_FindAtTile(manager, 15, 3, true));
    }
    state.counters["objects"] = MapObjectManager_GetCount(manager);
    PlayerAvatar_FreeRecord(avatar);
    MapObjectManager_DeleteAll(manager);
    MapObjectManager_Free(manager);
}
BENCHMARK(BM_MapObjects_TaskPass64);

void BM_MapObjects_CollisionAmong64(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    MapObjectManager *manager = MapObjectManager_New(nullptr, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    test::ObjectGround ground;
    ground.Install(manager);
    for (s32 n = 0; n < 64; n++) {
        // The objects stand three tiles apart in an 8 x 8 grid, so no neighbour is on the tile
        // next to another.
        MapObjectManager_AddObject(manager, n % 8 * 3, n / 8 * 3, 1, 1, 0, 1);
    }
    // With the objects stored in the order they were added, entry 27 stands at 9, 9, inside the
    // grid with others on all sides.
    MapObject *mover = &manager->objects[27];
    mover->rangeX = mover->rangeZ = -1;
    // One pass before the timing lets the objects' tasks run once, so their first work is not
    // counted.
    SysTask_RunList(SysTask_GetMainList());
    for (auto _ : state) {
        u32 bits = 0;
        // One iteration checks all four directions, so the time shown is for four tests.
        for (s32 d = 0; d < 4; d++) {
            bits |= MapObject_CheckCollisionInDirection(mover, d);
        }
        benchmark::DoNotOptimize(bits);
    }
    state.counters["objects"] = MapObjectManager_GetCount(manager);
    MapObjectManager_DeleteAll(manager);
    MapObjectManager_Free(manager);
}
BENCHMARK(BM_MapObjects_CollisionAmong64);

void BM_DrawKind_Indexed(benchmark::State &state)
{
    for (auto _ : state) {
        u32 sum = 0;
        for (u32 id = 0; id < 276; id++) {
            sum += ObjectDraw_GetKind(id);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DrawKind_Indexed);

void BM_DrawKind_Linear(benchmark::State &state)
{
    for (auto _ : state) {
        u32 sum = 0;
        for (u32 id = 0; id < 276; id++) {
            sum += ObjectDraw_FindKindLinear(id);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DrawKind_Linear);

// Its address is handed to the actor system, so it has to outlive the benchmark's locals; the
// teardown sets the switch back to null.
const s32 kSpeedFixOff = 0;

void BM_MapObjects_FramesUntilDrawn(benchmark::State &state)
{
    const u32 figures = static_cast<u32>(state.range(0));
    test::TempDir dir;
    u32 frames = 0;
    for (auto _ : state) {
        // Set-up and teardown are both paused, which leaves the adding of the objects and the wait
        // for their actors in the time.
        state.PauseTiming();
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        Render3DState *render = Render3D_New(HEAP_ID_APPLICATION, 0, 1, 0, 1, nullptr);
        VramTransfer_Init(16, HEAP_ID_APPLICATION);
        Actor3D_InitSystem(4, HEAP_ID_APPLICATION);
        Actor3D_SetSpeedFixSwitch(&kSpeedFixOff);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x100000);
        test::WriteMapObjectArchive();
        MapObjectManager *manager =
            MapObjectManager_New(nullptr, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        // The list holds just its end mark, so no texture is loaded ahead and the figures have to
        // wait for theirs.
        const u16 none[] = { MAP_OBJECT_PRELOAD_END };
        MapObjectManager_InitDrawing(manager, MAP_OBJECT_TEXTURE_SLOTS, 3, none, 10);
        state.ResumeTiming();
        std::vector<MapObject *> objects;
        for (u32 n = 0; n < figures; n++) {
            // Each figure has its own graphics id, 1 + n, so none can profit from a texture loaded
            // for another.
            objects.push_back(MapObjectManager_AddObject(manager, static_cast<s32>(n), 0, 1, 1 + n, 0, 1));
        }
        frames = 0;
        auto allDrawn = [&objects] {
            for (MapObject *object : objects) {
                if (MapObject_GetDrawActor(object) == nullptr) {
                    return false;
                }
            }
            return true;
        };
        // The limit ends the wait if a figure never gets an actor; the counter then shows 100
        // instead of the benchmark hanging.
        while (!allDrawn() && frames < 100) {
            // One pass over the three lists stands for a frame. The main list runs first, so work
            // it leaves for the other two can be done in the same pass.
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
            frames++;
        }
        state.PauseTiming();
        // Takes things down from the top: objects, then their drawing, then the manager, and the
        // actor system, transfers and render state they drew with after that.
        MapObjectManager_DeleteAll(manager);
        MapObjectManager_FreeDrawing(manager);
        MapObjectManager_Free(manager);
        Actor3D_SetSpeedFixSwitch(nullptr);
        Actor3D_FreeSystem();
        VramTransfer_Free();
        Render3D_Free(render);
        state.ResumeTiming();
    }
    // The creating frame is the first: its objects load at once, up to ten.
    state.counters["frames"] = frames == 0 ? 1 : frames;
    // Adding 9 before dividing rounds up: 10 figures give 19 / 10 = 1, 11 give 20 / 10 = 2, and 25
    // give 34 / 10 = 3.
    state.counters["expected"] = (figures + 9) / 10;
}
// The counts lie on both sides of the limit of ten: 10 just fits into one frame and 11 needs a
// second.
BENCHMARK(BM_MapObjects_FramesUntilDrawn)->Arg(1)->Arg(10)->Arg(11)->Arg(25)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
