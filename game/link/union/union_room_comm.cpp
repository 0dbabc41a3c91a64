// Commands 98-105 of the field set and the trainer cards they carry. The
// invitation is a talk of two: anything from a link id above 1 is dropped,
// and the answer (103) is the parent's alone.
#include "game/link/union/union_room.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kCardFlagOffset = 1646;
constexpr u32 kPair = 2;

UnionRoom *RoomFor(u32 netId)
{
    return netId < kPair ? UnionRoom_GetCurrent() : nullptr;
}

void OnRequest(u32 netId, u32, const void *data, void *)
{
    UnionRoom *room = RoomFor(netId);
    if (room != nullptr && room->cancelled == 0) {
        room->activity = *static_cast<const u8 *>(data);
    }
}

void OnChoice(u32 netId, u32, const void *data, void *)
{
    if (UnionRoom *room = RoomFor(netId)) {
        room->choiceResults[netId] = *static_cast<const u8 *>(data);
    }
}

void OnReset(u32 netId, u32, const void *, void *)
{
    if (UnionRoom *room = RoomFor(netId)) {
        room->state = UnionRoomStateId::Idle;
        room->wait = 2;
        room->request = 0;
        room->spare = 0;
        room->answerArrived = 0;
        room->activity = 0;
        room->answer = 0;
        room->cancelled = 0;
        room->greetingChanged = 0;
        room->spareWord = 0;
    }
}

void OnAnswer(u32 netId, u32, const void *data, void *)
{
    UnionRoom *room = netId == 0 ? UnionRoom_GetCurrent() : nullptr;
    if (room == nullptr) {
        return;
    }
    room->answerArrived = 1;
    room->answer = *static_cast<const u8 *>(data);
    // The board runs in parent mode, the mode a direct joiner links in: the
    // room's relay mode would leave a joiner's frames and the board's of
    // two layouts, neither side reading the other's. Every console asks, so
    // one request that gets through moves the whole link.
    if (room->answer == UNION_ROOM_ANSWER_DIRECT) {
        CommState_SendDirectJoin();
    }
}

void OnCancel(u32 netId, u32, const void *, void *)
{
    if (UnionRoom *room = RoomFor(netId)) {
        room->cancelled = 1;
    }
}

void OnCard(u32 netId, u32 size, const void *, void *)
{
    UnionRoom *room = RoomFor(netId);
    if (room == nullptr || room->cards[netId] == nullptr || size != UNION_ROOM_CARD_SIZE) {
        return;
    }
    u8 *card = room->cards[netId];
    card[kCardFlagOffset] = 1;
    card[kCardFlagOffset + 1] = 0;
    if (netId != Comm_GetCurrentNetId()) {
        if (const UnionRoomFieldHooks *hooks = UnionRoom_GetFieldHooks(); hooks->noteCardSwap != nullptr) {
            hooks->noteCardSwap(room->fieldSystem, card);
        }
    }
}

// A card is far longer than a frame: it is gathered where it goes, and
// only for the pair.
void *CardBuffer(u32 netId, void *, u32 size)
{
    UnionRoom *room = RoomFor(netId);
    return room != nullptr && size == UNION_ROOM_CARD_SIZE ? room->cards[netId] : nullptr;
}

} // namespace

void UnionRoom_FillCommandRows(CommCmdEntry *fieldTable, u32 count)
{
    if (fieldTable == nullptr || count <= UNION_CMD_CARD - COMM_FIRST_TABLE_ID) {
        return;
    }
    CommCmdEntry *row = fieldTable + (UNION_CMD_GROUP - COMM_FIRST_TABLE_ID);
    row[0] = { nullptr, CommCmd_Size<32> };
    row[1] = { OnRequest, CommCmd_SizeOne };
    row[2] = { nullptr, CommCmd_SizeOne };
    row[3] = { OnChoice, CommCmd_SizeOne };
    row[4] = { OnReset, CommCmd_SizeZero };
    row[5] = { OnAnswer, CommCmd_SizeOne };
    row[6] = { OnCancel, CommCmd_SizeZero };
    row[7] = { OnCard, CommCmd_Size<UNION_ROOM_CARD_SIZE>, CardBuffer };
}

u8 *UnionRoom_PrepareCards(UnionRoom *room)
{
    if (room == nullptr) {
        return nullptr;
    }
    UnionRoom_FreeCards(room);
    room->ownCard = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, UNION_ROOM_CARD_SIZE));
    for (u8 *&card : room->cards) {
        card = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, UNION_ROOM_CARD_SIZE));
    }
    if (room->ownCard == nullptr || room->cards[0] == nullptr || room->cards[1] == nullptr) {
        UnionRoom_FreeCards(room);
        return nullptr;
    }
    std::memset(room->ownCard, 0, UNION_ROOM_CARD_SIZE);
    std::memset(room->cards[0], 0, UNION_ROOM_CARD_SIZE);
    std::memset(room->cards[1], 0, UNION_ROOM_CARD_SIZE);
    if (const UnionRoomFieldHooks *hooks = UnionRoom_GetFieldHooks(); hooks->buildOwnCard != nullptr) {
        hooks->buildOwnCard(room->fieldSystem, room->ownCard);
    }
    return room->cards[(Comm_GetCurrentNetId() ^ 1) & 1];
}

u32 UnionRoom_SendCard(UnionRoom *room)
{
    if (room == nullptr || room->ownCard == nullptr) {
        return 0;
    }
    return Comm_SendCommandByRef(UNION_CMD_CARD, room->ownCard, UNION_ROOM_CARD_SIZE);
}

void UnionRoom_FreeCards(UnionRoom *room)
{
    if (room == nullptr) {
        return;
    }
    for (u8 **card : { &room->ownCard, &room->cards[0], &room->cards[1] }) {
        if (*card != nullptr) {
            Heap_Free(*card);
            *card = nullptr;
        }
    }
}

u32 UnionRoom_HasCard(const UnionRoom *room, u32 netId)
{
    return room != nullptr && netId < kPair && room->cards[netId] != nullptr && room->cards[netId][kCardFlagOffset] != 0
        ? 1
        : 0;
}
