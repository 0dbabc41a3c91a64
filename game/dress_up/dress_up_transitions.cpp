/*
 * Runs the studio's two layout changes as step machines on a task, and shows the message and the
 * yes or no window of the confirm screen. StartConfirm or StartBack hands a Transition to a task,
 * which works through its steps over many calls and sets studio->transitionDone at the end. The
 * confirm run finishes with the first question; ProcessQuestion then reports the answer,
 * ShowSecondQuestion replaces the first, and the run back removes whichever is shown. Layer 3 is
 * shared by the case's background and the question, so each side clears it before drawing its own.
 */
#include "game/dress_up/dress_up_studio.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/window/window_frame.h"

#include <initializer_list>

// The walk to the confirm screen (the case empties, the stage slides to
// the lower left beside the yes and no buttons) and back, and the two
// questions asked there.

namespace {

constexpr u32 kTransitionPriority = 10;
constexpr u32 kFadePlanes = 0x0A; // main BG1 and BG3
constexpr s32 kFadeDark = -16;
constexpr u32 kFadeFrames = 8;
constexpr u32 kLeftLayer = 1;
constexpr u32 kBackdropLayer = 2;
constexpr u32 kQuestionLayer = 3;
constexpr s32 kCaseLayerY = -145;
// The run back starts the left panel's layer here. Its slide adds 5 to the Y offset on each of 8
// frames, so the layer lands on 0; change this together with the step in SlideStep.
constexpr s32 kLeftPanelSlideY = -40;
constexpr u16 kQuestionFrameTile = 116;
constexpr u8 kQuestionFramePalette = 8;
constexpr u8 kQuestionTextPalette = 7;
// The 27 by 2 window takes 54 tiles, 146 to 199, and must stay clear of the frame's tiles, which
// begin at 116.
constexpr u16 kQuestionBaseTile = 146;
// The lowest byte, 15, is also the colour PrintQuestion fills the window with, so the two belong
// together.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kFirstQuestion = 1;
constexpr u32 kSecondQuestion = 2;

// The state of one run, allocated by Start. Finish frees it at the end, and StopTransition removes
// it along with the task when a run is cut short.
struct Transition {
    DressUpStudio *studio;
    // The case to run next. A case that breaks moves on by one; a case that returns is entered
    // again on the next call.
    s32 step;
    s32 counter;
};

// The index is the layer and the value its priority, with 0 in front. { 2, 1, 3, 0 } puts layer 3
// foremost, then layers 1, 0 and 2.
void SetPriorities(const u32 (&priorities)[4])
{
    for (u32 layer = 0; layer < 4; ++layer) {
        Bg_SetPriority(layer, priorities[layer]);
    }
}

// Raising a layer's scroll offset moves its picture the other way, so the caller passes the
// opposite signs of the stage's own movement.
void ScrollStageLayers(DressUpStudio *studio, s32 dx, s32 dy)
{
    BgConfig *bg = studio->graphics.bg;
    if (bg == nullptr) {
        return;
    }
    for (u32 layer : { kBackdropLayer, kLeftLayer }) {
        Bg_ScheduleSetOffset(bg, layer, BG_OP_ADD_X, dx);
        Bg_ScheduleSetOffset(bg, layer, BG_OP_ADD_Y, dy);
    }
}

// One frame of the stage's 9-frame slide: the stage moves in the first 8,
// the backdrop and left panel layers in the last 8.
void SlideStep(DressUpStudio *studio, s32 frame, s32 direction)
{
    // With direction 1 the stage is moved by (-64, 40) over frames 0 to 7, and the layers' offsets
    // change by (64, -40) over frames 1 to 8. Direction -1 gives the exact opposite.
    if (frame < 8) {
        DressUpStage_Move(&studio->stage, -8 * direction, 5 * direction);
    }
    if (frame > 0) {
        ScrollStageLayers(studio, 8 * direction, -5 * direction);
    }
}

bool FadeDone()
{
    return BlendFade_IsDone(BLEND_FADE_MAIN);
}

// The studio is reached through t, so its fields are written before t is freed. The null pointer
// keeps a later StopTransition from removing the task again, and the caller must return without
// touching t.
void Finish(SysTask *task, Transition *t)
{
    t->studio->transitionDone = 1;
    t->studio->transition = nullptr;
    SysTask_Remove(task);
    Heap_Free(t);
}

// The case empties first; the buttons and the stage then move between the two fades, and the new
// panel and question are put in place before the second fade starts.
void RunConfirm(SysTask *task, void *data)
{
    auto *t = static_cast<Transition *>(data);
    DressUpStudio *studio = t->studio;
    switch (t->step) {
    case 0:
        if (DressUpCase_ShowPage(&studio->dressUpCase, DRESS_UP_KIND_NONE, 0) == 0) {
            Debug_AssertFailed();
        }
        break;
    case 1:
        if (studio->dressUpCase.animating != 0) {
            return;
        }
        break;
    case 2:
        // The two fades of a run pass the same levels, -16 and 0, in opposite order, and the
        // layout changes between them.
        BlendFade_Start(kFadeFrames, kFadeDark, 0, kFadePlanes, BLEND_FADE_MAIN);
        break;
    case 3:
        if (!FadeDone()) {
            return;
        }
        t->counter = 0;
        break;
    case 4:
        // Eight calls of 8 move the buttons by 64 in all, which RunBack takes off again.
        StudioButtons_Move(&studio->buttons, 0, 8);
        if (++t->counter < 8) {
            return;
        }
        t->counter = 0;
        break;
    case 5:
        SlideStep(studio, t->counter, 1);
        if (++t->counter < 9) {
            return;
        }
        break;
    case 6:
        DressUpStudio_DrawLeftPanel(studio, 1);
        // The slide has shifted this layer's Y offset by -40, while the panel just drawn belongs
        // at 0.
        if (studio->graphics.bg != nullptr) {
            Bg_ScheduleSetOffset(studio->graphics.bg, kLeftLayer, BG_OP_SET_Y, 0);
        }
        DressUpStudio_ShowFirstQuestion(studio);
        break;
    case 7:
        BlendFade_Start(kFadeFrames, 0, kFadeDark, kFadePlanes, BLEND_FADE_MAIN);
        break;
    case 8:
        if (!FadeDone()) {
            return;
        }
        break;
    default:
        Finish(task, t);
        return;
    }
    ++t->step;
}

} // namespace

