/*
 * Connects the board to the other users of its lobby sub-room. Incoming messages reach handlers
 * that were registered with the board as their context; each handler runs the same acceptance
 * test, then changes a name plate or passes a stamp record on to the stamp field. Player changes
 * are found by comparing the client's user list with slotUsers, the copy kept from the last
 * refresh. The board must stay alive from RegisterHandlers until ClearHandlers, because the
 * handlers cast the stored context back to it.
 */
#include "game/plaza_footprint/footprint_board.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

namespace {

constexpr u32 SOUND_STAMP = 1515;
constexpr u32 SOUND_PLAYERS_CHANGED = 1508;
constexpr u32 KIND_SHOW_NAME = 0;
constexpr u32 KIND_HIDE_NAME = 1;
constexpr u32 KIND_STAMP = 2;

// The position in this table is the message kind, so the order must match the KIND_ constants:
// SendStamp sends kind 2, and entry 2 is the stamp handler. The second value is the body size
// registered for the kind.
const LobbyMessageKind kKinds[] = {
    { FootprintBoard_OnShowName, FOOTPRINT_RECORD_SIZE },
    { FootprintBoard_OnHideName, 0 },
    { FootprintBoard_OnStamp, FOOTPRINT_RECORD_SIZE },
};
// Checks the number of entries, not their order.
static_assert(sizeof kKinds / sizeof kKinds[0] == KIND_STAMP + 1);

void Play(FootprintBoard *board, u32 effect)
{
    board->lastSound = effect;
    Sound_PlayEffect(effect);
}

// A slot 0-7, or -1 for a user the sub-room does not list.
s32 SlotOf(s32 userId)
{
    // A slot beyond the board's player count also becomes -1, since callers use the result to
    // index the per-slot arrays.
    const s32 slot = LobbyClient_FindUserInSubRoom(userId);
    return slot >= 0 && slot < static_cast<s32>(FOOTPRINT_PLAYERS) ? slot : -1;
}

} // namespace

void FootprintBoard_RegisterHandlers(FootprintBoard *board)
{
    LobbyClient_SetSubRoomMessageKinds(kKinds, sizeof kKinds / sizeof kKinds[0], board);
}

void FootprintBoard_ClearHandlers()
{
    LobbyClient_ClearSubRoomMessageKinds();
}

u32 FootprintBoard_AcceptsMessage(s32 sender, const FootprintBoard *board)
{
    // The null test has to stay first, as the later tests read the board. A message that carries
    // the board's own user id is refused here, as is everything while the board is inactive.
    return board != nullptr && sender != board->ownUserId && board->active != 0 && SlotOf(sender) != -1 ? 1 : 0;
}

void FootprintBoard_OnShowName(s32 sender, const void *, u32, void *context)
{
    auto *board = static_cast<FootprintBoard *>(context);
    if (FootprintBoard_AcceptsMessage(sender, board) != 0) {
        // The body is ignored: the name comes from the sender's lobby profile, not from the
        // message.
        FootprintBoard_DrawPlayerName(board, sender);
    }
}

void FootprintBoard_OnHideName(s32 sender, const void *, u32, void *context)
{
    auto *board = static_cast<FootprintBoard *>(context);
    if (FootprintBoard_AcceptsMessage(sender, board) != 0) {
        // The cast cannot turn -1 into a huge slot, because the acceptance test has just found
        // this sender in a slot.
        FootprintBoard_ClearPlayerName(board, static_cast<u32>(SlotOf(sender)));
    }
}

void FootprintBoard_OnStamp(s32 sender, const void *body, u32 size, void *context)
{
    auto *board = static_cast<FootprintBoard *>(context);
    if (FootprintBoard_AcceptsMessage(sender, board) == 0) {
        return;
    }
    // The client hands over at least the registered 12 bytes; only those
    // are the record.
    FootprintStampRecord record {};
    // A longer body is cut to the record size, while a shorter one keeps its real size so that the
    // reader can refuse it.
    if (FootprintStampRecord_Read(body, size >= FOOTPRINT_RECORD_SIZE ? FOOTPRINT_RECORD_SIZE : size, &record) == 0) {
        return;
    }
    FootprintBoard_AddStamp(board, &record, sender);
}

// Returns 1 once the record is handed to the client, which says nothing about delivery. The stamp
// is not added to the sender's own field here.
u32 FootprintBoard_SendStamp(const FootprintStampRecord *record)
{
    if (Lobby_IsConnectionLost() != 0) {
        return 0;
    }
    u8 body[FOOTPRINT_RECORD_SIZE];
    FootprintStampRecord_Write(record, body);
    LobbyClient_SendToSubRoom(KIND_STAMP, body, sizeof body);
    return 1;
}

