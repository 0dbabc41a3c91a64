// An automatic address's lease: the name servers [Online] LeaseDns gives
// become the stack's, as a lease's would; a configured address keeps its
// own; text that is not one or two dotted quads gives none.
#include "soc/cps.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>

namespace {

// Starts the manager and then the library in a forked child for each row, prints the two name
// servers the stack ended up with, and looks for them in the child's output. The options must be
// set before the start, which is when the lease's servers are taken. A start that fails gives exit
// code 2 for the manager and 3 for the library.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

TEST(SocLease, AnAutomaticAddressTakesTheLeasesNameServers)
{
    struct Case {
        const char *option;
        u8 mode; // 1 automatic, 0 configured with 10.0.0.53
        const char *first;
        const char *second;
    };
    const Case cases[] = {
        { "", 1, "0.0.0.0", "0.0.0.0" },
        { "127.0.0.2,127.0.0.3", 1, "127.0.0.2", "127.0.0.3" },
        { "127.0.0.2", 1, "127.0.0.2", "0.0.0.0" },
        { "127.0.0.2,", 1, "0.0.0.0", "0.0.0.0" },
        { "name.test", 1, "0.0.0.0", "0.0.0.0" },
        { "127.0.0.2,127.0.0.300", 1, "0.0.0.0", "0.0.0.0" },
        { "127.0.0.2,127.0.0.3", 0, "10.0.0.53", "0.0.0.0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        const test::ChildResult r = test::ForkRun([&c] {
            std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
            std::strcpy(SIM_GetOptions()->onlineLeaseDns, c.option);
            if (WCM_Init(gManagerWork, sizeof gManagerWork) != WCM_RESULT_DONE) {
                return 2;
            }
            SocStartConfig config {};
            config.allocate = [](u32 size) { return std::malloc(size); };
            config.release = [](void *block) { std::free(block); };
            config.addressMode = c.mode;
            // The lease option is still set in this mode, so the row shows that the configured
            // server wins.
            if (c.mode == 0) {
                config.ownAddress = inet_addr("127.0.0.1");
                config.netmask = inet_addr("255.0.0.0");
                config.resolver1 = inet_addr("10.0.0.53");
            }
            if (SOC_Startup(&config) != 0) {
                return 3;
            }
            // Nonzero start values show up in the output if the call leaves one unwritten.
            u32 first = 1;
            u32 second = 1;
            CPS_GetDnsServers(&first, &second);
            in_addr a {};
            a.s_addr = first;
            // inet_ntoa reuses its buffer, so the first text is printed before the second is made.
            std::printf("first %s\n", inet_ntoa(a));
            a.s_addr = second;
            std::printf("second %s\n", inet_ntoa(a));
            SOC_Cleanup();
            return 0;
        });
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("first ") + c.first + "\n"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("second ") + c.second + "\n"), std::string::npos) << r.output;
    }
}

} // namespace
