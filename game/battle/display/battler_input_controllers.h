#pragma once
// Who answers a battler's requests, chosen once when the battle system is
// built, and the handlers of the AI, link, playback and the two special
// battle types. Each handler is a task started by its request command
// (display_request_commands.h) with the request record as data; it replies
// a 4-byte value to the battler's reply area, acknowledges the request,
// frees the record and removes itself. Link handlers and the AI's prompt
// only acknowledge: the answer comes from the process that controls the
// battler. A link battle whose link tasks do not run (one machine
// alone) has its link handlers answer as the AI's.
//
// The AI: the trainer AI's action and move; a wild creature picks one of
// its usable slots at random (one draw) aimed afresh, and with no usable
// slot answers 1 without a draw. A trainer AI that cannot decide yet asks
// again next frame, at most a few frames, then picks as a wild creature
// does. An AI target outside 0-3 (a reply whose first byte would be 0,
// which the engine never sees arrive) is reported and answered with the
// foe opposite.
//
// Playback: the battler's next recorded byte, checked against the request;
// a byte that does not fit is reported as kind 1, a recording used up as
// kind 2, and the byte is forwarded all the same.
//
// Sources: battler_input_controllers.cpp.
#include "zul/types.h"

struct BattleSystem;
struct BattlerDisplay;
struct SysTask;

// Frames the AI move handler waits for the trainer AI to decide.
inline constexpr u32 BATTLE_AI_MOVE_RETRIES = 4;

void BattlerDisplay_AssignInputHandlers(BattleSystem *system, BattlerDisplay *display);

// The AI's answers, also the undrawn battle's for the player's battlers
// (undrawn_answers.h).
u32 BattleDisplay_AiActionAnswer(BattleSystem *system, u32 battler);
// 255 while the trainer AI has not decided.
u32 BattleDisplay_AiMoveAnswer(BattleSystem *system, u32 battler, u32 unusableMask);
u32 BattleDisplay_WildMoveAnswer(BattleSystem *system, u32 battler, u32 unusableMask);
u32 BattleDisplay_AiTargetAnswer(BattleSystem *system, u32 battler);
u32 BattleDisplay_AiPartyAnswer(BattleSystem *system, u32 battler);
// The chance handler's choice: 4 (run) when the flee rate scaled by the
// stage reaches a draw modulo 255, else 5.
u32 BattleDisplay_ChanceActionAnswer(BattleSystem *system, u32 battler);

void BattleDisplay_AiActionTask(SysTask *task, void *data);
void BattleDisplay_AiMoveTask(SysTask *task, void *data);
void BattleDisplay_AiTargetTask(SysTask *task, void *data);
void BattleDisplay_AiBagTask(SysTask *task, void *data);
void BattleDisplay_AiPartyTask(SysTask *task, void *data);
void BattleDisplay_AiPromptTask(SysTask *task, void *data);

void BattleDisplay_LinkActionTask(SysTask *task, void *data);
void BattleDisplay_LinkMoveTask(SysTask *task, void *data);
void BattleDisplay_LinkTargetTask(SysTask *task, void *data);
void BattleDisplay_LinkBagTask(SysTask *task, void *data);
void BattleDisplay_LinkPartyTask(SysTask *task, void *data);
void BattleDisplay_LinkPromptTask(SysTask *task, void *data);

void BattleDisplay_PlaybackActionTask(SysTask *task, void *data);
void BattleDisplay_PlaybackMoveTask(SysTask *task, void *data);
void BattleDisplay_PlaybackTargetTask(SysTask *task, void *data);
void BattleDisplay_PlaybackBagTask(SysTask *task, void *data);
void BattleDisplay_PlaybackPartyTask(SysTask *task, void *data);
void BattleDisplay_PlaybackPromptTask(SysTask *task, void *data);

void BattleDisplay_ChanceActionTask(SysTask *task, void *data);
void BattleDisplay_FixedActionTask(SysTask *task, void *data);

// The player's handlers (the command menu and the bag and party screens).
void BattleDisplay_PlayerActionTask(SysTask *task, void *data);
void BattleDisplay_PlayerMoveTask(SysTask *task, void *data);
void BattleDisplay_PlayerTargetTask(SysTask *task, void *data);
void BattleDisplay_PlayerBagTask(SysTask *task, void *data);
void BattleDisplay_PlayerPartyTask(SysTask *task, void *data);
void BattleDisplay_PlayerPromptTask(SysTask *task, void *data);
