/*
 * Keeps the list of players in a minigame and answers questions about them, ranks their scores,
 * watches the link and sends commands. MinigameTool_InitPlayerTable packs the link ids into a
 * table without gaps, and the lookups translate between table index and link id, which are not the
 * same number. The table stores the save and args pointers as given, so both must outlive it and
 * its copies. A refused command waits in a one-entry slot until MinigameTool_RetrySend gets it
 * through.
 */
#include "game/plaza_games/minigame_tool.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

// The flags have a separate layout for the bounce game, so they must be read with the same kind
// that MinigameArgs_SetFlags was given.
bool MinigameArgs_IsFromPlaza(const MinigameArgs *args, u32 kind)
{
    if (args == nullptr) {
        return false;
    }
    return kind == MINIGAME_BOUNCE ? args->flags.bounce.fromPlaza != 0 : args->flags.common.fromPlaza != 0;
}

bool MinigameArgs_IsVoiceChatOn(const MinigameArgs *args, u32 kind)
{
    if (args == nullptr) {
        return false;
    }
    return kind == MINIGAME_BOUNCE ? args->flags.bounce.voiceChat != 0 : args->flags.common.voiceChat != 0;
}

void MinigameArgs_SetFlags(MinigameArgs *args, u32 kind, bool fromPlaza, bool voiceChat)
{
    std::memset(&args->flags, 0, sizeof args->flags);
    if (kind == MINIGAME_BOUNCE) {
        args->flags.bounce.fromPlaza = fromPlaza ? 1 : 0;
        args->flags.bounce.voiceChat = voiceChat ? 1 : 0;
    } else {
        args->flags.common.voiceChat = voiceChat ? 1 : 0;
        args->flags.common.fromPlaza = fromPlaza ? 1 : 0;
    }
}

void MinigameTool_InitPlayerTable(MinigamePlayerTable *table, bool fromPlaza, SaveData *save, bool voiceChat,
    MinigameArgs *args)
{
    *table = {};
    const u32 accepted = CommInfo_CountAcceptedPlayers();
    const u32 own = Comm_GetCurrentNetId();
    u32 stored = 0;
    // Link ids without a profile leave no gap: with ids 0, 2 and 3 present the table holds { 0, 2,
    // 3 }, and own id 2 gives ownIndex 1.
    for (u32 linkId = 0; linkId < MINIGAME_PLAYERS; linkId++) {
        if (CommInfo_GetPlayerProfile(linkId) == nullptr) {
            continue;
        }
        if (linkId == own) {
            table->ownIndex = static_cast<u8>(stored);
        }
        table->linkId[stored++] = static_cast<u8>(linkId);
    }
    // The count is what was stored: a link that accepted more than four
    // players must not let a later loop run past the four entries.
    if (stored != accepted) {
        Debug_AssertFailed();
    }
    table->count = static_cast<u8>(stored);
    table->profilesFromLink = fromPlaza ? 0 : 1;
    table->save = save;
    table->voiceChat = voiceChat ? 1 : 0;
    table->args = args;
}

// Returns MINIGAME_NO_PLAYER for a link id that is not in the table, so check for it before using
// the result as an index.
u32 MinigameTool_GetPlayerIndex(const MinigamePlayerTable *table, u32 linkId)
{
    for (u32 i = 0; i < table->count && i < MINIGAME_PLAYERS; i++) {
        if (table->linkId[i] == linkId) {
            return i;
        }
    }
    return MINIGAME_NO_PLAYER;
}

u32 MinigameTool_GetPlayerLinkId(const MinigamePlayerTable *table, u32 index)
{
    if (index >= table->count || index >= MINIGAME_PLAYERS) {
        Debug_AssertFailed();
        return 0;
    }
    return table->linkId[index];
}

// Takes a link id, not a table index. Without args nobody is a VIP.
u32 MinigameTool_IsPlayerVip(const MinigamePlayerTable *table, u32 linkId)
{
    if (linkId >= MINIGAME_PLAYERS) {
        Debug_AssertFailed();
        return 0;
    }
    if (table->args == nullptr) {
        return 0;
    }
    const u32 slot = table->args->lobbySlot[linkId];
    // A slot past the VIP list reads as no VIP rather than past the record.
    return slot < MINIGAME_LOBBY_SLOTS ? table->args->vipMark[slot] : 0;
}

