// Messages and key waits: the run's message box, printing from the
// script's bank, the yes/no question and the button waits. The box, its
// printer and the question live in the run's manager fields.
#include "game/field/field_system.h"
#include "game/field_events/field_message.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/window.h"
#include "game/scripts/field_vars.h"
#include "game/scripts/script_commands.h"
#include "game/scripts/script_manager.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

// This one heap id serves the frame graphics, the creation of the question and its processing in
// WaitForYesNo, so the three uses must change together.
constexpr u32 kHeapFrame = 4;
constexpr u16 kYesNoFrameTile = 985;
constexpr u8 kYesNoFramePalette = 11;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };

// Filled by position, so the field order matters: { 0, 1, 1 } means delay from the options,
// auto-advance on, font 1.
struct MessageStyle {
    u8 delay; // 0: the options' text speed
    u8 autoAdvance;
    u8 font;
};

// The cast is unchecked, so T must match what the manager keeps under that id. The window and the
// flags live in the manager itself, while strings, templates and the menu are kept as pointers and
// need T to be a pointer type. Callers test the address for null, and for pointer fields the
// stored pointer too.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// Null when there is no field system or save data; PrintWithLoader then falls back to a delay of
// 1.
const Options *ContextOptions(ScriptContext *context)
{
    return context->fieldSystem != nullptr && context->fieldSystem->saveData != nullptr
        ? SaveData_GetOptions(context->fieldSystem->saveData)
        : nullptr;
}

BgConfig *ContextBgConfig(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? FieldSystem_GetBgConfig(context->fieldSystem) : nullptr;
}

// Shared by the open command and by PrepareMessage, which calls it on the first print, so a script
// may print without opening the box itself.
void OpenBox(ScriptContext *context)
{
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    if (window == nullptr || open == nullptr) {
        return;
    }
    BgConfig *config = ContextBgConfig(context);
    // A window still in use is reused rather than added twice.
    if (!Window_IsInUse(window) && config != nullptr) {
        // The field loads no text colours of its own yet: the box brings them.
        FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
        FieldMessage_AddWindow(config, window, FIELD_MESSAGE_LAYER_MAIN);
    }
    FieldMessage_DrawFrame(window, ContextOptions(context));
    *open = 1;
}

// Steps 1-3 of a print: the box open and cleared, the entry fetched and
// expanded; the window, or null when the run has none.
Window *PrepareMessage(ScriptContext *context, const MessageLoader *loader, u32 message)
{
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    String **source = Field<String *>(context, SCRIPT_FIELD_MESSAGE_SOURCE);
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    StringTemplate **words = Field<StringTemplate *>(context, SCRIPT_FIELD_STRING_TEMPLATE);
    if (open == nullptr || window == nullptr || source == nullptr || *source == nullptr || text == nullptr
        || *text == nullptr || words == nullptr || *words == nullptr) {
        // Null tells both print helpers to stop before they touch a printer. A non-null return
        // proves that the text field and its string exist, which is why they read the field again
        // without a check.
        return nullptr;
    }
    if (*open == 0) {
        OpenBox(context);
    }
    if (!Window_IsInUse(window)) {
        return nullptr; // the field has no layer for it
    }
    // The box stays open between messages, so the previous text has to be wiped before the next
    // one is drawn.
    FieldMessage_ClearWindow(window);
    if (loader != nullptr && message < MessageLoader_GetCount(loader)) {
        MessageLoader_GetString(loader, message, *source);
    } else {
        // An id past the bank prints an empty message rather than nothing
        // at all, so the waits still end.
        String_Clear(*source);
    }
    // Formatting runs after either branch, so the text is rebuilt for each print and an empty
    // source cannot leave the last message behind. Words must be set before this point, as
    // ScriptCmd_SetWordItemName does.
    StringTemplate_Format(*words, *text, *source);
    return window;
}

// Keeps the id that WaitForPrinter polls; instant prints store theirs as well.
void StorePrinter(ScriptContext *context, u8 id)
{
    u8 *printer = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
    if (printer != nullptr) {
        *printer = id;
    }
}

