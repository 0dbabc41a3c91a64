#include "game/battle/menu/battle_menu.h"

#include "game/battle/battle_system.h"
#include "game/graphics/bg_config.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u8 kHitEnd = 255;

constexpr BattleMenuHitBox kCommandBoxes[] = {
    { 24, 144, 0, 255 }, { 144, 192, 0, 80 }, { 144, 192, 176, 255 }, { 152, 192, 88, 168 }, { kHitEnd, 0, 0, 0 },
};
constexpr s32 kCommandResults[] = { 1, 2, 3, 4 };
constexpr BattleMenuHitBox kFightOnlyBoxes[] = { { 24, 144, 0, 255 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kFightOnlyResults[] = { 1 };
constexpr BattleMenuHitBox kTwoButtonBoxes[] = { { 40, 128, 24, 232 }, { 152, 192, 88, 168 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kTwoButtonResults[] = { 1, 4 };
constexpr BattleMenuHitBox kMoveBoxes[] = {
    { 152, 192, 8, 248 }, { 24, 80, 0, 128 }, { 24, 80, 128, 255 }, { 88, 144, 0, 128 }, { 88, 144, 128, 255 },
    { kHitEnd, 0, 0, 0 },
};
constexpr s32 kMoveResults[] = { 255, 1, 2, 3, 4 };
constexpr BattleMenuHitBox kTargetBoxes[] = {
    { 88, 144, 0, 120 }, { 8, 80, 136, 255 }, { 88, 144, 136, 255 }, { 8, 80, 0, 120 }, { 152, 192, 8, 248 },
    { kHitEnd, 0, 0, 0 },
};
constexpr s32 kTargetResults[] = { 1, 2, 3, 4, 255 };
constexpr BattleMenuHitBox kChoiceBoxes[] = { { 40, 96, 8, 248 }, { 112, 168, 8, 248 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kChoiceResults[] = { 1, 255 };
constexpr BattleMenuHitBox kSingleBoxes[] = { { 152, 192, 0, 255 }, { kHitEnd, 0, 0, 0 } };
constexpr s32 kSingleResults[] = { 1 };

#define COMMAND_ROW(builder) \
    { { 1, 2, 0, -1 }, { 2, 3, 3, 0 }, kCommandBoxes, kCommandResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define ZONE_ROW(builder) \
    { { 1, -1, 0, -1 }, { 2, 1, 3, 0 }, kCommandBoxes, kCommandResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define FIGHT_ONLY_ROW(builder) \
    { { 1, 2, 0, -1 }, { 2, 3, 3, 0 }, kFightOnlyBoxes, kFightOnlyResults, BattleMenu_CommandKeys, \
        BattleMenu_RememberCommandCursor, builder, BattleMenu_CommandResponse }
#define TWO_BUTTON_ROW(builder) \
    { { 1, -1, 0, -1 }, { 2, 3, 3, 0 }, kTwoButtonBoxes, kTwoButtonResults, BattleMenu_TwoButtonKeys, nullptr, \
        builder, BattleMenu_TwoButtonResponse }
#define CHOICE_ROW \
    { { 6, -1, 0, -1 }, { 2, 1, 3, 0 }, kChoiceBoxes, kChoiceResults, BattleMenu_ChoiceKeys, nullptr, \
        BattleMenu_BuildChoiceScreen, BattleMenu_ChoiceResponse }

const BattleMenuScreen kScreens[BATTLE_MENU_SCREENS] = {
    { { -1, -1, 0, -1 }, { 2, 1, 3, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
    COMMAND_ROW(BattleMenu_BuildCommandScreenWithEffect),
    COMMAND_ROW(BattleMenu_BuildCommandScreenWithEffect),
    COMMAND_ROW(BattleMenu_BuildCommandScreen),
    COMMAND_ROW(BattleMenu_BuildCommandScreen),
    FIGHT_ONLY_ROW(BattleMenu_BuildFightOnlyScreenWithEffect),
    FIGHT_ONLY_ROW(BattleMenu_BuildFightOnlyScreen),
    ZONE_ROW(BattleMenu_BuildCommandScreenWithEffect),
    ZONE_ROW(BattleMenu_BuildCommandScreen),
    TWO_BUTTON_ROW(BattleMenu_BuildTwoButtonScreenWithEffect),
    TWO_BUTTON_ROW(BattleMenu_BuildTwoButtonScreen),
    { { 3, -1, 0, -1 }, { 2, 1, 3, 0 }, kMoveBoxes, kMoveResults, BattleMenu_MoveKeys, BattleMenu_RememberMoveCursor,
        BattleMenu_BuildMoveScreen, BattleMenu_MoveResponse },
    { { 4, 5, 0, -1 }, { 2, 1, 3, 0 }, kTargetBoxes, kTargetResults, BattleMenu_TargetKeys,
        BattleMenu_RememberTargetCursor, BattleMenu_BuildTargetScreen, BattleMenu_TargetResponse },
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    CHOICE_ROW,
    { { 6, 4, 0, -1 }, { 2, 3, 3, 0 }, kSingleBoxes, kSingleResults, nullptr, nullptr,
        BattleMenu_BuildSingleButtonScreen, BattleMenu_SingleButtonResponse },
};

#undef COMMAND_ROW
#undef ZONE_ROW
#undef FIGHT_ONLY_ROW
#undef TWO_BUTTON_ROW
#undef CHOICE_ROW

} // namespace

const BattleMenuScreen *BattleMenu_GetScreenRow(u32 screen)
{
    return screen < BATTLE_MENU_SCREENS ? &kScreens[screen] : nullptr;
}

BattleMenu *BattleMenu_New(ArchiveHandle *, ArchiveHandle *, BattleSystem *system, u32, u8 *keyMode)
{
    auto *menu = static_cast<BattleMenu *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    std::memset(menu, 0, sizeof *menu);
    menu->screen = -1;
    menu->system = system;
    menu->keyModeOut = keyMode;
    if (keyMode != nullptr) {
        menu->keyMode = *keyMode;
    }
    return menu;
}

void BattleMenu_InitBgLayers(BgConfig *)
{
}

void BattleMenu_LoadGraphics(BattleMenu *)
{
}

void BattleMenu_UnloadGraphics(BattleMenu *)
{
}

void BattleMenu_ShowScreen(ArchiveHandle *, ArchiveHandle *, BattleMenu *menu, u32 screen, u32,
    const void *params)
{
    if (menu == nullptr || screen >= BATTLE_MENU_SCREENS) {
        return;
    }
    if (params != nullptr) {
        std::memcpy(menu->params, params, BATTLE_MENU_PARAMS_SIZE);
    }
    menu->inputBlocked = 0;
    menu->screen = static_cast<s8>(screen);
}

s32 BattleMenu_Poll(BattleMenu *menu)
{
    if (menu == nullptr || menu->screen < 0) {
        return -1;
    }
    return -1;
}

s32 BattleMenu_HandleKeys(BattleMenu *)
{
    return -1;
}

s32 BattleMenu_GetDemoInput(BattleMenu *)
{
    return -1;
}

u32 BattleMenu_IsIdle(const BattleMenu *menu)
{
    return menu == nullptr || menu->pressTask == nullptr ? 1 : 0;
}

u32 BattleMenu_IsSettled(const BattleMenu *)
{
    return 1;
}

void BattleMenu_SetActive(BattleMenu *, u32)
{
}

u32 BattleMenu_GetKeyMode(const BattleMenu *menu)
{
    return menu != nullptr ? menu->keyMode : 0;
}

void BattleMenu_SetKeyMode(BattleMenu *menu, u32 keyMode)
{
    if (menu != nullptr) {
        menu->keyMode = static_cast<u8>(keyMode);
    }
}

u32 BattleMenu_IsBackButton(const BattleMenu *menu)
{
    return menu != nullptr ? menu->backFlag : 0;
}

BattleSystem *BattleMenu_GetBattleSystem(BattleMenu *menu)
{
    return menu->system;
}

void BattleMenu_Delete(BattleMenu *menu)
{
    if (menu == nullptr) {
        return;
    }
    if (menu->keyModeOut != nullptr) {
        *menu->keyModeOut = menu->keyMode;
    }
    BattleMenu_DeleteBallRows(menu);
    Heap_Free(menu);
}

void BattleMenu_FreeBgLayers(BgConfig *)
{
}
