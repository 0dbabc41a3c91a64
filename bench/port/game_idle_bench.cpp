// The whole program idling where a player waits, started as it starts
// itself (the host's boot, default options: 512 x 768, the render scale it
// chooses, 60 frames a second) in a scratch directory holding the tests'
// synthetic data tree: on the title screen, and standing in the overworld
// after continuing a saved game. Keys are pressed through the key registers
// to get there. Each state runs in a child process of its own for a fixed
// time and reports frames per second, the cores the process kept busy and
// its resident memory. Needs a display; run it with tools/measure-idle
// (Xvfb with Mesa's software renderer). Times are reported, never judged.
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "gx/gx_reset.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/input_registers.h"
#include "support/process_usage.h"
#include "support/save_fixture.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kSeconds = 5.0;
// Frames a state may take to come before the run gives up.
constexpr int kMaxFrames = 3000;

struct Stage {
    const ProcessTemplate *screen;
    SimButton press; // SIM_BUTTON_COUNT: this is the state measured
};

struct Run {
    const Stage *stages = nullptr;
    int stage = 0;
    int readyFor = 0;
    int frame = 0;
    int releaseAt = -1;
    int measuredFrames = 0;
    std::chrono::steady_clock::time_point start;
    double cpuStart = 0;
};

Run sRun;

bool IsShowing(const ProcessTemplate &screen)
{
    const Process *process = Main_GetCurrentProcess();
    return process != nullptr && process->steps.main == screen.main && process->state == PROCESS_STATE_MAIN
        && ScreenWipe_IsDone();
}

// Reports on standard output, which the parent reads, and ends.
[[noreturn]] void EndRun(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
    _exit(0);
}

void MeasureFrame()
{
    Run &r = sRun;
    if (r.measuredFrames++ == 0) {
        r.start = std::chrono::steady_clock::now();
        r.cpuStart = test::ProcessCpuSeconds();
        return;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
    if (wall < kSeconds) {
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "idle fps %.2f cores %.3f resident %.1f scale %d",
        (r.measuredFrames - 1) / wall, (test::ProcessCpuSeconds() - r.cpuStart) / wall, test::ProcessStatusKiB("VmRSS:") / 1024.0, SIM_GetRenderScale());
    EndRun(line);
}

// The game's frame: the stage's check, then the host frame as the program
// runs it.
void StageFrame()
{
    Run &r = sRun;
    r.frame++;
    if (r.frame == r.releaseAt) {
        test::ReleaseAllInput();
    }
    const Stage &stage = r.stages[r.stage];
    if (stage.press == SIM_BUTTON_COUNT && r.measuredFrames > 0) {
        MeasureFrame();
    } else if (r.frame > kMaxFrames) {
        EndRun("idle never reached");
    } else {
        // A few frames in a row, so that a screen that flickers past is not taken.
        r.readyFor = IsShowing(*stage.screen) ? r.readyFor + 1 : 0;
        if (r.readyFor >= 10) {
            r.readyFor = 0;
            if (stage.press == SIM_BUTTON_COUNT) {
                MeasureFrame();
            } else {
                test::HoldButtons({ stage.press });
                r.releaseAt = r.frame + 1;
                r.stage++;
            }
        }
    }
    SIM_RunHostFrame();
}

[[noreturn]] void RunGame()
{
    GX_ResetHardwareImages();
    Port_RunGame();
}

// A fresh scratch directory with the data tree, and a saved game standing
// on the tree's field map.
bool PrepareDirectory()
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "game_idle_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    test::WriteTitleDataTree();
    pid_t saver = fork();
    if (saver == 0) {
        SaveData *save = test::StartSaveContainer();
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)) = { 3, -1, 7, 9, 1 };
        _exit(SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 2);
    }
    int status = 0;
    waitpid(saver, &status, 0);
    // The options the program writes itself on its first start.
    std::filesystem::remove("sim_config.ini");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program in a child up to the last stage, measured there; the
// child's line of figures, or empty.
std::string RunToStage(const Stage *stages)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[1]);
        sRun = Run {};
        sRun.stages = stages;
        OS_SetHostFrameHook(StageFrame);
        SIM_SetGameEntry(RunGame);
        char name[] = "zul";
        char *argv[] = { name, nullptr };
        SIM_Main(1, argv);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    size_t at = output.find("idle ");
    return at == std::string::npos ? output : output.substr(at);
}

void MeasureStage(benchmark::State &state, const Stage *stages)
{
    const char *display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display");
        return;
    }
    if (!PrepareDirectory()) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    for (auto _ : state) {
        std::string line = RunToStage(stages);
        double fps = 0;
        double cores = 0;
        double resident = 0;
        int scale = 0;
        if (std::sscanf(line.c_str(), "idle fps %lf cores %lf resident %lf scale %d", &fps, &cores, &resident, &scale)
            != 4) {
            state.SkipWithError(("the state was not reached: " + line).c_str());
            return;
        }
        state.counters["fps"] = fps;
        state.counters["cores_busy"] = cores;
        state.counters["resident_MiB"] = resident;
        state.counters["render_scale"] = scale;
    }
}

const Stage kToTheTitle[] = {
    { &OpeningMovie_ProcessTemplate, SIM_BUTTON_A },
    { &TitleScreen_ProcessTemplate, SIM_BUTTON_COUNT },
};

const Stage kToTheOverworld[] = {
    { &OpeningMovie_ProcessTemplate, SIM_BUTTON_A },
    { &TitleScreen_ProcessTemplate, SIM_BUTTON_START },
    { &MainMenuApp, SIM_BUTTON_A },
    { &FieldProcess_ContinueTemplate, SIM_BUTTON_COUNT },
};

void BM_IdleOnTheTitle(benchmark::State &state)
{
    MeasureStage(state, kToTheTitle);
}
BENCHMARK(BM_IdleOnTheTitle)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleInTheOverworld(benchmark::State &state)
{
    MeasureStage(state, kToTheOverworld);
}
BENCHMARK(BM_IdleInTheOverworld)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
