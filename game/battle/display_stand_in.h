#pragma once
// Stands in for the battle presentation subsystem's side of the channel
// until that subsystem is built: the delivery of ring messages into the
// battlers' command areas, the engine's reply areas and the acknowledgement
// count, and each battler's display step. Every command is logged
// {battler, command, first payload word, the payload's first bytes} and
// acknowledged at once. The
// requests are answered at once as the controllers would: an AI battler's
// action and move come from the trainer AI (trainer_ai.h,
// trainer_ai_switch.h), a wild creature's move is a usable slot at random
// aimed where BattleRules_ChooseTarget aims a move picked afresh; an AI
// battler sends in the slot its action choice kept, else the one
// BattleRules_ChooseReplacement picks, else the first living creature off
// the field; the player's battler takes the test queue's next reply (a
// medicine it names from the bag is used up, as the bag's party list
// does), else fights with its first usable move slot;
// prompts answer 1, the forget-move choice 255, a wait-message 1. During a
// playback the battlers answered on this process take their requests'
// answers (14-19) from the recording, checked as the playback handlers
// check them; a recording used up or a byte that does not fit stops the
// playback. Commands
// 3 and 4 put the battler's creature up and 7 takes it down; 1 keeps its
// seed in the battle system; 39 writes the battler's HP, status,
// held item, moves and PP (not while it is transformed) back into its
// party creature; 42 cures its party's status; 54 counts its game record;
// 55 stores the recorded inputs it carries (at most 27 bytes); 60, 61 and
// 65 store theirs and set the result: 60 by the battlers that ran (193
// only the far side, 194 the near side, 195 both), 61 194, 65 by the HP
// left on each side (3 neither, 2 not the near side, else 1) or, in a
// fixed link battle, the result it carries. The rest (bottom screen,
// gauges, platforms, intro, playback
// buttons) are logged no-ops. The battle presentation issue replaces it.
//
// Sources: display_stand_in.cpp.
#include "zul/types.h"

struct BattleSystem;

inline constexpr u32 BATTLE_DISPLAY_LOG_SIZE = 512;
inline constexpr u32 BATTLE_DISPLAY_LOG_PAYLOAD = 48;

struct BattleDisplayLogEntry {
    u8 battler;
    u8 command;
    u32 value;
    u16 size;
    u8 payload[BATTLE_DISPLAY_LOG_PAYLOAD];
    // The reply to a request (14-19, 37, 43): an AI battler's choice shows
    // here (request 15: slot + 1, 5 to flee; 16: target + 1). 0 otherwise.
    u32 answer;
};
// A little-endian field of a logged payload (0 past what was kept).
u32 BattleDisplay_ReadField(const BattleDisplayLogEntry &entry, u32 offset, u32 width);
struct BattleDisplayLog {
    BattleDisplayLogEntry entries[BATTLE_DISPLAY_LOG_SIZE];
    u32 count;
    u32 acknowledged;
    u32 replies;
};
const BattleDisplayLog *BattleDisplay_GetLog();
void BattleDisplay_ResetLog();
// The player's next answers to requests, oldest first (at most 16).
void BattleDisplay_QueueReply(u32 reply);
// The player's answers to prompts (19) and forget choices (43), oldest
// first; without one a prompt answers 1 and a forget choice 255.
void BattleDisplay_QueuePromptReply(u32 reply);

// One message of ring 0 (to the engine) or ring 1 (to the displays); a
// command for a busy command area waits for a later frame.
void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring);
// The battler's dispatcher: runs the command in its area, then frees it.
void BattleDisplay_RunStep(BattleSystem *system, u32 battler);
