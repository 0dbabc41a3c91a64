// The phrase input's start on the test banks of every phrase word and the
// test graphics: the application's init (heaps, the word table with its
// eleven banks open and both arrangements built, the display with its
// layers, sprites and five modules) timed over its first two frames; and the high-water marks of heap 34 over a run
// that picks two words and of heap 40 over a mail written line by line.
#include "game/mail/mail_args.h"
#include "game/mail/mail_host.h"
#include "game/phrase_input/phrase_input.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/frame_percentiles.h"
#include "support/input_registers.h"
#include "support/mail_keys.h"
#include "support/phrase_graphics_data.h"
#include "support/phrase_input_keys.h"
#include "support/phrase_word_data.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Keeps the smallest free size seen in each of two application heaps, from which the benchmarks
// work out peak use. Frame feeds in the held buttons, runs one frame and ends by taking a sample,
// so every frame of a run counts, timed or not. One benchmark times the phrase input's first two
// frames and then plays a key script to its end; the other writes whole mails. Both subtract the
// lowest free size from the heap's host size.
struct Lows {
    // Starts at the largest u32, so the first real sample replaces it.
    u32 heap34 = ~0u;
    u32 heap40 = ~0u;
};

// The heaps exist only during part of a run, so each is checked before its size is asked for. Free
// sizes of 900, 300 and 700 leave 300 as the low, and in a heap of 1000 that is a peak of 700.
// Memory taken and given back within one frame goes unseen.
void Sample(Lows &lows)
{
    if (Heap_Exists(PHRASE_INPUT_HEAP)) {
        lows.heap34 = std::min(lows.heap34, Heap_GetFreeSize(PHRASE_INPUT_HEAP));
    }
    if (Heap_Exists(MAIL_HOST_HEAP)) {
        lows.heap40 = std::min(lows.heap40, Heap_GetFreeSize(MAIL_HOST_HEAP));
    }
}

bool Frame(Process *process, Lows &lows, const std::vector<SimButton> &held)
{
    // The buttons must be set before Input_Update, which takes them in for this frame.
    test::HoldButtons(held);
    Input_Update();
    const bool ended = Process_Run(process) != 0;
    SysTask_RunList(SysTask_GetMainList());
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetVBlankList());
    Sample(lows);
    return ended;
}

// The unnamed directory parameter is not used; it makes the caller have a TempDir in place before
// the test files are written.
void SetUp(test::TempDir &, SaveData **save)
{
    *save = test::StartSaveContainer();
    test::StartPxiChannel();
    Input_Init();
    SysTask_InitSystemLists();
    test::WritePhraseBanks();
    test::WritePhraseGraphics();
}

void BM_PhraseInput_Start(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = nullptr;
    SetUp(dir, &save);
    std::vector<double> micros;
    // Declared outside the loop, so the low is the lowest over all iterations and not that of the
    // last run.
    Lows lows;
    for (auto _ : state) {
        PhraseInputArgs *args = PhraseInputArgs_New(PHRASE_INPUT_TWO_WORDS, 0, save, HEAP_ID_APPLICATION);
        Process *process = Process_Create(&PhraseInput_ProcessTemplate, args, HEAP_ID_APPLICATION);
        const auto start = std::chrono::steady_clock::now();
        // The init step and its set-up command: two frames.
        Frame(process, lows, {});
        Frame(process, lows, {});
        // The percentiles come from this span alone. The library's own time per iteration also
        // includes making the arguments and the process, as it is paused only afterwards.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        // Picks a word, moves right, picks a second and confirms, which brings the application to
        // its own end before it is freed.
        test::PhraseKeys keys(test::Concat({ test::PhraseGroupWordKeys(4, 3), { SIM_BUTTON_RIGHT },
            test::PhraseGroupWordKeys(9, 12), test::PhraseConfirmKeys() }));
        // All the work is in the condition: each turn takes the next keys and runs a frame until
        // the process ends. The limit stops a script that never gets there.
        for (int i = 0; i < 2000 && !Frame(process, lows, keys.Next()); ++i) {
        }
        Process_Free(process);
        PhraseInputArgs_Free(args);
        state.ResumeTiming();
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["heap34_high_bytes"] = Heap_HostSize(PHRASE_INPUT_HEAP_SIZE) - lows.heap34;
    state.counters["heap34_bytes"] = Heap_HostSize(PHRASE_INPUT_HEAP_SIZE);
    test::ReleaseAllInput();
}

void BM_MailHost_WriteTwoLines(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = nullptr;
    SetUp(dir, &save);
    Lows lows;
    u32 written = 0;
    for (auto _ : state) {
        MailArgs *args = MailArgs_NewCompose(save, 2, 0, 3, HEAP_ID_APPLICATION);
        Process *process = Process_Create(&MailHostApp, args, HEAP_ID_APPLICATION);
        // The key script for one phrase input. It is handed over twice below, once for each mail
        // line that is edited, so the two lists must be changed together.
        const std::vector<SimButton> line = test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseGroupWordKeys(4, 0),
            test::PhraseConfirmKeys() });
        test::MailKeys keys(test::Concat({ test::MailEditLineKeys(0), test::MailEditLineKeys(1), test::MailFinishKeys() }),
            test::Concat({ line, line }));
        for (int i = 0; i < 4000 && !Frame(process, lows, keys.Next()); ++i) {
        }
        // Has to be read before the arguments are freed.
        written += MailArgs_WasWritten(args);
        Process_Free(process);
        MailArgs_Free(args);
    }
    state.counters["heap40_high_bytes"] = Heap_HostSize(MAIL_HOST_HEAP_SIZE) - lows.heap40;
    state.counters["heap40_bytes"] = Heap_HostSize(MAIL_HOST_HEAP_SIZE);
    state.counters["written"] = written;
    test::ReleaseAllInput();
}

// Fixed counts spare the library's trial runs, each of which would repeat the whole set-up and the
// key scripts.
BENCHMARK(BM_PhraseInput_Start)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailHost_WriteTwoLines)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
