#include "sim/g3/sim_renderer.h"

// No 3D is drawn yet; the renderer has no state to create.
void SIM_CreateRenderer()
{
}

void SIM_SetUpRenderer(u32 program)
{
}
