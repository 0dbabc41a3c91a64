// The screens' states, one handler each, indexed by state number.
#include "game/online/mail/mail_screens_internal.h"

#include "game/data/link/friend_roster.h"
#include "game/data/link/mail_block.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_error.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "base/hlx_http.h"
#include "base/hlx_user_record.h"
#include "game/online/trade/trade_entry_screen.h"

#include <cstring>

namespace {

constexpr u8 kSleepMask = 4;
constexpr u16 kCursorSound = 1500;
constexpr u16 kSavedSound = 1563;
// Has no row in kErrorMessages, so ExplainError shows its default entry 56. It stands both for a
// reply outside the tables and for a request that ran past the frame limit.
constexpr s32 kUnexpected = -13;
// Set when the connect status is neither connected nor failed. kErrorMessages maps it to entry 57.
constexpr s32 kRequestFailed = -2;
constexpr u32 kCodeDigits = 5;
// Six lines of 16 pixels make 96, exactly the height of kNoticeTop's 12 tiles, so the two have to
// change together.
constexpr u8 kNoticeLinesShown = 6;

const WindowTemplate kYesNoWindow = { 0, 23, 13, 7, 4, 13, 564 };
// Covers 30 * 12 = 360 tiles from 148, that is 148 to 507. The large window starts at 148 as well,
// so the two can't be open at once.
const WindowTemplate kNoticeTop = { 0, 1, 5, 30, 12, 13, 148 };
// Starts at tile 628 like the main menu's window, which MailScreens_CloseMenus has to remove
// before the notice opens.
const WindowTemplate kNoticeBottom = { 0, 1, 19, 30, 4, 13, 628 };

// The state is stored as the list value of its row, so what the menu returns for a chosen row is
// already the number of the next state.
struct MenuRow {
    u32 entry;
    s32 state;
};
const MenuRow kRegisteredMenu[] = { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, MAIL_STATE_LEAVE } };
const MenuRow kNewMenu[] = { { 1, 4 }, { 4, MAIL_STATE_LEAVE } };

using Lib = MailScreensLibrary;

const Lib &L()
{
    return *MailScreens_Lib();
}

// Changes the state number alone: subStep, frames and after keep their values here. A handler that
// works in steps counts on finding subStep at 0 on its first call.
void Go(MailScreens *s, s32 state)
{
    s->state = state;
}

// Lets the current message finish before the next state runs. States 25 and 26 use s->after for
// their own exit, so callers bound for those set it by hand and call Go.
void WaitThen(MailScreens *s, s32 next)
{
    s->after = next;
    s->state = MAIL_STATE_WAIT;
}

// Does nothing while a question is already open, or without a background config; in the second
// case Answer falls back to the bare keys.
void OpenYesNo(MailScreens *s, u8 position = 0)
{
    if (s->yesNo == nullptr && s->config != nullptr) {
        s->yesNo = ChoiceMenu_NewYesNoWithPos(s->config, &kYesNoWindow, MAIL_STANDARD_FRAME_TILE,
            MAIL_STANDARD_FRAME_PALETTE, position, MAIL_SCREENS_HEAP);
    }
}

// -1 while unanswered, 1 yes, 0 no or B; A and B alone when nothing is drawn.
s32 Answer(MailScreens *s)
{
    if (s->yesNo != nullptr) {
        const intptr_t answer = ChoiceMenu_ProcessYesNo(s->yesNo, MAIL_SCREENS_HEAP);
        if (answer == MENU_NOTHING_CHOSEN) {
            return -1;
        }
        // Dropping the pointer keeps MailScreens_CloseMenus from freeing an answered menu, and
        // lets the next OpenYesNo build a new one.
        s->yesNo = nullptr;
        return answer == 0 ? 1 : 0;
    }
    const u32 keys = Input_NewKeys();
    // B is tested first, so A and B pressed in the same frame count as no.
    if ((keys & INPUT_KEY_B) != 0) {
        return 0;
    }
    return (keys & INPUT_KEY_A) != 0 ? 1 : -1;
}

// Shows a question's message, then asks once it has printed: -1 until answered.
s32 Ask(MailScreens *s, u32 bank, u32 entry, u8 position = 0)
{
    // Uses subStep 0 to 2: show, wait for the text and open the menu, read the answer. Callers
    // start their own steps at 3, or shift the count as Register does.
    if (s->subStep == 0) {
        MailScreens_Show(s, bank, entry, false);
        s->subStep = 1;
        return -1;
    }
    if (s->subStep == 1) {
        if (!MailScreens_Printed(s)) {
            return -1;
        }
        OpenYesNo(s, position);
        s->subStep = 2;
        return -1;
    }
    return Answer(s);
}

// Copies the library's error into s before clearing it, because state 27 shows it on a later call,
// when the library no longer holds it.
void TakeError(MailScreens *s)
{
    s32 code = 0;
    u32 type = 0;
    s->errorClass = static_cast<s32>(L().getLastError(&code, &type));
    s->errorCode = code;
    s->errorType = type;
    L().clearError();
}

// The connection taken down: the library, the icon, the link's hold, sleep,
// and the web client when it was started for this connection.
void Disconnect(MailScreens *s)
{
    L().cleanupConnect();
    WirelessIcon_Destroy();
    CommState_ReleaseHold();
    System_AllowSleep(kSleepMask);
    // StartClient sets this flag. Clearing it here means a second Disconnect leaves the web client
    // alone.
    if (s->context->tradeClientReady != 0) {
        L().clientReset();
        s->context->tradeClientReady = 0;
    }
}

