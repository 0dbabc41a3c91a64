#pragma once
// The plaza's touch screen: one of three pages (the own item with a touch
// button that plays its effect, a player's profile, the procession seat
// with a touch button that triggers the ride), changed by the room's
// requests through a fade of the lower screen. The page state machine runs
// once a frame while the room is not fading; a request is served in the
// states' order, so a page asked for shows some frames later. Graphics come
// from the plaza's other-graphics archive; a member missing from it leaves
// that part of the page empty. Profiles come from the lobby each time a page
// opens; a slot that holds no player then shows the item page.
//
// Main thread. Sources: plaza_lower_screen.cpp, plaza_lower_pages.cpp,
// plaza_lower_profile.cpp.
#include "zul/types.h"

struct BgConfig;
struct PlazaLowerScreen;
struct PlazaRoomWork;
struct SpriteSet;

enum PlazaLowerPage : u8 {
    PLAZA_LOWER_PAGE_NONE = 0,
    PLAZA_LOWER_PAGE_ITEM = 1,
    PLAZA_LOWER_PAGE_PROFILE = 2,
    PLAZA_LOWER_PAGE_PROCESSION = 3,
    // The item page as shown at the opening: its button is not served.
    PLAZA_LOWER_PAGE_OPENING_ITEM = 4,
};

enum PlazaLowerState : u8 {
    PLAZA_LOWER_WAIT_ENABLE = 0,
    PLAZA_LOWER_START_WHITE_OUT = 1,
    PLAZA_LOWER_OPEN_FIRST_PAGE = 2,
    PLAZA_LOWER_START_WHITE_IN = 3,
    PLAZA_LOWER_WAIT_WHITE_IN = 4,
    PLAZA_LOWER_IDLE = 5,
    PLAZA_LOWER_START_BLACK_OUT = 6,
    PLAZA_LOWER_CLOSE_PAGE = 7,
    PLAZA_LOWER_OPEN_PAGE = 8,
    PLAZA_LOWER_START_BLACK_IN = 9,
    PLAZA_LOWER_WAIT_BLACK_IN = 10,
};

// The touch button's looks.
enum PlazaLowerButtonLook : u8 {
    PLAZA_LOWER_BUTTON_NORMAL = 0,
    PLAZA_LOWER_BUTTON_PRESSED = 1,
    PLAZA_LOWER_BUTTON_USED = 2,
};

struct PlazaLowerScreenSetup {
    BgConfig *bg; // the room's: sub BG0-BG2 are the page's layers
    SpriteSet *sprites; // null: the pages have no sprites
    u32 gender; // the own player's, 1 female
    u32 entryKind; // 0 first entry: black until enabled
    u32 heapId;
};

// Null when the heap has no room.
PlazaLowerScreen *PlazaLowerScreen_Create(const PlazaLowerScreenSetup *setup);
// One frame; ending = 1 while the room is ending (the buttons rest).
void PlazaLowerScreen_Update(PlazaLowerScreen *screen, PlazaRoomWork *room, u32 ending);
void PlazaLowerScreen_Delete(PlazaLowerScreen *screen);
u32 PlazaLowerScreen_GetPage(const PlazaLowerScreen *screen);
// The page asked for and not shown yet (its fade still to come); none when
// nothing waits.
u32 PlazaLowerScreen_GetPendingPage(const PlazaLowerScreen *screen);
u32 PlazaLowerScreen_GetState(const PlazaLowerScreen *screen);
u32 PlazaLowerScreen_IsEnabled(const PlazaLowerScreen *screen);
// The look the touch button was last drawn in.
u32 PlazaLowerScreen_GetButtonLook(const PlazaLowerScreen *screen);
// 1 when the shown profile page uses the phrase layout.
u32 PlazaLowerScreen_IsPhraseLayout(const PlazaLowerScreen *screen);
// What log place 0-11 of the shown profile holds: -1 empty, 0-23 the kind's
// icon, 24 the viewer's own icon.
s32 PlazaLowerScreen_GetLogIcon(const PlazaLowerScreen *screen, u32 place);
inline constexpr s32 PLAZA_LOWER_LOG_OWN_ICON = 24;
// The trainer picture's colour: grey level d = (76 r + 151 g + 29 b) / 256,
// then red d, green 200 d / 256, blue 128 d / 256.
u16 PlazaLowerScreen_ToSepia(u16 colour);
// The trainer class the shown profile's picture uses; 0 without a profile.
u32 PlazaLowerScreen_GetPictureClass(const PlazaLowerScreen *screen);

// The room's requests (nothing without a lower screen).
void PlazaRoom_EnableLowerScreen(PlazaRoomWork *room);
// Mode 1 shows a VIP's phrase when the player has one. The same slot in the
// same layout with nothing else pending is no new request.
void PlazaRoom_ShowProfilePage(PlazaRoomWork *room, u32 slot, u32 mode);
void PlazaRoom_ShowItemPage(PlazaRoomWork *room);
void PlazaRoom_ShowProcessionPage(PlazaRoomWork *room);
// Item 0-26 on the shown profile page; otherwise nothing (reported).
void PlazaRoom_SetProfileItemIcon(PlazaRoomWork *room, u32 item);
void PlazaRoom_RedrawProfileTypes(PlazaRoomWork *room);
// 1 while the profile page is shown or asked for.
u32 PlazaRoom_IsProfilePageOn(PlazaRoomWork *room);
// 1 when the profile page is shown and no change is pending.
u32 PlazaRoom_IsProfilePageSettled(PlazaRoomWork *room);
// The slot last asked for on the profile page; -1 before any.
s32 PlazaRoom_GetProfileSlot(PlazaRoomWork *room);
void PlazaRoom_LockTouch(PlazaRoomWork *room, u32 on);
u32 PlazaRoom_IsTouchLocked(PlazaRoomWork *room);
// Clears the button's latch: it returns to its normal look next frame.
void PlazaRoom_ResetTouchButton(PlazaRoomWork *room);
