// Menus a script builds: made, filled item by item and shown, the script
// waiting until the menu's result variable leaves 0xEEEE. The open menu
// is the run's listMenu, cleared when it closes; adding to or showing no
// menu does nothing and does not wait.
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_menu.h"
#include "game/link/union/union_room.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/text/string_template.h"

namespace {

// Result value for a menu the link side closed. An item whose own value is 8 could not be told
// apart from this in a link-aware menu.
constexpr u16 kLinkClosedResult = 8;

// T must be the type kept under id. For the window the address is the object itself; for the menu
// it is the address of a pointer, so T is then a pointer type.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// Gives the address of the menu pointer rather than the menu, because NewMenu both replaces the
// pointer and hands its address to the new menu.
FieldMenu **MenuSlot(ScriptContext *context)
{
    return Field<FieldMenu *>(context, SCRIPT_FIELD_LIST_MENU);
}

// A run without the field and a run with no menu both give null, so callers need one test.
FieldMenu *OpenMenu(ScriptContext *context)
{
    FieldMenu **slot = MenuSlot(context);
    return slot != nullptr ? *slot : nullptr;
}

// The variable is looked up afresh by the id in registers[0]. That register has to keep the id
// from NewMenu until the wait ends.
u16 *Result(ScriptContext *context)
{
    return ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
}

using MenuMaker = FieldMenu *(*)(FieldSystem *, u8, u8, u8, u8, u16 *, StringTemplate *, Window *, MessageLoader *);

// All five operands are read before the checks, so the script position ends up behind them even
// when no menu can be made. The four commands that make menus differ just in the maker and in
// scriptBank.
s32 NewMenu(ScriptContext *context, MenuMaker make, bool scriptBank)
{
    const u8 x = ScriptContext_ReadByte(context);
    const u8 y = ScriptContext_ReadByte(context);
    const u8 cursor = ScriptContext_ReadByte(context);
    const u8 canCancel = ScriptContext_ReadByte(context);
    const u16 varId = ScriptContext_ReadU16(context);
    FieldMenu **slot = MenuSlot(context);
    if (ScriptContext_HasEnded(context) || slot == nullptr) {
        return 0;
    }
    // A menu made again replaces the one not shown or still open.
    FieldMenu_Discard(*slot);
    // Set before the maker is called, since Result finds the variable through this register.
    context->registers[0] = varId;
    MessageLoader *loader = scriptBank ? ScriptContext_GetMessageLoader(context) : nullptr;
    *slot = make(context->fieldSystem, x, y, cursor, canCancel, Result(context),
        ScriptContext_GetStringTemplate(context), Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW), loader);
    // The menu learns where the run keeps it, so the slot can be cleared when the menu closes.
    // WaitForResult relies on that to notice a close without a result.
    FieldMenu_SetOwnerSlot(*slot, slot);
    return 1;
}

// Returning 1 ends the wait. With the menu open and the variable at 0xEEEE it gives 0; once the
// variable holds 2, say, it gives 1.
s32 WaitForResult(ScriptContext *context)
{
    const u16 *result = Result(context);
    // A menu that closed without a variable to write also ends the wait.
    return OpenMenu(context) == nullptr || (result != nullptr && *result != FIELD_MENU_RESULT_PENDING) ? 1 : 0;
}

s32 WaitForResultOrLink(ScriptContext *context)
{
    u16 *result = Result(context);
    // The link is asked about only while the answer is pending, so a choice already written is not
    // overwritten with 8.
    if (result != nullptr && *result == FIELD_MENU_RESULT_PENDING && context->fieldSystem != nullptr
        && UnionRoom_MenusMustClose(static_cast<const UnionRoom *>(context->fieldSystem->unionRoomState))) {
        *result = kLinkClosedResult;
        FieldMenu_Close(OpenMenu(context));
        return 1;
    }
    return WaitForResult(context);
}

// Shows the run's menu with `show` and waits; no menu, no wait.
template <typename Show> s32 ShowAndWait(ScriptContext *context, Show show, ScriptWaitCallback wait = WaitForResult)
{
    FieldMenu *menu = OpenMenu(context);
    // Also covers operands the calling command has just read, which is why the show commands do no
    // check of their own.
    if (ScriptContext_HasEnded(context) || menu == nullptr) {
        return 0;
    }
    show(menu);
    ScriptContext_WaitFor(context, wait);
    return 1;
}

} // namespace

s32 ScriptCmd_NewChoiceMenu(ScriptContext *context)
{
    return NewMenu(context, FieldMenu_NewChoice, false);
}

