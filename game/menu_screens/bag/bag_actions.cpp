// The bag's item actions: the item menu and its commands, the in-bag uses
// (special items and machines), tossing, registering, and the sell
// sequence of mode 2. Each step returns the next state.
#include "game/menu_screens/bag/bag_app.h"

#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/items/item_message.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"

namespace {

// Message entries indexed by command value, so a new command needs its label at the matching
// position.
constexpr u32 kLabels[BAG_COMMAND_COUNT] = { 0, 6, 16, 95, 96, 1, 2, 18, 3, 4, 5, 8 };
constexpr u16 kCycleItem = 450;
constexpr u16 kItem449 = 449;
constexpr u32 kLocationLinkRoom = 2;
constexpr u32 kLocationSpecialRoom = 3;
constexpr u8 kLayer = 0;
constexpr u8 kPalette = 3;
constexpr u8 kPromptPalette = 11;
constexpr u16 kMessageFrameTile = 985;
constexpr u8 kMessagePalette = 12;
constexpr u32 kPromptText = 42;
constexpr u16 kStandardFrameTile = 1015;
constexpr u8 kStandardFramePalette = 14;
constexpr u32 kSound = 1500;
constexpr u32 kCountSound = 1592;
constexpr u32 kStepCounterSound = 1536;
constexpr u32 kSaleSound = 1604;

enum Text : u32 {
    kTossHowMany = 52,
    kTossed = 53,
    kTossConfirm = 54,
    kMachine = 58,
    kHiddenMachine = 59,
    kTeach = 60,
    kStepCounterUsed = 61,
    kStepCounterRunning = 62,
    kItem69 = 63,
    kItem68 = 64,
    kCannotSell = 74,
    kSellHowMany = 75,
    kSellPrice = 76,
    kSold = 77,
};

// Chosen in UseItem and read by BagApp_UseSequenceStep: the first prints one message and may
// consume the item, the second leads through the machine's teach question.
enum UseRoutine : u8 { kUseMessage = 0, kUseMachine = 1 };

bool IsUseCommand(u8 command)
{
    // Relies on the use commands holding the lowest values. One added above BAG_COMMAND_USE_449
    // would never reach UseItem.
    return command <= BAG_COMMAND_USE_449;
}

// The prompt beside the item menu: the item's name in entry 42.
void ShowPrompt(BagApp *app)
{
    Window *window = &app->promptWindow;
    if (!Window_IsInUse(window) || app->work == nullptr) {
        return;
    }
    const bool berries = BagApp_CurrentPocketId(app) == BAG_POCKET_BERRIES;
    // The window is rebuilt only when the width has to change; otherwise it is redrawn where it
    // stands.
    if (Window_GetWidth(window) != (berries ? 13 : 14)) {
        // The berry menu is a tile wider: the prompt gives way.
        Window_Remove(window);
        Window_Init(window);
        Window_Add(app->config, window, kLayer, 6, 19, static_cast<u8>(berries ? 13 : 14), 4, kPromptPalette, 607);
    }
    WindowFrame_DrawMessageBox(window, 0, kMessageFrameTile, kMessagePalette);
    Window_FillColor(window, 15);
    StringTemplate_SetItemName(app->words, 0, app->args->resultItem);
    BagApp_FormatText(app, kPromptText);
    TextPrinter_Add(window, 1, app->work, 0, 0, 0xFF, nullptr);
    Window_ScheduleCopyToVram(window);
}

void ClearPrompt(BagApp *app)
{
    if (Window_IsInUse(&app->promptWindow)) {
        WindowFrame_ClearMessageBox(&app->promptWindow, 1);
        Window_ClearAndScheduleCopy(&app->promptWindow);
    }
}

// Any part may be missing. Each is released only if present and its pointer cleared, so a repeated
// call frees nothing twice.
void CloseItemMenu(BagApp *app)
{
    // OpenItemMenu draws the prompt for every pocket but the machines, so only those need it
    // cleared. This has to come first, while app->menu still tells that a menu was open.
    if (app->menu != nullptr && BagApp_CurrentPocketId(app) != BAG_POCKET_MACHINES) {
        ClearPrompt(app);
    }
    if (app->menu != nullptr) {
        ChoiceMenu_Free(app->menu, nullptr);
        app->menu = nullptr;
    }
    if (app->menuItems != nullptr) {
        StringList_Free(app->menuItems);
        app->menuItems = nullptr;
    }
    if (Window_IsInUse(&app->menuWindow)) {
        WindowFrame_ClearStandard(&app->menuWindow, 1);
        Window_ClearAndScheduleCopy(&app->menuWindow);
        Window_Remove(&app->menuWindow);
    }
    BagApp_RedrawDescription(app);
    BagApp_ShowMoveIcons(app, 0, false);
}

void OpenYesNo(BagApp *app)
{
    // Without a window config no menu is made, and YesNoStep then answers no.
    if (app->config == nullptr) {
        return;
    }
    const WindowTemplate t { kLayer, 23, 13, 7, 4, kPalette, 795 };
    app->yesNo = ChoiceMenu_NewYesNo(app->config, &t, kStandardFrameTile, kStandardFramePalette, BAG_APP_HEAP);
}

// The yes/no answer: 0 yes, 1 no, -1 undecided. The dial moves its cursor.
s32 YesNoStep(BagApp *app)
{
    // A missing menu counts as no, so the sequence ends instead of waiting for an answer that
    // cannot come.
    if (app->yesNo == nullptr) {
        return 1;
    }
    // A frame taken by the dial is not passed on to the menu's own key and touch input, so one
    // frame cannot both move the cursor and answer.
    if (BagDial_Update(&app->dial, BAG_DIAL_MENU_STEPS)) {
        const s32 step = BagDial_TakeStep(&app->dial);
        if (step != 0) {
            ChoiceMenu_ProcessYesNoCommand(app->yesNo, step > 0 ? 2 : 3, BAG_APP_HEAP);
        }
        return -1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(app->yesNo, BAG_APP_HEAP);
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // Dropped as soon as there is an answer, so BagApp_FreeActionMenus does not touch this menu
    // again.
    app->yesNo = nullptr;
    // Everything but 0 is a no, including backing out of the menu.
    return answer == 0 ? 0 : 1;
}

u16 SelectedItem(const BagApp *app)
{
    return app->args->resultItem;
}

u32 Param(u16 item, u32 param)
{
    return static_cast<u32>(Item_GetParam(item, param, BAG_APP_HEAP));
}

void SetItemName(BagApp *app, u32 slot, bool plural)
{
    if (plural) {
        StringTemplate_SetItemNamePlural(app->words, slot, SelectedItem(app));
    } else {
        StringTemplate_SetItemName(app->words, slot, SelectedItem(app));
    }
}

void AddCountWindow(BagApp *app, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile)
{
    // A window already in use is kept, because adding it a second time would lose track of the
    // first.
    if (app->config == nullptr || Window_IsInUse(window)) {
        return;
    }
    Window_Init(window);
    Window_Add(app->config, window, kLayer, left, top, width, height, kPalette, baseTile);
    WindowFrame_DrawStandard(window, 1, kStandardFrameTile, kStandardFramePalette);
}

void RemoveWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 1);
        Window_ClearAndScheduleCopy(window);
        Window_Remove(window);
    }
}

