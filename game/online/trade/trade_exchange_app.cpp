/*
 * Runs the trade exchange as a process: it sets up the heap, the shared display and the wireless
 * driver, then plays one sub-screen after another until one asks to end. Each frame steps the
 * online library and the web client first, then one entry of kFrameSteps, which leads a screen
 * through init, wipe in, main, wipe out and exit. The screens share a single TradeExchangeWork and
 * choose their successor through work->screen. A screen that starts a child application sets
 * rebuildDisplay, and the display is then released after its init and rebuilt before its exit.
 */
#include "game/online/trade/trade_exchange_app.h"

#include "game/online/trade/trade_deposit_screens.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_search_screens.h"
#include "game/online/trade/trade_trainer_sprites.h"
#include "game/online/trade/trade_transfer_screen.h"

#include "game/data/storage/box_storage.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/system/input/input.h"
#include "game/online/online_heap.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include "auth/hlx_internet.h"
#include "base/hlx_memory.h"
#include "heap/exp_heap.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x70000;
// The online library's heap is created out of the trade heap, so these 0x20000 bytes come off the
// 0x70000 above and leave 0x50000 for the work, the display and the screens.
constexpr u32 kOnlineHeapSize = 0x20000;
constexpr u16 kBoxCount = 18;

// The values index kFrameSteps, and each step function returns the value for the next frame.
// TradeExchangeApp_Main ends the process once it finds FRAME_DONE.
enum FrameStep : u32 {
    FRAME_WAIT_DRIVER = 0,
    FRAME_INIT = 1,
    FRAME_WIPE_IN = 2,
    FRAME_MAIN = 3,
    FRAME_EXIT = 4,
    FRAME_DONE = 5,
};

// The frame ignores what init returns. A main returning 4 asks to leave, and an exit returning 5
// ends the application; other values carry on.
struct ScreenRow {
    s32 (*init)(TradeExchangeWork *work);
    s32 (*main)(TradeExchangeWork *work);
    s32 (*exit)(TradeExchangeWork *work);
};

// Indexed by work->screen, so the rows must stay in the order of the screen numbers.
const ScreenRow kScreens[TRADE_SCREEN_COUNT] = {
    { TradeEntryScreen_Init, TradeEntryScreen_Main, TradeEntryScreen_Exit },
    { TradeMenuScreen_Init, TradeMenuScreen_Main, TradeMenuScreen_Exit },
    { TradeDepositScreen_Init, TradeDepositScreen_Main, TradeDepositScreen_Exit },
    { TradeResultScreen_Init, TradeResultScreen_Main, TradeResultScreen_Exit },
    { TradeSearchScreen_Init, TradeSearchScreen_Main, TradeSearchScreen_Exit },
    { TradeBoxScreen_Init, TradeBoxScreen_Main, TradeBoxScreen_Exit },
    { TradeWantedScreen_Init, TradeWantedScreen_Main, TradeWantedScreen_Exit },
    { TradeTransferScreen_Init, TradeTransferScreen_Main, TradeTransferScreen_Exit },
    { TradeSummaryScreen_Init, TradeSummaryScreen_Main, TradeSummaryScreen_Exit },
    { TradeHandoffScreen_Init, TradeHandoffScreen_Main, TradeHandoffScreen_Exit },
};

bool SetUpOnline(TradeExchangeWork *work)
{
    work->onlineHeap = OnlineHeap_Create(TRADE_EXCHANGE_HEAP, kOnlineHeapSize, &work->onlineBlock);
    return work->onlineHeap != nullptr;
}

void TearDownOnline(TradeExchangeWork *work)
{
    OnlineHeap_Destroy(&work->onlineHeap, &work->onlineBlock);
    work->onlineReady = 0;
}

// The heap is handed to the online library only once the driver is up. onlineReady then lets
// TradeExchangeApp_Main step the library, which must not happen before this point.
u32 WaitDriver(TradeExchangeWork *work)
{
    if (CommWireless_IsDriverStarted() == 0) {
        return FRAME_WAIT_DRIVER;
    }
    OnlineHeap_Install(work->onlineHeap);
    work->onlineReady = 1;
    return FRAME_INIT;
}

