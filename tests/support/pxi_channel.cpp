#include "support/pxi_channel.h"

#include "sim/sim_pxi.h"
#include "sim/sim_thread.h"

#include <mutex>
#include <unistd.h>

namespace test {

void StartPxiChannel()
{
    // A once-flag would come through fork() set, with the threads it
    // stands for left behind in the parent: the mark is the owner's pid.
    static std::mutex lock;
    static pid_t owner = 0;
    std::lock_guard<std::mutex> hold(lock);
    if (owner == getpid()) {
        return;
    }
    owner = getpid();
    PXI_InitRings();
    SIM_DetachThread(SIM_CreateThread(PXI_ThreadMain, "PXI", nullptr));
    SIM_DetachThread(SIM_CreateThread(PXI7to9_ThreadMain, "PXI7to9", nullptr));
}

void StartPxiChannelInChild()
{
    StartPxiChannel();
}

} // namespace test