void PrintWithLoader(ScriptContext *context, const MessageLoader *loader, u32 message, MessageStyle style,
    u8 canSpeedUp)
{
    Window *window = PrepareMessage(context, loader, message);
    if (window == nullptr) {
        return;
    }
    const Options *options = ContextOptions(context);
    // The style's own delay wins, then the player's option, then 1. The styles in use here all
    // have delay 0, so the option normally decides.
    const u32 delay = style.delay != 0 ? style.delay : options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    StorePrinter(context, FieldMessage_PrintTextEx(window, *text, style.font, delay, canSpeedUp, style.autoAdvance));
}

void PrintInstantWithLoader(ScriptContext *context, const MessageLoader *loader, u32 message)
{
    Window *window = PrepareMessage(context, loader, message);
    if (window == nullptr) {
        return;
    }
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    // Goes straight to the text printer, so neither the speed option nor a MessageStyle plays a
    // part.
    StorePrinter(context, TextPrinter_Add(window, FIELD_MESSAGE_FONT, *text, 0, 0, TEXT_PRINTER_INSTANT, nullptr));
}

constexpr MessageStyle kDefaultStyle = { 0, 0, 1 };

// Polled until it returns 1. A missing printer field counts as done, otherwise the script would
// wait for ever.
s32 WaitForPrinter(ScriptContext *context)
{
    const u8 *printer = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
    return printer == nullptr || FieldMessage_IsPrinterDone(*printer) ? 1 : 0;
}

// Callers read their operands first, and the ended check then covers those reads: a script that
// ran out while reading prints nothing and sets no wait. The result 1 goes with an installed wait,
// 0 with none.
s32 PrintAndWait(ScriptContext *context, u32 message, MessageStyle style, u8 canSpeedUp)
{
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Only the low byte picks the entry, so a value of 258 (0x102) prints entry 2.
    PrintWithLoader(context, ScriptContext_GetMessageLoader(context), message & 0xFF, style, canSpeedUp);
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

bool Pressed(u32 keys)
{
    // Tests newly pressed keys, so a button held since the previous message does not end the wait.
    return (Input_NewKeys() & keys) != 0;
}

s32 WaitForButton(ScriptContext *)
{
    return Pressed(INPUT_KEY_A | INPUT_KEY_B) ? 1 : 0;
}

s32 WaitForButtonOrAnyDirection(ScriptContext *)
{
    return Pressed(INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT) ? 1
                                                                                                               : 0;
}

// The frame count sits in registers[0] and is lowered once per poll, so nothing else may use that
// register during the wait.
s32 WaitForButtonOrFrames(ScriptContext *context)
{
    if (Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
        return 1;
    }
    // 0 leaves only the buttons; otherwise the wait ends after n frames.
    if (context->registers[0] == 0) {
        return 0;
    }
    // Compares before lowering. From 3, the polls see 3, 2 and 1, and the third ends the wait. The
    // zero case has to be handled above, or the counter would wrap.
    return context->registers[0]-- == 1 ? 1 : 0;
}

s32 WaitForYesNo(ScriptContext *context)
{
    auto **menu = Field<ChoiceMenu *>(context, SCRIPT_FIELD_YES_NO_MENU);
    // The register holds the variable's id, not its address, so the pointer is looked up again on
    // each poll.
    u16 *result = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
    if (menu == nullptr || *menu == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(*menu, kHeapFrame);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    *menu = nullptr; // the question freed itself
    // The variable gets 0 for the first item and 1 for any other answer, the same 1 that
    // ScriptCmd_YesNo stores when no menu could be made.
    if (result != nullptr) {
        *result = answer == 0 ? 0 : 1;
    }
    return 1;
}

} // namespace

// Sets no wait and returns 0, so a script that wants a pause must follow it with a wait command.
s32 ScriptCmd_MessageInstant(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    if (!ScriptContext_HasEnded(context)) {
        PrintInstantWithLoader(context, ScriptContext_GetMessageLoader(context), message);
    }
    return 0;
}

s32 ScriptCmd_Message(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    return PrintAndWait(context, message, kDefaultStyle, 1);
}

s32 ScriptCmd_MessageFromValue(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    return PrintAndWait(context, message, kDefaultStyle, 1);
}

s32 ScriptCmd_MessageNoSpeedUp(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    return PrintAndWait(context, message, kDefaultStyle, 0);
}

s32 ScriptCmd_MessageAutoAdvance(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadValue(context);
    return PrintAndWait(context, message, MessageStyle { 0, 1, 1 }, 1);
}

s32 ScriptCmd_MessageFont3(ScriptContext *context)
{
    const u16 message = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The full 16-bit id goes to the loader here, since PrintAndWait would cut it to its low byte.
    // That is why this command repeats the print-then-wait steps.
    PrintWithLoader(context, ScriptContext_GetMessageLoader(context), message, MessageStyle { 0, 0, 3 }, 0);
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_OpenMessageBox(ScriptContext *context)
{
    OpenBox(context);
    return 0;
}

s32 ScriptCmd_CloseMessageBox(ScriptContext *context)
{
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    if (window == nullptr || open == nullptr) {
        return 0;
    }
    // Closing a box that is not open leaves the window as it is.
    if (Window_IsInUse(window)) {
        // The frame is cleared through the window, so this must come before the window is removed.
        WindowFrame_ClearMessageBox(window, 0);
        Window_Remove(window);
    }
    *open = 0;
    return 0;
}

// Drops the window without the clearing step of ScriptCmd_CloseMessageBox. The open flag is reset
// in both, so the next print opens the box again.
s32 ScriptCmd_RemoveMessageBox(ScriptContext *context)
{
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    if (window == nullptr || open == nullptr) {
        return 0;
    }
    if (Window_IsInUse(window)) {
        Window_Remove(window);
    }
    *open = 0;
    return 0;
}

s32 ScriptCmd_WaitButton(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitForButton);
    return 1;
}

s32 ScriptCmd_WaitButtonOrAnyDirection(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitForButtonOrAnyDirection);
    return 1;
}

