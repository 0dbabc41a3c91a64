// Sub-screen 0, the entry: asks whether to connect, connects, signs in,
// starts the web client, asks the service's state, registers the profile
// and hands over to the menu; entered again with the connection up it
// disconnects and ends the application. Failures of the connection or the
// sign-in show the library's code and ask again; failures of the service
// say why, disconnect and end.
#include "game/online/trade/trade_entry_screen.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/online_backdrop.h"

#include "game/data/blocks/block_access.h"
#include "game/data/link/friend_roster.h"
#include "game/data/link/online_profile.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_error.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/system_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/graphics/display.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "base/hlx_error.h"
#include "base/hlx_http.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr u32 kSpeed = 1;
constexpr u32 kMessageArchive = 26;
// Compared with >= in Pause, while kClosingFrames is compared with > in Closing, so both waits
// last 32 frames once their message has finished: here the count reaches 32, there 32 is the first
// count above 31.
constexpr u32 kPausedFrames = 32;
constexpr u32 kClosingFrames = 31;
constexpr u32 kCodeDigits = 5;
constexpr u32 kTitleEntry = 31;
constexpr u32 kTitleColours = 0xF0E00;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kNoPrinter = TRADE_NO_PRINTER;

enum Bank : u16 {
    BANK_TRADE = TRADE_MESSAGE_BANK,
    BANK_CONNECT = 674,
    BANK_ERRORS = ONLINE_ERROR_BANK,
};

// The values index kStates, so each must stay equal to its row there. 14 to 16 have no name here,
// and their rows are filled by Unused, which goes back to the question.
enum EntryState : s32 {
    ENTRY_ASK = 0,
    ENTRY_ANSWER = 1,
    ENTRY_CONNECT = 2,
    ENTRY_WAIT_CONNECT = 3,
    ENTRY_SIGN_IN = 4,
    ENTRY_WAIT_SIGN_IN = 5,
    ENTRY_START_CLIENT = 6,
    ENTRY_INFO = 7,
    ENTRY_WAIT_INFO = 8,
    ENTRY_PROFILE = 9,
    ENTRY_WAIT_PROFILE = 10,
    ENTRY_LEAVE = 11,
    ENTRY_WAIT_PRINTER = 12,
    ENTRY_WAIT_THEN_ASK = 13,
    ENTRY_DISCONNECT = 17,
    ENTRY_DISCONNECTING = 18,
    ENTRY_DISCONNECTED = 19,
    ENTRY_PAUSE = 20,
    ENTRY_RESULT = 21,
    ENTRY_CLOSING = 22,
    ENTRY_ERROR = 23,
    ENTRY_WAIT_ERROR = 24,
    ENTRY_STATES = 25,
};

// The backdrop's pictures and the moving colours' text layers.
constexpr u8 kMainTextLayer = 0;
constexpr u8 kMainPictureLayer = 1;
constexpr u8 kSubTextLayer = 4;
constexpr u8 kSubPictureLayer = 5;
// TradeEntryScreen_Init sets the layers up from this table through Draw, and TradeEntryScreen_Exit
// frees them from the same one, so an added layer is covered at both ends.
const TradeLayer kLayers[] = { { kMainTextLayer, 31, 0, 0, 0, 0 }, { kMainPictureLayer, 30, 2, 1, 0, 0 },
    { kSubTextLayer, 30, 4, 0, 0, 0 }, { kSubPictureLayer, 27, 2, 2, 0, 0 } };
// The last number is the window's first tile, and the three windows are packed without gaps: the
// error window takes 23 * 16 = 368 tiles from 148, which ends at 516 where the title starts, and
// the title's 24 * 2 = 48 tiles end at 564 where the yes/no window starts. Enlarging one means
// moving those after it.
const WindowTemplate kTitleWindow = { 0, 4, 1, 24, 2, TRADE_TEXT_PALETTE, 516 };
const WindowTemplate kErrorWindow = { 0, 4, 4, 23, 16, TRADE_TEXT_PALETTE, 148 };
const WindowTemplate kYesNoWindow = { 0, 23, 13, 7, 4, TRADE_TEXT_PALETTE, 564 };

