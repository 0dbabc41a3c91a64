// The 2D display pipeline on its worst-case scene: both engines with four
// 512 x 512 BGs (text, affine, extended map and bitmaps, rotated and
// scrolled) and 128 rotated double-size 64 x 64 OBJs each. Rasterising and
// composing on the CPU need nothing else; uploading and drawing need a
// display (run under xvfb-run) and are skipped without one.
//
// BM_CpuFrame_* are the whole CPU frame of both screens, rasterised and
// composed: its targets are 0.9 ms for the worst case and 0.25 ms for a
// typical scene (four text BGs, 32 plain OBJs), on one core.
//
// BM_PresentedFrame_* are the frame as the program shows it on the CPU
// compositor: the host frame (input, debug UI, rasterise and compose, the
// picture drawn into the window, the buffer swap), uncapped, in the
// default 512 x 768 window. Their targets are 1 ms and 0.5 ms on Mesa's
// software renderer.
#include "g2sim/g2sim_bg.h"
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_obj.h"
#include "g2sim/g2sim_layers.h"
#include "gx/gx_display.h"
#include "reg/reg_memory.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"

#include "support/display_scene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void FillRandom(u8 *image, u32 size, test::SceneRandom &random)
{
    for (u32 i = 0; i < size; i++) {
        // Mostly opaque pixels, so that every sample is drawn.
        u32 value = random.Next() & 0xFF;
        image[i] = static_cast<u8>(value == 0 ? 1 : value);
    }
}

void SetRotation(BgAffineRegisters &block, double angle, s32 x, s32 y)
{
    block.pa = static_cast<s16>(std::lround(std::cos(angle) * 256));
    block.pb = static_cast<s16>(std::lround(-std::sin(angle) * 256));
    block.pc = static_cast<s16>(std::lround(std::sin(angle) * 256));
    block.pd = static_cast<s16>(std::lround(std::cos(angle) * 256));
    block.x = x;
    block.y = y;
}

void BuildEngine(int engine, test::SceneRandom &random)
{
    EngineRegisters &r = test::EngineRegs(engine);
    FillRandom(test::BgImage(engine), test::BgImageSize(engine), random);
    FillRandom(test::ObjImage(engine), test::ObjImageSize(engine), random);
    for (u32 i = 0; i < 256; i++) {
        test::SetBgColor(engine, i, static_cast<u16>(random.Next()));
        test::SetObjColor(engine, i, static_cast<u16>(random.Next()));
    }
    u32 layers = DISPCNT_BG0_ON * 0xF | DISPCNT_OBJ_ON | DISPCNT_WIN0_ON;
    // Main: text, 8-bit text with extended palettes, affine, extended map.
    // Sub: text, text, 256-colour bitmap, direct-colour bitmap.
    r.dispcnt = (engine == 0 ? 4u : 5u) | layers | DISPCNT_BG_EXT_PLTT;
    u16 text = 3 << BGCNT_SCREEN_SIZE_SHIFT;
    r.bgcnt[0] = text | 1 << BGCNT_CHAR_BASE_SHIFT;
    r.bgcnt[1] = text | BGCNT_COLOR_256 | 2 << BGCNT_CHAR_BASE_SHIFT | 8 << BGCNT_SCREEN_BASE_SHIFT;
    if (engine == 0) {
        r.bgcnt[2] = BGCNT_EXT_SLOT_OR_WRAP | 2 << BGCNT_SCREEN_SIZE_SHIFT | 3 << BGCNT_CHAR_BASE_SHIFT;
        r.bgcnt[3] = BGCNT_EXT_SLOT_OR_WRAP | 2 << BGCNT_SCREEN_SIZE_SHIFT | 4 << BGCNT_CHAR_BASE_SHIFT
            | 16 << BGCNT_SCREEN_BASE_SHIFT;
    } else {
        r.bgcnt[2] = BGCNT_COLOR_256 | BGCNT_EXT_SLOT_OR_WRAP | 3 << BGCNT_SCREEN_SIZE_SHIFT;
        r.bgcnt[3] = BGCNT_COLOR_256 | BGCNT_DIRECT_COLOR | BGCNT_EXT_SLOT_OR_WRAP | 3 << BGCNT_SCREEN_SIZE_SHIFT;
    }
    for (int bg = 0; bg < 4; bg++) {
        r.bgcnt[bg] |= static_cast<u16>(bg & 3);
        r.bgofs[bg].ofs = random.Below(512) | random.Below(512) << 16;
    }
    SetRotation(r.bg2, 0.3 + engine, 40 << 8, 17 << 8);
    SetRotation(r.bg3, 1.1 + engine, -90 << 8, 300 << 8);
    r.win0h = 16 << 8 | 240;
    r.win0v = 8 << 8 | 180;
    r.winin = 0xF;
    r.winout = 0x3;

    for (u32 i = 0; i < OAM_ENTRY_COUNT; i++) {
        u32 x = static_cast<u32>(static_cast<s32>(random.Below(320)) - 64);
        bool color256 = (i & 3) == 0;
        u32 character = color256 ? (i % 8) * 16 : (i % 16) * 8;
        test::SetOam(engine, i, test::ObjAttr0(random.Below(192) - 32, 0, 0, color256, true, true),
            test::ObjAttr1(static_cast<s32>(x), 3, false, false, i % 32), test::ObjAttr2(character, i & 3, i & 15));
    }
    for (u32 set = 0; set < 32; set++) {
        double angle = set * 0.2;
        test::SetObjAffine(engine, set, static_cast<s16>(std::lround(std::cos(angle) * 256)),
            static_cast<s16>(std::lround(-std::sin(angle) * 256)), static_cast<s16>(std::lround(std::sin(angle) * 256)),
            static_cast<s16>(std::lround(std::cos(angle) * 256)));
    }
}

