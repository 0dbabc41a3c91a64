// The 2D renderer: one pass drawing 128 cells of four OBJs, each turned by
// an angle of its own, on the main and the sub engine's surfaces. The
// register functions only count, so that the figure is the renderer's.
#include <benchmark/benchmark.h>

#include "fx/fx_trig.h"
#include "renderer2d/renderer2d.h"

#include <array>

namespace {

u32 sEntries;
u16 sSets;

int CountOam(const OamEntry *, u16, u32)
{
    ++sEntries;
    return 1;
}

u16 CountAffine(const FixedMtx22 *)
{
    return static_cast<u16>(sSets++ & 31);
}

void RotatedCellsOnTwoEngines(benchmark::State &state)
{
    sEntries = 0;
    // Four 16 x 16 OBJs around the cell's origin.
    const std::array<u16, 12> attributes = { 0xF8, 0x41F8, 1, 0xF8, 0x4008, 5, 0x08, 0x41F8, 9, 0x08, 0x4008, 13 };
    Cell cell {};
    cell.oamCount = 4;
    cell.oam = attributes.data();
    Renderer2D renderer;
    RenderSurface surfaces[2];
    Renderer2D_Init(&renderer);
    for (u32 i = 0; i < 2; ++i) {
        RenderSurface_Init(&surfaces[i]);
        surfaces[i].core.type = i == 0 ? RENDER_SURFACE_MAIN : RENDER_SURFACE_SUB;
        surfaces[i].core.view = { 0, static_cast<s32>(192 * i) * FX_ONE, 256 * FX_ONE, 192 * FX_ONE };
        surfaces[i].registerOam = CountOam;
        surfaces[i].registerAffine = CountAffine;
        Renderer2D_AddSurface(&renderer, &surfaces[i]);
    }
    for (auto _ : state) {
        Renderer2D_Begin(&renderer);
        for (u32 i = 0; i < 128; ++i) {
            Renderer2D_PushMatrix();
            Renderer2D_Translate(static_cast<s32>(i % 16) * 16 * FX_ONE, static_cast<s32>(i / 16) * 48 * FX_ONE, 0);
            u16 angle = static_cast<u16>(i * 0x200);
            Renderer2D_Rotate(FX_SinAngle(angle), FX_CosAngle(angle));
            Renderer2D_DrawCell(&cell);
            Renderer2D_PopMatrix();
        }
        Renderer2D_End();
    }
    benchmark::DoNotOptimize(sEntries);
    state.counters["objs"] = benchmark::Counter(static_cast<double>(sEntries), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RotatedCellsOnTwoEngines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
