// The link's service type as the starters name it: 1 while none is, the
// first kept until the link is destroyed, nothing past the last type.
#include "game/link/link_service_stand_ins.h"

#include "game/link/comm_state.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkServiceStandIn, TheServiceTypeIsTheFirstNamedUntilTheLinkIsDestroyed)
{
    struct Step {
        bool destroy;
        u32 named; // 0: none this step
        u32 expected;
    };
    const Step steps[] = {
        { true, 0, 1 },
        { false, 2, 2 },
        { false, 4, 2 },
        { true, 0, 1 },
        { false, COMM_SERVICE_TYPE_MAX + 1, 1 },
        { false, COMM_SERVICE_TYPE_MAX, COMM_SERVICE_TYPE_MAX },
        { true, 4, 4 },
    };
    for (const Step &step : steps) {
        if (step.destroy) {
            CommState_Destroy();
        }
        if (step.named != 0) {
            CommState_Create(nullptr, step.named);
        }
        EXPECT_EQ(CommState_GetServiceType(), step.expected) << step.named;
    }
    CommState_Destroy();
}

} // namespace
