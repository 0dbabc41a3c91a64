// Messages and key waits: the run's message box, printing from the
// script's bank, the yes/no question and the button waits. The box, its
// printer and the question live in the run's manager fields.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/facilities/tower_words.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/creature_picture_window.h"
#include "game/system/window/window_frame.h"

namespace {

// Passed both when the yes/no question is made and each time it is processed, so one constant
// keeps the two calls in step.
constexpr u32 kHeapFrame = 4;
// The frame graphics are loaded at this tile and the question is told the same number; with
// different numbers the frame would be drawn from other tiles.
constexpr u16 kYesNoFrameTile = 985;
constexpr u8 kYesNoFramePalette = 11;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };

// How one message prints. The braces follow the field order, so { 0, 1, 1 } means the options'
// speed, advancing by itself, in font 1.
struct MessageStyle {
    u8 delay; // 0: the options' text speed
    u8 autoAdvance;
    u8 font;
};

// The window and the single bytes are kept in place, while strings, menus, icons and the template
// are kept as pointers. For those T is itself a pointer type, and both the result and what it
// points to need a null test.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// Null when the run has no field system, so callers test it before they load graphics or add a
// window.
BgConfig *ContextBgConfig(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? FieldSystem_GetBgConfig(context->fieldSystem) : nullptr;
}

// Prepares the window and draws its frame, but neither clears nor prints. Palettes are loaded and
// the window added just when it is not in use; the frame is drawn on a reused window too.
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
    FieldMessage_DrawFrame(window, ScriptContext_GetSaveBlock(context, SaveData_GetOptions));
    *open = 1;
}

// Step 1 and 2 of a print: the box open and cleared; the window, or null
// when the run has none or the field has no layer for it.
Window *OpenAndClear(ScriptContext *context)
{
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    if (open == nullptr || window == nullptr) {
        return nullptr;
    }
    if (*open == 0) {
        OpenBox(context);
    }
    // The window is asked again after OpenBox, because the open flag is set there whether or not a
    // window was really added.
    if (!Window_IsInUse(window)) {
        return nullptr;
    }
    // Clearing comes before the text is fetched and expanded. If one of those later steps fails,
    // the box stays open and empty.
    FieldMessage_ClearWindow(window);
    return window;
}

// Step 3: messageSource expanded with the words into messageText.
bool FormatSource(ScriptContext *context, const StringTemplate *words)
{
    String **source = Field<String *>(context, SCRIPT_FIELD_MESSAGE_SOURCE);
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    // Source and text have to be two strings, since the expansion reads one while writing the
    // other. If any part is missing nothing is written, and false tells the caller not to print.
    if (source == nullptr || *source == nullptr || text == nullptr || *text == nullptr || words == nullptr) {
        return false;
    }
    StringTemplate_Format(words, *text, *source);
    return true;
}

void FetchSource(ScriptContext *context, const MessageLoader *loader, u32 message)
{
    String **source = Field<String *>(context, SCRIPT_FIELD_MESSAGE_SOURCE);
    if (source == nullptr || *source == nullptr) {
        return;
    }
    // In a bank of 10 messages, id 9 is fetched and id 10 takes the other branch. A loader that
    // could not be made takes it too.
    if (loader != nullptr && message < MessageLoader_GetCount(loader)) {
        MessageLoader_GetString(loader, message, *source);
    } else {
        // An id past the bank prints an empty message rather than nothing
        // at all, so the waits still end.
        String_Clear(*source);
    }
}

const StringTemplate *RunWords(ScriptContext *context)
{
    StringTemplate **words = Field<StringTemplate *>(context, SCRIPT_FIELD_STRING_TEMPLATE);
    return words != nullptr ? *words : nullptr;
}

// Steps 1-3 with the given words; the window, or null.
Window *PrepareMessageWith(ScriptContext *context, const MessageLoader *loader, u32 message,
    const StringTemplate *words)
{
    Window *window = OpenAndClear(context);
    if (window == nullptr) {
        return nullptr;
    }
    FetchSource(context, loader, message);
    return FormatSource(context, words) ? window : nullptr;
}

// The usual case, using the run's own words. ScriptCmd_MessageWithSeenSpecies calls the longer
// form because it brings a template of its own.
Window *PrepareMessage(ScriptContext *context, const MessageLoader *loader, u32 message)
{
    return PrepareMessageWith(context, loader, message, RunWords(context));
}

