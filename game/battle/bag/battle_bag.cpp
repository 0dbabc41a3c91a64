/*
 * Runs the battle bag as a state machine stepped by one system task, which the opener follows
 * through the args record. Opening allocates and zeroes the screen record; the first task call
 * builds the graphics and fades in. Most choices do not switch pages directly: they start a
 * button's press picture, store the following state in nextState and wait until the picture has
 * been shown. Using an item or cancelling puts the answer into the args, and after the fade-out
 * the screen is freed before done is set. A demonstration battle takes the same press and use
 * paths, driven by a step counter.
 */
#include "game/battle/bag/bag_internal.h"

#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/button_cursor.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/graphics/palette/palette_data.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/input/touch_hit.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kPressSound = 1501;
constexpr u16 kFadeKinds = 10; // sub-screen BG and objects
constexpr u16 kAllPalettes = 0xFFFF;
constexpr s8 kFadeDelay = -8;
constexpr u32 kAutoTapFrames = 60;

// The one bag on screen, for tests that follow its pages.
BattleBagScreen *sOpenScreen;

// Button numbers as Select returns them, counted anew on each page: 0 to 3 are the pockets here,
// while on the list page 0 to 5 are the item slots. Only the handler of the current state can tell
// what a number means.
enum PocketButton : u32 { kLastUsedButton = 4, kPocketCancel = 5 };
enum ListButton : u32 { kPreviousPage = 6, kNextPage = 7, kListBack = 8 };
enum ItemButton : u32 { kUseButton = 0, kItemBack = 1 };
// Pictures are numbered across all pages, unlike the buttons, so handlers convert: pocket buttons
// 0 to 3 are used as they are, but list button 2 is picture 6 + 2 = 8.
enum Picture : u32 {
    kPictureLastUsed = 4,
    kPictureCancel = 5,
    kPictureFirstItem = 6,
    kPicturePrevious = 12,
    kPictureNext = 13,
    kPictureListBack = 14,
    kPictureUse = 15,
    kPictureItemBack = 16,
};

bool Fading(const BattleBagScreen *screen)
{
    // Without palette data no fade is ever started, so this answers false and the states that wait
    // for a fade go on at once.
    return screen->paletteData != nullptr && PaletteData_GetFadingKinds(screen->paletteData) != 0;
}

void Fade(BattleBagScreen *screen, u8 from, u8 to)
{
    if (screen->paletteData != nullptr) {
        PaletteData_StartFade(screen->paletteData, kFadeKinds, kAllPalettes, kFadeDelay, from, to, 0);
    }
}

// A touch of the page first (which hides the key cursor), else the key
// cursor; B is the page's back or cancel button.
s32 Select(BattleBagScreen *screen, u32 backButton)
{
    const s32 touched = BattleBag_TouchedButton(screen);
    // Button 0 is a real button, so only a negative value means that nothing was touched.
    if (touched >= 0) {
        ButtonCursor_HideOnTouch(screen->cursor);
        return touched;
    }
    const s32 keyed = ButtonCursor_Update(screen->cursor);
    return keyed == BUTTON_CURSOR_CANCEL ? static_cast<s32>(backButton) : keyed;
}

// Input rests while the picture is shown, because BAG_STATE_PRESS runs no input handler; WaitPress
// then goes on to next.
void Press(BattleBagScreen *screen, u32 picture, u8 next)
{
    Sound_PlayEffect(kPressSound);
    BattleBag_StartPress(screen, picture);
    screen->nextState = next;
    screen->state = BAG_STATE_PRESS;
}

void Leave(BattleBagScreen *screen)
{
    Fade(screen, 0, 16);
    screen->state = BAG_STATE_FADE_OUT;
}

// The item page's use button (by the player or the demonstration).
void Use(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    Sound_PlayEffect(kPressSound);
    args->item = static_cast<u16>(BattleBag_CurrentItem(screen));
    args->pocket = screen->pocket;
    BattleBag_StartPress(screen, kPictureUse);
    // 0 means the item was accepted and the bag can close. Any other value is a message to print,
    // after which the player is back on the item page, where a later use or cancel overwrites the
    // answer stored above.
    const u32 message = BattleBag_UseItem(screen);
    if (message == 0) {
        Leave(screen);
        return;
    }
    BattleBag_PrintMessage(screen, message);
    screen->nextState = BAG_STATE_CLEAR_MESSAGE;
    screen->state = BAG_STATE_PRINT;
}

