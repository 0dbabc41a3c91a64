/*
 * Runs one mail as a process that Main steps through frame by frame: reset the display, set up
 * over several calls, fade in, handle keys, fade out, tear down. While keys are handled, the
 * handler number picks a function from kHandlers; the compose handler can hand over to the empty
 * notice or the quit question, which go back to baseHandler. A handler that returns true starts
 * the fade out, and by then the outcome stands in the modeResult field that also brought the mode
 * in. Beside this, a task blinks the highlighted element unless paused is set.
 */
#include "game/mail/mail_screen.h"

#include "game/data/items/mail.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/mail/mail_args.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kApplicationHeap = 3;
constexpr u32 kEmptyNoticeEntry = 2;
constexpr u32 kQuitEntry = 3;
constexpr u8 kFadeStep = static_cast<u8>(-1); // 3 sixteenths a frame
constexpr u16 kFadeKinds = 1u << PALETTE_KIND_MAIN_BG | 1u << PALETTE_KIND_MAIN_OBJ;
constexpr u32 kIconMemberMax = MAIL_ICON_NUMBER_MAX;
constexpr u32 kBlinkTop = 13;

// Set at the end of Init and cleared before Exit frees the data, so MailScreen_GetRunning does not
// hand out a freed screen.
MailScreen *sRunning = nullptr;

// Main's steps in running order. SEQ_RESET must stay 0, because Init picks the first step by
// zeroing the struct.
enum Sequence : u32 {
    SEQ_RESET,
    SEQ_SETUP,
    SEQ_FADE_IN,
    SEQ_HANDLE,
    SEQ_FADE_OUT,
    SEQ_TEARDOWN,
    SEQ_DONE,
};

// Tests baseHandler because handler changes while the notice or the question is up.
bool IsCompose(const MailScreen *screen)
{
    return screen->baseHandler == MAIL_HANDLER_COMPOSE;
}

void VBlank(void *data)
{
    MailScreenDraw_VBlank(static_cast<MailScreen *>(data));
}

void StartFade(MailScreen *screen, u8 from, u8 to)
{
    if (screen->palettes != nullptr) {
        PaletteData_StartFade(screen->palettes, kFadeKinds, 0xFFFF, static_cast<s8>(kFadeStep), from, to, 0);
    }
}

// Without palette buffers StartFade did nothing, so the fade counts as done and the sequence does
// not hang.
bool FadeDone(const MailScreen *screen)
{
    return screen->palettes == nullptr || PaletteData_GetFadingKinds(screen->palettes) == 0;
}

bool AnyLineSet(const MailScreen *screen)
{
    for (const Sentence &line : screen->args->sentences) {
        if (Sentence_IsSet(&line)) {
            return true;
        }
    }
    return false;
}

// Lines are elements 0-2 and buttons 3-4: the button row with button 1 gives 3 + 1 = 4.
void Highlight(MailScreen *screen)
{
    screen->blink.highlighted = static_cast<u8>(screen->line < MAIL_BUTTON_ROW ? screen->line : 3 + screen->button);
}

// True when the screen ends.
bool HandleRead(MailScreen *, u32 keys)
{
    if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        Sound_PlayEffect(MAIL_SOUND_CLOSE);
        return true;
    }
    return false;
}

