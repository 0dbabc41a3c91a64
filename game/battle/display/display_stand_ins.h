#pragma once
// Stands in for the display handlers the later battle presentation work
// builds (creature sprites, gauges, messages, move animations, the trainer
// and menu commands and the input controllers): each handler here frees
// the command area and acknowledges its command at once. The requests
// (14-19, 37, 43) are answered at once as the controllers would: an AI
// battler's action and move come from the trainer AI (trainer_ai.h,
// trainer_ai_switch.h), a wild creature's move is a usable slot at random
// aimed where BattleRules_ChooseTarget aims a move picked afresh; an AI
// battler sends in the slot its action choice kept, else the one
// BattleRules_ChooseReplacement picks, else the first living creature off
// the field; the player's bag and party choices take the reply seam's
// next answer (a medicine it names from the bag is used up, as the bag's
// party list does), the command menu's tasks take it while the menu has
// none (and in an undrawn battle fight with the first usable move slot and
// answer prompts 1); the forget-move choice 255, a wait-message 1. During a playback the
// battlers answered on this process take their requests' answers (14-19)
// from the recording, checked as the playback handlers check them; a
// recording used up or a byte that does not fit stops the playback.
// 54 counts its game record; 55 stores the recorded inputs it carries (at most 27
// bytes); 60, 61 and 65 store theirs and set the result: 60 by the
// battlers that ran (193 only the far side, 194 the near side, 195 both),
// 61 194, 65 by the HP left on each side (3 neither, 2 not the near side,
// else 1) or, in a fixed link battle, the result it carries. Each later
// display issue deletes the handlers it builds from this file.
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
// from the seams, else in an undrawn battle what the AI would answer; the
// player's input tasks ask it while the menu has no answer.
struct BattleSystem;
bool BattleDisplay_TakeStandInAnswer(BattleSystem *system, u32 battler, u32 input, u32 *answer);

struct ArchiveHandle;
struct BattleMessage;
struct BattleSystem;
struct BattlerDisplay;
struct PaletteData;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

// The task of command 28 ends in its first frame, acknowledging its
// command and freeing its record; the forget-move task answers from the
// prompt seam, else 255.
void BattleDisplay_FadeOutTask(SysTask *task, void *data);
void BattleDisplay_ForgetMoveTask(SysTask *task, void *data);
// Command 37 for this process's player: replies 1 and acknowledges.
void BattleDisplay_StartWaitMessage(BattleSystem *system, BattlerDisplay *display, const BattleMessage *message);

// The party lineup: no-ops, each logged by its name in the presentation
// stand-ins' log (BattlePresentation_GetLog).
void PartyLineup_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData);
void PartyLineup_UnloadGraphics(SpriteManager *manager);