void OpenScreen(BattleBagScreen *screen)
{
    DisplayRegisters.sub.blend.bldcnt = 0;
    screen->cursor = ButtonCursor_New(screen->heapId);
    BattleBag_SetUpScreen(screen);
    if (screen->cursor != nullptr) {
        ButtonCursor_SetFrame(screen->cursor, screen->frame);
        ButtonCursor_SetFrameOffset(screen->cursor, BATTLE_MENU_SUB_OFFSET);
    }
    BattleBag_FillPockets(screen);
    // keyCursor is what Free stored when a bag last closed with this record, so a player who was
    // using the keys finds the cursor active again.
    if (screen->args->keyCursor != 0 && screen->cursor != nullptr) {
        ButtonCursor_SetActive(screen->cursor, 1);
    }
    BattleBag_ShowPage(screen, BATTLE_BAG_PAGE_POCKETS);
    Fade(screen, 16, 0);
    screen->state = screen->args->autoPlay != 0 ? BAG_STATE_AUTO : BAG_STATE_POCKETS;
}

void PocketInput(BattleBagScreen *screen)
{
    if (Fading(screen)) {
        return;
    }
    BattleBagArgs *args = screen->args;
    const s32 button = Select(screen, kPocketCancel);
    if (button < 0) {
        return;
    }
    if (static_cast<u32>(button) < BATTLE_BAG_POCKETS) {
        screen->pocket = static_cast<u8>(button);
        Press(screen, static_cast<u32>(button), BAG_STATE_TO_LIST);
    } else if (button == kLastUsedButton) {
        if (args->lastItem == 0) {
            return;
        }
        screen->pocket = args->lastPocket;
        const BattleBagPocketList &list = screen->lists[screen->pocket];
        // Looks up where the item is listed now and splits its index: index 14 becomes slot 14 % 6
        // = 2 on page 14 / 6 = 2.
        for (u32 i = 0; i < list.count; i++) {
            if (list.entries[i].item == args->lastItem) {
                args->slot[screen->pocket] = static_cast<u8>(i % BATTLE_BAG_PAGE_SLOTS);
                args->page[screen->pocket] = static_cast<u8>(i / BATTLE_BAG_PAGE_SLOTS);
                break;
            }
        }
        Press(screen, kPictureLastUsed, BAG_STATE_TO_ITEM);
    } else if (button == kPocketCancel) {
        // Item 0 with the cancelled pocket tells the opener that nothing was chosen; item 0 also
        // keeps Free from saving the positions.
        args->item = 0;
        args->pocket = BATTLE_BAG_CANCELLED;
        Sound_PlayEffect(kPressSound);
        BattleBag_StartPress(screen, kPictureCancel);
        Leave(screen);
    }
}

void ListInput(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    const u32 p = screen->pocket;
    const s32 button = Select(screen, kListBack);
    if (button < 0) {
        return;
    }
    if (static_cast<u32>(button) < BATTLE_BAG_PAGE_SLOTS) {
        // Places past the end of the list answer 0, so the empty slots of a short last page cannot
        // be pressed.
        if (BattleBag_GetItem(screen->lists, p, args->page[p], static_cast<u32>(button)) == 0) {
            return;
        }
        args->slot[p] = static_cast<u8>(button);
        Press(screen, kPictureFirstItem + static_cast<u32>(button), BAG_STATE_TO_ITEM);
    } else if (button == kPreviousPage || button == kNextPage) {
        // lastPage is an index, so 0 means a single page and there is nothing to turn to.
        if (screen->lastPage[p] == 0) {
            return;
        }
        // Only the direction is kept for now; TurnPage applies it once the press has been shown.
        screen->pageStep = button == kPreviousPage ? -1 : 1;
        Press(screen, button == kPreviousPage ? kPicturePrevious : kPictureNext, BAG_STATE_TURN_PAGE);
    } else if (button == kListBack) {
        Press(screen, kPictureListBack, BAG_STATE_TO_POCKETS);
    }
}

void ItemInput(BattleBagScreen *screen)
{
    const s32 button = Select(screen, kItemBack);
    if (button == kItemBack) {
        Press(screen, kPictureItemBack, BAG_STATE_TO_LIST);
    } else if (button == kUseButton) {
        Use(screen);
    }
}

