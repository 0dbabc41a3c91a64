/*
 * Holds two first-in first-out lists, one for prompts and one for other requests. Queueing on
 * either registers one shared source, whose callback picks the list by the input and reports false
 * when that list is empty.
 */
#include "support/battle_reply_queue.h"

#include "game/battle/display/battler_display.h"
#include "game/battle/display/undrawn_answers.h"

#include <cstring>

namespace {

constexpr u32 kQueueSize = 16;

struct ReplyQueue {
    u32 replies[kQueueSize];
    u32 count;
};

ReplyQueue sReplies;
ReplyQueue sPromptReplies;

void Push(ReplyQueue *queue, u32 reply)
{
    // A full queue drops the new reply silently: a 17th is lost and the first 16 keep their order.
    if (queue->count < kQueueSize) {
        queue->replies[queue->count++] = reply;
    }
}

bool Take(ReplyQueue *queue, u32 *reply)
{
    // Leaving here also keeps the unsigned count - 1 below from wrapping at zero.
    if (queue->count == 0) {
        return false;
    }
    *reply = queue->replies[0];
    std::memmove(queue->replies, queue->replies + 1, (queue->count - 1) * sizeof queue->replies[0]);
    queue->count--;
    return true;
}

bool TakeAnswer(BattleSystem *, u32, u32 input, u32 *answer)
{
    return Take(input == BATTLER_INPUT_PROMPT ? &sPromptReplies : &sReplies, answer);
}

const BattleAnswerSource kQueueSource = { TakeAnswer };

} // namespace

void BattleDisplay_QueueReply(u32 reply)
{
    BattleDisplay_SetAnswerSource(&kQueueSource);
    Push(&sReplies, reply);
}

void BattleDisplay_QueuePromptReply(u32 reply)
{
    BattleDisplay_SetAnswerSource(&kQueueSource);
    Push(&sPromptReplies, reply);
}

void BattleDisplay_ResetStandIns()
{
    sReplies.count = 0;
    sPromptReplies.count = 0;
    BattleDisplay_SetAnswerSource(nullptr);
}
