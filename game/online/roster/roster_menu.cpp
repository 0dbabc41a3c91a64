// The top menu (list, add, own code, quit) with the confirmation of a
// friend entered by name and code, and the own-code screen.
#include "game/online/roster/roster_internal.h"

#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <initializer_list>

namespace {

constexpr u32 kItemCount = 4;
// Item positions double as indexes into kItems, kBandTops and the next-screen table in Choose, so
// reordering the menu means changing all of them together.
constexpr u32 kQuitItem = 3;
constexpr u32 kAddItem = 1;
constexpr u32 kItemColours = 1u << 16 | 2u << 8 | 0u;
constexpr u8 kTextPalette = 7;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 8;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 9;
constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundMove = 1509;
constexpr u32 kWipeIn = 17;
constexpr u32 kWipeOut = 16;
constexpr u32 kWipeSteps = 6;

// Shared with the rest of the program through context->state and context->nextState.
// RosterOwnCode_Main hands back kDraw, and nothing in the steps here sets kDrawEntered, so the
// numeric values must stay stable.
enum MenuState : u8 {
    kDrawWithWipe = 0,
    kWaitWipeIn = 1,
    kDraw = 2,
    kInput = 3,
    kWipeOutStart = 4,
    kWaitWipeOut = 5,
    kDrawEntered = 6,
    kConfirmEntered = 7,
    kOpenYesNo = 8,
    kYesNo = 9,
    kShowUntilA = 10,
};

// Item texts: messages 1-4 centred in 208 pixels and moved, at y 8-128.
struct ItemLine {
    u32 message;
    s32 shift;
    u32 y;
};
// The items window starts at tile row 4, so y 8 lands on row 5, one row into the first band. The
// bands are 5 rows apart, which is the 40 pixels between two texts.
constexpr ItemLine kItems[kItemCount] = { { 1, -4, 8 }, { 2, -4, 48 }, { 3, -4, 88 }, { 4, 0, 128 } };
// The items' bands on layer 2, 28 x 4 tiles each.
constexpr u8 kBandTops[kItemCount] = { 4, 9, 14, 19 };

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeSteps, 1, FRIEND_ROSTER_HEAP_ID);
}

// Repaints every band rather than tracking the previous one: the band under the cursor gets
// palette 1, the rest 0. Callers therefore only need to set the cursor first.
void DrawHighlight(RosterMenu *menu, FriendRosterDisplay *display)
{
    for (u32 i = 0; i < kItemCount; i++) {
        Bg_SetTilemapRectPalette(display->bg, 2, 2, kBandTops[i], 28, 4, i == menu->cursor ? 1 : 0);
    }
    Bg_ScheduleTilemapCopy(display->bg, 2);
}

void DrawMenu(RosterMenu *menu, FriendRosterDisplay *display)
{
    RosterDisplay_PrintTitle(display, ROSTER_MSG_TITLE_MENU);
    Window_PutAndCopy(&menu->items);
    RosterPiece_Put(&menu->background, display->bg, 2, 0, 0);
    Bg_SetOffset(display->bg, 2, BG_OP_SET_X, 0);
    Bg_SetOffset(display->bg, 2, BG_OP_SET_Y, 0);
    // Comes last because the background piece is put on the same layer 2 whose palettes the
    // highlight sets.
    DrawHighlight(menu, display);
}

// Wipes the full 32 x 24 tiles of layers 2 and 3, which hold the bands and the item texts. The
// message window lives on layer 1 and is left to CloseMessage.
void ClearMenu(RosterMenu *menu, FriendRosterDisplay *display)
{
    RosterDisplay_ClearTitle(display);
    for (u32 layer : { 2u, 3u }) {
        Bg_FillTilemapRect(display->bg, layer, 0, 0, 0, 32, 24, 0);
        Bg_ScheduleTilemapCopy(display->bg, layer);
    }
    Window_ClearAndCopyToVram(&menu->items);
}

// Starts printing and returns at once; MessagePrinted tells when the text is out. Callers reach
// this only with no printer still running: kInput follows a closed message, and kYesNo follows a
// fully printed one. Any name or code slots the message uses must be set beforehand, as the text
// is formatted here.
void ShowMessage(RosterMenu *menu, FriendRosterDisplay *display, u32 message)
{
    Window_FillColor(&menu->message, 15);
    RosterDisplay_Format(display, message, menu->text);
    menu->printer = TextPrinter_AddWithColors(&menu->message, 1, menu->text, 0, 0, menu->textSpeed,
        1u << 16 | 2u << 8 | 0u, nullptr);
    WindowFrame_DrawMessageBox(&menu->message, 0, kMessageFrameTile, kMessageFramePalette);
    Window_PutAndCopy(&menu->message);
    menu->lastMessage = static_cast<s32>(message);
}

