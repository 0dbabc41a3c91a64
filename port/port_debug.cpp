#include "port/port_debug.h"

#include "port/port_config.h"
#include "sim/sim_boot.h"
#include "sim/sim_panel.h"

namespace {

bool sCheatsOpen;
bool sConfigOpen;

bool Checkbox(const char *label, s32 *field)
{
    bool value = *field != 0;
    if (!ImGui::Checkbox(label, &value)) {
        return false;
    }
    *field = value ? 1 : 0;
    return true;
}

} // namespace

void PortDebug_DrawCheatsWindow(bool *open)
{
    PortConfig *c = PortConfig_Get();
    if (ImGui::Begin("Cheats", open)) {
        bool changed = Checkbox("Walk Through Walls", &c->walkThroughWalls);
        changed |= Checkbox("Disable Random Encounters", &c->disableRandomEncounters);
        changed |= Checkbox("Run from Trainer Battles", &c->runFromTrainerBattles);
        if (changed) {
            PortConfig_Write(c);
        }
    }
    ImGui::End();
}

void PortDebug_DrawConfigWindow(bool *open)
{
    PortConfig *c = PortConfig_Get();
    if (ImGui::Begin("zirbvandrel Config", open)) {
        bool changed = Checkbox("60 FPS", &c->fps60);
        changed |= Checkbox("60 FPS Speed Fix", &c->fps60SpeedFix);
        changed |= Checkbox("Enable TQ_Asserts", &c->enableAsserts);
        changed |= Checkbox("DebugBreak on TQ assertion fail", &c->breakDebuggerOnAssert);
        if (changed) {
            PortConfig_Write(c);
        }
    }
    ImGui::End();
}

// The creature and item generators and the map jump join the panel once
// the game's data model and overworld exist.
void PortDebug_DrawAppWindow(bool *open)
{
    if (ImGui::Begin("zirbvandrel", open)) {
        ImGui::Text("Git rev: %s", SIM_GetAppRevision());
        SIM_DebugUi_WindowToggle("Cheats", &sCheatsOpen, nullptr, PortDebug_DrawCheatsWindow);
        SIM_DebugUi_WindowToggle("Config", &sConfigOpen, nullptr, PortDebug_DrawConfigWindow);
    }
    ImGui::End();
}
