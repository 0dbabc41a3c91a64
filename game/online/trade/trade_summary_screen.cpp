// Sub-screen 8: the summary screen of the creature under the box screen's
// cursor, run as the frame's child; the frame rebuilds its display after
// it, and the box screen comes back with the same box and slot.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/data/blocks/block_access.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 62;
constexpr u8 kPages[] = { 0, 1, 2, 4, 3, 5, 6, 7 };

} // namespace

s32 TradeSummaryScreen_Init(TradeExchangeWork *work)
{
    TradeExchangeArgs *args = work->args;
    BoxCreatureRecord *creature = TradeExchange_GetChosenCreature(work);
    auto *summary = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    // Stored before the test below, so that Exit frees the block even when there is no creature to
    // show.
    work->childArgs = summary;
    work->child = nullptr;
    if (summary == nullptr || creature == nullptr) {
        return 2; // nothing to show: main goes back at once
    }
    // Clears the fields that are not set below.
    std::memset(summary, 0, sizeof *summary);
    // The child gets the chosen creature's own record by pointer, so that record must stay in
    // place until the child has ended.
    summary->creatures = creature;
    summary->options = static_cast<Options *>(args->options);
    summary->kind = SUMMARY_KIND_BOXED;
    summary->mode = SUMMARY_MODE_VIEW_NO_REORDER;
    summary->count = 1;
    summary->index = 0;
    summary->nationalIndex = static_cast<u32>(args->nationalIndex);
    summary->contestPages = args->contestPages;
    summary->specialRibbons
        = args->save != nullptr ? reinterpret_cast<const u8 *>(SaveData_GetSpecialRibbons(args->save)) : nullptr;
    SummaryScreen_SetPages(summary, kPages, sizeof kPages);
    if (args->trainerInfo != nullptr) {
        SummaryScreen_SetPlayerInfo(summary, static_cast<const TrainerInfo *>(args->trainerInfo));
    }
    work->child = Process_Create(&SummaryScreen_ProcessTemplate, summary, kHeap);
    // The child takes over the screen, so the frame is told to build its display again afterwards.
    work->rebuildDisplay = 1;
    return 2;
}

// Returns 3 while the child runs and 4 once it has ended or was never made. The unchanged
// screenArg goes back to the box screen, which is how the place there is kept.
s32 TradeSummaryScreen_Main(TradeExchangeWork *work)
{
    if (work->child != nullptr) {
        if (Process_Run(work->child) == 0) {
            return 3;
        }
        Process_Free(work->child);
        work->child = nullptr;
    }
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, work->screenArg);
    return 4;
}

s32 TradeSummaryScreen_Exit(TradeExchangeWork *work)
{
    // Main has normally freed the child by now; this ends one that is still running.
    if (work->child != nullptr) {
        Process_End(work->child);
        Process_Free(work->child);
        work->child = nullptr;
    }
    if (work->childArgs != nullptr) {
        // Freed after the child, which was started with these arguments.
        Heap_Free(work->childArgs);
        work->childArgs = nullptr;
    }
    TradeExchange_AdvanceScreen(work);
    return 1;
}
