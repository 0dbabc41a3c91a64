// The screens' process and drawing: the layers, the banks, the windows,
// the message box, the menus and the notice; the states are in
// mail_settings_states.cpp.
#include "game/online/mail/mail_screens_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/trade/trade_exchange_client.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"
#include "game/title/title_layers.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "base/hlx_error.h"

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeapSize = 0x70000;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u8 kTextPalette = 13;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u8 kFillColor = 15;
constexpr u32 kTitleColours = 0xF0E00;
constexpr u32 kStringSize = 256;
// In the order of the MAIL_BANK_ indices. The number also forms the upper half of a logged message
// id.
constexpr u16 kBanks[MAIL_BANK_COUNT] = { 358, 671, 674, 695, 412 };
constexpr u32 kTitleEntry = 31;

// The tile ranges must not overlap, as the windows share one layer. The message box uses 27 x 4 =
// 108 tiles from 40 to 147, the large window 23 x 16 = 368 from 148 to 515, and the title starts
// at 516. Resizing one means moving those after it.
const WindowTemplate kTitleWindow = { kLayer, 4, 1, 24, 2, kTextPalette, 516 };
const WindowTemplate kMessageWindow = { kLayer, 2, 19, 27, 4, kTextPalette, 40 };
const WindowTemplate kLargeWindow = { kLayer, 4, 4, 23, 16, kTextPalette, 148 };

// Filled by position, so the order must match the members of MailScreensLibrary. Calling through
// the table is what lets tests replace the online functions.
const MailScreensLibrary kLibrary = {
    HLX_InitInternetConnect,
    HLX_SelectAuthServer,
    HLX_ConnectInternetAsync,
    HLX_ProcessInternetConnect,
    HLX_IsInternetConnectDone,
    HLX_GetInternetConnectStatus,
    HLX_CleanupInternetConnect,
    HLX_StartAccountAuth,
    HLX_ProcessAccountAuth,
    HLX_GetLastError,
    HLX_ClearError,
    Comm_HaltOnOnlineError,
    TradeExchangeClient_Init,
    TradeExchangeClient_Reset,
    TradeExchangeClient_Poll,
    TradeExchangeClient_IsIdle,
    TradeExchangeClient_GetResult,
    TradeExchangeClient_SetProfile,
    HLXi_CheckLinkLost,
    SaveData_Save,
    Comm_IsOnlineProfileValid,
};
// Never null: the setter falls back to kLibrary, so callers need no check.
const MailScreensLibrary *sLibrary = &kLibrary;

// Set at the end of Init and cleared in Exit; GetState reports -1 outside that time.
MailScreens *sRunning = nullptr;
s32 sLastState = -1;
s32 sExplained = 0;
// Grows with each message shown until TakeMessages empties it.
std::vector<u32> sMessages;

// Uses the config without a test, so the callback may be registered only while the config exists.
void VBlank(void *data)
{
    Bg_RunScheduledUpdates(static_cast<MailScreens *>(data)->config);
}

// Does nothing without a config or when the window is already there, so repeated calls are
// harmless.
void AddWindow(MailScreens *s, Window *window, const WindowTemplate &t)
{
    if (s->config != nullptr && !Window_IsInUse(window)) {
        Window_AddFromTemplate(s->config, window, &t);
    }
}

void DrawTitle(MailScreens *s)
{
    AddWindow(s, &s->title, kTitleWindow);
    if (!Window_IsInUse(&s->title)) {
        return;
    }
    Window_FillColor(&s->title, 0);
    if (String *title = MailScreens_NewEntry(s, MAIL_BANK_SETTINGS, kTitleEntry); title != nullptr) {
        // Centres the title: 24 tiles are 192 pixels, so a 100-pixel string starts at (192 - 100)
        // / 2 = 46. A title wider than the window starts at 0, as a negative value would become a
        // huge unsigned offset.
        const s32 width = static_cast<s32>(Window_GetWidth(&s->title)) * 8 - Font_GetStringWidth(1, title, 0);
        TextPrinter_AddWithColors(&s->title, 1, title, width > 0 ? static_cast<u32>(width / 2) : 0, 0,
            TEXT_PRINTER_INSTANT, kTitleColours, nullptr);
        String_Free(title);
    }
    Window_PutAndCopy(&s->title);
}

