// The cry tab's touch screen: play and repeat buttons, the pad bending the
// running cry, the switch choosing chorus or pan, the dial putting a filter
// or a reverb on the whole output, and a reel turning with the cry.
#include "game/creature_index/index_app.h"
#include "game/creature_index/cry/index_cry.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "fx/fx.h"
#include "fx/fx_types.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/text/text_sprite.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>
#include <initializer_list>

namespace {

// Plays, repeats and bends a creature's cry and puts an effect on the sound output, all driven by
// touch and the A key. The input callbacks change IndexCryControlsWork; pad values reach the
// running cry through Apply, dial values reach the output through DialEffect. The display
// callbacks read that work, compare it with the last look kept in the view and update sprites,
// labels, palette and reel. LogicMain copies the pitch into the state, where
// IndexCryControls_GetPitch finds it. IndexCryControls_New must come first, and its state must
// outlive both the work and the view.
constexpr u32 kSwitchLayerChars = 34, kSwitchLayerScreen = 71;
constexpr u32 kReelChars = 35, kReelScreen = 72;
constexpr u32 kChars = 113, kPalette = 18, kCells = 114, kAnims = 112;
constexpr s32 kCharsId = 10113, kPaletteId = 10018, kCellsId = 10114, kAnimsId = 10112;
constexpr u32 kPadPalette = 20;
constexpr u32 kPadPaletteOffset = 224;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kCryKind = SOUND_CRY_VARIANT_CHORUS;
// The dial's centre serves the touch circle, the sprite and the drag measurement, so moving it
// here moves all three.
constexpr s32 kDialX = 51, kDialY = 157;
constexpr s32 kPadX = 179;
constexpr s32 kPadRadius = 72;
constexpr s32 kReplayFrames = 10;
// Marks a frame without a touch event, so it has to differ from the TOUCH_BUTTON values it is
// compared beside.
constexpr s32 kNoEvent = 100;
constexpr s32 kSpeed2 = 2 * FX_ONE;
constexpr s32 kFirstPlanes = 44;
constexpr s32 kSecondPlanes = 47;
constexpr u32 kLeftLabel = 41, kRightLabel = 42;

enum ControlShape : u32 { kSwitch = 0, kDial = 1, kPad = 2 };
enum KeyShape : u32 { kPlay = 0, kRepeat = 1 };

// The order is top, bottom, left, right, not x and y pairs.
TouchShape Rect(u8 top, u8 bottom, u8 left, u8 right)
{
    TouchShape shape;
    shape.rect = { top, bottom, left, right };
    return shape;
}

TouchShape Circle(u8 x, u8 y, u8 radius)
{
    TouchShape shape;
    shape.circle = { TOUCH_SHAPE_CIRCLE, x, y, radius };
    return shape;
}

s32 Clamp(s32 v, s32 low, s32 high)
{
    return v < low ? low : v > high ? high : v;
}

// A species of 0 or less becomes 0, because a negative number cast to u32 would turn into a huge
// one.
u32 Species(const IndexCryControlsState *state)
{
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    return species > 0 ? static_cast<u32>(species) : 0;
}

// 20.12 products and quotients of whole numbers, integer part.
s32 MulDiv(s32 a, s32 b, s32 c)
{
    // The size of a * b has to stay below 524288, or the 20.12 product no longer fits 32 bits. The
    // shift rounds down for negatives too: 127 * -1 / 72 is about -1.76 and gives -2.
    return FX_Div(FX_Mul(a * FX_ONE, b * FX_ONE), c * FX_ONE) >> 12;
}

// Sends the pad's values to the sounding cry and does nothing while playing is not 1. The copy
// follows the same pitch plus a fixed detune, and its volume sets how strong the chorus is; the
// pan goes to the main handle only.
void Apply(IndexCryControlsWork *work)
{
    if (work->playing != 1) {
        return;
    }
    Sound_SetHandleTrackPitch(SOUND_HANDLE_CRY, SOUND_ALL_TRACKS, work->pitch);
    Sound_SetHandleTrackPitch(SOUND_HANDLE_CRY_COPY, SOUND_ALL_TRACKS, work->pitch + SOUND_CRY_CHORUS_PITCH);
    Sound_SetHandleTrackPan(SOUND_HANDLE_CRY, SOUND_ALL_TRACKS, work->pan);
    Sound_MoveHandleVolume(SOUND_HANDLE_CRY_COPY, work->chorusVolume, 0);
}

void StartCry(IndexCryControlsState *state, IndexCryControlsWork *work)
{
    // Set before Apply, which would otherwise return at once. Apply comes after the start so that
    // the new cry takes over the pad's current values.
    work->playing = 1;
    Sound_PlayCreatureCryEx(kCryKind, Species(state), 0, 127, 511, 0);
    Apply(work);
}

void StopCry(IndexCryControlsWork *work)
{
    Sound_StopCreatureCry(0);
    work->playing = 0;
}

// With repeat on, play works as a toggle between stopping and starting. With repeat off it starts
// the cry from the beginning each time, stopping a running one first.
void PlayAction(IndexCryControlsState *state, IndexCryControlsWork *work)
{
    if (work->repeat == 1) {
        if (work->playing == 1) {
            StopCry(work);
        } else {
            StartCry(state, work);
        }
        return;
    }
    if (work->playing == 1) {
        StopCry(work);
    }
    StartCry(state, work);
}

// Stops just the effect that the work says is running; with effect 0 there is no sound call, so
// calling it twice does no harm.
void StopEffect(IndexCryControlsWork *work)
{
    if (work->effect == 1) {
        Sound_StopCaptureReverb(0);
    } else if (work->effect == 2) {
        Sound_StopCaptureFilter();
    }
    work->effect = 0;
}

// Position 0 is off, positions up to 44 run the filter and higher ones the reverb. The other
// effect is stopped before a new one starts, so the two never run together from here. A running
// effect is not restarted, only its strength is set. dialNotch has to be up to date before the
// call.
void DialEffect(IndexCryControlsWork *work)
{
    const s32 position = work->dialPosition;
    if (position == 0) {
        StopEffect(work);
    } else if (position <= 44) {
        if (work->effect == 1) {
            StopEffect(work);
        }
        if (work->effect != 2) {
            Sound_StartCaptureFilter();
            work->effect = 2;
        }
        // Positions 1-3 still have notch 0, so the size is raised to 1. Position 32, the last one
        // the dial allows on this side, gives 8.
        Sound_SetCaptureFilterSize(work->dialNotch > 1 ? work->dialNotch : 1);
    } else {
        if (work->effect == 2) {
            StopEffect(work);
        }
        if (work->effect != 1) {
            Sound_StartCaptureReverb(0);
            work->effect = 1;
        }
        // The reverb weakens as the dial goes on towards 0: notch 14 at position 56 gives 8 * 8 -
        // 1 = 63, and notch 21 at position 84 gives 7.
        Sound_SetCaptureReverbVolume((22 - work->dialNotch) * 8 - 1, 0);
    }
}

// Resets the stored values only; the cry hears them after the next Apply.
void ZeroPad(IndexCryControlsWork *work)
{
    work->pitch = 0;
    work->pan = 0;
    work->chorusVolume = 0;
    work->padActive = 0;
}

void SwitchTouched(IndexCryControlsWork *work, u32 event, s32 x)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        if (work->playing == 1) {
            StopCry(work);
        }
        work->switchDragX = x;
        work->switchDragging = 1;
    } else if (event == TOUCH_BUTTON_HELD && work->switchDragging == 1) {
        const s32 d = x - work->switchDragX;
        const s32 before = work->switchPosition;
        // The switch flips after 12 pixels in either direction. The drag's origin then moves to
        // the touch, so flipping back takes another full 12 pixels: pressed at 40 it flips at 52,
        // and returns at 40. This keeps a shaky touch from flipping it to and fro.
        if (before == 1 && d < -11) {
            work->switchPosition = 0;
        } else if (before == 0 && d >= 12) {
            work->switchPosition = 1;
        }
        if (work->switchPosition != before) {
            work->switchDragX = x;
            Sound_PlayEffect(INDEX_CRY_SWITCH_SOUND);
        }
    } else if (event == TOUCH_BUTTON_RELEASED || event == TOUCH_BUTTON_SLID_OUT) {
        work->switchDragging = 0;
    }
}

