/*
 * Runs one online visit as a chain of steps, with the process's subState as the index into a table
 * of handlers. Main calls one handler a frame; each gets the shared work block and returns the
 * next step, so a failure simply leads to the final step. The club process receives that same
 * block as its argument, and the clubResult left in it decides whether the activity and the
 * closing club run follow. Init creates the heap and the block, and Exit releases everything from
 * whatever step was reached.
 */
#include "game/online/online_heap.h"
#include "game/online/host/online_club_host.h"

#include "game/graphics/display.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"

#include "auth/hlx_internet.h"
#include "base/hlx_memory.h"
#include "heap/exp_heap.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr u32 kParentHeap = HEAP_ID_APPLICATION;
constexpr u32 kMusicScene = 11;
constexpr u32 kMusic = 1175;

// Null selects the connection screen. The template is looked up at every club start and is not
// owned, so it must outlive the visit.
const ProcessTemplate *sClubTemplate;

const ProcessTemplate *ClubTemplate()
{
    return sClubTemplate != nullptr ? sClubTemplate : &OnlineClub_ProcessTemplate;
}

// The values are indexes into kHostSteps, so both must keep the same order.
enum HostStep : u32 {
    HOST_SET_UP = 0,
    HOST_WAIT_DRIVER = 1,
    HOST_START_CLUB = 2,
    HOST_RUN_CLUB = 3,
    HOST_START_ACTIVITY = 4,
    HOST_RUN_ACTIVITY = 5,
    HOST_START_CLUB_AGAIN = 6,
    HOST_RUN_CLUB_AGAIN = 7,
    HOST_DONE = 8,
};

using HostHandler = u32 (*)(OnlineClubHostWork *work);

u32 SetUp(OnlineClubHostWork *work)
{
    return OnlineClubHost_SetUpOnline(work) != 0 ? HOST_WAIT_DRIVER : HOST_DONE;
}

u32 WaitDriver(OnlineClubHostWork *work)
{
    // Polled once a frame until the driver reports that it has started; only then is the heap made
    // by SetUp installed for the library.
    if (CommWireless_IsDriverStarted() == 0) {
        return HOST_WAIT_DRIVER;
    }
    OnlineHeap_Install(work->onlineHeap);
    work->onlineReady = 1;
    return HOST_START_CLUB;
}

template <u32 Next>
u32 StartClub(OnlineClubHostWork *work)
{
    // The second run only disconnects.
    work->disconnectMode = Next == HOST_RUN_CLUB_AGAIN ? 1 : 0;
    work->child = Process_Create(ClubTemplate(), work, ONLINE_CLUB_HEAP);
    return work->child != nullptr ? Next : HOST_DONE;
}

u32 RunClub(OnlineClubHostWork *work)
{
    if (Process_StepChild(&work->child) == 0) {
        return HOST_RUN_CLUB;
    }
    // Any other result ends the visit with inActivity still 0, so Main never runs the library's
    // frame for it.
    if (work->clubResult != 1) {
        return HOST_DONE;
    }
    // Stays 1 through the activity and the second club run, which keeps the library's frame going
    // until the disconnect is over.
    work->inActivity = 1;
    return HOST_START_ACTIVITY;
}

u32 StartActivity(OnlineClubHostWork *work)
{
    // Missing arguments fall back to kind 0, a null save and no full menu.
    const u32 kind = work->args != nullptr ? work->args->val : 0;
    work->activityArgs = RecorderHostArgs {};
    work->activityArgs.save = work->args != nullptr ? work->args->save : nullptr;
    work->activityArgs.fullMenu = work->args != nullptr ? work->args->fullMenu : 0;
    // The activity is handed a pointer into the work block, so the block must not be freed while
    // this child exists.
    work->child = Process_Create(RecorderHost_GetTemplate(kind), &work->activityArgs, ONLINE_CLUB_HEAP);
    // Without the activity the club's closing run still disconnects.
    return work->child != nullptr ? HOST_RUN_ACTIVITY : HOST_START_CLUB_AGAIN;
}

u32 RunActivity(OnlineClubHostWork *work)
{
    return Process_StepChild(&work->child) != 0 ? HOST_START_CLUB_AGAIN : HOST_RUN_ACTIVITY;
}

u32 RunClubAgain(OnlineClubHostWork *work)
{
    if (Process_StepChild(&work->child) == 0) {
        return HOST_RUN_CLUB_AGAIN;
    }
    work->inActivity = 0;
    return HOST_DONE;
}

// Returns its own step, so subState stays a valid index if Main is called again.
u32 Done(OnlineClubHostWork *)
{
    return HOST_DONE;
}

