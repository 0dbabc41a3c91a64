// The data-server client's locator as port/ registers it at start-up: the online
// library's service locator against the local authentication service (port
// 43710), its token handed over whole; a locator that cannot reach a
// service fails and leaves the token alone.
#include "port/port_online_locator.h"

#include "port/port_game.h"

#include "base/hlx_init.h"
#include "base/hlx_memory.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
// 50 bytes at alignment 32 become (50 + 31) / 32 * 32 = 64. The alignment is the divisor and must
// not be zero. Blocks go back through std::free.
void *Allocate(u32, u32 size, u32 alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

TEST(PortOnlineLocator, StartUpRegistersIt)
{
    // The check reads the registration from what setting a null locator returns, which also
    // replaces it; in a child, that change does not reach this process.
    test::ChildResult r = test::ForkRun([] {
        Port_OpenDoors();
        return GDS_SetLocator(nullptr) == PortOnlineLocator_Get() ? 0 : 1;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

TEST(PortOnlineLocator, HandsTheServicesTokenToTheDataServerClient)
{
    struct Case {
        bool service;
        s32 state;
        const char *tokenStart;
    };
    const Case cases[] = {
        { true, 3, "svc-token-" },
        { false, 4, "untouched" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        test::TempDir dir;
        // Lives for one pass of the loop, so the first case's service is gone before the second
        // case runs without one.
        std::optional<test::OnlineService> service;
        if (c.service) {
            service.emplace(std::vector<std::string> { "--auth", "43710" });
            ASSERT_TRUE(service->Ready());
        }
        test::ChildResult r = test::ForkRun([&c] {
            test::FirmwareImage().SetIdentity({ 0x1234, 0x2345, 7, 1 }).Write();
            alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
            HLX_Init(work);
            std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
            std::strcpy(SIM_GetOptions()->onlineAuthUrl, "http://127.0.0.1:43710/ac");
            alignas(32) static u8 managerWork[WCM_WORK_SIZE];
            WCM_Init(managerWork, sizeof managerWork);
            SocStartConfig config {};
            config.allocate = [](u32 size) { return std::malloc(size); };
            config.release = [](void *block) { std::free(block); };
            config.resolver1 = inet_addr("127.0.0.2");
            config.resolver2 = inet_addr("127.0.0.3");
            if (SOC_Startup(&config) != 0) {
                return 3;
            }
            HLX_SetAllocator(Allocate, [](u32, void *block, u32) { std::free(block); });
            const GdsLocator *locator = PortOnlineLocator_Get();
            static char token[GDS_TOKEN_SIZE];
            // The marker shows whether polling wrote to the buffer: the failing case expects to
            // find it still there. The buffer is static and starts zeroed, so its last byte is
            // zero even when no token arrives.
            std::strcpy(token, "untouched");
            if (locator->start("") != 1) {
                return 4;
            }
            s32 state = 0;
            // Polling goes on while the state is 2 or less, so both expected ends, 3 and 4, stop
            // it. If the wait runs out first, the last state polled matches neither case and the
            // child exits with 1.
            test::WaitUntil([&] { return (state = locator->poll(token)) > 2; }, 30000);
            std::printf("STATE[%d] TOKEN[%.10s] %s\n", state, token,
                token[GDS_TOKEN_SIZE - 1] == 0 ? "ended" : "unended");
            return state == c.state && std::strncmp(token, c.tokenStart, std::strlen(c.tokenStart)) == 0
                    && token[GDS_TOKEN_SIZE - 1] == 0
                ? 0
                : 1;
        }, 60);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
}

} // namespace