// WaitForPrinter asks about this id, so each print has to store its own; otherwise a wait would
// look at an earlier message. Only the newest printer is remembered.
void StorePrinter(ScriptContext *context, u8 id)
{
    u8 *printer = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
    if (printer != nullptr) {
        *printer = id;
    }
}

u32 TextDelay(ScriptContext *context, MessageStyle style)
{
    const Options *options = ScriptContext_GetSaveBlock(context, SaveData_GetOptions);
    // A style delay other than 0 wins over the player's setting, so the link style's 1 stays 1.
    // Without options to ask, a delay of 0 also becomes 1.
    return style.delay != 0 ? style.delay : options != nullptr ? Options_GetTextFrameDelay(options) : 1;
}

// Step 4: messageText printed in the window with the style.
void PrintText(ScriptContext *context, Window *window, MessageStyle style, u8 canSpeedUp)
{
    // Not tested for null here: callers hold a window only after FormatSource has succeeded, and
    // that already needed this string.
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    StorePrinter(context,
        FieldMessage_PrintTextEx(window, *text, style.font, TextDelay(context, style), canSpeedUp, style.autoAdvance));
}

void PrintInstantText(ScriptContext *context, Window *window)
{
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    // The id is stored as for slow text, so a wait started afterwards asks about this message and
    // not the one before it.
    StorePrinter(context, TextPrinter_Add(window, FIELD_MESSAGE_FONT, *text, 0, 0, TEXT_PRINTER_INSTANT, nullptr));
}

// The loader is used only during this call. It may be the script's own or one opened for a single
// message, and it stays the caller's to free.
void PrintWithLoader(ScriptContext *context, const MessageLoader *loader, u32 message, MessageStyle style,
    u8 canSpeedUp)
{
    if (Window *window = PrepareMessage(context, loader, message)) {
        PrintText(context, window, style, canSpeedUp);
    }
}

void PrintInstantWithLoader(ScriptContext *context, const MessageLoader *loader, u32 message)
{
    if (Window *window = PrepareMessage(context, loader, message)) {
        PrintInstantText(context, window);
    }
}

constexpr MessageStyle kDefaultStyle = { 0, 0, 1 };

// Without a printer field the wait ends at once, as there would be nothing to end it later.
s32 WaitForPrinter(ScriptContext *context)
{
    const u8 *printer = Field<u8>(context, SCRIPT_FIELD_PRINTER_ID);
    return printer == nullptr || FieldMessage_IsPrinterDone(*printer) ? 1 : 0;
}

s32 PrintAndWait(ScriptContext *context, u32 message, MessageStyle style, u8 canSpeedUp)
{
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Only the low byte picks the message, so 0x0105 prints message 5. Commands that need ids
    // above 255 call PrintWithLoader themselves.
    PrintWithLoader(context, ScriptContext_GetMessageLoader(context), message & 0xFF, style, canSpeedUp);
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

// Counts keys that went down just now, so a button still held from the previous message does not
// end the next wait. One matching key out of the mask is enough.
bool Pressed(u32 keys)
{
    return (Input_NewKeys() & keys) != 0;
}

s32 WaitForButton(ScriptContext *)
{
    return Pressed(INPUT_KEY_A | INPUT_KEY_B) ? 1 : 0;
}

// A direction only ends this wait. WaitForButtonOrDirection is the one that also turns the player.
s32 WaitForButtonOrAnyDirection(ScriptContext *)
{
    return Pressed(INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT) ? 1
                                                                                                               : 0;
}

s32 WaitForButtonOrFrames(ScriptContext *context)
{
    if (Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
        return 1;
    }
    // 0 leaves only the buttons; otherwise the wait ends after n frames.
    if (context->registers[0] == 0) {
        return 0;
    }
    // The count is compared before it is lowered. Starting from 3, two polls return 0 and the
    // third finds 1, returns 1 and leaves 0.
    return context->registers[0]-- == 1 ? 1 : 0;
}

s32 WaitForYesNo(ScriptContext *context)
{
    auto **menu = Field<ChoiceMenu *>(context, SCRIPT_FIELD_YES_NO_MENU);
    u16 *result = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
    // With no question to answer the wait ends and the result variable is left as it was.
    if (menu == nullptr || *menu == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(*menu, kHeapFrame);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    *menu = nullptr; // the question freed itself
    // The answer is reduced to two values: 0 for the first item and 1 for whatever else the menu
    // returns. The script can therefore test for just 0 or 1.
    if (result != nullptr) {
        *result = answer == 0 ? 0 : 1;
    }
    return 1;
}

// The wait icon draws into the box's window: it stops when the box goes.
void StopWaitIcon(ScriptContext *context)
{
    auto **icon = Field<WaitIcon *>(context, SCRIPT_FIELD_WAIT_ICON);
    if (icon != nullptr && *icon != nullptr) {
        // The box is about to go here. ScriptCmd_HideWaitIcon, where the box stays, uses
        // WindowFrame_EraseWaitIcon instead.
        WindowFrame_RemoveWaitIcon(*icon);
        *icon = nullptr;
    }
}

} // namespace

// Puts the whole text up at once and starts no wait, so the script goes straight on. A script that
// wants the player to read it follows with a button wait.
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
    // Goes around PrintAndWait to keep the full 16-bit id, and prints in font 3 with speeding up
    // turned off.
    PrintWithLoader(context, ScriptContext_GetMessageLoader(context), message, MessageStyle { 0, 0, 3 }, 0);
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

// Lets a script show the frame before it has text. A later print finds the open flag set and then
// only clears the window.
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
    StopWaitIcon(context);
    // Closing a box that is not open leaves the window as it is.
    if (Window_IsInUse(window)) {
        // Clearing uses the window, so it has to come before Window_Remove.
        WindowFrame_ClearMessageBox(window, 0);
        Window_Remove(window);
    }
    *open = 0;
    return 0;
}