void OpenFrameDisplay(TradeExchangeWork *work)
{
    // The messages' template, slot 0 the creature's name, while there are
    // messages to fill in (a tree without them names nothing).
    if (TradeExchangeDisplay *display = TradeExchange_OpenDisplay(work);
        display != nullptr && display->messages != nullptr) {
        work->nicknameTemplate = display->strings;
    }
}

u32 InitScreen(TradeExchangeWork *work)
{
    kScreens[work->screen].init(work);
    if (work->rebuildDisplay != 0) {
        TradeExchange_ReleaseDisplay(work); // a child application takes the screens over
    }
    return FRAME_WIPE_IN;
}

u32 WipeIn(TradeExchangeWork *)
{
    return ScreenWipe_IsDone() ? FRAME_MAIN : FRAME_WIPE_IN;
}

u32 MainScreen(TradeExchangeWork *work)
{
    // The screen starts its own wipe before it returns 4; ExitScreen only waits for it.
    return kScreens[work->screen].main(work) == 4 ? FRAME_EXIT : FRAME_MAIN;
}

u32 ExitScreen(TradeExchangeWork *work)
{
    if (!ScreenWipe_IsDone()) {
        return FRAME_EXIT;
    }
    // Rebuilt before the screen's exit is called, because exit functions such as the entry's work
    // on the shared message window and layers.
    if (work->rebuildDisplay != 0) {
        TradeExchange_RebuildDisplay(work);
    }
    // The exit function itself sets work->screen to the next screen, so the value is checked only
    // after this call.
    const s32 next = kScreens[work->screen].exit(work);
    if (next == 5) {
        return FRAME_DONE;
    }
    // A row may name only a row of the table.
    if (work->screen < 0 || work->screen >= TRADE_SCREEN_COUNT) {
        work->screen = TRADE_SCREEN_MENU;
    }
    return FRAME_INIT;
}

u32 Done(TradeExchangeWork *)
{
    return FRAME_DONE;
}

using FrameFn = u32 (*)(TradeExchangeWork *work);
const FrameFn kFrameSteps[] = { WaitDriver, InitScreen, WipeIn, MainScreen, ExitScreen, Done };

} // namespace

const ProcessTemplate TradeExchange_ProcessTemplate = { TradeExchangeApp_Init, TradeExchangeApp_Main,
    TradeExchangeApp_Exit, -1 };

void TradeExchange_ReleaseDisplay(TradeExchangeWork *work)
{
    // With no display nothing is marked as released, so TradeExchange_RebuildDisplay later creates
    // nothing and only clears the request.
    if (work->display == nullptr) {
        return;
    }
    TradeExchange_FreeTrainerSprites(work);
    TradeExchange_FreeTrainerGraphics(work);
    TradeExchange_CloseDisplay(work);
    // It points at the display's own template, which has just gone with the display;
    // OpenFrameDisplay sets it again.
    work->nicknameTemplate = nullptr;
    work->displayReleased = 1;
}

void TradeExchange_RebuildDisplay(TradeExchangeWork *work)
{
    // After the child: the shared display, the trainer and the partners
    // of the last search again, and the lower screen's frame.
    if (work->displayReleased != 0) {
        work->displayReleased = 0;
        WirelessIcon_Destroy(); // the child's, drawn over what it had
        OpenFrameDisplay(work);
        const auto *info = static_cast<const TrainerInfo *>(work->args->trainerInfo);
        TradeExchange_CreateTrainerSprites(work, info != nullptr ? TrainerInfo_GetGender(info) : 0);
        TradeExchange_ShowPartners(work, work->resultCount, 0);
        TradeExchange_LoadLowerFrame(work);
    }
    work->rebuildDisplay = 0;
    work->displayRebuilds++;
}

