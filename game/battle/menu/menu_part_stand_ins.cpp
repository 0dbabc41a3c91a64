// Stands in for the command menu's target screen, key cursor, press
// animations and effects, party ball rows, cursor frame and pointing hand
// (target_screen.cpp, menu_cursor.cpp, menu_effects.cpp, ball_rows.cpp,
// cursor_frame.cpp), which replace these entries one by one. Each does the
// least real work: a response accepts its press at once without an
// animation, keys answer nothing, the ball rows, frame and hand are never
// made, a target mode is mode 0 (every position chosen singly).
#include "game/battle/menu/battle_menu.h"

#include <cstring>

u32 BattleMenu_GetTargetMode(u32, u32)
{
    return 0;
}

void BattleMenu_GetTargetSet(BattleMenu *, u8 out[4], u32)
{
    std::memset(out, 1, 4);
}

void BattleMenu_GetPressSet(BattleMenu *, u32 button, u8 out[4])
{
    std::memset(out, 0, 4);
    if (button >= 1 && button <= 4) {
        out[button - 1] = 1;
    }
}

void BattleMenu_BuildTargetScreen(BattleMenu *menu, u32, u32)
{
    menu->targetMode = menu->params[33];
    menu->screenBattlerType = menu->params[32];
}

u32 BattleMenu_MoveGridCursor(BattleMenu *, u32, u32, const u8 *)
{
    return 0;
}

s32 BattleMenu_CommandKeys(BattleMenu *, u32)
{
    return -1;
}

s32 BattleMenu_TwoButtonKeys(BattleMenu *, u32)
{
    return -1;
}

s32 BattleMenu_MoveKeys(BattleMenu *, u32)
{
    return -1;
}

s32 BattleMenu_TargetKeys(BattleMenu *, u32)
{
    return -1;
}

s32 BattleMenu_ChoiceKeys(BattleMenu *, u32)
{
    return -1;
}

void BattleMenu_RememberCommandCursor(BattleMenu *, s32)
{
}

void BattleMenu_RememberMoveCursor(BattleMenu *, s32)
{
}

void BattleMenu_RememberTargetCursor(BattleMenu *, s32)
{
}

s32 BattleMenu_CommandResponse(BattleMenu *, s32 result)
{
    return result;
}

s32 BattleMenu_TwoButtonResponse(BattleMenu *, s32 result)
{
    return result;
}

s32 BattleMenu_MoveResponse(BattleMenu *menu, s32 result)
{
    if (result >= 1 && result <= 4) {
        u32 at = static_cast<u32>(result - 1) * 2;
        if ((menu->params[at] | menu->params[at + 1] << 8) == 0) {
            return -1;
        }
        return result;
    }
    return result == BATTLE_MENU_BACK ? result : -1;
}

s32 BattleMenu_TargetResponse(BattleMenu *, s32 result)
{
    return result;
}

s32 BattleMenu_ChoiceResponse(BattleMenu *, s32 result)
{
    return result;
}

s32 BattleMenu_SingleButtonResponse(BattleMenu *, s32 result)
{
    return result;
}

void BattleMenu_StopPressAnimation(BattleMenu *)
{
}

void BattleMenu_StartEntryEffect(BattleMenu *, u32)
{
}

void BattleMenu_ScrollBackground(BattleMenu *, s32, s32)
{
}

void BattleMenu_PulseTask(SysTask *, void *)
{
}

void BattleMenu_TouchFeedbackTask(SysTask *, void *)
{
}

void BattleMenu_CreateBallRows(ArchiveHandle *, BattleMenu *)
{
}

void BattleMenu_DeleteBallRows(BattleMenu *)
{
}

void BattleMenu_SetBallWobbleValues(BattleMenu *, const u8[6])
{
}

void BattleMenu_SetBallStates(BattleMenu *, const u8[6], const u8[6])
{
}

void BattleMenu_ShowBallRows(BattleMenu *)
{
}

void BattleMenu_HideBallRows(BattleMenu *)
{
}

void CursorFrame_Hide(CursorFrame *)
{
}

void CursorFrame_SetRectWithOffset(CursorFrame *, s32, s32, s32, s32, s32)
{
}

void PointingHand_LoadGraphics(SpriteSystem *, SpriteManager *, u32, PaletteData *, s32, s32, s32, s32)
{
}

void PointingHand_UnloadGraphics(SpriteManager *, s32, s32, s32, s32)
{
}

PointingHand *PointingHand_New(SpriteSystem *, SpriteManager *, u32, s32, s32, s32, s32, u32, u32)
{
    return nullptr;
}

void PointingHand_Delete(PointingHand *)
{
}

void PointingHand_ShowAtWithOffset(PointingHand *, s32, s32, s32)
{
}

void PointingHand_SetTapDelay(PointingHand *, s16)
{
}

u32 PointingHand_WasTapped(const PointingHand *)
{
    return 0;
}

void PointingHand_Hide(PointingHand *)
{
}
