// The port's start-up hands the link layer's checks to the fatal screen:
// an assertion or a failed allocation during a link reaches it, and its
// wait for the link to end is answered by the link layer.
#include "game/link/comm.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "port/port_game.h"

#include <gtest/gtest.h>

namespace {

TEST(PortGame, TheFatalScreenAsksTheLinkLayerWhetherALinkExists)
{
    Port_InstallGame();
    CommSession_End();
    EXPECT_FALSE(FatalError_LinkExists());
    CommSession_Start(0);
    EXPECT_TRUE(FatalError_LinkExists());
    CommSession_End();
    EXPECT_FALSE(FatalError_LinkExists());
    FatalError_SetHooks(nullptr);
}

TEST(PortGame, TheFatalScreensLinkExitEndsARunningSessionAtTheNextLinkFrame)
{
    CommSession_End();
    EXPECT_EQ(CommState_Abort(), 1) << "nothing to end";
    CommSession_Start(0);
    EXPECT_EQ(CommState_Abort(), 0);
    EXPECT_FALSE(Comm_IsLinkDown()) << "it ends with the link's frame";
    Comm_Update();
    EXPECT_TRUE(Comm_IsLinkDown());
}

} // namespace