void BuildScene()
{
    test::SceneRandom random { 2024 };
    FillRandom(BankImage, BANK_IMAGE_SIZE, random);
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    BuildEngine(0, random);
    BuildEngine(1, random);
}

// A lighter scene, like most screens: three 256 x 256 text BGs and 48
// plain 16 x 16 OBJs per engine.
void BuildTypicalScene()
{
    test::SceneRandom random { 99 };
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    for (int engine = 0; engine < 2; engine++) {
        EngineRegisters &r = test::EngineRegs(engine);
        FillRandom(test::BgImage(engine), test::BgImageSize(engine), random);
        FillRandom(test::ObjImage(engine), test::ObjImageSize(engine), random);
        r = EngineRegisters {};
        r.dispcnt = DISPCNT_BG0_ON * 0x7 | DISPCNT_OBJ_ON;
        for (int bg = 0; bg < 3; bg++) {
            r.bgcnt[bg] = static_cast<u16>(bg | 1 << BGCNT_CHAR_BASE_SHIFT | (8 + bg) << BGCNT_SCREEN_BASE_SHIFT);
        }
        test::HideAllObjs(engine);
        for (u32 i = 0; i < 48; i++) {
            test::SetOam(engine, i, test::ObjAttr0(random.Below(192), 0), test::ObjAttr1(static_cast<s32>(random.Below(256)), 1),
                test::ObjAttr2(i * 4, i & 3, i & 15));
        }
    }
}

// Four 256 x 256 text BGs and 32 plain 16 x 16 OBJs per engine, a
// backdrop, and a message box's kind of blend on one BG.
void BuildTypicalFrameScene()
{
    test::SceneRandom random { 7 };
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    for (int engine = 0; engine < 2; engine++) {
        EngineRegisters &r = test::EngineRegs(engine);
        FillRandom(test::BgImage(engine), test::BgImageSize(engine), random);
        FillRandom(test::ObjImage(engine), test::ObjImageSize(engine), random);
        r = EngineRegisters {};
        r.dispcnt = DISPCNT_BG0_ON * 0xF | DISPCNT_OBJ_ON;
        for (int bg = 0; bg < 4; bg++) {
            r.bgcnt[bg] = static_cast<u16>(bg | 1 << BGCNT_CHAR_BASE_SHIFT | (8 + bg) << BGCNT_SCREEN_BASE_SHIFT);
        }
        test::HideAllObjs(engine);
        for (u32 i = 0; i < 32; i++) {
            test::SetOam(engine, i, test::ObjAttr0(random.Below(192), 0), test::ObjAttr1(static_cast<s32>(random.Below(256)), 1),
                test::ObjAttr2(i * 4, i & 3, i & 15));
        }
    }
}

