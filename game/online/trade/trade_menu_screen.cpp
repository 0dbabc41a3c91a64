// Sub-screen 1, the main menu: deposit (or look at the deposit), search,
// leave. Its first entry waits for the trainer's drop-in and runs the
// check sequence before the menu shows; leaving waits for the fly-off.
// Drawn: the title, the three item windows over archive 104's picture,
// the message window and the lower screen's frame.
#include "game/online/trade/trade_exchange_app.h"

#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_trainer_sprites.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <iterator>

namespace {

constexpr s32 kItems = 3;
constexpr s32 kPauseFrames = 46;

enum MenuMessage : s32 {
    MESSAGE_CHOOSE = 4,
    MESSAGE_LEAVE = 7,
    MESSAGE_WAIT_A_WHILE = 34,
};

// The values index kMenuStates, so they must keep the table's order. A normal round goes from 5
// through 10, which waits for the message, to 6 for input and then to 9. Leaving the service goes
// through 12, 13, 7 and 8 before it reaches 9.
enum MenuState : s32 {
    MENU_FIRST_CHECK = 0,
    MENU_SHOW = 5,
    MENU_INPUT = 6,
    MENU_FLY_OFF = 7,
    MENU_WAIT_FLY_OFF = 8,
    MENU_LEAVE = 9,
    MENU_WAIT_MESSAGE = 10,
    MENU_WAIT_PAUSE = 11,
    MENU_ASK_LEAVE = 12,
    MENU_LEAVE_ANSWER = 13,
    MENU_STATES = 14,
};

constexpr u32 kSpeed = 1;
constexpr u32 kSoundChoice = 1'500;
constexpr u32 kSoundRefused = 1'523;
constexpr u32 kTitleEntry = 39;
// Row 0 is for a player without a deposit and row 1 for one with a creature on the service. Only
// the first item's text differs, 90 against 40.
constexpr u32 kItemEntries[2][kItems] = { { 90, 41, 42 }, { 40, 41, 42 } };
constexpr u32 kMainPalette = 4;
constexpr u32 kMainTiles = 14;
constexpr u32 kMainTilemap = 30;
constexpr u32 kMainTilemapBack = 29;
constexpr u32 kTitleColours = 0xF0E00;

// Draw sets these layers up and Exit frees them from the same table, so the two stay matched.
constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 1, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 0 } };
// The window takes 24 by 2 tiles, 48 in all, from 148 to 195. The yes/no window on the same layer
// starts at 196, so a larger title would run into it.
const WindowTemplate kTitleWindow = { 0, 4, 1, 24, 2, TRADE_TEXT_PALETTE, 148 };
// On layer 1 past its picture's tiles.
const WindowTemplate kItemWindows[kItems] = { { 1, 9, 6, 15, 2, TRADE_TEXT_PALETTE, 600 },
    { 1, 9, 11, 15, 2, TRADE_TEXT_PALETTE, 630 }, { 1, 9, 16, 15, 2, TRADE_TEXT_PALETTE, 660 } };

// The menu's own windows, from heap 62 while the menu runs.
struct MenuWindows {
    Window title;
    Window items[kItems];
    SpriteHandle *cursor;
    ChoiceMenu *yesNo; // the leave question while it is open
};

// It starts at tile 196, right after the title's last one, and can therefore be open while the
// title is shown.
const WindowTemplate kYesNoWindow = { 0, 25, 13, 6, 4, TRADE_TEXT_PALETTE, 196 };
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;

constexpr s16 kCursorX = 50;
constexpr s16 kCursorY[kItems] = { 56, 96, 136 };

void PlaceCursor(TradeExchangeWork *work, u8 shown)
{
    MenuWindows *windows = static_cast<MenuWindows *>(work->screenData);
    if (windows != nullptr && windows->cursor != nullptr) {
        // A cursor value past the last item is shown at the first item's height, which keeps the
        // index within kCursorY. The stored value itself is not changed.
        const u16 item = work->menuCursor < kItems ? work->menuCursor : 0;
        SpriteHandle_SetPosition(windows->cursor, kCursorX, kCursorY[item]);
        SpriteHandle_SetDrawFlag(windows->cursor, shown);
    }
}

