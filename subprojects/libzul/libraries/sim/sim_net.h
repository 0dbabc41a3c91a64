#pragma once
// The network transport of the emulated wireless link.

void SIM_Net_Init();
void SIM_Net_StartThread();
void SIM_Net_StartHost();
void SIM_Net_StartClient(const char *serverIp);
