#pragma once
// The lower screen's record, shared by its state machine and its pages.
//
// Main thread. Sources: plaza_lower_screen.cpp, plaza_lower_pages.cpp,
// plaza_lower_profile.cpp.
#include "game/graphics/bg/window.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "zul/types.h"

struct ArchiveHandle;
struct LobbyProfile;
struct Sprite;
struct TouchButtons;

inline constexpr u32 PLAZA_LOWER_ARCHIVE = 186;
inline constexpr u32 PLAZA_LOWER_ICON_ARCHIVE = 192;
inline constexpr u32 PLAZA_LOWER_BG0 = 4;
inline constexpr u32 PLAZA_LOWER_BG1 = 5;
inline constexpr u32 PLAZA_LOWER_BG2 = 6;
inline constexpr u32 PLAZA_LOWER_WINDOWS = 5;
inline constexpr u32 PLAZA_LOWER_LOG_PLACES = 12;
inline constexpr u32 PLAZA_LOWER_ICON_SETS = 4;
inline constexpr u32 PLAZA_LOWER_BUTTON_LOOKS = 3;
inline constexpr u32 PLAZA_LOWER_ITEM_COUNT = 27;
inline constexpr u32 PLAZA_LOWER_BANK = 673;

struct ScreenBlock;

struct PlazaLowerProfile {
    u32 mode; // 1 phrase layout, 0 log layout
    Window windows[PLAZA_LOWER_WINDOWS];
    Sprite *itemIcon;
    u8 itemLoaded;
    u8 setsLoaded[PLAZA_LOWER_ICON_SETS];
    u8 logLoaded[PLAZA_LOWER_LOG_PLACES];
    s8 logIcons[PLAZA_LOWER_LOG_PLACES];
    Sprite *logSprites[PLAZA_LOWER_LOG_PLACES];
    Sprite *picture;
    u8 pictureLoaded;
    u16 look; // the trainer picture's row
};

struct PlazaTouchBoard {
    u16 latch;
    u8 used;
    u8 touchState; // 1 not pressed, 2 pressed
    u16 drawnState;
    u16 locked;
    u16 pageKind; // 0 item page, 1 procession page
    u16 picture;
    u8 look;
    u8 event; // the frame's touch event, or kNoEvent
    Window label;
    TouchButtons *buttons;
    void *screenFiles[PLAZA_LOWER_BUTTON_LOOKS];
    ScreenBlock *screens[PLAZA_LOWER_BUTTON_LOOKS];
};

struct PlazaLowerScreen {
    u8 state;
    u8 page;
    u8 requestedPage;
    s8 requestedSlot; // -1 before any profile was asked for
    u8 requestedMode;
    u8 enabled;
    PlazaLowerProfile profile;
    PlazaTouchBoard board;
    ArchiveHandle *archive;
    u16 ride;
    u8 seat;
    u8 awaitingCue;
    u16 pendingPalette;
    u16 palettePending;
    BgConfig *bg;
    SpriteSet *sprites;
    u32 gender;
    u32 heapId;
};

void PlazaLower_Report(const char *what);
// 1 when archive 186 holds the member.
bool PlazaLower_HasMember(const PlazaLowerScreen *screen, u32 member);
void PlazaLower_LoadTilemap(PlazaLowerScreen *screen, u32 member, u32 layer, u16 tileShift);

// The touch board: made at creation, stepped on pages 1 and 3.
void PlazaBoard_Create(PlazaLowerScreen *screen);
void PlazaBoard_Delete(PlazaLowerScreen *screen);
// 1 when the button fired this frame.
u32 PlazaBoard_Step(PlazaLowerScreen *screen);
void PlazaBoard_Draw(PlazaLowerScreen *screen, u32 look);

void PlazaLower_OpenItemPage(PlazaLowerScreen *screen, u32 item);
void PlazaLower_OpenProcessionPage(PlazaLowerScreen *screen, u32 seatInRide);
void PlazaLower_CloseItemPage(PlazaLowerScreen *screen);

struct PlazaProfileView {
    const LobbyProfile *profile;
    const LobbyProfile *viewer; // the own profile, for the log's own icon
    u32 own;
    u32 vip;
    const u16 *phrase; // four words, null without a phrase
};
void PlazaProfile_Create(PlazaLowerScreen *screen);
void PlazaProfile_Delete(PlazaLowerScreen *screen);
void PlazaProfile_Open(PlazaLowerScreen *screen, const PlazaProfileView *view);
void PlazaProfile_Close(PlazaLowerScreen *screen);
void PlazaProfile_SetItemIcon(PlazaLowerScreen *screen, u32 item);
void PlazaProfile_DrawTypes(PlazaLowerScreen *screen, const LobbyProfile *profile);