// The result is null when Draw stopped before it had its windows, so callers check it before use.
MenuWindows *Windows(TradeExchangeWork *work)
{
    return static_cast<MenuWindows *>(work->screenData);
}

// The window is added, cleared and copied even when the message cannot be made, which leaves an
// empty window rather than a missing one. The string belongs to this function and is freed after
// printing.
void PrintInto(TradeExchangeWork *work, Window *window, const WindowTemplate &place, u32 entry, u32 alignment)
{
    TradeExchangeDisplay *display = static_cast<TradeExchangeDisplay *>(work->display);
    Window_AddFromTemplate(display->bg, window, &place);
    Window_FillColor(window, 0);
    String *text = TradeExchange_NewMessage(work, entry);
    if (text != nullptr) {
        Window_PrintAligned(window, text, 0, 0, alignment, kTitleColours);
        String_Free(text);
    }
    Window_PutAndCopy(window);
}

void Draw(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    // Without a display there is nothing to draw and no block is allocated. The states can still
    // run, since the cursor and question code checks for null windows.
    if (display == nullptr || display->bg == nullptr) {
        return;
    }
    TradeExchange_InitLayers(work, kLayers, std::size(kLayers));
    TradeExchange_LoadPalette(kMainPalette, GRAPHICS_PALETTE_MAIN_BG, 0);
    TradeExchange_LoadTiles(work, kMainTiles, 1);
    TradeExchange_LoadTilemap(work, kMainTilemap, 1);
    TradeExchange_LoadTilemap(work, kMainTilemapBack, 2);
    TradeExchange_LoadTextFrames(work);
    TradeExchange_LoadLowerFrame(work);
    auto *windows = static_cast<MenuWindows *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, sizeof(MenuWindows)));
    if (windows == nullptr) {
        return;
    }
    // The heap block is not cleared, so each window is initialised before use. Exit relies on this
    // when it asks whether a window is in use.
    for (Window *window : { &windows->title, &windows->items[0], &windows->items[1], &windows->items[2] }) {
        Window_Init(window);
    }
    // AskLeave opens the question only while this is null, and Answer takes null to mean that the
    // keys themselves answer.
    windows->yesNo = nullptr;
    work->screenData = windows;
    windows->cursor = TradeExchange_NewSprite(work, TRADE_SPRITES_MAIN, kCursorX, kCursorY[0], 0);
    PrintInto(work, &windows->title, kTitleWindow, kTitleEntry, 1);
    for (s32 item = 0; item < kItems; item++) {
        // The comparison turns any non-zero depositOnServer into row 1, so the flag need not be
        // exactly 1 to stay inside the table.
        PrintInto(work, &windows->items[item], kItemWindows[item], kItemEntries[work->depositOnServer != 0][item], 1);
    }
    // The lower screen's layers are turned on here, but of the main screen only the sprites. Init
    // decides about the main backgrounds, because the first entry must keep them hidden.
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
}

void ShowMainLayers(u32 on)
{
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, on);
}

void Print(TradeExchangeWork *work, s32 message)
{
    TradeApp_PrintMessage(work, static_cast<u32>(message), kSpeed);
}

u32 TrainerGender(const TradeExchangeWork *work)
{
    const auto *info = static_cast<const TrainerInfo *>(work->args->trainerInfo);
    return info != nullptr ? TrainerInfo_GetGender(info) : 0;
}

// The screen holds here until topScreenReady is set, then goes to the transfer screen for the
// check. Init has already set started, so the next entry shows the menu instead of coming back
// here.
s32 FirstCheck(TradeExchangeWork *work)
{
    if (work->topScreenReady == 0) {
        return 3;
    }
    ShowMainLayers(0);
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, TRADE_SEQUENCE_CHECK);
    // 1 is this menu's own sub-screen number.
    work->returnScreen = 1;
    work->state = MENU_LEAVE;
    return 3;
}

// Input opens only after the prompt has finished printing. Each pass through here, including a
// return from a refusal or from a "no", prints the prompt and starts the box count again.
s32 Show(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE);
    TradeExchange_SetState(work, MENU_WAIT_MESSAGE, MENU_INPUT);
    TradeExchange_StartBoxCount(work);
    return 3;
}