void SetUpGraphics(MailScreens *s)
{
    s->config = TitleLayers_NewConfig(MAIL_SCREENS_HEAP);
    // Without a config the windows are never added, and the drawing functions below skip any
    // window not in use.
    if (s->config == nullptr) {
        return;
    }
    TextPrinter_ResetSlots();
    // The backdrop's palette is loaded whole: before the font's and frames'.
    MailScreens_LoadPictures(s);
    // A palette takes 32 bytes, 16 colours of two bytes, so palette 13 starts at byte 416.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32u, MAIL_SCREENS_HEAP);
    Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32u, MAIL_SCREENS_HEAP);
    WindowFrame_LoadGraphics(s->config, kLayer, MAIL_STANDARD_FRAME_TILE, MAIL_STANDARD_FRAME_PALETTE, 0,
        MAIL_SCREENS_HEAP);
    const u32 style = s->context->options != nullptr ? Options_GetFrame(s->context->options) : 0;
    WindowFrame_LoadMessageBoxGraphics(s->config, kLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(style), MAIL_SCREENS_HEAP);
    Bg_ClearTilesRange(kLayer, 32, 0, MAIL_SCREENS_HEAP);
    ScreenWipe_SetBackdropColor(0);
    DrawTitle(s);
    AddWindow(s, &s->message, kMessageWindow);
    AddWindow(s, &s->large, kLargeWindow);
    Bg_ToggleLayer(kLayer, 1);
    Display_EnableBothScreens();
    // Registered last, when the config is certain to exist.
    VBlank_SetCallback(VBlank, s);
}

void FreeGraphics(MailScreens *s)
{
    // First of all, so no interrupt can reach the config while it is being taken down.
    VBlank_SetCallback(nullptr, nullptr);
    MailScreens_StopPictures(s);
    MailScreens_CloseMenus(s);
    MailScreens_EndNotice(s);
    // The icon and the printer both work on the message window, so they go before the windows are
    // removed.
    MailScreens_ShowWaitIcon(s, false);
    if (s->printerId != MAIL_NO_PRINTER) {
        TextPrinter_Remove(s->printerId);
        s->printerId = MAIL_NO_PRINTER;
    }
    for (Window *window : { &s->title, &s->message, &s->large }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    if (s->config != nullptr) {
        TitleLayers_FreeConfig(s->config);
        s->config = nullptr;
    }
}

// The state the screens open in, from where the sequencer left them.
s32 FirstState(MailScreens *s)
{
    const u16 back = MailSettingsContext_GetReturnState(s->context);
    // Cleared once read, so the next opening does not repeat an old return.
    MailSettingsContext_SetReturnState(s->context, 0);
    if (back == MAIL_STATE_CONFIRM_REPLY) {
        s->pollFrames = 0;
        WirelessIcon_Show();
        return back;
    }
    if (back == MAIL_STATE_CONNECT) {
        // The profile is checked again here: if it is still not valid, there is nothing to connect
        // with and the menu opens instead.
        if (sLibrary->profileValid(s->context->save) == 0) {
            return MAIL_STATE_MENU;
        }
        WirelessIcon_Show();
        return back;
    }
    // A value outside the state list falls back to the menu.
    return back < MAIL_SCREENS_STATES ? static_cast<s32>(back) : static_cast<s32>(MAIL_STATE_MENU);
}

s32 Init(Process *process, u32 *)
{
    // With this null, a failed Init leaves Main to finish at once and Exit to skip everything that
    // belongs to the screens.
    process->data = nullptr;
    if (Heap_Create(HEAP_ID_APPLICATION, MAIL_SCREENS_HEAP, kHeapSize) == 0) {
        return 1;
    }
    auto *s = static_cast<MailScreens *>(Process_AllocData(process, sizeof(MailScreens), MAIL_SCREENS_HEAP));
    if (s == nullptr) {
        return 1;
    }
    // Exit and FreeGraphics rely on zero pointers to tell what was never created.
    std::memset(s, 0, sizeof *s);
    s->context = static_cast<MailSettingsContext *>(Process_GetArgs(process));
    s->printerId = MAIL_NO_PRINTER;
    // Window_IsInUse is asked before a window is added, so each one needs its unused state set
    // first.
    for (Window *window : { &s->title, &s->message, &s->large, &s->menuWindow, &s->noticeUpper, &s->noticeLower }) {
        Window_Init(window);
    }
    Input_SetKeyRepeat(4, 8);
    for (u32 i = 0; i < MAIL_BANK_COUNT; i++) {
        s->banks[i] = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBanks[i], MAIL_SCREENS_HEAP);
    }
    s->words = StringTemplate_NewEx(11, 64, MAIL_SCREENS_HEAP);
    s->text = String_New(kStringSize, MAIL_SCREENS_HEAP);
    // Must follow the message banks, because DrawTitle takes its string from one of them.
    SetUpGraphics(s);
    // A keypad leaves the main engine below.
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    s->state = FirstState(s);
    sRunning = s;
    sLastState = s->state;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 1, MAIL_SCREENS_HEAP);
    return 1;
}

