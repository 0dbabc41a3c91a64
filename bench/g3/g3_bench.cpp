// The 3D path: interpreting lit, textured geometry posted as single commands
// and as packed lists, committing textures on cache hits and misses, the
// cache after palette fades, and a frame at the handheld's polygon limit.
// Without a display the GL calls do nothing and the figures are the
// interpreter's; with one (DISPLAY set) the *_Gl variants draw for real.
#include <benchmark/benchmark.h>

#include "fx/fx_mtx.h"
#include "g3/g3_commands.h"
#include "g3/g3_params.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_reset.h"
#include "gx/gx_vram.h"
#include "mi/mi_command_list.h"
#include "os/os_vram_exclusive.h"
#include "sim/g3/sim_geometry_command.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SIM::G3::GeometryEngine;

bool sWindowOpen;

void ResetEngine()
{
    GX_ResetHardwareImages();
    OS_InitVramExclusive();
    GX_InitDisplay();
    SIM_CreateRenderer();
    if (sWindowOpen) {
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        SIM_Bind3dTarget(true);
    }
}

bool OpenWindow()
{
    if (sWindowOpen) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    std::FILE *f = std::fopen("sim_config.ini", "w");
    if (f != nullptr) {
        std::fputs("[General]\nInternalResolutionScale=1\nCapFrameRate=false\n", f);
        std::fclose(f);
    }
    SIM_BootFiles("g3_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    sWindowOpen = true;
    return true;
}

// A 16-colour texture of 8 << sizeCode texels a side (256 by default) and
// a lit view with one light.
void SetUpScene(u32 sizeCode = 5)
{
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    std::vector<u8> texels(128 * 1024);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = static_cast<u8>(i * 37 + (i >> 9));
    }
    GX_BeginLoadTex();
    GX_LoadTex(texels.data(), 0, static_cast<u32>(texels.size()));
    GX_EndLoadTex();
    FixedMtx44 projection;
    FX_Mtx44Perspective(2048, 3547, 5461, 4096, 64 * 4096, 4096, &projection);
    GX_SetMatrixMode(0);
    GX_LoadMatrix44(&projection);
    GX_SetMatrixMode(2);
    GX_Identity();
    GX_Translate(0, 0, -6 * 4096);
    GX_PostRawCommand(0x32, GX_PackLightVector(0, 1229, -2048, -3277));
    GX_PostRawCommand(0x33, GX_PackLightColor(0, 0x7FFF));
    GX_MaterialDiffAmb(0x7FFF, 0x1084, 0);
    GX_MaterialSpecEmi(0, 0, 0);
    GX_PolygonAttr(1, 0, 3, 0, 31, 0);
    GX_TexImageParam(3, 0, sizeCode, sizeCode, 3, 0, 0, 0);
    GX_TexPlttBase(0, 3);
}

struct MeshVertex {
    u32 normal;
    u32 texCoord;
    s16 x, y, z;
};

// count vertices of separate triangles over a wavy sheet in front of the eye.
std::vector<MeshVertex> MakeMesh(int count)
{
    std::vector<MeshVertex> mesh;
    for (int i = 0; i < count; ++i) {
        int cell = i / 3;
        int corner = i % 3;
        int cx = cell % 40;
        int cy = cell / 40;
        int x = cx * 400 - 8000 + (corner == 1 ? 400 : 0);
        int y = cy * 400 - 6000 + (corner == 2 ? 400 : 0);
        int z = ((cx * 13 + cy * 7) % 9) * 200;
        mesh.push_back({ GX_PackNormal(((cx * 91) % 2000) - 1000, ((cy * 57) % 2000) - 1000, 3500),
            GX_PackTexCoord((cx * 6 + corner) * 4096, (cy * 6) * 4096), static_cast<s16>(x), static_cast<s16>(y),
            static_cast<s16>(z) });
    }
    return mesh;
}

void PostSingle(const std::vector<MeshVertex> &mesh)
{
    GX_Begin(0);
    for (const MeshVertex &v : mesh) {
        GX_PostRawCommand(0x21, v.normal);
        GX_PostRawCommand(0x22, v.texCoord);
        GX_Vertex(v.x, v.y, v.z);
    }
}

// One packed list: begin, then normal, texture coordinate and vertex per
// group (three opcodes in a word), as model display lists pack them.
std::vector<u32> PackMesh(const std::vector<MeshVertex> &mesh)
{
    std::vector<u32> words = { 0x40, 0 };
    for (const MeshVertex &v : mesh) {
        words.push_back(0x21 | 0x22 << 8 | 0x23 << 16);
        words.push_back(v.normal);
        words.push_back(v.texCoord);
        words.push_back(GX_PackVertexPair(v.x, v.y));
        words.push_back(static_cast<u16>(v.z));
    }
    return words;
}

// Vertices per millisecond of wall time over the timed loop.
class VertexRate {
public:
    explicit VertexRate(int vertices) : vertices_(vertices), start_(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State &state) const
    {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        state.counters["vertices_per_ms"] = static_cast<double>(vertices_) * static_cast<double>(state.iterations()) / ms;
    }

private:
    int vertices_;
    std::chrono::steady_clock::time_point start_;
};