// The branches are tried in order and the first that fits wins, so A pressed together with Up
// chooses the item and does not move the cursor. Each accepted key ends at the shared sound call.
s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    u32 sound = kSoundChoice;
    // B means the same as choosing the third item, wherever the cursor stands.
    if ((keys & INPUT_KEY_B) != 0 || ((keys & INPUT_KEY_A) != 0 && work->menuCursor == 2)) {
        Print(work, MESSAGE_LEAVE);
        TradeExchange_SetState(work, MENU_WAIT_MESSAGE, MENU_ASK_LEAVE);
    } else if ((keys & INPUT_KEY_A) != 0 && work->menuCursor == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_SEARCH, 0);
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_A) != 0 && work->depositOnServer == 0) {
        // Without a deposit, the first item leads to the boxes to choose a creature.
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, 5);
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_A) != 0 && work->cooldown != 0) {
        Print(work, MESSAGE_WAIT_A_WHILE);
        // WaitPause counts up from this value, so it has to start at zero for the full pause.
        work->waitFrames = 0;
        TradeExchange_SetState(work, MENU_WAIT_PAUSE, MENU_SHOW);
        sound = kSoundRefused;
    } else if ((keys & INPUT_KEY_A) != 0) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, TRADE_SEQUENCE_CHECK);
        // 2 is the sub-screen of the player's own deposit, which is to follow the check instead of
        // this menu.
        work->returnScreen = 2;
        // The cooldown is set on this path alone. As long as it is non-zero, choosing the deposit
        // again ends in the refusal above.
        work->cooldown = TRADE_MENU_COOLDOWN;
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_UP) != 0 && work->menuCursor > 0) {
        work->menuCursor--;
        PlaceCursor(work, 1);
    } else if ((keys & INPUT_KEY_DOWN) != 0 && work->menuCursor < kItems - 1) {
        work->menuCursor++;
        PlaceCursor(work, 1);
    } else {
        // No key that counts was pressed, so no sound plays. This includes Up on the first item
        // and Down on the last, since the cursor does not wrap around.
        return 3;
    }
    Sound_PlayEffect(sound);
    return 3;
}

s32 FlyOff(TradeExchangeWork *work)
{
    TradeExchange_TrainerFlyOff(work, TrainerGender(work));
    work->state = MENU_WAIT_FLY_OFF;
    return 3;
}

// The wait uses topScreenReady, the same flag FirstCheck watches for the drop-in.
s32 WaitFlyOff(TradeExchangeWork *work)
{
    if (work->topScreenReady != 0) {
        work->state = MENU_LEAVE;
    }
    return 3;
}

