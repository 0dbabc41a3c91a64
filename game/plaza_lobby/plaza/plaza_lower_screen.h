#pragma once
// The plaza's touch screen: the page shown (none, the own item, a player's
// profile, the procession seat) and the item button's lock. Not drawn yet:
// a requested page is shown at once and nothing is drawn; the page record
// and the lock are kept so the room's routines read what they asked for.
//
// Main thread. Sources: plaza_lower_screen.cpp.
#include "zul/types.h"

struct PlazaLowerScreen;
struct PlazaRoomWork;

enum PlazaLowerPage : u8 {
    PLAZA_LOWER_PAGE_NONE = 0,
    PLAZA_LOWER_PAGE_ITEM = 1,
    PLAZA_LOWER_PAGE_PROFILE = 2,
    PLAZA_LOWER_PAGE_PROCESSION = 3,
};

// Null when the heap has no room.
PlazaLowerScreen *PlazaLowerScreen_Create(u32 heapId);
void PlazaLowerScreen_Delete(PlazaLowerScreen *screen);
u32 PlazaLowerScreen_GetPage(const PlazaLowerScreen *screen);
u32 PlazaLowerScreen_IsEnabled(const PlazaLowerScreen *screen);

// The room's requests (nothing without a lower screen).
void PlazaRoom_EnableLowerScreen(PlazaRoomWork *room);
// Mode 1 shows a VIP's phrase when the player has one.
void PlazaRoom_ShowProfilePage(PlazaRoomWork *room, u32 slot, u32 mode);
void PlazaRoom_ShowItemPage(PlazaRoomWork *room);
void PlazaRoom_ShowProcessionPage(PlazaRoomWork *room);
// Item 0-26 on the shown profile page; otherwise nothing (reported).
void PlazaRoom_SetProfileItemIcon(PlazaRoomWork *room, u32 item);
void PlazaRoom_RedrawProfileTypes(PlazaRoomWork *room);
// 1 while the profile page is shown or asked for.
u32 PlazaRoom_IsProfilePageOn(PlazaRoomWork *room);
u32 PlazaRoom_IsProfilePageSettled(PlazaRoomWork *room);
// The slot last given to the profile page; -1 before any.
s32 PlazaRoom_GetProfileSlot(PlazaRoomWork *room);
void PlazaRoom_LockTouch(PlazaRoomWork *room, u32 on);
u32 PlazaRoom_IsTouchLocked(PlazaRoomWork *room);
// Drops a press of the item button not taken yet.
void PlazaRoom_ResetTouchButton(PlazaRoomWork *room);
