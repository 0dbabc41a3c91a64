// The storage box's frames on a save whose boxes are all full, on the test
// data of archives 18 and 19 and banks 18 and 19: the opening (set-up,
// 30 icons and fade) and a box scroll into a full box (30 icon reads and
// loads), each frame timed on its own so the
// worst frame shows beside p50 and p99; the high-water marks of heaps 9
// and 10 over the run are reported as counters.
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/storage_box_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Run {
    std::vector<double> frames;
    u32 workLow = ~0u;
    u32 displayLow = ~0u;
};

void Sample(Run &run)
{
    run.workLow = std::min(run.workLow, Heap_GetFreeSize(STORAGE_BOX_WORK_HEAP));
    run.displayLow = std::min(run.displayLow, Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP));
}

// One frame in the main loop's order, timed.
bool Frame(Process *process, Run &run, const std::vector<SimButton> &held = {})
{
    test::HoldButtons(held);
    Input_Update();
    const auto start = std::chrono::steady_clock::now();
    const bool ended = Process_Run(process) != 0;
    if (!ended) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        Sample(run);
    }
    run.frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return ended;
}

void Report(benchmark::State &state, std::vector<double> frames, const Run &run)
{
    std::sort(frames.begin(), frames.end());
    auto at = [&frames](double q) { return frames[static_cast<size_t>(q * (frames.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back();
    state.counters["budget_ms"] = 16.6;
    state.counters["heap9_high_bytes"] = Heap_HostSize(STORAGE_BOX_WORK_HEAP_SIZE) - run.workLow;
    state.counters["heap10_high_bytes"] = Heap_HostSize(STORAGE_BOX_DISPLAY_HEAP_SIZE) - run.displayLow;
}

// The box's data and fonts, and a save whose 18 boxes are full; with the
// field move, every creature knows move 57.
SaveData *StartFullBoxes(bool knowFieldMove)
{
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    test::WriteStorageBoxArchive();
    test::WriteStorageBoxBanks();
    test::WriteStorageBoxIcons();
    test::SpeciesFields kinds;
    kinds.growthRate = 1;
    test::WriteCreatureKindArchives(kinds);
    std::vector<u16> regional(150, 0);
    for (u16 n = 0; n < 150; n++) {
        regional[n] = static_cast<u16>(n + 1);
    }
    test::WriteGameArchive(145, { test::RegionalIndexMember(regional) });
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    BoxStorage_InitEmpty(boxes);
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            test::PlainCreature plain;
            plain.personality = box * 30 + slot;
            plain.Put(test::PLAIN_A, 0, 2, 1 + (box * 30 + slot) % 493);
            if (knowFieldMove) {
                plain.Put(test::PLAIN_B, 0, 2, 57);
            }
            boxes->creatures[box][slot] = test::EncodeBoxCreature(plain);
        }
    }
    return save;
}

void BM_StorageBox_OpenAndScrollIntoAFullBox(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = StartFullBoxes(false);
    std::vector<double> open;
    std::vector<double> scroll;
    Run run;
    u32 scrollReads = 0;
    for (auto _ : state) {
        StorageBoxArgs args { save, 2, 0 };
        Process *process = Process_Create(&StorageBox_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        run.frames.clear();
        for (int i = 0; i < 20; i++) {
            Frame(process, run);
        }
        open.insert(open.end(), run.frames.begin(), run.frames.end());
        run.frames.clear();
        const auto *app = static_cast<const StorageBoxApp *>(process->data);
        const u32 before = app->display->sprites != nullptr ? app->display->sprites->iconReads : 0;
        Frame(process, run, { SIM_BUTTON_R });
        for (int i = 0; i < 40; i++) {
            Frame(process, run);
        }
        scrollReads = (app->display->sprites != nullptr ? app->display->sprites->iconReads : 0) - before;
        scroll.insert(scroll.end(), run.frames.begin(), run.frames.end());
        Frame(process, run, { SIM_BUTTON_B });
        for (int i = 0; i < 3; i++) {
            Frame(process, run);
        }
        Frame(process, run, { SIM_BUTTON_B });
        for (int i = 0; i < 60 && !Frame(process, run); i++) {
        }
        Process_Free(process);
    }
    Report(state, scroll, run);
    state.counters["open_max_ms"] = *std::max_element(open.begin(), open.end());
    state.counters["scroll_icon_reads"] = scrollReads;
    test::ReleaseAllInput();
}

BENCHMARK(BM_StorageBox_OpenAndScrollIntoAFullBox)->Iterations(50)->Unit(benchmark::kMillisecond);

// p50, p99 and max of a phase's frames under its own prefix.
void ReportPhase(benchmark::State &state, const char *prefix, std::vector<double> frames)
{
    if (frames.empty()) {
        return;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&frames](double q) { return frames[static_cast<size_t>(q * (frames.size() - 1))]; };
    state.counters[std::string(prefix) + "_p50_ms"] = at(0.5);
    state.counters[std::string(prefix) + "_p99_ms"] = at(0.99);
    state.counters[std::string(prefix) + "_max_ms"] = frames.back();
}

// The creature moves over 18 full boxes and a party of two: the release
// check's frames (each scans 15 slots; the whole check 37 frames), the
// strip's opening (its first frame draws 7 miniatures of 30 colour-class
// reads each) and a put-down (its last frame re-makes the box's 30 icons).
void BM_StorageBox_ReleaseCheckStripAndPutDown(benchmark::State &state)
{
    test::TempDir dir;
    // Every creature knows the first field move: the scan counts all.
    SaveData *save = StartFullBoxes(true);
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    for (u16 kind : { 20, 21 }) {
        CreatureRecord member = test::MakeCreature({ .species = kind });
        const u32 hp = 10;
        Creature_SetValue(&member, CREATURE_VALUE_HP, &hp);
        Party_AddCreature(party, &member);
    }
    std::vector<double> release;
    std::vector<double> strip;
    std::vector<double> putDown;
    Run run;
    auto press = [&run](Process *process, SimButton button, int frames) {
        Frame(process, run, { button });
        for (int i = 0; i < frames; i++) {
            Frame(process, run);
        }
    };
    for (auto _ : state) {
        StorageBoxArgs args { save, 2, 0 };
        Process *process = Process_Create(&StorageBox_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        for (int i = 0; i < 20; i++) {
            Frame(process, run);
        }
        auto *app = static_cast<StorageBoxApp *>(process->data);
        if (app == nullptr) {
            state.SkipWithError("the box did not open");
            Process_Free(process);
            break;
        }
        // The check on slot 0's creature, frame by frame.
        StorageBox_StartReleaseCheck(app);
        for (int i = 0; i < 40 && StorageBox_IsReleaseCheckDone(app) == 0; i++) {
            const auto start = std::chrono::steady_clock::now();
            SysTask_RunList(SysTask_GetMainList());
            release.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // Slot 0 picked up (the menu's first command) and put back.
        press(process, SIM_BUTTON_A, 3);
        press(process, SIM_BUTTON_A, 20);
        press(process, SIM_BUTTON_A, 3);
        run.frames.clear();
        press(process, SIM_BUTTON_A, 20);
        putDown.insert(putDown.end(), run.frames.begin(), run.frames.end());
        // The tray, party slot 1, its store command: the strip opens.
        for (int i = 0; i < 5; i++) {
            press(process, SIM_BUTTON_DOWN, 8);
        }
        press(process, SIM_BUTTON_A, 40);
        press(process, SIM_BUTTON_RIGHT, 8);
        press(process, SIM_BUTTON_A, 3);
        for (int i = 0; i < 3; i++) {
            press(process, SIM_BUTTON_DOWN, 2);
        }
        run.frames.clear();
        press(process, SIM_BUTTON_A, 20);
        strip.insert(strip.end(), run.frames.begin(), run.frames.end());
        // B leaves the strip, the tray, then the box (B on its question).
        bool ended = false;
        for (int i = 0; i < 600 && !ended; i++) {
            ended = Frame(process, run, i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        if (!ended) {
            state.SkipWithError("the box did not close");
            Process_Free(process);
            break;
        }
        Process_Free(process);
    }
    ReportPhase(state, "release", release);
    ReportPhase(state, "strip", strip);
    ReportPhase(state, "put_down", putDown);
    state.counters["release_frames"] = static_cast<double>(release.size()) / static_cast<double>(state.iterations());
    state.counters["budget_ms"] = 16.6;
    test::ReleaseAllInput();
}

BENCHMARK(BM_StorageBox_ReleaseCheckStripAndPutDown)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
