/*
 * Runs the frame-by-frame effects of the touch menu: button presses, the slide-in of the buttons,
 * the cursor colour pulse, the text touch feedback and the background scroll. A response function
 * turns a screen's result into press state on the menu and starts a press task, which draws the
 * button's steps, calls BattleMenu_FinishPress and clears that state again. The slide-in keeps its
 * own heap record, stepped by a main task, put into registers by a vertical blank task and applied
 * mid-frame by a horizontal blank callback. The record may be freed only after the other two have
 * been detached. The entry and scroll effects both use the sub screen's windows and switch them
 * off when done.
 */
#include "game/battle/menu/menu_effects.h"

#include "game/battle/battle_system.h"
#include "game/battle/menu/target_screen.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kPressPriority = 1300;
constexpr u32 kEntryPriority = 1210;
constexpr u32 kEntryVBlankPriority = 10;
constexpr u32 kScrollPriority = 1200;
// Means that no icon moves with the button. Zero cannot serve for this, since it names the first
// creature slot.
constexpr u8 kNoIcon = 255;

// Tile offsets indexed by PressStep: normal 0, half 1, fully down 2. BattleMenu_SetTiles gets the
// table and the step together, so a table needs three entries in this order.
constexpr s16 kButtonOffsets[3] = { 0, 192, 384 };
constexpr s16 kSecondChoiceOffsets[3] = { 0, 5, 10 };
enum PressStep : u32 { PRESS_NORMAL = 0, PRESS_HALF = 1, PRESS_DOWN = 2 };

constexpr u32 kCommandTilemap = 1, kMoveTilemap = 3, kTargetTilemap = 4, kChoiceTilemap = 6;
constexpr BattleMenuTileRect kCommandRects[4] = {
    { 4, 15, 2, 29 }, { 17, 23, 0, 9 }, { 17, 23, 22, 31 }, { 18, 23, 11, 20 },
};
constexpr BattleMenuTileRect kMoveRects[4] = {
    { 2, 9, 0, 15 }, { 2, 9, 16, 31 }, { 10, 17, 0, 15 }, { 10, 17, 16, 31 },
};
constexpr BattleMenuTileRect kBackRect = { 18, 23, 1, 30 };
constexpr BattleMenuTileRect kChoiceRects[2] = { { 4, 11, 0, 31 }, { 13, 20, 0, 31 } };
constexpr BattleMenuTileRect kSingleRect = { 18, 23, 0, 31 };
// First label numbers on the move screen, to which the slot 0-3 is added: slot 2 uses labels 2, 7
// and 11. The back button's label 4 sits between the names and the captions.
constexpr u32 kMoveBackLabel = 4, kNameLabel = 0, kCaptionLabel = 5, kPpLabel = 9;

// The entry effect's start and its steps per frame.
constexpr s16 kEntryH = -25500, kEntryV = 4000, kEntryX = 510;
// Both starts are exact multiples of their steps, so the two movements end together: 25500 / 6375
// = 4 and 4000 / 1000 = 4. If only one value changed, the movement that ends first would cut the
// other short.
constexpr s16 kEntryStepH = 6375, kEntryStepV = 1000;
constexpr s16 kSettledV = 144;
constexpr u32 kSplitLine = 144, kBlankingLine = 193;
constexpr u32 kLateType = 4;
constexpr u32 kButtonLayers[2] = { 4, 5 };

// Sub-screen window planes: BG0-BG3 1, 2, 4, 8, objects 16, effects 32.
constexpr u16 kAllLayersWithEffects = 0x0F | 0x20;
// Leaves out BG0, BG1 and the objects, so a window with this mask covers the buttons and shows
// only the two back layers.
constexpr u16 kBackLayersWithEffects = 0x04 | 0x08 | 0x20;
constexpr u16 kScrollOutside = 0x1F | 0x20;
// Differs from the outside mask only by BG2 (4), the layer being scrolled, which is therefore
// hidden inside the window.
constexpr u16 kScrollInside = 0x1B | 0x20;
constexpr u32 kWindowBits = DISPCNT_WIN0_ON | DISPCNT_WIN1_ON | DISPCNT_OBJ_WIN_ON;

