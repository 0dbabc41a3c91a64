#pragma once
// What the plaza's arrival, exit and player-control routines use of the
// room's other parts (the 3D map's objects, the lobby's music, talk and
// activity-news calls, the minigame entrances and signs), reached through
// one place so each is bound to its owner. The messages, menus and
// yes/no go to the room's windows (plaza_room_windows.h); a room without
// them (a test's) finishes a message as soon as it is printed and steps a
// menu's cursor over the template's items with Up/Down (Left/Right a
// page), A answering the item's value and B MENU_CANCELLED, the yes/no the
// same over two rows. The others do nothing yet.
//
// Every message asked for is noted (bank index 0 = bank 672, 1 = 673,
// 2 = 695, 3 = 662) so the room's flow can be followed; the notes restart
// with each plaza run.
//
// Main thread. Sources: plaza_control_calls.cpp.
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "zul/types.h"

#include <cstdint>

struct LobbySystem;
struct ListMenuTemplate;
struct PlazaEventSlot;
struct PlazaRoomWork;
struct String;


struct PlazaShownMessage {
    u16 bank;
    u16 entry;
};
inline constexpr u32 PLAZA_SHOWN_MESSAGES_KEPT = 64;

void PlazaCalls_Reset();
// The entry, formatted with the words set so far; an empty text without
// the bank.
const String *PlazaCalls_GetMessage(PlazaRoomWork *room, u32 bank, u32 entry);
void PlazaCalls_PrintMessage(PlazaRoomWork *room, u32 bank, u32 entry, u32 atOnce);
u32 PlazaCalls_IsMessageDone(PlazaRoomWork *room);
void PlazaCalls_CloseMessage(PlazaRoomWork *room);
void PlazaCalls_SetBank651Word(PlazaRoomWork *room, u32 entry, u32 slot);
void PlazaCalls_SetBank652Word(PlazaRoomWork *room, u32 entry, u32 slot);
void PlazaCalls_SetPlayerNameWord(PlazaRoomWork *room, u32 playerSlot, u32 slot);
void PlazaCalls_SetTypeNameWord(PlazaRoomWork *room, u32 slot, u32 type);

void PlazaCalls_OpenMenu(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u32 scrollArrows);
// The same at a window position of its own, without scroll arrows.
void PlazaCalls_OpenMenuAt(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u8 x, u8 y, u8 width);
// A chosen value, MENU_NOTHING_CHOSEN or MENU_CANCELLED (also without a menu).
s32 PlazaCalls_ProcessMenu(PlazaRoomWork *room);
void PlazaCalls_CloseMenu(PlazaRoomWork *room);
u32 PlazaCalls_IsMenuOpen();
// The open menu's first shown item and cursor row.
void PlazaCalls_GetMenuPosition(u32 *scroll, u32 *row);
// The open menu's item count and an item's value (MENU_NOTHING_CHOSEN past
// the count or without a menu).
u32 PlazaCalls_GetMenuCount();
intptr_t PlazaCalls_GetMenuItemValue(u32 index);
void PlazaCalls_OpenYesNo(PlazaRoomWork *room, u32 cursorOnNo);
// 0 yes, 1 no or cancelled, 2 nothing yet.
u32 PlazaCalls_ProcessYesNo(PlazaRoomWork *room);
void PlazaCalls_CloseYesNo(PlazaRoomWork *room);
u32 PlazaCalls_IsYesNoOpen();

void PlazaCalls_TouchObjectsAt(PlazaRoomWork *room, u16 column, u16 row);
u32 PlazaCalls_IsTalkResponder(LobbySystem *lobby);
void PlazaCalls_SetVolumeMode(LobbySystem *lobby, u32 mode);
void PlazaCalls_SetMusicLock(LobbySystem *lobby, u32 on);
void PlazaCalls_PlayPlazaMusic(LobbySystem *lobby);
void PlazaCalls_SendActivityNews(LobbySystem *lobby, u32 kind, u32 users, const u8 *slots, u32 flag);

// The minigame entrances (step attributes 30-32), the signs (check
// attributes 39-41) and the link's release after a minigame.
s32 PlazaCalls_ExitMinigameStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
s32 PlazaCalls_MinigameSignStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);
s32 PlazaCalls_LinkReleaseStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);

// The messages printed since the run began, oldest first; their count.
u32 PlazaCalls_GetShownMessages(PlazaShownMessage *out, u32 max);
u32 PlazaCalls_GetObjectTouches();