void DialTouched(IndexCryControlsWork *work, u32 event, s32 x, s32 y)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        if (work->playing == 1) {
            StopCry(work);
        }
        work->dialDragging = 1;
        work->lastTouchX = x;
        work->lastTouchY = y;
    } else if (event == TOUCH_BUTTON_HELD && work->dialDragging == 1) {
        // Both touch points are taken relative to the dial's centre, and the movement is measured
        // from the previous frame's touch, which is why lastTouchX and lastTouchY are renewed at
        // the end of each held frame.
        const s32 d = Math_CircularDragDelta(work->lastTouchX - kDialX, work->lastTouchY - kDialY, x - kDialX,
            y - kDialY);
        // A zero movement must not reach IndexCryControls_TurnDial: it counts as backwards there,
        // and a dial resting at 32 would jump to 56.
        if (d != 0) {
            work->dialPosition = IndexCryControls_TurnDial(work->dialPosition, d);
        }
        // Four positions make a notch, so a full turn of 88 has 22. The sound plays only when the
        // notch changes, and DialEffect below reads the new value.
        if (work->dialPosition / 4 != work->dialNotch) {
            Sound_PlayEffect(INDEX_CRY_SWITCH_SOUND);
            work->dialNotch = work->dialPosition / 4;
        }
        DialEffect(work);
        work->lastTouchX = x;
        work->lastTouchY = y;
    } else if (event == TOUCH_BUTTON_RELEASED || event == TOUCH_BUTTON_SLID_OUT) {
        // Letting go settles the dial on the start of its notch: 30 goes to 28, since 30 / 4 is 7.
        // Position 56 is the start of notch 14 and stays.
        work->dialPosition = work->dialNotch * 4;
        work->dialDragging = 0;
    }
}

