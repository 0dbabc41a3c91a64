// The bag's frame in which A opens the item menu: the item's parameters
// read from the item archive (nothing of it read before for that item: each
// press takes the next of 30 items), the command list built, the menu and
// its prompt drawn, over archive 13 from the builder. B closes the menu
// untimed between presses. p50 and p99 are the counters.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/bag_archive.h"
#include "support/battle_bag_data.h"
#include "support/frame_percentiles.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Opens the item menu from the bag's list once per iteration and times only the frame that
// receives the A press. The set-up writes the archives, fills a pocket with 30 items and steps the
// process until the list state is reached. Frame carries both the timed and the untimed steps, so
// the program moves through the same sequence in each. Between samples the menu is closed and the
// cursor moved, so an iteration must begin with the list showing and no button held.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u16 kFirstItem = 20;
constexpr u32 kItems = 30;

// The buttons go in before Input_Update so that this same frame sees them. The default empty list
// gives a frame with no button held, which the callers put between presses.
void Frame(Process *process, const std::vector<SimButton> &buttons = {})
{
    test::HoldButtons(buttons);
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_Bag_APressOpensTheItemMenu(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    test::WriteTitleDataTree();
    // The title's banks go in first and the bag's are laid over them, so a bank number found in
    // both keeps the bag's text. One write then holds both sets.
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    for (auto &[bank, data] : test::BagTextBanks()) {
        banks[bank] = data;
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({ { ITEM_PARAM_PRICE, 100 } }));
    test::WriteGameArchive(15, items);
    test::WriteBagArchive();
    test::WriteItemIconArchive({ { 0, { 1, 2 } } });
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_Load(0, kHeap);
    Font_Load(1, kHeap);
    Bag *bag = SaveData_GetBag(save);
    for (u32 i = 0; i < kItems; i++) {
        *Bag_GetPocketSlot(bag, BAG_POCKET_ITEMS, i) = { static_cast<u16>(kFirstItem + i), 1 };
    }
    // The pocket list has no count with it; BAG_POCKET_LIST_END closes it.
    const u8 pockets[] = { 0, BAG_POCKET_LIST_END };
    BagScreenArgs *args = BagScreenArgs_NewWithPockets(bag, pockets, kHeap);
    BagScreenArgs_Init(args, save, BAG_SCREEN_MODE_FIELD, nullptr);
    Process *process = Process_Create(&BagScreen_ProcessTemplate, args, kHeap);
    // The null test comes first because no app is running in the early frames. The limit of 60
    // turns a start that never reaches the list into an error instead of a hang.
    for (int i = 0; i < 60 && (BagApp_GetRunning() == nullptr || BagApp_GetRunning()->state != BAG_APP_STATE_LIST);
         i++) {
        Frame(process);
    }
    if (BagApp_GetRunning() == nullptr || BagApp_GetRunning()->state != BAG_APP_STATE_LIST) {
        state.SkipWithError("the bag's list was not reached");
        return;
    }
    std::vector<double> times;
    u32 row = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Frame(process, { SIM_BUTTON_A });
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // sample.
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (BagApp_GetRunning()->state != BAG_APP_STATE_ITEM_MENU) {
            state.SkipWithError("A did not open the item menu");
            break;
        }
        // A is let go before B goes down, and B before the cursor moves, so each press starts from
        // a released state.
        Frame(process);
        Frame(process, { SIM_BUTTON_B });
        Frame(process);
        // On to the next item, wrapping to the first.
        const bool last = ++row == kItems;
        if (last) {
            row = 0;
        }
        // The first 29 items each take one Down. After the thirtieth, row goes from 29 to 30, last
        // is true, and 29 Ups bring the cursor back to the top.
        for (u32 step = 0; step < (last ? kItems - 1 : 1); step++) {
            Frame(process, { last ? SIM_BUTTON_UP : SIM_BUTTON_DOWN });
            Frame(process);
        }
    }
    test::ReportFramePercentiles(state, times);
    for (int i = 0; i < 120 && BagApp_GetRunning() != nullptr; i++) {
        Frame(process, { SIM_BUTTON_B });
        Frame(process);
    }
    // The process was given args, so it is freed before them.
    Process_Free(process);
    Heap_Free(args);
    Font_Unload(0);
    Font_Unload(1);
}

// 300 iterations are ten rounds of the 30 items.
BENCHMARK(BM_Bag_APressOpensTheItemMenu)->Iterations(300);

} // namespace
