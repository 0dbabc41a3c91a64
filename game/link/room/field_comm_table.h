#pragma once
// The field's link command set, commands 22-134 (113 entries): the
// numbering is shared with the record mixing and drawing board sets, so a
// command of one set still on the way when the field switches sets is
// parsed with its true size and dropped. Entries without a handler here are
// placeholders: read with their size and dropped (blocks too long for the
// parse scratch are gathered into no buffer).
//
// The field set's own handlers: the linked players (22, 23, 52, 62, 94),
// the link room (88, 95) and the facility receptions' partner checks
// (132-134, whose handlers read the installed context as their record).
// The union room and the battle room's table put their handlers in with
// FieldComm_SetHandler.
//
// Sources: field_comm_table.cpp.
#include "game/link/comm_command.h"
#include "zul/types.h"

inline constexpr u32 FIELD_COMM_FIRST_COMMAND = 22;
inline constexpr u32 FIELD_COMM_LAST_COMMAND = 134;
inline constexpr u32 FIELD_COMM_COMMANDS = FIELD_COMM_LAST_COMMAND - FIELD_COMM_FIRST_COMMAND + 1;
static_assert(FIELD_COMM_COMMANDS == 113);

// Installs the field set with the context (the field system, or a
// reception's partner check record).
void FieldComm_SetCommandTable(void *context);
// The size the field set gives a command (0xFFFF variable); 0 outside it.
u32 FieldComm_GetCommandSize(u32 command);
// The same as a table's size call (size 0 outside the set).
CommCmdSizeFn FieldComm_GetCommandSizeFn(u32 command);
// Replaces a command's handler and buffer call, keeping its size; 0 for a
// command outside the set.
u32 FieldComm_SetHandler(u32 command, CommCmdHandler handler, CommCmdBufferFn buffer);