// The pulse is in 1/256 units. Rising from 256 by 512 it reaches 3840, and the next step, 4352,
// passes the top and turns it round. Falling, 256 - 512 is below zero and restarts it at 256.
constexpr s16 kPulseStep = 512, kPulseTop = 4351, kPulseFall = 3840, kPulseRise = 256;
constexpr u32 kPulseColour = 1;
constexpr u32 kFeedbackFirst = 8, kFeedbackCount = 8;
constexpr u32 kPaletteColours = 16, kSecondPart = 112;

EngineRegisters &Sub()
{
    return DisplayRegisters.sub;
}

// A window register value: the start in the high byte, the end in the low byte. Span(144, 192) is
// 0x90C0. Both are cut to eight bits, so callers must clamp first or the edge wraps.
u16 Span(u32 a, u32 b)
{
    return static_cast<u16>((a & 0xFF) << 8 | (b & 0xFF));
}

// Bit 0 of the mask turns on window 0 and bit 1 window 1, at bits 13 and 14 of the display
// control. The object window is switched off in either case.
void SetWindows(u32 mask)
{
    Sub().dispcnt = (Sub().dispcnt & ~kWindowBits) | (mask & 3) << 13;
}

BgConfig *Config(const BattleMenu *menu)
{
    return menu->system != nullptr ? menu->system->bgConfig : nullptr;
}

void SetLayerOffsets(BgConfig *config, u32 layer, s32 x, s32 y)
{
    if (config == nullptr) {
        return;
    }
    Bg_SetOffset(config, layer, BG_OP_SET_X, x);
    Bg_SetOffset(config, layer, BG_OP_SET_Y, y);
}

// Zeroes the whole press state. Because BattleMenu_StartPressAnimation calls this, the details of
// a press have to be filled in after that call, not before.
void ClearPress(BattleMenu *menu)
{
    menu->pressStep = 0;
    menu->pressFrames = 0;
    menu->pressTiles = nullptr;
    menu->pressRect = nullptr;
    menu->pressedIndex = 0;
    menu->pressLayer = 0;
    menu->pressLabel = 0;
    menu->pressIcon = 0;
    menu->redrawAfter = 0;
    menu->pressedTarget = 0;
}

void MoveIcon(SpriteHandle *icon, s32 dy)
{
    if (icon != nullptr) {
        SpriteHandle_Move(icon, 0, static_cast<s16>(dy));
    }
}

SpriteHandle *CreatureIcon(BattleMenu *menu, u32 slot)
{
    return slot < 4 ? menu->creatureIcons[slot] : nullptr;
}

// One of the press tables' rows as the press state.
bool StartButtonPress(BattleMenu *menu, s32 result, const s16 *offsets, const BattleMenuTileRect *rect, u32 tilemap,
    u32 label, u32 icon, u32 redraw)
{
    if (!BattleMenu_StartPressAnimation(BattleMenu_ButtonPressTask, menu)) {
        return false;
    }
    menu->pressedIndex = result;
    menu->pressTiles = offsets;
    menu->pressRect = rect;
    menu->pressLayer = static_cast<u8>(tilemap);
    menu->pressLabel = static_cast<u8>(label);
    menu->pressIcon = static_cast<u8>(icon);
    menu->redrawAfter = static_cast<u8>(redraw);
    return true;
}

// The creature icon that moves with the fight button.
u32 FightIcon(u32 battlerType)
{
    switch (battlerType) {
    case 0:
    case 2:
        return 0;
    case 4:
        return 2;
    default:
        return kNoIcon;
    }
}

// Results outside the fight-to-run range are handed back untouched, with no animation. Inside it
// the result counts from 1, so result 3 presses rectangle and label 2. An answer of -1 means the
// press could not start.
s32 CommandPress(BattleMenu *menu, s32 result)
{
    if (result < BATTLE_MENU_FIGHT || result > BATTLE_MENU_RUN) {
        return result;
    }
    const u32 n = static_cast<u32>(result - 1);
    const u32 icon = n == 0 ? FightIcon(menu->screenBattlerType) : kNoIcon;
    return StartButtonPress(menu, result, kButtonOffsets, &kCommandRects[n], kCommandTilemap, n, icon, 1) ? result
                                                                                                         : -1;
}