u32 FootprintBoard_AddStamp(FootprintBoard *board, const FootprintStampRecord *record, s32 userId)
{
    // Placing comes first: a stamp the field refuses must leave neither a last-stamp picture nor a
    // sound.
    if (FootprintBoard_PlaceStamp(&board->field, record, board->boardArchive, board->pictureArchive,
            board->scheduleFlag) == 0) {
        return 0;
    }
    const s32 slot = SlotOf(userId);
    // The slot's last-stamp picture is redrawn when kind or colour changes; the same stamp at
    // another position leaves it alone. A user without a slot still gets the stamp on the field.
    if (slot != -1 && (record->kind != board->lastKind[slot] || record->colour != board->lastColour[slot])) {
        board->lastKind[slot] = record->kind;
        board->lastColour[slot] = record->colour;
        board->stampShown[slot] = 1;
        FootprintBoard_ShowLastStamp(&board->screens, static_cast<u32>(slot), record, board->boardArchive,
            board->pictureArchive, board->scheduleFlag);
    }
    Play(board, SOUND_STAMP);
    return 1;
}

u32 FootprintBoard_RefreshPlayers(FootprintBoard *board)
{
    // The client hands out its own table; a short or missing one reads as
    // empty slots.
    LobbyUserList list = { 0, 0, nullptr };
    LobbyClient_GetSubRoomUsers(&list);
    s32 ids[FOOTPRINT_PLAYERS];
    for (u32 slot = 0; slot < FOOTPRINT_PLAYERS; slot++) {
        ids[slot] = list.ids != nullptr && slot < list.capacity ? list.ids[slot] : -1;
    }
    u32 joined = 0;
    u32 emptied = 0;
    u32 players = 0;
    for (u32 slot = 0; slot < FOOTPRINT_PLAYERS; slot++) {
        const s32 user = ids[slot];
        // Work is done for changed slots only, so repeated calls with the same users draw nothing
        // and play no sound.
        if (user != board->slotUsers[slot]) {
            if (user == -1) {
                FootprintBoard_ClearPlayerName(board, slot);
                board->lastKind[slot] = 0;
                board->lastColour[slot] = 0;
                board->stampShown[slot] = 0;
                board->plateShown[slot] = 0;
                FootprintBoard_HidePlate(&board->screens, slot);
                emptied = 1;
            } else {
                FootprintBoard_DrawPlayerName(board, user);
                board->plateShown[slot] = 1;
                FootprintBoard_ShowPlate(&board->screens, slot);
                joined = 1;
                if (user == board->ownUserId) {
                    board->ownMarkerSlot = static_cast<s8>(slot);
                    FootprintBoard_PlaceOwnMarker(&board->screens, slot);
                }
            }
            board->slotUsers[slot] = user;
        }
        // Counted for unchanged slots too, since the total is rebuilt on each call. It later
        // selects the chain threshold of the field.
        players += user != -1 ? 1 : 0;
    }
    board->field.playerCount = static_cast<u8>(players);
    // Joining wins over leaving: if one user leaves and another arrives in the same refresh, the
    // result is 1, not 2.
    const u32 result = joined != 0 ? 1 : (emptied != 0 ? 2 : 0);
    if (result != 0) {
        Play(board, SOUND_PLAYERS_CHANGED);
    }
    return result;
}

// Returns -1 for a user without a slot or a place in the room, 0 when no profile can be had, and 1
// otherwise.
s32 FootprintBoard_DrawPlayerName(FootprintBoard *board, s32 userId)
{
    const s32 slot = SlotOf(userId);
    if (slot == -1) {
        return -1;
    }
    // Two different indexes are in play: profile and VIP state go by the room index, the plate on
    // the board by the sub-room slot.
    const s32 roomIndex = LobbyClient_FindUserInRoom(userId);
    if (roomIndex < 0) {
        return -1;
    }
    LobbySystem *lobby = board->args != nullptr ? board->args->lobby : nullptr;
    const LobbyProfile *profile = lobby != nullptr ? LobbySystem_GetProfile(lobby, static_cast<u32>(roomIndex))
                                                   : nullptr;
    if (profile == nullptr) {
        return 0;
    }
    const bool vip = LobbySystem_IsVip(lobby, static_cast<u32>(roomIndex)) == 1;
    // 0 means no name, 1 an ordinary name and 2 a VIP's. It is set before the allocation, so it
    // stays set, and 1 is returned, even if there is no memory to print the name.
    board->nameShown[slot] = vip ? 2 : 1;
    TrainerInfo *info = TrainerInfo_New(FOOTPRINT_HEAP_ID);
    if (info != nullptr) {
        LobbyProfile_ToTrainerInfo(profile, info, FOOTPRINT_HEAP_ID);
        // Name and trainer info are temporary and both are freed below, so the printing must be
        // finished with them when it returns.
        String *name = TrainerInfo_NewNameString(info, FOOTPRINT_HEAP_ID);
        FootprintBoard_PrintPlateName(&board->screens, static_cast<u32>(slot), name, vip);
        if (name != nullptr) {
            String_Free(name);
        }
        Heap_Free(info);
    }
    return 1;
}

void FootprintBoard_ClearPlayerName(FootprintBoard *board, u32 slot)
{
    if (slot < FOOTPRINT_PLAYERS) {
        board->nameShown[slot] = 0;
        FootprintBoard_ClearPlateName(&board->screens, slot);
    } else {
        Debug_AssertFailed();
    }
}