// The question goes first because removing it clears layer 3, on which the bar is drawn next; the
// other order would wipe the bar. The left panel's layer is left at -40 for RunBack's slide to
// bring to 0.
void DressUpStudio_ShowDressingLayout(DressUpStudio *studio)
{
    DressUpStudio_RemoveQuestion(studio);
    SetPriorities({ 1, 0, 2, 3 });
    BgConfig *bg = studio->graphics.bg;
    if (bg != nullptr) {
        // The case's background returns to where it stood while dressing.
        Bg_ScheduleSetOffset(bg, kQuestionLayer, BG_OP_SET_Y, kCaseLayerY);
        Bg_ScheduleSetOffset(bg, kQuestionLayer, BG_OP_SET_X, 0);
    }
    DressUpCase *c = &studio->dressUpCase;
    c->barVariant = 0;
    const BgPanelTemplate bar { bg, DRESS_UP_MEMBER_BAR, DRESS_UP_MEMBER_PANEL_PALETTE, DRESS_UP_MEMBER_BAR + 1, 8,
        129, kQuestionLayer, 1, 2, 0, DRESS_UP_GRAPHICS_HEAP };
    BgPanel_Draw(&c->barPanel, &bar);
    StudioButtons_ShowDressingFrames(&studio->buttons);
    DressUpStudio_DrawLeftPanel(studio, 0);
    if (bg != nullptr) {
        Bg_ScheduleSetOffset(bg, kLeftLayer, BG_OP_SET_Y, kLeftPanelSlideY);
    }
}