// Names the sub-application to run next and the state to come back to, then goes to a leave state.
// MAIL_STATE_LEAVE lets go of the link's hold; MAIL_STATE_LEAVE_ONLINE keeps it for a keypad used
// in mid-connection.
void SetNextApp(MailScreens *s, u32 app, u16 back, s32 leave)
{
    MailSettingsContext_SetNext(s->context, app);
    MailSettingsContext_SetReturnState(s->context, back);
    Go(s, leave);
}

// Little-endian, whatever the alignment: 03 00 00 00 gives 3, and four FF bytes give -1. The casts
// to u32 come before the shifts, since a top byte of 0x80 or more would overflow a signed int.
s32 ReadWord(const u8 *at)
{
    return static_cast<s32>(static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24);
}

// -12 and -15 are listed here but have no row in kErrorMessages: they show entry 56 just as -13
// does, while the code that gets noted stays their own.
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

// 1 once the web client is idle; a request unanswered for the limit is let
// go as a failed request instead of stopping the game.
bool RequestDone(MailScreens *s)
{
    if (L().clientIsIdle() == 1) {
        return true;
    }
    // On a timeout the state is already 32 when this returns false, so a caller must return at
    // once and leave the result unread. Send starts the count at 0, which makes the 3600th busy
    // call the one that gives up.
    if (++s->pollFrames >= MAIL_SCREENS_POLL_LIMIT) {
        L().clientReset();
        MailScreens_ShowWaitIcon(s, false);
        s->errorCode = kUnexpected;
        Go(s, 32);
    }
    return false;
}

// --- the menu and the local settings ---

s32 MainMenu(MailScreens *s)
{
    const bool registered = MailBlock_IsRegistered(s->context->save) != 0;
    const MenuRow *rows = registered ? kRegisteredMenu : kNewMenu;
    const u8 count = registered ? 4 : 2;
    if (s->subStep == 0) {
        // The last message is bank << 16 | entry, so the low half is the entry. ShowAddress puts
        // up 40 or 41 just before coming back here.
        const u32 kept = MailSettingsScreens_GetLastMessage() & 0xFFFF;
        // The address or the refusal stays in view until the player chooses.
        if (kept != 40 && kept != 41) {
            MailScreens_ClearMessage(s);
        }
        s->items = StringList_New(count, MAIL_SCREENS_HEAP);
        if (s->items != nullptr && s->banks[MAIL_BANK_DEFAULT] != nullptr) {
            for (u8 i = 0; i < count; i++) {
                StringList_AddFromMessage(s->items, s->banks[MAIL_BANK_DEFAULT], rows[i].entry, rows[i].state);
            }
        }
        if (s->config != nullptr && s->items != nullptr && s->banks[MAIL_BANK_DEFAULT] != nullptr) {
            // Two tiles of height per row: 8 for the four rows of a registered save, 4 for the two
            // rows of a new one.
            Window_Add(s->config, &s->menuWindow, 0, 11, registered ? 7 : 13, 20, registered ? 8 : 4, 13, 628);
            Window_FillColor(&s->menuWindow, 15);
            WindowFrame_DrawStandard(&s->menuWindow, 0, MAIL_STANDARD_FRAME_TILE, MAIL_STANDARD_FRAME_PALETTE);
            ChoiceMenuTemplate t {};
            t.items = s->items;
            t.window = &s->menuWindow;
            t.font = 0;
            t.columnCount = 1;
            t.rowCount = count;
            s->list = ChoiceMenu_NewSimple(&t, 0, MAIL_SCREENS_HEAP);
        }
        s->subStep = 1;
        return 0;
    }
    intptr_t choice = MENU_NOTHING_CHOSEN;
    // Without a list nothing can be chosen, but B still leaves the menu.
    if (s->list != nullptr) {
        choice = ChoiceMenu_ProcessInputWithSound(s->list, kCursorSound);
    } else if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        choice = MENU_CANCELLED;
    }
    if (choice == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    Sound_PlayEffect(kCursorSound);
    MailScreens_CloseMenus(s);
    if (choice == MENU_CANCELLED) {
        MailSettingsContext_EndSequence(s->context);
        Go(s, MAIL_STATE_LEAVE);
        return 0;
    }
    // The choice becomes an index into kStates, so a value outside 0 to 38 is turned into the
    // leave state.
    Go(s, static_cast<s32>(choice) >= 0 && static_cast<s32>(choice) < static_cast<s32>(MAIL_SCREENS_STATES)
            ? static_cast<s32>(choice)
            : MAIL_STATE_LEAVE);
    return 0;
}

s32 ViewAddress(MailScreens *s)
{
    // The password is typed first; state 38 then compares it with the stored one before it shows
    // the address.
    SetNextApp(s, MAIL_APP_PASSWORD_KEYPAD, 38, MAIL_STATE_LEAVE);
    return 0;
}