// Joins two bytes, low byte first: slot 2 reads params[4] and params[5], and the bytes 0x21, 0x01
// give 0x0121. Slots run from 0 to 3, and an id of 0 marks an empty slot.
u16 MoveId(const BattleMenu *menu, u32 slot)
{
    return static_cast<u16>(menu->params[slot * 2] | menu->params[slot * 2 + 1] << 8);
}

// Step 2 sinks the button, step 1 lifts it halfway.
void MovePressed(BattleMenu *menu, u32 step, s32 dy)
{
    BattleMenu_SetTiles(menu, menu->pressTiles, menu->pressRect, menu->pressLayer, step);
    BattleMenu_MoveLabel(menu, menu->pressLabel, 0, dy);
    if (menu->pressIcon != kNoIcon) {
        MoveIcon(CreatureIcon(menu, menu->pressIcon), dy);
    }
}

void MoveSlotPressed(BattleMenu *menu, u32 step, s32 dy)
{
    BattleMenu_SetTiles(menu, menu->pressTiles, menu->pressRect, menu->pressLayer, step);
    if (menu->pressedIndex == BATTLE_MENU_BACK) {
        BattleMenu_MoveLabel(menu, kMoveBackLabel, 0, dy);
        return;
    }
    const u32 slot = static_cast<u32>(menu->pressedIndex - 1);
    BattleMenu_MoveLabel(menu, kNameLabel + slot, 0, dy);
    BattleMenu_MoveLabel(menu, kCaptionLabel + slot, 0, dy);
    BattleMenu_MoveLabel(menu, kPpLabel + slot, 0, dy);
    // An empty slot has no type icon to move, so the id is tested before the handle is used.
    if (MoveId(menu, slot) != 0) {
        MoveIcon(menu->typeIcons[slot], dy);
    }
}

// One press can sink several buttons, as the press set decides. The position p serves as layout,
// label and creature icon number alike. Positions in the set with nobody present are skipped, so
// no button is drawn there.
void TargetsPressed(BattleMenu *menu, u32 step, s32 dy)
{
    u8 press[TARGET_POSITIONS];
    BattleMenu_GetPressSet(menu, menu->pressedTarget, press);
    for (u32 p = 0; p < TARGET_POSITIONS; p++) {
        if (press[p] == 0 || !BattleMenu_IsTargetPresent(menu, p)) {
            continue;
        }
        BattleMenu_SetTiles(menu, kButtonOffsets, &TargetScreen_GetLayout(p)->press, kTargetTilemap, step);
        BattleMenu_MoveLabel(menu, p, 0, dy);
        MoveIcon(CreatureIcon(menu, p), dy);
    }
}

// The press frame now running, counted from 1.
s32 CountFrame(BattleMenu *menu)
{
    return ++menu->pressFrames;
}

} // namespace

bool BattleMenu_StartPressAnimation(MenuPressTaskFunc function, BattleMenu *menu)
{
    // Two press tasks would stop each other's: the new press replaces
    // the running one.
    if (menu->pressTask != nullptr) {
        Debug_AssertFailed();
        BattleMenu_StopPressAnimation(menu);
    }
    ClearPress(menu);
    menu->pressTask = SysTask_Create(function, menu, kPressPriority);
    return menu->pressTask != nullptr;
}

// May be called with no task running; it then just clears the state. The press tasks also call it
// on themselves as their last act.
void BattleMenu_StopPressAnimation(BattleMenu *menu)
{
    if (menu->pressTask != nullptr) {
        SysTask_Remove(menu->pressTask);
    }
    menu->pressTask = nullptr;
    ClearPress(menu);
}

void BattleMenu_ButtonPressTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    switch (CountFrame(menu)) {
    case 1:
        MovePressed(menu, PRESS_DOWN, -2);
        break;
    case 2:
        MovePressed(menu, PRESS_HALF, 1);
        break;
    default:
        // The finish call comes first because stopping clears redrawAfter along with the rest of
        // the press state.
        BattleMenu_FinishPress(menu, menu->redrawAfter, 0);
        BattleMenu_StopPressAnimation(menu);
        break;
    }
}

void BattleMenu_MovePressTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    switch (CountFrame(menu)) {
    case 1:
        MoveSlotPressed(menu, PRESS_DOWN, -2);
        break;
    case 2:
        MoveSlotPressed(menu, PRESS_HALF, 1);
        break;
    default:
        BattleMenu_FinishPress(menu, 1, 1);
        BattleMenu_StopPressAnimation(menu);
        break;
    }
}