namespace {

void RunBack(SysTask *task, void *data)
{
    auto *t = static_cast<Transition *>(data);
    DressUpStudio *studio = t->studio;
    switch (t->step) {
    case 0:
        BlendFade_Start(kFadeFrames, kFadeDark, 0, kFadePlanes, BLEND_FADE_MAIN);
        break;
    case 1:
        if (!FadeDone()) {
            return;
        }
        break;
    case 2:
        // Must come before the slide, which counts from the offsets set here.
        DressUpStudio_ShowDressingLayout(studio);
        t->counter = 0;
        break;
    case 3:
        SlideStep(studio, t->counter, -1);
        if (++t->counter < 9) {
            return;
        }
        t->counter = 0;
        break;
    case 4:
        StudioButtons_Move(&studio->buttons, 0, -8);
        if (++t->counter < 8) {
            return;
        }
        break;
    case 5:
        BlendFade_Start(kFadeFrames, 0, kFadeDark, kFadePlanes, BLEND_FADE_MAIN);
        break;
    case 6:
        if (!FadeDone()) {
            return;
        }
        break;
    case 7:
        // Page 0 of the accessories returns only after the second fade, and the run is not done
        // until the case has stopped animating.
        if (DressUpCase_ShowPage(&studio->dressUpCase, DRESS_UP_NODE_ACCESSORY, 0) == 0) {
            Debug_AssertFailed();
        }
        break;
    case 8:
        if (studio->dressUpCase.animating != 0) {
            return;
        }
        break;
    default:
        Finish(task, t);
        return;
    }
    ++t->step;
}

// A run still under way is cancelled first, so the studio has at most one transition task.
void Start(DressUpStudio *studio, SysTaskFunc function)
{
    DressUpStudio_StopTransition(studio);
    auto *t = static_cast<Transition *>(Heap_AllocFromHead(DRESS_UP_HEAP, sizeof(Transition)));
    if (t != nullptr) {
        *t = { studio, 0, 0 };
        studio->transition = SysTask_Create(function, t, kTransitionPriority);
    }
    // StopTransition left the pointer null, so a failed allocation and a failed task creation both
    // arrive here.
    if (studio->transition == nullptr) {
        // Without its task the screen changes at once.
        if (t != nullptr) {
            Heap_Free(t);
        }
        studio->transitionDone = 1;
    }
}

void PrintQuestion(DressUpStudio *studio, u32 entry)
{
    Window *window = studio->messageWindow;
    if (window == nullptr || !Window_IsInUse(window)) {
        return;
    }
    // Both questions use this window, so the fill removes the text of the one before.
    Window_FillColor(window, 15);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        if (String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DRESS_UP_STUDIO_BANK, entry,
                DRESS_UP_HEAP)) {
            TextPrinter_AddWithColors(window, 1, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
            // The instant printer is done with the string when the call returns, so it can go now.
            String_Free(text);
        }
    }
    WindowFrame_DrawMessageBox(window, 1, kQuestionFrameTile, kQuestionFramePalette);
    // The text was printed without a copy, so this one queued copy shows fill and text together.
    Window_ScheduleCopyToVram(window);
}

// False makes the callers set questionShown to -1, which ProcessQuestion answers with no.
bool StartSubWindow(DressUpStudio *studio)
{
    if (studio->question == nullptr || studio->graphics.bg == nullptr || !Archive_Exists(TOUCH_SUB_WINDOW_ARCHIVE_ID)) {
        return false;
    }
    const TouchSubWindowTemplate t { studio->graphics.bg, kQuestionLayer, 0, 5, 25, 4 };
    TouchSubWindow_Start(studio->question, &t);
    return true;
}

} // namespace

// Each variant is a pair of neighbouring members: variant 0 uses the first two, variant 1 those at
// + 2 and + 3.
void DressUpStudio_DrawLeftPanel(DressUpStudio *studio, u32 variant)
{
    const BgPanelTemplate t { studio->graphics.bg, DRESS_UP_MEMBER_LEFT_PANEL + 2 * variant,
        DRESS_UP_MEMBER_PANEL_PALETTE, DRESS_UP_MEMBER_LEFT_PANEL + 2 * variant + 1, 0, 0, kLeftLayer, 1, 2, 0,
        DRESS_UP_GRAPHICS_HEAP };
    BgPanel_Draw(&studio->leftPanel, &t);
}