s32 ChangeSetting(MailScreens *s)
{
    if (s->subStep < 3) {
        const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 25);
        if (answer < 0) {
            return 0;
        }
        // B reads as no, so it writes 0 too: once the question is open, the setting is written
        // whichever way it is answered.
        MailBlock_SetValue(s->context->save, MAIL_BLOCK_SETTING, answer == 1 ? 1 : 0);
        MailScreens_Show(s, MAIL_BANK_DEFAULT, answer == 1 ? 26 : 27, false);
        s->subStep = 3;
        return 0;
    }
    if (MailScreens_Printed(s)) {
        // State 25 writes the save and then goes to s->after, so the change reaches the save
        // before the menu returns.
        s->after = MAIL_STATE_MENU;
        Go(s, 25);
    }
    return 0;
}

s32 DeleteRegistration(MailScreens *s)
{
    if (s->subStep < 3) {
        // Position 1 starts the cursor on no, so that an A pressed too quickly doesn't erase the
        // registration.
        const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 28, 1);
        if (answer < 0) {
            return 0;
        }
        if (answer == 0) {
            Go(s, MAIL_STATE_MENU);
            return 0;
        }
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 29, false);
        // Erases the block in memory; the save itself is written in state 25, once message 29 has
        // printed.
        MailBlock_Erase(s->context->save);
        s->subStep = 3;
        return 0;
    }
    if (MailScreens_Printed(s)) {
        s->after = MAIL_STATE_MENU;
        Go(s, 25);
    }
    return 0;
}

// --- the notice ---

constexpr u16 kArrowX = 228;
constexpr u16 kArrowWidth = 9;
constexpr u32 kBlinkFrames = 8;

// An arrow of five rows at (kArrowX, y), pointing up or down; the second
// frame of the blink draws it one row shorter, in the shadow colour.
void DrawArrow(Window *window, u16 y, bool up, bool shown, u32 blink)
{
    // The whole 9 by 6 area is cleared first. Otherwise a hidden arrow would stay, and the smaller
    // blink frame would leave pixels of the larger one around it.
    Window_FillRectWithColor(window, 15, kArrowX, y, kArrowWidth, 6);
    if (!shown) {
        return;
    }
    const u8 colour = blink == 0 ? 1 : 2;
    const u16 rows = blink == 0 ? 5 : 4;
    for (u16 row = 0; row < rows; row++) {
        // Half the row's width around the centre column, x = 232. Pointing up with five rows, row
        // 0 has half 0 and is 1 pixel wide, and row 4 has half 4 and spans 228 to 236. Pointing
        // down runs the same widths in reverse.
        const u16 half = up ? row : static_cast<u16>(rows - 1 - row);
        Window_FillRectWithColor(window, colour, static_cast<u16>(kArrowX + 4 - half), static_cast<u16>(y + row),
            static_cast<u16>(half * 2 + 1), 1);
    }
}

void DrawArrows(MailScreens *s)
{
    if (!Window_IsInUse(&s->noticeUpper)) {
        return;
    }
    // Eight frames for each look: counts 0 to 7 give 0, 8 to 15 give 1, 16 to 23 give 0 again.
    const u32 blink = (s->noticeBlink / kBlinkFrames) % 2;
    DrawArrow(&s->noticeUpper, 2, true, s->noticeFirst > 0, blink);
    // The lower arrow shows while lines remain below. With 10 lines it goes away at noticeFirst 4,
    // since 4 + 6 is no longer below 10.
    DrawArrow(&s->noticeUpper, 86, false, s->noticeFirst + kNoticeLinesShown < s->noticeCount, blink);
    Window_PutAndCopy(&s->noticeUpper);
}

void DrawNotice(MailScreens *s)
{
    if (!Window_IsInUse(&s->noticeUpper)) {
        return;
    }
    Window_FillColor(&s->noticeUpper, 15);
    const u32 last = s->noticeFirst + kNoticeLinesShown;
    for (u32 i = s->noticeFirst; i < last && i < s->noticeCount; i++) {
        if (s->noticeLines[i] != nullptr) {
            TextPrinter_Add(&s->noticeUpper, 1, s->noticeLines[i], 0, (i - s->noticeFirst) * 16, TEXT_PRINTER_INSTANT,
                nullptr);
        }
    }
    Window_PutAndCopy(&s->noticeUpper);
    // The fill above wiped the arrows along with the text, so they are drawn again after the
    // lines.
    DrawArrows(s);
    Window_FillColor(&s->noticeLower, 15);
    if (s->noticeChoosing != 0) {
        static const u32 kChoices[2] = { 42, 43 };
        static const u32 kX[2] = { 16, 140 };
        for (u32 i = 0; i < 2; i++) {
            // The text is printed at once, not over several frames, so the string can be freed
            // right after it is added.
            if (String *text = MailScreens_NewEntry(s, MAIL_BANK_DEFAULT, kChoices[i]); text != nullptr) {
                TextPrinter_Add(&s->noticeLower, 1, text, kX[i], 8, TEXT_PRINTER_INSTANT, nullptr);
                String_Free(text);
            }
        }
        // The cursor before the current choice.
        Window_FillRectWithColor(&s->noticeLower, 1, static_cast<u16>(kX[s->noticeChoice] - 10), 12, 6, 6);
    }
    Window_PutAndCopy(&s->noticeLower);
}