// With profilesFromLink set, the own profile comes from the save and the others from the link;
// otherwise all come from args. The result can be null, for instance when the table has no save.
const TrainerInfo *MinigameTool_GetPlayerProfile(const MinigamePlayerTable *table, u32 linkId)
{
    if (linkId >= MINIGAME_PLAYERS) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (table->profilesFromLink != 0) {
        if (MinigameTool_GetPlayerIndex(table, linkId) == table->ownIndex) {
            return table->save != nullptr ? SaveData_GetTrainerInfo(table->save) : nullptr;
        }
        return CommInfo_GetPlayerProfile(linkId);
    }
    if (table->args == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return table->args->profiles[linkId];
}

// Sorts player indexes by falling score, then gives ties the same rank and skips the ranks they
// use up. Scores 30, 50, 50, 10 give the order 1, 2, 0, 3 and the ranks 2, 0, 0, 3.
void MinigameTool_RankScores(MinigameScores *scores, u32 count)
{
    if (count > MINIGAME_PLAYERS) {
        count = MINIGAME_PLAYERS;
    }
    u32 order[MINIGAME_PLAYERS];
    for (u32 i = 0; i < count; i++) {
        u32 j = i;
        // Only past strictly lower scores: ties keep player-index order.
        while (j > 0 && scores->score[order[j - 1]] < scores->score[i]) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = i;
    }
    for (u32 p = 0; p < count; p++) {
        const u32 player = order[p];
        if (p > 0 && scores->score[player] == scores->score[order[p - 1]]) {
            scores->rank[player] = scores->rank[order[p - 1]];
        } else {
            scores->rank[player] = static_cast<u8>(p);
        }
    }
}

// The result is sticky: once linkBroken is set in args, later calls return 1 even if the link
// looks whole again. Without args there is nowhere to keep it and the answer is 0.
u32 MinigameTool_CheckLinkBroken(const MinigamePlayerTable *table)
{
    MinigameArgs *args = table->args;
    if (args == nullptr) {
        return 0;
    }
    // A table with nobody in it has no link to play over: every wait on a
    // sync point would last for ever.
    // The online steps mean something only while the online state machine
    // runs; a local link has none.
    const bool online = CommState_GetState() != CommStateId::None;
    const bool broken = CommState_GetOnlineFlag() == 1 || Comm_GetConnectedCount() != table->count
        || (online && CommState_GetOnlineStep() > 1) || table->count == 0;
    if (broken) {
        args->linkBroken = 1;
    }
    return broken || args->linkBroken == 1 ? 1 : 0;
}

// Meant to be called until it returns 1. The call that finds the link info deletes it, leaves the
// lobby room and returns 0, so settling is checked on a later call at the earliest. linkBroken
// must be 1 beforehand.
u32 MinigameTool_ShutDownLink(const MinigamePlayerTable *table)
{
    if (table->args == nullptr || table->args->linkBroken != 1) {
        Debug_AssertFailed();
    }
    if (CommInfo_Exists()) {
        CommInfo_Delete();
        CommState_LeaveLobbyRoom();
        return 0;
    }
    // Without the online state machine there is nothing left to settle.
    return CommState_GetState() == CommStateId::None || CommState_IsOnlineWaiting() != 0 ? 1 : 0;
}

// The slot holds one command, and a new call replaces or drops one still waiting. Command 0 marks
// it empty, so a real command must be 1 to 255. Data longer than the slot is cut, and may be null
// when size is 0.
void MinigameTool_Send(MinigamePendingSend *pending, u32 command, const void *data, u32 size)
{
    if (size > sizeof pending->data) {
        size = sizeof pending->data;
    }
    if (Comm_SendCommand(command, data, size) != 0) {
        pending->command = 0;
        return;
    }
    // A full queue refused it: try again next frame rather than hang the vote.
    pending->command = static_cast<u8>(command);
    pending->size = static_cast<u8>(size);
    if (size != 0) {
        std::memcpy(pending->data, data, size);
    }
}

// Needs calling every frame while a send may be pending; it does nothing when the slot is empty.
void MinigameTool_RetrySend(MinigamePendingSend *pending)
{
    if (pending->command == 0) {
        return;
    }
    if (Comm_SendCommand(pending->command, pending->data, pending->size) != 0) {
        pending->command = 0;
    }
}