// Drops the window as ScriptCmd_CloseMessageBox does, but without clearing the frame from the
// layer first. The open flag is reset as well, so the next print adds the window again.
s32 ScriptCmd_RemoveMessageBox(ScriptContext *context)
{
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    u8 *open = Field<u8>(context, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN);
    if (window == nullptr || open == nullptr) {
        return 0;
    }
    StopWaitIcon(context);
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
    // The register is the countdown itself and is lowered on each poll, so during this wait it
    // cannot hold a variable id as it does for other waits.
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
        // The frame tiles and palette are loaded before the question is made, since its frame is
        // drawn from them.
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
    // WaitForYesNo runs long after the operands were read, so the variable's id is left in the
    // register for it to find.
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitForYesNo);
    return 1;
}

// Stores the name in the run's template. FormatSource fills it in at printing, so this command has
// to run before the message that uses the slot.
s32 ScriptCmd_SetWordItemName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 item = ScriptContext_ReadValue(context);
    StringTemplate **words = Field<StringTemplate *>(context, SCRIPT_FIELD_STRING_TEMPLATE);
    if (!ScriptContext_HasEnded(context) && words != nullptr && *words != nullptr) {
        StringTemplate_SetItemName(*words, slot, item);
    }
    return 0;
}

namespace {

// For banks opened to print a single message; each such loader is freed again within the same
// command.
constexpr u32 kHeapBankLoader = HEAP_ID_FIELD_TASKS;
constexpr u32 kFacilityMessageBank = 613;
// As the first of an opponent's four words, this marks the second as a message id in
// kFacilityMessageBank instead of a sentence template.
constexpr u16 kFacilityBankKind = 0xFFFF;
constexpr u8 kPictureLayer = 3;
constexpr u8 kPictureX = 10;
constexpr u8 kPictureY = 5;
constexpr u8 kPicturePalette = 11;
// LoadPictureFrame loads the frame here and the picture window is given the same number. Tile and
// palette number equal those of the yes/no question, so a change to one set should take the other
// into account.
constexpr u16 kPictureFrameTile = 985;
// In the order of the command's bytes: x step, x count, x sign, then the same for y. The ids do
// not run in sequence, so the order of this table ties each byte to its variable;
// ScriptCmd_ScrollMessageLayer and WaitForScroll both depend on it.
constexpr u16 kScrollVars[6] = { 0x8008, 0x8004, 0x8009, 0x800A, 0x8005, 0x800B };

// The direction keys in the order they are tested, as direction numbers 0-3.
constexpr u32 kDirectionKeys[4] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };

u16 *Var(ScriptContext *context, u16 id)
{
    return ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context), id);
}

// Needs the variable's id in registers[0], put there by the command that started the wait. An id
// without a variable is passed over.
void SetResult(ScriptContext *context, u16 value)
{
    if (u16 *result = Var(context, static_cast<u16>(context->registers[0]))) {
        *result = value;
    }
}

