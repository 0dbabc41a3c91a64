#pragma once
// Starts the online stack in a test process the way the online features
// do: the connection manager holds its work area, then the socket library
// starts, with the stack's own address on 127.0.0.1. One stack per process:
// tests that start it run each case in a forked child.
#include "soc/soc.h"
#include "soc/wcm.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstdlib>
#include <cstring>

namespace test {

inline bool StartOnlineStack()
{
    alignas(32) static u8 work[WCM_WORK_SIZE];
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    if (WCM_Init(work, sizeof work) != WCM_RESULT_DONE) {
        return false;
    }
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.addressMode = 1;
    return SOC_Startup(&config) == 0;
}

} // namespace test