// Overwrites word slot 0, so a later message that names the item there must set the name again, as
// ShowTossPrompt does.
void DrawNumber(BagApp *app, Window *window, u32 entry, u32 value, u32 digits, u32 fill, u32 x, u32 y)
{
    if (!Window_IsInUse(window) || app->work == nullptr) {
        return;
    }
    StringTemplate_SetNumber(app->words, 0, static_cast<s32>(value), digits, fill, 1);
    BagApp_FormatText(app, entry);
    TextPrinter_AddWithColors(window, 0, app->work, x, y, 0xFF, 1u << 16 | 2u << 8 | 15u, nullptr);
}

void DrawTossCount(BagApp *app)
{
    Window_FillColor(&app->countWindow, 15);
    DrawNumber(app, &app->countWindow, 84, static_cast<u32>(app->count), 3, NUMBER_FILL_ZEROS, 16, 8);
    Window_ScheduleCopyToVram(&app->countWindow);
}

// Draws the count and the total together: 3 items at a unit price of 100 show 03 and 300, the
// total padded with spaces to six digits.
void DrawSellCount(BagApp *app)
{
    Window_FillColor(&app->countWindow, 15);
    DrawNumber(app, &app->countWindow, 80, static_cast<u32>(app->count), 2, NUMBER_FILL_ZEROS, 0, 8);
    DrawNumber(app, &app->countWindow, 81, static_cast<u32>(app->count) * app->unitPrice, 6, NUMBER_FILL_SPACES, 40,
        8);
    Window_ScheduleCopyToVram(&app->countWindow);
}

void DrawMoney(BagApp *app)
{
    Window_FillColor(&app->moneyWindow, 15);
    const u32 money = app->trainerInfo != nullptr ? TrainerInfo_GetMoney(app->trainerInfo) : 0;
    DrawNumber(app, &app->moneyWindow, 79, money, 6, NUMBER_FILL_SPACES, 0, 16);
    Window_ScheduleCopyToVram(&app->moneyWindow);
}

// Count input shared by tossing and selling: the dial and the arrows.
// 0 unchanged, 1 changed.
u32 AdjustCount(BagApp *app)
{
    if (BagDial_Update(&app->dial, BAG_DIAL_MENU_STEPS)) {
        const s32 step = BagDial_TakeStep(&app->dial);
        if (step != 0) {
            // The sound plays only if the count really moved. A step that leaves it where it was
            // still returns 1, which costs just a redraw.
            const u16 next = BagDial_StepCount(static_cast<u16>(app->count), app->maximum, step);
            if (next != static_cast<u16>(app->count)) {
                Sound_PlayEffect(kCountSound);
            }
            app->count = static_cast<s16>(next);
            return 1;
        }
        // A third result: the dial took this frame without completing a step. Callers skip the
        // redraw, but they also leave A and B unread, because any nonzero value ends their frame.
        return 2;
    }
    const u32 change = Input_AdjustQuantity(&app->count, app->maximum);
    if (change != 0) {
        // The dial is turned along with a key press, so it stays in step with the count.
        BagDial_Rotate(&app->dial, change == 1 ? 18 : -18);
        Sound_PlayEffect(kCountSound);
        return 1;
    }
    return 0;
}