// The first newly pressed direction turns the player; -1 when none is.
s32 TurnPlayerByKeys(ScriptContext *context)
{
    // The table order settles ties: with up and left pressed in the same frame, up wins. The index
    // doubles as the direction number, so reordering the keys would turn the player the wrong way.
    for (s32 direction = 0; direction < 4; direction++) {
        if (Pressed(kDirectionKeys[direction])) {
            // Without an avatar nobody turns, but the direction is still returned and so still
            // ends the wait.
            if (context->fieldSystem != nullptr && context->fieldSystem->playerAvatar != nullptr) {
                PlayerAvatar_SetDirection(static_cast<PlayerAvatar *>(context->fieldSystem->playerAvatar), direction);
            }
            return direction;
        }
    }
    return -1;
}

s32 WaitForButtonOrDirection(ScriptContext *context)
{
    // The buttons are tested first, and a hit skips the direction test. Pressing A and up together
    // ends the wait without turning the player.
    if (Pressed(INPUT_KEY_A | INPUT_KEY_B) || TurnPlayerByKeys(context) >= 0) {
        return 1;
    }
    if (Pressed(INPUT_KEY_X)) {
        ScriptManager_RequestStartMenu(context->fieldSystem);
        return 1;
    }
    return 0;
}

// Tells the script how the wait ended: 0 for A, B or a direction, 1 for X. Here X only reports and
// does not request the start menu, so that is left to the script.
s32 WaitForButtonOrDirectionResult(ScriptContext *context)
{
    if (Pressed(INPUT_KEY_A | INPUT_KEY_B) || TurnPlayerByKeys(context) >= 0) {
        SetResult(context, 0);
        return 1;
    }
    if (Pressed(INPUT_KEY_X)) {
        SetResult(context, 1);
        return 1;
    }
    return 0;
}

s32 WaitForScroll(ScriptContext *context)
{
    u16 *vars[6];
    for (u32 i = 0; i < 6; i++) {
        vars[i] = Var(context, kScrollVars[i]);
        // All six variables are needed, so one missing ends the wait before the layer is moved.
        if (vars[i] == nullptr) {
            return 1;
        }
    }
    // References, not copies: the counts are lowered in the script variables themselves, which is
    // how the scroll remembers its progress between polls.
    u16 &xStep = *vars[0], &xFrames = *vars[1], &xSign = *vars[2];
    u16 &yStep = *vars[3], &yFrames = *vars[4], &ySign = *vars[5];
    // With x step 4 and count 2, y step 1 and count 3, three polls move the layer by 12 and 3 in
    // all. The fourth finds both counts at 0 and ends the wait.
    if (xFrames == 0 && yFrames == 0) {
        return 1;
    }
    // Each axis moves while either count runs, so both move for the larger.
    if (BgConfig *config = ContextBgConfig(context)) {
        if (xStep != 0) {
            // The step is unsigned, so the separate sign variable chooses the way: 0 adds to the
            // offset, anything else subtracts.
            Bg_SetOffset(config, FIELD_MESSAGE_LAYER_MAIN, xSign != 0 ? BG_OP_SUB_X : BG_OP_ADD_X, xStep);
        }
        if (yStep != 0) {
            Bg_SetOffset(config, FIELD_MESSAGE_LAYER_MAIN, ySign != 0 ? BG_OP_SUB_Y : BG_OP_ADD_Y, yStep);
        }
    }
    if (xFrames != 0) {
        xFrames--;
    }
    if (yFrames != 0) {
        yFrames--;
    }
    return 0;
}

// The sentence's text as the message source, then steps 1-3.
Window *PrepareSentence(ScriptContext *context, u16 kind, u16 templateId, u16 word0, u16 word1)
{
    Window *window = OpenAndClear(context);
    String **source = Field<String *>(context, SCRIPT_FIELD_MESSAGE_SOURCE);
    if (window == nullptr || source == nullptr || *source == nullptr) {
        return nullptr;
    }
    Sentence sentence {};
    Sentence_SetKindAndTemplate(&sentence, kind, templateId);
    Sentence_SetWord(&sentence, 0, word0);
    Sentence_SetWord(&sentence, 1, word1);
    // Emptied first, so a sentence that could not be built prints as an empty message and not as
    // the previous one.
    String_Clear(*source);
    if (String *text = Sentence_NewString(&sentence, HEAP_ID_FIELD)) {
        // The sentence comes as a new string that has to be freed here. Its text is copied because
        // the source string belongs to the run and is used again for later messages.
        String_Copy(*source, text);
        String_Free(text);
    }
    return FormatSource(context, RunWords(context)) ? window : nullptr;
}

