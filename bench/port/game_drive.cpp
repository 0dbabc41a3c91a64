/*
 * Runs the game in a forked child and steers it from a hook on the host's frame, reading the
 * game's own structures to decide when to press keys. RunDrive forks, sends the child's standard
 * output through a pipe and returns the text. In the child, DriveHostFrame works through the
 * steps, with sDrive carrying the progress from frame to frame. The predicates and key helpers are
 * for those steps' callbacks, as they need the child's live game and frame count. The Prepare
 * functions come before RunDrive, because the child inherits the working directory they leave.
 */
#include "game_drive.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/data/items/bag.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/party_gifts.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive_cache.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "gx/gx_reset.h"
#include "os/os_irq.h"
#include "reg/reg_memory.h"
#include "port/port_game.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/input_registers.h"
#include "support/play_data_tree.h"
#include "support/process_usage.h"
#include "support/save_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

struct Drive {
    const std::vector<DriveStep> *steps = nullptr;
    size_t step = 0;
    // Frames in a row that ready has held; a single miss puts it back to 0.
    int readyFor = 0;
    int frame = 0;
    // The frame at which the keys are let go. Frames count up from 1, so -1 never comes.
    int releaseAt = -1;
    int stepFrom = 0; // the frame the step began
    bool measuring = false;
    // Calls to MeasureFrame, including the first one, which only starts the clocks.
    int measuredFrames = 0;
    std::chrono::steady_clock::time_point start;
    double cpuStart = 0;
    std::chrono::steady_clock::time_point programStart;
};

Drive sDrive;

// _exit skips the exit handlers copied from the parent, and with them the flushing of stdio, hence
// the fflush. The exit status is 0 even when a step failed: the reader goes by the printed line.
[[noreturn]] void EndDrive(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
    _exit(0);
}

// The measuring step's frame: its first starts the clocks, the one past
// its time reports.
bool MeasureFrame(const DriveStep &step)
{
    Drive &d = sDrive;
    if (d.measuredFrames++ == 0) {
        d.start = std::chrono::steady_clock::now();
        d.cpuStart = test::ProcessCpuSeconds();
        return false;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - d.start).count();
    if (wall < step.measureSeconds) {
        return false;
    }
    // The first call opened the interval without completing a frame, so it is taken off: the 301st
    // call at 5.0 s gives 300 / 5.0 = 60 fps. Cores are CPU seconds over wall seconds, so 2.5 s of
    // CPU in those 5 s prints 0.500.
    std::printf("idle fps %.2f cores %.3f resident %.1f scale %d\n", (d.measuredFrames - 1) / wall,
        (test::ProcessCpuSeconds() - d.cpuStart) / wall, ResidentMiB(), SIM_GetRenderScale());
    std::fflush(stdout);
    return true;
}

void DriveHostFrame()
{
    Drive &d = sDrive;
    d.frame++;
    // Due releases come before the step's callbacks, so a key pressed again in this same frame
    // stays down for it.
    if (d.frame == d.releaseAt) {
        test::ReleaseAllInput();
    }
    // Must precede the indexing below. An empty list ends here on the first frame.
    if (d.step == d.steps->size()) {
        EndDrive("drive done");
    }
    const DriveStep &step = (*d.steps)[d.step];
    bool acts = false;
    if (step.meanwhile) {
        step.meanwhile();
    }
    if (d.measuring) {
        acts = MeasureFrame(step);
    } else {
        // With settle 10 the step acts on the tenth ready frame in a row. A settle of 0 would pass
        // without ready ever being true, so 1 is the least that waits.
        d.readyFor = step.ready() ? d.readyFor + 1 : 0;
        if (d.readyFor >= step.settle) {
            if (step.measureSeconds > 0) {
                d.measuring = true;
                d.measuredFrames = 0;
                // Starts the clocks in this frame. The result is always false on a first call, so
                // it is dropped.
                MeasureFrame(step);
            } else {
                acts = true;
            }
        }
    }
    // act runs after meanwhile in the same frame, so the release time set by its key press is the
    // one that stands.
    if (acts) {
        if (step.act) {
            step.act();
        }
        d.step++;
        d.stepFrom = d.frame;
        d.readyFor = 0;
        d.measuring = false;
    }
    // A step that has just acted has a difference of 0, so this catches only one still waiting or
    // measuring. Measuring does not restart the count: at 60 fps a 10 s measure uses 600 of the
    // default 2400 frames, on top of the wait.
    if (d.frame - d.stepFrom > step.maxFrames) {
        std::string line = "step " + step.name + " never came";
        EndDrive(line.c_str());
    }
    // Comes last, so the host's frame runs with this frame's presses and releases in place.
    SIM_RunHostFrame();
}