// Returns true when the screen should end with its result in args. A is tested first, so A and B
// together on a line pick the line.
bool HandleCompose(MailScreen *screen, u32 keys)
{
    MailEditArgs *args = screen->args;
    if ((keys & INPUT_KEY_A) != 0) {
        if (screen->line < MAIL_BUTTON_ROW) {
            args->cursorRow = screen->line;
            args->modeResult = screen->line;
            args->cursorColumn = screen->button;
            Sound_PlayEffect(MAIL_SOUND_DECIDE);
            return true;
        }
        if (screen->button == 0) {
            // A mail without a set line is not finished: the notice comes up and the screen stays
            // open.
            if (AnyLineSet(screen)) {
                args->modeResult = MAIL_RESULT_FINISHED;
                args->cursorRow = 0;
                args->cursorColumn = 0;
                Sound_PlayEffect(MAIL_SOUND_CLOSE);
                return true;
            }
            Sound_PlayEffect(MAIL_SOUND_DECIDE);
            screen->handler = MAIL_HANDLER_EMPTY_NOTICE;
            screen->handlerStep = 0;
            return false;
        }
    }
    // A gets this far just on button 1, since a line and button 0 have returned above; B asks from
    // any row.
    if ((keys & INPUT_KEY_A) != 0 || (keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(MAIL_SOUND_DECIDE);
        screen->handler = MAIL_HANDLER_QUIT_QUESTION;
        screen->handlerStep = 0;
        return false;
    }
    bool moved = false;
    if ((keys & INPUT_KEY_START) != 0) {
        screen->line = MAIL_BUTTON_ROW;
        screen->button = 0;
        moved = true;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        // The four rows wrap: from the button row, (3 + 1) % 4 = 0.
        screen->line = static_cast<u8>((screen->line + 1) % 4);
        moved = true;
    } else if ((keys & INPUT_KEY_UP) != 0) {
        // Adding 3 goes one row back without passing below zero: 0 becomes 3, and 2 becomes 5 % 4
        // = 1.
        screen->line = static_cast<u8>((screen->line + 3) % 4);
        moved = true;
    } else if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0 && screen->line == MAIL_BUTTON_ROW) {
        screen->button ^= 1;
        moved = true;
    }
    if (moved) {
        Sound_PlayEffect(MAIL_SOUND_CURSOR);
        Highlight(screen);
    }
    return false;
}

// Step 0 shows the text and reads no key; after that A or B clears it. The blink goes on
// meanwhile, as paused is left alone.
bool ShowEmptyNotice(MailScreen *screen, u32 keys)
{
    if (screen->handlerStep == 0) {
        MailScreenDraw_ShowMessage(screen, kEmptyNoticeEntry, false);
        screen->handlerStep = 1;
    } else if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        MailScreenDraw_ClearMessage(screen);
        screen->handler = screen->baseHandler;
    }
    return false;
}

// Shows the question, waits for its text to finish, then polls the menu. handlerStep must be 0 on
// entry, which HandleCompose sees to.
bool AskQuit(MailScreen *screen, u32)
{
    switch (screen->handlerStep) {
    case 0:
        // The pause goes with a reset to fraction 0 below, or the element would stay frozen part
        // way to white.
        screen->paused = 1;
        MailScreenDraw_ShowMessage(screen, kQuitEntry, true);
        MailScreenDraw_SetElementColour(screen, screen->blink.highlighted, 0);
        screen->handlerStep = 1;
        return false;
    case 1:
        if (screen->printerId == 0xFF || TextPrinter_IsActive(screen->printerId) == 0) {
            MailScreenDraw_OpenYesNo(screen);
            screen->handlerStep = 2;
        }
        return false;
    default: {
        if (screen->yesNo == nullptr) {
            // No menu could be made: the question counts as no.
            MailScreenDraw_ClearMessage(screen);
            screen->handler = screen->baseHandler;
            screen->paused = 0;
            return false;
        }
        const intptr_t answer = ChoiceMenu_ProcessYesNo(screen->yesNo, screen->heapId);
        if (answer == MENU_NOTHING_CHOSEN) {
            return false;
        }
        // Dropped so that MailScreenDraw_Teardown does not pass an answered menu to
        // ChoiceMenu_FreeYesNo.
        screen->yesNo = nullptr;
        MailScreenDraw_ClearMessage(screen);
        if (answer == 0) {
            // paused stays set here, so BlinkTask leaves the colours alone during the fade out.
            screen->args->modeResult = MAIL_RESULT_LEFT;
            return true;
        }
        screen->handler = screen->baseHandler;
        screen->paused = 0;
        return false;
    }
    }
}