// Two levels of pointer: the outer one is the run's field, the inner one the picture's state byte.
// Commands steer the picture by writing that byte and learn its progress by reading it.
u8 **PictureState(ScriptContext *context)
{
    return Field<u8 *>(context, SCRIPT_FIELD_EFFECT_HANDLE);
}

// As a wait callback it returns 1 to stop waiting, so the result is the reverse of what the name
// suggests. It gives 0 only while a picture exists and its state is CREATURE_PICTURE_CLOSING.
s32 WhilePictureAnimates(ScriptContext *context)
{
    u8 **state = PictureState(context);
    return state == nullptr || *state == nullptr || **state != CREATURE_PICTURE_CLOSING ? 1 : 0;
}

void MarkSpeciesSeen(ScriptContext *context, u32 species, u32 gender)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    // An invalid species is turned away before a record is made, so nothing has to be freed on
    // this path.
    if (save == nullptr || IndexProgress_IsInvalidSpecies(species) != 0) {
        return;
    }
    // IndexProgress_MarkSeen takes a whole creature, so a temporary one is made for the call and
    // freed right after it.
    CreatureRecord *creature = Creature_New(HEAP_ID_FIELD);
    if (creature == nullptr) {
        return;
    }
    // Only what the index records: the species and a personality of the
    // gender shown.
    u32 personality = Creature_MakeGenderedPersonality(species, gender, 0);
    // Creature_SetValue is given the address of the value, so the species is held in a local
    // variable of its own.
    u32 wanted = species;
    Creature_SetValue(creature, CREATURE_VALUE_PERSONALITY, &personality);
    Creature_SetValue(creature, CREATURE_VALUE_SPECIES, &wanted);
    IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), creature);
    Heap_Free(creature);
}

// A picture still shown is closed first, so its task is not lost.
void ClosePicture(ScriptContext *context)
{
    u8 **state = PictureState(context);
    // The close request is written through the handle before the handle is dropped. In the other
    // order there would be no way left to reach the picture.
    if (state != nullptr && *state != nullptr) {
        **state = CREATURE_PICTURE_CLOSE;
        *state = nullptr;
    }
}

bool LoadPictureFrame(ScriptContext *context)
{
    BgConfig *config = ContextBgConfig(context);
    // The false result also keeps callers from making a picture window without a background
    // config.
    if (config == nullptr) {
        return false;
    }
    WindowFrame_LoadGraphics(config, kPictureLayer, kPictureFrameTile, kPicturePalette, 0, kHeapFrame);
    return true;
}

} // namespace

s32 ScriptCmd_MessageLinkAware(ScriptContext *context)
{
    const u8 message = ScriptContext_ReadByte(context);
    if (Comm_IsLinkActive()) {
        // Over a link the message runs at delay 1, advances by itself and cannot be sped up, so
        // neither the player's text speed nor the buttons change its pace.
        return PrintAndWait(context, message, MessageStyle { 1, 1, 1 }, 0);
    }
    return PrintAndWait(context, message, kDefaultStyle, 1);
}

s32 ScriptCmd_WaitButtonOrDirection(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitForButtonOrDirection);
    return 1;
}

s32 ScriptCmd_WaitButtonOrDirectionResult(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    ScriptContext_WaitFor(context, WaitForButtonOrDirectionResult);
    return 1;
}

s32 ScriptCmd_RequestStartMenu(ScriptContext *context)
{
    ScriptManager_RequestStartMenu(context->fieldSystem);
    return 0;
}

s32 ScriptCmd_ScrollMessageLayer(ScriptContext *context)
{
    u8 bytes[6];
    // All six bytes are read before any variable is written, so a script that ends partway leaves
    // the variables untouched. Bytes 2, 8, 0, 0, 0, 0 add 2 to the x offset on eight polls, 16 in
    // all.
    for (u8 &byte : bytes) {
        byte = ScriptContext_ReadByte(context);
    }
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    for (u32 i = 0; i < 6; i++) {
        if (u16 *var = Var(context, kScrollVars[i])) {
            *var = bytes[i];
        }
    }
    ScriptContext_WaitFor(context, WaitForScroll);
    return 1;
}