s32 ScriptCmd_WaitButtonOrFrames(ScriptContext *context)
{
    const u16 frames = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Stored before the wait is set, because WaitForButtonOrFrames starts counting from this
    // register. An operand of 0 waits for the buttons alone.
    context->registers[0] = frames;
    ScriptContext_WaitFor(context, WaitForButtonOrFrames);
    return 1;
}

s32 ScriptCmd_YesNo(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    auto **menu = Field<ChoiceMenu *>(context, SCRIPT_FIELD_YES_NO_MENU);
    BgConfig *config = ContextBgConfig(context);
    if (ScriptContext_HasEnded(context) || menu == nullptr) {
        return 0;
    }
    if (config != nullptr) {
        // The frame tiles and palette are loaded first, at the same tile and palette numbers the
        // menu is then given.
        WindowFrame_LoadGraphics(config, kYesNoWindow.layer, kYesNoFrameTile, kYesNoFramePalette, 0, kHeapFrame);
        *menu = ChoiceMenu_NewYesNo(config, &kYesNoWindow, kYesNoFrameTile, kYesNoFramePalette, kHeapFrame);
    }
    if (*menu == nullptr) {
        // No question could be asked: the answer is the second item's.
        u16 *result = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context), varId);
        if (result != nullptr) {
            *result = 1;
        }
        return 0;
    }
    // Hands the id to WaitForYesNo, which writes the answer when the player chooses.
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitForYesNo);
    return 1;
}

s32 ScriptCmd_SetWordItemName(ScriptContext *context)
{
    // Both operands are read before any check, so the script position moves past them even when
    // there is no template to fill.
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 item = ScriptContext_ReadValue(context);
    StringTemplate **words = Field<StringTemplate *>(context, SCRIPT_FIELD_STRING_TEMPLATE);
    if (!ScriptContext_HasEnded(context) && words != nullptr && *words != nullptr) {
        StringTemplate_SetItemName(*words, slot, item);
    }
    return 0;
}