// Filled by position in the order of TradeEntryLibrary's members. Several of them share the type
// u32 (*)(), for example the two account calls, so swapping such rows would still compile.
const TradeEntryLibrary kLibrary = {
    HLX_InitInternetConnect,
    HLX_SelectAuthServer,
    HLX_ConnectInternetAsync,
    HLX_IsInternetConnectDone,
    HLX_GetInternetConnectStatus,
    HLX_CleanupInternetConnect,
    HLX_StartAccountAuth,
    HLX_ProcessAccountAuth,
    HLX_GetLastError,
    HLX_ClearError,
    Comm_HaltOnOnlineError,
};
// The states make their connection, sign-in and error calls through this pointer, which is never
// null because the setter below falls back to kLibrary.
const TradeEntryLibrary *sLibrary = &kLibrary;

// The screen's own drawing, from heap 62 while it runs.
struct EntryScreen {
    // Both loaders stay null when the display has no messages, and NewEntry then yields no text.
    MessageLoader *connectBank;
    MessageLoader *errorBank;
    Window title;
    Window error;
    // Null unless a question is on screen. Answer reads that as the sign to take A and B instead,
    // and exit frees the menu only when this is set.
    ChoiceMenu *yesNo;
    OnlineColourCycle cycle;
};

// Null when the allocation in TradeEntryScreen_Init failed; the states still run then, so callers
// test the pointer before using it.
EntryScreen *Screen(TradeExchangeWork *work)
{
    return static_cast<EntryScreen *>(work->screenData);
}

TradeExchangeDisplay *Display(TradeExchangeWork *work)
{
    return static_cast<TradeExchangeDisplay *>(work->display);
}

// The trade bank belongs to the shared display and the other two to this screen, so the result is
// borrowed and must not be freed by the caller. Null means that bank is not loaded.
MessageLoader *Loader(TradeExchangeWork *work, u16 bank)
{
    EntryScreen *s = Screen(work);
    if (bank == BANK_TRADE) {
        return Display(work) != nullptr ? Display(work)->messages : nullptr;
    }
    if (s == nullptr) {
        return nullptr;
    }
    return bank == BANK_CONNECT ? s->connectBank : s->errorBank;
}

// The caller owns the string and frees it. A missing bank or an entry past the bank's end gives
// null instead of a read outside the bank.
String *NewEntry(TradeExchangeWork *work, u16 bank, u32 entry)
{
    MessageLoader *loader = Loader(work, bank);
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(loader, entry);
}

// The message window as the other screens print it, from any of the
// three banks.
void Print(TradeExchangeWork *work, u16 bank, u32 entry)
{
    // Recorded before the checks on the display, so the work tells which message is due even when
    // nothing can be drawn.
    work->entryBank = bank;
    work->entryMessage = static_cast<u16>(entry);
    if (bank == BANK_TRADE) {
        TradeApp_PrintMessage(work, entry, kSpeed);
        return;
    }
    // Pause counts in this field, so a new message from these banks starts its pause from zero.
    work->waitFrames = 0;
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr || display->messageString == nullptr || !Window_IsInUse(&display->messageWindow)) {
        return;
    }
    // A printer still running from the previous message reads messageString and draws in the same
    // window, so it is removed before either is rewritten.
    if (display->printerId != kNoPrinter) {
        TextPrinter_Remove(display->printerId);
        display->printerId = kNoPrinter;
    }
    // The wait icon sits on the message window, which is about to be filled again. It is taken off
    // first and made anew afterwards, so a wait already showing goes on across the new message.
    const bool icon = display->waitIcon != nullptr;
    if (icon) {
        WindowFrame_RemoveWaitIcon(display->waitIcon);
        display->waitIcon = nullptr;
    }
    String_Clear(display->messageString);
    if (String *raw = NewEntry(work, bank, entry); raw != nullptr) {
        StringTemplate_Format(display->strings, display->messageString, raw);
        String_Free(raw);
    }
    Window_FillColor(&display->messageWindow, 15);
    WindowFrame_DrawMessageBox(&display->messageWindow, 0, 1, 10);
    display->printerId
        = TextPrinter_Add(&display->messageWindow, TRADE_TEXT_FONT, display->messageString, 0, 0, kSpeed, nullptr);
    Window_PutAndCopy(&display->messageWindow);
    if (icon) {
        display->waitIcon = WindowFrame_NewWaitIcon(&display->messageWindow, 1);
    }
}

