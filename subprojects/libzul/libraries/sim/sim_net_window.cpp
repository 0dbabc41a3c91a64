/*
 * Draws the multiplayer window with Dear ImGui: an address field, two buttons that call into
 * SIM_Net and a table of the player slots. The address lives in one static buffer, which
 * SIM_MultiplayerWindow_Init fills, the input field edits in place and
 * SIM_MultiplayerWindow_GetAddress hands out. State and player data are fetched again on each
 * draw, so nothing of them is kept between frames.
 */
#include "sim/sim_net.h"

#include <cstring>
#include <imgui.h>

namespace {

// Room for "192.168.100.200" and its terminator.
char sHostAddress[16];

const char *StateLabel(u32 state)
{
    switch (state) {
    case SIM_NET_STATE_HOST:
        return "Hosting";
    case SIM_NET_STATE_CLIENT:
        return "Client Connected";
    case SIM_NET_STATE_IDLE:
        return "Idle";
    default:
        return "Uninitialized";
    }
}

const char *StatusLabel(u32 status)
{
    switch (status) {
    case SIM_NET_SLOT_HOST:
        return "Host";
    case SIM_NET_SLOT_DISCONNECTED:
        return "Disconnected";
    case SIM_NET_SLOT_CLIENT:
        return "Client";
    default:
        return "None";
    }
}

const char *MpStateLabel(u32 mpState)
{
    switch (mpState) {
    case 1:
        return "Parent";
    case 2:
        return "Child";
    default:
        return "Off";
    }
}

} // namespace

// A null serverIp leaves the address empty.
void SIM_MultiplayerWindow_Init(const char *serverIp)
{
    std::memset(sHostAddress, 0, sizeof sHostAddress);
    if (serverIp != nullptr) {
        // Copies at most 15 characters; the cleared last byte stays as the terminator.
        std::strncpy(sHostAddress, serverIp, sizeof sHostAddress - 1);
    }
}

// Points at the live buffer, so later edits in the window show through it.
const char *SIM_MultiplayerWindow_GetAddress()
{
    return sHostAddress;
}

void SIM_MultiplayerWindow_Draw(bool *open)
{
    // ImGui wants End after Begin even when Begin returns false for a collapsed window.
    if (!ImGui::Begin("Multiplayer", open)) {
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted("Host:");
    ImGui::SameLine();
    ImGui::InputText("##host", sHostAddress, sizeof sHostAddress);
    if (ImGui::Button("Connect")) {
        SIM_Net_ConnectToHost(sHostAddress);
    }
    if (ImGui::Button("Start Host")) {
        SIM_Net_StartHost();
    }
    u32 state = SIM_Net_GetState();
    ImGui::Text("State: %s", StateLabel(state));
    if (state != SIM_NET_STATE_NONE) {
        ImGui::Text("Players: %d", static_cast<int>(SIM_Net_GetPlayerCount()));
        SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
        SIM_Net_GetPlayerTable(table);
        s32 own = SIM_Net_GetOwnIndex();
        if (ImGui::BeginTable("playersTable", 6, ImGuiTableFlags_SizingStretchSame)) {
            // Stretch weights are relative: they add up to 1.3, so Username gets 0.5 / 1.3, about
            // 38% of the width.
            ImGui::TableSetupColumn("ID", ImGuiTableColumnFlags_WidthStretch, 0.1f);
            ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthStretch, 0.2f);
            ImGui::TableSetupColumn("Username", ImGuiTableColumnFlags_WidthStretch, 0.5f);
            ImGui::TableSetupColumn("AID", ImGuiTableColumnFlags_WidthStretch, 0.1f);
            ImGui::TableSetupColumn("MPState", ImGuiTableColumnFlags_WidthStretch, 0.2f);
            ImGui::TableSetupColumn("GGID", ImGuiTableColumnFlags_WidthStretch, 0.2f);
            ImGui::TableHeadersRow();
            for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
                const SimNetPlayerRecord &r = table[i];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The star marks this player's own row.
                ImGui::Text(i == own ? "%d*" : "%d", r.slotIndex);
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(StatusLabel(r.status));
                ImGui::TableNextColumn();
                // Printed through "%s" so that a '%' in a name is not read as a format.
                ImGui::Text("%s", reinterpret_cast<const char *>(r.name));
                ImGui::TableNextColumn();
                ImGui::Text("%d", r.aid);
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(MpStateLabel(r.mpState));
                ImGui::TableNextColumn();
                ImGui::Text("%d", static_cast<int>(r.groupId));
            }
            // Unlike End, EndTable may only follow a BeginTable that returned true.
            ImGui::EndTable();
        }
    }
    ImGui::End();
}
