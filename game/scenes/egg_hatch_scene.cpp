/*
 * Runs the hatching as a process: the first main state picks a length by species and waits for the
 * screen wipe, the second calls EggHatchScene_Step once a frame, and the last waits until no wipe
 * is running. The step lets its frames pass, prints the nickname question, opens a two-line menu
 * and writes the answer to the task. If the question can't be opened, the stored sAnswer decides
 * instead. What the question allocates hangs on EggHatchApp, and CloseQuestion frees it both after
 * an answer and at exit, so it has to cope with a half-built or already closed question.
 */
#include "game/scenes/egg_hatch_scene.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe.h"
#include "game/graphics/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x80000;
constexpr u32 kLayer = 1;
// Tile and palette numbers share one layer and must not overlap. The message box takes 27 x 4 =
// 108 tiles from 59, so 59 to 166, and the choice window 6 x 4 = 24 from 167. The standard frame
// at 50 has 9 tiles before the box begins.
constexpr u16 kMessageFrameTile = 20;
constexpr u8 kMessageFramePalette = 15;
constexpr u16 kStandardFrameTile = 50;
constexpr u8 kStandardFramePalette = 13;
constexpr u8 kTextPalette = 14;
constexpr u32 kQuestionEntry = 1;
constexpr u32 kFirstChoiceEntry = 2;
// Packs the colour indices 1, 2 and 15. The lowest one is the index OpenQuestion fills the box
// with, so the two have to change together.
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u8 kNoPrinter = 0xFF;

// QUESTION_FRAMES has to stay 0: EggHatchApp_Init clears the whole state and relies on it as the
// starting step.
enum QuestionStep : u32 {
    QUESTION_FRAMES = 0,
    QUESTION_PRINTING = 1,
    QUESTION_ASKING = 2,
};

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Both values outlive the process, so they can be set before it starts and read after it has
// ended.
u32 sAnswer = 0;
u32 sLastSequence = 0;

void VBlank(void *data)
{
    auto *app = static_cast<EggHatchApp *>(data);
    if (app->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->bgConfig);
    }
}

// The question's text with the kind's name in slot 0; null without it.
String *QuestionText(const EggHatchApp *app)
{
    MessageLoader *texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK,
        EGG_HATCH_HEAP);
    StringTemplate *slots = StringTemplate_New(EGG_HATCH_HEAP);
    String *text = String_New(255, EGG_HATCH_HEAP);
    String *source = texts != nullptr ? MessageLoader_GetNewString(texts, kQuestionEntry) : nullptr;
    // The text is formatted only if all the parts were made; otherwise it is freed and null goes
    // back. The helpers are freed on either path, and the caller owns the returned string.
    if (source != nullptr && slots != nullptr && text != nullptr) {
        StringTemplate_SetSpeciesName(slots, 0, Creature_GetBoxForm(app->task->creature));
        StringTemplate_Format(slots, text, source);
    } else if (text != nullptr) {
        String_Free(text);
        text = nullptr;
    }
    if (source != nullptr) {
        String_Free(source);
    }
    if (slots != nullptr) {
        StringTemplate_Free(slots);
    }
    if (texts != nullptr) {
        MessageLoader_Free(texts);
    }
    return text;
}

void CloseQuestion(EggHatchApp *app)
{
    // Comes first because the callback reads app->bgConfig, which is freed below.
    VBlank_SetCallback(nullptr, nullptr);
    // The printer has to go before the string it prints from.
    if (app->printer != kNoPrinter && TextPrinter_IsActive(app->printer) != 0) {
        TextPrinter_Remove(app->printer);
    }
    app->printer = kNoPrinter;
    if (app->text != nullptr) {
        String_Free(app->text);
        app->text = nullptr;
    }
    if (app->menu != nullptr) {
        // The list is reached through the menu, so its pointer is saved before the menu is freed.
        StringList *items = app->menu->menuTemplate.items;
        ChoiceMenu_Free(app->menu, nullptr);
        StringList_Free(items);
        app->menu = nullptr;
    }
    if (app->windows != nullptr) {
        for (u32 i = 0; i < 2; ++i) {
            // The second window is only added by OpenChoices, so it may be unused here. Windows go
            // before the background config they were added to.
            if (Window_IsInUse(&app->windows[i])) {
                Window_Remove(&app->windows[i]);
            }
        }
        Window_FreeArray(app->windows, 2);
        app->windows = nullptr;
    }
    if (app->bgConfig != nullptr) {
        Bg_FreeTilemapBuffer(app->bgConfig, kLayer);
        Heap_Free(app->bgConfig);
        app->bgConfig = nullptr;
    }
    Display_ResetMainLayers();
}