void OpenNotice(MailScreens *s)
{
    s->noticeCount = 0;
    s->noticeFirst = 0;
    s->noticeChoosing = 0;
    s->noticeChoice = 0;
    if (String *whole = MailScreens_NewEntry(s, MAIL_BANK_DEFAULT, 44); whole != nullptr) {
        const u32 lines = String_CountLines(whole);
        for (u32 i = 0; i < lines && i < MAIL_NOTICE_LINES; i++) {
            // Sized for the whole text, so whichever line is copied fits.
            s->noticeLines[i] = String_New(String_GetLength(whole) + 1, MAIL_SCREENS_HEAP);
            if (s->noticeLines[i] != nullptr) {
                String_CopyLine(s->noticeLines[i], whole, i);
            }
            // Counts a line even when its string couldn't be allocated. It keeps its place in the
            // scrolling, and DrawNotice leaves that row blank.
            s->noticeCount++;
        }
        String_Free(whole);
    }
    MailScreens_ClearMessage(s);
    if (s->config != nullptr) {
        Window_Remove(&s->large); // the notice takes its tiles
        Window_AddFromTemplate(s->config, &s->noticeUpper, &kNoticeTop);
        Window_AddFromTemplate(s->config, &s->noticeLower, &kNoticeBottom);
    }
    // A notice that fits in one view can't be scrolled to its end, so the choice has to open right
    // away.
    if (s->noticeCount <= kNoticeLinesShown) {
        s->noticeChoosing = 1;
    }
    DrawNotice(s);
}

bool LastLineShown(const MailScreens *s)
{
    return s->noticeFirst + kNoticeLinesShown >= s->noticeCount;
}

// -1 while reading, 0 declined, 1 agreed.
s32 StepNotice(MailScreens *s)
{
    // Redraws just on the multiples of 8, which is when the blink value in DrawArrows changes.
    if (++s->noticeBlink % kBlinkFrames == 0) {
        DrawArrows(s);
    }
    const u32 keys = Input_NewKeys();
    const u32 repeat = Input_RepeatKeys();
    // While choosing, left and right move the cursor and up goes back to reading. Scrolling takes
    // repeated keys, but answering takes new presses, so a held key can't agree to the notice.
    if (s->noticeChoosing != 0) {
        if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
            s->noticeChoice ^= 1;
            Sound_PlayEffect(kCursorSound);
            DrawNotice(s);
        } else if ((keys & INPUT_KEY_A) != 0) {
            // The left choice is 0 and declines. The cursor starts there, so agreeing takes a
            // deliberate move to the right.
            return s->noticeChoice == 0 ? 0 : 1;
        } else if ((keys & INPUT_KEY_B) != 0) {
            return 0;
        } else if ((repeat & INPUT_KEY_UP) != 0 && s->noticeFirst > 0) {
            // One line up hides the last line again, so the choice closes until the reader scrolls
            // back down.
            s->noticeChoosing = 0;
            s->noticeFirst--;
            Sound_PlayEffect(kCursorSound);
            DrawNotice(s);
        }
        return -1;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        return 0;
    }
    if ((repeat & INPUT_KEY_DOWN) != 0 && !LastLineShown(s)) {
        s->noticeFirst++;
        Sound_PlayEffect(kCursorSound);
        // Reaching the last line opens the choice, again with the cursor on the declining side. A
        // does nothing before that.
        if (LastLineShown(s)) {
            s->noticeChoosing = 1;
            s->noticeChoice = 0;
        }
        DrawNotice(s);
    } else if ((repeat & INPUT_KEY_UP) != 0 && s->noticeFirst > 0) {
        s->noticeFirst--;
        Sound_PlayEffect(kCursorSound);
        DrawNotice(s);
    }
    return -1;
}

s32 Register(MailScreens *s)
{
    switch (s->subStep) {
    case 0:
        OpenNotice(s);
        s->subStep = 1;
        return 0;
    case 1: {
        const s32 answer = StepNotice(s);
        if (answer < 0) {
            return 0;
        }
        // Runs for both answers. It brings back the large window, whose tiles the notice had
        // taken.
        MailScreens_EndNotice(s);
        if (answer == 0) {
            WaitThen(s, MAIL_STATE_MENU);
            return 0;
        }
        s->subStep = 2;
        return 0;
    }
    default: {
        // Ask counts its steps from 0, but steps 0 and 1 are taken by the notice here. Step 2 is
        // passed as 0, comes back as 1 and is kept as 3; the answer is read at step 4, which Ask
        // sees as 2.
        s->subStep -= 2;
        const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 9);
        s->subStep += 2;
        if (answer < 0) {
            return 0;
        }
        if (answer == 0) {
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 10, false);
            WaitThen(s, MAIL_STATE_MENU);
        } else {
            Go(s, 5);
        }
        return 0;
    }
    }
}

s32 TypeAddress(MailScreens *s)
{
    SetNextApp(s, MAIL_APP_ADDRESS_KEYPAD, 6, MAIL_STATE_LEAVE);
    return 0;
}

s32 AddressTyped(MailScreens *s)
{
    // An address of all zeros cancels the registration, a confirmed one goes on to the connect
    // question, and other results go to state 37, which sends the player back to the keypad.
    switch (MailSettingsContext_GetEntryResult(s->context)) {
    case MAIL_ENTRY_ALL_ZERO:
        Go(s, MAIL_STATE_MENU);
        break;
    case MAIL_ENTRY_CONFIRMED:
        Go(s, 7);
        break;
    default:
        Go(s, 37);
        break;
    }
    return 0;
}

