// The connection screen the online club host runs before and after the
// online activity (online_club_host.h): states 0-13 chosen from a table,
// a sub-step and a frame counter each, over one message window, a title
// and an error window on main layer 0 and archive 92's pictures on layers
// 1 and 5, whose backdrop rows cycle through 21 blended rows.
#include "game/online/host/online_club_host.h"
#include "game/online/host/online_connect_match.h"

#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_backdrop.h"
#include "game/online/online_error_class.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include "auth/hlx_account.h"
#include "base/hlx_error.h"
#include "base/hlx_http.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kHeap = ONLINE_CONNECT_HEAP;
constexpr u32 kTitleBank = 671;
constexpr u32 kConnectBank = 674;
constexpr u32 kErrorBank = 695;
constexpr u32 kTitleEntry = 31;
constexpr u32 kTemplateSlots = 11;
constexpr u32 kTemplateChars = 64;
constexpr u32 kMessageChars = 180;
constexpr u32 kErrorChars = 256;
// Zero would read as a printer's number, so having no printer needs a value of its own.
constexpr u8 kNoPrinter = 255;
constexpr u32 kSpeed = 1;
constexpr u32 kFont = 1;
// The counter is raised before it is compared with <=, so a finished text stays for 31 frames and
// the state changes on the 32nd.
constexpr u32 kClosingFrames = 31;
constexpr s32 kErrorKindNeither = -2;

constexpr u8 kTextLayer = 0;
constexpr u8 kMainPictureLayer = 1;
constexpr u8 kSubTextLayer = 4;
constexpr u8 kSubPictureLayer = 5;
// Tile 0 of the text layer is the blank one InitLayers clears, so the frame tiles start at 1 and
// 31, below the windows' own tiles, which start at 40.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kTextPalette = 13;
constexpr u32 kTitleColours = 0xF0E00;
constexpr u32 kErrorNumberDigits = 5;


const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// The main and sub screen rows match in pairs, text then picture. A 32x32 map has 1024 entries of
// two bytes, hence 0x800. FreeScreen walks this same table, so a layer added here is freed as
// well.
constexpr BgTextLayer kLayers[] = {
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { kMainPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 2, 1 },
    { kSubTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 0, 0 },
    { kSubPictureLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 2, 1 },
};

// The four windows share one layer's tiles and must not overlap. The message takes 27 * 4 = 108
// tiles from 40 to 147, the error 23 * 16 = 368 from 148 to 515, the title 24 * 2 = 48 from 516 to
// 563, and the yes/no box starts at 564. Resizing one window means moving the bases after it.
const WindowTemplate kMessageWindow = { kTextLayer, 2, 19, 27, 4, kTextPalette, 40 };
const WindowTemplate kTitleWindow = { kTextLayer, 4, 1, 24, 2, kTextPalette, 516 };
const WindowTemplate kErrorWindow = { kTextLayer, 4, 4, 23, 16, kTextPalette, 148 };
const WindowTemplate kYesNoWindow = { kTextLayer, 25, 13, 6, 4, kTextPalette, 564 };

// Each value is an index into kStates, so a new state needs its handler at the same position
// there. The count bounds the lookup in OnlineConnectScreen_Main.
enum ConnectState : u32 {
    CONNECT_ASK = 0,
    CONNECT_START = 1,
    CONNECT_WAIT_ACCESS_POINT = 2,
    CONNECT_START_SIGN_IN = 3,
    CONNECT_WAIT_SIGN_IN = 4,
    CONNECT_STORE_PROFILE = 5,
    CONNECT_SHOW_ERROR = 6,
    CONNECT_WAIT_ERROR = 7,
    CONNECT_STOP = 8,
    CONNECT_LEAVE = 9,
    CONNECT_NEITHER = 10,
    CONNECT_CLOSING = 11,
    CONNECT_WAIT_MESSAGE = 12,
    CONNECT_DISCONNECT = 13,
    CONNECT_STATE_COUNT = 14,
};