// Say: print, then wait for the printer and go on.
void Say(TradeExchangeWork *work, u16 bank, u32 entry, s32 next)
{
    // WaitPrinter moves on to next, taken from work->stateAfterMessage, once the text is out. A
    // state that calls this must not set work->state afterwards, or the wait is skipped.
    Print(work, bank, entry);
    TradeExchange_SetState(work, ENTRY_WAIT_PRINTER, next);
}

void HideWait(TradeExchangeWork *work)
{
    TradeExchange_HideWaitIcon(work);
}

// Copies the error into the work before clearing it in the library, because ShowError needs the
// code and the type on a later frame.
void TakeError(TradeExchangeWork *work)
{
    s32 code = 0;
    u32 type = 0;
    work->errorClass = static_cast<s32>(sLibrary->getLastError(&code, &type));
    work->errorCode = code;
    work->errorType = type;
    sLibrary->clearError();
}

void CleanUpConnection(TradeExchangeWork *work)
{
    // Only a connection begun by Connect is cleaned up; one found already up leaves connectStarted
    // at 0. Clearing the flag makes a second call harmless, which matters because the closing
    // states call this and TradeEntryScreen_Exit calls it again.
    if (work->connectStarted != 0) {
        sLibrary->cleanupConnect();
        work->connectStarted = 0;
    }
    work->entryOnline = 0;
}

void FreeErrorContext()
{
    // Gives back the hold taken by CommState_HoldForWeb in TradeEntryScreen_Init. Going on to the
    // menu does not pass through here, so the hold lasts as long as the other screens need it.
    CommState_ReleaseHold();
}

// A request's wait: 1 once the client is idle. One that runs a minute is
// let go and counts as the service not answering: nothing local is broken,
// so the request-failure path runs instead of a stop.
bool RequestDone(TradeExchangeWork *work)
{
    if (TradeExchangeClient_IsIdle() == 1) {
        work->pollFrames = 0;
        return true;
    }
    // The states that send a request set the count to 0, so the limit applies to each request by
    // itself. At the limit the state is already ENTRY_RESULT when false is returned, and the
    // callers return at once on false, so they neither read a result from the reset client nor
    // overwrite the state.
    if (++work->pollFrames >= TRADE_ENTRY_POLL_LIMIT) {
        work->pollFrames = 0;
        TradeExchangeClient_Reset();
        HideWait(work);
        work->entryResult = TRADE_RESULT_SERVER_ERROR;
        work->state = ENTRY_RESULT;
    }
    return false;
}

// The web client's failures that have a message; any other result is one
// no service should give, taken as a server-side error.
bool KnownFailure(s32 result)
{
    switch (result) {
    case 1:
    case 2:
    case -1:
    case -2:
    case -12:
    case -14:
    case -15:
        return true;
    default:
        return false;
    }
}

void Fail(TradeExchangeWork *work, s32 result)
{
    HideWait(work);
    // A result of 7, say, becomes -2 and is explained by message 150, while -12 is kept as it is
    // and reaches the default message 149 in TradeEntry_ResultMessage.
    work->entryResult = KnownFailure(result) ? result : TRADE_RESULT_SERVER_ERROR;
    work->state = ENTRY_RESULT;
}

// Puts a little-endian word together byte by byte, so the reply buffer needs no alignment. The
// bytes are widened to unsigned first, which keeps the shift by 24 out of the sign bit of an int.
s32 ReadWord(const u8 *at)
{
    return static_cast<s32>(static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24);
}

// -1 while unanswered, 1 yes, 0 no; A and B when no question is drawn.
s32 Answer(TradeExchangeWork *work)
{
    EntryScreen *s = Screen(work);
    if (s != nullptr && s->yesNo != nullptr) {
        const intptr_t answer = ChoiceMenu_ProcessYesNo(s->yesNo, TRADE_EXCHANGE_HEAP);
        if (answer == MENU_NOTHING_CHOSEN) {
            return -1;
        }
        s->yesNo = nullptr; // freed by its last step
        // The menu gives 0 for its first choice, yes, so the value is turned round to match the A
        // and B path below.
        return answer == 0 ? 1 : 0;
    }
    const u32 keys = Input_NewKeys();
    // B is tested first, so pressing both keys in the same frame counts as no.
    if ((keys & INPUT_KEY_B) != 0) {
        return 0;
    }
    return (keys & INPUT_KEY_A) != 0 ? 1 : -1;
}