// Step 0 waits for the opening wipe, step 1 runs the states, and the last step waits for any
// running wipe before reporting the end, so the graphics are not freed in mid-fade.
s32 Main(Process *process, u32 *step)
{
    auto *s = static_cast<MailScreens *>(Process_GetData(process));
    if (s == nullptr || s->context == nullptr) {
        return 1;
    }
    switch (*step) {
    case 0:
        if (ScreenWipe_IsDone()) {
            *step = 1;
        }
        return 0;
    case 1: {
        const s32 before = s->state;
        if (MailScreens_RunState(s) != 0) {
            *step = 2;
        }
        // The counters belong to one state. A change of state restarts them at 0, while a state
        // that stays keeps its progress between calls.
        if (s->state != before) {
            s->subStep = 0;
            s->frames = 0;
            s->target = 0;
        }
        sLastState = s->state;
        return 0;
    }
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 Exit(Process *process, u32 *)
{
    auto *s = static_cast<MailScreens *>(Process_GetData(process));
    if (s != nullptr) {
        FreeGraphics(s);
        for (MessageLoader *&loader : s->banks) {
            if (loader != nullptr) {
                MessageLoader_Free(loader);
            }
        }
        if (s->words != nullptr) {
            StringTemplate_Free(s->words);
        }
        if (s->text != nullptr) {
            String_Free(s->text);
        }
        WirelessIcon_Destroy();
        Process_FreeData(process);
    }
    sRunning = nullptr;
    // Last, because the banks, strings and windows' config freed above were allocated from this
    // heap.
    Heap_Destroy(MAIL_SCREENS_HEAP);
    return 1;
}

} // namespace

// Returns a new string that the caller frees, or null for a bank or entry out of range or a bank
// that failed to load.
String *MailScreens_NewEntry(MailScreens *s, u32 bank, u32 entry)
{
    MessageLoader *loader = bank < MAIL_BANK_COUNT ? s->banks[bank] : nullptr;
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(loader, entry);
}

void MailScreens_Show(MailScreens *s, u32 bank, u32 entry, bool atOnce)
{
    // Bank number above, entry below: entry 31 of bank 358 is logged as 0x166001F. This comes
    // before the window test, so a message is logged even when it cannot be drawn. The bank index
    // must be below MAIL_BANK_COUNT.
    sMessages.push_back(static_cast<u32>(kBanks[bank]) << 16 | entry);
    // The old printer goes before its text buffer is cleared and filled again for the new message.
    if (s->printerId != MAIL_NO_PRINTER) {
        TextPrinter_Remove(s->printerId);
        s->printerId = MAIL_NO_PRINTER;
    }
    if (!Window_IsInUse(&s->message) || s->text == nullptr) {
        return;
    }
    // The wait icon is taken down while the box is redrawn and put back at the end, so callers
    // need not show it again for each message.
    const bool icon = s->waitIcon != nullptr;
    MailScreens_ShowWaitIcon(s, false);
    String_Clear(s->text);
    if (String *raw = MailScreens_NewEntry(s, bank, entry); raw != nullptr) {
        if (s->words != nullptr) {
            StringTemplate_Format(s->words, s->text, raw);
        }
        String_Free(raw);
    }
    Window_FillColor(&s->message, kFillColor);
    WindowFrame_DrawMessageBox(&s->message, 0, kMessageFrameTile, kMessageFramePalette);
    const u8 id = TextPrinter_Add(&s->message, 1, s->text, 0, 0, atOnce ? TEXT_PRINTER_INSTANT : 1, nullptr);
    // Text drawn at once leaves no printer to wait for, so MailScreens_Printed reports true
    // straight away.
    s->printerId = atOnce ? MAIL_NO_PRINTER : id;
    Window_PutAndCopy(&s->message);
    if (icon) {
        MailScreens_ShowWaitIcon(s, true);
    }
}

// Meant to be polled. The first call after the printer stops drops its id and copies the finished
// window; later calls return true without copying again.
bool MailScreens_Printed(MailScreens *s)
{
    if (s->printerId == MAIL_NO_PRINTER) {
        return true;
    }
    if (TextPrinter_IsActive(s->printerId) != 0) {
        return false;
    }
    s->printerId = MAIL_NO_PRINTER;
    Window_PutAndCopy(&s->message);
    return true;
}

void MailScreens_ClearMessage(MailScreens *s)
{
    // The printer is stopped first, or it would go on writing into the cleared window.
    if (s->printerId != MAIL_NO_PRINTER) {
        TextPrinter_Remove(s->printerId);
        s->printerId = MAIL_NO_PRINTER;
    }
    if (Window_IsInUse(&s->message)) {
        WindowFrame_ClearMessageBox(&s->message, 0);
        Window_ClearAndCopyToVram(&s->message);
    }
}

// The stored pointer tells whether the icon is up, so repeated calls neither create a second one
// nor remove it twice. Without a message window, a request to show it is ignored.
void MailScreens_ShowWaitIcon(MailScreens *s, bool shown)
{
    if (shown && s->waitIcon == nullptr && Window_IsInUse(&s->message)) {
        s->waitIcon = WindowFrame_NewWaitIcon(&s->message, kMessageFrameTile);
    } else if (!shown && s->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(s->waitIcon);
        s->waitIcon = nullptr;
    }
}

void MailScreens_ShowLarge(MailScreens *s, u32 bank, u32 entry)
{
    sMessages.push_back(static_cast<u32>(kBanks[bank]) << 16 | entry);
    MailScreens_ClearMessage(s);
    if (!Window_IsInUse(&s->large)) {
        return;
    }
    Window_FillColor(&s->large, kFillColor);
    WindowFrame_DrawStandard(&s->large, 0, MAIL_STANDARD_FRAME_TILE, MAIL_STANDARD_FRAME_PALETTE);
    // If the entry is missing, the window still appears, framed and empty.
    if (String *raw = MailScreens_NewEntry(s, bank, entry); raw != nullptr) {
        // A buffer of its own, separate from the message box's. It can be freed right after
        // printing because the text is drawn at once and no printer keeps reading it.
        if (String *text = String_New(kStringSize, MAIL_SCREENS_HEAP); text != nullptr) {
            if (s->words != nullptr) {
                StringTemplate_Format(s->words, text, raw);
            }
            TextPrinter_Add(&s->large, 1, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
            String_Free(text);
        }
        String_Free(raw);
    }
    Window_PutAndCopy(&s->large);
}

void MailScreens_ClearLarge(MailScreens *s)
{
    if (Window_IsInUse(&s->large)) {
        WindowFrame_ClearStandard(&s->large, 0);
        Window_ClearAndCopyToVram(&s->large);
    }
}

// Holds one code, replaced by each call and kept after the screens close.
void MailScreens_NoteExplained(s32 code)
{
    sExplained = code;
}

const MailScreensLibrary *MailScreens_Lib()
{
    return sLibrary;
}

// Null restores the real functions.
void MailSettingsScreens_SetLibraryForTests(const MailScreensLibrary *library)
{
    sLibrary = library != nullptr ? library : &kLibrary;
}

// The sequencer polls the connection and checks the profile through this same table, so a
// replacement covers both processes.
const MailScreensLibrary *MailSettingsScreens_Library()
{
    return sLibrary;
}

s32 MailSettingsScreens_GetState()
{
    return sRunning != nullptr ? sLastState : -1;
}

// Returns 0 when nothing has been logged since the last TakeMessages.
u32 MailSettingsScreens_GetLastMessage()
{
    return sMessages.empty() ? 0 : sMessages.back();
}

std::vector<u32> MailSettingsScreens_TakeMessages()
{
    std::vector<u32> out;
    // Swapping with an empty vector hands the log over and clears it in one step, without copying.
    out.swap(sMessages);
    return out;
}

s32 MailSettingsScreens_GetExplainedError()
{
    return sExplained;
}

const ProcessTemplate MailSettingsScreens = { Init, Main, Exit, -1 };
