#include "support/pxi_channel.h"

#include "sim/sim_pxi.h"
#include "sim/sim_thread.h"

#include <mutex>

namespace test {

void StartPxiChannel()
{
    static std::once_flag once;
    std::call_once(once, [] {
        PXI_InitRings();
        SIM_DetachThread(SIM_CreateThread(PXI_ThreadMain, "PXI", nullptr));
        SIM_DetachThread(SIM_CreateThread(PXI7to9_ThreadMain, "PXI7to9", nullptr));
    });
}

void StartPxiChannelInChild()
{
    PXI_InitRings();
    SIM_DetachThread(SIM_CreateThread(PXI_ThreadMain, "PXI", nullptr));
    SIM_DetachThread(SIM_CreateThread(PXI7to9_ThreadMain, "PXI7to9", nullptr));
}

} // namespace test