void OpenYesNo(TradeExchangeWork *work)
{
    EntryScreen *s = Screen(work);
    TradeExchangeDisplay *display = Display(work);
    // The answers are messages too: without them A and B answer.
    if (s != nullptr && display != nullptr && display->bg != nullptr && display->messages != nullptr
        && s->yesNo == nullptr) {
        s->yesNo = ChoiceMenu_NewYesNo(display->bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette,
            TRADE_EXCHANGE_HEAP);
    }
}

// --- the states ---

s32 Ask(TradeExchangeWork *work)
{
    // The count started below is spread over the following frames by TradeExchange_EndFrame, so it
    // runs while the player reads the question. Coming back here after an error starts it again
    // from zero.
    Print(work, BANK_ERRORS, 17);
    TradeExchange_SetState(work, ENTRY_WAIT_THEN_ASK, ENTRY_ANSWER);
    TradeExchange_StartBoxCount(work);
    return 3;
}

s32 AnswerConnect(TradeExchangeWork *work)
{
    const s32 answer = Answer(work);
    // No answer yet (-1) matches neither branch, so the state stays and is asked again next frame.
    // A no names the connection screen as the next one, which TradeEntryScreen_Exit takes as the
    // end of the application.
    if (answer == 0) {
        FreeErrorContext();
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
        work->state = ENTRY_LEAVE;
    } else if (answer == 1) {
        Say(work, BANK_CONNECT, 1, ENTRY_CONNECT);
        TradeExchange_ShowWaitIcon(work);
    }
    return 3;
}

s32 Connect(TradeExchangeWork *work)
{
    // A host network that reached the internet another way has no access
    // point to join.
    if (work->connectStarted == 0 && sLibrary->getConnectStatus() == HLX_INTERNET_CONNECTED) {
        // connectStarted stays 0 on this path, so CleanUpConnection will later mark the entry
        // offline without closing a connection that was not opened here.
        work->entryOnline = 1;
        work->state = ENTRY_SIGN_IN;
        return 3;
    }
    sLibrary->initConnect(reinterpret_cast<HlxInternetConnect *>(work->connectContext), HLX_CONNECT_GAME_MODE, 1,
        HLX_CONNECT_PRIORITY);
    sLibrary->selectAuthServer(HLX_AUTH_SERVER_RELEASE);
    sLibrary->connectAsync();
    // Set as soon as the attempt begins, not when it succeeds, so that a failed or abandoned
    // attempt is cleaned up as well.
    work->connectStarted = 1;
    work->state = ENTRY_WAIT_CONNECT;
    return 3;
}

// The frame steps the connect machine each frame; this waits for its end.
s32 WaitConnect(TradeExchangeWork *work)
{
    if (sLibrary->isConnectDone() != 1) {
        return 3;
    }
    switch (sLibrary->getConnectStatus()) {
    case HLX_INTERNET_CONNECTED:
        work->entryOnline = 1;
        work->state = ENTRY_SIGN_IN;
        break;
    case HLX_INTERNET_FAILED:
        // The error is taken before the cleanup so that it is the connection's own. The cleanup
        // then clears connectStarted, and the next yes starts a fresh attempt.
        TakeError(work);
        CleanUpConnection(work);
        HideWait(work);
        work->state = ENTRY_ERROR;
        break;
    // The machine has ended, but neither connected nor with an error to show, so this leaves
    // through the service's failure message instead of asking again.
    default:
        CleanUpConnection(work);
        HideWait(work);
        work->entryResult = TRADE_RESULT_SERVER_ERROR;
        work->state = ENTRY_RESULT;
        break;
    }
    return 3;
}

s32 SignIn(TradeExchangeWork *work)
{
    sLibrary->startAccountAuth();
    work->state = ENTRY_WAIT_SIGN_IN;
    return 3;
}