void ComposeFrame()
{
    static u32 picture[G2SIM_LAYER_PIXELS];
    G2SIM_ComposeScreen(0, nullptr, picture);
    G2SIM_ComposeScreen(1, nullptr, picture);
    benchmark::DoNotOptimize(picture);
}

// The frame as the CPU compositor draws it: band by band, straight into
// the picture.
void DrawCpuFrame()
{
    static u32 picture[G2SIM_LAYER_PIXELS];
    G2SIM_DrawScreenOnCpu(0, nullptr, picture);
    G2SIM_DrawScreenOnCpu(1, nullptr, picture);
    benchmark::DoNotOptimize(picture);
}

void RasterizeFrame()
{
    G2SIM_ClearBgLayers();
    G2SIM_RasterizeEngine(0);
    G2SIM_RasterizeEngine(1);
}

// A window in a scratch directory, for the GL stages; false without a display.
bool OpenWindow()
{
    static int state = 0; // 0 not tried, 1 open, -1 no display
    if (state == 0) {
        const char *display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            state = -1;
        } else {
            std::filesystem::path dir = std::filesystem::temp_directory_path() / "g2sim_bench";
            std::filesystem::create_directories(dir);
            std::filesystem::current_path(dir);
            // The default window, with nothing that waits for the next frame.
            std::ofstream("sim_config.ini") << "[General]\nCapFrameRate=false\nVsyncInterval=0\n";
            SIM_BootFiles("zul");
            SIM_InitHost();
            state = 1;
        }
    }
    return state == 1;
}