bool MessagePrinted(const RosterMenu *menu)
{
    // The sentinel is tested first so that it is never passed to the printer system as an id.
    return menu->printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(menu->printer);
}

// May be called in the middle of printing. The printer is stopped before its window is cleared, or
// it could go on drawing into it.
void CloseMessage(RosterMenu *menu)
{
    if (!MessagePrinted(menu)) {
        TextPrinter_Remove(menu->printer);
    }
    menu->printer = ROSTER_NO_PRINTER;
    WindowFrame_ClearMessageBox(&menu->message, 0);
    Window_ClearAndCopyToVram(&menu->message);
}

bool RosterHasFreeSlot(const FriendRosterContext *context)
{
    return FriendRoster_CountFriends(RosterContext_GetRoster(context)) < FRIEND_ROSTER_SIZE;
}

// 1 when the screen ends.
s32 Choose(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display)
{
    // A full roster is caught before the player types anything. The menu stays drawn below the
    // message, and kShowUntilA leads back to kInput.
    if (menu->cursor == kAddItem && !RosterHasFreeSlot(context)) {
        ShowMessage(menu, display, ROSTER_MSG_FULL);
        context->state = kShowUntilA;
        return 0;
    }
    constexpr u8 kNextScreens[kItemCount] = { ROSTER_SCREEN_LIST, ROSTER_SCREEN_ADD, ROSTER_SCREEN_OWN_CODE,
        ROSTER_SCREEN_EXIT };
    context->nextScreen = kNextScreens[menu->cursor];
    context->nextState = 0;
    // Add and quit leave through a wipe, so the menu stays drawn until kWaitWipeOut returns 1. The
    // list and own-code screens follow directly, so the menu is cleared here and the screen ends
    // in the same call.
    if (menu->cursor == kAddItem || menu->cursor == kQuitItem) {
        context->state = kWipeOutStart;
        return 0;
    }
    ClearMenu(menu, display);
    return 1;
}

s32 Input(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display)
{
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSoundDecide);
        return Choose(menu, context, display);
    }
    // B acts as choosing quit: the cursor jumps to item 3 and is redrawn, so the highlight matches
    // while the wipe runs.
    if ((pressed & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSoundDecide);
        menu->cursor = kQuitItem;
        DrawHighlight(menu, display);
        return Choose(menu, context, display);
    }
    const u32 repeat = Input_RepeatKeys();
    const u32 before = menu->cursor;
    // The cursor stops at both ends instead of wrapping. With both keys held Up wins, except at
    // item 0, where its test fails and Down is taken.
    if ((repeat & INPUT_KEY_UP) != 0 && menu->cursor > 0) {
        menu->cursor--;
    } else if ((repeat & INPUT_KEY_DOWN) != 0 && menu->cursor < kItemCount - 1) {
        menu->cursor++;
    }
    if (menu->cursor != before) {
        Sound_PlayEffect(kSoundMove);
        DrawHighlight(menu, display);
    }
    return 0;
}

void ConfirmEntered(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display)
{
    RosterDisplay_SetNameSlot(display, 0, String_GetChars(context->enteredName));
    int ok = 0;
    // The number parsed here only fills the code slots for the question. Registration later works
    // from the entered string itself.
    const u64 code = String_ParseInt(context->enteredCode, &ok);
    if (ok != 0) {
        RosterDisplay_SetCodeSlots(display, code);
        ShowMessage(menu, display, ROSTER_MSG_CONFIRM);
        context->state = kOpenYesNo;
    } else {
        ShowMessage(menu, display, ROSTER_MSG_INVALID);
        context->state = kShowUntilA;
    }
}

