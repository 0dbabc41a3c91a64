// Where heartbeats and the server browser go: the [Online] MasterAddress
// option until the program names a master itself.
#include "kit/qr2.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Qr2Address, TheOptionNamesTheMasterUntilOneIsSet)
{
    test::ChildResult r = test::ForkRun([] {
        SimOptions *o = SIM_GetOptions();
        if (std::strcmp(qr2GetMasterHost(), "master.local") != 0 || qr2GetMasterPort() != 27900) {
            return 1;
        }
        std::strcpy(o->onlineMasterAddress, "127.0.0.1:44752");
        if (std::strcmp(qr2GetMasterHost(), "127.0.0.1") != 0 || qr2GetMasterPort() != 44752) {
            return 2;
        }
        // The presence address is another service's.
        std::strcpy(o->onlinePresenceAddress, "presence.test:7");
        if (std::strcmp(qr2GetMasterHost(), "127.0.0.1") != 0 || qr2GetMasterPort() != 44752) {
            return 3;
        }
        qr2SetMasterAddress("127.0.0.9", 5);
        std::strcpy(o->onlineMasterAddress, "other.test:7");
        if (std::strcmp(qr2GetMasterHost(), "127.0.0.9") != 0 || qr2GetMasterPort() != 5) {
            return 4;
        }
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.exitCode << r.output;
}

} // namespace