void EndSequence(BagApp *app)
{
    BagApp_ClearMessage(app);
    BagApp_SetCursorPalette(app, 1);
}

// The special items' in-bag use; true and the message formatted when the
// item is one of them.
bool UseSpecialItem(BagApp *app)
{
    const u16 item = SelectedItem(app);
    const BagFieldHooks *hooks = BagApp_GetFieldHooks();
    SaveData *save = app->args->save;
    StringTemplate_SetPlayerName(app->words, 0, app->trainerInfo);
    StringTemplate_SetItemName(app->words, 1, item);
    // Cleared before the switch, so only the branch that starts the step counter sets it; items 68
    // and 69 stay in the bag.
    app->consume = 0;
    switch (item) {
    case 68:
    case 69:
        if (hooks->setEncounterRateMode != nullptr) {
            hooks->setEncounterRateMode(save, item == 68 ? 1 : 2);
        }
        BagApp_FormatText(app, item == 68 ? kItem68 : kItem69);
        return true;
    case 76:
    case 77:
    case 79: {
        const u32 steps = hooks->getStepCounter != nullptr ? hooks->getStepCounter(save) : 0;
        // A counter still running only gets a message, and the item is neither used up nor allowed
        // to restart it.
        if (steps != 0) {
            BagApp_FormatText(app, kStepCounterRunning);
            return true;
        }
        if (hooks->setStepCounter != nullptr) {
            hooks->setStepCounter(save, Param(item, ITEM_PARAM_HOLD_EFFECT_POWER));
        }
        Sound_PlayEffect(kStepCounterSound);
        app->consume = 1;
        BagApp_FormatText(app, kStepCounterUsed);
        return true;
    }
    default:
        return false;
    }
}

// The checks run from refusal to use: first the field check, then machines, then items that only
// report their contents, then the special items. Whatever is left is not handled inside the bag,
// so the app closes and hands the item back with BAG_EXIT_USE.
u32 UseItem(BagApp *app)
{
    CloseItemMenu(app);
    const u16 item = SelectedItem(app);
    const BagFieldHooks *hooks = BagApp_GetFieldHooks();
    if (Param(item, ITEM_PARAM_FIELD_USE) != 0 && hooks->checkItem != nullptr) {
        // Nonzero is the reason for refusal and also selects the message text.
        const u32 kind = hooks->checkItem(item, app->args->itemUse);
        if (kind != 0) {
            if (app->work != nullptr) {
                Item_GetCannotUseMessage(app->trainerInfo, app->work, item, kind, BAG_APP_HEAP);
            }
            BagApp_PrintMessage(app);
            return BAG_APP_STATE_MESSAGE_WAIT;
        }
    }
    if (BagApp_CurrentPocketId(app) == BAG_POCKET_MACHINES) {
        app->useRoutine = kUseMachine;
        app->useSubState = 0;
        return BAG_APP_STATE_USE_SEQUENCE;
    }
    if (app->work != nullptr && Item_FormatCaseContentsMessage(app->args->save, app->work, item, BAG_APP_HEAP) != 0) {
        BagApp_PrintMessage(app);
        return BAG_APP_STATE_MESSAGE_WAIT;
    }
    if (UseSpecialItem(app)) {
        app->useRoutine = kUseMessage;
        app->useSubState = 0;
        return BAG_APP_STATE_USE_SEQUENCE;
    }
    app->args->resultAction = BAG_EXIT_USE;
    BagApp_StartClosing(app);
    return BAG_APP_STATE_CLOSING;
}

void ShowTossPrompt(BagApp *app)
{
    // Slot 0 takes the name and slot 1 the count. The name is plural for any count but 1.
    SetItemName(app, 0, app->count != 1);
    StringTemplate_SetNumber(app->words, 1, app->count, 3, NUMBER_FILL_LEFT_ALIGN, 1);
    BagApp_FormatText(app, kTossConfirm);
    BagApp_PrintMessage(app);
}

u32 Toss(BagApp *app)
{
    CloseItemMenu(app);
    // Set before the quantity is known, since a single item skips the quantity step and goes to
    // the confirmation with this count.
    app->count = 1;
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    const u32 rows = entry != nullptr ? BagApp_CountItemRows(entry->slots, entry->pocket) : 0;
    u32 held = entry != nullptr ? BagPocket_GetItemQuantity(entry->slots, rows, SelectedItem(app)) : 0;
    held = held > BAG_STACK_LIMIT ? BAG_STACK_LIMIT : held;
    // With no pocket entry or nothing held the maximum is still 1, which leads to the confirmation
    // below rather than to a counter with an empty range.
    app->maximum = static_cast<u16>(held == 0 ? 1 : held);
    if (held <= 1) {
        ShowTossPrompt(app);
        return BAG_APP_STATE_TOSS_PROMPT;
    }
    AddCountWindow(app, &app->countWindow, 24, 19, 7, 4, 903);
    DrawTossCount(app);
    // The item menu's prompt window is reused for the question, so this text appears only if that
    // window exists.
    if (Window_IsInUse(&app->promptWindow) && app->work != nullptr) {
        WindowFrame_DrawMessageBox(&app->promptWindow, 0, kMessageFrameTile, kMessagePalette);
        Window_FillColor(&app->promptWindow, 15);
        SetItemName(app, 0, false);
        BagApp_FormatText(app, kTossHowMany);
        TextPrinter_Add(&app->promptWindow, 1, app->work, 0, 0, 0xFF, nullptr);
        Window_ScheduleCopyToVram(&app->promptWindow);
    }
    BagApp_SetQuantityArrows(app, false);
    return BAG_APP_STATE_TOSS_QUANTITY;
}

