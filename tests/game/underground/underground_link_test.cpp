// The link seam's real operations over the link system: the search the
// cycle waits for after a rehost is the underground service's own.
#include "game/link/comm_state.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/underground_link.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

u32 Searching()
{
    return UndergroundLink_Get().isSearching();
}

bool RunUntil(test::LinkSeam &seam, CommStateId state, u32 limit)
{
    for (u32 i = 0; i < limit && CommState_GetState() != state; i++) {
        seam.Frame();
    }
    return CommState_GetState() == state;
}

// A parent whose child left rehosts: without the search reported again its
// cycle would wait for ever.
TEST(UndergroundLinkTest, TheRealSearchIsReportedAloneAndAgainAfterARehost)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    UndergroundLink_Set(nullptr);
    auto seam = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_UNDERGROUND);
    seam->SetBeaconsHidden(true);
    CommState_Destroy();
    CommState_StartUnderground(nullptr);
    ASSERT_TRUE(RunUntil(*seam, CommStateId::UgChildScan, 80));
    EXPECT_EQ(Searching(), 1u) << "scanning alone";
    ASSERT_TRUE(RunUntil(*seam, CommStateId::UgParentWait, 300));
    EXPECT_EQ(Searching(), 1u) << "hosting alone";
    seam->Join(1);
    ASSERT_TRUE(RunUntil(*seam, CommStateId::UgParentLinked, 5));
    EXPECT_EQ(Searching(), 0u);
    UndergroundLink_Get().rehost();
    u32 frames = 0;
    for (; frames < 100 && Searching() == 0; frames++) {
        seam->Frame();
    }
    EXPECT_EQ(Searching(), 1u) << "the rehost never reported its search";
    CommState_EndUnderground();
    RunUntil(*seam, CommStateId::None, 200);
    seam.reset();
    CommState_Destroy();
}

} // namespace
