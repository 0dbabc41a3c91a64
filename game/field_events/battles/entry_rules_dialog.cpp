/*
 * Lets the player pick a set of entry rules from a list, then check the party against it or read
 * its details. EntryRulesDialog_StartTask allocates what the dialogue keeps for its whole life and
 * starts EntryRulesDialog_Task, which does one step per call and moves through the Step values.
 * Windows and menus come and go with the steps; the Close and Remove helpers do nothing for what
 * is already gone. The chosen set stays in the field's entryRules and the outcome in the caller's
 * result word, and both outlast the dialogue.
 */
#include "game/field_events/battles/entry_rules_dialog.h"

#include "game/data/kinds/entry_rules_check.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace {

// The dialogue's record and the size table live on this heap; texts, lists and menus go on kHeap.
constexpr u32 kWorkHeap = HEAP_ID_FIELD;
constexpr u32 kHeap = 4;
constexpr u32 kStringLength = 180;
constexpr u8 kLayer = 3;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kPalette = 13;
constexpr u8 kListLeft = 1;
constexpr u8 kListTop = 1;
constexpr u8 kListWidth = 16;
// The list and the details both start at tile 1 and so cannot be open together; the task closes
// one before it opens the other. The actions are open beside the list and start at 513, which
// leaves the list 512 tiles, or 32 rows of 16. The frame's tiles at 985 lie past the actions' 513
// to 566.
constexpr u16 kListBaseTile = 1;
constexpr u8 kActionLeft = 22;
constexpr u8 kActionTop = 10;
constexpr u8 kActionWidth = 9;
constexpr u8 kActionHeight = 6;
constexpr u16 kActionBaseTile = 513;
constexpr u8 kDetailsLeft = 4;
constexpr u8 kDetailsTop = 2;
constexpr u8 kDetailsWidth = 24;
constexpr u8 kDetailsHeight = 19;
constexpr u16 kDetailsBaseTile = 1;
constexpr u8 kClearColour = 15;
constexpr u32 kFont = 0;
constexpr u32 kAtOnce = 255;

constexpr u32 kFirstItemEntry = 123;
// Returned by the first item of the list. The rule sets return their index from 0 up, so this must
// stay above the highest index.
constexpr intptr_t kFirstItemValue = 12;
constexpr u32 kRuleItemEntry = 113;
constexpr u32 kBackEntry = 114;
constexpr u32 kCheckEntry = 115;
constexpr u32 kShowEntry = 116;
constexpr intptr_t kCheckValue = 1;
constexpr intptr_t kShowValue = 2;

constexpr u32 kHeadingEntry = 95;
constexpr u32 kHeadingX = 57;
constexpr u32 kLabelEntry = 75;
constexpr u32 kLabelX = 2;
constexpr u32 kRowTop = 16;
// Nine rows put the last one at 16 + 8 * 15 = 136, inside the 152 pixels of the details window.
constexpr u32 kRowStep = 15;
// The last pixel column of the details window, which is 24 tiles or 192 pixels wide.
constexpr s32 kValueRight = 191;
constexpr u32 kDetailRows = 9;
constexpr u32 kNoLimit = 96;

// kEnd has no case of its own in the task: it falls to the default, which frees the dialogue, as
// would an unknown value.
enum Step : u32 {
    kPrompt = 0,
    kOpenList = 1,
    kListInput = 2,
    kOpenActions = 3,
    kActionInput = 4,
    kCheck = 5,
    kCheckMessage = 6,
    kShowDetails = 7,
    kDetailsInput = 8,
    kBackToActions = 9,
    kEnd = 11,
};