// Allocated in kHeap and zeroed by Init, so FreeScreen can tell by a null pointer what was never
// made. The host work is only borrowed and outlives this record.
struct ConnectScreen {
    OnlineClubHostWork *host;
    BgConfig *bg;
    u32 state;
    // Must be set before entering CONNECT_WAIT_MESSAGE or CONNECT_DISCONNECT, since both go on to
    // whatever it holds.
    u32 stateAfterMessage;
    s32 errorKind;
    s32 errorClass;
    // Kept with the sign the library gave it; the error text, the classification and GetShownError
    // all use the negated value.
    s32 errorCode;
    u32 errorType;
    StringTemplate *words;
    MessageLoader *titles;
    MessageLoader *connecting;
    MessageLoader *errors;
    String *title;
    String *message;
    String *errorText;
    u8 printerId;
    Window messageWindow;
    Window titleWindow;
    Window errorWindow;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
    // This and the frame counter belong to the current state: Main clears both whenever a handler
    // changes the state.
    u32 subStep;
    u32 frames;
    OnlineColourCycle cycle;
};

// The running screen, for the two getters that receive no process. Null outside Init and Exit.
ConnectScreen *sScreen;

s32 GetProfileId(SaveData *save)
{
    return save != nullptr ? Comm_GetOwnProfileId(SaveData_GetFriendRoster(save)) : 0;
}

void HaltOnFatalError(s32 code)
{
    Comm_HaltOnOnlineError(code);
}

// Filled by position, so the order must follow the declaration of OnlineConnectLibrary. Two
// entries with the same signature would still compile if swapped.
const OnlineConnectLibrary kLibrary = {
    CommState_HoldForWeb,
    CommState_ReleaseHold,
    HLX_InitInternetConnect,
    HLX_SelectAuthServer,
    HLX_ConnectInternetAsync,
    HLX_ProcessInternetConnect,
    HLX_IsInternetConnectDone,
    HLX_GetInternetConnectStatus,
    HLX_GetApInfo,
    HLX_CleanupInternetConnect,
    HLX_StartAccountAuth,
    HLX_ProcessAccountAuth,
    HLX_GetLastError,
    HLX_ClearError,
    OnlineConnect_ShutdownFriendsMatch,
    HLX_ProcessHttp,
    GetProfileId,
    HaltOnFatalError,
};
const OnlineConnectLibrary *sLibrary = &kLibrary;

// Null when the host was started without arguments; callers have to handle having no save.
SaveData *Save(const ConnectScreen *s)
{
    return s->host->args != nullptr ? s->host->args->save : nullptr;
}

void StartColourCycle(ConnectScreen *s)
{
    OnlineBackdrop_StartCycle(&s->cycle, kTextLayer, kSubTextLayer, kHeap);
}

void StopColourCycle(ConnectScreen *s)
{
    OnlineColourCycle_Stop(&s->cycle);
}

// Runs on the vertical blank, when video memory can be written. The background may be missing
// because its creation failed or because FreeScreen has already released it while this callback is
// still set.
void VBlank(void *data)
{
    auto *s = static_cast<ConnectScreen *>(data);
    VramTransfer_RunAll();
    if (s->bg != nullptr) {
        Bg_RunScheduledUpdates(s->bg);
    }
}

// Has to run before LoadGraphics and AddWindows, which draw onto these layers. Each clear covers
// 32 bytes, one 8x8 tile at 4 bits a pixel.
void InitLayers(ConnectScreen *s)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(s->bg, row);
    }
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    Bg_ClearTilesRange(kSubTextLayer, 32, 0, kHeap);
}

