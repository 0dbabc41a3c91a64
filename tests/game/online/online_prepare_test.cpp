// The library's preparation before the online club's reset.
#include "auth/hlx_account.h"
#include "game/online/online_club_apps.h"
#include "game/system/memory/heap.h"
#include "os/os_alarm.h"
#include "os/os_tick.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

namespace {

// Counts the driver-start callback while Online_PrepareLibrary runs twice, once over a heap with
// room for the probe and once over one too small, so that its return value can be told apart from
// the steps it takes either way.
int sStarts;
void CountStart()
{
    sStarts++;
}

TEST(OnlinePrepareTest, StartsTheDriverTickAndAlarmsChoosesTheServerAndProbesTheHeap)
{
    test::ResetGameHeaps();
    sStarts = 0;
    HLX_SelectAuthServer(HLX_AUTH_SERVER_TEST);
    Online_RegisterDriverStart(CountStart);
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 90, ONLINE_PREPARE_PROBE_SIZE + 0x1000), 0);
    const u32 freeBefore = Heap_GetFreeSize(90);
    EXPECT_EQ(Online_PrepareLibrary(90), 1u);
    EXPECT_EQ(sStarts, 1);
    EXPECT_NE(OS_IsTickAvailable(), 0);
    EXPECT_NE(OS_IsAlarmAvailable(), 0);
    EXPECT_EQ(HLX_GetAuthServer(), HLX_AUTH_SERVER_RELEASE);
    EXPECT_EQ(Heap_GetFreeSize(90), freeBefore) << "the probe is given back";
    Heap_Destroy(90);
    // A heap that cannot spare the probe fails here; the other steps still ran.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 90, 0x1000), 0);
    // The first call left the release server chosen, so the test server is selected again;
    // otherwise the check after the second call would pass without that call choosing anything.
    HLX_SelectAuthServer(HLX_AUTH_SERVER_TEST);
    EXPECT_EQ(Online_PrepareLibrary(90), 0u);
    EXPECT_EQ(sStarts, 2);
    EXPECT_EQ(HLX_GetAuthServer(), HLX_AUTH_SERVER_RELEASE);
    Heap_Destroy(90);
    Online_RegisterDriverStart(nullptr);
    OS_EndAlarm();
}

} // namespace
