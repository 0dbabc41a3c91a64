// One draw per frame of a 64-node model, a chain of nodes each with a
// shape, under a joint animation driving every node (translation and
// rotation sampled per frame, scale constant). The geometry engine runs
// without a window, so the figure is the draw loop's with the engine's
// matrix work, not the rasteriser's.
#include <benchmark/benchmark.h>

#include "global3d/global3d.h"
#include "geom_buffer/geom_buffer.h"
#include "gx/gx_display.h"
#include "gx/gx_reset.h"
#include "model_draw/model_draw.h"
#include "os/os_vram_exclusive.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "support/model_file_builder.h"
#include "support/numbered.h"

#include <string>
#include <vector>

namespace {

constexpr u32 kNodes = 64;
constexpr u16 kFrames = 30;
u64 sShapes;

test::ModelFileImage ChainModel()
{
    test::ModelSpec model;
    test::MaterialSpec material { "mat" };
    model.materials = { material };
    // A small triangle: begin, colour, three vertices, end.
    model.shapes = { { "tri", { 0x23232040, 0, 0x7FFF, 0, 0, 0x00001000, 0, 0x00004123, 0x10000000, 0 } } };
    model.renderCommands = { 0x04, 0 };
    for (u32 n = 0; n < kNodes; ++n) {
        test::NodeSrtSpec node { test::Numbered("n", n) };
        model.nodes.push_back(node);
        u8 parent = static_cast<u8>(n == 0 ? 0 : n - 1);
        // Stored in slot n % 30 and drawn; the next node continues from it.
        model.renderCommands.insert(model.renderCommands.end(),
            { 0x26, static_cast<u8>(n), parent, 0, static_cast<u8>(n % 30), 0x05, 0 });
    }
    model.renderCommands.push_back(0x01);
    return test::BuildModelFile({ model }, nullptr);
}

test::AnimFileImage EveryNodeAnimation()
{
    // Translation and rotation (a quarter turn about y and none, from the
    // pivot table) sampled every frame.
    std::vector<test::JointTrackSpec> tracks;
    for (u32 n = 0; n < kNodes; ++n) {
        test::JointTrackSpec track { n << 24 };
        std::vector<s32> xs;
        for (u32 f = 0; f < kFrames; ++f) {
            xs.push_back(static_cast<s32>(100 * f + n));
        }
        track.translation[0] = { false, 0, 0, 0, kFrames - 1, false, xs };
        track.translation[1] = { true, 2048 };
        track.translation[2] = { true, 0 };
        std::vector<s32> turns;
        for (u32 f = 0; f < kFrames; ++f) {
            turns.push_back(0x8000 | (f & 1));
        }
        track.rotation = { false, 0, 0, 0, kFrames - 1, false, turns };
        tracks.push_back(track);
    }
    return test::BuildJointAnimFile(kFrames, 1, tracks, { { 4 | 0x20, 0, -4096 }, { 4 | 0x20, 4096, 0 } }, {});
}

void DrawAnimatedChain(benchmark::State &state)
{
    GX_ResetHardwareImages();
    OS_InitVramExclusive();
    GX_InitDisplay();
    SIM_CreateRenderer();
    Global3D_Init();
    test::ModelFileImage file = ChainModel();
    test::AnimFileImage anim = EveryNodeAnimation();
    if (ModelFile_Check(file.bytes.data(), static_cast<u32>(file.bytes.size())) != 1
        || ModelFile_Check(anim.bytes.data(), static_cast<u32>(anim.bytes.size())) != 1) {
        state.SkipWithError("fixture files refused");
        return;
    }
    Model *model = ModelFile_GetModelByIndex(file.bytes.data(), 0);
    auto *header = reinterpret_cast<const AnimHeader *>(anim.bytes.data() + anim.animation);
    std::vector<u8> memory(AnimObject_GetSize(header, model));
    auto *object = reinterpret_cast<AnimObject *>(memory.data());
    AnimObject_SetJointInit(AnimJoint_Init);
    AnimObject_Init(object, header, model, nullptr);
    if (object->evaluate == nullptr) {
        state.SkipWithError("animation refused");
        return;
    }
    RenderObject ro;
    RenderObject_Init(&ro, model);
    RenderObject_AddAnimObject(&ro, object);
    // Counts the shapes drawn, to show the whole stream ran.
    sShapes = 0;
    RenderObject_SetCallback(&ro, [](RenderState *) { ++sShapes; }, nullptr, 5, RENDER_CALLBACK_C);
    s32 frame = 0;
    for (auto _ : state) {
        object->frame = frame;
        frame = (frame + 0x800) % (kFrames << 12);
        Global3D_Flush();
        RenderObject_Draw(&ro);
        GeomBuffer_Flush();
    }
    state.counters["nodes"] = kNodes;
    state.counters["shapes"] = benchmark::Counter(static_cast<double>(sShapes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(DrawAnimatedChain)->Unit(benchmark::kMicrosecond);

} // namespace