void LoadGraphics(ConnectScreen *s)
{
    OnlineBackdrop_Load(s->bg, kMainPictureLayer, kSubPictureLayer, kHeap, "online connect");
    // A palette has 16 colours of two bytes, so palette 13 starts at byte 13 * 32 = 416.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
    // Without a save the message box falls back to frame 0.
    const Options *options = Save(s) != nullptr ? SaveData_GetOptions(Save(s)) : nullptr;
    const u8 frame = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(s->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, frame, kHeap);
    WindowFrame_LoadGraphics(s->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    ScreenWipe_SetBackdropColor(0);
    StartColourCycle(s);
}

// Needs the title string already loaded. The error window is only reserved here; PrintError frames
// and fills it when an error is shown.
void AddWindows(ConnectScreen *s)
{
    Window_AddFromTemplate(s->bg, &s->messageWindow, &kMessageWindow);
    Window_FillColor(&s->messageWindow, 15);
    Window_AddFromTemplate(s->bg, &s->titleWindow, &kTitleWindow);
    Window_FillColor(&s->titleWindow, 0);
    if (s->title != nullptr) {
        const u32 x = Font_GetCenteredX(0, s->title, 0, kTitleWindow.width * 8);
        TextPrinter_AddWithColors(&s->titleWindow, 0, s->title, x, 0, TEXT_PRINTER_INSTANT, kTitleColours, nullptr);
    }
    Window_PutAndCopy(&s->titleWindow);
    Window_AddFromTemplate(s->bg, &s->errorWindow, &kErrorWindow);
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

// Not a pure test: on the first call after the printer ends, it copies the window again and
// forgets the printer. Later calls return true at once, as they do when nothing was printed.
bool PrinterIdle(ConnectScreen *s)
{
    if (s->printerId == kNoPrinter) {
        return true;
    }
    if (TextPrinter_IsActive(s->printerId) != 0) {
        return false;
    }
    // The finished text once more, whole.
    Window_PutAndCopy(&s->messageWindow);
    s->printerId = kNoPrinter;
    return true;
}

// Message n of a bank through the template into the message box.
void PrintMessage(ConnectScreen *s, MessageLoader *bank, u32 entry, u32 speed)
{
    // Cleared before the early return, so a message that cannot be printed counts as finished and
    // the waiting states still move on.
    s->printerId = kNoPrinter;
    if (s->message == nullptr) {
        return;
    }
    String_Clear(s->message);
    // An entry past the end of the bank, or a missing bank, leaves the text empty; the box is
    // still drawn.
    if (bank != nullptr && entry < MessageLoader_GetCount(bank)) {
        String *raw = MessageLoader_GetNewString(bank, entry);
        if (raw != nullptr) {
            StringTemplate_Format(s->words, s->message, raw);
            String_Free(raw);
        }
    }
    Window_FillColor(&s->messageWindow, 15);
    WindowFrame_DrawMessageBox(&s->messageWindow, 0, kMessageFrameTile, kMessageFramePalette);
    const u8 id = TextPrinter_Add(&s->messageWindow, kFont, s->message, 0, 0, speed, nullptr);
    // Instant text leaves no printer to wait for, so PrinterIdle is true straight away.
    s->printerId = speed == TEXT_PRINTER_INSTANT || speed == TEXT_PRINTER_INSTANT_NO_COPY ? kNoPrinter : id;
    Window_PutAndCopy(&s->messageWindow);
}

// The error number into slot 0, the message box cleared, message n of
// bank 695 (11 for the unknown class) in the framed error window at once.
void PrintError(ConnectScreen *s, s32 messageClass, s32 number)
{
    constexpr u32 kGeneralError = 11;
    StringTemplate_SetNumber(s->words, 0, number, kErrorNumberDigits, 2, 1);
    WindowFrame_ClearMessageBox(&s->messageWindow, 0);
    Window_ClearAndCopyToVram(&s->messageWindow);
    // Class 3 picks entry 3 and class -1 picks entry 11. An entry beyond the bank leaves the
    // framed window blank, and it still waits for a key.
    const u32 entry = messageClass < 0 ? kGeneralError : static_cast<u32>(messageClass);
    if (s->errorText != nullptr) {
        String_Clear(s->errorText);
        if (s->errors != nullptr && entry < MessageLoader_GetCount(s->errors)) {
            String *raw = MessageLoader_GetNewString(s->errors, entry);
            if (raw != nullptr) {
                StringTemplate_Format(s->words, s->errorText, raw);
                String_Free(raw);
            }
        }
    }
    WindowFrame_DrawStandard(&s->errorWindow, 0, kStandardFrameTile, kStandardFramePalette);
    Window_FillColor(&s->errorWindow, 15);
    if (s->errorText != nullptr) {
        TextPrinter_Add(&s->errorWindow, kFont, s->errorText, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    }
    Window_PutAndCopy(&s->errorWindow);
}

void WaitIconOn(ConnectScreen *s)
{
    // Keeps a second call from replacing an icon that is still running, which would lose the only
    // pointer to it.
    if (s->waitIcon == nullptr) {
        s->waitIcon = WindowFrame_NewWaitIcon(&s->messageWindow, kMessageFrameTile);
    }
}

// Does nothing without an icon, so Leave and FreeScreen can call it whatever path led there.
void WaitIconOff(ConnectScreen *s)
{
    if (s->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(s->waitIcon);
        s->waitIcon = nullptr;
    }
}

// Copies the error before clearing it, so the later states work from the copy and the next attempt
// does not start with the old error. The class kept here is the library's own; the message entry
// comes from OnlineMatch_ClassifyError instead.
void TakeError(ConnectScreen *s)
{
    s32 code = 0;
    u32 type = 0;
    s->errorClass = static_cast<s32>(sLibrary->connect.getLastError(&code, &type));
    s->errorCode = code;
    s->errorType = type;
    sLibrary->connect.clearError();
}

// State handlers: 1 when the screen is done.
using StateHandler = s32 (*)(ConnectScreen *s);

// Prints the question, opens the yes/no menu once the text is complete, then polls it each frame.
// It is entered again after an error that allows another try, and starts from the question because
// Main has reset the sub-step.
s32 Ask(ConnectScreen *s)
{
    if (!PrinterIdle(s)) {
        return 0;
    }
    switch (s->subStep) {
    case 0:
        PrintMessage(s, s->errors, 17, kSpeed);
        s->subStep = 1;
        return 0;
    case 1:
        s->yesNo = ChoiceMenu_NewYesNo(s->bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette, kHeap);
        s->subStep = 2;
        return 0;
    default: {
        // A question that could not be made reads as no.
        const intptr_t answer = s->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(s->yesNo, kHeap) : 1;
        if (answer == MENU_NOTHING_CHOSEN) {
            return 0;
        }
        // Dropped once answered, so FreeScreen releases only a menu that was left open.
        s->yesNo = nullptr;
        // Answer 0 is yes; any other answer stops the screen.
        s->state = answer == 0 ? CONNECT_START : CONNECT_STOP;
        return 0;
    }
    }
}

// The connection begins only after its message has been printed in full, so the text is never cut
// short. The wait icon turned on here stays through the access point and sign-in states.
s32 Start(ConnectScreen *s)
{
    if (s->subStep == 0) {
        sLibrary->connect.startLink(Save(s));
        WirelessIcon_Show();
        PrintMessage(s, s->connecting, 1, kSpeed);
        WaitIconOn(s);
        s->subStep = 1;
        return 0;
    }
    if (!PrinterIdle(s)) {
        return 0;
    }
    // The context buffer belongs to the host, not to this screen's heap, so it survives Exit. The
    // three calls depend on their order: set up, choose the server, then connect.
    sLibrary->connect.initConnect(&s->host->connectContext, HLX_CONNECT_GAME_MODE, 1, HLX_CONNECT_PRIORITY);
    sLibrary->connect.selectAuthServer(HLX_AUTH_SERVER_RELEASE);
    sLibrary->connect.connectAsync();
    s->state = CONNECT_WAIT_ACCESS_POINT;
    return 0;
}

s32 WaitAccessPoint(ConnectScreen *s)
{
    // The connection advances only through this call, so it has to run every frame until the
    // library reports an end.
    sLibrary->connect.processConnect();
    if (sLibrary->connect.isConnectDone() == 0) {
        return 0;
    }
    switch (sLibrary->connect.getConnectStatus()) {
    case HLX_INTERNET_CONNECTED: {
        HlxApInfoRecord record {};
        sLibrary->connect.getApInfo(&record);
        s->state = CONNECT_START_SIGN_IN;
        break;
    }
    case HLX_INTERNET_FAILED:
        // Taken before the cleanup, so nothing the cleanup does can alter the error that will be
        // shown.
        TakeError(s);
        sLibrary->connect.cleanupConnect();
        WaitIconOff(s);
        s->state = CONNECT_SHOW_ERROR;
        break;
    default:
        // Ended without success or failure: there is no error to show, and the cleanup is left to
        // Closing, which follows the message.
        WaitIconOff(s);
        s->errorKind = kErrorKindNeither;
        s->state = CONNECT_NEITHER;
        break;
    }
    return 0;
}

s32 StartSignIn(ConnectScreen *s)
{
    sLibrary->connect.startAccountAuth();
    s->state = CONNECT_WAIT_SIGN_IN;
    return 0;
}

// Polls the sign-in once a frame. Results other than success and the three failures mean it is
// still running. A failure cleans up the connection but does not stop the link; that waits for
// Stop, if the player does not try again.
s32 WaitSignIn(ConnectScreen *s)
{
    switch (sLibrary->connect.processAccountAuth()) {
    case HLX_ACCOUNT_SUCCEEDED:
        s->state = CONNECT_STORE_PROFILE;
        return 0;
    case HLX_ACCOUNT_NONE:
    case HLX_ACCOUNT_FAILED:
    case HLX_ACCOUNT_ABORTED:
        break;
    default:
        return 0;
    }
    WaitIconOff(s);
    TakeError(s);
    sLibrary->connect.cleanupConnect();
    s->state = CONNECT_SHOW_ERROR;
    // Some error types need one more call before the error is shown. The type was saved by
    // TakeError, so clearing the library's error does not disturb this choice.
    switch (s->errorType) {
    case 3:
        sLibrary->connect.shutdownFriendsMatch();
        break;
    case 4:
        sLibrary->connect.processHttp();
        break;
    case 5:
    case 7:
        sLibrary->haltOnFatalError(s->errorCode);
        break;
    default:
        break;
    }
    return 0;
}

// The one place that reports success to the host. It goes on to Leave and not to Stop, so the link
// is kept for the online activity that follows.
s32 StoreProfile(ConnectScreen *s)
{
    SaveData *save = Save(s);
    // Written only while it is still 0, so a later sign-in does not replace the first profile id.
    if (SystemData *system = save != nullptr ? SaveData_GetSystemData(save) : nullptr;
        system != nullptr && SystemData_GetFirstProfileId(system) == 0) {
        SystemData_SetFirstProfileId(system, static_cast<u32>(sLibrary->getProfileId(save)));
    }
    s->host->clubResult = 1;
    s->state = CONNECT_LEAVE;
    return 0;
}

// The sign is turned for both the classification and the number on screen: a code of -1234 is
// shown as 1234. WaitError must classify with the same arguments to reach the same class.
s32 ShowError(ConnectScreen *s)
{
    PrintError(s, OnlineMatch_ClassifyError(-s->errorCode, static_cast<s32>(s->errorType)), -s->errorCode);
    s->state = CONNECT_WAIT_ERROR;
    return 0;
}

s32 WaitError(ConnectScreen *s)
{
    // Only a new press counts, so a button held from before does not dismiss the error.
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return 0;
    }
    WindowFrame_ClearStandard(&s->errorWindow, 0);
    Window_ClearAndCopyToVram(&s->errorWindow);
    const s32 c = OnlineMatch_ClassifyError(-s->errorCode, static_cast<s32>(s->errorType));
    // Classes 1 and 4 to 11 offer another try through the question; 0, 2, 3, negative classes and
    // those above 11 end the screen. Class 7 asks again, for example, while class 3 stops.
    s->state = c == 1 || (c >= 4 && c <= 11) ? CONNECT_ASK : CONNECT_STOP;
    return 0;
}

// The common end of all paths. It starts the closing wipe and returns 1, after which Main runs no
// more handlers and waits for the wipe.
s32 Leave(ConnectScreen *s)
{
    WirelessIcon_Destroy();
    WaitIconOff(s);
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    s->state = CONNECT_ASK;
    return 1;
}

// Ends the screen and gives up the link. Closing and Disconnect arrive here after their own
// stopLink, so a replacement library has to accept a second call.
s32 Stop(ConnectScreen *s)
{
    sLibrary->connect.stopLink();
    return Leave(s);
}

// Prints once and hands over to WaitMessage, which passes to Closing when the text is complete.
s32 Neither(ConnectScreen *s)
{
    PrintMessage(s, s->titles, 150, kSpeed);
    s->stateAfterMessage = CONNECT_CLOSING;
    s->state = CONNECT_WAIT_MESSAGE;
    return 0;
}

// Three steps: a first message, then the link and connection shut down under a second message,
// then a short hold. The shutdown waits for the first text, so the player can read it before
// anything stops.
s32 Closing(ConnectScreen *s)
{
    switch (s->subStep) {
    case 0:
        PrintMessage(s, s->titles, 178, kSpeed);
        s->subStep = 1;
        return 0;
    case 1:
        if (!PrinterIdle(s)) {
            return 0;
        }
        sLibrary->connect.stopLink();
        sLibrary->connect.cleanupConnect();
        PrintMessage(s, s->titles, 179, kSpeed);
        s->subStep = 2;
        return 0;
    default:
        // The frame count is not reached while text is printing, so the hold starts only when the
        // message is complete.
        if (!PrinterIdle(s) || ++s->frames <= kClosingFrames) {
            return 0;
        }
        s->state = CONNECT_STOP;
        return 0;
    }
}

// Shared by messages that need no sub-steps of their own; the state before it chooses where to go
// next.
s32 WaitMessage(ConnectScreen *s)
{
    if (PrinterIdle(s)) {
        s->state = s->stateAfterMessage;
    }
    return 0;
}

// Entered only from Init, when the host wants a finished online activity disconnected. It has the
// same three steps as Closing but also removes the wireless icon, and ends in the state Init
// stored, CONNECT_STOP.
s32 Disconnect(ConnectScreen *s)
{
    switch (s->subStep) {
    case 0:
        PrintMessage(s, s->errors, 26, kSpeed);
        s->subStep = 1;
        return 0;
    case 1:
        if (!PrinterIdle(s)) {
            return 0;
        }
        sLibrary->connect.cleanupConnect();
        sLibrary->connect.stopLink();
        WirelessIcon_Destroy();
        PrintMessage(s, s->errors, 27, kSpeed);
        s->subStep = 2;
        return 0;
    default:
        if (!PrinterIdle(s) || ++s->frames <= kClosingFrames) {
            return 0;
        }
        s->state = s->stateAfterMessage;
        return 0;
    }
}

// A handler moves on by writing s->state and returns 1 only to end the screen. An entry left out
// at the end would still compile, as a null pointer.
constexpr StateHandler kStates[CONNECT_STATE_COUNT] = {
    Ask,
    Start,
    WaitAccessPoint,
    StartSignIn,
    WaitSignIn,
    StoreProfile,
    ShowError,
    WaitError,
    Stop,
    Leave,
    Neither,
    Closing,
    WaitMessage,
    Disconnect,
};

void FreeScreen(ConnectScreen *s)
{
    // First, because the cycle works on the layers released below. It may never have started if
    // there was no background; the record is then still zeroed.
    StopColourCycle(s);
    if (s->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(s->yesNo, kHeap);
        s->yesNo = nullptr;
    }
    WaitIconOff(s);
    for (MessageLoader *loader : { s->titles, s->connecting, s->errors }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (s->words != nullptr) {
        StringTemplate_Free(s->words);
    }
    for (String *string : { s->title, s->message, s->errorText }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    // Windows go before the background they were added to, and the error path may have left some
    // unused.
    for (Window *window : { &s->messageWindow, &s->titleWindow, &s->errorWindow }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    if (s->bg != nullptr) {
        // The tilemap buffers are reached through the background, so they have to be freed before
        // it.
        for (const BgTextLayer &place : kLayers) {
            Bg_FreeTilemapBuffer(s->bg, place.layer);
        }
        Heap_Free(s->bg);
        s->bg = nullptr;
    }
}

} // namespace

const ProcessTemplate OnlineClub_ProcessTemplate = { OnlineConnectScreen_Init, OnlineConnectScreen_Main,
    OnlineConnectScreen_Exit, -1 };

// Keeps the pointer without copying, so the table must stay alive while a screen uses it. Null
// restores the real library.
void OnlineConnectScreen_SetLibrary(const OnlineConnectLibrary *library)
{
    sLibrary = library != nullptr ? library : &kLibrary;
}

// Gives -1 without a screen. During the closing wipe it reads 0, since Leave puts the state back
// to CONNECT_ASK.
s32 OnlineConnectScreen_GetState()
{
    return sScreen != nullptr ? static_cast<s32>(sScreen->state) : -1;
}

// Positive for a negative library code, and 0 both without a screen and before the first error.
s32 OnlineConnectScreen_GetShownError()
{
    return sScreen != nullptr ? -sScreen->errorCode : 0;
}

// Returns 1 on failure too. The process data then stays null, so Main ends at once and Exit has
// nothing to release.
s32 OnlineConnectScreen_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    process->data = nullptr;
    auto *host = static_cast<OnlineClubHostWork *>(Process_GetArgs(process));
    if (host == nullptr) {
        return 1;
    }
    // A screen that cannot run is no success.
    host->clubResult = 0;
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, ONLINE_CONNECT_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *s = static_cast<ConnectScreen *>(Process_AllocData(process, sizeof(ConnectScreen), kHeap));
    if (s == nullptr) {
        // Exit skips its cleanup when there is no data, so the heap has to be given back here.
        Heap_Destroy(kHeap);
        return 1;
    }
    // Gives the first state a zero sub-step and frame count as well, since Main resets them only
    // on a change of state.
    std::memset(s, 0, sizeof *s);
    s->host = host;
    s->printerId = kNoPrinter;
    s->bg = Bg_NewConfig(kHeap);
    VramTransfer_Init(64, kHeap);
    Input_SetKeyRepeat(4, 8);
    if (s->bg != nullptr) {
        InitLayers(s);
    }
    TouchScreen_StartSampling(4);
    s->words = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, kHeap);
    s->titles = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kTitleBank, kHeap);
    s->connecting = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kConnectBank, kHeap);
    s->errors = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kErrorBank, kHeap);
    s->title = s->titles != nullptr && kTitleEntry < MessageLoader_GetCount(s->titles)
        ? MessageLoader_GetNewString(s->titles, kTitleEntry)
        : nullptr;
    s->message = String_New(kMessageChars, kHeap);
    s->errorText = String_New(kErrorChars, kHeap);
    // Comes after the messages are loaded because AddWindows prints the title.
    if (s->bg != nullptr) {
        LoadGraphics(s);
        AddWindows(s);
    }
    StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_SetMainOnTop(1);
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    // Set once the record is complete, as the callback reads it from then on.
    VBlank_SetCallback(VBlank, s);
    if (host->disconnectMode != 0) {
        WirelessIcon_Show();
        s->state = CONNECT_DISCONNECT;
        s->stateAfterMessage = CONNECT_STOP;
    } else {
        // A nonzero value skips the question and connects directly; without arguments the player
        // is asked.
        s->state = host->args != nullptr && host->args->value != 0 ? CONNECT_START : CONNECT_ASK;
    }
    sScreen = s;
    return 1;
}

