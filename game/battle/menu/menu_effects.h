#pragma once
// The command menu's press animations and screen effects: the responses
// of the screen table that accept or refuse a press and sink its button
// for a few frames (its tiles switch to the pressed drawing, its caption
// and icons move two pixels up and one back), the command screen's entry
// effect (the fight button slides in sideways while the bottom row rises,
// each revealed by a window; an H-blank part splits the layers at line
// 144), the life-long palette pulse and touch feedback, and the
// background scroll of a display command. The responses and tasks the
// screen table names are declared with the menu (battle_menu.h).
//
// Bounds: a press while one runs is a failed check, and the new press
// replaces the running one; a menu without a battle system or graphics runs
// every step without drawing. Main thread; the entry effect's V-blank and
// H-blank parts run in the interrupts between frames and only read the
// effect record.
//
// Sources: menu_effects.cpp.
#include "game/battle/menu/battle_menu.h"

inline constexpr u32 MENU_ENTRY_SOUND = 1806;
inline constexpr u16 MENU_PULSE_COLOUR = 0x7E37;

// The entry effect's record (the menu's effect task owns it).
struct MenuEntryEffect {
    BattleMenu *menu;
    SysTask *vblankTask;
    s16 h, v, x, y;
    s16 lineOffset;
    u8 battlerType;
    u8 step;
};

using MenuPressTaskFunc = void (*)(SysTask *task, void *data);
// False (nothing made) when no task is free.
bool BattleMenu_StartPressAnimation(MenuPressTaskFunc function, BattleMenu *menu);
void BattleMenu_ButtonPressTask(SysTask *task, void *data);
void BattleMenu_MovePressTask(SysTask *task, void *data);
void BattleMenu_TargetPressTask(SysTask *task, void *data);

void BattleMenu_EntryEffectTask(SysTask *task, void *data);
void BattleMenu_EntryEffectVBlank(SysTask *task, void *data);
void BattleMenu_EntryEffectHBlank(void *data);
// One step-0 frame of the effect's values; false once they have arrived.
bool BattleMenu_StepEntryValues(MenuEntryEffect *effect);
void BattleMenu_ScrollTask(SysTask *task, void *data);
// One frame of the pulse: the strength blended in, in sixteenths.
u32 BattleMenu_StepPulse(BattleMenu *menu);
