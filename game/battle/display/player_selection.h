#pragma once
// The player's action, move, target and prompt tasks (requests 14, 15, 16
// and 19 for a battler this process's player answers; declared in
// battler_input_controllers.h): each shows a screen of the command menu
// (game/battle/menu/battle_menu.h), polls it until a button answers, waits
// for the press, replies the choice, acknowledges and frees its request.
// The battler's gauge and sprite bob while it chooses. A prompt kind above
// 5 answers 255 at once (there is no screen for it). The answer source's
// answer (undrawn_answers.h) comes before the menu's; a battle drawn by
// nothing or whose menu could not be made answers at once, as the AI
// would. Main thread.
//
// Sources: player_selection.cpp.
#include "zul/types.h"

struct BattleSystem;

// The action screen for the battler's type (0-5), first time or later.
u32 BattleDisplay_GetActionScreen(const BattleSystem *system, u32 battlerType, u32 firstTime);
// The reply for target button 1-4: the battler (+ 1) of battler type
// button - 1 (one a side) or button + 1 (two a side); 255 for back and for
// a type no battler has.
u32 BattleDisplay_GetTargetReply(BattleSystem *system, s32 button);
// 1 when the battler of type 4 in a battle without bit 0x08 may undo its
// partner's choice (the partner is not in the back mask).
u32 BattleSystem_CanGoBack(BattleSystem *system, u32 battler, u32 backMask);
