#pragma once
// Stands in for the display handlers the later battle presentation work
// builds (creature sprites, gauges, messages, move animations, the trainer
// and menu commands and the input controllers): each handler here frees
// the command area and acknowledges its command at once. The requests
// (14-19, 43) are answered at once as the controllers would: an AI
// battler's action and move come from the trainer AI (trainer_ai.h,
// trainer_ai_switch.h), a wild creature's move is a usable slot at random
// aimed where BattleRules_ChooseTarget aims a move picked afresh; an AI
// battler sends in the slot its action choice kept, else the one
// BattleRules_ChooseReplacement picks, else the first living creature off
// the field; the command menu's tasks, the bag task (bag_selection.h)
// and the party and forget-move tasks (party_selection.h) take the reply
// seam's next answer while they have none (and without a menu
// to see fight with the first usable move slot and answer prompts 1); a
// wait-message 1. During a playback the
// battlers answered on this process take their requests' answers (14-19)
// from the recording, checked as the playback handlers check them; a
// recording used up or a byte that does not fit stops the playback.
// Each later display issue deletes the handlers it builds from this file.
//
// Sources: display_stand_ins.cpp (the handlers are declared in
// display_handlers.h).
#include "zul/types.h"

// The reply seam: the player's next answers to requests, oldest first (at
// most 16).
void BattleDisplay_QueueReply(u32 reply);
// The player's answers to prompts (19) and forget choices (43), oldest
// first; without one a prompt answers 1 and a forget choice 255.
void BattleDisplay_QueuePromptReply(u32 reply);
// Empties both seams.
void BattleDisplay_ResetStandIns();
// The player's answer to request input kind `input` (battler_display.h)
// from the seams, else, when automatic, what the AI would answer; the
// player's input tasks ask it while the menu has no answer, and answer
// with it at once in a battle drawn by nothing or without a menu.
struct BattleSystem;
bool BattleDisplay_TakeStandInAnswer(BattleSystem *system, u32 battler, u32 input, bool automatic, u32 *answer);

struct ArchiveHandle;
struct BattleSystem;
struct BattlerDisplay;
struct SysTask;


