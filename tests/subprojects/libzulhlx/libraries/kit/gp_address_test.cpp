// Where the presence client connects: the [Online] PresenceAddress option
// until the program names a server itself.
#include "kit/gp.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

TEST(GpAddress, TheOptionNamesTheServerUntilOneIsSet)
{
    test::ChildResult r = test::ForkRun([] {
        SimOptions *o = SIM_GetOptions();
        std::strcpy(o->onlinePresenceAddress, "presence.test:4321");
        if (std::strcmp(gpGetServerHost(), "presence.test") != 0 || gpGetServerPort() != 4321) {
            return 1;
        }
        // Read each time: a changed option is the next connect's server.
        std::strcpy(o->onlinePresenceAddress, "127.0.0.1:43631");
        if (std::strcmp(gpGetServerHost(), "127.0.0.1") != 0 || gpGetServerPort() != 43631) {
            return 2;
        }
        gpSetServerAddress("127.0.0.9", 5);
        std::strcpy(o->onlinePresenceAddress, "other.test:7");
        if (std::strcmp(gpGetServerHost(), "127.0.0.9") != 0 || gpGetServerPort() != 5) {
            return 3;
        }
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.exitCode << r.output;
}

} // namespace