// Whether a touch counts is settled at its press and kept in padIgnore until the next press.
// Letting go returns the cry to its plain sound.
void PadTouched(IndexCryControlsWork *work, u32 event, s32 x, s32 y)
{
    if (event == TOUCH_BUTTON_PRESSED) {
        // The play and repeat boxes overlap the pad's circle, so a touch that began on one of them
        // must not bend the cry. A touch that began in silence is ignored as well, even if a cry
        // starts while it lasts.
        work->padIgnore = work->playing == 1
            ? (Touch_IsShapeHeld(&work->keyShapes[kPlay]) != 0 || Touch_IsShapeHeld(&work->keyShapes[kRepeat]) != 0 ? 1
                                                                                                                    : 0)
            : 1;
        return;
    }
    if (work->padIgnore == 1) {
        return;
    }
    if (event == TOUCH_BUTTON_HELD) {
        // The cry ended under the touch. The rest of this touch is dropped, so a new cry is not
        // bent until the pad is pressed again.
        if (work->playing == 0) {
            work->padIgnore = 1;
            ZeroPad(work);
        } else if (y > 130) {
            // Below y 130 only the pitch changes; pan and chorus volume keep the values they had.
            work->padActive = 0;
            work->pitch = INDEX_CRY_LOW_PITCH;
        } else {
            if (work->switchPosition == 1) {
                // The distance from the pad's centre is scaled by its radius: x 179 gives 0, x 215
                // gives 127 * 36 / 72 = 63, and x 251 gives the full 127.
                work->pan = Clamp(MulDiv(127, x - kPadX, kPadRadius), -127, 127);
            } else {
                // The chorus grows from the pad's left edge to its right: x 107 gives 0, the
                // centre 179 gives 63, and 251 gives 127.
                work->chorusVolume = Clamp(MulDiv(127, x - (kPadX - kPadRadius), 2 * kPadRadius), 0, 127);
            }
            work->pitch = 0;
            work->padActive = 1;
        }
        Apply(work);
    } else if (event == TOUCH_BUTTON_RELEASED || event == TOUCH_BUTTON_SLID_OUT) {
        ZeroPad(work);
        Apply(work);
    }
}

// The position is read once for all three shapes. The handlers use it only for pressed and held
// events, so it does not matter that a release has no touch left to read.
void ControlsTouched(u32 shape, u32 event, void *data)
{
    auto *link = static_cast<IndexCryControlsLink *>(data);
    u32 tx = 0, ty = 0;
    Touch_GetHeldPosition(&tx, &ty);
    const s32 x = static_cast<s32>(tx);
    const s32 y = static_cast<s32>(ty);
    switch (shape) {
    case kSwitch:
        SwitchTouched(link->work, event, x);
        break;
    case kDial:
        DialTouched(link->work, event, x, y);
        break;
    case kPad:
        PadTouched(link->work, event, x, y);
        break;
    default:
        break;
    }
}

// Records the event for the button looks as well as acting on it. The press only takes the key
// focus and arms actionDone; the first held event does the work.
void KeysTouched(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexCryControlsLink *>(data);
    IndexCryControlsWork *work = link->work;
    (button == kPlay ? work->playEvent : work->repeatEvent) = static_cast<s32>(event);
    if (event == TOUCH_BUTTON_PRESSED) {
        IndexTabBar_SetKeyFocus(link->state->tabBar, 1);
        work->actionDone = 0;
    } else if (event == TOUCH_BUTTON_HELD && work->actionDone == 0) {
        // A touch acts once, in the frame after it began.
        work->actionDone = 1;
        if (button == kPlay) {
            PlayAction(link->state, work);
        } else {
            work->repeat = work->repeat == 1 ? 0 : 1;
            work->replayDelay = kReplayFrames;
            Sound_PlayEffect(INDEX_SOUND_ACTION);
        }
    }
}