void BattleMenu_TargetPressTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    switch (CountFrame(menu)) {
    case 1:
        TargetsPressed(menu, PRESS_DOWN, -2);
        break;
    case 2:
        TargetsPressed(menu, PRESS_HALF, 1);
        break;
    // One idle frame holds the half-raised buttons, so a target press finishes on its fourth frame
    // where the other presses finish on their third.
    case 3:
        break;
    default:
        BattleMenu_FinishPress(menu, 1, 1);
        BattleMenu_StopPressAnimation(menu);
        break;
    }
}

s32 BattleMenu_CommandResponse(BattleMenu *menu, s32 result)
{
    return CommandPress(menu, result);
}

s32 BattleMenu_TwoButtonResponse(BattleMenu *menu, s32 result)
{
    return CommandPress(menu, result);
}

// Unlike the other responses, this one turns a result it does not know into -1 instead of passing
// it on. A slot whose move id is 0 is refused the same way.
s32 BattleMenu_MoveResponse(BattleMenu *menu, s32 result)
{
    const BattleMenuTileRect *rect = nullptr;
    if (result >= 1 && result <= 4) {
        if (MoveId(menu, static_cast<u32>(result - 1)) == 0) {
            return -1;
        }
        rect = &kMoveRects[result - 1];
    } else if (result == BATTLE_MENU_BACK) {
        rect = &kBackRect;
    } else {
        return -1;
    }
    // The fields below are set after the start because the start clears them. The label stays 0,
    // as the move task works out its labels from pressedIndex.
    if (!BattleMenu_StartPressAnimation(BattleMenu_MovePressTask, menu)) {
        return -1;
    }
    menu->pressedIndex = result;
    menu->pressTiles = kButtonOffsets;
    menu->pressRect = rect;
    menu->pressLayer = kMoveTilemap;
    menu->pressIcon = kNoIcon;
    return result;
}

s32 BattleMenu_ChoiceResponse(BattleMenu *menu, s32 result)
{
    if (result == 1) {
        return StartButtonPress(menu, result, kButtonOffsets, &kChoiceRects[0], kChoiceTilemap, 0, 0, 1) ? result : -1;
    }
    if (result == BATTLE_MENU_BACK) {
        return StartButtonPress(menu, result, kSecondChoiceOffsets, &kChoiceRects[1], kChoiceTilemap, 1, 0, 1) ? result
                                                                                                               : -1;
    }
    return result;
}

// Back is an ordinary one-button press. For positions 1 to 4 the answer is -1 if nobody stands
// there; other results pass through unchanged.
s32 BattleMenu_TargetResponse(BattleMenu *menu, s32 result)
{
    if (result == BATTLE_MENU_BACK) {
        return StartButtonPress(menu, result, kButtonOffsets, &kBackRect, kTargetTilemap, TARGET_BACK_BUTTON, 0, 1)
            ? result
            : -1;
    }
    if (result < 1 || result > static_cast<s32>(TARGET_POSITIONS)) {
        return result;
    }
    u8 present[TARGET_POSITIONS];
    BattleMenu_GetTargetSet(menu, present, 1);
    if (present[result - 1] == 0) {
        return -1;
    }
    if (BgConfig *config = Config(menu); config != nullptr && Bg_GetTilemapBuffer(config, 5) != nullptr) {
        Bg_FillTilemap(config, 5, BATTLE_MENU_BLANK_TILE);
        Bg_ScheduleTilemapCopy(config, 5);
    }
    if (!BattleMenu_StartPressAnimation(BattleMenu_TargetPressTask, menu)) {
        return -1;
    }
    // No tiles or rectangle are stored: the target task takes them from each position's layout and
    // needs only the 1-based target.
    menu->pressedIndex = result;
    menu->pressedTarget = static_cast<u32>(result);
    return result;
}

s32 BattleMenu_SingleButtonResponse(BattleMenu *menu, s32 result)
{
    if (result != 1) {
        return result;
    }
    return StartButtonPress(menu, result, kButtonOffsets, &kSingleRect, kChoiceTilemap, 0, 0, 0) ? result : -1;
}

