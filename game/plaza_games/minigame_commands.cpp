/*
 * Hands link commands to the record of the screen that is up: a setter installs a table with its
 * record as context, and the handlers cast that context back. Replay answers are counted only
 * where ownIndex is 0. When the last player has answered, the result is sent as a command, and a
 * decision is accepted only from player 0 of the table.
 */
#include "game/plaza_games/minigame_screens.h"

#include "game/link/comm_command.h"

#include <cstring>

namespace {

// Each screen gets the five rows with the other screen's rows dropped, so a
// stray command never reaches a record of the wrong kind.
void OnYes(u32 netId, u32, const void *, void *context)
{
    MinigameTool_OnReplayAnswer(static_cast<MinigameResults *>(context), netId, true);
}

void OnNo(u32 netId, u32, const void *, void *context)
{
    MinigameTool_OnReplayAnswer(static_cast<MinigameResults *>(context), netId, false);
}

bool FromParent(const MinigamePlayerTable *table, u32 netId)
{
    // An empty table has no parent, so it turns every sender away.
    return table->count != 0 && MinigameTool_GetPlayerIndex(table, netId) == 0;
}

void OnAgain(u32 netId, u32, const void *, void *context)
{
    auto *results = static_cast<MinigameResults *>(context);
    if (FromParent(&results->table, netId)) {
        MinigameTool_OnReplayDecision(results, true);
    }
}

void OnEnd(u32 netId, u32, const void *, void *context)
{
    auto *results = static_cast<MinigameResults *>(context);
    if (FromParent(&results->table, netId)) {
        MinigameTool_OnReplayDecision(results, false);
    }
}

void OnDraw(u32 netId, u32 size, const void *data, void *context)
{
    auto *intro = static_cast<MinigameIntro *>(context);
    if (size != 4 || data == nullptr || !FromParent(&intro->table, netId)) {
        return;
    }
    u32 value;
    std::memcpy(&value, data, 4);
    MinigameTool_OnIntroDraw(intro, value);
}

// Nothing in an entry names its command, so position is what matters: a row removed or moved
// shifts the ones after it.
const CommCmdEntry kIntroCommands[] = {
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeZero, nullptr },
    { OnDraw, CommCmd_Size<4>, nullptr },
};

const CommCmdEntry kResultsCommands[] = {
    { OnYes, CommCmd_SizeZero, nullptr },
    { OnNo, CommCmd_SizeZero, nullptr },
    { OnAgain, CommCmd_SizeZero, nullptr },
    { OnEnd, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_Size<4>, nullptr },
};

} // namespace

void MinigameTool_SetIntroCommands(MinigameIntro *intro)
{
    CommCmd_SetTable(kIntroCommands, 5, intro);
}

void MinigameTool_SetResultsCommands(MinigameResults *results)
{
    CommCmd_SetTable(kResultsCommands, 5, results);
}

// Keeps the low byte only: 0x105 is stored as 5. The separate flag tells a draw of 0 from no draw
// yet.
void MinigameTool_OnIntroDraw(MinigameIntro *intro, u32 value)
{
    intro->drawn = static_cast<u8>(value);
    intro->drawReceived = 1;
}

// allYes starts at 1 because a single no clears it and no later answer sets it again.
void MinigameVote_Init(MinigameVote *vote)
{
    *vote = {};
    vote->allYes = 1;
}

void MinigameTool_OnReplayAnswer(MinigameResults *results, u32 senderLinkId, bool yes)
{
    if (results->table.ownIndex != 0) {
        return;
    }
    // Only players of the table count: a stranger's answer could otherwise
    // complete the count early.
    if (senderLinkId >= MINIGAME_PLAYERS
        || MinigameTool_GetPlayerIndex(&results->table, senderLinkId) == MINIGAME_NO_PLAYER) {
        return;
    }
    MinigameVote &vote = results->vote;
    const u8 bit = static_cast<u8>(1u << senderLinkId);
    // A repeated answer is dropped here, so a player can't change a vote or trigger the send
    // again. With count 3 and answers from links 0, 1 and 3 the mask goes 1, 3, 11; three bits are
    // set, and the result goes out once.
    if ((vote.answeredMask & bit) != 0) {
        return;
    }
    if (!yes) {
        vote.allYes = 0;
    }
    vote.answeredMask |= bit;
    u32 answered = 0;
    for (u32 i = 0; i < MINIGAME_PLAYERS; i++) {
        answered += (vote.answeredMask >> i) & 1u;
    }
    if (answered == results->table.count) {
        MinigameTool_Send(&vote.send, vote.allYes != 0 ? MINIGAME_CMD_PLAY_AGAIN : MINIGAME_CMD_END, nullptr, 0);
    }
}

void MinigameTool_OnReplayDecision(MinigameResults *results, bool again)
{
    results->vote.decided = 1;
    results->vote.playAgain = again ? 1 : 0;
}