// The events are reset before the updates, because the updates are where KeysTouched stores new
// ones. Without the reset a button's last event would seem to repeat in later frames.
void UpdateInput(IndexCryControlsWork *work)
{
    work->playEvent = kNoEvent;
    work->repeatEvent = kNoEvent;
    if (work->controlButtons != nullptr) {
        TouchButtons_Update(work->controlButtons);
    }
    if (work->keyButtons != nullptr) {
        TouchButtons_Update(work->keyButtons);
    }
}

// Plays the A key as a short touch: pressed, held and released on three successive passes, so the
// play button moves as it does for a real touch. The action itself runs on the first of them. It
// has to come after UpdateInput, which would wipe the event.
void AKey(IndexCryControlsState *state, IndexCryControlsWork *work)
{
    if ((Input_NewKeys() & INPUT_KEY_A) != 0) {
        work->keyPhase = 1;
        work->playEvent = TOUCH_BUTTON_PRESSED;
        PlayAction(state, work);
    } else if (work->keyPhase == 1) {
        work->keyPhase = 2;
        work->playEvent = TOUCH_BUTTON_HELD;
    } else if (work->keyPhase == 2) {
        work->keyPhase = 0;
        work->playEvent = TOUCH_BUTTON_RELEASED;
    }
}

s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexCryControlsState *>(data);
    const u32 heapId = static_cast<u32>(context->heapId);
    auto *work = IndexModule_New<IndexCryControlsWork>(heapId);
    if (work == nullptr) {
        return 1;
    }
    context->work = work;
    work->controlShapes[kSwitch] = Rect(53, 81, 22, 106);
    work->controlShapes[kDial] = Circle(kDialX, kDialY, 32);
    work->controlShapes[kPad] = Circle(kPadX, 123, kPadRadius);
    // Centred on (180, 131), where Build puts the play sprite; the repeat box is centred on its
    // sprite at (230, 166) in the same way. Move box and sprite together.
    work->keyShapes[kPlay] = Rect(107, 155, 156, 204);
    work->keyShapes[kRepeat] = Rect(150, 182, 214, 246);
    work->link = { state, work };
    work->controlButtons = TouchButtons_New(work->controlShapes, 3, ControlsTouched, &work->link, heapId);
    work->keyButtons = TouchButtons_New(work->keyShapes, 2, KeysTouched, &work->link, heapId);
    // Leaves kNoEvent in both event fields, so the display has a valid value to read before
    // LogicMain first gets to its own update.
    UpdateInput(work);
    work->wave = Sound_LoadCryWave(Species(state));
    return 1;
}

s32 LogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexCryControlsState *>(data);
    auto *work = static_cast<IndexCryControlsWork *>(context->work);
    if (context->endRequested != 0) {
        // The dial's effect lies on the whole output and not just on the cry, so it would go on
        // after the tab if it were not stopped here.
        if (work != nullptr) {
            Sound_StopCreatureCry(0);
            work->playing = 0;
            StopEffect(work);
        }
        return 1;
    }
    if (work == nullptr || context->switchBusy != 0) {
        return 0;
    }
    // Exported before the input check, so the page can still read the pitch while input is off.
    // The value is that of the previous pass.
    state->pitch = work->pitch;
    if (IndexTabBar_IsInputEnabled(state->tabBar) == 0) {
        return 0;
    }
    // Clears playing once a cry has run out. This comes before the input is read, so that play
    // finds the true state. With repeat on, playing stays 1 through the gap between two cries, and
    // pressing play there stops the repetition.
    if (!Sound_IsCreatureCryPlaying() && work->repeat == 0) {
        StopCry(work);
    }
    UpdateInput(work);
    if (IndexTabBar_GetKeyFocus(state->tabBar) == 1 && IndexShared_GetInputMode(state->shared) == INDEX_INPUT_KEYS) {
        AKey(state, work);
    }
    // The delay counts down only in silence: a repeated cry starts again on the tenth such pass,
    // and the count goes back to 10.
    if (work->repeat == 1 && work->playing == 1 && !Sound_IsCreatureCryPlaying()) {
        work->replayDelay--;
        if (work->replayDelay <= 0) {
            StartCry(state, work);
            work->replayDelay = kReplayFrames;
        }
    }
    return 0;
}

s32 LogicExit(IndexLogicContext *context, void *)
{
    return IndexModule_ExitWithButtons(context, &IndexCryControlsWork::controlButtons, &IndexCryControlsWork::keyButtons);
}

// ---- display ----

