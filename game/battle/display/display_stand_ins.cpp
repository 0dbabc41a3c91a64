/*
 * Keeps two queues of numbers, one for prompts and one for the other requests, and hands them out
 * as the player's answers. Replies are appended at the tail and taken from the head by
 * BattleDisplay_TakeStandInAnswer, which picks the queue by the input kind. When that queue is
 * empty it either reports that there is no answer or, if automatic, works one out from the battle.
 * The queues are shared by all battlers and outlive a battle, so leftovers stay until
 * BattleDisplay_ResetStandIns.
 */
#include "game/battle/display/display_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/replacement_choice.h"
#include "game/battle/presentation_stand_ins.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/move_data.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kReplyQueueSize = 16;

u32 sReplies[kReplyQueueSize];
u32 sReplyCount;
u32 sPromptReplies[kReplyQueueSize];
u32 sPromptReplyCount;

// Needs at least one queued reply, which the caller checks: with a count of 0 the unsigned count -
// 1 would wrap into a huge move length. With three queued, the last two shift down one place.
u32 TakePromptReply()
{
    const u32 reply = sPromptReplies[0];
    std::memmove(sPromptReplies, sPromptReplies + 1, (sPromptReplyCount - 1) * sizeof sPromptReplies[0]);
    sPromptReplyCount--;
    return reply;
}

// A move slot picked afresh: its target is kept as the AI's (value 11),
// where the rules aim it.
u32 Aim(BattleSystem *system, u32 battler, u32 slot)
{
    BattleContext *context = system->ctx;
    const u32 move = context->battlers[battler].moves[slot];
    BattleContext_SetValue(system, context, 11, battler, BattleRules_ChooseTarget(system, context, battler, move, 1, 0));
    // Move answers count from 1, so slot 2 is answered as 3.
    return slot + 1;
}

// The player's creature without a queued reply: the first usable slot.
u32 FirstUsableMove(BattleSystem *system, u32 battler)
{
    // Bit n set bars slot n: a mask of 3 skips slots 0 and 1, and slot 2 is aimed and answered as
    // 3.
    const u32 unusable = BattleRules_GetUnusableMoves(system, system->ctx, battler, 0, MOVE_CHECK_ALL);
    for (u32 slot = 0; slot < 4; slot++) {
        if ((unusable & (1u << slot)) == 0) {
            return Aim(system, battler, slot);
        }
    }
    // With all four slots barred the answer is still 1, but no target is set.
    return 1;
}

} // namespace

void BattleDisplay_ResetStandIns()
{
    // Clearing the counts is enough, since entries at or past the count are not read.
    sReplyCount = 0;
    sPromptReplyCount = 0;
}

void BattleDisplay_QueuePromptReply(u32 reply)
{
    // A full queue drops the new reply and keeps the sixteen older ones.
    if (sPromptReplyCount < kReplyQueueSize) {
        sPromptReplies[sPromptReplyCount++] = reply;
    }
}

void BattleDisplay_QueueReply(u32 reply)
{
    if (sReplyCount < kReplyQueueSize) {
        sReplies[sReplyCount++] = reply;
    }
}

namespace {

u32 TakeReply()
{
    const u32 reply = sReplies[0];
    std::memmove(sReplies, sReplies + 1, (sReplyCount - 1) * sizeof sReplies[0]);
    sReplyCount--;
    return reply;
}

} // namespace

// The player's hand until tests and the play-through work the command
// menu by touch and keys: a queued answer, else, when asked to, what the
// AI would answer (the first usable move; prompts 1).
bool BattleDisplay_TakeStandInAnswer(BattleSystem *system, u32 battler, u32 input, bool automatic, u32 *answer)
{
    // A prompt does not fall back on the general queue, so a reply meant for a move or target is
    // not used up by it.
    if (input == BATTLER_INPUT_PROMPT) {
        if (sPromptReplyCount > 0) {
            *answer = TakePromptReply();
            return true;
        }
    } else if (sReplyCount > 0) {
        *answer = TakeReply();
        return true;
    }
    // False leaves the answer unwritten; the caller must not read it.
    if (!automatic) {
        return false;
    }
    switch (input) {
    case BATTLER_INPUT_MOVE:
        *answer = FirstUsableMove(system, battler);
        break;
    case BATTLER_INPUT_TARGET:
        *answer = BattleDisplay_AiTargetAnswer(system, battler);
        break;
    default:
        *answer = 1;
        break;
    }
    return true;
}
