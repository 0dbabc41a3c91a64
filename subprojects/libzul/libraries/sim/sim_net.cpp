#include "sim/sim_net.h"

#include <cstring>
#include <imgui.h>

namespace {

char sAddressField[16];

} // namespace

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

void SIM_Net_PeriodicIndication()
{
}

void SIM_Net_SetAddressField(const char *address)
{
    std::memset(sAddressField, 0, sizeof sAddressField);
    std::strncpy(sAddressField, address, sizeof sAddressField - 1);
}

void SIM_Net_DrawMultiplayerWindow(bool *open)
{
    if (!ImGui::Begin("Multiplayer", open)) {
        ImGui::End();
        return;
    }
    ImGui::InputText("Server address", sAddressField, sizeof sAddressField);
    ImGui::TextUnformatted("The wireless link is not available in this build.");
    ImGui::End();
}
