// The program idling as a player first sees it, at the default window and
// options (512 x 768, the render scale it chooses, 60 frames a second), in a scratch
// directory: the cartridge-image chooser, and a synthetic message-box
// screen (a framed text box on main BG0 over a backdrop, sub screen plain).
// Each runs for a fixed time and reports frames per second, the cores its
// process kept busy and its resident memory. Needs a display; run it with
// tools/measure-idle (Xvfb with Mesa's software renderer). Times are
// reported, never judged.
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "sim/sim_rom_chooser.h"

#include "support/display_scene.h"
#include "support/process_usage.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kSeconds = 5.0;

bool OpenWindow()
{
    static int state = 0; // 0 not tried, 1 open, -1 no display
    if (state == 0) {
        const char *display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            state = -1;
        } else {
            std::filesystem::path dir = std::filesystem::temp_directory_path() / "sim_idle_bench";
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            std::filesystem::current_path(dir);
            SIM_BootFiles("zul");
            SIM_InitHost();
            state = 1;
        }
    }
    return state == 1;
}

// Runs frames for kSeconds; the counters are per wall second.
template <typename Frame>
void Measure(benchmark::State &state, Frame runFrames)
{
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = test::ProcessCpuSeconds();
    runFrames([&] {
        frames++;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kSeconds;
    });
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = frames / wall;
    state.counters["cores_busy"] = (test::ProcessCpuSeconds() - cpuStart) / wall;
    state.counters["resident_MiB"] = test::ProcessStatusKiB("VmRSS:") / 1024.0;
    state.counters["cpu_compositor"] = SIM_GetCompositor() == SIM_COMPOSITOR_CPU ? 1 : 0;
    state.counters["render_scale"] = SIM_GetRenderScale();
}

void BM_IdleInTheChooser(benchmark::State &state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        Measure(state, [](auto more) {
            SIM_RomChooser_SetFrameFunction([more] {
                SIM_RunHostFrame();
                if (!more()) {
                    // A path that is no image ends the wait.
                    SIM_RomChooser_Choose("no-such-image.vqz");
                }
            });
            SIM_ShowRomExtractionDialog();
            SIM_RomChooser_SetFrameFunction({});
            // The program starts afresh after a choice, without the debug UI
            // that the chooser showed.
            if (SIM_DebugUi_IsShown()) {
                SIM_DebugUi_Toggle();
            }
        });
    }
}
BENCHMARK(BM_IdleInTheChooser)->Iterations(1)->Unit(benchmark::kSecond);

// Main BG0 on the lower screen: a box of frame and text tiles over rows
// 18-23, the rest empty over a green backdrop.
void BuildMessageBoxScreen()
{
    DisplayRegisters = DisplayRegisterImage {};
    DisplayRegisters.powcnt = POWCNT_LCD | POWCNT_2D_MAIN | POWCNT_2D_SUB;
    EngineRegisters &m = DisplayRegisters.main;
    m.dispcnt = DISPCNT_BG0_ON | 1u << DISPCNT_DISPLAY_MODE_SHIFT;
    m.bgcnt[0] = 0 | 1 << BGCNT_CHAR_BASE_SHIFT | 31 << BGCNT_SCREEN_BASE_SHIFT;
    DisplayRegisters.sub.dispcnt = 1u << DISPCNT_DISPLAY_MODE_SHIFT;
    test::SetBgColor(0, 0, test::Rgb15(6, 14, 10));
    test::SetBgColor(1, 0, test::Rgb15(2, 3, 8));
    test::SetBgColor(0, 1, test::Rgb15(30, 30, 28));
    test::SetBgColor(0, 2, test::Rgb15(3, 8, 20));
    test::SetBgColor(0, 3, test::Rgb15(8, 8, 8));
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, 16384 + 1 * 32, 1);
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, 16384 + 2 * 32, 2);
    u8 letter[64];
    for (int i = 0; i < 64; i++) {
        letter[i] = (i / 8 + i % 8) % 3 == 0 ? 3 : 1;
    }
    test::Write4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, 16384 + 3 * 32, letter);
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            bool box = ty >= 18 && ty < 24 && tx >= 1 && tx < 31;
            bool edge = ty == 18 || ty == 23 || tx == 1 || tx == 30;
            u16 entry = !box ? 0 : edge ? test::TextEntry(2) : (tx % 5 == 0 ? test::TextEntry(1) : test::TextEntry(3));
            test::StoreBg16(0, 31 * 2048 + (ty * 32 + tx) * 2, entry);
        }
    }
    test::HideAllObjs(0);
    test::HideAllObjs(1);
}

void BM_IdleOnAMessageBoxScreen(benchmark::State &state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    BuildMessageBoxScreen();
    for (auto _ : state) {
        Measure(state, [](auto more) {
            do {
                SIM_RunHostFrame();
                SIM_EndVBlank();
            } while (more());
        });
    }
}
BENCHMARK(BM_IdleOnAMessageBoxScreen)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
