// Buildings: the area set-up of 768 buildings (the map init step that
// loads them: list, both texture sets, 768 model files, the material-shape
// table) and a frame of prop drawing, four land blocks of 32 props plus the
// field system's 32, half of them drawn pair by pair.
#include "fs/fs_data_tree.h"
#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/files/archive_cache.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "support/building_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures loading an area's buildings and drawing props made from them. Area writes a synthetic
// data tree for a chosen number of buildings and owns the animation set that area loading and
// props share. The set-up benchmarks load and free the area data in each iteration, with the
// freeing left out of the time. The drawing benchmark loads once, builds five prop sets and
// submits them frame after frame.
constexpr u32 kBuildings = 768;

struct Area {
    test::TempDir dir;
    BuildingAnimationSet *set = nullptr;

    explicit Area(u32 buildings)
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        // As the program runs: containers read again and again stay in memory.
        ArchiveCache_SetEnabled(true);
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x1F0000);
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B);
        GX_SetBankForTexPltt(GX_VRAM_E);
        Render3D_InitShared(HEAP_ID_FIELD_MAP);
        test::FieldDataTree tree = test::HomeWithBuildingsTree();
        std::vector<u16> ids;
        // The list starts at id 1, so 768 buildings give 767 ids, while the models, animation
        // lists and shape ranges below have an entry for index 0 as well.
        for (u16 id = 1; id < buildings; ++id) {
            ids.push_back(id);
        }
        tree.buildingLists[1] = test::BuildBuildingList(ids);
        tree.buildingModels.assign(buildings, test::HouseModelFile());
        // The door replaces one house after the fill; the other way round, the fill would
        // overwrite it.
        tree.buildingModels[test::kHomeDoor] = test::DoorBuildingModelFile();
        tree.buildingAnimationLists.resize(buildings, test::BuildBuildingAnimList(0, 0, 0, {}));
        // The houses share one range over the same pairs and the door's is zeroed, which gives the
        // drawing benchmark its two kinds of props.
        std::vector<test::MatShapeRange> ranges(buildings, { 3, 0 });
        ranges[test::kHomeDoor] = { 0, 0 };
        tree.matShapeTable = test::BuildMatShapeTable(ranges, test::kHousePairs);
        test::WriteFieldDataTree(tree);
        // The note follows the write and comes before the first area load, so that loading sees
        // the new tree.
        FS_NoteDataTreeChanged();
        set = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
    }

    ~Area()
    {
        // The set was made in the field map heap, so it is freed before that heap is destroyed.
        BuildingAnimationSet_Free(set);
        Render3D_FreeShared();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
        ArchiveCache_SetEnabled(false);
    }
};

void BM_AreaSetUpOf768Buildings(benchmark::State &state)
{
    Area area(kBuildings);
    for (auto _ : state) {
        AreaData *data = AreaData_New(0, area.set);
        AreaData_Load(data);
        // The last index stands for the whole set: a load that stopped early would otherwise pass
        // as a fast one.
        if (data == nullptr || data->buildingModels[kBuildings - 1] == nullptr) {
            state.SkipWithError("the area did not load its buildings");
            break;
        }
        state.PauseTiming();
        // The set is shared by all iterations, so it is emptied here to give the next load the
        // same start.
        BuildingAnimationSet_FreeAll(area.set);
        AreaData_Free(&data);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AreaSetUpOf768Buildings)->Unit(benchmark::kMillisecond);

// The same set-up for a growing count: the fitted line shows the cost per
// building stays the same.
void BM_AreaSetUpScaling(benchmark::State &state)
{
    const u32 buildings = static_cast<u32>(state.range(0));
    Area area(buildings);
    for (auto _ : state) {
        AreaData *data = AreaData_New(0, area.set);
        AreaData_Load(data);
        if (data == nullptr || data->buildingModels[buildings - 1] == nullptr) {
            state.SkipWithError("the area did not load its buildings");
            break;
        }
        state.PauseTiming();
        BuildingAnimationSet_FreeAll(area.set);
        AreaData_Free(&data);
        state.ResumeTiming();
    }
    // Gives the fit its N, so the times for 96 to 768 buildings are matched against a straight
    // line.
    state.SetComplexityN(buildings);
}
BENCHMARK(BM_AreaSetUpScaling)->Arg(96)->Arg(192)->Arg(384)->Arg(768)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_DrawFourBlocksAndTheFieldsProps(benchmark::State &state)
{
    // The count must stay above test::kHomeDoor, which Area uses as an index into its vectors.
    Area area(80);
    AreaData *data = AreaData_New(0, area.set);
    AreaData_Load(data);
    if (data == nullptr || data->buildingModels[test::kHomeDoor] == nullptr) {
        state.SkipWithError("the area did not load its buildings");
        return;
    }
    Global3D_Init();
    std::vector<MapProp *> blocks;
    // Sets 0 to 3 are drawn as land blocks and set 4 as the field system's own props.
    for (u32 b = 0; b < 5; ++b) {
        MapProp *props = MapProps_New(HEAP_ID_FIELD_MAP);
        for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; ++n) {
            // Props stand 8 to a row, 32 units apart, with rows going towards negative z: n = 13
            // gives x = 5 * 32 = 160 and z = -32. The division is cast to s32 before the minus, as
            // negating an unsigned value would wrap.
            const FixedVec3 at { static_cast<s32>(n % 8) * 32 * FX_ONE, 0, -static_cast<s32>(n / 8) * 32 * FX_ONE };
            MapProp_Add(props, data, n % 2 == 0 ? test::kHomeHouse : test::kHomeDoor, &at, nullptr, area.set);
        }
        blocks.push_back(props);
    }
    const FixedVec3 origin { 0, 0, 0 };
    for (auto _ : state) {
        for (u32 b = 0; b < 4; ++b) {
            MapProps_DrawLandBlock(&origin, data, 1, nullptr, blocks[b]);
        }
        MapProps_Draw(blocks[4], data);
        // Flushing in each iteration counts the submission in the frame and keeps geometry from
        // piling up.
        GeomBuffer_Flush();
    }
    // The props go before the animation set and the area data they were added with.
    for (MapProp *props : blocks) {
        MapProps_Free(props);
    }
    BuildingAnimationSet_FreeAll(area.set);
    AreaData_Free(&data);
}
BENCHMARK(BM_DrawFourBlocksAndTheFieldsProps)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