s32 TypeAgain(MailScreens *s)
{
    // After a first entry the message differs from the one for the remaining results; both lead
    // back to the address keypad in state 5.
    const bool first = MailSettingsContext_GetEntryResult(s->context) == MAIL_ENTRY_FIRST;
    MailScreens_Show(s, MAIL_BANK_DEFAULT, first ? 38 : 39, false);
    WaitThen(s, 5);
    return 0;
}

s32 ConfirmConnect(MailScreens *s)
{
    const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 11);
    if (answer < 0) {
        return 0;
    }
    // Declining goes back to the menu. A save without a valid online profile takes a detour
    // through the club sub-application and comes back straight at the connect state, so this
    // question isn't asked twice.
    if (answer == 0) {
        WaitThen(s, MAIL_STATE_MENU);
    } else if (L().profileValid(s->context->save) != 0) {
        WaitThen(s, MAIL_STATE_CONNECT);
    } else {
        SetNextApp(s, MAIL_APP_CLUB, MAIL_STATE_CONNECT, MAIL_STATE_LEAVE);
    }
    return 0;
}

// --- online ---

s32 Connect(MailScreens *s)
{
    if (s->subStep == 0) {
        CommState_HoldForMail(s->context->save);
        WirelessIcon_Show();
        MailScreens_Show(s, MAIL_BANK_CONNECT, 1, false);
        MailScreens_ShowWaitIcon(s, true);
        s->subStep = 1;
        return 0;
    }
    // The connection starts after the message has finished printing, one or more calls after the
    // hold and the icon were set up.
    if (!MailScreens_Printed(s)) {
        return 0;
    }
    // Paired with System_AllowSleep in Disconnect, under the same mask. Each way out of the online
    // states has to pass through Disconnect to undo it.
    System_InhibitSleep(kSleepMask);
    // The library's working memory sits in the context, not in this process, because the code
    // keypad ends the process while the connection stays up.
    L().initConnect(reinterpret_cast<HlxInternetConnect *>(s->context->connectContext), HLX_CONNECT_GAME_MODE, 1,
        HLX_CONNECT_PRIORITY);
    L().selectAuthServer(HLX_AUTH_SERVER_RELEASE);
    L().connectAsync();
    Go(s, 13);
    return 0;
}

s32 WaitConnect(MailScreens *s)
{
    L().processConnect();
    if (L().isConnectDone() != 1) {
        return 0;
    }
    switch (L().getConnectStatus()) {
    case HLX_INTERNET_CONNECTED:
        Go(s, 14);
        break;
    case HLX_INTERNET_FAILED:
        // The error has to be read before Disconnect takes the library down. State 27 shows it
        // from the copy in s.
        TakeError(s);
        Disconnect(s);
        MailScreens_ShowWaitIcon(s, false);
        Go(s, 27);
        break;
    // Nothing is taken down yet: state 32 explains the error and leads to 33, whose Goodbye calls
    // Disconnect.
    default:
        MailScreens_ShowWaitIcon(s, false);
        s->errorCode = kRequestFailed;
        Go(s, 32);
        break;
    }
    return 0;
}

s32 SignIn(MailScreens *s)
{
    L().startAccountAuth();
    Go(s, 15);
    return 0;
}

s32 WaitSignIn(MailScreens *s)
{
    switch (L().processAccountAuth()) {
    case HLX_ACCOUNT_SUCCEEDED:
        Go(s, 16);
        return 0;
    case HLX_ACCOUNT_NONE:
    case HLX_ACCOUNT_FAILED:
    case HLX_ACCOUNT_ABORTED:
        break;
    // Other values mean sign-in is still running, so the state stays and polls again on the next
    // call.
    default:
        return 0;
    }
    MailScreens_ShowWaitIcon(s, false);
    TakeError(s);
    Disconnect(s);
    Go(s, 27);
    // The connection is already down and state 27 already set when the handling type is looked at.
    // Types other than 5 and 7 therefore go on to the error screen on the next call.
    switch (s->errorType) {
    case 3:
        TradeEntry_ShutdownFriendsMatch();
        break;
    case 4:
        HLX_ProcessHttp();
        break;
    case 5:
    case 7:
        L().halt(s->errorCode);
        break;
    default:
        break;
    }
    return 0;
}

s32 StartClient(MailScreens *s)
{
    SaveData *save = s->context->save;
    SystemData *system = SaveData_GetSystemData(save);
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    const u32 own = roster != nullptr ? HLX_GetProfileId(FriendRoster_GetUserData(roster)) : 0;
    // The first profile id is written only while it is 0, so later sign-ins keep using the id the
    // save already has, even if the roster's own id differs.
    if (system != nullptr && SystemData_GetFirstProfileId(system) == 0) {
        SystemData_SetFirstProfileId(system, own);
    }
    const u32 pid = system != nullptr ? SystemData_GetFirstProfileId(system) : own;
    L().clientInit(static_cast<s32>(pid), roster != nullptr ? FriendRoster_GetOwnKeyValue(roster) : 0);
    // Tells Disconnect that the web client was started and needs a reset.
    s->context->tradeClientReady = 1;
    Go(s, 17);
    return 0;
}