s32 ScriptCmd_TrainerMessage(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    const u16 kind = ScriptContext_ReadValue(context);
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    // The text string is tested before the box is touched, so a run without one does not open or
    // clear the box.
    if (ScriptContext_HasEnded(context) || text == nullptr || *text == nullptr) {
        return 0;
    }
    // A closed box is opened first, as for every other print.
    Window *window = OpenAndClear(context);
    if (window == nullptr) {
        return 0;
    }
    // The trainer's text goes directly into messageText. It skips the source string and
    // FormatSource, so the run's words are not filled in.
    TrainerData_LoadMessage(trainerId, kind, *text, HEAP_ID_FIELD);
    StorePrinter(
        context, FieldMessage_PrintText(window, *text, ScriptContext_GetSaveBlock(context, SaveData_GetOptions), 1));
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_ShowWaitIcon(ScriptContext *context)
{
    auto **icon = Field<WaitIcon *>(context, SCRIPT_FIELD_WAIT_ICON);
    Window *window = Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW);
    // The icon draws into the box's window, so without an open box there is no icon and the script
    // simply goes on.
    if (icon == nullptr || window == nullptr || !Window_IsInUse(window)) {
        return 0;
    }
    if (*icon != nullptr) {
        WindowFrame_EraseWaitIcon(*icon); // one icon at a time
    }
    *icon = WindowFrame_NewWaitIcon(window, FIELD_MESSAGE_FRAME_TILE);
    return 0;
}

s32 ScriptCmd_HideWaitIcon(ScriptContext *context)
{
    auto **icon = Field<WaitIcon *>(context, SCRIPT_FIELD_WAIT_ICON);
    if (icon != nullptr && *icon != nullptr) {
        WindowFrame_EraseWaitIcon(*icon);
        *icon = nullptr;
    }
    return 0;
}

s32 ScriptCmd_MessageInstantFromBank(ScriptContext *context)
{
    const u16 bank = ScriptContext_ReadValue(context);
    const u16 message = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_SCRIPT_MESSAGES, bank, kHeapBankLoader);
    // Should the loader be null, FetchSource clears the source and an empty message is printed.
    PrintInstantWithLoader(context, loader, message);
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return 0;
}

s32 ScriptCmd_MessageFromBank(ScriptContext *context)
{
    const u16 bank = ScriptContext_ReadValue(context);
    const u16 message = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_SCRIPT_MESSAGES, bank, kHeapBankLoader);
    PrintWithLoader(context, loader, message, kDefaultStyle, 1);
    // The loader can go before the wait starts, since the printer works from messageText, which
    // already holds the expanded message.
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_SentenceInstant(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadU16(context);
    const u16 templateId = ScriptContext_ReadU16(context);
    const u16 word0 = ScriptContext_ReadU16(context);
    const u16 word1 = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (Window *window = PrepareSentence(context, kind, templateId, word0, word1)) {
        PrintInstantText(context, window);
    }
    return 0;
}

s32 ScriptCmd_Sentence(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadU16(context);
    const u16 templateId = ScriptContext_ReadU16(context);
    const u16 word0 = ScriptContext_ReadU16(context);
    const u16 word1 = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (Window *window = PrepareSentence(context, kind, templateId, word0, word1)) {
        PrintText(context, window, kDefaultStyle, 1);
    }
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_FacilityTrainerMessage(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    u16 words[4] = {};
    // The tests run from left to right, so BattleTower_GetOpponentMessage is called only once the
    // field system and the facility data are known to exist. If it gives no message, the script
    // goes on without a wait.
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr
        || context->fieldSystem->facilityCommandData == nullptr
        || !BattleTower_GetOpponentMessage(context->fieldSystem->facilityCommandData, slot, words)) {
        return 0;
    }
    // The four words have two forms. { 0xFFFF, 12, 0, 0 } prints message 12 of bank 613; { 2, 5,
    // 30, 31 } builds a sentence of kind 2 from template 5 with the words 30 and 31.
    if (words[0] == kFacilityBankKind) {
        MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_SCRIPT_MESSAGES,
            kFacilityMessageBank, kHeapBankLoader);
        PrintWithLoader(context, loader, words[1], kDefaultStyle, 1);
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    } else if (Window *window = PrepareSentence(context, words[0], words[1], words[2], words[3])) {
        PrintText(context, window, kDefaultStyle, 1);
    }
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_MessageWithSeenSpecies(ScriptContext *context)
{
    const u8 base = ScriptContext_ReadByte(context);
    const u16 number = ScriptContext_ReadValue(context);
    const u16 colour = ScriptContext_ReadU16(context);
    const u8 style = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    u32 names = 0;
    StringTemplate *words = BattleTower_NewBannedSpeciesTemplate(save, number, colour, style, &names);
    if (words != nullptr) {
        // The count the template builder wrote to names chooses the message: base 20 with 3 names
        // prints message 23. The script's bank therefore needs its variants in a row, ordered by
        // the number of names.
        if (Window *window = PrepareMessageWith(context, ScriptContext_GetMessageLoader(context), base + names, words)) {
            PrintText(context, window, kDefaultStyle, 1);
        }
        // This template belongs to the command, not to the run. It can be freed while the text is
        // still printing, as its words are already in messageText.
        StringTemplate_Free(words);
    }
    ScriptContext_WaitFor(context, WaitForPrinter);
    return 1;
}

