// The sign board from scripts: its kind and picture, its pending command,
// the wait for it to go idle, and messages printed into its window. The
// board is the map's; the printer of 58 is the run's.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/windows/sign_board.h"
#include "game/field_events/screens/field_message.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/input/input.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u16 kResultFinished = 2;
constexpr u16 kResultDirection = 0;
constexpr u16 kResultX = 1;
constexpr u8 kCommandMask = 0x7F;

// The direction keys in the order they are tested, as direction numbers 0-3.
constexpr u32 kDirectionKeys[4] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };

template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

SignBoard *Board(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? static_cast<SignBoard *>(context->fieldSystem->signboard) : nullptr;
}

// The board's window while it exists, else null.
Window *BoardWindow(ScriptContext *context)
{
    SignBoard *board = Board(context);
    if (board == nullptr || (board->command & SIGN_BOARD_WINDOW_BIT) == 0 || !Window_IsInUse(&board->window)) {
        return nullptr;
    }
    return &board->window;
}

// The entry from the script's bank expanded into messageText; the text,
// or null when the run has no strings. An id past the bank gives an empty
// text.
String *ExpandMessage(ScriptContext *context, u32 message)
{
    String **source = Field<String *>(context, SCRIPT_FIELD_MESSAGE_SOURCE);
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    StringTemplate **words = Field<StringTemplate *>(context, SCRIPT_FIELD_STRING_TEMPLATE);
    if (source == nullptr || *source == nullptr || text == nullptr || *text == nullptr || words == nullptr
        || *words == nullptr) {
        return nullptr;
    }
    const MessageLoader *loader = ScriptContext_GetMessageLoader(context);
    if (loader != nullptr && message < MessageLoader_GetCount(loader)) {
        MessageLoader_GetString(loader, message, *source);
    } else {
        String_Clear(*source);
    }
    StringTemplate_Format(*words, *text, *source);
    return *text;
}

void SetResult(ScriptContext *context, u16 value)
{
    if (u16 *result = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
            static_cast<u16>(context->registers[0]))) {
        *result = value;
    }
}

u8 *PrinterId(ScriptContext *context)
{
    return Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
}

void StopPrinter(ScriptContext *context)
{
    const u8 *printer = PrinterId(context);
    if (printer != nullptr && TextPrinter_IsActive(*printer)) {
        TextPrinter_Remove(*printer);
    }
}

s32 WaitForIdleBoard(ScriptContext *context)
{
    // A board gone with its map, or holding a command it does not know
    // (which stays pending for ever), ends the wait.
    const SignBoard *board = Board(context);
    if (board == nullptr || SignBoard_IsIdle(board)) {
        return 1;
    }
    return (board->command & kCommandMask) > SIGN_BOARD_HIDE ? 1 : 0;
}

s32 WaitForSignMessage(ScriptContext *context)
{
    const u8 *printer = PrinterId(context);
    if (printer == nullptr || FieldMessage_IsPrinterDone(*printer)) {
        SetResult(context, kResultFinished);
        return 1;
    }
    const u32 keys = Input_NewKeys();
    for (s32 direction = 0; direction < 4; direction++) {
        if ((keys & kDirectionKeys[direction]) != 0) {
            StopPrinter(context);
            if (context->fieldSystem != nullptr && context->fieldSystem->playerAvatar != nullptr) {
                PlayerAvatar_SetDirection(static_cast<PlayerAvatar *>(context->fieldSystem->playerAvatar), direction);
            }
            SetResult(context, kResultDirection);
            return 1;
        }
    }
    if ((keys & INPUT_KEY_X) != 0) {
        StopPrinter(context);
        SetResult(context, kResultX);
        return 1;
    }
    return 0;
}

} // namespace

s32 ScriptCmd_SignMessage(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    const u8 kind = ScriptContext_ReadByte(context);
    u16 picture = ScriptContext_ReadU16(context);
    ScriptContext_ReadU16(context);
    SignBoard *board = Board(context);
    if (ScriptContext_HasEnded(context) || board == nullptr) {
        return 0;
    }
    if (picture == 0) {
        auto **target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
        if (target != nullptr && *target != nullptr) {
            picture = static_cast<u16>((*target)->data[0]);
        }
    }
    SignBoard_SetKindAndPicture(board, kind, picture);
    FieldSystem_SetSignBoardCommandNow(context->fieldSystem, SIGN_BOARD_SHOW);
    String *text = ExpandMessage(context, message);
    // Without layers the board has no window: nothing is printed.
    if (Window *window = BoardWindow(context); window != nullptr && text != nullptr) {
        TextPrinter_Add(window, FIELD_MESSAGE_FONT, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    }
    return 1;
}

s32 ScriptCmd_ShowSignBoard(ScriptContext *context)
{
    const u8 kind = ScriptContext_ReadByte(context);
    const u16 picture = ScriptContext_ReadU16(context);
    SignBoard *board = Board(context);
    if (ScriptContext_HasEnded(context) || board == nullptr) {
        return 0;
    }
    SignBoard_SetKindAndPicture(board, kind, picture);
    SignBoard_SetCommand(board, SIGN_BOARD_SHOW);
    return 1;
}

s32 ScriptCmd_SignBoardRequest(ScriptContext *context)
{
    const u8 request = ScriptContext_ReadByte(context);
    SignBoard *board = Board(context);
    if (ScriptContext_HasEnded(context) || board == nullptr) {
        return 0;
    }
    SignBoard_SetCommand(board, request);
    return 1;
}

s32 ScriptCmd_WaitSignBoard(ScriptContext *context)
{
    if (WaitForIdleBoard(context)) {
        return 0;
    }
    ScriptContext_WaitFor(context, WaitForIdleBoard);
    return 1;
}

s32 ScriptCmd_SignMessageWithKeys(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    String *text = ExpandMessage(context, message);
    Window *window = BoardWindow(context);
    u8 *printer = PrinterId(context);
    if (window == nullptr || text == nullptr || printer == nullptr) {
        // No board to print on: the message counts as read to its end, and
        // an earlier printer's id is not waited on.
        SetResult(context, kResultFinished);
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    *printer = FieldMessage_PrintText(window, text, save != nullptr ? SaveData_GetOptions(save) : nullptr, 1);
    ScriptContext_WaitFor(context, WaitForSignMessage);
    return 1;
}