s32 WaitSignIn(TradeExchangeWork *work)
{
    switch (sLibrary->processAccountAuth()) {
    case HLX_ACCOUNT_SUCCEEDED:
        work->state = ENTRY_START_CLIENT;
        return 3;
    case HLX_ACCOUNT_NONE:
    case HLX_ACCOUNT_FAILED:
    case HLX_ACCOUNT_ABORTED:
        break;
    // Any other status means the sign-in is still going on, so the state is kept and polled again
    // next frame.
    default:
        return 3;
    }
    TakeError(work);
    CleanUpConnection(work);
    HideWait(work);
    // Set before the handling by type, so the error is shown next even when a replaced halt call
    // returns.
    work->state = ENTRY_ERROR;
    switch (work->errorType) {
    case 3:
        TradeEntry_ShutdownFriendsMatch();
        break;
    case 4:
        HLX_ProcessHttp();
        break;
    case 5:
    case 7:
        sLibrary->halt(work->errorCode);
        break;
    default:
        break;
    }
    return 3;
}

s32 StartClient(TradeExchangeWork *work)
{
    TradeExchangeArgs *args = work->args;
    s32 pid = args->profileId;
    if (auto *system = static_cast<SystemData *>(args->systemData); system != nullptr) {
        // The first profile id to get here is kept in the system data and used from then on. With
        // 0 stored and 500 in the arguments, 500 is stored and used; a later run with 700 in the
        // arguments still signs on as 500. Without system data the id in the arguments is used
        // directly.
        if (SystemData_GetFirstProfileId(system) == 0) {
            SystemData_SetFirstProfileId(system, static_cast<u32>(args->profileId));
        }
        pid = static_cast<s32>(SystemData_GetFirstProfileId(system));
    }
    TradeExchangeClient_Init(pid, FriendRoster_GetOwnKeyValue(static_cast<FriendRoster *>(args->friendRoster)));
    work->state = ENTRY_INFO;
    return 3;
}

s32 Info(TradeExchangeWork *work)
{
    work->pollFrames = 0;
    TradeExchangeClient_Info();
    work->state = ENTRY_WAIT_INFO;
    return 3;
}

s32 WaitInfo(TradeExchangeWork *work)
{
    if (!RequestDone(work)) {
        return 3;
    }
    const s32 result = TradeExchangeClient_GetResult();
    if (result == 0) {
        work->state = ENTRY_PROFILE;
    } else {
        Fail(work, result);
    }
    return 3;
}

s32 Profile(TradeExchangeWork *work)
{
    // The record and the reply buffer lie in the work, not on the stack, because the request is
    // still running after this function returns and WaitProfile reads the reply some frames later.
    OnlineProfile_Build(work->args->save, &work->profileRecord);
    // A reply that never arrives then reads as -1 and -1, which TradeEntry_ProfileResult turns
    // into a server error. Left at zero, the buffer would read as 0 and 0, a successful
    // registration.
    std::fill(std::begin(work->profileReply), std::end(work->profileReply), u8(0xFF));
    work->pollFrames = 0;
    TradeExchangeClient_SetProfile(work->profileRecord, work->profileReply);
    work->state = ENTRY_WAIT_PROFILE;
    return 3;
}

s32 WaitProfile(TradeExchangeWork *work)
{
    if (!RequestDone(work)) {
        return 3;
    }
    const s32 result = TradeExchangeClient_GetResult();
    // The request itself must have worked before the reply's bytes mean anything. Only then are
    // its two words, at offsets 0 and 4, turned into a result.
    if (result != 0) {
        Fail(work, result);
        return 3;
    }
    HideWait(work);
    const s32 answer = ReadWord(work->profileReply);
    const s32 detail = ReadWord(work->profileReply + 4);
    work->entryResult = TradeEntry_ProfileResult(answer, detail);
    if (work->entryResult == 0) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
        work->state = ENTRY_LEAVE;
    } else {
        work->state = ENTRY_RESULT;
    }
    return 3;
}

// Shared last step of each way out; the caller has already named the next screen. The wipe only
// starts here, and the 4 returned makes the frame wait for its end before it calls
// TradeEntryScreen_Exit.
s32 Leave(TradeExchangeWork *work)
{
    WirelessIcon_Destroy();
    HideWait(work);
    TradeExchange_StartWipe(work, 0, 1);
    work->state = ENTRY_ASK;
    work->wipeBoth = 1;
    return 4;
}

