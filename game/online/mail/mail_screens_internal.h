#pragma once
// The screens' record and drawing calls, shared by the process and its
// states. Internal to the mail settings module.
// Sources: mail_settings_screens.cpp, mail_settings_states.cpp,
// mail_screens_look.cpp.
#include "game/online/mail/mail_settings.h"
#include "game/online/mail/mail_settings_screens.h"
#include "game/online/online_colour_cycle.h"

#include "game/graphics/bg/window.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

struct BgConfig;
struct StringTemplate;
struct WaitIcon;

inline constexpr u8 MAIL_NO_PRINTER = 255;
inline constexpr u16 MAIL_STANDARD_FRAME_TILE = 31;
inline constexpr u8 MAIL_STANDARD_FRAME_PALETTE = 11;
inline constexpr u32 MAIL_NOTICE_LINES = 32;

enum MailBank : u32 {
    MAIL_BANK_DEFAULT = 0, // 358
    MAIL_BANK_SETTINGS = 1, // 671
    MAIL_BANK_CONNECT = 2, // 674
    MAIL_BANK_ERRORS = 3, // 695
    MAIL_BANK_EXTRA = 4, // 412
    MAIL_BANK_COUNT = 5,
};

enum MailState : s32 {
    MAIL_STATE_MENU = 0,
    MAIL_STATE_CONNECT = 12,
    MAIL_STATE_CONFIRM_REPLY = 22,
    MAIL_STATE_LEAVE = 29,
    MAIL_STATE_LEAVE_ONLINE = 30,
    MAIL_STATE_WAIT = 34,
};

struct MailScreens {
    MailSettingsContext *context;
    BgConfig *config;
    s32 state;
    u32 subStep;
    u32 frames;
    s32 target;
    s32 after; // the state a waiting state goes on to
    s32 errorCode;
    s32 errorClass;
    u32 errorType;
    MessageLoader *banks[MAIL_BANK_COUNT];
    StringTemplate *words;
    String *text;
    Window title;
    Window message;
    Window large;
    Window menuWindow;
    Window noticeUpper;
    Window noticeLower;
    u8 printerId;
    ChoiceMenu *yesNo;
    ChoiceMenu *list;
    StringList *items;
    WaitIcon *waitIcon;
    s32 pollFrames;
    u8 reply[8];
    // The notice: its lines, the top one shown, the choice when offered.
    String *noticeLines[MAIL_NOTICE_LINES];
    u32 noticeCount;
    u32 noticeFirst;
    u32 noticeChoosing;
    u32 noticeChoice;
    u32 noticeBlink;
    OnlineColourCycle cycle;
};

String *MailScreens_NewEntry(MailScreens *s, u32 bank, u32 entry);
// Into the message box: letter by letter, or at once.
void MailScreens_Show(MailScreens *s, u32 bank, u32 entry, bool atOnce);
bool MailScreens_Printed(MailScreens *s);
void MailScreens_ClearMessage(MailScreens *s);
void MailScreens_ShowWaitIcon(MailScreens *s, bool shown);
void MailScreens_ShowLarge(MailScreens *s, u32 bank, u32 entry);
void MailScreens_ClearLarge(MailScreens *s);
void MailScreens_CloseMenus(MailScreens *s);
void MailScreens_EndNotice(MailScreens *s);
void MailScreens_NoteExplained(s32 code);
// Archive 92's backdrops and their colour cycle; stopped before the layers go.
void MailScreens_LoadPictures(MailScreens *s);
void MailScreens_StopPictures(MailScreens *s);
const MailScreensLibrary *MailScreens_Lib();
// One frame of the current state; 1 when the process is to end.
s32 MailScreens_RunState(MailScreens *s);
