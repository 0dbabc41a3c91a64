// One footprint board frame with 128 moving stamps: the field's update,
// the collision pass and the 3D draw (a one-shape stamp model per stamp
// object), topped up to 128 each frame (at most 32 new ones, as the
// uploads allow) as stamps leave the board.
#include "game/plaza_footprint/footprint_scene.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include "support/archive_builder.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = 118;

// Places stamps until the field holds FOOTPRINT_STAMPS or refuses one. The seed is taken by
// reference, so each call carries on the sequence where the last one stopped, and every run places
// the same series of records.
void TopUp(FootprintStampField *field, u32 &seed)
{
    while (FootprintBoard_CountStamps(field) < FOOTPRINT_STAMPS) {
        seed = seed * 1103515245u + 12345u;
        // The modulos bound two fields: the second stays in 1 to 493, the sixth in 0 to 159. From
        // seed 1 the first step gives 1103527590, so the first field is 32422, the second 356 and
        // the sixth 92.
        const FootprintStampRecord record = { static_cast<u16>(seed), static_cast<u16>(1 + (seed >> 8) % 493),
            seed >> 4, 0, static_cast<u8>(seed >> 12), static_cast<u8>((seed >> 20) % 160), 0 };
        // A refused stamp leaves the count as it was, so without this break the loop could spin
        // forever.
        if (FootprintBoard_PlaceStamp(field, &record, nullptr, nullptr, 1) == 0) {
            break;
        }
    }
}

void FootprintBoardFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x50000);
    test::ModelSpec model;
    model.nodes = { { "root" } };
    model.shapes = { { "quad", { 0x40, 1, 0x41, 0 } } };
    std::vector<std::vector<u8>> members(30);
    // Only members 28 and 29 hold the model; the other 28 stay empty.
    members[28] = members[29] = test::BuildModelFile({ model }, nullptr).bytes;
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_BOARD_ARCHIVE), test::BuildArchive(members));
    ArchiveHandle *archive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, kHeap);
    FootprintScene scene;
    FootprintBoard_New3D(&scene, kHeap);
    FootprintBoard_LoadBoardModel(&scene, archive, 0, kHeap);
    auto field = std::make_unique<FootprintStampField>();
    FootprintBoard_ClearField(field.get(), kHeap);
    Camera *camera = Camera_New(kHeap);
    const FixedVec3 target = { 0, -8 * 4096, 0 };
    const CameraAngle angles = {};
    Camera_InitWithTarget(&target, FOOTPRINT_CAMERA_DISTANCE, &angles, 4004, CAMERA_PERSPECTIVE, 0, camera);
    u32 seed = 1;
    // Fill and let the first ones settle into their motions.
    for (u32 frame = 0; frame < 60; frame++) {
        TopUp(field.get(), seed);
        FootprintBoard_UpdateField(field.get(), camera, FOOTPRINT_RUN_PLAYING, 0);
        FootprintBoard_CollideStamps(field.get());
        FootprintBoard_FieldVBlank(field.get(), FOOTPRINT_RUN_PLAYING);
    }
    std::vector<double> micros;
    // Room for 65,536 samples, so the 20,000 measured frames never make the vector grow.
    micros.reserve(1 << 16);
    u32 drawn = 0;
    for (auto _ : state) {
        TopUp(field.get(), seed);
        // The clock starts after the top-up and is read before the VBlank step, so neither counts
        // towards the frame's time.
        const auto start = std::chrono::steady_clock::now();
        FootprintBoard_UpdateField(field.get(), camera, FOOTPRINT_RUN_PLAYING, 0);
        FootprintBoard_CollideStamps(field.get());
        FootprintBoard_Draw3D(&scene, field.get(), camera);
        drawn += scene.stampsDrawn;
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        FootprintBoard_FieldVBlank(field.get(), FOOTPRINT_RUN_PLAYING);
    }
    benchmark::DoNotOptimize(drawn);
    test::ReportFramePercentiles(state, micros);
    // One sample is pushed per frame, so this is the mean number of stamps drawn per frame.
    state.counters["stamps_drawn"] = static_cast<double>(drawn) / static_cast<double>(micros.size());
    // Everything set up with kHeap is released before the heap itself is destroyed, and the camera
    // stops being the active one before it is freed.
    FootprintBoard_FreeAllStamps(field.get());
    FootprintBoard_Free3D(&scene);
    Archive_Close(archive);
    Camera_ClearActive();
    Camera_Free(camera);
    Heap_Destroy(kHeap);
}

} // namespace

BENCHMARK(FootprintBoardFrame)->Iterations(20'000);