[[noreturn]] void RunGame()
{
    GX_ResetHardwareImages();
    Port_RunGame();
}

FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

PlayerAvatar *Avatar()
{
    return Field() != nullptr ? FieldSystem_GetPlayerAvatar(Field()) : nullptr;
}

// The process running on top of the field, or null if any link is absent. It may be any screen, so
// compare steps.main before casting its data.
Process *FieldChild()
{
    FieldSystem *field = Field();
    return field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
}

// Null until the battle process reaches BATTLE_APP_RUN, even though BattleRunning is already true
// during its earlier stages.
BattleSystem *Battle()
{
    Process *process = BattleRunning() ? FieldChild() : nullptr;
    return process != nullptr && process->subState == BATTLE_APP_RUN
        ? static_cast<BattleSystem *>(Process_GetData(process))
        : nullptr;
}

const BattleMenu *CommandMenu()
{
    return Battle() != nullptr ? Battle()->bottomScreen : nullptr;
}

// The right screen alone is not enough: the menu must also be idle and its input not blocked.
bool MenuShows(s32 screen)
{
    const BattleMenu *menu = CommandMenu();
    return menu != nullptr && menu->screen == screen && BattleMenu_IsIdle(menu) != 0 && menu->inputBlocked == 0;
}

// The start menu need not be the innermost task, so the search climbs from the current task
// through its parents and knows the menu by its function.
StartMenu *Menu()
{
    FieldSystem *field = Field();
    for (FieldTask *task = field != nullptr ? field->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

} // namespace

std::string RunDrive(const std::vector<DriveStep> &steps)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    // Text still buffered at the fork would be copied into the child and come out a second time,
    // through the pipe.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[1]);
        sDrive = Drive {};
        // The pointer stays good because the fork copied the parent's memory. For the same reason,
        // whatever the callbacks change is lost to the parent.
        sDrive.steps = &steps;
        sDrive.programStart = std::chrono::steady_clock::now();
        OS_SetHostFrameHook(DriveHostFrame);
        SIM_SetGameEntry(RunGame);
        char name[] = "zul";
        char *argv[] = { name, nullptr };
        SIM_Main(1, argv);
        // Should SIM_Main return, the child must end here and not carry on with the parent's
        // benchmarks.
        _exit(0);
    }
    // While the parent holds the write end open, its read would never see the end of the output.
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    // Reading to the end before waitpid keeps the child from blocking forever on a full pipe.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    return output;
}

// Pressed in a step at frame 100 with frames 3, the keys are down for host frames 100, 101 and 102
// and let go at the start of 103. A new press replaces the release still pending.
void Press(const std::vector<SimButton> &buttons, int frames)
{
    test::HoldButtons(buttons);
    sDrive.releaseAt = sDrive.frame + frames;
}

void Hold(const std::vector<SimButton> &buttons)
{
    test::HoldButtons(buttons);
    // Cancels the release an earlier Press left pending, which would otherwise end this hold.
    sDrive.releaseAt = -1;
}

int DriveFrame()
{
    return sDrive.frame;
}

double SecondsSinceStart()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - sDrive.programStart).count();
}

double ResidentMiB()
{
    return static_cast<double>(test::ProcessStatusKiB("VmRSS:")) / 1024.0;
}

std::string MemoryLine()
{
    const struct mallinfo2 heap = mallinfo2();
    // The game heaps live in the main memory image: its pages once touched.
    const long page = sysconf(_SC_PAGESIZE);
    // mincore wants a page-aligned start, so the address is rounded down: with 4096-byte pages,
    // 0x12345 becomes 0x12000. The length grows by the same amount.
    const uintptr_t first = reinterpret_cast<uintptr_t>(MainMemoryImage) & ~static_cast<uintptr_t>(page - 1);
    const size_t length = reinterpret_cast<uintptr_t>(MainMemoryImage) + MAIN_MEMORY_IMAGE_SIZE - first;
    // One byte per page, rounded up: a length of 4097 needs two.
    std::vector<unsigned char> pages((length + static_cast<size_t>(page) - 1) / static_cast<size_t>(page));
    size_t touched = 0;
    if (mincore(reinterpret_cast<void *>(first), length, pages.data()) == 0) {
        for (unsigned char p : pages) {
            // Only the low bit says that the page is resident. If mincore fails, the count stays 0
            // and the line shows 0.0 MiB.
            touched += p & 1;
        }
    }
    char line[200];
    // uordblks leaves out blocks that malloc mapped on their own, so hblkhd is added; the mapped
    // figure is therefore part of the one in use.
    std::snprintf(line, sizeof line,
        "resident %.1f MiB, C heap in use %.1f MiB, free %.1f MiB (mapped %.1f MiB), main memory image %.1f MiB",
        ResidentMiB(), static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0,
        static_cast<double>(heap.fordblks) / 1048576.0, static_cast<double>(heap.hblkhd) / 1048576.0,
        static_cast<double>(touched * static_cast<size_t>(page)) / 1048576.0);
    return line;
}

