/*
 * Gives each link command from 22 to 134 a payload size and a table row holding its handler, size
 * call and buffer call. The rows are filled once, on first use: they start as placeholders that
 * drop what arrives, then take the field's own handlers and the union room's. Installing the set
 * passes this one shared table to the command layer with the caller's context. A handler replaced
 * later changes the same table, so it stays in place for later installs.
 */
#include "game/link/room/field_comm_table.h"

#include "game/link/comm_partner_check.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/union/union_room.h"

#include <array>
#include <utility>

namespace {

constexpr u16 V = 0xFFFF;

// Indexed by command minus 22: command 24 is entry 2, with size 1. Inserting or removing an entry
// shifts the size of every command after it.
constexpr u16 kSizes[FIELD_COMM_COMMANDS] = {
    5, 4, // 22-23 linked players
    1, 0, 1, 0, 2, V, V, 0, 1, 2, 8, 96, 2, 8, 1, 3, 1, 0, 4, 0, 3, 1, 0, 6, 4, V, V, 8, // 24-51
    1, // 52
    150, 150, 32, 0, 8, 8, 3, 2, 1, // 53-61
    1, // 62
    1, 1, 1, 1, 1, 2, 3, 6, 0, 6, 2, 2, 2, 2, 3, 3, 3, 3, V, V, 3, 1, 3, 1, 2, // 63-87
    1'648, // 88 cards
    3, 3, 32, 34, 1, // 89-93
    1, 1, // 94-95 seats
    1, 2, // 96-97
    32, 1, 1, 1, 0, 1, 0, 1'648, // 98-105 union room
    712, 1, // 106-107 battle room table
    1, 1, 1, 0, 4, 0, 0, 0, 3'008, 1, // 108-117 record mixing's sizes
    1'008, 10, 50, 1, 1, 1, 0, 0, 4, 0, 0, 0, // 118-129 drawing board's sizes
    24, 1'424, // 130-131
    V, V, V, // 132-134 event transfers
};

// A size call takes no argument, so each command needs a function of its own with the index fixed
// at compile time.
template <std::size_t I> u32 SizeAt()
{
    return kSizes[I];
}

template <std::size_t... I> constexpr auto MakeSizeFns(std::index_sequence<I...>)
{
    return std::array<CommCmdSizeFn, sizeof...(I)> { SizeAt<I>... };
}

constexpr auto kSizeFns = MakeSizeFns(std::make_index_sequence<FIELD_COMM_COMMANDS>());

void *NoBuffer(u32, void *, u32)
{
    return nullptr;
}

struct Handler {
    u32 command;
    CommCmdHandler handler;
    CommCmdBufferFn buffer;
};

constexpr Handler kOwnHandlers[] = {
    { COMM_CMD_PLAYER_POSITION, CommPlayer_OnPositionReport, nullptr },
    { COMM_CMD_PLAYER_UPDATE, CommPlayer_OnPositionUpdate, nullptr },
    { COMM_CMD_PLAYER_LEFT, CommPlayer_OnPlayerLeft, nullptr },
    { COMM_CMD_PLAYER_INPUT, CommPlayer_OnInputState, nullptr },
    { COMM_CMD_ROOM_CARD, FieldComm_OnCard, FieldComm_GetCardBuffer },
    { COMM_CMD_SEAT_STATE, CommPlayer_OnSeatState, nullptr },
    { COMM_CMD_SEAT_CONFIRMED, FieldComm_OnSeatConfirmed, nullptr },
    { COMM_CMD_PARTNER_CHECK_C, FieldComm_OnPartnerCheckC, nullptr },
    { COMM_CMD_PARTNER_CHECK_D, FieldComm_OnPartnerCheckDE, nullptr },
    { COMM_CMD_PARTNER_CHECK_E, FieldComm_OnPartnerCheckDE, nullptr },
};

CommCmdEntry sTable[FIELD_COMM_COMMANDS];
bool sBuilt = false;

void Build()
{
    if (sBuilt) {
        return;
    }
    for (u32 i = 0; i < FIELD_COMM_COMMANDS; i++) {
        // Gathered into no buffer: read with any length and dropped, even
        // past a small ring's parse scratch.
        sTable[i] = { nullptr, kSizeFns[i], NoBuffer };
    }
    for (const Handler &own : kOwnHandlers) {
        // Command 94, for example, lands on row 72. Both calls are overwritten, so a null buffer
        // here also takes the placeholder's NoBuffer away.
        CommCmdEntry &entry = sTable[own.command - FIELD_COMM_FIRST_COMMAND];
        entry.handler = own.handler;
        entry.buffer = own.buffer;
    }
    // The union room's invitation and cards (98-105).
    UnionRoom_FillCommandRows(sTable, FIELD_COMM_COMMANDS);
    sBuilt = true;
}

} // namespace

void FieldComm_SetCommandTable(void *context)
{
    Build();
    CommCmd_SetTable(sTable, FIELD_COMM_COMMANDS, context);
}

u32 FieldComm_GetCommandSize(u32 command)
{
    // Tested before the subtraction, since an unsigned 21 - 22 would wrap far past the array. A 0
    // can also be a true size, as for command 25.
    if (command < FIELD_COMM_FIRST_COMMAND || command > FIELD_COMM_LAST_COMMAND) {
        return 0;
    }
    return kSizes[command - FIELD_COMM_FIRST_COMMAND];
}

CommCmdSizeFn FieldComm_GetCommandSizeFn(u32 command)
{
    if (command < FIELD_COMM_FIRST_COMMAND || command > FIELD_COMM_LAST_COMMAND) {
        return CommCmd_SizeZero;
    }
    return kSizeFns[command - FIELD_COMM_FIRST_COMMAND];
}

u32 FieldComm_SetHandler(u32 command, CommCmdHandler handler, CommCmdBufferFn buffer)
{
    if (command < FIELD_COMM_FIRST_COMMAND || command > FIELD_COMM_LAST_COMMAND) {
        return 0;
    }
    // The table is built first; otherwise the first install would still run the build and put the
    // placeholder back over this handler.
    Build();
    CommCmdEntry &entry = sTable[command - FIELD_COMM_FIRST_COMMAND];
    entry.handler = handler;
    entry.buffer = buffer;
    return 1;
}
