// The move tutors: whether a party creature can learn any of a tutor's
// moves, the list of those moves, what a move costs, paying for it, and
// the window showing the cost. A move in no tutor row is a failed check:
// it costs nothing that can be held (746 answers 0), is paid with nothing,
// and the cost window shows row 0. A slot past the party count has no
// creature and learns nothing.
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_menu.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/creatures/tutor_moves.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

namespace {

// Script commands read their operands from the running script, look up a party slot or a move's
// row, and answer through a script variable or a window. Learnable moves and prices both come from
// the tutor move table, and a row index links the two. The list command pauses the script until
// its result variable stops being pending; the others finish at once. The cost window lives in the
// script manager's list-menu field, which is how the separate close command finds it again.
constexpr u32 kHeap = 32;
// Only the list command gives this slot a meaning of its own: it lists a tutor's moves without
// asking what a creature can learn.
constexpr u16 kNoCreature = 255;
// Room for every row of the table, should one tutor own them all, plus the closing entry.
constexpr u32 kListEntries = TUTOR_ROW_COUNT + 1;
constexpr u32 kMoveNameBank = 647;
constexpr u32 kCommonBank = 361;
constexpr u32 kClosingEntry = 5;
constexpr u8 kListLeft = 20;
constexpr u8 kListTop = 1;
constexpr u8 kCostWidth = 10;
constexpr u8 kCostHeight = 16;
constexpr u32 kCostFont = 0;
constexpr u32 kCostLabels[TUTOR_COST_ITEMS] = { 273, 274, 275, 276 };
constexpr u32 kCostAmount = 277;
constexpr u32 kCostDigits = 3;
constexpr u32 kNumberStyle = 1;
constexpr int kCharacterSet = 1;
constexpr u32 kLineHeight = 16;

// Gives null without save data or a party, and for a slot at or past the count: with three
// creatures, slots 0 to 2 are looked up and slot 3 is not.
const CreatureRecord *SlotCreature(ScriptContext *context, u32 slot)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    return party == nullptr || slot >= Party_GetCount(party) ? nullptr : Party_GetCreature(party, slot);
}

// The move's row; a move the table lacks is reported and gives none.
s32 RowOf(u32 move)
{
    const s32 row = TutorMoves_FindRow(move);
    if (row == TUTOR_NO_ROW) {
        Debug_AssertFailed();
    }
    // The missing-row value is passed on after the report, so callers must compare against it
    // before casting the row to an unsigned index.
    return row;
}

// Looks the variable up afresh from the id in register 0, so that register must be set before the
// first call and left alone while the list is open.
u16 *ListResult(ScriptContext *context)
{
    return ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
}

s32 WaitForList(ScriptContext *context)
{
    const u16 *result = ListResult(context);
    // A variable that cannot be found ends the wait too; otherwise the script would never resume.
    return result == nullptr || *result != SCRIPT_LIST_RESULT_PENDING ? 1 : 0;
}

void AddOfferedMoves(ScriptListWindow *window, const CreatureRecord *creature, u32 slot, u32 tutor)
{
    u8 rows[TUTOR_ROW_COUNT];
    u32 count = 0;
    if (slot == kNoCreature) {
        for (u32 row = 0; row < TUTOR_ROW_COUNT; row++) {
            if (TutorMoves_GetRow(row).tutor == tutor) {
                rows[count++] = static_cast<u8>(row);
            }
        }
    } else {
        // Here a null creature stands for an empty slot. The buffer has one place per table row,
        // so the rows found always fit.
        count = TutorMoves_ListOffered(creature, tutor, rows);
    }
    for (u32 i = 0; i < count; i++) {
        const u16 move = TutorMoves_GetRow(rows[i]).move;
        // The move number serves twice, as the entry's message in the move name bank and as the
        // value the choice yields.
        ScriptListWindow_AddEntry(window, nullptr, move, move);
    }
}

void PrintLine(Window *window, const ScriptWindow *record, u32 message, u32 line)
{
    String *text = FieldMenu_NewText(record, message);
    if (text != nullptr) {
        TextPrinter_Add(window, kCostFont, text, 0, line * kLineHeight, TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
        String_Free(text);
    }
}

} // namespace

s32 ScriptCmd_CheckTutorMovesAvailable(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 tutor = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    u8 rows[TUTOR_ROW_COUNT];
    // Only the count matters here; the rows are discarded. Slot 255 gets no special treatment,
    // unlike in the list command.
    ScriptVar_Store(result, TutorMoves_ListOffered(SlotCreature(context, slot), tutor, rows) != 0 ? 1 : 0);
    return 0;
}