void SwitchPage(BattleBagScreen *screen, u32 page, u8 next)
{
    BattleBag_ShowPage(screen, page);
    screen->state = next;
}

void TurnPage(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    const u32 p = screen->pocket;
    // The old slot might lie past the end of a shorter page, so the new page starts at its first
    // slot.
    args->slot[p] = 0;
    // Signed, so that a step back from page 0 is seen as -1. Both ends wrap: with a last page of
    // 2, going on from 2 gives 3 and becomes 0, and going back from 0 gives -1 and becomes 2.
    const s32 page = args->page[p] + screen->pageStep;
    if (page < 0) {
        args->page[p] = screen->lastPage[p];
    } else if (page > screen->lastPage[p]) {
        args->page[p] = 0;
    } else {
        args->page[p] = static_cast<u8>(page);
    }
    BattleBag_DrawItemList(screen);
    BattleBag_ShowPage(screen, BATTLE_BAG_PAGE_LIST);
    screen->state = BAG_STATE_LIST;
}

void WaitPrinter(BattleBagScreen *screen)
{
    // No printer counts as finished, so a message that started none cannot hold the screen in this
    // state.
    if (screen->printer == TEXT_PRINTER_NONE || TextPrinter_IsActive(screen->printer) == 0) {
        screen->printer = TEXT_PRINTER_NONE;
        screen->state = BAG_STATE_WAIT_INPUT;
    }
}

void WaitInput(BattleBagScreen *screen)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 || Touch_IsPressed() != 0) {
        // Use has stored BAG_STATE_CLEAR_MESSAGE here, so the text is taken away before the item
        // page accepts input again.
        screen->state = screen->nextState;
    }
}

void WaitPress(BattleBagScreen *screen)
{
    if (BattleBag_IsPressShown(screen)) {
        screen->state = screen->nextState;
    }
}

// The demonstration's hand taps; without a hand the tap lands when its
// delay would.
bool AutoTapped(BattleBagScreen *screen)
{
    if (screen->hand != nullptr) {
        return PointingHand_WasTapped(screen->hand) != 0;
    }
    // The count is raised before the test: calls 1 to 60 answer false, call 61 answers true and
    // clears the count for the next tap.
    if (++screen->autoFrames <= kAutoTapFrames) {
        return false;
    }
    screen->autoFrames = 0;
    return true;
}

// Steps 0, 2 and the last wait for a tap; steps 1 and 3 show the page that the tap before them
// opened. autoStep is raised before Press, so when BAG_STATE_AUTO comes round again the next step
// runs. The last step leaves this state through Use.
void AutoPlay(BattleBagScreen *screen)
{
    if (Fading(screen)) {
        return;
    }
    BattleBagArgs *args = screen->args;
    switch (screen->autoStep) {
    case 0:
        if (AutoTapped(screen)) {
            screen->pocket = BATTLE_BAG_BALL_POCKET;
            screen->autoStep++;
            Press(screen, BATTLE_BAG_BALL_POCKET, BAG_STATE_AUTO);
        }
        break;
    case 1:
        screen->autoStep++;
        BattleBag_ShowPage(screen, BATTLE_BAG_PAGE_LIST);
        break;
    case 2:
        if (AutoTapped(screen)) {
            args->slot[BATTLE_BAG_BALL_POCKET] = 0;
            screen->autoStep++;
            Press(screen, kPictureFirstItem, BAG_STATE_AUTO);
        }
        break;
    case 3:
        screen->autoStep++;
        BattleBag_ShowPage(screen, BATTLE_BAG_PAGE_ITEM);
        break;
    default:
        if (AutoTapped(screen)) {
            screen->pocket = BATTLE_BAG_BALL_POCKET;
            Use(screen);
        }
        break;
    }
}

// The screen's graphics, cursor and task go; the answer stays in the args.
void Free(BattleBagScreen *screen, bool savePositions)
{
    BattleBagArgs *args = screen->args;
    if (sOpenScreen == screen) {
        sOpenScreen = nullptr;
    }
    BattleBag_FreeScreen(screen);
    // Has to be read before the cursor is freed on the next line.
    args->keyCursor = screen->cursor != nullptr ? ButtonCursor_IsActive(screen->cursor) : 0;
    ButtonCursor_Free(screen->cursor);
    if (savePositions && args->item != 0) {
        BattleBag_SavePositions(screen);
    }
    // The task holds the screen as its data, so it goes before the record does; a further call
    // would read freed memory.
    SysTask_Remove(screen->task);
    Heap_Free(screen);
}