void MeshSingleCommands(benchmark::State &state)
{
    ResetEngine();
    SetUpScene();
    std::vector<MeshVertex> mesh = MakeMesh(2000);
    GeometryEngine *engine = SIM_GetGeometryEngine();
    VertexRate rate(2000);
    for (auto _ : state) {
        PostSingle(mesh);
        SIM_CommitDrawCall(engine);
    }
    rate.Report(state);
}

void MeshPackedList(benchmark::State &state)
{
    ResetEngine();
    SetUpScene();
    std::vector<u32> list = PackMesh(MakeMesh(2000));
    GeometryEngine *engine = SIM_GetGeometryEngine();
    VertexRate rate(2000);
    for (auto _ : state) {
        GX_SendCommandList(3, list.data(), static_cast<u32>(list.size() * 4));
        SIM_CommitDrawCall(engine);
    }
    rate.Report(state);
}

void OneTriangle()
{
    GX_Begin(0);
    GX_Vertex(0, 0, 0);
    GX_Vertex(1024, 0, 0);
    GX_Vertex(0, 1024, 0);
}

// 256 x 256 at 16 colours: 32 KiB of texels and the 512-byte palette are
// checksummed at every commit; a miss also decodes (and uploads with GL).
void TextureCommit(benchmark::State &state, bool miss)
{
    ResetEngine();
    SetUpScene(5);
    GeometryEngine *engine = SIM_GetGeometryEngine();
    OneTriangle();
    SIM_CommitDrawCall(engine);
    u16 colour = 0;
    for (auto _ : state) {
        if (miss) {
            ++colour;
            GX_BeginLoadTexPltt();
            GX_LoadTexPltt(&colour, 0, 2);
            GX_EndLoadTexPltt();
        }
        OneTriangle();
        SIM_CommitDrawCall(engine);
        if (miss) {
            SIM_FlushDrawCalls(engine);
        }
    }
    state.counters["cache_entries"] = static_cast<double>(engine->textureCache.size());
}

void TextureCommitHit(benchmark::State &state)
{
    TextureCommit(state, false);
}

void TextureCommitMiss(benchmark::State &state)
{
    TextureCommit(state, true);
}

// Eight textures whose shared palette fades every frame for 1,000 frames.
void PaletteFadeCache(benchmark::State &state)
{
    GeometryEngine *engine = SIM_GetGeometryEngine();
    size_t most = 0;
    for (auto _ : state) {
        ResetEngine();
        SetUpScene(1);
        for (u32 frame = 0; frame < 1000; ++frame) {
            u16 colours[16];
            for (u32 i = 0; i < 16; ++i) {
                colours[i] = static_cast<u16>((frame + i) & 0x7FFF);
            }
            GX_BeginLoadTexPltt();
            GX_LoadTexPltt(colours, 0, sizeof colours);
            GX_EndLoadTexPltt();
            for (u32 t = 0; t < 8; ++t) {
                GX_TexImageParam(3, 0, 1, 1, 0, 0, 0, t * 1024);
                OneTriangle();
            }
            SIM_CommitDrawCall(engine);
            SIM_FlushDrawCalls(engine);
            most = std::max(most, engine->textureCache.size());
        }
    }
    state.counters["cache_entries_after_1000_frames"] = static_cast<double>(engine->textureCache.size());
    state.counters["most_cache_entries"] = static_cast<double>(most);
}

// 2,048 lit, textured triangles (6,144 vertices) in 16 packed lists under
// 16 model matrices, as a busy scene would post them.
void FrameAtTheLimit(benchmark::State &state)
{
    ResetEngine();
    SetUpScene();
    std::vector<MeshVertex> mesh = MakeMesh(6144 / 16);
    std::vector<u32> list = PackMesh(mesh);
    GeometryEngine *engine = SIM_GetGeometryEngine();
    VertexRate rate(6144);
    for (auto _ : state) {
        for (int model = 0; model < 16; ++model) {
            GX_PushMatrix();
            GX_Translate((model % 4 - 2) * 1024, (model / 4 - 2) * 1024, -model * 256);
            GX_SendCommandList(3, list.data(), static_cast<u32>(list.size() * 4));
            GX_PopMatrix(1);
        }
        SIM_CommitDrawCall(engine);
        SIM_FlushDrawCalls(engine);
    }
    state.counters["polygons"] = 2048;
    rate.Report(state);
}

template <void (*Body)(benchmark::State &)>
void WithGl(benchmark::State &state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    Body(state);
    if (sWindowOpen) {
        SIM_RunHostFrame();
    }
}

} // namespace

BENCHMARK(MeshSingleCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshPackedList)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureCommitHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureCommitMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaletteFadeCache)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FrameAtTheLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(WithGl<MeshPackedList>)->Name("MeshPackedList_Gl")->Unit(benchmark::kMicrosecond);
BENCHMARK(WithGl<TextureCommitMiss>)->Name("TextureCommitMiss_Gl")->Unit(benchmark::kMicrosecond);
BENCHMARK(WithGl<FrameAtTheLimit>)->Name("FrameAtTheLimit_Gl")->Unit(benchmark::kMicrosecond);