void Send(MailScreens *s)
{
    // Filling with FF makes words that didn't arrive read as -1, which the reply handlers treat as
    // unexpected. The buffer belongs to s because the answer comes on later calls, long after Send
    // has returned.
    std::memset(s->reply, 0xFF, sizeof s->reply);
    s->context->reply[0] = -1;
    s->context->reply[1] = -1;
    s->pollFrames = 0;
    L().clientSetProfile(s->context->profile, s->reply);
}

s32 SendRegistration(MailScreens *s)
{
    // Send passes context->profile as it stands, so the profile has to be built first.
    MailSettingsContext_BuildProfile(s->context);
    Send(s);
    Go(s, 18);
    return 0;
}

// The client's result and the reply's two words as the next state; the
// reply is read here once, every value outside the tables a failure.
s32 RegistrationReply(MailScreens *s)
{
    if (!RequestDone(s)) {
        return 0;
    }
    const s32 result = L().clientResult();
    s32 error = 0;
    if (result == 0) {
        const s32 word = ReadWord(s->reply);
        const s32 mail = ReadWord(s->reply + 4);
        s->context->reply[0] = word;
        s->context->reply[1] = mail;
        // For a registration, mail word 1 is the success: the code was mailed. The same word is an
        // error in ConfirmReply.
        if (word == 0 && mail == 1) {
            Go(s, 19);
            return 0;
        }
        // Indexed by the mail word when the first word is 0: 0 gives -5002, 2 gives -5001 and 3
        // gives -5003. Slot 1 is a filler, since 1 has already returned above.
        static const s32 kMailErrors[4] = { -5002, 0, -5001, -5003 };
        if (word == 0 && mail >= 0 && mail <= 3) {
            error = kMailErrors[mail];
        } else if (word == 1) {
            error = -5004;
        } else if (word == 2) {
            error = -5005;
        } else {
            error = kUnexpected;
        }
    } else {
        error = KnownFailure(result) ? result : kUnexpected;
    }
    MailScreens_ShowWaitIcon(s, false);
    s->errorCode = error;
    Go(s, 32);
    return 0;
}

s32 CodeMailed(MailScreens *s)
{
    if (s->subStep == 0) {
        MailScreens_ShowWaitIcon(s, false);
    }
    if (s->subStep < 3) {
        const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 13);
        if (s->subStep == 0) {
            s->subStep = 1;
        }
        if (answer < 0) {
            return 0;
        }
        // No leads to state 21, which asks whether to give up; a no there comes back here, so the
        // player can go round without losing the connection.
        if (answer == 0) {
            Go(s, 21);
        } else {
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 17, false);
            WaitThen(s, 20);
        }
    }
    return 0;
}

s32 TypeCode(MailScreens *s)
{
    // Leaves through the online leave state, so the hold and the connection survive the keypad;
    // the process then resumes at the confirm reply.
    SetNextApp(s, MAIL_APP_CONFIRM_KEYPAD, MAIL_STATE_CONFIRM_REPLY, MAIL_STATE_LEAVE_ONLINE);
    return 0;
}

s32 TypeCodeAgainOrLeave(MailScreens *s)
{
    const s32 answer = Ask(s, MAIL_BANK_DEFAULT, 14);
    if (answer < 0) {
        return 0;
    }
    if (answer == 0) {
        Go(s, 19);
    } else {
        s->after = MAIL_STATE_MENU;
        Go(s, 26);
    }
    return 0;
}

s32 ConfirmReply(MailScreens *s)
{
    // Sends once and then polls. The code typed on the keypad is put in place before Send passes
    // the profile on.
    if (s->subStep == 0) {
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 18, true);
        MailScreens_ShowWaitIcon(s, true);
        MailSettingsContext_SetConfirmCode(s->context);
        Send(s);
        s->subStep = 1;
        return 0;
    }
    if (!RequestDone(s)) {
        return 0;
    }
    const s32 result = L().clientResult();
    s32 error = 0;
    if (result == 0) {
        const s32 word = ReadWord(s->reply);
        const s32 mail = ReadWord(s->reply + 4);
        s->context->reply[0] = word;
        s->context->reply[1] = mail;
        MailScreens_ShowWaitIcon(s, false);
        // Here mail word 0 is the success. The connection is closed through state 26 before the
        // password is asked for, and nothing has been stored in the mail block yet.
        if (word == 0 && mail == 0) {
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 20, false);
            s->after = 23;
            Go(s, 26);
            return 0;
        }
        // Mail word 3 isn't treated as an error: message 19 is shown and the player can type the
        // code again or leave, still connected.
        if (word == 0 && mail == 3) {
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 19, false);
            WaitThen(s, 21);
            return 0;
        }
        if (word == 0 && mail == 1) {
            error = -5006;
        } else if (word == 0 && mail == 2) {
            error = -5007;
        } else if (word == 1) {
            error = -5010;
        } else if (word == 2) {
            error = -5011;
        } else {
            error = kUnexpected;
        }
    } else {
        error = KnownFailure(result) ? result : kUnexpected;
    }
    MailScreens_ShowWaitIcon(s, false);
    s->errorCode = error;
    Go(s, 32);
    return 0;
}