// The message box printing the question; false (nothing made) without
// its text, the frames or the fonts.
bool OpenQuestion(EggHatchApp *app)
{
    if (!Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) || !Archive_Exists(ARCHIVE_ID_FONTS)) {
        return false;
    }
    String *text = QuestionText(app);
    if (text == nullptr) {
        return false;
    }
    app->bgConfig = Bg_NewConfig(EGG_HATCH_HEAP);
    app->windows = Window_NewArray(EGG_HATCH_HEAP, 2);
    if (app->bgConfig == nullptr || app->windows == nullptr) {
        // The text has not been handed to app->text yet, so CloseQuestion would not find it. That
        // call frees whichever of the two allocations succeeded.
        String_Free(text);
        CloseQuestion(app);
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.charBase = 1;
    Bg_InitLayer(app->bgConfig, kLayer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(app->bgConfig, kLayer);
    Bg_ClearTilesRange(kLayer, 32, 0, EGG_HATCH_HEAP);
    const u32 style = app->task->options != nullptr ? Options_GetFrame(app->task->options) : 0;
    WindowFrame_LoadMessageBoxGraphics(app->bgConfig, kLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(style), EGG_HATCH_HEAP);
    WindowFrame_LoadGraphics(app->bgConfig, kLayer, kStandardFrameTile, kStandardFramePalette, 0, EGG_HATCH_HEAP);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, EGG_HATCH_HEAP);
    Window *box = &app->windows[0];
    Window_Add(app->bgConfig, box, kLayer, 2, 19, 27, 4, kTextPalette, 59);
    WindowFrame_DrawMessageBox(box, 1, kMessageFrameTile, kMessageFramePalette);
    Window_FillColor(box, 15);
    Window_PutAndCopy(box);
    const u32 speed = app->task->options != nullptr ? Options_GetTextFrameDelay(app->task->options) : 1;
    TextRender_SetCanSpeedUp(1);
    // From here CloseQuestion owns the string, which has to live as long as the printer.
    app->text = text;
    app->printer = TextPrinter_AddWithColors(box, 1, text, 0, 0, speed, kMessageColours, nullptr);
    Display_SetMainLayers(DISPLAY_LAYER_BG1);
    // Set last, when the layer and windows are complete.
    VBlank_SetCallback(VBlank, app);
    return true;
}

// Leaves app->menu null on failure, which AskQuestion takes as a refusal.
void OpenChoices(EggHatchApp *app)
{
    StringList *items = StringList_New(2, EGG_HATCH_HEAP);
    MessageLoader *texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, EGG_HATCH_TEXT_BANK,
        EGG_HATCH_HEAP);
    if (items == nullptr || texts == nullptr) {
        if (texts != nullptr) {
            MessageLoader_Free(texts);
        }
        StringList_Free(items);
        return;
    }
    // Text entry 2 gets the value 0 and entry 3 the value 1; AskQuestion counts 0 as yes.
    StringList_AddFromMessage(items, texts, kFirstChoiceEntry, 0);
    StringList_AddFromMessage(items, texts, kFirstChoiceEntry + 1, 1);
    MessageLoader_Free(texts);
    Window *window = &app->windows[1];
    Window_Add(app->bgConfig, window, kLayer, 25, 13, 6, 4, kTextPalette, 167);
    WindowFrame_DrawStandard(window, 1, kStandardFrameTile, kStandardFramePalette);
    ChoiceMenuTemplate menu {};
    menu.items = items;
    menu.window = window;
    menu.font = 0;
    menu.columnCount = 1;
    menu.rowCount = 2;
    app->menu = ChoiceMenu_NewAndCopy(&menu, 8, 0, 0, static_cast<u8>(EGG_HATCH_HEAP), INPUT_KEY_B);
    if (app->menu == nullptr) {
        // Without a menu CloseQuestion has no way to the list, so it is freed here.
        StringList_Free(items);
    }
}