// Item 0 stands for no registration. The bag is changed before the list is redrawn, so the rows
// are drawn from the new state.
u32 Register(BagApp *app, bool set)
{
    if (app->bag != nullptr) {
        Bag_SetRegisteredItem(app->bag, set ? SelectedItem(app) : 0);
    }
    if (app->list != nullptr) {
        ListMenu_Redraw(app->list);
    }
    CloseItemMenu(app);
    BagApp_SetCursorPalette(app, 1);
    return BAG_APP_STATE_LIST;
}

// Ends the bag with an action for the caller, which finds the item in args->resultItem, the same
// field that holds the selection.
u32 Leave(BagApp *app, u16 action)
{
    CloseItemMenu(app);
    // A machine can be given, so its panel has to be put away before the bag closes.
    if (action == BAG_EXIT_GIVE) {
        BagApp_SetTmPanel(app, false);
    }
    app->args->resultAction = action;
    BagApp_StartClosing(app);
    return BAG_APP_STATE_CLOSING;
}

u32 RunCommand(BagApp *app, u8 command)
{
    if (IsUseCommand(command)) {
        return UseItem(app);
    }
    switch (command) {
    case BAG_COMMAND_TOSS:
        return Toss(app);
    case BAG_COMMAND_REGISTER:
        return Register(app, true);
    case BAG_COMMAND_DESELECT:
        return Register(app, false);
    case BAG_COMMAND_GIVE:
        return Leave(app, BAG_EXIT_GIVE);
    case BAG_COMMAND_CHECK_TAG:
        return Leave(app, BAG_EXIT_BERRY_TAG);
    case BAG_COMMAND_CHOOSE:
        return Leave(app, BAG_EXIT_MIXER_BERRY);
    // The cancel row does not arrive here, because its menu value is MENU_CANCELLED and
    // ItemMenuStep catches that first.
    default:
        CloseItemMenu(app);
        BagApp_SetCursorPalette(app, 1);
        return BAG_APP_STATE_LIST;
    }
}

// Back to the list from the item menu: palettes and the normal panel.
u32 BackToList(BagApp *app)
{
    CloseItemMenu(app);
    BagApp_SetCursorPalette(app, 1);
    if (app->tmPanel != 0) {
        BagApp_SetTmPanel(app, false);
    }
    return BAG_APP_STATE_LIST;
}

} // namespace

// Writes the commands in menu order and returns how many there are. At most six fit together: tag,
// one use, give, toss, register or deselect, and cancel. A berry facing an empty patch, usable in
// the field and neither important nor registrable, gets tag, plant, give, toss and cancel.
u32 BagApp_BuildCommands(const BagItemContext &context, u8 commands[BAG_COMMAND_LIMIT])
{
    u32 n = 0;
    // The mixer modes have a fixed list and look at neither the pocket nor the item's data.
    if (context.mode == BAG_SCREEN_MODE_MIXER || context.mode == BAG_SCREEN_MODE_MIXER_VARIANT) {
        commands[n++] = BAG_COMMAND_CHOOSE;
        commands[n++] = BAG_COMMAND_CHECK_TAG;
        commands[n++] = BAG_COMMAND_CANCEL;
        return n;
    }
    const u16 item = context.item;
    if (context.pocket == BAG_POCKET_BERRIES) {
        commands[n++] = BAG_COMMAND_CHECK_TAG;
    }
    // Bit 0 is a separate flag, tested with item 450 below, and the bits above it are the
    // location: a context of 5 is location 2 with the flag set.
    const u32 location = context.fieldContext >> 1;
    if (location == kLocationLinkRoom || location == kLocationSpecialRoom) {
        // In these two rooms mail is the only thing with a use command, and it is offered without
        // asking for the field-use parameter.
        if (context.pocket == BAG_POCKET_MAIL) {
            commands[n++] = BAG_COMMAND_USE_MAIL;
        }
    } else if (Param(item, ITEM_PARAM_FIELD_USE) != 0) {
        // The special cases come before the plain use command, and the first match wins, so an
        // item never gets two use rows.
        if (item == kCycleItem && (context.fieldContext & 1) != 0) {
            commands[n++] = BAG_COMMAND_USE_CYCLE;
        } else if (context.pocket == BAG_POCKET_MAIL) {
            commands[n++] = BAG_COMMAND_USE_MAIL;
        } else if (item == kItem449) {
            commands[n++] = BAG_COMMAND_USE_449;
        } else if (context.pocket == BAG_POCKET_BERRIES && context.facingEmptyPatch) {
            commands[n++] = BAG_COMMAND_USE_PLANT;
        } else {
            commands[n++] = BAG_COMMAND_USE;
        }
    }
    if (Param(item, ITEM_PARAM_IMPORTANT) == 0) {
        commands[n++] = BAG_COMMAND_GIVE;
        // Machines can be given away but not tossed; important items can be neither.
        if (context.pocket != BAG_POCKET_MACHINES) {
            commands[n++] = BAG_COMMAND_TOSS;
        }
    }
    if (Param(item, ITEM_PARAM_REGISTRABLE) != 0) {
        commands[n++] = context.registered == item ? BAG_COMMAND_DESELECT : BAG_COMMAND_REGISTER;
    }
    commands[n++] = BAG_COMMAND_CANCEL;
    return n;
}