void DressUpStudio_StartConfirm(DressUpStudio *studio)
{
    Start(studio, RunConfirm);
}

void DressUpStudio_StartBack(DressUpStudio *studio)
{
    Start(studio, RunBack);
}

// Leaves transitionDone as it was, so a run cut short is not reported as finished.
void DressUpStudio_StopTransition(DressUpStudio *studio)
{
    if (studio->transition != nullptr) {
        SysTask_RemoveWithData(studio->transition);
        studio->transition = nullptr;
    }
}

void DressUpStudio_ShowFirstQuestion(DressUpStudio *studio)
{
    BgConfig *bg = studio->graphics.bg;
    // The layer was scrolled to Y -145 for the case's background. Both offsets return to 0 so that
    // the window's tile position is its place on the screen.
    if (bg != nullptr) {
        Bg_ClearTilemap(bg, kQuestionLayer);
        Bg_SetOffset(bg, kQuestionLayer, BG_OP_SET_X, 0);
        Bg_SetOffset(bg, kQuestionLayer, BG_OP_SET_Y, 0);
    }
    // questionShown is 0 with no question, 1 or 2 for the one being asked, and -1 when the touch
    // window could not start.
    studio->questionShown = StartSubWindow(studio) ? 1 : -1;
    if (bg != nullptr) {
        if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            const u32 style = studio->options != nullptr ? Options_GetFrame(studio->options) : 0;
            WindowFrame_LoadMessageBoxGraphics(bg, kQuestionLayer, kQuestionFrameTile, kQuestionFramePalette,
                static_cast<u8>(style), DRESS_UP_HEAP);
        }
        if (Archive_Exists(ARCHIVE_ID_FONTS)) {
            Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kQuestionTextPalette * 32, DRESS_UP_HEAP);
        }
        if (studio->messageWindow != nullptr && !Window_IsInUse(studio->messageWindow)) {
            Window_Add(bg, studio->messageWindow, kQuestionLayer, 2, 1, 27, 2, kQuestionTextPalette,
                kQuestionBaseTile);
        }
    }
    PrintQuestion(studio, kFirstQuestion);
    SetPriorities({ 2, 1, 3, 0 });
}

void DressUpStudio_ShowSecondQuestion(DressUpStudio *studio)
{
    // Only a first question that really started is replaced, so a -1 stays -1 and still counts as
    // no. The message changes either way.
    if (studio->questionShown == 1) {
        TouchSubWindow_Stop(studio->question);
        studio->questionShown = StartSubWindow(studio) ? 2 : -1;
    }
    PrintQuestion(studio, kSecondQuestion);
    SetPriorities({ 2, 1, 3, 0 });
}

// Returns 0 while the player has not chosen, 1 for yes and 2 for no.
u32 DressUpStudio_ProcessQuestion(DressUpStudio *studio)
{
    // A question that could not be shown is answered no.
    if (studio->questionShown <= 0) {
        return 2;
    }
    const u32 result = TouchSubWindow_Process(studio->question);
    return result == TOUCH_SUB_WINDOW_CHOSE_0 ? 1 : (result == TOUCH_SUB_WINDOW_CHOSE_1 ? 2 : 0);
}

// May be called with no question up: the touch window and the message window are each checked
// before they are taken down.
void DressUpStudio_RemoveQuestion(DressUpStudio *studio)
{
    if (studio->questionShown > 0 && studio->question != nullptr) {
        TouchSubWindow_Stop(studio->question);
    }
    studio->questionShown = 0;
    if (studio->messageWindow != nullptr && Window_IsInUse(studio->messageWindow)) {
        Window_Remove(studio->messageWindow);
    }
    if (studio->graphics.bg != nullptr) {
        Bg_ClearTilemap(studio->graphics.bg, kQuestionLayer);
        Bg_ScheduleTilemapCopy(studio->graphics.bg, kQuestionLayer);
    }
}
