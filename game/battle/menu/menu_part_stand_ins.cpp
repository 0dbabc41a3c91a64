// Stands in for the command menu's target screen, key cursor, press
// animations and effects, party ball rows, cursor frame and pointing hand
// (target_screen.cpp, menu_cursor.cpp, menu_effects.cpp, ball_rows.cpp,
// cursor_frame.cpp), which replace these entries one by one. Each does the
// least real work: a response accepts its press at once without an
// animation, keys answer nothing, the ball rows, frame and hand are never
// made, a target mode is mode 0 (every position chosen singly).
#include "game/battle/menu/battle_menu.h"

#include <cstring>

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