using Handler = bool (*)(MailScreen *screen, u32 keys);
// Indexed by MailScreenHandler, so the order must follow that enum.
constexpr Handler kHandlers[] = { HandleRead, HandleCompose, ShowEmptyNotice, AskQuit };

void BlinkTask(SysTask *task, void *data)
{
    auto *screen = static_cast<MailScreen *>(data);
    if (screen->palettes == nullptr) {
        // The task removes itself, so the pointer is cleared to keep SEQ_TEARDOWN from removing it
        // again.
        screen->blinkTask = nullptr;
        SysTask_Remove(task);
        return;
    }
    if (screen->paused != 0) {
        return;
    }
    MailBlink &blink = screen->blink;
    // The highlight has moved: the old element gets its plain colour back and the new one starts
    // its rise from 0.
    if (blink.highlighted != blink.previous) {
        MailScreenDraw_SetElementColour(screen, blink.previous, 0);
        blink.previous = blink.highlighted;
        blink.fraction = 0;
        blink.direction = 1;
    }
    MailScreenDraw_SetElementColour(screen, blink.highlighted, blink.fraction);
    MailBlink_Step(&blink);
}

// Returns 1 even when the allocation fails; Main then finds no data and ends on its first call.
s32 Init(Process *process, u32 *)
{
    auto *args = static_cast<MailEditArgs *>(Process_GetArgs(process));
    Heap_Create(kApplicationHeap, MAIL_SCREEN_HEAP, MAIL_SCREEN_HEAP_SIZE);
    auto *screen = static_cast<MailScreen *>(Process_AllocData(process, sizeof(MailScreen), MAIL_SCREEN_HEAP));
    if (screen == nullptr || args == nullptr) {
        if (args != nullptr) {
            args->modeResult = MAIL_RESULT_LEFT;
        }
        return 1;
    }
    std::memset(screen, 0, sizeof(*screen));
    screen->heapId = MAIL_SCREEN_HEAP;
    screen->args = args;
    screen->printerId = 0xFF;
    // Any mode but compose reads.
    screen->handler = args->modeResult == MAIL_MODE_WRITE ? MAIL_HANDLER_COMPOSE : MAIL_HANDLER_READ;
    screen->baseHandler = screen->handler;
    screen->line = args->cursorRow <= MAIL_BUTTON_ROW ? args->cursorRow : 0;
    screen->button = args->cursorColumn & 1;
    Highlight(screen);
    screen->blink.previous = screen->blink.highlighted;
    screen->blink.direction = 1;
    // The mode has been read by now, so the field can take the default result, which stands unless
    // a handler replaces it.
    args->modeResult = MAIL_RESULT_LEFT;
    screen->textSpeed = args->options != nullptr ? Options_GetTextFrameDelay(args->options) : 0;
    screen->frameStyle = args->options != nullptr ? Options_GetFrame(args->options) : 0;
    for (Window &window : screen->windows) {
        Window_Init(&window);
    }
    TextRender_SetCanSpeedUp(1);
    sRunning = screen;
    return 1;
}

