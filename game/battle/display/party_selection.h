#pragma once
// The player's party and forget-move tasks: the party task (request 18 for
// a battler this process's player answers, declared in
// battler_input_controllers.h, also the engine's forced replacement in
// list mode 1) and the forget-move task (command 43) leave the command
// menu for the battle party list (game/battle/party_list/) and come back:
// the screens fade to black, the command menu is deleted and rebuilt
// around the list, and the choice is replied (a party slot + 1, a move
// slot + 1, or 255) once the screens have faded back. The key cursor flag
// goes into the list and back to the menu.
//
// The answer source's answer (undrawn_answers.h) is taken at once; a
// battle drawn by nothing or without a menu shows no list: the forced
// replacement takes the AI's rule and everything else is cancelled
// (255). In a list of two trainers' creatures each trainer shows its
// first three. Main thread; heap 5.
//
// Sources: party_selection.cpp.
#include "zul/types.h"

struct SysTask;

void BattleDisplay_ForgetMoveTask(SysTask *task, void *data);

// A party (18) or forget-move (43) request ended early (the battle is
// going): its list closed at once and its arguments freed.
struct DisplayRequest;
void BattleDisplay_FreePartyListOf(DisplayRequest *request);
