// The co-processor's start: its request thread and the channel threads under
// it belong to the process that started them.
#include "../../../wm/wm_fixture.h"

#include "support/pxi_channel.h"
#include "support/thread_names.h"
#include "support/wait_until.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace wmtest;

int ThreadsNamed(const std::string &name)
{
    std::vector<std::string> names = test::ListThreadNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Names are set by the threads themselves, a little after their start.
bool WaitForNamedThreads()
{
    return test::WaitUntil([] {
        return test::HasThreadNamed("PXI") && test::HasThreadNamed("PXI7to9")
            && test::HasThreadNamed("WMSP_RequestThr");
    }, 5000);
}

// One of each, or the line that found otherwise.
int CheckOneOfEachThread()
{
    std::printf("threads PXI %d PXI7to9 %d WMSP_RequestThr %d\n", ThreadsNamed("PXI"), ThreadsNamed("PXI7to9"),
        ThreadsNamed("WMSP_RequestThr"));
    CHECK(ThreadsNamed("PXI") == 1);
    CHECK(ThreadsNamed("PXI7to9") == 1);
    CHECK(ThreadsNamed("WMSP_RequestThr") == 1);
    return 0;
}

// A forked child inherits the started radio but none of its threads: it must
// start its own, once, or its requests are never taken and it waits for
// ever. The radio shares the channel threads of the channel helper, in
// either order of starting. The started parent is itself a child, so that the
// test program forks its other tests from a process without threads.
TEST(WmspSystem, AForkedChildStartsARadioOfItsOwnOnce)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer ends a child of a process with threads that starts threads";
#endif
    using Start = void (*)();
    struct Case {
        const char *name;
        Start first;
        Start second;
    };
    static const Case kCases[] = {
        { "radio twice", [] { test::StartFakeRadio(); }, [] { test::StartFakeRadio(); } },
        { "channel first", test::StartPxiChannelInChild, [] { test::StartFakeRadio(); } },
        { "radio first", [] { test::StartFakeRadio(); }, test::StartPxiChannel },
    };
    test::ChildResult parent = test::ForkRun([] {
        test::StartFakeRadio();
        test::StartPxiChannel();
        CHECK(WaitForNamedThreads());
        STEP(CheckOneOfEachThread());
        for (const Case &c : kCases) {
            test::ChildResult child = test::ForkRun([&c] {
                c.first();
                c.second();
                CHECK(WaitForNamedThreads());
                STEP(CheckOneOfEachThread());
                // A request goes round the child's own threads and back.
                STEP(BringUp());
                STEP(CheckOneOfEachThread());
                return 0;
            }, 20);
            if (!child.exited || child.exitCode != 0) {
                std::printf("case %s: signal %d exit %d\n%s", c.name, child.signal, child.exitCode,
                    child.output.c_str());
                return 1;
            }
        }
        return 0;
    }, 90);
    EXPECT_TRUE(parent.exited) << "signal " << parent.signal << "\n" << parent.output;
    EXPECT_EQ(parent.exitCode, 0) << parent.output;
}

} // namespace