s32 ScriptCmd_MessageFromTargetObject(ScriptContext *context)
{
    auto **target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    if (target == nullptr || *target == nullptr) {
        return 0; // nobody to speak for
    }
    // The object's trainerType serves as the message id here, cut to its low byte.
    return PrintAndWait(context, (*target)->trainerType & 0xFF, kDefaultStyle, 1);
}

s32 ScriptCmd_ShowCreaturePicture(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    const u16 gender = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The old picture is closed before the new handle is stored, because storing it would
    // overwrite the only way to reach the old one.
    ClosePicture(context);
    u8 **state = PictureState(context);
    if (state != nullptr && IndexProgress_IsInvalidSpecies(species) == 0 && LoadPictureFrame(context)) {
        *state = CreaturePictureWindow_New(ContextBgConfig(context), kPictureLayer, kPictureX, kPictureY,
            kPicturePalette, kPictureFrameTile, species, gender, kHeapFrame);
    }
    // Done whether or not a picture window could be made. MarkSpeciesSeen does its own check for
    // invalid species.
    MarkSpeciesSeen(context, species, gender);
    return 0;
}

s32 ScriptCmd_ShowPartyCreaturePicture(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    // A party of 3 accepts slots 0 to 2. This comes before ClosePicture, so a wrong slot leaves a
    // picture already on screen alone.
    if (ScriptContext_HasEnded(context) || party == nullptr || slot >= Party_GetCount(party)) {
        return 0; // no creature in that slot: no picture
    }
    CreatureRecord *creature = Party_GetCreature(party, slot);
    ClosePicture(context);
    u8 **state = PictureState(context);
    if (state != nullptr && LoadPictureFrame(context)) {
        *state = CreaturePictureWindow_NewFromCreature(ContextBgConfig(context), kPictureLayer, kPictureX, kPictureY,
            kPicturePalette, kPictureFrameTile, creature, kHeapFrame);
    }
    // The party's creature can be recorded as it is, so no temporary record is needed. The species
    // is checked first, as MarkSpeciesSeen does for a bare species number.
    if (IndexProgress_IsInvalidSpecies(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)) == 0) {
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), creature);
    }
    return 0;
}

s32 ScriptCmd_HideCreaturePicture(ScriptContext *context)
{
    // Without a picture window there is nothing to close. The handle is
    // dropped, since the task frees itself.
    u8 **state = PictureState(context);
    if (state == nullptr || *state == nullptr) {
        return 0;
    }
    ClosePicture(context);
    return 1;
}

s32 ScriptCmd_AnimateCreaturePicture(ScriptContext *context)
{
    u8 **state = PictureState(context);
    // The handle is kept after the request, unlike in ScriptCmd_HideCreaturePicture, so that
    // ScriptCmd_WaitCreaturePicture can still watch the state byte.
    if (state == nullptr || *state == nullptr) {
        return 0;
    }
    **state = CREATURE_PICTURE_PLAY_CLOSING;
    return 1;
}

s32 ScriptCmd_WaitCreaturePicture(ScriptContext *context)
{
    const u16 varId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    context->registers[0] = varId;
    if (WhilePictureAnimates(context)) {
        return 0; // no picture animating: no wait
    }
    ScriptContext_WaitFor(context, WhilePictureAnimates);
    return 1;
}
