#pragma once
// What the entry and exit screens share: their message windows, the
// background's palette cycle, the screen record and its set-up, and the
// link and lobby calls they make.
//
// Sources: lobby_screen_setup.cpp, lobby_message_window.cpp,
// lobby_palette_cycle.cpp.
#include "game/graphics/bg/window.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MessageLoader;
struct String;
struct StringTemplate;
struct SysTask;
struct WaitIcon;

inline constexpr u32 LOBBY_MESSAGE_CHARS = 256;
inline constexpr u32 LOBBY_TEMPLATE_SLOTS = 8;
inline constexpr u32 LOBBY_CYCLE_ROWS = 21;

enum LobbyFrameKind : u32 {
    LOBBY_FRAME_STANDARD = 0,
    LOBBY_FRAME_MESSAGE_BOX = 1,
};

struct LobbyMessageWindow {
    StringTemplate *words;
    MessageLoader *loader;
    String *display;
    String *raw;
    u32 frameKind;
    Window window;
    WaitIcon *waitIcon;
    u32 bank; // for the view
    u32 shownEntry; // LOBBY_NO_ENTRY while hidden
};
inline constexpr u32 LOBBY_NO_ENTRY = 0xFFFF'FFFF;

void LobbyMessageWindow_Init(LobbyMessageWindow *window, BgConfig *config, u32 frameKind, u32 bank, u32 left, u32 top,
    u32 width, u32 height, u32 baseTile, SaveData *save, u32 heapId);
void LobbyMessageWindow_Show(LobbyMessageWindow *window, u32 entry);
void LobbyMessageWindow_Hide(LobbyMessageWindow *window);
void LobbyMessageWindow_ShowWaitIcon(LobbyMessageWindow *window);
void LobbyMessageWindow_HideWaitIcon(LobbyMessageWindow *window);
void LobbyMessageWindow_SetNumber(LobbyMessageWindow *window, s32 value);
void LobbyMessageWindow_PrintCentered(LobbyMessageWindow *window, u32 entry);
void LobbyMessageWindow_Free(LobbyMessageWindow *window);

struct LobbyPaletteCycle {
    SysTask *task;
    u32 running;
    u16 source[4][16];
    u16 rows[LOBBY_CYCLE_ROWS][16];
    s16 row;
    u8 direction; // 0 upward, 1 downward
    u8 parity;
};
// Member of archive 92 (closed by the caller); without four palettes the
// cycle stays off.
void LobbyPaletteCycle_Init(LobbyPaletteCycle *cycle, u32 archiveId, u32 member, u32 heapId);
void LobbyPaletteCycle_SetRunning(LobbyPaletteCycle *cycle, u32 running);
void LobbyPaletteCycle_Stop(LobbyPaletteCycle *cycle);
// One V-blank of the cycle; the row it copied, or -1 on a frame it skips.
s32 LobbyPaletteCycle_Step(LobbyPaletteCycle *cycle);

struct LobbyEntryScreenWork {
    SaveData *save;
    BgConfig *bg;
    LobbyMessageWindow title;
    LobbyMessageWindow talkA;
    LobbyMessageWindow talkB; // entry screen only
    LobbyMessageWindow error;
    ChoiceMenu *yesNo;
    LobbyPaletteCycle cycle;
    s32 timer;
    // The entry's error, kept from state 9 to state 10.
    u32 linkError;
    s32 errorCode;
    s32 errorType;
    s32 errorNumber;
    u32 isEntry;
};

// Heap 112, the work block and the screen; null when the heap or the block
// cannot be had (the caller's step then ends the screen).
LobbyEntryScreenWork *LobbyScreen_Create(Process *process, SaveData *save, bool entry);
void LobbyScreen_Free(Process *process, LobbyEntryScreenWork *work);
// Wipes of both screens over 6 steps of 1 frame: in from the last colour,
// out to black.
void LobbyScreen_WipeIn();
void LobbyScreen_WipeOut();
bool LobbyScreen_IsWipeDone();
void LobbyScreen_OpenYesNo(LobbyEntryScreenWork *work);
// MENU_NOTHING_CHOSEN while open, 0 yes, anything else no.
intptr_t LobbyScreen_ProcessYesNo(LobbyEntryScreenWork *work);
void LobbyScreen_FillView(const LobbyEntryScreenWork *work, LobbyScreenView *view);
// The link (the real one unless a test set its own) and the
// lobby's calls.
const LobbyScreenLink &LobbyScreen_Link();
const LobbyScreenLobby &LobbyScreen_Lobby();
