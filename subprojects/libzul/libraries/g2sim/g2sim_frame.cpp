/*
 * Draws one engine's enabled BGs, then its OBJ images, from the display registers as they stand at
 * the call, also when owed layer images are settled.
 */
#include "g2sim/g2sim_frame.h"

#include "g2sim/g2sim_bg.h"
#include "g2sim/g2sim_obj.h"
#include "reg/reg_display.h"

namespace {

const EngineRegisters &Registers(int engine)
{
    return engine == 0 ? DisplayRegisters.main : DisplayRegisters.sub;
}

} // namespace

bool G2SIM_IsBg0The3dLayer(int engine)
{
    return engine == 0 && (Registers(engine).dispcnt & DISPCNT_BG0_3D) != 0;
}

void G2SIM_RasterizeEngine(int engine)
{
    u32 dispcnt = Registers(engine).dispcnt;
    for (int bg = 0; bg < 4; bg++) {
        // The enable bits are consecutive from bit 8, so bg 2 tests bit 10.
        if ((dispcnt & (DISPCNT_BG0_ON << bg)) != 0) {
            G2SIM_RasterizeBg(bg, dispcnt & DISPCNT_BG_MODE_MASK, G2SIM_IsBg0The3dLayer(engine), engine);
        }
    }
    G2SIM_RasterizeObjs(engine);
}