void Swap(IndexButtonAnim *look, SpriteHandle *sprite, s32 on)
{
    // Changes sequence only when the opposite one is showing, so callers may ask for the same look
    // every frame without restarting the animation.
    s32 next = -1;
    if (on == 1 && look->currentSequence == look->offSequence) {
        next = look->onSequence;
    } else if (on == 0 && look->currentSequence == look->onSequence) {
        next = look->offSequence;
    }
    if (next < 0) {
        return;
    }
    // The two sequences are treated as mirror images, so the new one starts at frameBase minus the
    // old frame. With frameBase 5, a button caught at frame 1 goes on from frame 4 and does not
    // jump.
    const s32 frame = sprite != nullptr ? SpriteHandle_GetAnimFrame(sprite) : 0;
    look->currentSequence = next;
    if (sprite != nullptr) {
        SpriteHandle_SetAnimation(sprite, static_cast<u32>(next));
        SpriteHandle_SetAnimFrame(sprite, static_cast<u16>((look->frameBase - frame) & 0xFFFF));
    }
}

void SetSpeed(SpriteHandle *sprite, s32 speed)
{
    if (sprite != nullptr) {
        SpriteHandle_SetAnimSpeed(sprite, speed);
    }
}

// Freezes a pressed button at holdFrame. With onlyPast the animation first runs until it has
// passed that frame; without it the button is put there at once. SetSpeed later sets it moving
// again.
void HoldFrame(const IndexButtonAnim *look, SpriteHandle *sprite, bool onlyPast)
{
    if (sprite == nullptr) {
        return;
    }
    if (!onlyPast || SpriteHandle_GetAnimFrame(sprite) > look->holdFrame) {
        SpriteHandle_SetAnimFrame(sprite, static_cast<u16>(look->holdFrame));
        SpriteHandle_SetAnimSpeed(sprite, 0);
    }
}

// The look of a button that stays on or off. A change of state swaps the sequence, holding freezes
// it half way, and a release or no event lets it run to its end. Sliding out counts as a release.
void ToggleLook(IndexButtonAnim *look, SpriteHandle *sprite, s32 on, s32 event)
{
    if (on != look->shownOn) {
        Swap(look, sprite, on);
        look->shownOn = on;
    }
    if (event == TOUCH_BUTTON_SLID_OUT) {
        event = TOUCH_BUTTON_RELEASED;
    }
    if (event == TOUCH_BUTTON_RELEASED || event == kNoEvent) {
        Swap(look, sprite, on);
        SetSpeed(sprite, kSpeed2);
    } else if (event == TOUCH_BUTTON_HELD) {
        HoldFrame(look, sprite, true);
    }
}

// The look of a button that springs back. A press switches to the on sequence one frame before
// holdFrame, holding stops it there, and any end of the touch swaps back to the off sequence.
void MomentaryLook(IndexButtonAnim *look, SpriteHandle *sprite, s32 event)
{
    const s32 on = 0;
    if (on != look->shownOn) {
        Swap(look, sprite, on);
        look->shownOn = on;
    }
    if (event == TOUCH_BUTTON_RELEASED) {
        event = TOUCH_BUTTON_SLID_OUT;
    }
    if (event == TOUCH_BUTTON_PRESSED) {
        Swap(look, sprite, 1);
        if (sprite != nullptr) {
            SpriteHandle_SetAnimFrame(sprite, static_cast<u16>(look->holdFrame - 1));
        }
    } else if (event == TOUCH_BUTTON_HELD) {
        HoldFrame(look, sprite, false);
    } else if (event == TOUCH_BUTTON_SLID_OUT || event == kNoEvent) {
        Swap(look, sprite, 0);
        SetSpeed(sprite, kSpeed2);
    }
}

struct Panel {
    IndexDrawing *drawing;
    IndexCryControlsState *state;
    IndexCryControlsView *view;
    IndexCryControlsWork *work;
    u32 heapId;
};

// The view is copied as it is at the time of the call. DisplayInit's first stage therefore works
// with its own new view and returns, and later stages find it through the context.
Panel PanelOf(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Panel p {};
    p.drawing = static_cast<IndexDrawing *>(display);
    p.state = static_cast<IndexCryControlsState *>(logic);
    p.view = static_cast<IndexCryControlsView *>(context->work);
    p.work = static_cast<IndexCryControlsWork *>(logicContext->work);
    p.heapId = static_cast<u32>(context->heapId);
    return p;
}

void SetObjMode(const Panel &p, s32 mode)
{
    for (SpriteHandle *sprite : { p.view->switchKnob, p.view->dialKnob, p.view->playButton, p.view->repeatButton }) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    for (IndexTextSlot *label : { p.view->leftLabel, p.view->rightLabel }) {
        if (label != nullptr) {
            TextSprite_SetObjMode(label->sprite, mode);
        }
    }
}