u32 BagApp_SaleUnitPrice(u16 item)
{
    // Integer division rounds down, so a price of 25 sells for 12.
    return Param(item, ITEM_PARAM_PRICE) / 2;
}

u16 BagApp_SaleMaximum(u16 held)
{
    // Keeps the sale count within the two digits that DrawSellCount prints.
    return held >= 100 ? 99 : held;
}

// Single sales count up and stop at 255, while any other count sets the counter to 2, whatever it
// held: 7 becomes 8 after one item, but 2 after three.
u8 BagApp_CountSale(u8 counter, u16 count)
{
    if (count == 1) {
        return counter == 255 ? counter : static_cast<u8>(counter + 1);
    }
    return 2;
}

u32 BagApp_OpenItemMenu(BagApp *app)
{
    const BagFieldHooks *hooks = BagApp_GetFieldHooks();
    BagItemContext context {};
    context.item = SelectedItem(app);
    context.pocket = static_cast<u8>(BagApp_CurrentPocketId(app));
    context.mode = app->args->mode;
    context.fieldContext = app->args->fieldContext;
    context.registered = app->bag != nullptr ? Bag_GetRegisteredItem(app->bag) : 0;
    context.facingEmptyPatch = hooks->isFacingEmptyPatch != nullptr && app->args->itemUse != nullptr
        && hooks->isFacingEmptyPatch(app->args->itemUse);
    app->commandCount = static_cast<u8>(BagApp_BuildCommands(context, app->commands));
    // No menu exists without a config. The state is still returned, and ItemMenuStep goes back to
    // the list on finding app->menu null.
    if (app->config == nullptr) {
        return BAG_APP_STATE_ITEM_MENU;
    }
    const u8 n = app->commandCount;
    const bool berries = context.pocket == BAG_POCKET_BERRIES;
    Window_Init(&app->menuWindow);
    // Each row is two tiles high and the bottom edge stays at row 23: five commands start at row
    // 13 and are 10 tiles high.
    Window_Add(app->config, &app->menuWindow, kLayer, berries ? 23 : 24, static_cast<u8>(23 - 2 * n),
        berries ? 8 : 7, static_cast<u8>(2 * n), 3, 823);
    Window_FillColor(&app->menuWindow, 15);
    app->menuItems = StringList_New(n, BAG_APP_HEAP);
    for (u32 i = 0; i < n && app->menuItems != nullptr; i++) {
        const u8 command = app->commands[i];
        // The cancel row carries MENU_CANCELLED, so choosing it takes the same path as backing out
        // of the menu.
        BagApp_AddTextRow(app->menuItems, app->texts, kLabels[command],
            command == BAG_COMMAND_CANCEL ? MENU_CANCELLED : static_cast<intptr_t>(command));
    }
    ChoiceMenuTemplate t {};
    t.items = app->menuItems;
    t.window = &app->menuWindow;
    t.font = 0;
    t.columnCount = 1;
    t.rowCount = n;
    t.wrap = n > 3 ? 1 : 0;
    app->menu = ChoiceMenu_New(&t, 8, 0, 0, BAG_APP_HEAP, INPUT_KEY_B);
    // Machines show their move data and icons where other pockets show the prompt. CloseItemMenu
    // makes the same distinction and has to change along with this one.
    if (context.pocket == BAG_POCKET_MACHINES) {
        BagApp_PrintTmMoveData(app, context.item);
        BagApp_ShowMoveIcons(app, context.item, true);
    } else {
        ShowPrompt(app);
    }
    WindowFrame_DrawStandard(&app->menuWindow, 0, kStandardFrameTile, kStandardFramePalette);
    Window_ScheduleCopyToVram(&app->menuWindow);
    return BAG_APP_STATE_ITEM_MENU;
}

