#pragma once
// The windows record shared by the room's window and menu sources.
//
// Sources: plaza_room_windows.cpp, plaza_room_menu.cpp.
#include "game/graphics/bg/window.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/system/menu/list_menu.h"

struct MessageLoader;
struct Sprite;
struct SpriteSet;
struct WaitIcon;

struct PlazaMessageWindow {
    Window window;
    u8 printerId;
    u8 textSpeed;
    u8 shown;
    String *text;
    WaitIcon *waitIcon;
};

struct PlazaMenu {
    ListMenuTemplate menuTemplate;
    Window window;
    ListMenu *listMenu;
    StringList *strings;
    u16 stringCount;
    u16 itemCount;
    u8 arrowsOn;
    u8 resourcesLoaded;
    Sprite *upArrow;
    Sprite *downArrow;
};

struct PlazaRoomWindows {
    BgConfig *bg;
    SaveData *save;
    SpriteSet *sprites;
    u32 heapId;
    u32 workHeapId;
    // A tree may lack the frame archive (the message box and wait icon draw
    // from it) or the message archive (every text is then empty).
    u8 hasFrames;
    u8 hasMessages;
    StringTemplate *words;
    MessageLoader *loaders[PLAZA_MESSAGE_BANK_COUNT];
    String *result;
    String *scratch;
    PlazaMessageWindow main;
    PlazaMessageWindow sign;
    PlazaMenu menu;
    Window endWindow;
    u8 endShown;
    StringList *yesNoStrings;
    ListMenuTemplate yesNoTemplate;
    Window info;
};

inline constexpr u16 PLAZA_STANDARD_FRAME_TILE = 85;
inline constexpr u8 PLAZA_STANDARD_FRAME_PALETTE = 3;
inline constexpr u32 PLAZA_MENU_SOUND = 1500;
// Letter 1, shadow 2, background 15.
inline constexpr u32 PLAZA_TEXT_COLOURS = (1u << 16) | (2u << 8) | 15u;

void PlazaWindows_Report(const char *what);
void PlazaMenu_Create(PlazaRoomWindows *windows);
void PlazaMenu_Release(PlazaRoomWindows *windows);
void PlazaYesNo_Create(PlazaRoomWindows *windows);