// Waits for the opening wipe, runs one state handler a frame, then waits for the closing wipe
// before ending the process.
s32 OnlineConnectScreen_Main(Process *process, u32 *subState)
{
    auto *s = static_cast<ConnectScreen *>(Process_GetData(process));
    if (s == nullptr) {
        return 1;
    }
    switch (*subState) {
    case 0:
        if (ScreenWipe_IsDone()) {
            *subState = 1;
        }
        return 0;
    case 1: {
        const u32 before = s->state;
        const s32 done = before < CONNECT_STATE_COUNT ? kStates[before](s) : 1;
        // Lets each state begin at step 0. A handler that stored its own state again would not be
        // restarted.
        if (s->state != before) {
            s->subStep = 0;
            s->frames = 0;
        }
        if (done == 1) {
            *subState = 2;
        }
        return 0;
    }
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 OnlineConnectScreen_Exit(Process *process, u32 *)
{
    auto *s = static_cast<ConnectScreen *>(Process_GetData(process));
    if (s != nullptr) {
        FreeScreen(s);
        // The callback holds the pointer to this record, so it is removed before the record is
        // freed.
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        VramTransfer_Free();
        TouchScreen_StopSampling();
        TextRender_SetCanSpeedUp(0);
        WirelessIcon_Destroy();
        if (sScreen == s) {
            sScreen = nullptr;
        }
        // The record lies in kHeap, so it is freed before that heap is destroyed.
        Process_FreeData(process);
        Heap_Destroy(kHeap);
    }
    return 1;
}
