/*
 * Runs the signature screen as a process with init, main and exit callbacks that share one
 * SignaturePad record. Main waits for the opening wipe, then each frame runs one step of the
 * drawing and question sequence, and finally waits for the closing wipe. Touches become samples in
 * the stroke, which are stamped into the tile data and then shown. The save's bitmap is written
 * only on exit, from those tiles, so the record has to live until the packing is done.
 */
#include "game/menu_screens/signature_pad/signature_pad.h"

#include "game/data/records/game_records.h"
#include "game/data/records/signature_block.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x40000;
constexpr u8 kQuestionDone = 10;
constexpr u8 kQuestionAgain = 11;
constexpr s32 kPulseStep = 20;
constexpr u32 kSoundScene = 56;

// Right and bottom are exclusive: for the done button, 254 is the last x that counts.
bool InRect(const TouchRect &rect, u16 x, u16 y)
{
    return y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
}

void Ask(SignaturePad *pad, u8 question)
{
    pad->question = question;
    pad->yesNoShown = 0;
    SignaturePadDraw_Question(pad, question);
}

void ShowYesNo(SignaturePad *pad)
{
    pad->yesNoShown = 1;
    SignaturePadDraw_ShowYesNo(pad);
}

void HideYesNo(SignaturePad *pad)
{
    pad->yesNoShown = 0;
    SignaturePadDraw_HideYesNo(pad);
}

u32 ReadYesNo(SignaturePad *pad)
{
    return SignaturePadDraw_ReadYesNo(pad);
}

void DrawStrokes(SignaturePad *pad)
{
    // The window is redrawn only when something was stamped.
    if (SignaturePad_DrawStrokes(pad->tiles, &pad->stroke)) {
        SignaturePadDraw_Drawing(pad);
    }
}

void ReadTouch(SignaturePad *pad)
{
    const SystemInput *input = Input_GetState();
    // Needs a touch that begins on the button, so a stroke dragged onto it does not ask the
    // question.
    if (input->touchNew != 0 && InRect(kSignatureDoneButton, input->touchX, input->touchY)) {
        Ask(pad, kQuestionDone);
        pad->step = SIGNATURE_PAD_ASK_DONE;
        pad->buttonAnimation = 1;
        SignaturePadDraw_Button(pad);
        Sound_PlayEffect(SIGNATURE_SOUND_DONE);
    }
    // The order matters: SignaturePad_ScratchSound is called for held touches inside the area even
    // while a scratch is playing, and the last test then keeps a second one from starting over it.
    if (input->touchHeld != 0 && InRect(kSignatureArea, input->touchX, input->touchY)
        && SignaturePad_ScratchSound(&pad->scratch, input->touchX, input->touchY)
        && Sound_CountPlayingOnPlayerOf(SIGNATURE_SOUND_SCRATCH) == 0) {
        Sound_PlayEffect(SIGNATURE_SOUND_SCRATCH);
    }
    // Cleared each time, so a lifted stylus leaves a stroke without samples. At most one sample a
    // frame is taken, in slot 0.
    pad->stroke.count = 0;
    // The limits are those of the screen, not of the drawing area, and they make the casts to 8
    // bits lossless.
    if (input->touchHeld != 0 && input->touchX < 256 && input->touchY < 192) {
        pad->stroke.x[0] = static_cast<u8>(input->touchX);
        pad->stroke.y[0] = static_cast<u8>(input->touchY);
        pad->stroke.count = 1;
    }
}

// The questions go through ask, wait for the text, then answer, so the yes/no panel appears only
// after the text has finished. No to the first question leads to the second, and either answer to
// that one leads back to drawing.
void RunStep(SignaturePad *pad)
{
    switch (pad->step) {
    case SIGNATURE_PAD_DRAWING:
        ReadTouch(pad);
        DrawStrokes(pad);
        break;
    case SIGNATURE_PAD_ASK_DONE:
        DrawStrokes(pad);
        if (SignaturePadDraw_QuestionDone(pad)) {
            ShowYesNo(pad);
            pad->step = SIGNATURE_PAD_ANSWER_DONE;
        }
        break;
    case SIGNATURE_PAD_ANSWER_DONE:
        switch (ReadYesNo(pad)) {
        case 1:
            // Counted once for each visit, because state 2 below keeps this step from running
            // again.
            if (pad->records != nullptr) {
                GameRecords_AddScore(pad->records, SIGNATURE_SCORE_EVENT);
                GameRecords_Increment(pad->records, SIGNATURE_RECORD);
            }
            HideYesNo(pad);
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_BLACK, 16, 1, SIGNATURE_PAD_HEAP);
            pad->state = 2;
            break;
        case 2:
            pad->buttonAnimation = 0;
            SignaturePadDraw_Button(pad);
            HideYesNo(pad);
            pad->step = SIGNATURE_PAD_ASK_AGAIN;
            break;
        default:
            break;
        }
        break;
    case SIGNATURE_PAD_ASK_AGAIN:
        Ask(pad, kQuestionAgain);
        pad->step = SIGNATURE_PAD_SHOW_AGAIN;
        break;
    case SIGNATURE_PAD_SHOW_AGAIN:
        if (SignaturePadDraw_QuestionDone(pad)) {
            ShowYesNo(pad);
            pad->step = SIGNATURE_PAD_ANSWER_AGAIN;
        }
        break;
    // The start-over answer: yes wipes the tiles and shows them, no keeps the drawing as it was.
    default:
        if (const u32 answer = ReadYesNo(pad); answer != 0) {
            if (answer == 1) {
                SignaturePad_ClearDrawing(pad->tiles);
                SignaturePadDraw_Drawing(pad);
            }
            HideYesNo(pad);
            pad->question = 0;
            pad->step = SIGNATURE_PAD_DRAWING;
        }
        break;
    }
}