s32 TypePassword(MailScreens *s)
{
    if (s->subStep == 0) {
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 21, false);
        s->subStep = 1;
    } else if (MailScreens_Printed(s)) {
        SetNextApp(s, MAIL_APP_NEW_PASSWORD_KEYPAD, 24, MAIL_STATE_LEAVE_ONLINE);
    }
    return 0;
}

s32 StoreRegistration(MailScreens *s)
{
    if (s->subStep == 0) {
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 24, false);
        s->subStep = 1;
    } else if (MailScreens_Printed(s)) {
        // The registration goes into the mail block here, after the code was confirmed and the
        // password typed; state 25 then writes the save.
        MailSettingsContext_StoreRegistration(s->context);
        s->after = MAIL_STATE_MENU;
        Go(s, 25);
    }
    return 0;
}

s32 Save(MailScreens *s)
{
    switch (s->subStep) {
    case 0:
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 32, true);
        MailScreens_ShowWaitIcon(s, true);
        s->subStep = 1;
        return 0;
    case 1:
        // Runs one call after message 32 was put up. A failed save shows message 34, then goes on
        // to s->after like a good one; the changes in memory are not undone.
        if (L().save(s->context->save) == SAVE_RESULT_SUCCESS) {
            if (s->words != nullptr) {
                StringTemplate_SetPlayerName(s->words, 0, SaveData_GetTrainerInfo(s->context->save));
            }
            MailScreens_ShowWaitIcon(s, false);
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 33, true);
            Sound_PlayEffect(kSavedSound);
        } else {
            MailScreens_ShowWaitIcon(s, false);
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 34, true);
        }
        s->subStep = 2;
        return 0;
    default:
        // The frames are counted only after the text has printed, since && stops short before
        // that. Starting from 0, the 62nd such call moves on.
        if (MailScreens_Printed(s) && ++s->frames > 61) {
            Go(s, s->after);
        }
        return 0;
    }
}

// The goodbye: 15, the connection down, 16, a pause; 1 once done.
bool Goodbye(MailScreens *s)
{
    switch (s->subStep) {
    case 0:
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 15, false);
        s->subStep = 1;
        return false;
    case 1:
        if (MailScreens_Printed(s)) {
            // Message 15 finishes printing before the connection goes down, and 16 appears after
            // it.
            Disconnect(s);
            MailScreens_Show(s, MAIL_BANK_DEFAULT, 16, false);
            s->subStep = 2;
        }
        return false;
    default:
        // Counts from the end of message 16: starting from 0, the 32nd call reports the goodbye as
        // done.
        return MailScreens_Printed(s) && ++s->frames > 31;
    }
}

s32 Disconnecting(MailScreens *s)
{
    if (Goodbye(s)) {
        Go(s, s->after);
    }
    return 0;
}

s32 ShowOnlineError(MailScreens *s)
{
    const s32 index = OnlineError_GetMessageIndex(-s->errorCode, static_cast<s32>(s->errorType));
    // The sign is dropped for display and the number filled to five digits, so -123 reads 00123.
    const s32 code = s->errorCode < 0 ? -s->errorCode : s->errorCode;
    if (s->words != nullptr) {
        StringTemplate_SetNumber(s->words, 0, code, kCodeDigits, NUMBER_FILL_ZEROS, 1);
    }
    MailScreens_NoteExplained(s->errorCode);
    // A code without a message of its own gives a negative index, which would be a huge entry once
    // cast; entry 11 is shown instead.
    MailScreens_ShowLarge(s, MAIL_BANK_ERRORS, static_cast<u32>(index < 0 ? 11 : index));
    Go(s, 28);
    return 0;
}

s32 OnlineErrorShown(MailScreens *s)
{
    // Goes back to the menu without another disconnect, since both states that lead to 27 took the
    // connection down first.
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        MailScreens_ClearLarge(s);
        Go(s, MAIL_STATE_MENU);
    }
    return 0;
}

s32 Leave(MailScreens *s)
{
    // The state number tells the two leave states apart, as both share this handler. It has to be
    // read before Go replaces it below.
    if (s->state == MAIL_STATE_LEAVE) {
        CommState_ReleaseHold();
    }
    WirelessIcon_Destroy();
    MailScreens_ShowWaitIcon(s, false);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, MAIL_SCREENS_HEAP);
    Go(s, MAIL_STATE_MENU);
    // The one handler that returns 1; the others return 0 and stay in the sequence.
    return 1;
}

// Maps an error code to the message that explains it. Several codes may share one message, but a
// code should have one row, since the search in ExplainError lets the last match win.
struct ErrorMessage {
    s32 code;
    u32 bank;
    u32 entry;
};
const ErrorMessage kErrorMessages[] = {
    { 1, MAIL_BANK_DEFAULT, 54 },
    { 2, MAIL_BANK_DEFAULT, 55 },
    { -1, MAIL_BANK_DEFAULT, 55 },
    { -14, MAIL_BANK_DEFAULT, 57 },
    { -2, MAIL_BANK_DEFAULT, 57 },
    { -5001, MAIL_BANK_SETTINGS, 173 },
    { -5002, MAIL_BANK_SETTINGS, 174 },
    { -5003, MAIL_BANK_SETTINGS, 174 },
    { -5006, MAIL_BANK_SETTINGS, 174 },
    { -5007, MAIL_BANK_SETTINGS, 174 },
    { -5004, MAIL_BANK_SETTINGS, 175 },
    { -5010, MAIL_BANK_SETTINGS, 175 },
    { -5005, MAIL_BANK_SETTINGS, 176 },
    { -5011, MAIL_BANK_SETTINGS, 176 },
};