s32 ScriptCmd_NewChoiceMenuScriptBank(ScriptContext *context)
{
    return NewMenu(context, FieldMenu_NewChoice, true);
}

s32 ScriptCmd_NewListMenu(ScriptContext *context)
{
    return NewMenu(context, FieldMenu_NewList, false);
}

s32 ScriptCmd_NewListMenuScriptBank(ScriptContext *context)
{
    return NewMenu(context, FieldMenu_NewList, true);
}

s32 ScriptCmd_AddChoiceItem(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    const u8 value = ScriptContext_ReadByte(context);
    if (!ScriptContext_HasEnded(context)) {
        FieldMenu_AddChoiceItem(OpenMenu(context), message, value);
    }
    return 0;
}

// Takes 16-bit message and value numbers and passes them on uncut, where ScriptCmd_AddChoiceItem
// reads single bytes.
s32 ScriptCmd_AddChoiceItemFromValues(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        FieldMenu_AddChoiceItem(OpenMenu(context), message, value);
    }
    return 0;
}

s32 ScriptCmd_AddListItem(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    const u16 description = ScriptContext_ReadValue(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        // Each number is cut to its low byte, so a value of 0x0102 reaches the menu as 2.
        FieldMenu_AddListItem(OpenMenu(context), message & 0xFF, description & 0xFF, value & 0xFF);
    }
    return 0;
}

s32 ScriptCmd_ShowChoiceMenu(ScriptContext *context)
{
    return ShowAndWait(context, [](FieldMenu *menu) { FieldMenu_ShowChoice(menu); });
}

// The same menu as ScriptCmd_ShowChoiceMenu, but its wait can also end with 8 when the union room
// needs menus closed.
s32 ScriptCmd_ShowChoiceMenuLinkAware(ScriptContext *context)
{
    return ShowAndWait(context, [](FieldMenu *menu) { FieldMenu_ShowChoice(menu); }, WaitForResultOrLink);
}

s32 ScriptCmd_ShowChoiceMenuColumns(ScriptContext *context)
{
    const u8 columns = ScriptContext_ReadByte(context);
    return ShowAndWait(context, [columns](FieldMenu *menu) { FieldMenu_ShowChoiceColumns(menu, columns); });
}

s32 ScriptCmd_ShowListMenu(ScriptContext *context)
{
    return ShowAndWait(context, [](FieldMenu *menu) { FieldMenu_ShowList(menu); });
}

s32 ScriptCmd_ShowListMenuWithWidth(ScriptContext *context)
{
    const u16 width = ScriptContext_ReadValue(context);
    // The width is limited before the cast: 300 becomes 255, while the cast alone would turn it
    // into 44.
    return ShowAndWait(context,
        [width](FieldMenu *menu) { FieldMenu_ShowListWithWidth(menu, static_cast<u8>(width > 0xFF ? 0xFF : width)); });
}

s32 ScriptCmd_ShowListMenuAt(ScriptContext *context)
{
    u16 *scroll = ScriptContext_ReadVarPointer(context);
    u16 *cursor = ScriptContext_ReadVarPointer(context);
    // The addresses of the two variables go to the menu, not their present values.
    return ShowAndWait(context, [scroll, cursor](FieldMenu *menu) { FieldMenu_ShowListAt(menu, scroll, cursor); });
}

s32 ScriptCmd_SetMenuRightAligned(ScriptContext *context)
{
    const u8 flag = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldMenu_SetRightAligned(OpenMenu(context), flag);
    return 1;
}

s32 ScriptCmd_SetMenuBottomAligned(ScriptContext *context)
{
    const u8 flag = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldMenu_SetBottomAligned(OpenMenu(context), flag);
    return 1;
}

s32 ScriptCmd_ShowInfoWindow(ScriptContext *context)
{
    const u8 x = ScriptContext_ReadByte(context);
    const u8 y = ScriptContext_ReadByte(context);
    u16 *control = ScriptContext_ReadVarPointer(context);
    // The value is dropped, but it has to be read so that the next command starts at the right
    // place in the script.
    ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        FieldMenu_ShowInfoWindow(context->fieldSystem, x, y, control, ScriptContext_GetStringTemplate(context));
    }
    return 0;
}

// Puts a phrase word into the run's template. A message shows it only if it is printed after this
// command, as the words are filled in at printing.
s32 ScriptCmd_SetWordPhrase(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 word = ScriptContext_ReadValue(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (!ScriptContext_HasEnded(context) && words != nullptr) {
        StringTemplate_SetPhraseWord(words, slot, word);
    }
    return 0;
}