// Returns 0 to be called again and 1 when the screen is finished.
s32 Main(Process *process, u32 *)
{
    auto *screen = static_cast<MailScreen *>(Process_GetData(process));
    if (screen == nullptr) {
        return 1;
    }
    switch (screen->sequence) {
    case SEQ_RESET:
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, -16);
        ScreenWipe_SetMasterBrightness(SCREEN_WIPE_SUB, -16);
        screen->sequence = SEQ_SETUP;
        break;
    case SEQ_SETUP:
        if (MailScreenDraw_Setup(screen) != 0) {
            if (IsCompose(screen)) {
                screen->blinkTask = SysTask_Create(BlinkTask, screen, 0);
            }
            // Installed once setup has ended, so the callback does not meet half-built parts.
            VBlank_SetCallback(VBlank, screen);
            // LoadGraphics has already blended the palettes to black, so normal brightness shows
            // nothing before the fade starts.
            ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, 0);
            StartFade(screen, PALETTE_FRACTION_MAX, 0);
            screen->sequence = SEQ_FADE_IN;
        }
        break;
    case SEQ_FADE_IN:
        MailScreenIcons_Animate(screen);
        if (FadeDone(screen)) {
            screen->sequence = SEQ_HANDLE;
        }
        break;
    case SEQ_HANDLE: {
        MailScreenIcons_Animate(screen);
        const u32 handler = screen->handler < 4 ? screen->handler : u32 { MAIL_HANDLER_READ };
        if (kHandlers[handler](screen, Input_NewKeys())) {
            StartFade(screen, 0, PALETTE_FRACTION_MAX);
            screen->sequence = SEQ_FADE_OUT;
        }
        break;
    }
    case SEQ_FADE_OUT:
        if (FadeDone(screen)) {
            ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, -16);
            ScreenWipe_SetMasterBrightness(SCREEN_WIPE_SUB, -16);
            // The callback goes a step before teardown frees the palettes and layers it works on.
            VBlank_SetCallback(nullptr, nullptr);
            Display_ResetMainLayers();
            Display_ResetSubLayers();
            screen->sequence = SEQ_TEARDOWN;
        }
        break;
    case SEQ_TEARDOWN:
        // The task writes to the palettes, so it has to go before they are freed.
        if (screen->blinkTask != nullptr) {
            SysTask_Remove(screen->blinkTask);
            screen->blinkTask = nullptr;
        }
        MailScreenDraw_Teardown(screen);
        screen->sequence = SEQ_DONE;
        return 1;
    default:
        return 1;
    }
    return 0;
}

// The heap goes last because the process data lives in it. That data is missing when Init could
// not allocate it.
s32 Exit(Process *process, u32 *)
{
    sRunning = nullptr;
    TextRender_SetCanSpeedUp(0);
    if (Process_GetData(process) != nullptr) {
        Process_FreeData(process);
    }
    Heap_Destroy(MAIL_SCREEN_HEAP);
    return 1;
}

} // namespace

const ProcessTemplate MailScreen_ProcessTemplate { Init, Main, Exit, -1 };

const MailScreen *MailScreen_GetRunning()
{
    return sRunning;
}

// Follows the handlers: the notice reads keys from step 1, the question once its menu is open.
// Outside SEQ_HANDLE the answer is 0.
u32 MailScreen_IsWaitingForKeys(const MailScreen *screen)
{
    if (screen == nullptr || screen->sequence != SEQ_HANDLE) {
        return 0;
    }
    switch (screen->handler) {
    case MAIL_HANDLER_EMPTY_NOTICE:
        return screen->handlerStep == 1 ? 1 : 0;
    case MAIL_HANDLER_QUIT_QUESTION:
        return screen->handlerStep == 2 && screen->yesNo != nullptr ? 1 : 0;
    default:
        return 1;
    }
}

// 0x2019 splits into number 0x019 = 25 and palette 2. On false the outputs keep their old values.
// The palette can be as high as 15, so the caller has to limit it.
bool MailScreen_DecodeIcon(u16 value, u32 *member, u32 *palette)
{
    if (value == 0xFFFF) {
        return false;
    }
    const u32 number = value & 0xFFFu;
    *member = number > kIconMemberMax ? MAIL_ICON_HIDDEN : number;
    *palette = value >> 12;
    return true;
}

// A cycle takes 26 steps, 13 up and 13 down. The turn at 13 goes straight to 12, so the peak is
// not held for a second step. A direction of 0 counts as up.
void MailBlink_Step(MailBlink *blink)
{
    if (blink->direction >= 0) {
        if (blink->fraction >= kBlinkTop) {
            blink->direction = -1;
            blink->fraction = kBlinkTop - 1;
        } else {
            blink->fraction++;
        }
    } else if (blink->fraction <= 1) {
        blink->direction = 1;
        blink->fraction = 0;
    } else {
        blink->fraction--;
    }
}