void StartFade(const Panel &p, bool entering)
{
    // Mode 1 is set for the fade in both directions. DisplayInit sets it back to 0 after fading
    // in; after fading out the sprites are deleted instead.
    SetObjMode(p, 1);
    IndexDrawing_StartTabFade(p.drawing, 1, IndexTabBar_IsRunning(p.state->tabBar) == 1, 3, entering, kFirstPlanes,
        kSecondPlanes);
}

bool FadeDone(const Panel &p)
{
    return IndexDrawing_StepTabFade(p.drawing, 1, IndexTabBar_IsRunning(p.state->tabBar) == 1);
}

SpriteHandle *AddSprite(const Panel &p, s32 x, s32 y, u32 sequence)
{
    // Without the sprite set there is nothing to draw from, so the handle stays null; the code
    // that uses the sprites checks for that.
    if (p.view->loaded == 0) {
        return nullptr;
    }
    return IndexDrawing_AddSprite(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, x, y, sequence, 31,
        SPRITE_SCREEN_SUB, 0);
}

// The start frames match the mirroring used later: 5 is the buttons' frameBase and 8 the switch's,
// so a swap from there begins the other sequence at frame 0.
void Animate(SpriteHandle *sprite, u16 frame)
{
    if (sprite != nullptr) {
        SpriteHandle_SetAutoAnimate(sprite, 1);
        SpriteHandle_SetAnimSpeed(sprite, kSpeed2);
        SpriteHandle_SetAnimFrame(sprite, frame);
    }
}

// Prints into a temporary window, makes the text sprite from it and frees the window again.
// Returns null when there is no holder or no window.
IndexTextSlot *AddLabel(const Panel &p, u32 entry)
{
    IndexTextSprites *holder = p.drawing->textSprites;
    if (holder == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(holder, &window, 8, 2);
    if (!IndexTextSprites_HasWindow(&window)) {
        return nullptr;
    }
    const s32 w = static_cast<s32>(IndexTextSprites_PrintMessage(holder, &window, INDEX_TEXT_BANK, entry, 0, 0));
    IndexTextSpriteTemplate t {};
    t.holder = holder;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(p.drawing->sprites, p.view->loaded != 0 ? kPaletteId
                                                                                           : INDEX_LABEL_RESOURCE_ID);
    // Centres the text on x 64, the switch's own centre: a message 40 wide starts at 44.
    t.x = 64 - w / 2;
    t.y = 84;
    t.screen = SPRITE_SCREEN_SUB;
    t.heapId = static_cast<s32>(p.heapId);
    IndexTextSlot *slot = IndexTextSprites_Add(&t);
    IndexTextSprites_FreeWindow(&window);
    return slot;
}

void Build(const Panel &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexCryControlsView *view = p.view;
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kSwitchLayerChars, INDEX_LAYER_SUB_2, 0, 0, 1, p.heapId);
        IndexDrawing_PutTilemap(drawing, kSwitchLayerScreen, INDEX_LAYER_SUB_2, 0, 0, p.heapId);
        IndexDrawing_LoadBgTiles(drawing, kReelChars, INDEX_LAYER_SUB_WHEEL, 0, 0, 1, p.heapId);
        IndexDrawing_LoadBgTilemap(drawing, kReelScreen, INDEX_LAYER_SUB_WHEEL, 1, p.heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_WHEEL);
        Bg_SetOffset(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_X, -48);
        Bg_SetOffset(drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_Y, -16);
        // Teardown puts this layer's priority back to 1.
        Bg_SetPriority(INDEX_LAYER_SUB_WHEEL, 3);
    }
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kChars, kCharsId, kPalette, kPaletteId, 3, kCells, kCellsId,
                       kAnims, kAnimsId, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    view->switchKnob = AddSprite(p, 64, 67, 4);
    Animate(view->switchKnob, 8);
    view->dialKnob = AddSprite(p, kDialX, kDialY, 1);
    if (view->dialKnob != nullptr) {
        // The knob is turned with SpriteHandle_SetRotation, which needs an affine sprite.
        SpriteHandle_SetAffineMode(view->dialKnob, 1);
    }
    view->playButton = AddSprite(p, 180, 131, 3);
    Animate(view->playButton, 5);
    view->repeatButton = AddSprite(p, 230, 166, 6);
    Animate(view->repeatButton, 5);
    view->leftLabel = AddLabel(p, kLeftLabel);
    view->rightLabel = AddLabel(p, kRightLabel);
    if (view->rightLabel != nullptr) {
        // Both labels stand in the same place, so only the one for the switch's position is drawn,
        // at first the left.
        TextSprite_SetDrawFlag(view->rightLabel->sprite, 0);
    }
    ArchiveHandle *archive = IndexDrawing_GetArchive(drawing);
    if (archive != nullptr && IndexDrawing_HasMember(drawing, kPadPalette)) {
        PaletteBlock *block = nullptr;
        view->padPaletteFile = Graphics_GetPaletteDataFromOpenArchive(archive, kPadPalette, &block, p.heapId);
        // A file shorter than both looks sends nothing.
        if (view->padPaletteFile != nullptr && block != nullptr && block->colors != nullptr
            && block->size >= 2 * kPaletteBytes) {
            view->padPalette = block->colors;
        }
    }
}

