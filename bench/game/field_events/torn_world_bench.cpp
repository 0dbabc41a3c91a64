// The alternate world while the player walks, headless: a layer of 24
// bobbing and unfolding pieces, the same 24 on the next layer, 17 platforms
// and six rolling objects. Reports the longest frame of the walk against
// the 16.6 ms of one frame.
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/system/memory/heap.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr double kFrameBudgetUs = 16'600.0;
constexpr u32 kHome = 415;

// Builds one layer file with a plane at y - 1 and 24 objects at height y. The benchmark uses the
// same bytes twice, once through the archives and once through TornWorld_DecodeLayer, so both
// layers hold the same pieces.
std::vector<u8> Layer(s16 y)
{
    test::TornLayerRecord layer;
    layer.planes = { { 0, 0, { 0, static_cast<s16>(y - 1), 0, 20, 1, 20 }, 21 } };
    std::vector<test::TornObjectRecord> objects;
    for (u16 n = 0; n < 24; ++n) {
        // The pair n % 8 and n / 8 differs for each n, so no two objects share both values: n = 13
        // gives 5 and 1. The second value is 22 for multiples of three and n % 20 otherwise, so n
        // = 21 gives 22 and n = 20 gives 0.
        objects.push_back({ static_cast<u16>(n), static_cast<u16>(n % 3 == 0 ? 22 : n % 20), static_cast<u16>(n % 8),
            y, static_cast<u16>(n / 8) });
    }
    layer.objects = test::TornObjectSection(0x00AAAA, objects, {});
    return test::TornLayerFile(layer);
}

// The button vector is built by the caller before the clock starts, so its allocation is not part
// of the result. The result is in microseconds, the unit of kFrameBudgetUs.
double TimedFrame(test::GimmickField &walk, const std::vector<SimButton> &buttons)
{
    const auto start = std::chrono::steady_clock::now();
    walk.Frame(buttons);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_TornWorld_WalkLongestFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::ResetDisplayHardware();
    test::GimmickField walk;
    if (!walk.Start()) {
        state.SkipWithError("no field");
        return;
    }
    walk.RunUntilOpen(60);
    // The layer's height comes from the player's own y, halved, so this has to wait until the
    // field has started and there is a player to ask.
    const s16 y = static_cast<s16>(walk.Player()->y / 2);
    const std::vector<u8> file = Layer(y);
    test::WriteTornWorldArchives({ test::TornDirectory({ { kHome, 0, 0, 0, 0 } }), file },
        { test::TornGrid(21, 21, 0x0001) });
    walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    if (system == nullptr) {
        state.SkipWithError("no mode");
        return;
    }
    // The same pieces on the next layer.
    void *copy = Heap_AllocFromHead(4, static_cast<u32>(file.size()));
    // The decoder gets a heap block of its own instead of the vector's const bytes, so nothing it
    // does there can reach file.
    std::memcpy(copy, file.data(), file.size());
    TornWorld_DecodeLayer(&system->nextLayer, 573, copy, static_cast<u32>(file.size()));
    TornWorld_BuildNextObjectList(system);
    TornWorld_CreatePlatformsOfMap(system, 575);
    // Platforms 1 to 5 get their rotation here, before the loop below starts turning them. An id
    // without a platform on 575 is skipped, both here and in the loop.
    for (u32 id = 1; id <= 5; ++id) {
        if (TornWorldPlatform *platform = TornWorld_FindPlatform(system, id, 575)) {
            TornWorld_AddRotation(system, platform->object, 0);
        }
    }
    double longest = 0;
    int frames = 0;
    s32 angle = 90;
    for (auto _ : state) {
        for (u32 id = 1; id <= 5; ++id) {
            if (TornWorldPlatform *platform = TornWorld_FindPlatform(system, id, 575)) {
                TornWorld_StartRotation(system, platform->object, angle, 16);
            }
        }
        TornWorld_StartRotation(system, walk.Player(), angle, 16);
        // The angle runs 90, 180, 270, 0 and then 90 again over the five iterations.
        angle = (angle + 90) % 360;
        // Right for 32 frames and then left for 32 keeps the walk going back and forth. That is 64
        // frames an iteration and 320 for the whole run, and longest is the maximum over all of
        // them.
        for (SimButton button : { SIM_BUTTON_RIGHT, SIM_BUTTON_LEFT }) {
            for (int i = 0; i < 32; ++i) {
                longest = std::max(longest, TimedFrame(walk, { button }));
                ++frames;
            }
        }
    }
    state.counters["frames"] = frames;
    state.counters["objects"] = system->objectLists[0].count + system->objectLists[1].count;
    state.counters["longest_frame_us"] = longest;
    // A value above 1 means that the longest frame overran the budget; 8300 microseconds would
    // give 0.5.
    state.counters["ratio_to_16_6ms"] = longest / kFrameBudgetUs;
    walk.Close();
}
BENCHMARK(BM_TornWorld_WalkLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