// One frame of the question once the frames have run; 0 when answered.
u32 AskQuestion(EggHatchApp *app)
{
    if (app->question == QUESTION_PRINTING) {
        if (app->printer != kNoPrinter && TextPrinter_IsActive(app->printer) != 0) {
            return 1;
        }
        app->printer = kNoPrinter;
        OpenChoices(app);
        app->question = QUESTION_ASKING;
        // With a menu the input starts next frame. Without one the code goes on below, answers 0
        // and closes the question at once.
        if (app->menu != nullptr) {
            return 1;
        }
    }
    // The first choice gives the nickname; B and the second do not.
    const intptr_t choice = app->menu != nullptr ? ChoiceMenu_ProcessInput(app->menu) : MENU_CANCELLED;
    if (choice == MENU_NOTHING_CHOSEN) {
        return 1;
    }
    app->task->nicknameAnswer = choice == 0 ? 1 : 0;
    CloseQuestion(app);
    return 0;
}

} // namespace

void EggHatchScene_SetStandInAnswer(u32 answer)
{
    sAnswer = answer;
}

u32 EggHatchScene_LastSequence()
{
    return sLastSequence;
}

u32 EggHatchScene_Step(EggHatchApp *app)
{
    if (app->question != QUESTION_FRAMES) {
        return AskQuestion(app);
    }
    const u32 length = app->sequence == 2 ? EGG_HATCH_SECOND_FRAMES : EGG_HATCH_FRAMES;
    // With a length of 100, 99 calls return 1 and the 100th opens the question.
    if (++app->frames < length) {
        return 1;
    }
    if (OpenQuestion(app)) {
        app->question = QUESTION_PRINTING;
        return 1;
    }
    // Any stored value but 1 means no nickname.
    app->task->nicknameAnswer = sAnswer == 1 ? 1 : 0;
    return 0;
}

s32 EggHatchApp_Init(Process *process, u32 *)
{
    Heap_Create(HEAP_ID_APPLICATION, EGG_HATCH_HEAP, kHeapSize);
    auto *app = static_cast<EggHatchApp *>(Process_AllocData(process, sizeof(EggHatchApp), EGG_HATCH_HEAP));
    if (app != nullptr) {
        std::memset(app, 0, sizeof *app);
        app->task = static_cast<EggHatchTask *>(Process_GetArgs(process));
        // The cleared value 0 would pass for a printer number.
        app->printer = kNoPrinter;
    }
    return 1;
}

s32 EggHatchApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<EggHatchApp *>(Process_GetData(process));
    // Init reports success even if the allocation failed, so the missing data is caught here and
    // the process ends at once.
    if (app == nullptr || app->task == nullptr || app->task->creature == nullptr) {
        return 1;
    }
    switch (app->state) {
    case 0: {
        const u32 kind = Creature_GetValue(app->task->creature, CREATURE_VALUE_SPECIES, nullptr);
        // Worked out again on each frame of the wait, which is harmless as the species decides it
        // alone.
        app->sequence = kind == EGG_HATCH_SECOND_SEQUENCE_KIND ? 2 : 1;
        sLastSequence = app->sequence;
        if (ScreenWipe_IsDone()) {
            app->state = 1;
        }
        return 0;
    }
    case 1:
        if (EggHatchScene_Step(app) == 0) {
            app->state = 2;
        }
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 EggHatchApp_Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<EggHatchApp *>(Process_GetData(process)); app != nullptr) {
        // Covers an exit in the middle of the question. The question's memory and the process data
        // come from this heap, so the heap is destroyed last.
        CloseQuestion(app);
    }
    Process_FreeData(process);
    Heap_Destroy(EGG_HATCH_HEAP);
    return 1;
}

const ProcessTemplate EggHatchAppTemplate { EggHatchApp_Init, EggHatchApp_Main, EggHatchApp_Exit, -1 };