void BM_RasterizeBothEngines(benchmark::State &state)
{
    BuildScene();
    for (auto _ : state) {
        RasterizeFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RasterizeBothEngines)->Unit(benchmark::kMicrosecond);

void BM_RasterizeTypicalScene(benchmark::State &state)
{
    BuildTypicalScene();
    for (auto _ : state) {
        RasterizeFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RasterizeTypicalScene)->Unit(benchmark::kMicrosecond);

// Time per frame over the target time: 1 or less meets it.
benchmark::Counter TargetRatio(double targetSeconds)
{
    return benchmark::Counter(targetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CpuFrame_WorstCase(benchmark::State &state)
{
    BuildScene();
    for (auto _ : state) {
        DrawCpuFrame();
        benchmark::ClobberMemory();
    }
    state.counters["target_ratio"] = TargetRatio(0.9e-3);
}
BENCHMARK(BM_CpuFrame_WorstCase)->Unit(benchmark::kMicrosecond);

void BM_CpuFrame_Typical(benchmark::State &state)
{
    BuildTypicalFrameScene();
    for (auto _ : state) {
        DrawCpuFrame();
        benchmark::ClobberMemory();
    }
    state.counters["target_ratio"] = TargetRatio(0.25e-3);
}
BENCHMARK(BM_CpuFrame_Typical)->Unit(benchmark::kMicrosecond);

// Composing alone, on each scene.
void BM_ComposeWorstCase(benchmark::State &state)
{
    BuildScene();
    RasterizeFrame();
    for (auto _ : state) {
        ComposeFrame();
    }
}
BENCHMARK(BM_ComposeWorstCase)->Unit(benchmark::kMicrosecond);

void BM_ComposeTypical(benchmark::State &state)
{
    BuildTypicalFrameScene();
    RasterizeFrame();
    for (auto _ : state) {
        ComposeFrame();
    }
}
BENCHMARK(BM_ComposeTypical)->Unit(benchmark::kMicrosecond);

// The two halves of rasterising on their own.
void BM_RasterizeBgsOnly(benchmark::State &state)
{
    BuildScene();
    for (auto _ : state) {
        for (int engine = 0; engine < 2; engine++) {
            u32 dispcnt = test::EngineRegs(engine).dispcnt;
            for (int bg = 0; bg < 4; bg++) {
                G2SIM_RasterizeBg(bg, dispcnt & DISPCNT_BG_MODE_MASK, false, engine);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RasterizeBgsOnly)->Unit(benchmark::kMicrosecond);

void BM_RasterizeObjsOnly(benchmark::State &state)
{
    BuildScene();
    for (auto _ : state) {
        G2SIM_RasterizeObjs(0);
        G2SIM_RasterizeObjs(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RasterizeObjsOnly)->Unit(benchmark::kMicrosecond);

void BM_UploadBothEngines(benchmark::State &state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    BuildScene();
    RasterizeFrame();
    for (auto _ : state) {
        G2SIM_UploadLayers(0);
        G2SIM_UploadLayers(1);
        glFinish();
    }
}
BENCHMARK(BM_UploadBothEngines)->Unit(benchmark::kMicrosecond);

void BM_DrawBothEngines(benchmark::State &state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    BuildScene();
    RasterizeFrame();
    G2SIM_UploadLayers(0);
    G2SIM_UploadLayers(1);
    glFinish();
    for (auto _ : state) {
        // Each pass draws with the layers the last upload bound.
        G2SIM_DrawScreens(0);
        G2SIM_DrawScreens(1);
        glFinish();
    }
}
BENCHMARK(BM_DrawBothEngines)->Unit(benchmark::kMicrosecond);

// The host frame on the CPU compositor, the swap included.
template <typename Build>
void PresentFrames(benchmark::State &state, Build build, double targetSeconds)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(SIM_COMPOSITOR_CPU);
    build();
    SIM_RunHostFrame();
    for (auto _ : state) {
        // A new picture each frame: main BG0 scrolls by a pixel, and with
        // it every line of the top screen.
        DisplayRegisters.main.bgofs[0].ofs += 1;
        SIM_RunHostFrame();
    }
    state.counters["target_ratio"] = TargetRatio(targetSeconds);
    state.counters["software_gl"] = SIM_IsSoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
}

// Both screens scroll: every row of the picture changes each frame.
template <typename Build>
void PresentEveryRow(benchmark::State &state, Build build, double targetSeconds)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(SIM_COMPOSITOR_CPU);
    build();
    SIM_RunHostFrame();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DisplayRegisters.main.bgofs[0].ofs += 1;
        DisplayRegisters.sub.bgofs[0].ofs += 1;
        SIM_RunHostFrame();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // The spread of single frames, which a busy machine widens.
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    state.counters["target_ratio"] = TargetRatio(targetSeconds);
    state.counters["software_gl"] = SIM_IsSoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
}

void BM_PresentedFrame_EveryRow_SpriteHeavy(benchmark::State &state)
{
    PresentEveryRow(state, BuildScene, 1e-3);
}
BENCHMARK(BM_PresentedFrame_EveryRow_SpriteHeavy)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PresentedFrame_EveryRow_Calm(benchmark::State &state)
{
    PresentEveryRow(state, BuildTypicalFrameScene, 0.5e-3);
}
BENCHMARK(BM_PresentedFrame_EveryRow_Calm)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PresentedFrame_SpriteHeavy(benchmark::State &state)
{
    PresentFrames(state, BuildScene, 1e-3);
}
BENCHMARK(BM_PresentedFrame_SpriteHeavy)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PresentedFrame_Typical(benchmark::State &state)
{
    PresentFrames(state, BuildTypicalFrameScene, 0.5e-3);
}
BENCHMARK(BM_PresentedFrame_Typical)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