std::string PoolsLine()
{
    const SIM::G3::GeometryEngine *engine = SIM_GetGeometryEngine();
    size_t texels = 0;
    for (const auto &entry : engine->textureCache) {
        texels += static_cast<size_t>(entry.second->width) * entry.second->height;
    }
    size_t spareBytes = 0;
    for (const auto &spare : engine->spareDrawCalls) {
        // Counts the vertices a spare has room for, not those it last held, since the room is what
        // stays allocated.
        spareBytes += sizeof(SIM::G3::DrawCall) + spare->vertexCapacity * sizeof(SIM::G3::Vertex);
    }
    char line[256];
    // A decoded texel is counted as 4 bytes, so one 256 x 256 texture adds 256 KiB.
    std::snprintf(line, sizeof line,
        "archive cache %.2f MiB (bound %.0f MiB), 3D textures %zu (%zu KiB decoded, gone after %u idle frames), "
        "spare draw calls %zu (%.2f MiB, bound %zu of %llu vertices)",
        static_cast<double>(ArchiveCache_GetKeptBytes()) / 1048576.0,
        static_cast<double>(ArchiveCache_GetKeptLimit()) / 1048576.0, engine->textureCache.size(),
        texels * 4 / 1024, SIM::G3::TEXTURE_IDLE_FRAMES, engine->spareDrawCalls.size(),
        static_cast<double>(spareBytes) / 1048576.0, SIM::G3::SPARE_DRAW_CALL_LIMIT,
        static_cast<unsigned long long>(SIM::G3::SPARE_DRAW_CALL_VERTICES));
    return line;
}

bool PrepareDirectory(const char *name, void (*writeTree)(), const std::function<void(SaveData *)> &fillSave)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The change of directory lasts after the return: writeTree, the saver and the later game run
    // all work from it. Anything left under this name by an earlier run has been deleted.
    std::filesystem::current_path(dir);
    writeTree();
    // The save container is the game's; a child writes the file and ends.
    pid_t saver = fork();
    if (saver == 0) {
        SaveData *save = test::StartSaveContainer();
        fillSave(save);
        _exit(SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 2);
    }
    int status = 0;
    waitpid(saver, &status, 0);
    // The options the program writes itself on its first start.
    std::filesystem::remove("sim_config.ini");
    // A saver killed by a signal has no exit status, so WIFEXITED is asked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PreparePlayDirectory(const char *name, int mapId, int x, int z, int direction, int balls)
{
    // Capturing by reference is fine here: fillSave runs before PrepareDirectory returns.
    return PrepareDirectory(name, test::WritePlayDataTree, [&](SaveData *save) {
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)) = { mapId, -1, x, z, direction };
        // The person's gift, as its script gives it.
        for (u32 kind : { test::kPlayGiftKind, test::kPlaySecondGiftKind }) {
            Party_GiveNewCreature(HEAP_ID_APPLICATION, save, kind, test::kPlayGiftLevel, 0, 0, 0);
        }
        VarsFlags *flags = SaveData_GetVarsFlags(save);
        VarsFlags_SetFlag(flags, test::kPlayGiftFlag);
        *VarsFlags_GetVarAddress(flags, START_MENU_VAR_STARTER) = 1;
        VarsFlags_SetFlag(flags, START_MENU_FLAG_BAG_OBTAINED);
        if (balls > 0) {
            Bag_TryAddItem(SaveData_GetBag(save), 1, static_cast<u16>(balls), HEAP_ID_APPLICATION);
        }
    });
}

// Requires an active map, no field task, a finished wipe and a free player, so a key pressed now
// goes to walking or talking and not to a script or a fade.
bool FieldOpen()
{
    FieldSystem *field = Field();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && Avatar() != nullptr && PlayerAvatar_IsFree(Avatar());
}

