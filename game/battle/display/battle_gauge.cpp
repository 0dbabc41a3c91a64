#include "game/battle/display/battle_gauge.h"

#include "game/battle/battle_system.h"
#include "game/battle/presentation_stand_ins.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kBattleTypeCount = 0x20;
constexpr u32 kBattleTypeCountAlt = 0x200;

} // namespace

u32 BattleGauge_GetKind(u32 battlerType, u32 battleType)
{
    if (battlerType == 0) {
        if ((battleType & kBattleTypeCountAlt) != 0) {
            return BATTLE_GAUGE_PLAYER_COUNT_ALT;
        }
        return (battleType & kBattleTypeCount) != 0 ? BATTLE_GAUGE_PLAYER_COUNT : BATTLE_GAUGE_PLAYER_SINGLE;
    }
    if (battlerType <= BATTLE_GAUGE_ENEMY_SECOND) {
        return battlerType;
    }
    Debug_AssertFailed();
    return BATTLE_GAUGE_PLAYER_SINGLE;
}

bool BattleGauge_IsPlayerSide(u32 kind)
{
    return kind % 2 == 0 || kind == BATTLE_GAUGE_PLAYER_COUNT_ALT;
}

void BattleGauge_Create(BattleGauge *gauge)
{
    if (gauge != nullptr && BattleGauge_LoadResources(gauge)) {
        BattleGauge_AddSprite(gauge);
    }
}

bool BattleGauge_LoadResources(BattleGauge *)
{
    return false;
}

void BattleGauge_AddSprite(BattleGauge *) {}

void BattleGauge_Delete(BattleGauge *gauge)
{
    if (gauge != nullptr) {
        gauge->sprite = nullptr;
    }
}

void BattleGauge_SetVisible(BattleGauge *, u32) {}

void BattleGauge_SetBgPriority(BattleGauge *, u32) {}

void BattleGauge_SetOffset(BattleGauge *, s32, s32) {}

void BattleGauge_Redraw(BattleGauge *, s32, u32) {}

void BattleGauge_ToggleHpDisplay(BattleGauge *) {}

void BattleGauge_BeginHpChange(BattleGauge *, s32) {}

s32 BattleGauge_StepHpChange(BattleGauge *)
{
    return -1;
}

void BattleGauge_BeginExpChange(BattleGauge *, s32) {}

s32 BattleGauge_StepExpChange(BattleGauge *)
{
    return -1;
}

void BattleGauge_StartSlide(BattleGauge *gauge, u32 direction)
{
    if (gauge != nullptr) {
        gauge->flags = static_cast<u8>((gauge->flags & ~3u) | (direction & 1) | BATTLE_GAUGE_SLIDE_FINISHED);
    }
}

void BattleGauge_StartBob(BattleGauge *) {}

void BattleGauge_StopBob(BattleGauge *) {}

void BattleGauge_StartLevelUpFlash(BattleGauge *, u8 *done)
{
    if (done != nullptr) {
        *done = 1;
    }
}

s32 BattleGauge_StepBarValue(s32, s32, s32, s32 *, u32, u32)
{
    return -1;
}

u32 BattleGauge_GetBarFill(s32, s32, s32, const s32 *, u8 *, u32)
{
    return 0;
}

u32 BattleGauge_GetBarPixelDistance(s32, s32, s32, u32)
{
    return 0;
}

const u8 *BattleGauge_GetTileSheet()
{
    return nullptr;
}
