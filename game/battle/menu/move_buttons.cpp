#include "game/battle/menu/battle_menu.h"

void BattleMenu_UpdateMoveCache(BattleMenu *, u32, const u16[12])
{
}

void BattleMenu_BuildMoveScreen(BattleMenu *menu, u32, u32)
{
    menu->screenBattlerType = menu->params[16];
}

void BattleMenu_FreeMoveCaches(BattleMenu *)
{
}

void BattleMenu_SetTiles(BattleMenu *, const s16 *, const BattleMenuTileRect *, u32, u32)
{
}

void BattleMenu_BlankMoveSlots(BattleMenu *, u32)
{
}

void BattleMenu_GetPpColours(u32, u32, u8 out[3])
{
    out[0] = 1;
    out[1] = 2;
    out[2] = 0;
}

const u16 *MoveButton_GetTypePalette(s32)
{
    static const u16 kNone[16] = {};
    return kNone;
}

u32 BattleMenu_GetMoveCacheIndex(u32 battlerType)
{
    return battlerType < 2 ? battlerType : (battlerType - 2) & 3;
}