// -1 stands for no player; check FieldOpen before comparing positions.
int PlayerX()
{
    return Avatar() != nullptr ? PlayerAvatar_GetX(Avatar()) : -1;
}

// A process is known by its main function. This says only that the battle app is there, not that
// its menu can be read.
bool BattleRunning()
{
    const Process *process = FieldChild();
    return process != nullptr && process->steps.main == BattleApp_Main;
}

bool OnCommandScreen()
{
    return MenuShows(BATTLE_MENU_COMMAND_ENTRY) || MenuShows(BATTLE_MENU_COMMAND);
}

bool MenuShowsMoves()
{
    return MenuShows(BATTLE_MENU_MOVES_SCREEN);
}

void ThroughBattleMessages()
{
    static u32 frame;
    const BattleMenu *menu = CommandMenu();
    // The counter moves only while a battle runs. A one-frame press every fourth frame leaves
    // three frames with the key up, so each A is a new press. No menu yet counts as a message.
    if (BattleRunning() && ++frame % 4 == 0 && (menu == nullptr || menu->screen == BATTLE_MENU_BLANK)) {
        Press({ SIM_BUTTON_A });
    }
}

void FightByKeys()
{
    static u32 frame;
    // Down one frame and up the next, the fastest rate that still gives separate presses.
    if (BattleRunning() && ++frame % 2 == 0) {
        Press({ SIM_BUTTON_A });
    }
}

void WalkTowards(int x)
{
    if (FieldOpen() && PlayerX() != x) {
        // Called every frame, this acts as a steady hold: the release falls due at the start of
        // the next frame and the key goes down again before the host's frame runs.
        Press({ PlayerX() < x ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT });
    }
}

bool StartMenuOn(int entry)
{
    const StartMenu *menu = Menu();
    // Compares the entry stored at the cursor's row, not the row number.
    return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone() && menu->entries[menu->cursorRow] == entry;
}

void StartMenuTo(int entry)
{
    static u32 frame;
    const StartMenu *menu = Menu();
    // The counter stands last, so it advances only while the menu is ready and on another entry.
    if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone() && menu->entries[menu->cursorRow] != entry
        && ++frame % 4 == 0) {
        Press({ SIM_BUTTON_DOWN });
    }
}

bool PartyMenuIn(unsigned state)
{
    // data is checked for null here, which PartyMenuSummaryCommand relies on when it casts it.
    const Process *child = FieldChild();
    return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main && child->data != nullptr
        && child->subState == state && ScreenWipe_IsDone();
}

bool PartyMenuSummaryCommand()
{
    if (!PartyMenuIn(PARTY_MENU_STATE_COMMANDS)) {
        return false;
    }
    const auto *menu = static_cast<const PartyMenu *>(FieldChild()->data);
    return menu->commands[menu->commandPosition] == 1;
}

bool SummaryShown()
{
    const Process *child = FieldChild();
    return child != nullptr && child->steps.main == SummaryScreen_ProcessTemplate.main && child->data != nullptr
        && child->subState == SUMMARY_STATE_PAGES && ScreenWipe_IsDone();
}

bool BagShown()
{
    const BagApp *bag = BagApp_GetRunning();
    return bag != nullptr && bag->state == BAG_APP_STATE_LIST && ScreenWipe_IsDone();
}

bool BoxShown()
{
    const Process *child = FieldChild();
    // The cast below is valid only for the storage box's own process with its data in place.
    if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main || child->data == nullptr) {
        return false;
    }
    const auto *app = static_cast<const StorageBoxApp *>(child->data);
    // Settled means no sub-handler at work, the area step at 0 and all display tasks finished.
    return app->subHandler == nullptr && app->areaStep == 0 && BoxDisplay_AreAllTasksDone(app->display) != 0
        && ScreenWipe_IsDone();
}

bool HasDisplay(benchmark::State &state)
{
    const char *display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none. On false the benchmark is already marked as skipped, and
    // the caller only has to return.
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display");
        return false;
    }
    return true;
}

bool IsShowing(const ProcessTemplate &screen)
{
    // Looks at the main loop's current process, whereas FieldChild sees only what runs under the
    // field.
    const Process *process = Main_GetCurrentProcess();
    return process != nullptr && process->steps.main == screen.main && process->state == PROCESS_STATE_MAIN
        && ScreenWipe_IsDone();
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    // Holds a reference, so the template must outlive the step: pass a global one, never a
    // temporary.
    return [&screen] { return IsShowing(screen); };
}

std::function<void()> Pressing(SimButton button)
{
    return [button] { Press({ button }); };
}

} // namespace bench