s32 WaitPrinter(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 WaitThenAsk(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        // The menu is opened only once the question has been printed, so keys pressed to hurry the
        // text cannot answer it.
        OpenYesNo(work);
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 Unused(TradeExchangeWork *work)
{
    work->state = ENTRY_ASK;
    return 3;
}

s32 Disconnect(TradeExchangeWork *work)
{
    // The cleanup waits in the next state until this message is out, so the player is told before
    // the connection goes down.
    Say(work, BANK_ERRORS, 26, ENTRY_DISCONNECTING);
    return 3;
}

s32 Disconnecting(TradeExchangeWork *work)
{
    FreeErrorContext();
    CleanUpConnection(work);
    // Naming the connection screen from within the entry is what ends the application:
    // TradeEntryScreen_Exit sees it and returns 5.
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
    work->state = ENTRY_DISCONNECTED;
    return 3;
}

s32 Disconnected(TradeExchangeWork *work)
{
    Print(work, BANK_ERRORS, 27);
    TradeExchange_SetState(work, ENTRY_PAUSE, ENTRY_LEAVE);
    return 3;
}

s32 Pause(TradeExchangeWork *work)
{
    // The count rises only after the message is done, as the && stops at the first false, so a
    // slow text does not shorten the pause.
    if (TradeExchange_MessageDone(work) && ++work->waitFrames >= static_cast<s32>(kPausedFrames)) {
        work->waitFrames = 0;
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 Result(TradeExchangeWork *work)
{
    Say(work, BANK_TRADE, TradeEntry_ResultMessage(work->entryResult), ENTRY_CLOSING);
    return 3;
}

// Runs three steps inside one state: print 178, then drop the connection and print 179, then hold
// that for 32 frames and leave. This relies on TradeEntryScreen_Main, which resets closingStep and
// closingFrames only when the state changes.
s32 Closing(TradeExchangeWork *work)
{
    switch (work->closingStep) {
    case 0:
        Print(work, BANK_TRADE, 178);
        work->closingStep = 1;
        break;
    case 1:
        if (TradeExchange_MessageDone(work)) {
            FreeErrorContext();
            CleanUpConnection(work);
            Print(work, BANK_TRADE, 179);
            work->closingStep = 2;
        }
        break;
    default:
        if (TradeExchange_MessageDone(work) && ++work->closingFrames > kClosingFrames) {
            TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
            work->state = ENTRY_LEAVE;
        }
        break;
    }
    return 3;
}

s32 ShowError(TradeExchangeWork *work)
{
    // The library's codes are negated for the lookup and the display, so an errorCode of -20100 is
    // looked up and shown as 20100.
    const s32 id = OnlineError_GetMessageIndex(-work->errorCode, static_cast<s32>(work->errorType));
    TradeApp_ShowErrorCode(work, id, -work->errorCode);
    work->state = ENTRY_WAIT_ERROR;
    return 3;
}

s32 WaitError(TradeExchangeWork *work)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return 3;
    }
    if (EntryScreen *s = Screen(work); s != nullptr && Window_IsInUse(&s->error)) {
        WindowFrame_ClearStandard(&s->error, 0);
        Window_ClearAndCopyToVram(&s->error);
    }
    // -1 means that no error is on screen, the same value TradeEntryScreen_Init sets. The question
    // then comes up again, so the player can retry or give up.
    work->shownError = -1;
    work->state = ENTRY_ASK;
    return 3;
}

using StateFn = s32 (*)(TradeExchangeWork *work);
// Indexed by EntryState, so the order must match the enum. Each function returns 3 to stay in the
// screen, and Leave alone returns 4 to end it.
const StateFn kStates[ENTRY_STATES] = {
    Ask, AnswerConnect, Connect, WaitConnect, SignIn, WaitSignIn, StartClient, Info, WaitInfo, Profile,
    WaitProfile, Leave, WaitPrinter, WaitThenAsk, Unused, Unused, Unused, Disconnect, Disconnecting,
    Disconnected, Pause, Result, Closing, ShowError, WaitError,
};

void Draw(TradeExchangeWork *work, EntryScreen *s)
{
    TradeExchangeDisplay *display = Display(work);
    // Without a display the windows stay as Window_Init left them, and the later drawing and
    // freeing skip them through Window_IsInUse.
    if (display == nullptr || display->bg == nullptr) {
        return;
    }
    TradeExchange_InitLayers(work, kLayers, std::size(kLayers));
    OnlineBackdrop_Load(display->bg, kMainPictureLayer, kSubPictureLayer, TRADE_EXCHANGE_HEAP, "trade entry");
    TradeExchange_LoadTextFrames(work);
    OnlineBackdrop_StartCycle(&s->cycle, kMainTextLayer, kSubTextLayer, TRADE_EXCHANGE_HEAP);
    Window_AddFromTemplate(display->bg, &s->title, &kTitleWindow);
    Window_FillColor(&s->title, 0);
    if (String *title = TradeExchange_NewMessage(work, kTitleEntry); title != nullptr) {
        Window_PrintAligned(&s->title, title, 0, 0, 1, kTitleColours);
        String_Free(title);
    }
    Window_PutAndCopy(&s->title);
    // Only reserved here and not put on screen; TradeApp_ShowErrorCode fills and shows it when
    // there is an error.
    Window_AddFromTemplate(display->bg, &s->error, &kErrorWindow);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 0);
}

} // namespace