s32 ExplainError(MailScreens *s)
{
    u32 bank = MAIL_BANK_DEFAULT;
    u32 entry = 56; // the service's error, for every other code
    for (const ErrorMessage &m : kErrorMessages) {
        if (m.code == s->errorCode) {
            bank = m.bank;
            entry = m.entry;
        }
    }
    MailScreens_NoteExplained(s->errorCode);
    MailScreens_Show(s, bank, entry, false);
    // Once the message has printed, state 33 says goodbye, disconnects and ends the sequence.
    WaitThen(s, 33);
    return 0;
}

s32 DisconnectAndEnd(MailScreens *s)
{
    if (Goodbye(s)) {
        MailSettingsContext_EndSequence(s->context);
        Go(s, MAIL_STATE_LEAVE);
    }
    return 0;
}

s32 Wait(MailScreens *s)
{
    if (MailScreens_Printed(s)) {
        Go(s, s->after);
    }
    return 0;
}

s32 ShowAddress(MailScreens *s)
{
    SaveData *save = s->context->save;
    // The password just typed against the stored one: a match shows the address in message 41,
    // anything else the refusal in 40.
    if (MailSettingsContext_GetPassword(s->context) == MailBlock_GetValue(save, MAIL_BLOCK_PASSWORD)) {
        u32 numbers[4];
        MailAddress_SplitDigits(MailBlock_GetAddress(save), MAIL_BLOCK_ADDRESS_SIZE, numbers);
        for (u32 i = 0; i < 4 && s->words != nullptr; i++) {
            // Each group is filled to four digits, so 7 reads 0007 and the zeros of the address
            // aren't lost.
            StringTemplate_SetNumber(s->words, i, static_cast<s32>(numbers[i]), 4, NUMBER_FILL_ZEROS, 1);
        }
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 41, false);
    } else {
        MailScreens_Show(s, MAIL_BANK_DEFAULT, 40, false);
    }
    WaitThen(s, MAIL_STATE_MENU);
    return 0;
}

s32 Unused(MailScreens *s)
{
    Go(s, MAIL_STATE_MENU);
    return 0;
}

using StateFn = s32 (*)(MailScreens *s);
// The position in this table is the state number, and handlers use bare numbers such as 25 or 32.
// Adding or removing an entry in the middle would shift the states after it; Unused keeps the gaps
// filled and returns to the menu.
const StateFn kStates[MAIL_SCREENS_STATES] = {
    MainMenu, ViewAddress, ChangeSetting, DeleteRegistration, Register, TypeAddress, AddressTyped,
    ConfirmConnect, Unused, Unused, Unused, Unused, Connect, WaitConnect, SignIn, WaitSignIn, StartClient,
    SendRegistration, RegistrationReply, CodeMailed, TypeCode, TypeCodeAgainOrLeave, ConfirmReply, TypePassword,
    StoreRegistration, Save, Disconnecting, ShowOnlineError, OnlineErrorShown, Leave, Leave, Unused,
    ExplainError, DisconnectAndEnd, Wait, Unused, Unused, TypeAgain, ShowAddress,
};

} // namespace

// Can be called with nothing open, or with just some parts made, as each part is checked and its
// pointer cleared.
void MailScreens_CloseMenus(MailScreens *s)
{
    if (s->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(s->yesNo, MAIL_SCREENS_HEAP);
        s->yesNo = nullptr;
    }
    if (s->list != nullptr) {
        // The list goes before its items, because it was built on them.
        ChoiceMenu_Free(s->list, nullptr);
        s->list = nullptr;
    }
    if (s->items != nullptr) {
        StringList_Free(s->items);
        s->items = nullptr;
    }
    if (Window_IsInUse(&s->menuWindow)) {
        WindowFrame_ClearStandard(&s->menuWindow, 0);
        Window_ClearAndCopyToVram(&s->menuWindow);
        Window_Remove(&s->menuWindow);
    }
}

void MailScreens_EndNotice(MailScreens *s)
{
    for (Window *window : { &s->noticeUpper, &s->noticeLower }) {
        if (Window_IsInUse(window)) {
            Window_ClearAndCopyToVram(window);
            Window_Remove(window);
        }
    }
    for (String *&line : s->noticeLines) {
        if (line != nullptr) {
            String_Free(line);
            line = nullptr;
        }
    }
    s->noticeCount = 0;
    // Opens the large window again on the tiles from 148, now that the notice's upper window has
    // been removed. The check keeps a second call from adding it twice.
    if (s->config != nullptr && !Window_IsInUse(&s->large)) {
        static const WindowTemplate kLarge = { 0, 4, 4, 23, 16, 13, 148 };
        Window_AddFromTemplate(s->config, &s->large, &kLarge);
    }
}

s32 MailScreens_RunState(MailScreens *s)
{
    // The state is used as an index right below, so a number outside the table, perhaps from a
    // return state, falls back to the menu.
    if (s->state < 0 || s->state >= static_cast<s32>(MAIL_SCREENS_STATES)) {
        s->state = MAIL_STATE_MENU;
    }
    return kStates[s->state](s);
}