// Zeroed when allocated, so null pointers and unused windows show what is not open. FreeDialog
// relies on this at whatever step the dialogue stops.
struct EntryRulesDialog {
    ListMenu *list;
    ListMenu *actions;
    StringList *listItems;
    StringList *actionItems;
    FieldSystem *fieldSystem;
    // The first string holds a message as loaded, the second the text with its words filled in,
    // the third the name of a rule set. ShowMessage overwrites the first two.
    String *strings[4];
    Window details;
    Window listWindow;
    Window actionWindow;
    Window messageWindow;
    StringTemplate *words;
    MessageLoader *loader;
    EntryRulesSizeTable *sizes;
    // The caller's word for the outcome. It may be null; otherwise it must stay valid until the
    // task ends.
    u16 *result;
    u8 printerId;
    // The rows on which the two menus' cursors stood. They are kept when a menu closes, so that it
    // reopens on the same row.
    u16 listRow;
    u16 actionRow;
    // The row CursorMoved saw last. The two menus share it, so it must be set to the right row
    // whenever input passes from one menu to the other.
    u16 listIndex;
    u32 step;
};

SaveData *Save(EntryRulesDialog *dialog)
{
    return dialog->fieldSystem->saveData;
}

u32 RuleSetCount(EntryRulesDialog *dialog)
{
    return SaveData_GetCustomEntryRules(Save(dialog), 0) != nullptr ? ENTRY_RULES_BUILT_IN_COUNT + 1
                                                                    : ENTRY_RULES_BUILT_IN_COUNT;
}

// The rule set under the list's cursor: its first row holds the extra item.
u32 CurrentRuleIndex(EntryRulesDialog *dialog)
{
    // The list shows all its rows without scrolling, so the cursor row alone names the item: row 3
    // is rule set 2. The last row, the way back, does not matter here because the actions open for
    // a rule set alone.
    return dialog->listRow > 0 ? dialog->listRow - 1u : 0u;
}

void StoreResult(EntryRulesDialog *dialog, u16 value)
{
    if (dialog->result != nullptr) {
        *dialog->result = value;
    }
}

void SetChosenRules(EntryRulesDialog *dialog, const EntryRules *rules)
{
    // The field gets the pointer itself, not a copy, so the rule set must live as long as the
    // field uses it. Null stands for no rules.
    dialog->fieldSystem->entryRules = const_cast<EntryRules *>(rules);
}

void ShowMessage(EntryRulesDialog *dialog, u32 entry)
{
    Window *window = &dialog->messageWindow;
    const Options *options = SaveData_GetOptions(Save(dialog));
    // The window and its frame are made for the first message and reused for later ones, until
    // RemoveMessage takes them down.
    if (!Window_IsInUse(window)) {
        FieldMessage_AddWindow(dialog->fieldSystem->bgConfig, window, kLayer);
        FieldMessage_DrawFrame(window, options);
    } else {
        FieldMessage_ClearWindow(window);
    }
    MessageLoader_GetString(dialog->loader, entry, dialog->strings[0]);
    // A caller whose message contains words must fill their slots beforehand. The printing may go
    // on after this returns, so the steps ask printerId whether it is done before they act.
    StringTemplate_Format(dialog->words, dialog->strings[1], dialog->strings[0]);
    dialog->printerId = FieldMessage_PrintText(window, dialog->strings[1], options, 1);
}