// Moves the record one frame on and returns false once it has settled. The three moving frames
// give x 446, 382, 318 and y -30, -20, -10. The fourth brings h and v to 0 and writes the resting
// values instead.
bool BattleMenu_StepEntryValues(MenuEntryEffect *effect)
{
    effect->h = static_cast<s16>(effect->h + kEntryStepH);
    effect->v = static_cast<s16>(effect->v - kEntryStepV);
    effect->x = static_cast<s16>((25500 - effect->h) / 100);
    effect->y = static_cast<s16>(effect->v / -100);
    if (effect->h < 0 && effect->v > 0) {
        return true;
    }
    effect->h = 0;
    effect->v = kSettledV;
    effect->x = 0;
    effect->y = 0;
    return false;
}

// Blocks input until the slide is over. Window 0 covers the part above the split line and window 1
// the part below it, so the buttons are hidden from the start.
void BattleMenu_StartEntryEffect(BattleMenu *menu, u32 battlerType)
{
    menu->inputBlocked = 1;
    Sub().winout = static_cast<u16>((Sub().winout & ~0x3Fu) | kAllLayersWithEffects);
    // The low byte is window 0's mask and the high byte window 1's; both get the same one.
    Sub().winin = static_cast<u16>(kBackLayersWithEffects | kBackLayersWithEffects << 8);
    Sub().win0h = Span(0, 255);
    Sub().win0v = Span(0, kSplitLine);
    Sub().win1h = Span(0, 255);
    Sub().win1v = Span(kSplitLine, 192);
    SetWindows(3);
    auto *effect = static_cast<MenuEntryEffect *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(MenuEntryEffect)));
    if (effect == nullptr) {
        // Without its record the effect is over before it began.
        menu->inputBlocked = 0;
        SetWindows(0);
        return;
    }
    std::memset(effect, 0, sizeof *effect);
    effect->menu = menu;
    effect->h = kEntryH;
    effect->v = kEntryV;
    effect->x = kEntryX;
    effect->battlerType = static_cast<u8>(battlerType);
    Sound_PlayEffect(MENU_ENTRY_SOUND);
    SysTask_Create(BattleMenu_EntryEffectTask, effect, kEntryPriority);
    if (HBlank_SetCallback(BattleMenu_EntryEffectHBlank, effect) == 0) {
        Debug_AssertFailed();
    }
    // The handle is kept in the record so that the main task can remove this one before the record
    // is freed.
    effect->vblankTask = SysTask_CreateOnVBlankList(BattleMenu_EntryEffectVBlank, effect, kEntryVBlankPriority);
}

void BattleMenu_EntryEffectTask(SysTask *task, void *data)
{
    auto *effect = static_cast<MenuEntryEffect *>(data);
    BattleMenu *menu = effect->menu;
    switch (effect->step) {
    case 0:
        // Teardown waits for the next run, which gives the vertical blank task a chance to put the
        // settled values on screen first.
        if (!BattleMenu_StepEntryValues(effect)) {
            effect->step = 1;
        }
        break;
    case 1:
        menu->inputBlocked = 0;
        // The vertical blank task and the horizontal blank callback both point at the record, so
        // they are detached here, a step before it is freed.
        if (effect->vblankTask != nullptr) {
            SysTask_Remove(effect->vblankTask);
            effect->vblankTask = nullptr;
        }
        HBlank_ClearCallback();
        SetWindows(0);
        BattleMenu_SetActive(menu, 1);
        effect->step = 2;
        break;
    default:
        // The record and this task stay alive until the menu reports itself settled. Only then are
        // the layer offsets zeroed and the command flag raised.
        if (BattleMenu_IsSettled(menu) != 1) {
            break;
        }
        for (u32 layer : kButtonLayers) {
            SetLayerOffsets(Config(menu), layer, 0, 0);
        }
        if (menu->system != nullptr) {
            menu->system->commandFlag = 1;
        }
        Heap_Free(effect);
        SysTask_Remove(task);
        break;
    }
}