constexpr HostHandler kHostSteps[] = {
    SetUp,
    WaitDriver,
    StartClub<HOST_RUN_CLUB>,
    RunClub,
    StartActivity,
    RunActivity,
    StartClub<HOST_RUN_CLUB_AGAIN>,
    RunClubAgain,
    Done,
};
// Checks the number of entries only; a wrong order would still compile.
static_assert(sizeof(kHostSteps) / sizeof(kHostSteps[0]) == HOST_DONE + 1);

} // namespace

const ProcessTemplate OnlineClubHost_ProcessTemplate = { OnlineClubHost_Init, OnlineClubHost_Main,
    OnlineClubHost_Exit, -1 };

void OnlineClubHost_SetClubTemplate(const ProcessTemplate *clubTemplate)
{
    sClubTemplate = clubTemplate;
}

s32 OnlineClubHost_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // Cleared before the heap is made. If that fails, Main finds no work block and returns 1 at
    // once, and Exit skips the parts that need one.
    process->data = nullptr;
    if (Heap_Create(kParentHeap, ONLINE_CLUB_HEAP, ONLINE_CLUB_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<OnlineClubHostWork *>(
        Process_AllocData(process, sizeof(OnlineClubHostWork), ONLINE_CLUB_HEAP));
    if (work != nullptr) {
        // Later steps rely on the zeros: a null child, a null online block and onlineReady 0 mean
        // there is nothing to release yet.
        std::memset(work, 0, sizeof(*work));
        work->args = static_cast<OnlineClubArgs *>(Process_GetArgs(process));
    }
    Sound_SetSceneAndPlayBgm(kMusicScene, kMusic, 1);
    return 1;
}

s32 OnlineClubHost_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<OnlineClubHostWork *>(Process_GetData(process));
    if (work == nullptr || *subState > HOST_DONE) {
        return 1;
    }
    // The step is kept because the handler's result overwrites subState. When a handler returns
    // HOST_DONE this call still returns 0, and the next one runs Done and returns 1.
    const u32 step = *subState;
    *subState = kHostSteps[step](work);
    if (step == HOST_DONE) {
        return 1;
    }
    // Tested after the handler, so the library's first frame falls in the same call in which
    // RunClub accepts the result.
    if (work->onlineReady == 1 && work->inActivity == 1 && work->clubResult == 1) {
        // The online library's frame: the connect machine, then the link check.
        HLX_ProcessInternetConnect();
        HLXi_CheckLinkLost();
        const u32 level = HLX_GetLinkLevel();
        // Turns the level round for the icon: level 0 gives 3, level 3 gives 0, and anything above
        // 3 also gives 0.
        WirelessIcon_SetStrength(level <= 3 ? 3 - level : 0);
    }
    return 0;
}

s32 OnlineClubHost_Exit(Process *process, u32 *)
{
    auto *work = static_cast<OnlineClubHostWork *>(Process_GetData(process));
    if (work != nullptr) {
        // A child still present is ended first, because it may hold pointers into the work block
        // and the online heap released below.
        if (work->child != nullptr) {
            Process_End(work->child);
            Process_Free(work->child);
            work->child = nullptr;
        }
        OnlineClubHost_TearDownOnline(work);
    }
    if (void *args = Process_GetArgs(process)) {
        Heap_Free(args);
        process->args = nullptr;
    }
    if (work != nullptr) {
        Process_FreeData(process);
    }
    // Last, since the work block, the online heap and the children were allocated from this heap.
    Heap_Destroy(ONLINE_CLUB_HEAP);
    return 1;
}

s32 OnlineClubHost_SetUpOnline(OnlineClubHostWork *work)
{
    // A second call changes nothing and reports success.
    if (work->onlineReady != 0 || work->onlineBlock != nullptr) {
        return 1;
    }
    // The heap comes before the overlays and the driver, so a failure here leaves neither of them
    // to undo.
    work->onlineHeap = OnlineHeap_Create(ONLINE_CLUB_HEAP, ONLINE_CLUB_ONLINE_HEAP_SIZE, &work->onlineBlock);
    if (work->onlineHeap == nullptr) {
        return 0;
    }
    Overlay_LoadOnlineLib();
    Overlay_LoadOnlineLibSecond();
    CommWireless_StartDriver();
    return 1;
}

void OnlineClubHost_TearDownOnline(OnlineClubHostWork *work)
{
    // The block, not onlineReady, shows that set-up took place, so a visit ended while still
    // waiting for the driver is torn down too.
    if (work->onlineBlock == nullptr) {
        return;
    }
    OnlineHeap_Destroy(&work->onlineHeap, &work->onlineBlock);
    Overlay_UnloadOnlineLibSecond();
    Overlay_UnloadOnlineLib();
    CommWireless_StopDriver();
    work->onlineReady = 0;
}