void TradeEntryScreen_SetLibraryForTests(const TradeEntryLibrary *library)
{
    sLibrary = library != nullptr ? library : &kLibrary;
}

s32 TradeEntry_ResultMessage(s32 result)
{
    switch (result) {
    case 1:
        return 144;
    case 2:
    case -1:
        return 145;
    case -2:
    case -14:
        return 150;
    case TRADE_ENTRY_PROFILE_REFUSED:
    case TRADE_ENTRY_PROFILE_REFUSED - 1:
        return 174;
    case TRADE_ENTRY_PROFILE_REFUSED - 3:
        return 177;
    case TRADE_ENTRY_PROFILE_REFUSED - 4:
        return 175;
    case TRADE_ENTRY_PROFILE_REFUSED - 5:
        return 176;
    default:
        return 149;
    }
}

s32 TradeEntry_ProfileResult(s32 answer, s32 detail)
{
    if (answer == 0) {
        switch (detail) {
        case 0:
            return 0;
        case 1:
            return TRADE_ENTRY_PROFILE_REFUSED;
        case 2:
            return TRADE_ENTRY_PROFILE_REFUSED - 1;
        case 3:
            // Detail 3 gives -5003, not -5002. The numbers have to agree with the cases in
            // TradeEntry_ResultMessage, where -5003 selects message 177.
            return TRADE_ENTRY_PROFILE_REFUSED - 3;
        default:
            break;
        }
    } else if (answer == 1) {
        return TRADE_ENTRY_PROFILE_REFUSED - 4;
    } else if (answer == 2) {
        return TRADE_ENTRY_PROFILE_REFUSED - 5;
    }
    // A reply no service gives: the request failed, nothing here is broken.
    return TRADE_RESULT_SERVER_ERROR;
}