// Returning 4 ends Main's part after the wipe has been started. The wipe's last argument is 1 only
// when the connection screen comes next, as it does after a confirmed leave.
s32 Leave(TradeExchangeWork *work)
{
    TradeExchange_StartWipe(work, 0, work->nextScreen == TRADE_SCREEN_CONNECTION);
    work->state = MENU_FIRST_CHECK;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 WaitPause(TradeExchangeWork *work)
{
    // The left side is tested first, so frames count only once the message is complete. The state
    // changes on the 46th call that finds it done.
    if (TradeExchange_MessageDone(work) && ++work->waitFrames >= kPauseFrames) {
        work->waitFrames = 0;
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 AskLeave(TradeExchangeWork *work)
{
    MenuWindows *windows = Windows(work);
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    // The question's answers are messages too: without them A and B answer.
    if (windows != nullptr && display != nullptr && display->messages != nullptr && windows->yesNo == nullptr) {
        windows->yesNo = ChoiceMenu_NewYesNo(display->bg, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette,
            TRADE_EXCHANGE_HEAP);
    }
    // The state moves on even when no question could be opened; Answer then reads A and B
    // directly.
    work->state = MENU_LEAVE_ANSWER;
    return 3;
}

// -1 while unanswered, 1 yes, 0 no; A and B when no question is drawn.
s32 Answer(TradeExchangeWork *work)
{
    MenuWindows *windows = Windows(work);
    if (windows != nullptr && windows->yesNo != nullptr) {
        const intptr_t answer = ChoiceMenu_ProcessYesNo(windows->yesNo, TRADE_EXCHANGE_HEAP);
        // The question is still open, so LeaveAnswer keeps its state and asks again in the next
        // call.
        if (answer == MENU_NOTHING_CHOSEN) {
            return -1;
        }
        // Clearing the pointer keeps Exit from freeing the menu a second time, and lets AskLeave
        // open a new one later.
        windows->yesNo = nullptr; // freed by its last step
        // The menu reports its first entry as 0, and that is "yes", so 0 becomes 1 and any other
        // choice becomes 0.
        return answer == 0 ? 1 : 0;
    }
    const u32 keys = Input_NewKeys();
    // B is tested first, so pressing both keys together counts as "no".
    if ((keys & INPUT_KEY_B) != 0) {
        return 0;
    }
    return (keys & INPUT_KEY_A) != 0 ? 1 : -1;
}

// "No" goes back through MENU_SHOW, which prints the prompt over the question. "Yes" sets the
// connection screen before the fly-off starts, because Leave later reads nextScreen to choose the
// wipe. While the answer is -1 nothing changes.
s32 LeaveAnswer(TradeExchangeWork *work)
{
    const s32 answer = Answer(work);
    if (answer == 0) {
        work->state = MENU_SHOW;
    } else if (answer == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
        work->state = MENU_FLY_OFF;
    }
    return 3;
}

// This fills table places 1 to 4, which have no named state, and leads to the menu.
s32 Unused(TradeExchangeWork *work)
{
    work->state = MENU_SHOW;
    return 3;
}

using MenuFn = s32 (*)(TradeExchangeWork *work);
// The position in the table is the state's value: Show stands at 5 and LeaveAnswer at 13. A new
// state needs its place both here and in MenuState.
const MenuFn kMenuStates[MENU_STATES] = { FirstCheck, Unused, Unused, Unused, Unused, Show, Input, FlyOff, WaitFlyOff,
    Leave, WaitMessage, WaitPause, AskLeave, LeaveAnswer };

} // namespace

s32 TradeMenuScreen_Init(TradeExchangeWork *work)
{
    Draw(work);
    // On a later entry the menu shows at once with the cursor where it was left. The first entry
    // hides the main backgrounds, starts the trainer's drop-in and waits in FirstCheck.
    if (work->started != 0) {
        work->state = MENU_SHOW;
        ShowMainLayers(1);
        PlaceCursor(work, 1);
        TradeExchange_StartWipe(work, 1, static_cast<u32>(work->wipeBoth == 1));
    } else {
        ShowMainLayers(0);
        TradeExchange_StartWipe(work, 1, 1);
        work->state = MENU_FIRST_CHECK;
        work->started = 1;
        TradeExchange_TrainerDropIn(work, TrainerGender(work));
    }
    // The request counts for one entry. It is cleared after the wipe has read it, so the next
    // visit does not inherit it.
    work->wipeBoth = 0;
    return 2;
}

s32 TradeMenuScreen_Main(TradeExchangeWork *work)
{
    // A state outside the table would read past its end, so it falls back to showing the menu.
    if (work->state < 0 || work->state >= MENU_STATES) {
        work->state = MENU_SHOW;
    }
    return kMenuStates[work->state](work);
}

// The windows and the cursor go before the layers they were drawn with. The block itself is freed
// after everything it points to, and screenData is cleared so that no stale pointer remains.
s32 TradeMenuScreen_Exit(TradeExchangeWork *work)
{
    if (MenuWindows *windows = Windows(work); windows != nullptr) {
        for (Window *window : { &windows->title, &windows->items[0], &windows->items[1], &windows->items[2] }) {
            if (Window_IsInUse(window)) {
                Window_Remove(window);
            }
        }
        if (windows->cursor != nullptr) {
            SpriteHandle_Delete(windows->cursor);
        }
        // A question that was answered has already been cleared by Answer, so this frees only one
        // that was still open.
        if (windows->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(windows->yesNo, TRADE_EXCHANGE_HEAP);
        }
        Heap_Free(windows);
        work->screenData = nullptr;
    }
    TradeExchange_RemoveMessageWindow(work);
    TradeExchange_FreeLayers(work, kLayers, std::size(kLayers));
    TradeExchange_AdvanceScreen(work);
    return 1;
}
