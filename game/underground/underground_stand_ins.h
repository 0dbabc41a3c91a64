#pragma once
// Stands in for the underground's script services that its menus issue
// brings: the save display (saves nothing), the list and the message
// window as scripts use them. Each has its final name and arguments and
// does the least.
//
// Sources: underground_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void *SaveDisplay_New(FieldSystem *fieldSystem, u32 heapId, u32 kind);
void SaveDisplay_Start(void *display);
void SaveDisplay_End(void *display);

// The underground's list and message window as scripts use them. The list
// is an empty stub: no list opens unless a test asked for one with
// Underground_SetStandInList, and then the one list reports the result last
// set (still open at first). The list stays the underground's. The message
// window is not drawn: it keeps the message it would print, with the words
// set for it, and its printer is done at once.
inline constexpr u32 UNDERGROUND_LIST_OPEN = 0xFFFE;
inline constexpr u32 UNDERGROUND_MESSAGE_BANK = 636;
inline constexpr u32 UNDERGROUND_GOODS_NAME_BANK = 628;
inline constexpr u32 UNDERGROUND_TRAP_NAME_BANK = 630;
inline constexpr u32 UNDERGROUND_WORD_SLOTS = 8;
inline constexpr u8 UNDERGROUND_PRINTER_DONE = 0xFF;

struct UndergroundWord {
    u32 bank; // 0: empty
    u32 entry;
};

void *Underground_OpenList(u32 list, FieldSystem *fieldSystem, u32 localId);
u32 Underground_GetListResult(void *list);
// For tests: whether lists open, and the open list's result.
void Underground_SetStandInList(bool opens, u32 result);
// The printer id (never a running one).
u8 Underground_PrintMessage(u32 message);
void Underground_CloseMessage();
// Slots of 8 or more are refused.
void Underground_SetWordGoods(u32 slot, u32 entry);
void Underground_SetWordTraps(u32 slot, u32 entry);
bool Underground_IsMessageOpen();
u32 Underground_GetMessage();
UndergroundWord Underground_GetWord(u32 slot);
