#include "game/battle/menu/battle_menu.h"

BattleMenuTextWidth BattleMenu_MeasureText(const String *, u32)
{
    return { 0, 0 };
}

void BattleMenu_AddLabel(BattleMenu *, u32, const String *, u32, const u8[3], u32, s32, s32, s32, u32,
    const MoveButtonWindow *)
{
}

void BattleMenu_DeleteLabels(BattleMenu *)
{
}

void BattleMenu_SetLabelShown(BattleMenu *, u32, u32)
{
}

void BattleMenu_MoveLabel(BattleMenu *, u32, s32, s32)
{
}

SpriteHandle *BattleMenu_AddCreatureIcon(BattleMenu *, const CreatureRecord *, u32, u32, u32, u32)
{
    return nullptr;
}

void BattleMenu_LoadCreatureIconResources(BattleMenu *)
{
}

void BattleMenu_UnloadScreenResources(BattleMenu *)
{
}

void BattleMenu_ClearScreen(BattleMenu *)
{
}

void BattleMenu_FinishPress(BattleMenu *, u32, u32)
{
}

void BattleMenu_BuildCommandScreen(BattleMenu *menu, u32, u32)
{
    menu->screenBattlerType = menu->params[0];
    menu->backFlag = menu->params[8];
}

void BattleMenu_BuildCommandScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
}

void BattleMenu_BuildFightOnlyScreen(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
}

void BattleMenu_BuildFightOnlyScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
}

void BattleMenu_BuildTwoButtonScreen(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
}

void BattleMenu_BuildTwoButtonScreenWithEffect(BattleMenu *menu, u32 screen, u32 force)
{
    BattleMenu_BuildCommandScreen(menu, screen, force);
}

void BattleMenu_BuildChoiceScreen(BattleMenu *, u32, u32)
{
}

void BattleMenu_BuildSingleButtonScreen(BattleMenu *, u32, u32)
{
}

void BattleMenu_ShowEndNotice(BattleMenu *, u32)
{
}

SysTask *BattleMenu_StartEndButtonTask(BattleSystem *)
{
    return nullptr;
}

void BattleMenu_DeleteEndButtonTask(SysTask *)
{
}
