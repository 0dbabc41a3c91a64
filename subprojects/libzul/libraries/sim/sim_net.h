#pragma once
// The network transport of the emulated wireless link.

void SIM_Net_Init();
void SIM_Net_StartThread();
void SIM_Net_StartHost();
void SIM_Net_StartClient(const char *serverIp);
// Every 10th V-blank while hosting: the parent's beacon to the children.
void SIM_Net_PeriodicIndication();
// The debug UI's "Multiplayer" window and its address field.
void SIM_Net_SetAddressField(const char *address);
void SIM_Net_DrawMultiplayerWindow(bool *open);
