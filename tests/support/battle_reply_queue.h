#pragma once
// The tests' player: answers to the player's battle requests queued ahead,
// given oldest first through the battle's answer source
// (game/battle/display/undrawn_answers.h). Queueing an answer registers
// the queue as that source; BattleDisplay_ResetStandIns empties it and
// takes the registration back. Without a queued answer the battle answers
// as it would alone (a drawn battle waits for its menu, an undrawn one
// answers as the AI: a prompt 1, a forget choice 255).
//
// Sources: battle_reply_queue.cpp.
#include "zul/types.h"

// The next answers to requests other than prompts (at most 16 kept).
void BattleDisplay_QueueReply(u32 reply);
// The answers to prompts (19) and forget choices (43) (at most 16 kept).
void BattleDisplay_QueuePromptReply(u32 reply);
// Empties both queues.
void BattleDisplay_ResetStandIns();