// Polled once per call until an answer arrives. Answer 0 registers the friend; any other answer
// closes the question and keeps the menu as it was.
void AnswerYesNo(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    const intptr_t answer = menu->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(menu->yesNo, heapId) : -2;
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    // Cleared as soon as there is an answer, so that RosterMenu_Free does not free this menu
    // again.
    menu->yesNo = nullptr;
    if (answer != 0) {
        CloseMessage(menu);
        context->state = kInput;
        return;
    }
    constexpr u32 kResultMessages[] = { 0, ROSTER_MSG_INVALID, ROSTER_MSG_KNOWN, ROSTER_MSG_FULL };
    const u32 result = FriendRoster_RegisterByCode(context->save, context->enteredCode, context->enteredName);
    if (result == FRIEND_REGISTER_DONE) {
        CloseMessage(menu);
        context->state = kInput;
        return;
    }
    // The result indexes the message table, and values beyond it fall back to entry 1: result 2
    // shows ROSTER_MSG_KNOWN, result 7 shows ROSTER_MSG_INVALID.
    ShowMessage(menu, display, kResultMessages[result < 4 ? result : 1]);
    context->state = kShowUntilA;
}

} // namespace

void RosterMenu_Build(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    // The cursor is the one field carried over from the previous visit, so the menu reopens on the
    // item last chosen. A value outside the four items becomes 0.
    const u32 cursor = menu->cursor;
    *menu = {};
    menu->cursor = cursor < kItemCount ? cursor : 0;
    menu->printer = ROSTER_NO_PRINTER;
    menu->lastMessage = -1;
    menu->text = String_New(ROSTER_STRING_LENGTH, heapId);
    const Options *options = context->save != nullptr ? SaveData_GetOptions(context->save) : nullptr;
    menu->textSpeed = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    Window_Init(&menu->items);
    Window_Add(display->bg, &menu->items, 3, 3, 4, 26, 20, kTextPalette, 1);
    Window_Init(&menu->message);
    // Tile ranges on layer 1 must not overlap: this window takes 27 x 4 = 108 tiles from 112, up
    // to 219, and the yes/no window starts at 220.
    Window_Add(display->bg, &menu->message, 1, 2, 19, 27, 4, kTextPalette, 112);
    RosterPiece_Load(&menu->background, 1, heapId);
    // Filled before the loop below formats the items, so that a text using the name slot finds it
    // set.
    RosterDisplay_SetPlayerNameSlot(display, context->save);
    for (const ItemLine &item : kItems) {
        RosterDisplay_Format(display, item.message, menu->text);
        const s32 x = static_cast<s32>(Font_GetCenteredX(0, menu->text, 0, 208)) + item.shift;
        // The shift can push a wide text below zero: a centred x of 2 with shift -4 gives -2,
        // which is clamped to 0 because the cast to u32 would turn it into a huge position. The
        // texts are only drawn into the window here; DrawMenu makes them visible.
        TextPrinter_AddWithColors(&menu->items, 0, menu->text, static_cast<u32>(x > 0 ? x : 0), item.y,
            TEXT_PRINTER_INSTANT_NO_COPY, kItemColours, nullptr);
    }
}