void RemoveMessage(EntryRulesDialog *dialog)
{
    Window *window = &dialog->messageWindow;
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void AddFramed(EntryRulesDialog *dialog, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile)
{
    BgConfig *bg = dialog->fieldSystem->bgConfig;
    Window_Add(bg, window, kLayer, left, top, width, height, kPalette, baseTile);
    WindowFrame_LoadGraphics(bg, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
}

void RemoveFramed(Window *window)
{
    if (Window_IsInUse(window)) {
        // The frame is cleared through the window, so the window is removed last.
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void CursorMoved(ListMenu *menu, intptr_t, u8 onCreate)
{
    auto *dialog = reinterpret_cast<EntryRulesDialog *>(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_USER_DATA));
    // The callback made while a menu is being created is ignored. Later ones play the sound when
    // the row differs from the last one seen, so a callback without a move is silent.
    if (dialog == nullptr || onCreate != 0) {
        return;
    }
    u16 index = 0;
    ListMenu_GetCurrentIndex(menu, &index);
    if (index != dialog->listIndex) {
        dialog->listIndex = index;
        Sound_PlayEffect(ENTRY_RULES_DIALOG_SOUND);
    }
}

ListMenuTemplate MenuTemplate(EntryRulesDialog *dialog, StringList *items, Window *window, u16 count)
{
    ListMenuTemplate t {};
    t.items = items;
    t.cursorCallback = CursorMoved;
    t.window = window;
    t.itemCount = count;
    t.rowsShown = count;
    t.headerX = 0;
    t.itemX = 8;
    t.cursorX = 0;
    t.topY = 0;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.letterSpacing = 0;
    t.extraRowSpacing = 0;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.font = kFont;
    t.cursorHidden = 0;
    t.userData = dialog;
    return t;
}

void OpenList(EntryRulesDialog *dialog)
{
    const u32 sets = RuleSetCount(dialog);
    // Two rows more than there are sets: one for the item at the top and one for the way back. A
    // row is 2 tiles high, hence sets * 2 + 4 for the window: 4 sets give 6 rows and 12 tiles.
    const u16 count = static_cast<u16>(sets + 2);
    if (!Window_IsInUse(&dialog->listWindow)) {
        dialog->listItems = StringList_New(count, kHeap);
        if (dialog->listItems == nullptr) {
            return;
        }
        StringList_AddFromMessage(dialog->listItems, dialog->loader, kFirstItemEntry, kFirstItemValue);
        for (u32 index = 0; index < sets; index++) {
            // The name fills slot 0 of the item's message, and the formatted text becomes the item
            // with the rule index as its value.
            EntryRules_GetName(Save(dialog), index, dialog->strings[2], kHeap);
            StringTemplate_SetSlot(dialog->words, 0, dialog->strings[2], nullptr);
            MessageLoader_GetString(dialog->loader, kRuleItemEntry, dialog->strings[0]);
            StringTemplate_Format(dialog->words, dialog->strings[1], dialog->strings[0]);
            StringList_AddString(dialog->listItems, dialog->strings[1], static_cast<intptr_t>(index));
        }
        StringList_AddFromMessage(dialog->listItems, dialog->loader, kBackEntry, MENU_CANCELLED);
        AddFramed(dialog, &dialog->listWindow, kListLeft, kListTop, kListWidth, static_cast<u8>(sets * 2 + 4),
            kListBaseTile);
    }
    // A list that is already open is left as it is. Without items there is no menu, and the null
    // list tells the caller so.
    if (dialog->list != nullptr || dialog->listItems == nullptr) {
        return;
    }
    if (dialog->listRow >= count) {
        dialog->listRow = 0;
    }
    const ListMenuTemplate t = MenuTemplate(dialog, dialog->listItems, &dialog->listWindow, count);
    // The callback made at creation does not store the row, so it is set here; otherwise the next
    // callback could play a sound without a move.
    dialog->listIndex = dialog->listRow;
    dialog->list = ListMenu_New(&t, 0, dialog->listRow, static_cast<u8>(kHeap));
}

void CloseList(EntryRulesDialog *dialog)
{
    if (dialog->list != nullptr) {
        // Freeing the menu writes its cursor row to listRow. CheckParty and ShowDetails run after
        // the list is closed and still find the chosen set through it.
        ListMenu_Free(dialog->list, nullptr, &dialog->listRow);
        dialog->list = nullptr;
    }
    RemoveFramed(&dialog->listWindow);
    if (dialog->listItems != nullptr) {
        StringList_Free(dialog->listItems);
        dialog->listItems = nullptr;
    }
}

// Opens the menu for the chosen rule set beside the list, which stays on screen. When its items
// cannot be allocated, actions stays null and the task goes back to the list.
void OpenActions(EntryRulesDialog *dialog)
{
    constexpr u16 kCount = 3;
    dialog->actionItems = StringList_New(kCount, kHeap);
    if (dialog->actionItems == nullptr) {
        return;
    }
    StringList_AddFromMessage(dialog->actionItems, dialog->loader, kCheckEntry, kCheckValue);
    StringList_AddFromMessage(dialog->actionItems, dialog->loader, kShowEntry, kShowValue);
    StringList_AddFromMessage(dialog->actionItems, dialog->loader, kBackEntry, MENU_CANCELLED);
    AddFramed(dialog, &dialog->actionWindow, kActionLeft, kActionTop, kActionWidth, kActionHeight, kActionBaseTile);
    if (dialog->actionRow >= kCount) {
        dialog->actionRow = 0;
    }
    const ListMenuTemplate t = MenuTemplate(dialog, dialog->actionItems, &dialog->actionWindow, kCount);
    dialog->listIndex = dialog->actionRow;
    dialog->actions = ListMenu_New(&t, 0, dialog->actionRow, static_cast<u8>(kHeap));
}

void CloseActions(EntryRulesDialog *dialog)
{
    if (dialog->actions != nullptr) {
        ListMenu_Free(dialog->actions, nullptr, &dialog->actionRow);
        dialog->actions = nullptr;
    }
    RemoveFramed(&dialog->actionWindow);
    if (dialog->actionItems != nullptr) {
        StringList_Free(dialog->actionItems);
        dialog->actionItems = nullptr;
    }
}

void ShowDetails(EntryRulesDialog *dialog)
{
    Window_Add(dialog->fieldSystem->bgConfig, &dialog->details, kLayer, kDetailsLeft, kDetailsTop, kDetailsWidth,
        kDetailsHeight, kPalette, kDetailsBaseTile);
    WindowFrame_LoadGraphics(dialog->fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    WindowFrame_DrawStandard(&dialog->details, 0, kFrameTile, kFramePalette);
    EntryRulesDialog_DrawDetails(dialog->fieldSystem, &dialog->details, CurrentRuleIndex(dialog));
    Window_PutAndCopy(&dialog->details);
}

// Sets the next step itself: kEnd when the party fits, kCheckMessage when it does not. The field's
// entryRules keeps pointing at the chosen set in both cases.
void CheckParty(EntryRulesDialog *dialog)
{
    const u32 index = CurrentRuleIndex(dialog);
    const EntryRules *rules = EntryRules_GetByIndex(Save(dialog), index);
    const u32 check = EntryRules_CheckParty(rules, SaveData_GetParty(Save(dialog)), dialog->sizes);
    if (check == ENTRY_RULES_FIT) {
        StoreResult(dialog, ENTRY_RULES_DIALOG_FITS);
        dialog->step = kEnd;
        return;
    }
    Sound_PlayEffect(ENTRY_RULES_DIALOG_FAIL_SOUND);
    EntryRules_GetName(Save(dialog), index, dialog->strings[2], kHeap);
    StringTemplate_SetSlot(dialog->words, 0, dialog->strings[2], nullptr);
    // Slot 0 has the name of the set; slot 1 gets the limit that was missed. A result other than
    // too few eligible creatures is reported as the level total.
    if (check == ENTRY_RULES_TOO_FEW_ELIGIBLE) {
        StringTemplate_SetNumber(dialog->words, 1, EntryRules_GetValue(rules, ENTRY_RULES_PARTY_SIZE), 1,
            NUMBER_FILL_SPACES, 1);
        ShowMessage(dialog, ENTRY_RULES_DIALOG_TOO_FEW);
    } else {
        StringTemplate_SetNumber(dialog->words, 1, EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL_TOTAL), 3,
            NUMBER_FILL_LEFT_ALIGN, 1);
        ShowMessage(dialog, ENTRY_RULES_DIALOG_LEVEL_SUM);
    }
    dialog->step = kCheckMessage;
}

// Works at any step and after a failed start. It leaves the field's entryRules and the result word
// alone, since they are what the dialogue hands to its caller.
void FreeDialog(EntryRulesDialog *dialog)
{
    CloseActions(dialog);
    CloseList(dialog);
    RemoveFramed(&dialog->details);
    RemoveMessage(dialog);
    if (dialog->words != nullptr) {
        StringTemplate_Free(dialog->words);
    }
    if (dialog->loader != nullptr) {
        MessageLoader_Free(dialog->loader);
    }
    for (String *string : dialog->strings) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    EntryRules_FreeSizeTable(dialog->sizes);
    Heap_Free(dialog);
}

bool NewPressOfAOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// The printed value text of one details row, right-aligned to x 191.
void PrintValue(Window *window, StringTemplate *words, MessageLoader *loader, u32 entry, u32 y, String *raw,
    String *text)
{
    MessageLoader_GetString(loader, entry, raw);
    StringTemplate_Format(words, text, raw);
    // A text 41 pixels wide starts at x 150; one wider than 191 starts at 0.
    const s32 left = kValueRight - Font_GetStringWidth(kFont, text, 0);
    TextPrinter_Add(window, kFont, text, left > 0 ? static_cast<u32>(left) : 0, y, kAtOnce, nullptr);
}

u32 FlagEntry(s32 value, u32 set, u32 clear)
{
    return value != 0 ? set : clear;
}

} // namespace

s32 EntryRules_ToInches(s32 decimetres)
{
    if (decimetres >= 0) {
        // Counts in tenths of an inch and adds 5 of them to round: 17 decimetres give 170000 / 254
        // = 669, then 674 / 10 = 67 inches. The product fits 32 bits up to 214748 decimetres.
        return (decimetres * 10000 / 254 + 5) / 10;
    }
    // The value is made positive before rounding and gets its sign back from the divisor, because
    // integer division cuts toward zero: -17 gives 674 / -10 = -67.
    return (decimetres * -10000 / 254 + 5) / -10;
}

s32 EntryRules_ToPounds(s32 kilograms)
{
    // Rounds to the nearest pound: 50 kilograms give 11023100 + 50000, which divides down to 110,
    // and -50 gives -110 below. Above 9740 kilograms the sum no longer fits 32 bits.
    if (kilograms >= 0) {
        return (kilograms * 220462 + 50000) / 100000;
    }
    return (50000 - kilograms * 220462) / -100000;
}

// Draws into a window the caller has made and loads its own messages and strings, so it needs
// nothing from the dialogue's record. If one of them or the rule set is missing, the window is
// filled and left without text.
void EntryRulesDialog_DrawDetails(FieldSystem *fieldSystem, Window *window, u32 ruleIndex)
{
    Window_FillColor(window, kClearColour);
    SaveData *save = fieldSystem->saveData;
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES,
        ENTRY_RULES_MESSAGE_BANK, kHeap);
    StringTemplate *words = StringTemplate_New(kHeap);
    String *raw = String_New(kStringLength, kHeap);
    String *text = String_New(kStringLength, kHeap);
    String *name = String_New(kStringLength, kHeap);
    const EntryRules *rules = EntryRules_GetByIndex(save, ruleIndex);
    if (loader != nullptr && words != nullptr && raw != nullptr && text != nullptr && name != nullptr
        && rules != nullptr) {
        EntryRules_GetName(save, ruleIndex, name, kHeap);
        // Slot 0 holds the name here and the numbers of the rows later, so the heading has to be
        // formatted before the loop.
        StringTemplate_SetSlot(words, 0, name, nullptr);
        MessageLoader_GetString(loader, kHeadingEntry, raw);
        StringTemplate_Format(words, text, raw);
        TextPrinter_Add(window, kFont, text, kHeadingX, 0, kAtOnce, nullptr);
        for (u32 row = 0; row < kDetailRows; row++) {
            const u32 y = row * kRowStep + kRowTop;
            MessageLoader_GetString(loader, kLabelEntry + row, raw);
            TextPrinter_Add(window, kFont, raw, kLabelX, y, kAtOnce, nullptr);
            u32 entry = kNoLimit;
            switch (row) {
            case 0:
                StringTemplate_SetNumber(words, 0, EntryRules_GetValue(rules, ENTRY_RULES_PARTY_SIZE), 1,
                    NUMBER_FILL_SPACES, 1);
                entry = 84;
                break;
            case 1:
                StringTemplate_SetNumber(words, 0, EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL), 3,
                    NUMBER_FILL_LEFT_ALIGN, 1);
                entry = 85;
                break;
            case 2: {
                const s32 sum = EntryRules_GetValue(rules, ENTRY_RULES_MAX_LEVEL_TOTAL);
                // A total of 0 means no limit and leaves entry at kNoLimit; height and weight
                // below follow the same rule.
                if (sum != 0) {
                    StringTemplate_SetNumber(words, 0, sum, 3, NUMBER_FILL_LEFT_ALIGN, 1);
                    entry = 86;
                }
                break;
            }
            case 3: {
                const s32 inches = EntryRules_ToInches(EntryRules_GetValue(rules, ENTRY_RULES_HEIGHT));
                if (inches != 0) {
                    // 67 inches become 5 and 07. The sign is not part of the numbers but picks the
                    // message; quotient and remainder both carry it, so abs is taken of each.
                    StringTemplate_SetNumber(words, 0, std::abs(inches / 12), 2, NUMBER_FILL_LEFT_ALIGN, 1);
                    StringTemplate_SetNumber(words, 1, std::abs(inches % 12), 2, NUMBER_FILL_ZEROS, 1);
                    entry = inches < 0 ? 87 : 88;
                }
                break;
            }
            case 4: {
                const s32 pounds = EntryRules_ToPounds(EntryRules_GetValue(rules, ENTRY_RULES_WEIGHT));
                if (pounds != 0) {
                    StringTemplate_SetNumber(words, 0, std::abs(pounds), 3, NUMBER_FILL_LEFT_ALIGN, 1);
                    entry = pounds < 0 ? 89 : 90;
                }
                break;
            }
            case 5:
                entry = FlagEntry(EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_0), 91, 92);
                break;
            case 6:
                entry = FlagEntry(EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_1), 91, 92);
                break;
            case 7:
                entry = FlagEntry(EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_2), 91, 92);
                break;
            default:
                entry = FlagEntry(EntryRules_GetValue(rules, ENTRY_RULES_RULE_BIT_3), 93, 94);
                break;
            }
            PrintValue(window, words, loader, entry, y, raw, text);
        }
    }
    for (String *string : { raw, text, name }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

s32 EntryRulesDialog_Task(FieldTask *task)
{
    auto *dialog = static_cast<EntryRulesDialog *>(FieldTask_GetEnv(task));
    if (dialog == nullptr) {
        return 1;
    }
    // A case sets the next step or leaves it to run again at the next call. Returning 0 keeps the
    // task going; the default case frees the record and returns 1.
    switch (dialog->step) {
    case kPrompt:
        ShowMessage(dialog, ENTRY_RULES_DIALOG_PROMPT);
        dialog->step = kOpenList;
        break;
    case kOpenList:
        if (!FieldMessage_IsPrinterDone(dialog->printerId)) {
            break;
        }
        OpenList(dialog);
        // Without its menu the dialogue can only be left.
        if (dialog->list == nullptr) {
            StoreResult(dialog, ENTRY_RULES_DIALOG_CANCELLED);
            dialog->step = kEnd;
            break;
        }
        dialog->step = kListInput;
        break;
    case kListInput: {
        const intptr_t chosen = ListMenu_ProcessInput(dialog->list);
        // Read at each call while the list has the input, because the actions open with the list
        // still there and CurrentRuleIndex depends on this row.
        ListMenu_GetScrollAndCursor(dialog->list, nullptr, &dialog->listRow);
        if (chosen == MENU_NOTHING_CHOSEN) {
            break;
        }
        Sound_PlayEffect(ENTRY_RULES_DIALOG_SOUND);
        if (chosen == MENU_CANCELLED || chosen == kFirstItemValue) {
            // The player may have chosen a set, backed out of its actions and then left the list,
            // so the earlier choice is taken back here.
            SetChosenRules(dialog, nullptr);
            CloseList(dialog);
            StoreResult(dialog,
                chosen == MENU_CANCELLED ? ENTRY_RULES_DIALOG_CANCELLED : ENTRY_RULES_DIALOG_FIRST_ITEM);
            dialog->step = kEnd;
            break;
        }
        SetChosenRules(dialog, EntryRules_GetByIndex(Save(dialog), static_cast<u32>(chosen)));
        dialog->step = kOpenActions;
        break;
    }
    case kOpenActions:
        OpenActions(dialog);
        // The list is still open, so without an action menu its input simply goes on.
        dialog->step = dialog->actions != nullptr ? kActionInput : kListInput;
        break;
    case kActionInput: {
        const intptr_t chosen = ListMenu_ProcessInput(dialog->actions);
        if (chosen == MENU_NOTHING_CHOSEN) {
            break;
        }
        Sound_PlayEffect(ENTRY_RULES_DIALOG_SOUND);
        if (chosen == kCheckValue || chosen == kShowValue) {
            // Both menus go before either step: the details need the list's tiles, and the check
            // ends the dialogue or returns to the prompt, from where the list is built anew.
            CloseList(dialog);
            CloseActions(dialog);
            dialog->step = chosen == kCheckValue ? kCheck : kShowDetails;
            break;
        }
        CloseActions(dialog);
        // The actions left their own row here. Without this the list would play a sound for a move
        // the player did not make.
        dialog->listIndex = dialog->listRow;
        dialog->step = kListInput;
        break;
    }
    case kCheck:
        CheckParty(dialog);
        break;
    case kCheckMessage:
        // The message must be printed in full before a key counts, so an early press does not skip
        // it.
        if (FieldMessage_IsPrinterDone(dialog->printerId) && NewPressOfAOrB()) {
            dialog->step = kPrompt;
        }
        break;
    case kShowDetails:
        RemoveMessage(dialog);
        ShowDetails(dialog);
        dialog->step = kDetailsInput;
        break;
    case kDetailsInput:
        if (!NewPressOfAOrB()) {
            break;
        }
        RemoveFramed(&dialog->details);
        ShowMessage(dialog, ENTRY_RULES_DIALOG_PROMPT);
        // The list comes back together with the prompt, on the remembered row, so that the actions
        // can reopen beside it for the same set.
        OpenList(dialog);
        dialog->step = kBackToActions;
        break;
    case kBackToActions:
        if (FieldMessage_IsPrinterDone(dialog->printerId)) {
            dialog->step = dialog->list != nullptr ? kOpenActions : kEnd;
        }
        break;
    default:
        FreeDialog(dialog);
        return 1;
    }
    return 0;
}

bool EntryRulesDialog_StartTask(FieldSystem *fieldSystem, u16 *resultVar)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr || fieldSystem->saveData == nullptr
        || fieldSystem->bgConfig == nullptr) {
        return false;
    }
    auto *dialog = static_cast<EntryRulesDialog *>(Heap_AllocFromTail(kWorkHeap, sizeof(EntryRulesDialog)));
    if (dialog == nullptr) {
        return false;
    }
    std::memset(dialog, 0, sizeof *dialog);
    dialog->fieldSystem = fieldSystem;
    dialog->result = resultVar;
    for (String *&string : dialog->strings) {
        string = String_New(kStringLength, kHeap);
    }
    dialog->words = StringTemplate_New(kHeap);
    dialog->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, ENTRY_RULES_DIALOG_BANK, kHeap);
    dialog->sizes = EntryRules_NewSizeTable(kWorkHeap);
    // The parts are tested together after the last allocation, since FreeDialog can free a partly
    // filled record. A false return leaves the result word unwritten.
    bool ready = dialog->words != nullptr && dialog->loader != nullptr && dialog->sizes != nullptr;
    for (String *string : dialog->strings) {
        ready = ready && string != nullptr;
    }
    if (!ready) {
        FreeDialog(dialog);
        return false;
    }
    // Comes after the test above, so a start that lacks memory for its parts leaves the field's
    // earlier rules as they were.
    SetChosenRules(dialog, nullptr);
    // The field loads no text colours of its own yet: the dialogue brings them.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    if (FieldTask_Call(fieldSystem->task, EntryRulesDialog_Task, dialog) == nullptr) {
        FreeDialog(dialog);
        return false;
    }
    return true;
}
