/*
 * Prints script messages and phrase-built sentences into the engine's single message window. Both
 * print paths open or refill the window, stop the previous printer, rebuild engine->message and
 * start a new printer whose id is kept in the engine. Scripts wait by polling
 * FacilityMessage_IsPrinterDone on that id. FacilityMessage_Release takes down the text, the
 * yes/no box, the wait icon, the menus and the window.
 */
#include "game/facilities/scene/facility_scene.h"

#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u8 kLeft = 2;
constexpr u8 kTop = 19;
constexpr u8 kWidth = 27;
constexpr u8 kHeight = 4;
constexpr u8 kPalette = 13;
// The window's 27 by 4 tiles take 108 tiles, 877 to 984, and so end just below the menu frame's
// tiles at 985. A larger window would run into them.
constexpr u16 kBaseTile = 877;
constexpr u16 kFrameTile = 994;
constexpr u8 kFramePalette = 11;
constexpr u8 kFillColor = 15;
constexpr u32 kFont = 1;
constexpr u32 kHeap = FACILITY_HEAP;

// Null when the engine has no host, and the window is then not opened.
BgConfig *Config(FacilityScriptEngine *engine)
{
    return engine->host != nullptr ? FacilityScene_GetBgConfig(FacilitySystem_GetScene(engine->host)) : nullptr;
}

// One printer at a time: a message still printing gives way to the next,
// which refills the window (and the engine's text it reads).
void StopPrinter(FacilityScriptEngine *engine)
{
    if (engine->printerId < TEXT_PRINTER_SLOT_COUNT && TextPrinter_IsActive(engine->printerId)) {
        TextPrinter_Remove(engine->printerId);
    }
    // Forgets the id even if the printer had already ended, so that a later check cannot match a
    // slot that has since been given to other text.
    engine->printerId = 0xFF;
}

} // namespace

// Frames per character for the player's text speed: option 0 gives 8, option 1 gives 4 and any
// higher one gives 1.
u32 FacilityMessage_GetFrameDelay(u32 textSpeedOption)
{
    return textSpeedOption == 0 ? 8 : textSpeedOption == 1 ? 4 : 1;
}

// Safe to call before every message: an open window is only refilled with the background colour,
// which removes the old text. On failure windowOpen stays 0, so the next call tries again.
bool FacilityMessage_OpenWindow(FacilityScriptEngine *engine)
{
    if (engine->windowOpen) {
        Window_FillColor(engine->window, kFillColor);
        return true;
    }
    BgConfig *config = Config(engine);
    if (config == nullptr) {
        return false;
    }
    // FacilityMessage_CloseWindow keeps this array, so it is allocated on the first opening and
    // then reused until FacilityMessage_Release.
    if (engine->window == nullptr) {
        engine->window = Window_NewArray(engine->heapId, 1);
        if (engine->window == nullptr) {
            return false;
        }
    }
    Window_Add(config, engine->window, FACILITY_TEXT_LAYER, kLeft, kTop, kWidth, kHeight, kPalette, kBaseTile);
    if (!Window_IsInUse(engine->window)) {
        return false;
    }
    Window_FillColor(engine->window, kFillColor);
    WindowFrame_DrawMessageBox(engine->window, 0, kFrameTile, kFramePalette);
    engine->windowOpen = 1;
    return true;
}

// Takes the window off the screen but neither frees its array nor stops a printer. Calling it with
// no open window trips the assertion, so callers test windowOpen first.
void FacilityMessage_CloseWindow(FacilityScriptEngine *engine)
{
    if (!engine->windowOpen) {
        Debug_AssertFailed();
    }
    if (engine->window != nullptr && Window_IsInUse(engine->window)) {
        WindowFrame_ClearMessageBox(engine->window, 0);
        Window_ClearAndCopyToVram(engine->window);
        Window_Remove(engine->window);
    }
    engine->windowOpen = 0;
}

bool FacilityMessage_Print(FacilityScriptEngine *engine, const MessageLoader *loader, u32 entry, bool canSpeedUp,
    const FacilityMessageParams *params)
{
    if (!FacilityMessage_OpenWindow(engine)) {
        Facility_Log("message %u: no window to print into", entry);
        return false;
    }
    StopPrinter(engine);
    // Cleared first so that a null loader or an entry past the end of the bank prints an empty
    // message and not the previous one.
    String_Clear(engine->rawMessage);
    if (loader != nullptr && entry < MessageLoader_GetCount(loader)) {
        MessageLoader_GetString(loader, entry, engine->rawMessage);
    }
    // The printer reads engine->message while it runs, which is why the text lives in the engine
    // and not in a local string.
    StringTemplate_Format(engine->stringTemplate, engine->message, engine->rawMessage);
    u32 speed = 1;
    u32 autoAdvance = 0;
    u32 font = kFont;
    if (params != nullptr) {
        speed = params->speed;
        autoAdvance = params->autoAdvance;
        font = params->font;
    } else {
        const FacilityAppArgs *args = FacilitySystem_GetArgs(engine->host);
        // Without saved options the speed falls back to option 0, which is 8 frames.
        speed = FacilityMessage_GetFrameDelay(args != nullptr && args->options != nullptr
                ? Options_GetTextSpeed(args->options) : 0);
    }
    // These three settings are not tied to a printer id, so each print path sets all of them again
    // and none carries over from the message before.
    TextRender_SetCanSpeedUp(canSpeedUp ? 1 : 0);
    TextRender_SetAutoScroll(autoAdvance);
    TextRender_SetTouchAdvance(0);
    engine->printerId = TextPrinter_Add(engine->window, font, engine->message, 0, 0, speed, nullptr);
    Window_PutAndCopy(engine->window);
    return true;
}