void TradeApp_ShowErrorCode(TradeExchangeWork *work, s32 messageId, s32 code)
{
    const s32 entry = messageId < 0 ? 11 : messageId;
    // Kept before the checks on the windows, so the entry is known even when nothing can be drawn.
    work->shownError = entry;
    TradeExchangeDisplay *display = Display(work);
    EntryScreen *s = Screen(work);
    if (display == nullptr || s == nullptr || !Window_IsInUse(&s->error)) {
        return;
    }
    // The sign is dropped and the number padded to five digits, so 42 and -42 both show as 00042.
    StringTemplate_SetNumber(display->strings, 0, code < 0 ? -code : code, kCodeDigits, NUMBER_FILL_ZEROS, 1);
    // The message box is taken away so that the question or progress text does not stay beside the
    // error.
    if (Window_IsInUse(&display->messageWindow)) {
        WindowFrame_ClearMessageBox(&display->messageWindow, 0);
        Window_ClearAndCopyToVram(&display->messageWindow);
    }
    Window_FillColor(&s->error, 15);
    WindowFrame_DrawStandard(&s->error, 0, kStandardFrameTile, kStandardFramePalette);
    if (String *raw = NewEntry(work, BANK_ERRORS, static_cast<u32>(entry)); raw != nullptr) {
        String *text = String_New(256, TRADE_EXCHANGE_HEAP);
        if (text != nullptr) {
            StringTemplate_Format(display->strings, text, raw);
            // Printed at once, since the string is freed right after the call.
            TextPrinter_Add(&s->error, TRADE_TEXT_FONT, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
            String_Free(text);
        }
        String_Free(raw);
    }
    Window_PutAndCopy(&s->error);
}

s32 TradeEntryScreen_Init(TradeExchangeWork *work)
{
    auto *s = static_cast<EntryScreen *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, sizeof(EntryScreen)));
    work->screenData = s;
    work->shownError = -1;
    work->closingStep = 0;
    work->closingFrames = 0;
    work->pollFrames = 0;
    if (s != nullptr) {
        // The heap block is not cleared, so each pointer and window is put in its empty state
        // before Draw, which may return early. Exit relies on these values to know what there is
        // to free.
        s->connectBank = nullptr;
        s->errorBank = nullptr;
        s->yesNo = nullptr;
        s->cycle.task = nullptr;
        Window_Init(&s->title);
        Window_Init(&s->error);
        if (Display(work) != nullptr && Display(work)->messages != nullptr) {
            s->connectBank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, BANK_CONNECT,
                TRADE_EXCHANGE_HEAP);
            s->errorBank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, BANK_ERRORS,
                TRADE_EXCHANGE_HEAP);
        }
        Draw(work, s);
    }
    TradeExchange_StartWipe(work, 1, 1);
    CommState_HoldForWeb(work->args->save);
    if (Display(work) != nullptr) {
        WirelessIcon_Show(); // the logic alone draws nothing
    }
    // An open connection means the player came back from the menu to leave, so the disconnect goes
    // first. A launch value skips only the question: the connecting message is printed as if yes
    // had been chosen.
    if (work->entryOnline != 0) {
        work->state = ENTRY_DISCONNECT;
    } else if (work->args->launchValue != 0) {
        Print(work, BANK_CONNECT, 1);
        TradeExchange_ShowWaitIcon(work);
        TradeExchange_SetState(work, ENTRY_WAIT_PRINTER, ENTRY_CONNECT);
    } else {
        work->state = ENTRY_ASK;
    }
    return 2;
}

s32 TradeEntryScreen_Main(TradeExchangeWork *work)
{
    if (WirelessIcon_IsShown()) {
        // The icon's scale runs against the link level: level 3 gives 0 and level 0 gives 3.
        WirelessIcon_SetStrength(3 - HLX_GetLinkLevel());
    }
    if (work->state < 0 || work->state >= ENTRY_STATES) {
        work->state = ENTRY_ASK;
    }
    const s32 before = work->state;
    const s32 step = kStates[work->state](work);
    // A state that stays keeps its closing counters and one that changes hands over zeros, so
    // Closing starts at step 0 whenever it is entered.
    if (work->state != before) {
        work->closingStep = 0;
        work->closingFrames = 0;
    }
    return step;
}

s32 TradeEntryScreen_Exit(TradeExchangeWork *work)
{
    if (EntryScreen *s = Screen(work); s != nullptr) {
        OnlineColourCycle_Stop(&s->cycle);
        // Still set only when the question was left unanswered, because Answer clears the pointer
        // once the menu has freed itself.
        if (s->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(s->yesNo, TRADE_EXCHANGE_HEAP);
        }
        for (Window *window : { &s->title, &s->error }) {
            if (Window_IsInUse(window)) {
                Window_Remove(window);
            }
        }
        for (MessageLoader *loader : { s->connectBank, s->errorBank }) {
            if (loader != nullptr) {
                MessageLoader_Free(loader);
            }
        }
        // Comes after the windows and loaders are released, since they are reached through this
        // block.
        Heap_Free(s);
        work->screenData = nullptr;
    }
    TradeExchange_RemoveMessageWindow(work);
    TradeExchange_FreeLayers(work, kLayers, std::size(kLayers));
    TradeExchange_AdvanceScreen(work);
    // Read after the advance, so it is the screen to come. For the menu the connection and the
    // hold stay up and 1 is returned; for the connection screen everything is closed and 5 tells
    // the frame to finish.
    if (work->screen != TRADE_SCREEN_CONNECTION) {
        return 1;
    }
    // Leaving for good: whatever way out was taken, nothing stays open.
    CleanUpConnection(work);
    FreeErrorContext();
    return 5;
}