// The file holds two palettes of 16 colours, the first for a pad in use and the second for a pad
// at rest. It stays loaded because each change reads from it.
void SendPad(const IndexCryControlsView *view, s32 active)
{
    if (view->padPalette != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_SUB_BG_PALETTE, kPadPaletteOffset, view->padPalette + (active == 1 ? 0 : 16),
            kPaletteBytes);
    }
}

// Sprites and labels go before the sprite set, whose resources they use. Pointers are cleared as
// their objects go, and padPalette goes with the file it came from.
void Teardown(const Panel &p)
{
    IndexCryControlsView *view = p.view;
    for (SpriteHandle **sprite : { &view->switchKnob, &view->dialKnob, &view->playButton, &view->repeatButton }) {
        if (*sprite != nullptr) {
            SpriteHandle_Delete(*sprite);
            *sprite = nullptr;
        }
    }
    for (IndexTextSlot **label : { &view->leftLabel, &view->rightLabel }) {
        if (*label != nullptr) {
            IndexTextSprites_Remove(p.drawing->textSprites, *label);
            *label = nullptr;
        }
    }
    if (view->loaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId);
        view->loaded = 0;
    }
    if (p.drawing->layers != nullptr) {
        Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_SUB_2);
        Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_SUB_2);
        Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_SUB_WHEEL);
        Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_SUB_WHEEL);
        Bg_SetPriority(INDEX_LAYER_SUB_WHEEL, 1);
    }
    if (view->padPaletteFile != nullptr) {
        Heap_Free(view->padPaletteFile);
        view->padPaletteFile = nullptr;
    }
    view->padPalette = nullptr;
}

s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Panel p = PanelOf(display, context, logic, logicContext);
    if (p.drawing == nullptr || (context->subState != 0 && p.view == nullptr)) {
        return 1;
    }
    switch (context->subState) {
    case 0: {
        auto *view = IndexModule_New<IndexCryControlsView>(p.heapId);
        if (view == nullptr) {
            return 1;
        }
        // In field order: off sequence, on sequence, current, shown state, frameBase, holdFrame.
        // The current sequence must match the one Build gives the sprite, 3 here and 6 for repeat,
        // or Swap would mirror from the wrong one.
        view->playLook = { 3, 2, 3, 0, 5, 2 };
        view->repeatLook = { 6, 5, 6, 0, 5, 2 };
        context->work = view;
        context->subState = 1;
        return 0;
    }
    case 1:
        Build(p);
        StartFade(p, true);
        context->subState = 2;
        return 0;
    case 2:
        if (FadeDone(p)) {
            SetObjMode(p, 0);
            context->subState = 3;
        }
        return 0;
    default:
        IndexSelectionFrame_SetStill(p.drawing, 0);
        return 1;
    }
}