// Puts a template and two words together as text in the destination. The temporary string is freed
// here, and if it cannot be made the destination is left empty.
void FacilityMessage_BuildSentence(String *destination, u32 kind, u32 templateId, u16 word0, u16 word1)
{
    Sentence sentence {};
    Sentence_Clear(&sentence);
    Sentence_SetKindAndTemplate(&sentence, kind, templateId);
    Sentence_SetWord(&sentence, 0, word0);
    Sentence_SetWord(&sentence, 1, word1);
    String_Clear(destination);
    String *text = Sentence_NewString(&sentence, kHeap);
    if (text != nullptr) {
        String_Copy(destination, text);
        String_Free(text);
    }
}

bool FacilityMessage_PrintSentence(FacilityScriptEngine *engine, u32 speed, u32 kind, u32 templateId, u16 word0,
    u16 word1, u8 speedUp)
{
    if (!FacilityMessage_OpenWindow(engine)) {
        return false;
    }
    StopPrinter(engine);
    FacilityMessage_BuildSentence(engine->message, kind, templateId, word0, word1);
    // A speedUp of 0xFF asks for the whole sentence at once: the speed becomes 0 and speeding up
    // is switched off, as there is nothing left to hurry. Other values go to the text renderer as
    // they are.
    const bool atOnce = speedUp == 0xFF;
    TextRender_SetCanSpeedUp(atOnce ? 0 : speedUp);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    engine->printerId = TextPrinter_Add(engine->window, kFont, engine->message, 0, 0, atOnce ? 0 : speed, nullptr);
    Window_PutAndCopy(engine->window);
    return true;
}

// A record of kind -1 names an entry in the given bank; any other kind is a sentence made of a
// template and two words. Either way the thread is set to wait until the printer has finished.
s32 FacilityMessage_PrintTrainerTextFromBank(FacilityScriptThread *thread, const FacilityTrainerText *record,
    u32 bank)
{
    FacilityScriptEngine *engine = thread->engine;
    if (record->kind == -1) {
        MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, 26, bank, kHeap);
        FacilityMessage_Print(engine, loader, static_cast<u16>(record->entry), true, nullptr);
        // The loader can go while the text is still printing, because FacilityMessage_Print has
        // already copied the entry into the engine's strings.
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    } else {
        const FacilityAppArgs *args = FacilitySystem_GetArgs(engine->host);
        const u32 speed = FacilityMessage_GetFrameDelay(args != nullptr && args->options != nullptr
                ? Options_GetTextSpeed(args->options) : 0);
        FacilityMessage_PrintSentence(engine, speed, static_cast<u16>(record->kind), static_cast<u16>(record->entry),
            static_cast<u16>(record->words[0]), static_cast<u16>(record->words[1]), 1);
    }
    return FacilityScriptThread_SetWait(thread, FacilityMessage_IsPrinterDone);
}

s32 FacilityMessage_PrintTrainerText(FacilityScriptThread *thread, const FacilityTrainerText *record)
{
    return FacilityMessage_PrintTrainerTextFromBank(thread, record, FACILITY_TRAINER_BANK);
}

// Wait condition for script threads: 1 lets the script go on. An id outside the printer slots
// means nothing is printing and counts as done.
s32 FacilityMessage_IsPrinterDone(FacilityScriptThread *thread)
{
    const u8 id = thread->engine->printerId;
    return id >= TEXT_PRINTER_SLOT_COUNT || !TextPrinter_IsActive(id) ? 1 : 0;
}

// Stops the printer first, since it draws into the window released further down. Each pointer is
// cleared once its object is gone, so a second call finds nothing left to free.
void FacilityMessage_Release(FacilityScriptEngine *engine)
{
    StopPrinter(engine);
    if (engine->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(engine->yesNo, engine->heapId);
        engine->yesNo = nullptr;
    }
    if (engine->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(engine->waitIcon);
        engine->waitIcon = nullptr;
    }
    // Closes the menus of all threads of this engine. Their result words are not written.
    FacilityMenu_CloseOwnedBy(engine, nullptr);
    engine->menu = nullptr;
    if (engine->windowOpen) {
        FacilityMessage_CloseWindow(engine);
    }
    if (engine->window != nullptr) {
        Window_FreeArray(engine->window, 1);
        engine->window = nullptr;
    }
}
