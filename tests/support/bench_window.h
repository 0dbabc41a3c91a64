#pragma once
// The real window for the benches that time whole frames: a 256 x 384
// window without a frame cap or vsync at scale 1, the host booted and its
// renderer set up. False without a display. Header-only: only benches,
// which link the host layer, include it.
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/geometry_fixture.h"

#include <cstdlib>
#include <fstream>

namespace test {

inline bool OpenBenchWindow()
{
    const char *display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    std::ofstream("sim_config.ini")
        << "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nVsyncInterval=0\n"
           "InternalResolutionScale=1\n";
    ResetGeometry();
    SIM_BootFiles("zul");
    SIM_InitHost();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    return true;
}

} // namespace test