s32 ScriptCmd_ShowTutorMoveList(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 tutor = ScriptContext_ReadValue(context);
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Must come before the window is made, since ListResult reads this register both for the
    // window and on every check of the wait.
    context->registers[0] = varId;
    MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMoveNameBank, kHeap);
    ScriptListWindow* window = ScriptListWindow_New(context->fieldSystem, kListEntries, names, true,
        ScriptContext_GetStringTemplate(context), kListLeft, kListTop, 0, true, ListResult(context),
        ScriptContext_GetManager(context));
    if (window == nullptr) {
        return 0;
    }
    // The slot goes along with the creature because a null creature alone cannot tell slot 255
    // from an empty one.
    AddOfferedMoves(window, SlotCreature(context, slot), slot, tutor);
    // Added last and unconditionally, so even a tutor with nothing to offer shows a list that can
    // be left.
    ScriptListWindow_AddEntryFromBank(window, kCommonBank, kClosingEntry, SCRIPT_LIST_RESULT_CANCELLED, kHeap);
    ScriptListWindow_Show(window);
    ScriptContext_Pause(context, WaitForList);
    return 1;
}

s32 ScriptCmd_CheckTutorMoveCost(ScriptContext *context)
{
    const u16 move = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const s32 row = RowOf(move);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (row == TUTOR_NO_ROW || bag == nullptr) {
        ScriptVar_Store(result, 0);
        return 0;
    }
    const TutorMove &costs = TutorMoves_GetRow(static_cast<u32>(row));
    u32 enough = 1;
    for (u32 i = 0; i < TUTOR_COST_ITEMS; i++) {
        // Each cost is an amount of one item, with the items numbered consecutively. Costs of 4,
        // 0, 2, 0 need four of the first item and two of the third; one shortage makes the answer
        // 0, and a cost of zero is not looked up.
        if (costs.costs[i] != 0 && !Bag_CanRemoveItem(bag, TUTOR_FIRST_COST_ITEM + i, costs.costs[i], kHeap)) {
            enough = 0;
        }
    }
    ScriptVar_Store(result, enough);
    return 0;
}

// Removes the items one by one without looking at the outcome, so a script should have had a 1
// from the cost check for the same move first.
s32 ScriptCmd_PayTutorMoveCost(ScriptContext *context)
{
    const u16 move = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const s32 row = RowOf(move);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (row == TUTOR_NO_ROW || bag == nullptr) {
        return 0;
    }
    const TutorMove &costs = TutorMoves_GetRow(static_cast<u32>(row));
    for (u32 i = 0; i < TUTOR_COST_ITEMS; i++) {
        Bag_TryRemoveItem(bag, TUTOR_FIRST_COST_ITEM + i, costs.costs[i], kHeap);
    }
    return 0;
}

s32 ScriptCmd_ShowTutorCostWindow(ScriptContext *context)
{
    const u8 left = ScriptContext_ReadByte(context);
    const u8 top = ScriptContext_ReadByte(context);
    const u16 move = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    auto **slot = static_cast<ScriptWindow **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_LIST_MENU));
    if (ScriptContext_HasEnded(context) || slot == nullptr) {
        return 0;
    }
    const s32 found = RowOf(move);
    const TutorMove &costs = TutorMoves_GetRow(found == TUTOR_NO_ROW ? 0 : static_cast<u32>(found));
    // The slot holds one window: one still there is given up first.
    ScriptWindow_Close(*slot);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    ScriptWindow *record = ScriptWindow_New(context->fieldSystem, left, top, 0, 0, result, words, nullptr, nullptr);
    *slot = record;
    FieldMenu_SetOwnerSlot(record, slot);
    Window *window = FieldMenu_AddPlainWindow(record, kCostWidth, kCostHeight);
    if (window == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < TUTOR_COST_ITEMS; i++) {
        PrintLine(window, record, kCostLabels[i], 2 * i);
        StringTemplate_SetNumber(words, 0, costs.costs[i], kCostDigits, kNumberStyle, kCharacterSet);
        PrintLine(window, record, kCostAmount, 2 * i + 1);
    }
    // Done once after all lines are drawn, so the window appears complete.
    Window_PutAndCopy(window);
    return 0;
}

s32 ScriptCmd_CloseTutorCostWindow(ScriptContext *context)
{
    auto **slot = static_cast<ScriptWindow **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_LIST_MENU));
    if (slot != nullptr) {
        ScriptWindow_Close(*slot);
    }
    return 0;
}
