#include "sim/sim_pxi.h"

void PXI_InitRings()
{
}

int PXI_ThreadMain(void *unused)
{
    return 0;
}

int PXI7to9_ThreadMain(void *unused)
{
    return 0;
}