u32 BagApp_ItemMenuStep(BagApp *app)
{
    if (app->menu == nullptr) {
        return BackToList(app);
    }
    if (BagDial_Update(&app->dial, BAG_DIAL_MENU_STEPS)) {
        BagApp_SetDialAngle(app);
        const s32 step = BagDial_TakeStep(&app->dial);
        if (step != 0) {
            ChoiceMenu_ProcessCommand(app->menu, step > 0 ? 2 : 3);
        }
        return BAG_APP_STATE_ITEM_MENU;
    }
    // The cursor is read before and after the input, since the menu moves it without saying so;
    // the difference turns the dial below.
    const u8 before = ChoiceMenu_GetCursorPos(app->menu);
    intptr_t chosen = ChoiceMenu_ProcessInput(app->menu);
    // The centre button stands in for confirming, but only if the menu's own input chose nothing
    // in this frame.
    if (chosen == MENU_NOTHING_CHOSEN && BagApp_CentrePressed(app)) {
        chosen = ChoiceMenu_ProcessCommand(app->menu, 0);
        BagApp_StartCentreButton(app);
    }
    if (chosen == MENU_CANCELLED) {
        return BackToList(app);
    }
    if (chosen == MENU_NOTHING_CHOSEN) {
        const u8 after = ChoiceMenu_GetCursorPos(app->menu);
        if (after != before) {
            // Compares positions only, so a wrap from the last row to the first turns the dial as
            // a move towards the first row.
            BagDial_Rotate(&app->dial, after < before ? 18 : -18);
            BagApp_SetDialAngle(app);
        }
        return BAG_APP_STATE_ITEM_MENU;
    }
    // Checked before the cast to u8, which would turn a value of 256 into command 0.
    if (chosen < 0 || chosen >= BAG_COMMAND_COUNT) {
        return BackToList(app);
    }
    return RunCommand(app, static_cast<u8>(chosen));
}

bool BagApp_CentrePressed(BagApp *app)
{
    u32 x = 0;
    u32 y = 0;
    // The rectangle is a cheap first test; the pixel test then decides by the dial's actual shape.
    return Touch_GetPressedRect(BagDial_CentreRect) == 0 && Touch_GetPressedPosition(&x, &y) != 0
        && BagApp_DialPixelSet(app, x, y);
}

u32 BagApp_MessageWaitStep(BagApp *app)
{
    if (!BagApp_MessageDone(app) || !BagApp_KeyOrTouch()) {
        return BAG_APP_STATE_MESSAGE_WAIT;
    }
    EndSequence(app);
    // Script mode has a list state of its own, so a refused use must return there and not to the
    // ordinary list.
    return app->args->mode == BAG_SCREEN_MODE_SCRIPT ? BAG_APP_STATE_SCRIPT_LIST : BAG_APP_STATE_LIST;
}

u32 BagApp_UseSequenceStep(BagApp *app)
{
    if (app->useRoutine == kUseMessage) {
        switch (app->useSubState) {
        case 0:
            BagApp_PrintMessage(app);
            app->useSubState = 1;
            return BAG_APP_STATE_USE_SEQUENCE;
        case 1:
            // The message must be fully printed before a key counts, so a press during printing
            // does not dismiss it.
            if (BagApp_MessageDone(app) && BagApp_KeyOrTouch()) {
                BagApp_ClearMessage(app);
                app->useSubState = 2;
            }
            return BAG_APP_STATE_USE_SEQUENCE;
        default:
            if (app->consume != 0) {
                // RemoveSelectedItems takes app->count items, and the count may still hold a
                // number from an earlier toss.
                app->count = 1;
                BagApp_RemoveSelectedItems(app);
                app->consume = 0;
            }
            BagApp_SetCursorPalette(app, 1);
            return BAG_APP_STATE_LIST;
        }
    }
    // Looked up again on each call, which works because the selection does not change during the
    // sequence.
    const u16 move = static_cast<u16>(Item_GetTmMove(SelectedItem(app)));
    switch (app->useSubState) {
    case 0:
        StringTemplate_SetMoveName(app->words, 0, move);
        BagApp_LoadText(app, Move_IsHmMove(move) ? kHiddenMachine : kMachine, app->work);
        BagApp_PrintMessage(app);
        app->useSubState = 1;
        return BAG_APP_STATE_USE_SEQUENCE;
    case 1:
        if (BagApp_MessageDone(app) && BagApp_KeyOrTouch()) {
            StringTemplate_SetMoveName(app->words, 0, move);
            BagApp_FormatText(app, kTeach);
            BagApp_PrintMessage(app);
            app->useSubState = 2;
        }
        return BAG_APP_STATE_USE_SEQUENCE;
    case 2:
        // The yes/no menu opens only when the question has finished printing.
        if (BagApp_MessageDone(app)) {
            OpenYesNo(app);
            app->useSubState = 3;
        }
        return BAG_APP_STATE_USE_SEQUENCE;
    default: {
        const s32 answer = YesNoStep(app);
        if (answer < 0) {
            return BAG_APP_STATE_USE_SEQUENCE;
        }
        // Both answers put the machine panel away. A yes then closes the bag with BAG_EXIT_USE,
        // and the machine itself is not removed here.
        BagApp_SetTmPanel(app, false);
        if (answer == 0) {
            app->args->resultAction = BAG_EXIT_USE;
            BagApp_StartClosing(app);
            return BAG_APP_STATE_CLOSING;
        }
        EndSequence(app);
        return BAG_APP_STATE_LIST;
    }
    }
}