void Exit(BattleBagScreen *screen)
{
    if (Fading(screen)) {
        return;
    }
    // Taken out first because Free releases the screen. done is set last, as the opener may reuse
    // or free the record once it sees it.
    BattleBagArgs *args = screen->args;
    Free(screen, true);
    args->done = 1;
}

void BattleBag_Task(SysTask *task, void *data)
{
    (void)task; // the screen keeps its own, for a close from outside
    auto *screen = static_cast<BattleBagScreen *>(data);
    switch (screen->state) {
    case BAG_STATE_OPEN:
        OpenScreen(screen);
        break;
    case BAG_STATE_POCKETS:
        PocketInput(screen);
        break;
    case BAG_STATE_LIST:
        ListInput(screen);
        break;
    case BAG_STATE_ITEM:
        ItemInput(screen);
        break;
    case BAG_STATE_TO_POCKETS:
        SwitchPage(screen, BATTLE_BAG_PAGE_POCKETS, BAG_STATE_POCKETS);
        break;
    case BAG_STATE_TO_LIST:
        SwitchPage(screen, BATTLE_BAG_PAGE_LIST, BAG_STATE_LIST);
        break;
    case BAG_STATE_TO_ITEM:
        SwitchPage(screen, BATTLE_BAG_PAGE_ITEM, BAG_STATE_ITEM);
        break;
    case BAG_STATE_TURN_PAGE:
        TurnPage(screen);
        break;
    case BAG_STATE_CLEAR_MESSAGE:
        BattleBag_ClearMessage(screen);
        screen->state = BAG_STATE_ITEM;
        break;
    case BAG_STATE_PRINT:
        WaitPrinter(screen);
        break;
    case BAG_STATE_WAIT_INPUT:
        WaitInput(screen);
        break;
    case BAG_STATE_PRESS:
        WaitPress(screen);
        break;
    case BAG_STATE_AUTO:
        AutoPlay(screen);
        break;
    case BAG_STATE_FADE_OUT:
        screen->state = BAG_STATE_EXIT;
        break;
    default:
        Exit(screen);
        // Exit may have freed the screen, so the press step below must not touch it.
        return;
    }
    BattleBag_StepPress(screen);
}

} // namespace

void BattleBag_Open(BattleBagArgs *args)
{
    if (args == nullptr) {
        return;
    }
    auto *screen = static_cast<BattleBagScreen *>(Heap_AllocFromHead(args->heapId, sizeof(BattleBagScreen)));
    if (screen == nullptr) {
        // Nothing can be shown: the bag answers cancelled at once.
        args->item = 0;
        args->pocket = BATTLE_BAG_CANCELLED;
        args->done = 1;
        return;
    }
    std::memset(screen, 0, sizeof *screen);
    screen->args = args;
    screen->heapId = args->heapId;
    screen->printer = TEXT_PRINTER_NONE;
    if (args->system != nullptr) {
        screen->bgConfig = args->system->bgConfig;
        screen->paletteData = args->system->paletteData;
        // Without a battle system the value the opener put into autoPlay stands.
        args->autoPlay = (BattleSystem_GetBattleType(args->system) & BATTLE_BIT_DEMO) != 0 ? 1 : 0;
    }
    BattleBag_LoadPositions(screen);
    screen->state = BAG_STATE_OPEN;
    screen->task = SysTask_Create(BattleBag_Task, screen, BATTLE_BAG_TASK_PRIORITY);
    // Without a task nothing would step the screen and the opener would poll forever, so it gets
    // the cancelled answer at once.
    if (screen->task == nullptr) {
        Heap_Free(screen);
        args->item = 0;
        args->pocket = BATTLE_BAG_CANCELLED;
        args->done = 1;
        return;
    }
    sOpenScreen = screen;
}

void BattleBag_Close(BattleBagArgs *args)
{
    // A call after the bag has closed by itself finds no open screen and does nothing. Free still
    // writes keyCursor into the args, so they must be valid here; done is not set.
    if (sOpenScreen != nullptr && sOpenScreen->args == args) {
        Free(sOpenScreen, false);
    }
}

BattleBagScreen *BattleBag_GetOpenScreen()
{
    return sOpenScreen;
}