void RosterMenu_Free(RosterMenu *menu)
{
    // The text buffer marks a built menu. Since it is null again after the reset at the end, a
    // second call does nothing.
    if (menu->text == nullptr) {
        return;
    }
    if (menu->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(menu->yesNo, FRIEND_ROSTER_HEAP_ID);
    }
    // Stopped before the windows are removed, since it draws into one of them.
    if (!MessagePrinted(menu)) {
        TextPrinter_Remove(menu->printer);
    }
    for (Window *window : { &menu->items, &menu->message }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    RosterPiece_Free(&menu->background);
    String_Free(menu->text);
    const u32 cursor = menu->cursor;
    *menu = {};
    menu->cursor = cursor;
}

// Runs one step per call and returns 1 once the screen is finished, with the next screen already
// set by Choose.
s32 RosterMenu_Main(RosterMenu *menu, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    switch (context->state) {
    case kDrawWithWipe:
    case kDrawEntered:
        DrawMenu(menu, display);
        StartWipe(kWipeIn);
        // Both entry states draw the same menu and wipe in; they differ only in what follows the
        // wipe, plain input or the question about the entered friend.
        context->state = context->state == kDrawWithWipe ? kWaitWipeIn : kConfirmEntered;
        return 0;
    case kWaitWipeIn:
        if (ScreenWipe_IsDone()) {
            context->state = kInput;
        }
        return 0;
    case kDraw:
        DrawMenu(menu, display);
        context->state = kInput;
        return 0;
    case kInput:
        return Input(menu, context, display);
    case kWipeOutStart:
        StartWipe(kWipeOut);
        context->state = kWaitWipeOut;
        return 0;
    case kWaitWipeOut:
        return ScreenWipe_IsDone() ? 1 : 0;
    case kConfirmEntered:
        if (ScreenWipe_IsDone()) {
            ConfirmEntered(menu, context, display);
        }
        return 0;
    case kOpenYesNo:
        // The choice opens only after the whole question is printed, which also leaves no printer
        // running when AnswerYesNo shows a result.
        if (MessagePrinted(menu)) {
            const WindowTemplate t { 1, 25, 13, 6, 4, kTextPalette, 220 };
            menu->yesNo = ChoiceMenu_NewYesNo(display->bg, &t, kFrameTile, kFramePalette, heapId);
            context->state = kYesNo;
        }
        return 0;
    case kYesNo:
        AnswerYesNo(menu, context, display, heapId);
        return 0;
    case kShowUntilA:
        if (MessagePrinted(menu) && (Input_NewKeys() & INPUT_KEY_A) != 0) {
            CloseMessage(menu);
            context->state = kInput;
        }
        return 0;
    default:
        // A state no step sets: back to the drawn menu.
        context->state = kDraw;
        return 0;
    }
}

void RosterOwnCode_Build(RosterOwnCode *own, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    *own = {};
    Window_Init(&own->codeText);
    Window_Add(display->bg, &own->codeText, 3, 5, 13, 23, 8, kTextPalette, 1);
    Window_Init(&own->codeNumber);
    // Starts at tile 185 because the text window above, 23 x 8 tiles from tile 1, ends at 184.
    Window_Add(display->bg, &own->codeNumber, 3, 9, 8, 15, 2, kTextPalette, 185);
    RosterPiece_Load(&own->background, 11, heapId);
    Window_FillColor(&own->codeText, 0);
    Window_FillColor(&own->codeNumber, 0);
    String *text = String_New(ROSTER_STRING_LENGTH, heapId);
    if (text == nullptr) {
        // Without the text buffer both windows stay blank, but they exist, so the screen can still
        // be drawn and left.
        return;
    }
    const u64 code = FriendRoster_GetOwnCode(context->save);
    // A code of 0 counts as having none: message 48 replaces 47, and the number window stays
    // empty.
    RosterDisplay_Format(display, code != 0 ? 47 : 48, text);
    const u32 width = Font_GetMaxLineWidth(0, text, 0);
    // Centres by the widest line within the window's 23 x 8 = 184 pixels: a width of 100 starts at
    // 42. The comparison keeps the unsigned subtraction from wrapping on wider texts.
    TextPrinter_AddWithColors(&own->codeText, 0, text, width < 184 ? (184 - width) / 2 : 0, 0,
        TEXT_PRINTER_INSTANT_NO_COPY, kItemColours, nullptr);
    if (code != 0) {
        RosterDisplay_SetCodeSlots(display, code);
        RosterDisplay_Format(display, 51, text);
        TextPrinter_AddWithColors(&own->codeNumber, 0, text, Font_GetCenteredX(0, text, 0, 120), 0,
            TEXT_PRINTER_INSTANT_NO_COPY, kItemColours, nullptr);
    }
    String_Free(text);
}

void RosterOwnCode_Free(RosterOwnCode *own)
{
    for (Window *window : { &own->codeText, &own->codeNumber }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    RosterPiece_Free(&own->background);
}

// State 0 draws and returns without reading keys; after that, each call waits for A or B.
s32 RosterOwnCode_Main(RosterOwnCode *own, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    if (context->state == 0) {
        RosterDisplay_SetPlayerNameSlot(display, context->save);
        RosterDisplay_PrintTitle(display, 46);
        RosterPiece_Put(&own->background, display->bg, 2, 0, 0);
        Window_PutAndCopy(&own->codeText);
        Window_PutAndCopy(&own->codeNumber);
        context->state = 1;
        return 0;
    }
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return 0;
    }
    Sound_PlayEffect(kSoundDecide);
    context->nextScreen = ROSTER_SCREEN_MENU;
    // Returns to the menu without a wipe, matching how Choose left it.
    context->nextState = kDraw;
    RosterDisplay_ClearTitle(display);
    for (u32 layer : { 2u, 3u }) {
        Bg_FillTilemapRect(display->bg, layer, 0, 0, 0, 32, 24, 0);
        Bg_ScheduleTilemapCopy(display->bg, layer);
    }
    Window_ClearAndCopyToVram(&own->codeText);
    Window_ClearAndCopyToVram(&own->codeNumber);
    return 1;
}
