// The online club host run as the field runs it: frame by frame over a
// scripted club, through its sub-states, with its heap, the online heap,
// the driver and the online library's allocator checked on the way.
#include "game/online/online_heap.h"
#include "game/online/host/online_club_host.h"

#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"

#include "base/hlx_memory.h"
#include "heap/exp_heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Club {
    s32 result = 0; // what the club leaves in the host's work
    int runs = 0;
    OnlineClubHostWork *work = nullptr;
    bool readyWhileRunning = false;
    void *libraryBlock = nullptr;
    bool blockInOnlineHeap = false;
    bool badAlignmentRefused = false;
    u32 freeAfterForeign = 0;
    u32 freeBeforeForeign = 0;
};
Club gClub;

s32 ClubInit(Process *process, u32 *)
{
    // Counts club runs, so a host that returned to the club after the result would show 2.
    gClub.runs++;
    gClub.work = static_cast<OnlineClubHostWork *>(Process_GetArgs(process));
    gClub.readyWhileRunning = gClub.work->onlineReady == 1 && CommWireless_IsDriverStarted() != 0;
    // The online library's memory comes from the host's online heap.
    gClub.libraryBlock = HLX_AllocAligned(HLX_ALLOC_INTERNAL, 100, 32);
    // The library's pointer lies past its own header, so the heap's block begins
    // HLX_MEMORY_HEADER_SIZE bytes earlier.
    gClub.blockInOnlineHeap = gClub.libraryBlock != nullptr
        && ExpHeap_ContainsBlock(gClub.work->onlineHeap, static_cast<u8 *>(gClub.libraryBlock) - HLX_MEMORY_HEADER_SIZE);
    HLX_Free(HLX_ALLOC_INTERNAL, gClub.libraryBlock);
    // 24 is not a power of two.
    gClub.badAlignmentRefused = OnlineHeap_Alloc(0, 16, 24) == nullptr;
    // A null and a block from elsewhere are left alone.
    static u8 foreign[64];
    gClub.freeBeforeForeign = ExpHeap_GetTotalFreeSize(gClub.work->onlineHeap);
    OnlineHeap_Free(0, nullptr, 0);
    // The offset keeps 32 bytes of the array in front of the pointer, where a block's header would
    // be.
    OnlineHeap_Free(0, foreign + 32, 0);
    gClub.freeAfterForeign = ExpHeap_GetTotalFreeSize(gClub.work->onlineHeap);
    // 1 sends the host on to the activity; 0, 2 and -1 end the visit.
    gClub.work->clubResult = gClub.result;
    return 1;
}

s32 ClubStep(Process *, u32 *)
{
    return 1;
}

const ProcessTemplate kClub = { ClubInit, ClubStep, ClubStep, -1 };

class OnlineClubHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        save_ = test::StartSaveContainer();
        gClub = {};
        OnlineClubHost_SetClubTemplate(&kClub);
    }
    void TearDown() override
    {
        OnlineClubHost_SetClubTemplate(nullptr);
        // Still set only when a test stopped before the host ended; RunUntil clears it otherwise.
        if (host_ != nullptr) {
            Process_End(host_);
            Process_Free(host_);
        }
    }
    void Start(u32 kind)
    {
        // The test never frees this block: the free size checked after a visit includes it, so the
        // host has to give it back.
        auto *args = static_cast<OnlineClubArgs *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, sizeof(OnlineClubArgs)));
        ASSERT_NE(args, nullptr);
        *args = OnlineClubArgs { nullptr, save_, 1, kind };
        host_ = Process_Create(&OnlineClubHost_ProcessTemplate, args, HEAP_ID_APPLICATION);
        ASSERT_NE(host_, nullptr);
    }
    // Frames until the host ends or stop says so; false after 600.
    template <typename Stop>
    bool RunUntil(Stop stop)
    {
        for (int i = 0; i < 600; i++) {
            if (Process_Run(host_) != 0) {
                Process_Free(host_);
                host_ = nullptr;
                return true;
            }
            if (stop()) {
                return true;
            }
        }
        return false;
    }
    SaveData *save_ = nullptr;
    Process *host_ = nullptr;
};

TEST_F(OnlineClubHostTest, AClubWithoutAMatchEndsTheVisitAndReleasesEverything)
{
    // Taken once before the three visits, so a block lost in one also fails the later rounds.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    for (s32 result : { 0, 2, -1 }) {
        SCOPED_TRACE(result);
        gClub = {};
        gClub.result = result;
        Start(3);
        // A stop that never holds makes true mean that the host itself ended within the 600
        // frames.
        ASSERT_TRUE(RunUntil([] { return false; }));
        EXPECT_EQ(gClub.runs, 1) << "neither the activity nor the second club run";
        EXPECT_TRUE(gClub.readyWhileRunning);
        EXPECT_TRUE(gClub.blockInOnlineHeap);
        EXPECT_FALSE(Heap_Exists(ONLINE_CLUB_HEAP));
        EXPECT_EQ(CommWireless_IsDriverStarted(), 0u);
        EXPECT_EQ(HLX_Alloc(HLX_ALLOC_INTERNAL, 16), nullptr) << "the allocator went with the heap";
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore) << "arguments and heap 116 given back";
    }
}

TEST_F(OnlineClubHostTest, AMatchGoesOnToTheRecorderOfTheKindAndEndingReleasesIt)
{
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    gClub.result = 1;
    Start(4);
    OnlineClubHostWork *work = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        work = static_cast<OnlineClubHostWork *>(Process_GetData(host_));
        // The club is a child too, so the init function tells whether the recorder has taken its
        // place.
        return work != nullptr && work->child != nullptr
            && work->child->steps.init == RecorderHost_GetTemplate(4)->init;
    }));
    // RunUntil also returns true when the host ends, which would leave work unusable for the
    // checks below.
    ASSERT_NE(host_, nullptr);
    EXPECT_EQ(gClub.runs, 1);
    EXPECT_EQ(work->inActivity, 1);
    EXPECT_EQ(work->activityArgs.save, save_);
    EXPECT_EQ(work->child->args, &work->activityArgs);
    ASSERT_EQ(Process_End(host_), 1);
    Process_Free(host_);
    // Keeps TearDown from ending and freeing the process a second time.
    host_ = nullptr;
    EXPECT_FALSE(Heap_Exists(ONLINE_CLUB_HEAP));
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore);
}

TEST_F(OnlineClubHostTest, TheAllocatorPairTakesOnlyItsOwnBlocks)
{
    OnlineHeap_Free(0, nullptr, 0);
    EXPECT_EQ(OnlineHeap_Alloc(0, 16, 4), nullptr) << "no online heap outside a visit";
    Start(1);
    ASSERT_TRUE(RunUntil([] { return false; }));
    EXPECT_TRUE(gClub.badAlignmentRefused);
    EXPECT_EQ(gClub.freeAfterForeign, gClub.freeBeforeForeign);
    // Both sizes start at 0, so their equality alone would also pass if the club had never run.
    EXPECT_NE(gClub.freeBeforeForeign, 0u);
}

TEST(CommIconTest, ALocalLinkOfOneMemberShowsNoIcon)
{
    test::ResetGameHeaps();
    // Removes an icon that an earlier test may have left, which would otherwise decide the result.
    WirelessIcon_Destroy();
    CommIcon_ShowIfConnected();
    EXPECT_FALSE(WirelessIcon_IsShown());
}

} // namespace