void TradeExchange_StartBoxCount(TradeExchangeWork *work)
{
    // The step is the box number plus one, so that 0 can mean no count is running.
    work->boxedCountStep = 1;
    work->boxedTotal = 0;
}

void TradeExchange_EndFrame(TradeExchangeWork *work)
{
    if (work->cooldown != 0) {
        work->cooldown--;
    }
    // One box is counted per frame to spread the work: step 1 counts box 0, and step 18 counts box
    // 17 and goes back to 0. boxedTotal is therefore complete only when the step is 0 again, 18
    // frames after the start.
    if (work->boxedCountStep >= 1 && work->boxedCountStep <= kBoxCount) {
        const s32 box = work->boxedCountStep - 1;
        work->boxedTotal = static_cast<u16>(work->boxedTotal + BoxStorage_CountInBox(work->args->boxStorage, box));
        work->boxedCountStep = work->boxedCountStep == kBoxCount ? 0 : static_cast<u16>(work->boxedCountStep + 1);
    }
}

s32 TradeExchangeApp_Init(Process *process, u32 *step)
{
    // Init takes two calls: the first makes the heap, the work and the display and returns 0 to be
    // called again; the second loads the overlays and starts the driver. A failure in the first
    // returns 1 early, leaving no work or no online heap, and TradeExchangeApp_Main ends on
    // either.
    if (*step == 0) {
        process->data = nullptr;
        if (Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, kHeapSize) == 0) {
            return 1; // main finds no work and ends
        }
        auto *work = static_cast<TradeExchangeWork *>(
            Process_AllocData(process, sizeof(TradeExchangeWork), TRADE_EXCHANGE_HEAP));
        if (work == nullptr) {
            return 1;
        }
        // The zeros carry meaning: a null onlineHeap makes main end at once, and driverStarted at
        // 0 keeps exit from unloading what was not loaded.
        std::memset(work, 0, sizeof *work);
        work->args = static_cast<TradeExchangeArgs *>(Process_GetArgs(process));
        work->selectedBox = TRADE_BOX_PARTY;
        work->returnScreen = 1;
        if (work->args == nullptr || !SetUpOnline(work)) {
            return 1;
        }
        Input_SetKeyRepeat(4, 8);
        OpenFrameDisplay(work);
        *step = 1;
        return 0;
    }
    auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process));
    Overlay_LoadOnlineLib();
    Overlay_LoadOnlineLibSecond();
    CommWireless_StartDriver();
    work->driverStarted = 1;
    return 1;
}

s32 TradeExchangeApp_Main(Process *process, u32 *step)
{
    auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process));
    if (work == nullptr || work->onlineHeap == nullptr || *step >= FRAME_DONE) {
        return 1;
    }
    if (work->onlineReady != 0) {
        // The connect machine and the link check, then the client's step.
        HLX_ProcessInternetConnect();
        HLXi_CheckLinkLost();
        TradeExchangeClient_Poll();
    }
    *step = kFrameSteps[*step](work);
    // On the frame that finishes, the last screen has already released its things, so the box
    // count and the sprites are not touched again.
    if (*step != FRAME_DONE) {
        TradeExchange_EndFrame(work);
        TradeExchange_UpdateSprites(work);
    }
    return 0;
}

s32 TradeExchangeApp_Exit(Process *process, u32 *)
{
    auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process));
    if (work != nullptr) {
        TradeExchange_FreeTrainerSprites(work);
        TradeExchange_CloseDisplay(work);
        // The client is reset while the online heap still exists, and that heap is destroyed right
        // after.
        TradeExchangeClient_Reset();
        TearDownOnline(work);
        if (work->driverStarted != 0) {
            Overlay_UnloadOnlineLibSecond();
            Overlay_UnloadOnlineLib();
            CommWireless_StopDriver();
        }
        // The work was allocated from the trade heap, so it is freed before that heap is destroyed
        // below.
        Process_FreeData(process);
    }
    // The arguments stay with the launcher: the script reads their result.
    Heap_Destroy(TRADE_EXCHANGE_HEAP);
    return 1;
}