void Pulse(SignaturePad *pad)
{
    pad->angle += kPulseStep;
    // The angle runs 0, 20 and so on up to 360, then back to 0, which makes a cycle of 19 frames.
    if (pad->angle > 360) {
        pad->angle = 0;
    }
    // Colours hold 5 bits a channel with red lowest, so multiplying by 32 moves the green into
    // place above a fixed red of 29. Green 5 gives 189 and green 25 gives 829.
    pad->pulseColor = static_cast<u16>(SignaturePad_PulseGreen(pad->angle) * 32 + 29);
}

// Does all its work on the first call and answers 0; the second call answers 1. That also holds
// when the heap or the record could not be made: the data stays null, PadMain ends at once and
// PadExit skips the record.
s32 PadInit(Process *process, u32 *subState)
{
    if (*subState != 0) {
        return 1;
    }
    *subState = 1;
    process->data = nullptr;
    VBlank_SetCallback(nullptr, nullptr);
    // The drawing is all the pad keeps here: the handheld's size is room
    // enough, and it fits beside the field's heaps.
    if (!Heap_Exists(SIGNATURE_PAD_HEAP) && Heap_Create(HEAP_ID_APPLICATION, SIGNATURE_PAD_HEAP, kHeapSize) == 0) {
        return 0;
    }
    auto *pad = static_cast<SignaturePad *>(Process_AllocData(process, sizeof(SignaturePad), SIGNATURE_PAD_HEAP));
    if (pad == nullptr) {
        return 0;
    }
    std::memset(pad, 0, sizeof(*pad));
    pad->save = static_cast<SaveData *>(Process_GetArgs(process));
    // Without a save these pointers stay null from the memset, and the drawing is neither counted
    // nor packed.
    if (pad->save != nullptr) {
        pad->bitmap = SaveData_GetSignatureBlock(pad->save)->bitmap;
        pad->records = SaveData_GetGameRecords(pad->save);
        pad->options = SaveData_GetOptions(pad->save);
    }
    // Needed after the memset, because paper is colour 2 and zeroed tiles would hold colour 0.
    SignaturePad_ClearDrawing(pad->tiles);
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    pad->step = SIGNATURE_PAD_DRAWING;
    SignaturePadDraw_Setup(pad);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    Display_SetTopEngine(0);
    if (pad->bgConfig != nullptr) {
        VBlank_SetCallback(SignaturePad_VBlank, pad);
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 16, 1, SIGNATURE_PAD_HEAP);
    return 0;
}

s32 PadMain(Process *process, u32 *)
{
    auto *pad = static_cast<SignaturePad *>(Process_GetData(process));
    if (pad == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (pad->state) {
    case 0:
        if (ScreenWipe_IsDone()) {
            pad->state = 1;
        }
        break;
    case 1:
        RunStep(pad);
        Pulse(pad);
        break;
    default:
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    }
    // Runs in every state, so the screen is also updated during both wipes.
    SignaturePadDraw_Update(pad);
    return done;
}

s32 PadExit(Process *process, u32 *)
{
    if (auto *pad = static_cast<SignaturePad *>(Process_GetData(process)); pad != nullptr) {
        if (pad->bitmap != nullptr) {
            // Has to come before Process_FreeData, since the tiles are part of the record.
            SignaturePad_PackBitmap(pad->tiles, pad->bitmap);
        }
        // Removed before the teardown, because the callback was registered with a pointer to this
        // record.
        VBlank_SetCallback(nullptr, nullptr);
        SignaturePadDraw_Teardown(pad);
        Process_FreeData(process);
        Display_ApplyScreenSwap();
    }
    VBlank_SetCallback(nullptr, nullptr);
    // Destroyed last, as the record was allocated from this heap.
    if (Heap_Exists(SIGNATURE_PAD_HEAP)) {
        Heap_Destroy(SIGNATURE_PAD_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate Signature_ProcessTemplate { PadInit, PadMain, PadExit, -1 };
