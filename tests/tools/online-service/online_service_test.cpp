// The local online servers as online tests use them: a name resolved
// through its DNS table, a TCP exchange with its scripted peer and a
// datagram echoed, all through the IP stack.
#include "soc/cps.h"

#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/online_service.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using test::OnlineService;

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

std::string ReadAll(size_t want)
{
    std::string got;
    while (got.size() < want) {
        u32 count = 0;
        u8 *data = CPS_SocPeek(&count);
        if (data == nullptr) {
            break;
        }
        got.append(reinterpret_cast<char *>(data), count);
        CPS_SocDiscard(count);
    }
    return got;
}

TEST(OnlineService, ResolvesExchangesAndEchoesThroughTheStack)
{
    OnlineService service({ "--tcp", "43419", "--step", "recv:4", "--step", "send:pong", "--step", "close",
        "--udp", "43417", "--dns", "Service.Test=127.0.0.1", "--dns-silent", "127.0.0.3" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        CpsStackConfig config {};
        CPS_Start(&config);
        CPS_SetDnsServers(inet_addr("127.0.0.3"), inet_addr("127.0.0.2"));
        static u8 buffer[2920];
        static CpsSocket socket;
        socket.receiveBuffer = buffer;
        socket.receiveCapacity = sizeof buffer;
        CPS_SocAttach(&socket);

        // The silent first server is passed over once the second answers.
        u32 address = CPS_ResolveHost("service.test");
        CHECK(address == inet_addr("127.0.0.1"));

        CPS_SocReset();
        CPS_SocBindHost(0, 43419, address);
        CHECK(CPS_SocConnect() == 0);
        CHECK(CPS_SocSend("ping", 4) == 4);
        CHECK(ReadAll(4) == "pong");
        // The script ends with a close: the stream leaves state 4.
        u32 count = 1;
        CHECK(CPS_SocPeek(&count) == nullptr && count == 0);
        CHECK(CPS_SocPending() == -1);
        CPS_SocUnbindHost();

        CPS_SocReset();
        CPS_SocSetDatagramMode();
        CPS_SocBindHost(0, 43417, address);
        CHECK(CPS_SocSend("hi", 2) == 2);
        CHECK(std::string(reinterpret_cast<char *>(CPS_SocPeek(&count)), 2) == "hi" && count == 2);
        CPS_SocUnbindHost();
        CPS_SocDetach();
        return 0;
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Each handle ends its own service whatever the order: a service started
// later holds no copy of an earlier one's input.
TEST(OnlineService, AnEarlierServiceEndsWhileALaterOneRuns)
{
    test::ChildResult r = test::ForkRun([] {
        auto first = std::make_unique<OnlineService>(std::vector<std::string> {});
        OnlineService second({});
        CHECK(first->Ready() && second.Ready());
        const pid_t pid = first->Pid();
        first.reset();
        // Reaped by the handle: the process is gone.
        CHECK(kill(pid, 0) != 0);
        CHECK(kill(second.Pid(), 0) == 0);
        return 0;
    }, 30);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
