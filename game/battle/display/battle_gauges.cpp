/*
 * Applies gauge operations to all battlers of a battle, from creation through showing and hiding
 * to deletion. The loops go by battler index and fetch each gauge through
 * BattleSystem_GetBattlerGauge, which returns null for an index out of range or an empty slot.
 * Gauges are hidden right after creation, and BattleSystem_ShowAllGauges makes them visible later.
 */
#include "game/battle/display/battle_gauge.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"

void BattleSystem_CreateAllGauges(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        BattleGauge *gauge = BattleSystem_GetBattlerGauge(system, i);
        if (gauge == nullptr) {
            continue;
        }
        // These fields are set first because BattleGauge_Create receives nothing but the gauge.
        gauge->battleSystem = system;
        gauge->battler = static_cast<u8>(i);
        gauge->kind = static_cast<u8>(BattleGauge_GetKind(BattleSystem_GetBattlerKind(system, i), system->battleType));
        BattleGauge_Create(gauge);
        BattleGauge_SetVisible(gauge, 0);
    }
}

void BattleSystem_DeleteAllGauges(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        BattleGauge_Delete(BattleSystem_GetBattlerGauge(system, i));
    }
}

void BattleSystem_ShowAllGauges(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        BattleGauge *gauge = BattleSystem_GetBattlerGauge(system, i);
        // A battler with 0 HP is passed over, not hidden, so its gauge keeps the visibility it
        // had.
        if (gauge != nullptr && gauge->hp != 0) {
            BattleGauge_SetVisible(gauge, 1);
        }
    }
}

void BattleSystem_HideAllGauges(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        BattleGauge_SetVisible(BattleSystem_GetBattlerGauge(system, i), 0);
    }
}

void BattleSystem_SetAllGaugesBgPriority(BattleSystem *system, u32 priority)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        BattleGauge_SetBgPriority(BattleSystem_GetBattlerGauge(system, i), priority);
    }
}

BattleGauge *BattleSystem_GetBattlerGauge(BattleSystem *system, u32 battler)
{
    if (system == nullptr || battler >= BATTLE_MAX_BATTLERS || system->battlers[battler] == nullptr) {
        return nullptr;
    }
    return BattlerDisplay_GetGauge(system->battlers[battler]);
}