u32 BagApp_TossQuantityStep(BagApp *app)
{
    const u32 change = AdjustCount(app);
    // Both 1 and 2 end the frame before A and B are read, so a count cannot change and be
    // confirmed at once.
    if (change != 0) {
        if (change == 1) {
            DrawTossCount(app);
        }
        return BAG_APP_STATE_TOSS_QUANTITY;
    }
    const u32 keys = Input_NewKeys();
    const bool centre = BagApp_CentrePressed(app);
    if ((keys & INPUT_KEY_A) || centre) {
        if (centre) {
            BagApp_StartCentreButton(app);
        } else {
            Sound_PlayEffect(kSound);
        }
        // The counter and prompt go first, then the confirmation is printed with the chosen count.
        RemoveWindow(&app->countWindow);
        ClearPrompt(app);
        BagApp_ShowQuantityArrows(app, false);
        ShowTossPrompt(app);
        return BAG_APP_STATE_TOSS_PROMPT;
    }
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        RemoveWindow(&app->countWindow);
        ClearPrompt(app);
        BagApp_ShowQuantityArrows(app, false);
        BagApp_ClearMessage(app);
        BagApp_SetCursorPalette(app, 1);
        return BAG_APP_STATE_LIST;
    }
    return BAG_APP_STATE_TOSS_QUANTITY;
}

u32 BagApp_TossPromptStep(BagApp *app)
{
    if (!BagApp_MessageDone(app)) {
        return BAG_APP_STATE_TOSS_PROMPT;
    }
    OpenYesNo(app);
    return BAG_APP_STATE_TOSS_CONFIRM;
}

// A yes only prints the result. The items are removed one state later, when that text is done, so
// the name and count are still valid while it is built.
u32 BagApp_TossConfirmStep(BagApp *app)
{
    const s32 answer = YesNoStep(app);
    if (answer < 0) {
        return BAG_APP_STATE_TOSS_CONFIRM;
    }
    if (answer == 1) {
        EndSequence(app);
        return BAG_APP_STATE_LIST;
    }
    SetItemName(app, 0, app->count != 1);
    StringTemplate_SetNumber(app->words, 1, app->count, 3, NUMBER_FILL_LEFT_ALIGN, 1);
    BagApp_FormatText(app, kTossed);
    BagApp_PrintMessage(app);
    return BAG_APP_STATE_TOSS_REMOVE;
}

u32 BagApp_TossRemoveStep(BagApp *app)
{
    if (!BagApp_MessageDone(app)) {
        return BAG_APP_STATE_TOSS_REMOVE;
    }
    // Set before the removal, because that rebuilds the list while the message is still on screen;
    // TossDoneStep clears it after the player's key.
    app->holdDescription = 1;
    BagApp_RemoveSelectedItems(app);
    return BAG_APP_STATE_TOSS_DONE;
}

u32 BagApp_TossDoneStep(BagApp *app)
{
    if (!BagApp_MessageDone(app) || !BagApp_KeyOrTouch()) {
        return BAG_APP_STATE_TOSS_DONE;
    }
    app->holdDescription = 0;
    EndSequence(app);
    return BAG_APP_STATE_LIST;
}

u32 BagApp_SellSelected(BagApp *app)
{
    // The money window opens here and stays through all the sell states. Each way back to the sell
    // list has to remove it.
    AddCountWindow(app, &app->moneyWindow, 1, 1, 10, 4, 871);
    BagApp_SetCursorPalette(app, 2);
    DrawMoney(app);
    const u16 item = SelectedItem(app);
    SetItemName(app, 0, false);
    // Holds the full price for the zero test and is replaced by the half price once the item
    // proves sellable.
    app->unitPrice = Param(item, ITEM_PARAM_PRICE);
    if (Param(item, ITEM_PARAM_IMPORTANT) != 0 || app->unitPrice == 0) {
        BagApp_FormatText(app, kCannotSell);
        BagApp_PrintMessage(app);
        // Shares the last state of a finished sale, which waits for a key and then clears up; no
        // money or item has changed.
        return BAG_APP_STATE_SELL_DONE;
    }
    app->count = 1;
    app->unitPrice = BagApp_SaleUnitPrice(item);
    // A single item needs no counter, so the price question follows directly with the count of 1
    // set above.
    if (app->heldQuantity == 1) {
        StringTemplate_SetNumber(app->words, 0, static_cast<s32>(app->unitPrice), 6, NUMBER_FILL_LEFT_ALIGN, 1);
        BagApp_FormatText(app, kSellPrice);
        BagApp_PrintMessage(app);
        return BAG_APP_STATE_SELL_CONFIRM_PROMPT;
    }
    BagApp_FormatText(app, kSellHowMany);
    BagApp_PrintMessage(app);
    return BAG_APP_STATE_SELL_PROMPT;
}

u32 BagApp_SellPromptStep(BagApp *app)
{
    if (!BagApp_MessageDone(app)) {
        return BAG_APP_STATE_SELL_PROMPT;
    }
    // Holding 250 gives a maximum of 99, so a larger stack takes several sales.
    app->maximum = BagApp_SaleMaximum(app->heldQuantity);
    AddCountWindow(app, &app->countWindow, 19, 13, 12, 4, 823);
    DrawSellCount(app);
    BagApp_SetQuantityArrows(app, true);
    return BAG_APP_STATE_SELL_QUANTITY;
}