// Puts the current values into the registers while nothing is being drawn. Type 4 slides in from
// the opposite side, so its offsets and window 0 are mirrored.
void BattleMenu_EntryEffectVBlank(SysTask *, void *data)
{
    auto *effect = static_cast<MenuEntryEffect *>(data);
    BgConfig *config = Config(effect->menu);
    const bool late = effect->battlerType == kLateType;
    s32 a;
    if (late) {
        SetLayerOffsets(config, 4, std::min(255 - effect->x, 0), 0);
        SetLayerOffsets(config, 5, 255 - effect->x, 0);
        a = effect->h / -100;
    } else {
        SetLayerOffsets(config, 4, std::max<s32>(effect->x, 0), 0);
        SetLayerOffsets(config, 5, effect->x, 0);
        // The covered part shrinks with the slide: h of -19125, -12750 and -6375 gives left edges
        // of 64, 128 and 192, and 0 gives 255, an empty window. For type 4 the right edge falls
        // through 191, 127 and 63 to 0.
        a = effect->h / 100 + 255;
    }
    // Window 1 ends as many lines below the split as the lower buttons are displaced: v = 3000
    // gives 174, matching y = -30. It hides the strip that the displaced layers would otherwise
    // show there.
    const s32 c = std::clamp(effect->v / 100 + 144, 0, 192);
    a = std::clamp(a, 0, 255);
    if (late) {
        Sub().win0h = Span(0, static_cast<u32>(a));
    } else if (a >= 1) {
        Sub().win0h = Span(static_cast<u32>(a), 255);
    }
    Sub().win0v = Span(0, kSplitLine);
    Sub().win1h = Span(0, 255);
    Sub().win1v = Span(kSplitLine, static_cast<u32>(c));
    // The callback reads this copy, so a step taken while the frame is being drawn does not change
    // its vertical offset midway.
    effect->lineOffset = effect->y;
}

void BattleMenu_EntryEffectHBlank(void *data)
{
    const auto *effect = static_cast<const MenuEntryEffect *>(data);
    BgConfig *config = Config(effect->menu);
    const u32 line = GX_GetVCount();
    if (line == kSplitLine) {
        for (u32 layer : kButtonLayers) {
            SetLayerOffsets(config, layer, 0, effect->lineOffset);
        }
    } else if (line >= kBlankingLine) {
        const s32 x = effect->battlerType == kLateType ? 255 - effect->x : effect->x;
        for (u32 layer : kButtonLayers) {
            SetLayerOffsets(config, layer, x, 0);
        }
    }
}

// Returns the strength from before the step. One cycle is 1, 3, 5 up to 15, then 15 again and down
// to 1, which also shows twice: sixteen steps in all.
u32 BattleMenu_StepPulse(BattleMenu *menu)
{
    const u32 strength = static_cast<u32>(std::max<s32>(menu->pulse, 0)) / 256;
    if (menu->pulseDirection == 0) {
        menu->pulse = static_cast<s16>(menu->pulse + kPulseStep);
    } else {
        menu->pulse = static_cast<s16>(menu->pulse - kPulseStep);
    }
    if (menu->pulse > kPulseTop) {
        menu->pulse = kPulseFall;
        menu->pulseDirection = 1;
    } else if (menu->pulse <= 0) {
        menu->pulse = kPulseRise;
        menu->pulseDirection = 0;
    }
    return strength;
}

void BattleMenu_PulseTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    PaletteData *palettes = menu->system != nullptr ? menu->system->paletteData : nullptr;
    // While a fade runs the pulse neither draws nor advances, so it goes on afterwards from the
    // same strength.
    if (palettes != nullptr && PaletteData_GetFadingKinds(palettes) != 0) {
        return;
    }
    const u32 strength = static_cast<u32>(std::max<s32>(menu->pulse, 0)) / 256;
    if (palettes != nullptr && PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_SUB_BG) != nullptr) {
        PaletteData_Blend(palettes, PALETTE_KIND_SUB_BG, kPulseColour, 1, strength, MENU_PULSE_COLOUR);
    }
    BattleMenu_StepPulse(menu);
}

