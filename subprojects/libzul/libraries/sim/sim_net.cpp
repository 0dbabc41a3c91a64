#include "sim/sim_net.h"

// The transport is not carried yet: a process hosts or joins nobody.
void SIM_Net_Init()
{
}

void SIM_Net_StartThread()
{
}

void SIM_Net_StartHost()
{
}

void SIM_Net_StartClient(const char *serverIp)
{
}