u32 BagApp_SellQuantityStep(BagApp *app)
{
    const u32 change = AdjustCount(app);
    if (change != 0) {
        if (change == 1) {
            DrawSellCount(app);
        }
        return BAG_APP_STATE_SELL_QUANTITY;
    }
    const u32 keys = Input_NewKeys();
    const bool centre = BagApp_CentrePressed(app);
    if ((keys & INPUT_KEY_A) || centre) {
        if (centre) {
            BagApp_StartCentreButton(app);
        } else {
            Sound_PlayEffect(kSound);
        }
        BagApp_ShowQuantityArrows(app, false);
        RemoveWindow(&app->countWindow);
        // Only the total is shown here; count and unit price stay stored apart, as SellStep
        // multiplies them again for the payment.
        StringTemplate_SetNumber(app->words, 0, static_cast<s32>(app->count * app->unitPrice), 6,
            NUMBER_FILL_LEFT_ALIGN, 1);
        BagApp_FormatText(app, kSellPrice);
        BagApp_PrintMessage(app);
        return BAG_APP_STATE_SELL_CONFIRM_PROMPT;
    }
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        // Every way out of the sale resets the unit price, so none is left over for the next item.
        app->unitPrice = 0;
        BagApp_ShowQuantityArrows(app, false);
        RemoveWindow(&app->countWindow);
        RemoveWindow(&app->moneyWindow);
        EndSequence(app);
        return BAG_APP_STATE_SELL_LIST;
    }
    return BAG_APP_STATE_SELL_QUANTITY;
}

u32 BagApp_SellConfirmPromptStep(BagApp *app)
{
    if (!BagApp_MessageDone(app)) {
        return BAG_APP_STATE_SELL_CONFIRM_PROMPT;
    }
    OpenYesNo(app);
    return BAG_APP_STATE_SELL_CONFIRM;
}

u32 BagApp_SellConfirmStep(BagApp *app)
{
    const s32 answer = YesNoStep(app);
    if (answer < 0) {
        return BAG_APP_STATE_SELL_CONFIRM;
    }
    if (answer == 1) {
        app->unitPrice = 0;
        RemoveWindow(&app->moneyWindow);
        EndSequence(app);
        return BAG_APP_STATE_SELL_LIST;
    }
    // Slot 0 is the name, plural from two items up, and slot 1 the total paid.
    SetItemName(app, 0, app->count >= 2);
    StringTemplate_SetNumber(app->words, 1, static_cast<s32>(app->count * app->unitPrice), 6, NUMBER_FILL_LEFT_ALIGN,
        1);
    BagApp_FormatText(app, kSold);
    BagApp_PrintMessage(app);
    return BAG_APP_STATE_SELL;
}

u32 BagApp_SellStep(BagApp *app)
{
    if (!BagApp_MessageDone(app)) {
        return BAG_APP_STATE_SELL;
    }
    Sound_PlayEffect(kSaleSound);
    if (app->trainerInfo != nullptr) {
        // Paid before DrawMoney, so the window shows the new sum, and before SellDoneStep clears
        // the unit price.
        TrainerInfo_AddMoney(app->trainerInfo, static_cast<u32>(app->count) * app->unitPrice);
    }
    app->args->saleCounter = BagApp_CountSale(app->args->saleCounter, static_cast<u16>(app->count));
    DrawMoney(app);
    app->holdDescription = 1;
    BagApp_RemoveSelectedItems(app);
    return BAG_APP_STATE_SELL_DONE;
}

u32 BagApp_SellDoneStep(BagApp *app)
{
    if (!BagApp_MessageDone(app) || !BagApp_KeyOrTouch()) {
        return BAG_APP_STATE_SELL_DONE;
    }
    app->holdDescription = 0;
    app->unitPrice = 0;
    RemoveWindow(&app->moneyWindow);
    EndSequence(app);
    return BAG_APP_STATE_SELL_LIST;
}

void BagApp_RemoveSelectedItems(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    // The count is signed, and a negative one would become a huge amount in the cast below.
    if (entry == nullptr || app->count <= 0) {
        return;
    }
    const u32 rows = BagApp_CountItemRows(entry->slots, entry->pocket);
    BagPocket_RemoveItem(entry->slots, rows, SelectedItem(app), static_cast<u32>(app->count), BAG_APP_HEAP);
    // The last of a stack may be gone, so the list is rebuilt from the pocket's remaining rows.
    BagApp_RebuildList(app);
}

// For leaving in the middle of an action. It releases whichever menu, yes/no box, count or money
// window is still open, while the prompt window is at most cleared and not removed.
void BagApp_FreeActionMenus(BagApp *app)
{
    CloseItemMenu(app);
    if (app->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(app->yesNo, BAG_APP_HEAP);
        app->yesNo = nullptr;
    }
    RemoveWindow(&app->countWindow);
    RemoveWindow(&app->moneyWindow);
}