void BattleMenu_TouchFeedbackTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    const bool flagged = TextRender_WasSpedUp() != 0 || TextRender_WasAdvancedByInput() != 0;
    // The flags are cleared before any early return, so a touch noticed during a fade cannot
    // trigger the feedback later.
    TextRender_ClearSpedUp();
    TextRender_ClearAdvancedByInput();
    PaletteData *palettes = menu->system != nullptr ? menu->system->paletteData : nullptr;
    if (palettes == nullptr || PaletteData_GetFadingKinds(palettes) != 0 || menu->normalColours == nullptr
        || menu->pressedColours == nullptr) {
        return;
    }
    u16 *colours = PaletteData_GetFadedBuffer(palettes, PALETTE_KIND_SUB_BG);
    if (colours == nullptr) {
        return;
    }
    const u32 part = kFeedbackCount * sizeof(u16);
    // The colours on display tell which state is showing, so no separate flag is needed. If
    // colours 8 to 15 match neither set, something else is using them and they are left alone.
    const bool showsNormal = std::memcmp(&colours[kFeedbackFirst], &menu->normalColours[kFeedbackFirst], part) == 0;
    const bool showsPressed = std::memcmp(&colours[kFeedbackFirst], &menu->pressedColours[kFeedbackFirst], part) == 0;
    const u16 *set = nullptr;
    // Pressed colours need both a held touch and text that reacted to it. When either ends, the
    // normal ones return. A set already showing is not copied again.
    if (Input_GetState()->touchHeld != 0 && flagged) {
        set = showsNormal ? menu->pressedColours : nullptr;
    } else {
        set = showsPressed ? menu->normalColours : nullptr;
    }
    if (set == nullptr) {
        return;
    }
    if (menu->system != nullptr && (BattleSystem_GetBattleType(menu->system) & BATTLE_BIT_FIXED_LINK) != 0) {
        std::memcpy(colours, set, kPaletteColours * sizeof(u16));
        // Here colours 16 to 31 of the set go to 112 to 127 of the palette, so in these battles
        // both sets must hold at least 32 colours.
        std::memcpy(&colours[kSecondPart], &set[kPaletteColours], kPaletteColours * sizeof(u16));
    } else {
        std::memcpy(&colours[kFeedbackFirst], &set[kFeedbackFirst], part);
    }
}

// Positions and speed are in 1/256 pixel, the target in whole pixels. The sign of the speed must
// point towards the target. From 255 to 0 at speed -512 the way is 65280 / 512 = 127.5 steps, so
// the 128th run arrives.
void BattleMenu_ScrollBackground(BattleMenu *menu, s32 speed, s32 targetX)
{
    if (menu == nullptr || targetX * 256 == menu->scrollPos) {
        return;
    }
    menu->scrollSpeed = speed;
    menu->scrollTarget = targetX * 256;
    SysTask_Create(BattleMenu_ScrollTask, menu, kScrollPriority);
}

void BattleMenu_ScrollTask(SysTask *task, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    menu->scrollPos += menu->scrollSpeed;
    const bool arrived = menu->scrollSpeed <= 0 ? menu->scrollPos <= menu->scrollTarget
                                                : menu->scrollPos >= menu->scrollTarget;
    // Snapping to the target removes the overshoot of the last step, so the equality test in
    // BattleMenu_ScrollBackground holds next time.
    if (arrived) {
        menu->scrollPos = menu->scrollTarget;
    }
    BgConfig *config = Config(menu);
    const s32 x = menu->scrollPos / 256;
    if (config != nullptr) {
        Bg_SetOffset(config, 6, BG_OP_SET_X, x);
    }
    SetWindows(1);
    Sub().winout = static_cast<u16>((Sub().winout & ~0x3Fu) | kScrollOutside);
    // Only window 0's six bits are replaced; window 1's mask in the high byte is kept.
    Sub().winin = static_cast<u16>((Sub().winin & ~0x3Fu) | kScrollInside);
    // Hides the scrolled layer in the columns its shift has vacated on the right: x = 100 covers
    // from column 155. A left edge outside 0 to 255 becomes 0, because Span would wrap it: x = 256
    // would give 255 and uncover the layer.
    Sub().win0h = Span(255 - x < 256 && 255 - x >= 0 ? static_cast<u32>(255 - x) : 0, 255);
    Sub().win0v = Span(0, 192);
    if (!arrived) {
        return;
    }
    // On arrival layer 7 is blanked and switched off, and the windows are released before the task
    // removes itself.
    if (config != nullptr && Bg_GetTilemapBuffer(config, 7) != nullptr) {
        Bg_FillTilemap(config, 7, BATTLE_MENU_BLANK_TILE);
        Bg_ScheduleTilemapCopy(config, 7);
    }
    Bg_ToggleLayer(7, 0);
    Bg_SetPriority(7, 0);
    SetWindows(0);
    SysTask_Remove(task);
}
