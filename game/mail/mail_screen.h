#pragma once
// The mail screen: one mail's paper (design 0-11 of archive 79) with its
// three lines and either the author's name (read mode) or the two buttons
// (compose mode). It never edits a line: it ends and reports the line
// chosen, the mail finished or left in its MailEditArgs (mail_args.h); the
// mail host runs the phrase input and starts it again on that line.
//
// Read mode shows up to three creature icons below the lines; a value
// from a save or a peer past the icon archive shows nothing in its place.
//
// Sources: mail_screen.cpp (the sequence, handlers and blink),
// mail_screen_draw.cpp (layers, graphics, windows and texts),
// mail_screen_icons.cpp (the icon sprites).
#include "game/graphics/bg/window.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MailEditArgs;
struct MessageLoader;
struct PaletteData;
struct String;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

inline constexpr u32 MAIL_SCREEN_HEAP = 41;
inline constexpr u32 MAIL_SCREEN_HEAP_SIZE = 0x20000;
inline constexpr u32 MAIL_SCREEN_ARCHIVE = 79;
inline constexpr u32 MAIL_SCREEN_BANK = 409;
inline constexpr u32 MAIL_SCREEN_WINDOWS = 6;
inline constexpr u32 MAIL_BLINK_CYCLE = 26;
inline constexpr u32 MAIL_BLINK_FIRST_COLOUR = 34;
inline constexpr u32 MAIL_ICON_HIDDEN = 7;

enum MailScreenHandler : u8 {
    MAIL_HANDLER_READ = 0,
    MAIL_HANDLER_COMPOSE = 1,
    MAIL_HANDLER_EMPTY_NOTICE = 2,
    MAIL_HANDLER_QUIT_QUESTION = 3,
};

enum MailScreenSound : u32 {
    MAIL_SOUND_CURSOR = 1500,
    MAIL_SOUND_DECIDE = 1501,
    MAIL_SOUND_CLOSE = 1507,
};

struct MailBlink {
    u8 fraction; // sixteenths toward white
    s8 direction;
    u8 highlighted; // 0-2 a line, 3-4 a button
    u8 previous;
};

struct MailScreen {
    u32 heapId;
    MailEditArgs *args;
    u32 sequence;
    u16 setupStep;
    u8 handler;
    u8 baseHandler;
    u8 handlerStep;
    u8 printerId;
    u32 textSpeed;
    u32 frameStyle;
    u8 line; // 0-2, 3 the button row
    u8 button;
    u8 paused;
    MailBlink blink;
    BgConfig *bgConfig;
    MessageLoader *texts;
    String *message; // the printer reads it until the box is cleared
    PaletteData *palettes;
    SysTask *blinkTask;
    Window windows[MAIL_SCREEN_WINDOWS];
    ChoiceMenu *yesNo;
    SpriteSystem *iconSystem;
    SpriteManager *iconManager;
    SpriteHandle *icons[3];
    u8 ownsVramTransfers;
};

extern const ProcessTemplate MailScreen_ProcessTemplate;

// The running screen, or null; for the tools that drive it.
const MailScreen *MailScreen_GetRunning();
// 1 when the handler in charge reads this frame's keys.
u32 MailScreen_IsWaitingForKeys(const MailScreen *screen);

// A stored icon value as drawn: its member (bits 0-11; past the icon
// archive the hidden member 7) and palette (bits 12-15); false for 0xFFFF,
// which ends the row.
bool MailScreen_DecodeIcon(u16 value, u32 *member, u32 *palette);
// The blink's fraction after the one given: 0, 1, ..., 13, 12, ..., 1, 0.
void MailBlink_Step(MailBlink *blink);

// Drawing (mail_screen_draw.cpp): one setup part per call, 1 when all
// four are done.
u32 MailScreenDraw_Setup(MailScreen *screen);
void MailScreenDraw_Teardown(MailScreen *screen);
void MailScreenDraw_ShowMessage(MailScreen *screen, u32 entry, bool atSpeed);
void MailScreenDraw_ClearMessage(MailScreen *screen);
void MailScreenDraw_OpenYesNo(MailScreen *screen);
void MailScreenDraw_SetElementColour(MailScreen *screen, u32 element, u32 fraction);
void MailScreenDraw_VBlank(MailScreen *screen);

// Read mode's icons (mail_screen_icons.cpp): one sprite per value until
// 0xFFFF, at (128 - 40i, 160), hidden for the no-creature member.
inline constexpr s16 MAIL_ICON_X = 128;
inline constexpr s16 MAIL_ICON_STEP = 40;
inline constexpr s16 MAIL_ICON_Y = 160;
void MailScreenIcons_Create(MailScreen *screen);
void MailScreenIcons_Animate(MailScreen *screen);
void MailScreenIcons_Transfer(MailScreen *screen);
void MailScreenIcons_Free(MailScreen *screen);