s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Panel p = PanelOf(display, context, logic, logicContext);
    IndexCryControlsView *view = p.view;
    IndexCryControlsWork *work = p.work;
    if (view == nullptr || work == nullptr || IndexTabBar_IsInputEnabled(p.state->tabBar) != 1) {
        return 0;
    }
    // The switch mirrors over 8 frames: caught at frame 3, the other sequence starts at 5. A frame
    // of 8 or more starts it at 0.
    if (work->switchPosition != view->shownSwitchPosition) {
        if (view->switchKnob != nullptr) {
            const s32 frame = SpriteHandle_GetAnimFrame(view->switchKnob);
            SpriteHandle_SetAnimation(view->switchKnob, work->switchPosition == 0 ? 4 : 0);
            SpriteHandle_SetAnimFrame(view->switchKnob, static_cast<u16>(frame < 8 ? 8 - frame : 0));
        }
        view->shownSwitchPosition = work->switchPosition;
    }
    // Both looks share playLook. If repeat is turned off while the on look shows, MomentaryLook
    // finds shownOn at 1 and swaps back.
    if (work->repeat == 1) {
        ToggleLook(&view->playLook, view->playButton, work->playing, work->playEvent);
    } else {
        MomentaryLook(&view->playLook, view->playButton, work->playEvent);
    }
    ToggleLook(&view->repeatLook, view->repeatButton, work->repeat, work->repeatEvent);
    if (view->dialKnob != nullptr) {
        // A circle of radius 14 is about 88 round, the dial's number of positions, so one position
        // is one unit of arc and position 22 is about a quarter turn.
        SpriteHandle_SetRotation(view->dialKnob, static_cast<u16>(Math_ArcLengthToAngle(14, work->dialPosition)));
    }
    const s32 sample = static_cast<s32>(Sound_GetCryWavePosition(1, work->wave, work->pitch));
    // At position 0 the old sample is dropped. Otherwise a cry that stops at sample 5000 would
    // spin the reel back by 80000 units at once.
    if (sample == 0) {
        view->lastSample = 0;
    }
    // The reel turns back by 16 units for each sample played, and the mask wraps it within 65536
    // units to a turn. From angle 0, going from sample 100 to 300 gives -3200, which wraps to
    // 62336.
    view->reelAngle = (view->reelAngle + 16 * view->lastSample - 16 * sample) & 0xFFFF;
    if (p.drawing->layers != nullptr) {
        // Dividing by 182 turns the 65536 units into degrees, so 62336 becomes 342.
        Bg_ScheduleSetRotation(p.drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_ROTATION,
            static_cast<u16>(view->reelAngle / 182));
        Bg_ScheduleSetAffineCentre(p.drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_X_CENTRE, 131);
        Bg_ScheduleSetAffineCentre(p.drawing->layers, INDEX_LAYER_SUB_WHEEL, BG_OP_SET_Y_CENTRE, 99);
    }
    view->lastSample = sample;
    if (view->leftLabel != nullptr) {
        TextSprite_SetDrawFlag(view->leftLabel->sprite, view->shownSwitchPosition == 0 ? 1 : 0);
    }
    if (view->rightLabel != nullptr) {
        TextSprite_SetDrawFlag(view->rightLabel->sprite, view->shownSwitchPosition == 1 ? 1 : 0);
    }
    // The palette is sent only when the pad's state changes, not every frame.
    if (work->padActive != view->shownPadActive) {
        SendPad(view, work->padActive);
        view->shownPadActive = work->padActive;
    }
    if (IndexTabBar_GetKeyFocus(p.state->tabBar) == 1) {
        IndexDrawing_MoveFrame(p.drawing, 180, 131, 24, 24);
    }
    return 0;
}

// Has to be entered with subState 0, which DisplayInit left at 3. Fading, waiting, teardown and
// freeing the view take one stage each, and the call after that ends at the null check.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Panel p = PanelOf(display, context, logic, logicContext);
    if (p.view == nullptr || p.drawing == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        IndexSelectionFrame_SetStill(p.drawing, 1);
        // The resting colours are sent while the palette file is still loaded; Teardown frees it
        // two stages later.
        SendPad(p.view, 0);
        StartFade(p, false);
        context->subState = 1;
        return 0;
    case 1:
        if (FadeDone(p)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        Teardown(p);
        context->subState = 3;
        return 0;
    case 3:
        Heap_Free(p.view);
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Wraps the sum into 0-87: 87 + 3 gives 2, and 1 - 4 gives -3 and then 85, since the remainder
// keeps the sign.
s32 IndexCryControls_TurnDial(s32 position, s32 d)
{
    s32 next = (position + d) % INDEX_CRY_DIAL_POSITIONS;
    // A drag of more than a turn still lands on the dial.
    if (next < 0) {
        next += INDEX_CRY_DIAL_POSITIONS;
    }
    // The gap opposite position 0 keeps the filter and reverb sides apart. A forward turn stops at
    // 32 and a backward one at 56: 30 + 5 gives 32, and 58 - 5 gives 56. A step long enough to
    // clear the gap passes over it.
    if (next >= 32 && next <= 56) {
        next = d <= 0 ? 56 : 32;
    }
    return next;
}

// Returns 0, the plain pitch, when there is no module or its state was not allocated.
s32 IndexCryControls_GetPitch(const IndexModule *module)
{
    const auto *state = module != nullptr ? static_cast<const IndexCryControlsState *>(module->logicData) : nullptr;
    return state != nullptr ? state->pitch : 0;
}

// A failed allocation leaves the module without data or callbacks from here. The drawing belongs
// to the app, and only the state is the module's own to free.
void IndexCryControls_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexCryControlsState>(heapId);
    if (state == nullptr) {
        return;
    }
    state->shared = IndexApp_GetShared(app);
    state->tabBar = IndexApp_GetDisplayModule(app, 3);
    module->logicData = state;
    module->displayData = IndexApp_GetDrawing(app);
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

// Call it after both exits are done, since DisplayExit still reads the tab bar through the state.
// Clearing the pointer makes IndexCryControls_GetPitch return 0 from then on.
void IndexCryControls_Delete(IndexModule *module)
{
    if (module != nullptr && module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
}
